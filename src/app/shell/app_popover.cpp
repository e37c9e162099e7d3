/*
 * Describes a popover as a panel and opens it: a bottom sheet on phones, a dialog elsewhere.
 * specFor makes all the layout choices, and show passes its result to AppPanel and awaits the
 * answer.
 */
#include "app/shell/app_popover.h"

#include <QGuiApplication>
#include <QInputMethod>

namespace quillory::app {
namespace AppPopover {

// preferDialog wins over the phone form. A phone screen 800 high limits the sheet to 720.
AppPanelSpec specFor(const AppSurfaceContext& context, const AppPopoverConfig& config, bool preferDialog) {
    AppPanelSpec spec;
    spec.name = QStringLiteral("appPopover");
    if (!preferDialog && context.isPhone()) {
        spec.form = AppPanelForm::BottomSheet;
        spec.showDragHandle = true;
        spec.enableDrag = true;
        // Measured once: the panel keeps them if the keyboard comes or goes later.
        spec.fixedMaxHeight = int(0.9 * context.screenSize().height());
        // The keyboard's height becomes bottom padding, which keeps the content above it.
        const int keyboard = int(QGuiApplication::inputMethod()->keyboardRectangle().height());
        spec.contentPadding = QMargins(0, 12, 0, keyboard);
        return spec;
    }
    spec.form = AppPanelForm::Dialog;
    spec.showAlertTitle = true;
    spec.title = config.title;
    spec.maxWidth = config.maxWidth;
    spec.contentPadding = QMargins(24, 16, 24, 24);
    return spec;
}

// The parameters are taken by value so that they live in the coroutine's frame while the panel is
// open; references could dangle across the await.
QCoro::Task<std::optional<QVariant>> show(AppPanelContent content, AppPopoverConfig config, AppSurfaceContext context,
                                          bool preferDialog) {
    AppPanelSpec spec = specFor(context, config, preferDialog);
    QCoro::Task<std::optional<QVariant>> opening = AppPanel::open(context.anchor, std::move(spec), std::move(content));
    co_return co_await opening;
}

}  // namespace AppPopover
}  // namespace quillory::app
