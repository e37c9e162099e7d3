#pragma once
// Secondary panels of every feature: a centred dialog card on desktop
// surfaces and wide windows, a bottom sheet on phones. The content closes
// the sheet with a value through its AppPanel.

#include "shell/app_panel.h"
#include "shell/app_surface.h"

namespace quillory::app {

struct AppSheetConfig {
    QString title;
    double maxWidth = 640;  // dialog form only
    bool showDragHandle = true;
    bool showHeader = true;
    std::optional<double> maxHeightFraction;  // of the screen height; none: unbounded
    std::optional<double> minHeightFraction;  // none: 0
    QString contentKey;
    bool isDismissible = true;
    bool enableDrag = true;
    double contentTopPadding = 12;
};

using AppPanelContent = std::function<QWidget*(AppPanel&)>;

namespace AppSheet {
// The value the content closes with, or nothing when dismissed.
QCoro::Task<std::optional<QVariant>> show(AppSurfaceContext context, AppSheetConfig config, AppPanelContent content);
// A fixed-height panel without header at the given fraction of the screen.
QCoro::Task<std::optional<QVariant>> showContent(AppSurfaceContext context, AppPanelContent content,
                                                 QString contentKey = {}, double heightFraction = 0.7);
// How the panel would open, without opening it.
AppPanelOptions optionsFor(const AppSurfaceContext& context, const AppSheetConfig& config);
}  // namespace AppSheet

// The height fraction for sheet content: on a phone 48 logical pixels less
// than fraction of the screen height, else fraction; within 0..1.
double appSheetContentHeightFraction(const AppSurfaceContext& context, double fraction = 0.7);
double appSheetContentHeightFraction(bool phone, double screenHeight, double fraction);

}  // namespace quillory::app
