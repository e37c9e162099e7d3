/*
 * The form's state sits in one shared State block: the base form reads its choices through one
 * callback and writes each change through the other, which then hands the full preferences to
 * onChanged. The sheet wraps that form in a scroll area and waits until it closes.
 */
#include "features/story/presentation/rhythm_display_settings_sheet.h"

#include "l10n/localized_text.h"
#include "shell/app_sheet.h"

#include <QPointer>
#include <QScrollArea>

namespace quillory::story {
namespace {

// Keys must be plain Latin-1, while both texts are read as UTF-8 because the Chinese literals need
// it.
QString displayText(const char* key, const char* english, const char* chinese) {
    return l10n::textOr(QString::fromLatin1(key), {QString::fromUtf8(english), QString::fromUtf8(chinese)});
}

}  // namespace

// The state is made before delegating because the base class is built before state_ exists, and
// its callbacks need something to capture.
RhythmDisplaySettingsForm::RhythmDisplaySettingsForm(RhythmTreeViewPreferences preferences,
                                                     std::function<void(const RhythmTreeViewPreferences&)> onChanged,
                                                     QWidget* parent)
    : RhythmDisplaySettingsForm(std::make_shared<State>(State{preferences, std::move(onChanged)}), parent) {}

// Both callbacks hold their own copy of the pointer, so moving state into state_ afterwards leaves
// them valid; bases are initialised before members.
RhythmDisplaySettingsForm::RhythmDisplaySettingsForm(std::shared_ptr<State> state, QWidget* parent)
    : TreeDisplaySettingsForm(
          {.keyPrefix = QStringLiteral("rhythm"),
           .summaryLabel = displayText("rhythmTree.view.summaryToggle", "Show node summaries", "节点显示摘要"),
           .singleExpandLabel = displayText("rhythmTree.view.singleExpandStage", "Expand one major rhythm at a time",
                                            "一次只展开一个大节奏"),
           .singleExpandHint = displayText("rhythmTree.view.singleExpandStageHint",
                                           "Opening another major rhythm collapses the previous one",
                                           "展开新的大节奏时，自动收起其它大节奏")},
          [state] {
              const RhythmTreeViewPreferences& shown = state->preferences;
              return tree_canvas::TreeDisplayChoices{shown.orientation, shown.edgeStyle, shown.showSummary,
                                                     shown.singleExpandStage};
          },
          [state](const tree_canvas::TreeDisplayChoices& next) {
              // Just these four fields are overwritten, so anything else in the preferences passes
              // through to onChanged unchanged.
              RhythmTreeViewPreferences& kept = state->preferences;
              kept.orientation = next.orientation;
              kept.edgeStyle = next.edgeStyle;
              kept.showSummary = next.showSummary;
              kept.singleExpandStage = next.singleExpand;
              if (state->onChanged) state->onChanged(kept);
          },
          parent),
      state_(std::move(state)) {
    setObjectName(QStringLiteral("rhythm-display-settings-sheet"));
}

QCoro::Task<void> showRhythmDisplaySettingsSheet(QWidget* context, RhythmTreeViewPreferences preferences,
                                                 std::function<void(const RhythmTreeViewPreferences&)> onChanged) {
    // A null context ends the task here and no sheet opens.
    const QPointer<QWidget> owner(context);
    if (owner.isNull()) co_return;
    const app::AppSurfaceContext surface = app::AppSurfaceContext::of(owner.data());
    const double fraction = app::appSheetContentHeightFraction(surface);
    app::AppSheetConfig config;
    config.title = displayText("rhythmTree.view.display", "Map display", "导图显示");
    config.maxWidth = 640;
    config.showDragHandle = surface.isPhone();
    config.enableDrag = surface.isPhone();
    // Equal minimum and maximum fractions pin the sheet to one height, and longer content scrolls.
    config.minHeightFraction = fraction;
    config.maxHeightFraction = fraction;
    config.contentKey = QStringLiteral("rhythm-display-settings-sheet");
    const app::AppPanelContent content = [preferences, onChanged](app::AppPanel&) -> QWidget* {
        auto* scroll = new QScrollArea();
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        // The scroll area takes ownership of the form.
        scroll->setWidget(new RhythmDisplaySettingsForm(preferences, onChanged));
        return scroll;
    };
    QCoro::Task<std::optional<QVariant>> shown = app::AppSheet::show(surface, std::move(config), content);
    // The sheet's result is dropped because onChanged has already received each change.
    co_await shown;
}

}  // namespace quillory::story

#include "moc_rhythm_display_settings_sheet.cpp"
