/*
 * Builds the typesetting tab from the style controller's current state and writes each change
 * straight back to it. The switches, sliders and alignment buttons all go through update(), which
 * applies one controller setter and then calls onChanged_. Sliders are described by rows of data,
 * each pairing a function that reads the state with the setter that writes it. The controls take
 * their values once, in the constructor, and do not follow later changes made to the controller
 * elsewhere.
 */
#include "features/reader/presentation/reader_typeset_settings.h"

#include "features/reader/application/reader_style_controller.h"
#include "features/reader/domain/reader_copy.h"
#include "features/reader/presentation/reader_setting_slider.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/style_sheet_color.h"
#include "shared/controls/switch.h"
#include "shared/panels/panel_text.h"
#include "shared/panels/shared_panel_section_card.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace quillory::reader {
namespace {

// Describes one slider. read is a plain function pointer, so a captureless lambda fits only if it
// returns exactly double. field becomes part of the slider's key, and decimals picks the form of
// the value text.
struct SliderRow {
    const char* field;
    QString label;
    double minimum;
    double maximum;
    int divisions;
    bool decimals;
    double (*read)(const ReaderStyleState&);
    void (ReaderStyleController::*write)(double);
};

QFrame* divider(const controls::SharedPanelColors& colors) {
    auto* line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1;")
                            .arg(appearance::styleSheetColor(appearance::withAlpha(colors.outline, 0.6))));
    return line;
}

QWidget* sectionCard(const controls::SharedPanelColors& colors, const QString& title, QWidget* body) {
    return new panels::SharedPanelSectionCard({colors, title, nullptr, true, body});
}

QString alignStyle(const controls::SharedPanelColors& colors) {
    return QStringLiteral("QPushButton { color: %1; background: transparent; border: 1px solid %2; padding: 6px 0; }"
                          "QPushButton:checked { color: %3; background: %4; border-color: %3; }")
        .arg(appearance::styleSheetColor(colors.text), appearance::styleSheetColor(colors.outline),
             appearance::styleSheetColor(colors.accent),
             appearance::styleSheetColor(appearance::withAlpha(colors.accent, 0.14)));
}

}  // namespace

// Halves round away from zero, so 20.5 reads "21".
QString readerWholeNumberText(double value) { return QString::number(std::lround(value)); }

QString readerTwoDecimalsText(double value) { return QString::number(value, 'f', 2); }

