#pragma once
// Small titled panels: an alert-style dialog, or on phones (unless a dialog
// is preferred) a bottom sheet without title.

#include "shell/app_sheet.h"

namespace quillory::app {

struct AppPopoverConfig {
    QString title;
    double maxWidth = 560;  // dialog form only
};

namespace AppPopover {
QCoro::Task<std::optional<QVariant>> show(AppPanelContent content, AppPopoverConfig config, AppSurfaceContext context,
                                          bool preferDialog = false);
AppPanelOptions optionsFor(const AppSurfaceContext& context, const AppPopoverConfig& config, bool preferDialog);
}  // namespace AppPopover

}  // namespace quillory::app
