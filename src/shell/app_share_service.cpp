#include "shell/app_share_service.h"

#include "core/text.h"
#include "platform/system/portal_email_composer.h"

#include <QUrl>
#include <QtDebug>

namespace quillory::app {

QString composeLinkText(const QString& title, const QString& url) {
    if (title.isEmpty() || title == url) return url;
    if (url.isEmpty()) return title;
    return title + QLatin1Char('\n') + url;
}

PlatformAppShareService::PlatformAppShareService(Opener opener, const QString& weChatAppId,
                                                 const QString& webPageUrl, QDBusConnection desktopBus)
    : opener_(std::move(opener)),
      desktopBus_(std::move(desktopBus)),
      weChatAppId_(text::trimmed(weChatAppId)),
      webPageUrl_(text::trimmed(webPageUrl)) {}

QCoro::Task<ShareResult> PlatformAppShareService::share(SharePayload payload) {
    switch (payload.type) {
    case SharePayloadType::File: {
        if (!payload.filePaths || payload.filePaths->isEmpty()) co_return ShareResult::Dismissed;
        const platform::PortalEmailComposer composer(desktopBus_);
        QCoro::Task<platform::PortalOpenOutcome> composing = composer.compose(
            payload.subject.value_or(QString()), payload.text.value_or(QString()), *payload.filePaths);
        const platform::PortalOpenOutcome outcome = co_await composing;
        if (outcome == platform::PortalOpenOutcome::Opened) co_return ShareResult::Success;
        if (outcome == platform::PortalOpenOutcome::Cancelled) co_return ShareResult::Dismissed;
        co_return ShareResult::Unavailable;
    }
    case SharePayloadType::Link: {
        const QString message =
            composeLinkText(text::trimmed(payload.text.value_or(QString())), text::trimmed(payload.url.value_or(QString())));
        co_return shareMessage(message, payload.subject);
    }
    case SharePayloadType::Text:
        co_return shareMessage(payload.text.value_or(QString()), payload.subject);
    }
    co_return ShareResult::Dismissed;
}

ShareResult PlatformAppShareService::shareMessage(const QString& message, const std::optional<QString>& subject) const {
    if (message.isEmpty()) return ShareResult::Dismissed;
    QByteArray link = "mailto:?";
    if (subject && !subject->isEmpty()) {
        link += "subject=" + QUrl::toPercentEncoding(*subject) + '&';
    }
    link += "body=" + QUrl::toPercentEncoding(message);
    try {
        return opener_(QUrl::fromEncoded(link, QUrl::StrictMode)) ? ShareResult::Success : ShareResult::Dismissed;
    } catch (const std::exception& error) {
        qWarning().noquote() << "[share] the mail program did not open:" << error.what();
        return ShareResult::Dismissed;
    }
}

QCoro::Task<std::optional<ShareResult>> PlatformAppShareService::shareToWeChatSession(SharePayload) {
    // Sharing into chats is switched off in this build: callers copy the link instead.
    co_return std::nullopt;
}

QCoro::Task<bool> PlatformAppShareService::showInFileManager(QStringList paths) {
    return platform::showInFileManager(desktopBus_, std::move(paths));
}

}  // namespace quillory::app
