#include "shell/app_popover.h"

#include <QGuiApplication>
#include <QInputMethod>

namespace quillory::app {
namespace AppPopover {

AppPanelOptions optionsFor(const AppSurfaceContext& context, const AppPopoverConfig& config, bool preferDialog) {
    AppPanelOptions options;
    options.name = QStringLiteral("appPopover");
    if (!preferDialog && context.isPhone()) {
        options.form = AppPanelForm::BottomSheet;
        options.showDragHandle = true;
        options.enableDrag = true;
        // Measured once: the panel keeps them if the keyboard comes or goes later.
        options.fixedMaxHeight = int(0.9 * context.screenSize().height());
        const int keyboard = int(QGuiApplication::inputMethod()->keyboardRectangle().height());
        options.contentPadding = QMargins(0, 12, 0, keyboard);
        return options;
    }
    options.form = AppPanelForm::Dialog;
    options.showAlertTitle = true;
    options.title = config.title;
    options.maxWidth = config.maxWidth;
    options.contentPadding = QMargins(24, 16, 24, 24);
    return options;
}

QCoro::Task<std::optional<QVariant>> show(AppPanelContent content, AppPopoverConfig config, AppSurfaceContext context,
                                          bool preferDialog) {
    AppPanelOptions options = optionsFor(context, config, preferDialog);
    QCoro::Task<std::optional<QVariant>> opening = AppPanel::open(context.anchor, std::move(options), std::move(content));
    co_return co_await opening;
}

}  // namespace AppPopover
}  // namespace quillory::app
