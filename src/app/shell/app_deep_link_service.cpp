/*
 * Forwards a source's links to this object's own signal and hands out the link the application
 * started with; a null source is accepted on both paths.
 */
#include "app/shell/app_deep_link_service.h"

namespace quillory::app {

AppDeepLinkService::AppDeepLinkService(std::shared_ptr<DeepLinkSource> source) : source_(std::move(source)) {
    if (source_) {
        connect(source_.get(), &DeepLinkSource::linkArrived, this, &AppDeepLinkService::linkReceived);
    }
}

QCoro::Task<std::optional<QUrl>> AppDeepLinkService::getInitialLink() {
    if (!source_) co_return std::nullopt;
    QCoro::Task<std::optional<QUrl>> reading = source_->initialLink();
    co_return co_await reading;
}

}  // namespace quillory::app

#include "moc_app_deep_link_service.cpp"
