#include "features/story/presentation/rhythm_display_settings_sheet.h"

#include "l10n/localized_text.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/switch.h"
#include "shared/tree_canvas/tree_settings_row.h"
#include "shell/app_sheet.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quillory::story {
namespace {

QString displayText(const char* key, const char* english, const char* chinese) {
    return l10n::textOr(QString::fromLatin1(key), {QString::fromUtf8(english), QString::fromUtf8(chinese)});
}

controls::Switch* switchRow(QVBoxLayout* column, const QString& key, const QString& label,
                            const QString& hint, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto* title = new QLabel(label, row);
    title->setWordWrap(true);
    texts->addWidget(title);
    if (!hint.isEmpty()) {
        auto* note = new QLabel(hint, row);
        note->setWordWrap(true);
        QFont font = note->font();
        font.setPixelSize(12);
        note->setFont(font);
        QPalette palette = note->palette();
        palette.setColor(QPalette::WindowText, cards::cardTheme().scheme().onSurfaceVariant);
        note->setPalette(palette);
        texts->addWidget(note);
    }
    layout->addLayout(texts, 1);
    auto* toggle = new controls::Switch(row);
    toggle->setObjectName(key);
    toggle->setAccessibleName(label);
    layout->addWidget(toggle, 0, Qt::AlignVCenter);
    column->addWidget(row);
    return toggle;
}

}  // namespace

RhythmDisplaySettingsForm::RhythmDisplaySettingsForm(RhythmTreeViewPreferences preferences,
                                                     std::function<void(const RhythmTreeViewPreferences&)> onChanged,
                                                     QWidget* parent)
    : QWidget(parent), preferences_(preferences), onChanged_(std::move(onChanged)) {
    setObjectName(QStringLiteral("rhythm-display-settings-sheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 8, 20, 20);
    column->setSpacing(16);

    orientations_ = new QButtonGroup(this);
    column->addWidget(new tree_canvas::TreeSettingsRow(
        displayText("rhythmTree.view.orientation", "Direction", "生长方向"),
        tree_canvas::segmentedChoice(orientations_,
                        {{QStringLiteral("rhythm-orientation-topBottom"),
                          displayText("rhythmTree.view.orientation.topBottom", "Top→down", "上→下")},
                         {QStringLiteral("rhythm-orientation-leftRight"),
                          displayText("rhythmTree.view.orientation.leftRight", "Left→right", "左→右")},
                         {QStringLiteral("rhythm-orientation-rightDown"),
                          displayText("rhythmTree.view.orientation.rightDown", "Right & down", "右上→下")}},
                        this),
        this));
    edgeStyles_ = new QButtonGroup(this);
    column->addWidget(new tree_canvas::TreeSettingsRow(
        displayText("rhythmTree.view.edgeStyle", "Lines", "连线"),
        tree_canvas::segmentedChoice(edgeStyles_,
                        {{QStringLiteral("rhythm-edge-curve"), displayText("rhythmTree.view.edgeStyle.curve", "Curve", "曲线")},
                         {QStringLiteral("rhythm-edge-orthogonal"),
                          displayText("rhythmTree.view.edgeStyle.orthogonal", "Elbow", "折线")},
                         {QStringLiteral("rhythm-edge-dashed"),
                          displayText("rhythmTree.view.edgeStyle.dashed", "Dashed", "虚线")}},
                        this),
        this));
    summary_ = switchRow(column, QStringLiteral("rhythm-summary-switch"),
                         displayText("rhythmTree.view.summaryToggle", "Show node summaries", "节点显示摘要"), {}, this);
    singleExpand_ = switchRow(
        column, QStringLiteral("rhythm-single-expand-switch"),
        displayText("rhythmTree.view.singleExpandStage", "Expand one major rhythm at a time", "一次只展开一个大节奏"),
        displayText("rhythmTree.view.singleExpandStageHint", "Opening another major rhythm collapses the previous one",
                    "展开新的大节奏时，自动收起其它大节奏"),
        this);
    column->addStretch(1);
    redraw();

    connect(orientations_, &QButtonGroup::idClicked, this, [this](int id) {
        // The segment already shown selected (also right & down while unset) changes nothing.
        const auto chosen = static_cast<tree_canvas::TreeOrientation>(id);
        if (chosen == preferences_.orientation.value_or(tree_canvas::TreeOrientation::RightDown)) return;
        apply(preferences_.copyWith(chosen));
    });
    connect(edgeStyles_, &QButtonGroup::idClicked, this, [this](int id) {
        apply(preferences_.copyWith(std::nullopt, static_cast<tree_canvas::TreeEdgeStyle>(id)));
    });
    connect(summary_, &QAbstractButton::toggled, this,
            [this](bool on) { apply(preferences_.copyWith(std::nullopt, std::nullopt, on)); });
    connect(singleExpand_, &QAbstractButton::toggled, this,
            [this](bool on) { apply(preferences_.copyWith(std::nullopt, std::nullopt, std::nullopt, on)); });
}

QAbstractButton* RhythmDisplaySettingsForm::orientationButton(tree_canvas::TreeOrientation orientation) const {
    return orientations_->button(static_cast<int>(orientation));
}

QAbstractButton* RhythmDisplaySettingsForm::edgeStyleButton(tree_canvas::TreeEdgeStyle style) const {
    return edgeStyles_->button(static_cast<int>(style));
}

void RhythmDisplaySettingsForm::apply(const RhythmTreeViewPreferences& next) {
    if (next == preferences_) return;
    preferences_ = next;
    if (onChanged_) onChanged_(preferences_);
    redraw();
}

void RhythmDisplaySettingsForm::redraw() {
    const QSignalBlocker summaryQuiet(summary_);
    const QSignalBlocker expandQuiet(singleExpand_);
    // An unset direction grows right and down.
    orientationButton(preferences_.orientation.value_or(tree_canvas::TreeOrientation::RightDown))->setChecked(true);
    edgeStyleButton(preferences_.edgeStyle)->setChecked(true);
    summary_->setChecked(preferences_.showSummary);
    singleExpand_->setChecked(preferences_.singleExpandStage);
}

QCoro::Task<void> showRhythmDisplaySettingsSheet(QWidget* context, RhythmTreeViewPreferences preferences,
                                                 std::function<void(const RhythmTreeViewPreferences&)> onChanged) {
    const QPointer<QWidget> owner(context);
    if (owner.isNull()) co_return;
    const app::AppSurfaceContext surface = app::AppSurfaceContext::of(owner.data());
    const double fraction = app::appSheetContentHeightFraction(surface);
    app::AppSheetConfig config;
    config.title = displayText("rhythmTree.view.display", "Map display", "导图显示");
    config.maxWidth = 640;
    config.showDragHandle = surface.isPhone();
    config.enableDrag = surface.isPhone();
    config.minHeightFraction = fraction;
    config.maxHeightFraction = fraction;
    config.contentKey = QStringLiteral("rhythm-display-settings-sheet");
    const app::AppPanelContent content = [preferences, onChanged](app::AppPanel&) -> QWidget* {
        auto* scroll = new QScrollArea();
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidget(new RhythmDisplaySettingsForm(preferences, onChanged));
        return scroll;
    };
    QCoro::Task<std::optional<QVariant>> shown = app::AppSheet::show(surface, std::move(config), content);
    co_await shown;
}

}  // namespace quillory::story

#include "moc_rhythm_display_settings_sheet.cpp"
