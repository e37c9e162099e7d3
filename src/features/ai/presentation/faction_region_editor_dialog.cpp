/*
 * Shows a small dialog for a faction's region, alignment and influence and hands the edited values
 * back as an optional draft. The static show() places the widget in an app sheet and waits until
 * that closes; the widget knows nothing of the sheet and reports through its done_ callback. Apply
 * sends a draft only once the region has a name, and Cancel sends nullopt. The callback stores the
 * value before it closes the panel, so show() finds it there when it resumes.
 */
#include "features/ai/presentation/faction_region_editor_dialog.h"

#include "core/text.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_theme.h"
#include "shell/app_panel.h"
#include "shell/app_sheet.h"
#include "shell/app_surface.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace quillory::ai {
namespace {

// One step for keys, page moves, ticks and the rounding of a drag, so they all change together.
constexpr int kInfluenceStep = 5;
// The two arrays are read with one index and must keep the same order and length: entry 2 pairs
// the stored value "evil" with the text key "inboxEvil". "unknown" has to stay in the list, as the
// constructor falls back to it.
const char* const kAlignments[] = {"righteous", "neutral", "evil", "unknown"};
const char* const kAlignmentKeys[] = {"inboxRighteous", "inboxNeutral", "inboxEvil", "inboxUnknown"};

QString influenceText(int value) {
    return l10n::textOf(QStringLiteral("inboxInfluence"), {{QStringLiteral("value"), QString::number(value)}});
}

}  // namespace

QCoro::Task<std::optional<FactionRegionDraft>> FactionRegionEditorDialog::show(QWidget* context, QString factionTitle,
                                                                               QString alignment, int influence,
                                                                               QString regionName) {
    // Shared between this coroutine and the callback inside the panel. It starts empty, so a sheet
    // closed without either button gives nullopt, the same answer as Cancel.
    auto result = std::make_shared<std::optional<FactionRegionDraft>>();
    app::AppSheetConfig config;
    config.showHeader = false;
    config.maxWidth = 440;
    config.contentKey = QStringLiteral("factionRegionEditor");
    // Captures by value, because the content is built by the sheet later on and should not depend
    // on references into this call. The panel is captured by reference in the inner callback,
    // which is called from a widget living inside that panel.
    app::AppPanelContent content = [=](app::AppPanel& panel) -> QWidget* {
        return new FactionRegionEditorDialog(factionTitle, alignment, influence, regionName,
                                             [result, &panel](std::optional<FactionRegionDraft> draft) {
                                                 *result = std::move(draft);
                                                 panel.close();
                                             });
    };
    co_await app::AppSheet::show(app::AppSurfaceContext::of(context), std::move(config), std::move(content));
    co_return *result;
}

