#include "app/engine/host_deep_link_source.h"

#include <quillory_host_interface.h>

#include <QTimer>

namespace quillory::app {

HostDeepLinkSource::HostDeepLinkSource(QStringList startArguments, QuilloryDeepLinks* host)
    : startArguments_(std::move(startArguments)), host_(host) {}

HostDeepLinkSource::~HostDeepLinkSource() {
    if (listening_) {
        host_->setListener(host_->context, nullptr, nullptr);
    }
}

QCoro::Task<std::optional<QUrl>> HostDeepLinkSource::initialLink() {
    // Later links flow once the reader of the first one is there; those that
    // came before wait in the host until then.
    if (host_ != nullptr && !listening_) {
        listening_ = true;
        host_->setListener(host_->context, &HostDeepLinkSource::onArguments, this);
    }
    std::optional<QUrl> link = linkIn(startArguments_);
    co_return link;
}

std::optional<QUrl> HostDeepLinkSource::linkIn(const QStringList& arguments) {
    for (const QString& argument : arguments) {
        const QUrl url(argument.trimmed(), QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (url.isValid() && (scheme == QLatin1String("quillory") || scheme == QLatin1String("https") ||
                              scheme == QLatin1String("http"))) {
            return url;
        }
    }
    return std::nullopt;
}

void HostDeepLinkSource::onArguments(void* context, const char* const* arguments, std::int32_t count) {
    auto* self = static_cast<HostDeepLinkSource*>(context);
    QStringList texts;
    for (std::int32_t i = 0; i < count; ++i) {
        texts << QString::fromUtf8(arguments[i]);
    }
    // A later start without a link only brings the window forward.
    // Delivered on the next turn: the listener is set while the reader of the
    // initial link has yet to connect to later ones.
    if (const std::optional<QUrl> link = linkIn(texts)) {
        QTimer::singleShot(0, self, [self, url = *link] { Q_EMIT self->linkArrived(url); });
    }
}

}  // namespace quillory::app

#include "moc_host_deep_link_source.cpp"