ReaderTypesetSettings::ReaderTypesetSettings(const controls::SharedPanelColors& colors, ReaderStyleController& style,
                                             std::function<void()> onChanged, QWidget* parent)
    : QWidget(parent), style_(style), onChanged_(std::move(onChanged)) {
    setObjectName(QStringLiteral("reader-settings-typeset"));
    // A reference into the controller, used only while the constructor runs. The slots below
    // capture this and the setter instead.
    const ReaderStyleState& state = style_.state();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    // Reading panel: three switches with dividers between them.
    auto* panel = new QWidget;
    auto* switches = new QVBoxLayout(panel);
    switches->setContentsMargins(0, 0, 0, 0);
    switches->setSpacing(10);
    const auto addSwitch = [&](const char* key, const QString& title, bool on, void (ReaderStyleController::*write)(bool)) {
        // The panel's layout is empty for the first switch only, so dividers fall between rows and
        // not above the first.
        if (switches->count() > 0) switches->addWidget(divider(colors));
        auto* row = new QHBoxLayout;
        row->addWidget(panels::panelLabel(title, 14, 500, colors.text, panel), 1);
        auto* toggle = new controls::Switch(panel);
        toggle->setObjectName(QString::fromLatin1(key));
        toggle->setColors(colors);
        // Set before the connection, so building the tab neither writes to the controller nor
        // calls onChanged_.
        toggle->setChecked(on);
        // write is a pointer to the setter, captured by value because the slot outlives this call;
        // toggled passes on the new state.
        connect(toggle, &QAbstractButton::toggled, this,
                [this, write](bool checked) { update([write, checked](ReaderStyleController& c) { (c.*write)(checked); }); });
        row->addWidget(toggle);
        switches->addLayout(row);
        return toggle;
    };
    immersive_ = addSwitch("reader-settings-immersive", ReaderCopy::immersive(), state.immersive,
                           &ReaderStyleController::updateImmersive);
    header_ = addSwitch("reader-settings-header", ReaderCopy::pageHeader(), state.showHeader,
                        &ReaderStyleController::updateShowHeader);
    footer_ = addSwitch("reader-settings-footer", ReaderCopy::pageFooter(), state.showFooter,
                        &ReaderStyleController::updateShowFooter);
    column->addWidget(sectionCard(colors, ReaderCopy::readingPanel(), panel));

    // Makes a body with one slider per row. Its layout is a QVBoxLayout, which the detail section
    // relies on when it adds more below.
    const auto sliders = [&](QList<SliderRow> rows) {
        auto* body = new QWidget;
        auto* list = new QVBoxLayout(body);
        list->setContentsMargins(0, 0, 0, 0);
        list->setSpacing(12);
        for (const SliderRow& row : rows) {
            // Copied out of the row, which is gone when the slider later reports a value.
            auto write = row.write;
            ReaderSettingSlider::Params params;
            // slider() searches for this same prefix and field, so the two must change together.
            params.key = QStringLiteral("reader-settings-") + QString::fromLatin1(row.field);
            params.label = row.label;
            params.value = row.read(state);
            params.minimum = row.minimum;
            params.maximum = row.maximum;
            params.divisions = row.divisions;
            params.valueText = row.decimals ? readerTwoDecimalsText : readerWholeNumberText;
            params.onChanged = [this, write](double value) {
                update([write, value](ReaderStyleController& c) { (c.*write)(value); });
            };
            list->addWidget(new ReaderSettingSlider(colors, std::move(params), body));
        }
        return body;
    };
    // The divisions give round steps: 20 to 160 in 10 is 14 each, 20 to 200 in 12 is 15, and 16 to
    // 48 in 16 is 2.
    column->addWidget(sectionCard(
        colors, ReaderCopy::pageSpacingSection(),
        sliders({
            {"marginTop", ReaderCopy::marginTop(), 20, 160, 10, false,
             [](const ReaderStyleState& s) { return s.marginTop; }, &ReaderStyleController::updateMarginTop},
            {"marginBottom", ReaderCopy::marginBottom(), 20, 200, 12, false,
             [](const ReaderStyleState& s) { return s.marginBottom; }, &ReaderStyleController::updateMarginBottom},
            {"marginLeft", ReaderCopy::marginLeft(), 16, 48, 16, false,
             [](const ReaderStyleState& s) { return s.marginLeft; }, &ReaderStyleController::updateMarginLeft},
            {"marginRight", ReaderCopy::marginRight(), 16, 48, 16, false,
             [](const ReaderStyleState& s) { return s.marginRight; }, &ReaderStyleController::updateMarginRight},
        })));

    // Steps here are 100 for the weight, 0.25 for letter spacing (2.5 over 10) and 0.5 for word
    // spacing. The two spacings show two decimals, as whole numbers would hide their steps.
    QWidget* detail = sliders({
        {"fontWeight", ReaderCopy::fontWeight(), 300, 700, 4, false,
         [](const ReaderStyleState& s) { return s.fontWeight; }, &ReaderStyleController::updateFontWeight},
        {"letterSpacing", ReaderCopy::letterSpacing(), -0.5, 2, 10, true,
         [](const ReaderStyleState& s) { return s.letterSpacing; }, &ReaderStyleController::updateLetterSpacing},
        {"wordSpacing", ReaderCopy::wordSpacing(), 0, 4, 8, true,
         [](const ReaderStyleState& s) { return s.wordSpacing; }, &ReaderStyleController::updateWordSpacing},
    });
    // The cast holds because sliders() gives its body a QVBoxLayout. The alignment row then shares
    // the card with the sliders above it.
    auto* detailColumn = static_cast<QVBoxLayout*>(detail->layout());
    detailColumn->addWidget(panels::panelLabel(ReaderCopy::textAlign(), 14, 700, colors.text, detail));
    auto* alignRow = new QHBoxLayout;
    alignRow->setSpacing(0);
    // Exclusive by default, so choosing one alignment unchecks the one before.
    auto* group = new QButtonGroup(this);
    const QList<QPair<ReaderTextAlign, QString>> aligns{{ReaderTextAlign::left, ReaderCopy::alignLeft()},
                                                        {ReaderTextAlign::center, ReaderCopy::alignCenter()},
                                                        {ReaderTextAlign::justify, ReaderCopy::alignJustify()},
                                                        {ReaderTextAlign::right, ReaderCopy::alignRight()}};
    for (const auto& [align, label] : aligns) {
        auto* button = new QPushButton(label, detail);
        button->setObjectName(QStringLiteral("reader-settings-align-%1").arg(int(align)));
        button->setCheckable(true);
        button->setChecked(state.textAlign == align);
        button->setStyleSheet(alignStyle(colors));
        group->addButton(button);
        alignRow->addWidget(button, 1);
        // clicked rather than toggled, because an exclusive change toggles two buttons and would
        // write twice. align = align makes a copy, since C++17 does not let a lambda capture a
        // structured binding by name.
        connect(button, &QPushButton::clicked, this, [this, align = align] {
            update([align](ReaderStyleController& c) { c.updateTextAlign(align); });
        });
    }
    detailColumn->addLayout(alignRow);
    column->addWidget(sectionCard(colors, ReaderCopy::detailSection(), detail));
    column->addStretch();
}

// Takes the bare field, such as "marginTop", and searches all descendants; an unknown field gives
// null.
ReaderSettingSlider* ReaderTypesetSettings::slider(const QString& field) const {
    return findChild<ReaderSettingSlider*>(QStringLiteral("reader-settings-") + field);
}

QAbstractButton* ReaderTypesetSettings::alignButton(ReaderTextAlign align) const {
    // The name is built from the enum's number, as in the constructor, so both follow if the enum
    // is reordered.
    return findChild<QAbstractButton*>(QStringLiteral("reader-settings-align-%1").arg(int(align)));
}

// The change comes first, so that onChanged_ finds the new style in the controller. This name
// hides QWidget::update(), so a repaint from within this class has to name the base class.
void ReaderTypesetSettings::update(const std::function<void(ReaderStyleController&)>& change) {
    change(style_);
    if (onChanged_) onChanged_();
}

}  // namespace quillory::reader

#include "moc_reader_typeset_settings.cpp"
