/*
 * Builds sheet settings as fresh values on each call, with no state shared between sheets. The
 * caller passes the result to the app sheet, so changing a value here affects the next sheet
 * opened.
 */
#include "features/library/presentation/library_graph_sheet_configs.h"

namespace quillory::library {

app::AppSheetConfig plainGraphSheetConfig() {
    app::AppSheetConfig config;
    config.title = QString();
    config.showHeader = false;
    config.maxWidth = 640;
    config.showDragHandle = false;
    config.isDismissible = true;
    config.enableDrag = true;
    config.contentTopPadding = 0;
    return config;
}

app::AppSheetConfig worldFactionInspectorSheetConfig(const QString& title, double heightFraction) {
    app::AppSheetConfig config;
    config.title = title;
    config.showHeader = true;
    config.maxWidth = 560;
    config.showDragHandle = true;
    // Equal bounds fix the height: 0.8 keeps the sheet at 0.8, however short or long its content
    // is.
    config.minHeightFraction = heightFraction;
    config.maxHeightFraction = heightFraction;
    config.contentKey = QStringLiteral("world-faction-inspector-sheet");
    config.isDismissible = true;
    config.enableDrag = true;
    config.contentTopPadding = 12;
    return config;
}

}  // namespace quillory::library
