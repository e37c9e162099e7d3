/*
 * Shows the world's display settings in a sheet and adapts the workspace's preferences to the
 * shared tree settings form. The form is given two closures: one narrows the preferences to the
 * three choices it knows, the other merges changed choices back and passes the result on. The
 * sheet builds the form through a content callback, and the coroutine waits until the sheet
 * closes.
 */
#include "features/story_bible/presentation/world_display_settings_sheet.h"

#include "features/story_bible/presentation/library_localized_text.h"
#include "shell/app_sheet.h"

#include <QPointer>
#include <QScrollArea>

namespace quillory::story_bible {
namespace {

// Both texts are decoded as UTF-8, which the Chinese literals need; the key has to stay within
// Latin-1.
QString worldDisplayText(const char* key, const char* english, const char* chinese) {
    return library::libraryLocalizedText(library::LibraryTextContext::current(), QString::fromLatin1(key),
                                         QString::fromUtf8(english), QString::fromUtf8(chinese));
}

}  // namespace

WorldDisplaySettingsForm::WorldDisplaySettingsForm(std::function<WorldSettingsViewPreferences()> current,
                                                   std::function<void(const WorldSettingsViewPreferences&)> apply,
                                                   QWidget* parent)
    : TreeDisplaySettingsForm(
          {.keyPrefix = QStringLiteral("world"),
           .summaryLabel = worldDisplayText("worldWorkspaceShowSummary", "Show entry summaries", "节点显示内容摘要")},
          [current] {
              // Read afresh on each call rather than stored. current is called without a check, so
              // it must hold a function, while apply may be empty.
              const WorldSettingsViewPreferences shown = current();
              return tree_canvas::TreeDisplayChoices{shown.orientation, shown.edgeStyle, shown.showSummary};
          },
          [current, apply](const tree_canvas::TreeDisplayChoices& next) {
              // Starting from the current preferences keeps whatever else they hold; only the
              // three fields below are replaced.
              WorldSettingsViewPreferences chosen = current();
              chosen.orientation = next.orientation;
              chosen.edgeStyle = next.edgeStyle;
              chosen.showSummary = next.showSummary;
              if (apply) apply(chosen);
          },
          parent) {
    setObjectName(QStringLiteral("world-display-settings"));
}

QCoro::Task<void> showWorldDisplaySettingsSheet(QWidget* context, std::function<WorldSettingsViewPreferences()> current,
                                                std::function<void(const WorldSettingsViewPreferences&)> apply) {
    const QPointer<QWidget> owner(context);
    if (owner.isNull()) co_return;
    const app::AppSurfaceContext surface = app::AppSurfaceContext::of(owner.data());
    const double fraction = app::appSheetContentHeightFraction(surface);
    app::AppSheetConfig config;
    config.title = worldDisplayText("worldWorkspaceDisplaySettings", "Display settings", "显示设置");
    config.maxWidth = 640;
    config.showDragHandle = true;
    config.showHeader = true;
    // Equal lower and upper fractions pin the sheet to one height.
    config.minHeightFraction = fraction;
    config.maxHeightFraction = fraction;
    config.contentKey = QStringLiteral("world-display-settings-sheet");
    // Both functions are captured by value, so the callback does not depend on this coroutine's
    // parameters.
    const app::AppPanelContent content = [current, apply](app::AppPanel&) -> QWidget* {
        auto* scroll = new QScrollArea();
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidget(new WorldDisplaySettingsForm(current, apply));
        return scroll;
    };
    QCoro::Task<std::optional<QVariant>> shown = app::AppSheet::show(surface, std::move(config), content);
    // The sheet's result is dropped, because each choice was already applied when it was made.
    co_await shown;
}

}  // namespace quillory::story_bible

#include "moc_world_display_settings_sheet.cpp"
