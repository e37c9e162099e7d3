/*
 * Opens sheets that become dialogs off the phone, with heights given as fractions of the screen.
 * show maps a config to a panel spec and awaits the panel. showContent sits on top of it for
 * content without a header, fixing the height through appSheetContentHeightFraction first.
 */
#include "app/shell/app_sheet.h"

#include <algorithm>

namespace quillory::app {

// On a phone, 48 is taken off the height before it is turned back into a fraction: 0.5 of 800 is
// 400, less 48 is 352, so 0.44. A small request such as 0.05 would go negative and is clamped to
// 0. A screen height of zero or less skips the division.
double appSheetContentHeightFraction(bool phone, double screenHeight, double fraction) {
    if (!phone || screenHeight <= 0) return std::clamp(fraction, 0.0, 1.0);
    return std::clamp((fraction * screenHeight - 48) / screenHeight, 0.0, 1.0);
}

double appSheetContentHeightFraction(const AppSurfaceContext& context, double fraction) {
    return appSheetContentHeightFraction(context.isPhone(), context.screenSize().height(), fraction);
}

namespace AppSheet {

AppPanelSpec specFor(const AppSurfaceContext& context, const AppSheetConfig& config) {
    AppPanelSpec spec;
    spec.name = QStringLiteral("appSheet");
    spec.form = context.isPhone() ? AppPanelForm::BottomSheet : AppPanelForm::Dialog;
    spec.showHeader = config.showHeader;
    spec.title = config.title;
    spec.maxWidth = config.maxWidth;
    spec.minHeightFraction = config.minHeightFraction;
    spec.maxHeightFraction = config.maxHeightFraction;
    spec.barrierDismissible = config.isDismissible;
    spec.showDragHandle = config.showDragHandle;
    spec.enableDrag = config.enableDrag;
    spec.contentKey = config.contentKey;
    const int top = int(config.contentTopPadding);
    // A dialog gets side and bottom margins of 20; a bottom sheet gets only the top one, so its
    // content reaches the edges.
    spec.contentPadding = spec.form == AppPanelForm::Dialog ? QMargins(20, top, 20, 20) : QMargins(0, top, 0, 0);
    return spec;
}

// Taken by value, so the arguments outlive the caller's own copies while the sheet is open.
QCoro::Task<std::optional<QVariant>> show(AppSurfaceContext context, AppSheetConfig config, AppPanelContent content) {
    AppPanelSpec spec = specFor(context, config);
    QCoro::Task<std::optional<QVariant>> opening = AppPanel::open(context.anchor, std::move(spec), std::move(content));
    co_return co_await opening;
}

QCoro::Task<std::optional<QVariant>> showContent(AppSurfaceContext context, AppPanelContent content,
                                                 QString contentKey, double heightFraction) {
    const double fraction = appSheetContentHeightFraction(context, heightFraction);
    AppSheetConfig config;
    config.showHeader = false;
    // Equal minimum and maximum fractions pin the height, whatever size the content asks for.
    config.minHeightFraction = fraction;
    config.maxHeightFraction = fraction;
    config.contentKey = std::move(contentKey);
    config.contentTopPadding = 16;
    QCoro::Task<std::optional<QVariant>> opening = show(context, std::move(config), std::move(content));
    co_return co_await opening;
}

}  // namespace AppSheet

}  // namespace quillory::app
