#include "shell/app_sheet.h"

#include <algorithm>

namespace quillory::app {

double appSheetContentHeightFraction(bool phone, double screenHeight, double fraction) {
    if (!phone || screenHeight <= 0) return std::clamp(fraction, 0.0, 1.0);
    return std::clamp((fraction * screenHeight - 48) / screenHeight, 0.0, 1.0);
}

double appSheetContentHeightFraction(const AppSurfaceContext& context, double fraction) {
    return appSheetContentHeightFraction(context.isPhone(), context.screenSize().height(), fraction);
}

namespace AppSheet {

AppPanelOptions optionsFor(const AppSurfaceContext& context, const AppSheetConfig& config) {
    AppPanelOptions options;
    options.name = QStringLiteral("appSheet");
    options.form = context.isPhone() ? AppPanelForm::BottomSheet : AppPanelForm::Dialog;
    options.showHeader = config.showHeader;
    options.title = config.title;
    options.maxWidth = config.maxWidth;
    options.minHeightFraction = config.minHeightFraction;
    options.maxHeightFraction = config.maxHeightFraction;
    options.barrierDismissible = config.isDismissible;
    options.showDragHandle = config.showDragHandle;
    options.enableDrag = config.enableDrag;
    options.contentKey = config.contentKey;
    const int top = int(config.contentTopPadding);
    options.contentPadding = options.form == AppPanelForm::Dialog ? QMargins(20, top, 20, 20) : QMargins(0, top, 0, 0);
    return options;
}

QCoro::Task<std::optional<QVariant>> show(AppSurfaceContext context, AppSheetConfig config, AppPanelContent content) {
    AppPanelOptions options = optionsFor(context, config);
    QCoro::Task<std::optional<QVariant>> opening = AppPanel::open(context.anchor, std::move(options), std::move(content));
    co_return co_await opening;
}

QCoro::Task<std::optional<QVariant>> showContent(AppSurfaceContext context, AppPanelContent content,
                                                 QString contentKey, double heightFraction) {
    const double fraction = appSheetContentHeightFraction(context, heightFraction);
    AppSheetConfig config;
    config.showHeader = false;
    config.minHeightFraction = fraction;
    config.maxHeightFraction = fraction;
    config.contentKey = std::move(contentKey);
    config.contentTopPadding = 16;
    QCoro::Task<std::optional<QVariant>> opening = show(context, std::move(config), std::move(content));
    co_return co_await opening;
}

}  // namespace AppSheet

}  // namespace quillory::app