FactionRegionEditorDialog::FactionRegionEditorDialog(const QString& factionTitle, const QString& alignment,
                                                     int influence, const QString& regionName,
                                                     std::function<void(std::optional<FactionRegionDraft>)> done,
                                                     QWidget* parent)
    : QWidget(parent), done_(std::move(done)) {
    setObjectName(QStringLiteral("faction-region-editor"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(10);

    auto* title = new QLabel(l10n::textOf(QStringLiteral("inboxRegionDialogTitle"),
                                          {{QStringLiteral("faction"), factionTitle}}), this);
    // The faction title is free text. Plain format keeps a name with angle brackets from being
    // read as rich text by the label.
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    title->setProperty("appText", QStringLiteral("titleMedium"));
    layout->addWidget(title);

    auto* regionLabel = new QLabel(l10n::textOf(QStringLiteral("inboxRegionName")), this);
    regionLabel->setProperty("appText", QStringLiteral("labelMedium"));
    layout->addWidget(regionLabel);
    region_ = new QLineEdit(regionName, this);
    region_->setObjectName(QStringLiteral("faction-region-name"));
    region_->setPlaceholderText(l10n::textOf(QStringLiteral("inboxRegionExample")));
    layout->addWidget(region_);
    regionError_ = new QLabel(l10n::textOf(QStringLiteral("inboxRegionRequired")), this);
    regionError_->setObjectName(QStringLiteral("faction-region-error"));
    regionError_->setProperty("appText", QStringLiteral("bodySmall"));
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) {
        QPalette palette = regionError_->palette();
        palette.setColor(QPalette::WindowText, theme->scheme().error);
        regionError_->setPalette(palette);
    }
    // Hidden at the start, when the layout gives it no room. apply() shows it for a blank region,
    // and the connection below hides it as soon as the user types; textEdited is not emitted for
    // changes made by code.
    regionError_->hide();
    layout->addWidget(regionError_);
    connect(region_, &QLineEdit::textEdited, regionError_, &QLabel::hide);

    auto* alignmentLabel = new QLabel(l10n::textOf(QStringLiteral("inboxAlignment")), this);
    alignmentLabel->setProperty("appText", QStringLiteral("labelMedium"));
    layout->addWidget(alignmentLabel);
    alignment_ = new QComboBox(this);
    alignment_->setObjectName(QStringLiteral("faction-region-alignment"));
    for (std::size_t i = 0; i < std::size(kAlignments); ++i) {
        alignment_->addItem(l10n::textOf(QString::fromLatin1(kAlignmentKeys[i])), QString::fromLatin1(kAlignments[i]));
    }
    // findData() gives -1 for an alignment that is not in the list. The box then selects
    // "unknown", and Apply returns "unknown" in place of the value passed in unless the user picks
    // another.
    const int given = alignment_->findData(alignment);
    alignment_->setCurrentIndex(given >= 0 ? given : alignment_->findData(QStringLiteral("unknown")));
    layout->addWidget(alignment_);

    // A value outside the range is pulled to its edge, so 130 starts at 100. It is not rounded to
    // a step: 37 is shown as 37 and is returned as 37 if the slider is left alone. Label and
    // slider both start from this one value.
    const int startInfluence = std::clamp(influence, 0, 100);
    influenceLabel_ = new QLabel(influenceText(startInfluence), this);
    influenceLabel_->setObjectName(QStringLiteral("faction-region-influence-label"));
    layout->addWidget(influenceLabel_);
    influence_ = new QSlider(Qt::Horizontal, this);
    influence_->setObjectName(QStringLiteral("faction-region-influence"));
    influence_->setRange(0, 100);
    influence_->setSingleStep(kInfluenceStep);
    influence_->setPageStep(kInfluenceStep);
    influence_->setTickInterval(kInfluenceStep);
    influence_->setValue(startInfluence);
    // A drag lands on the nearest step, as the keys do.
    connect(influence_, &QSlider::sliderMoved, this, [this](int value) {
        // Adding half a step before the integer division rounds to the nearest multiple of five:
        // 37 gives 39 / 5 = 7 and so 35, while 38 gives 40 / 5 = 8 and so 40. The ends 0 and 100
        // map to themselves, and so does any multiple of five, so a repeated call settles at once.
        influence_->setValue((value + kInfluenceStep / 2) / kInfluenceStep * kInfluenceStep);
    });
    // Connected after the first setValue(), so the label takes its opening text from its
    // constructor above. From here on it follows changes by drag, key and code alike.
    connect(influence_, &QSlider::valueChanged, this,
            [this](int value) { influenceLabel_->setText(influenceText(value)); });
    layout->addWidget(influence_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(l10n::textOf(QStringLiteral("inboxCancel")), this);
    cancel->setObjectName(QStringLiteral("faction-region-cancel"));
    cancel->setProperty("appButton", QStringLiteral("outlined"));
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (done_) done_(std::nullopt);
    });
    auto* applyButton = new QPushButton(l10n::textOf(QStringLiteral("inboxApply")), this);
    applyButton->setObjectName(QStringLiteral("faction-region-apply"));
    connect(applyButton, &QPushButton::clicked, this, &FactionRegionEditorDialog::apply);
    buttons->addWidget(cancel);
    buttons->addWidget(applyButton);
    layout->addLayout(buttons);

    // Focus is asked for on the next turn of the event loop, because the widget is still being
    // built here and is not yet in its panel. With region_ as the context, the call is dropped if
    // the field is destroyed first.
    QTimer::singleShot(0, region_, [field = region_] { field->setFocus(Qt::OtherFocusReason); });
}

// Returns the stored value, such as "evil", and not the translated text shown in the box.
QString FactionRegionEditorDialog::alignment() const { return alignment_->currentData().toString(); }

int FactionRegionEditorDialog::influence() const { return influence_->value(); }

// The region is trimmed before the test, so "  " counts as missing and " North " is returned as
// "North". With no name left the error is shown and done_ is not called, which keeps the sheet
// open with the other settings as they are.
void FactionRegionEditorDialog::apply() {
    const QString region = text::trimmed(region_->text());
    if (region.isEmpty()) {
        regionError_->show();
        return;
    }
    if (done_) done_(FactionRegionDraft{region, alignment(), influence()});
}

}  // namespace quillory::ai

#include "moc_faction_region_editor_dialog.cpp"
