#include "platform/system/portal_email_composer.h"

#include <QCoroSignal>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QFile>
#include <QUrl>
#include <QUuid>
#include <QtDebug>

#include <memory>
#include <optional>
#include <vector>

namespace quillory::platform {
namespace {

const QString kMailPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kMailPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kEmailInterface = QStringLiteral("org.freedesktop.portal.Email");
const QString kMailRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString kFileManagerService = QStringLiteral("org.freedesktop.FileManager1");
const QString kFileManagerPath = QStringLiteral("/org/freedesktop/FileManager1");
constexpr uint kMailSent = 0;
constexpr uint kMailCancelled = 1;
constexpr int kMailCallTimeoutMs = 5000;

}  // namespace

PortalEmailComposer::PortalEmailComposer(QDBusConnection bus, std::chrono::milliseconds wait)
    : bus_(std::move(bus)), wait_(wait) {}

QCoro::Task<PortalOpenOutcome> PortalEmailComposer::compose(QString subject, QString body,
                                                           QStringList attachments) const {
    // Copied before the first wait: the composer may be gone by the time it ends.
    QDBusConnection bus = bus_;
    const std::chrono::milliseconds wait = wait_;
    if (!bus.isConnected() || !(bus.connectionCapabilities() & QDBusConnection::UnixFileDescriptorPassing)) {
        co_return PortalOpenOutcome::NotOpened;
    }
    qDBusRegisterMetaType<QList<QDBusUnixFileDescriptor>>();
    // Open until the call is sent: the message duplicates the descriptors.
    std::vector<std::unique_ptr<QFile>> files;
    QList<QDBusUnixFileDescriptor> descriptors;
    for (const QString& path : attachments) {
        auto file = std::make_unique<QFile>(path);
        if (!file->open(QIODevice::ReadOnly)) {
            qWarning().noquote() << "[share] cannot attach" << path << ":" << file->errorString();
            co_return PortalOpenOutcome::NotOpened;
        }
        descriptors << QDBusUnixFileDescriptor(file->handle());
        files.push_back(std::move(file));
    }

    const QString token = QStringLiteral("quillory_") + QUuid::createUuid().toString(QUuid::Id128);
    const QString path = portalRequestPath(bus, token);
    const auto response = std::make_unique<PortalRequestResponse>();
    if (!bus.connect(kMailPortalService, path, kMailRequestInterface, QStringLiteral("Response"), response.get(),
                     SLOT(receive(uint, QVariantMap)))) {
        co_return PortalOpenOutcome::NotOpened;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(kMailPortalService, kMailPortalPath, kEmailInterface, QStringLiteral("ComposeEmail"));
    QVariantMap options{{QStringLiteral("handle_token"), token},
                        {QStringLiteral("attachment_fds"), QVariant::fromValue(descriptors)}};
    if (!subject.isEmpty()) options.insert(QStringLiteral("subject"), subject);
    if (!body.isEmpty()) options.insert(QStringLiteral("body"), body);
    call << QString() << options;
    QDBusPendingCallWatcher taking(bus.asyncCall(call, kMailCallTimeoutMs));
    files.clear();
    // The answer may come before the reply to the call; it is kept until read.
    std::optional<uint> early;
    QObject::connect(response.get(), &PortalRequestResponse::received, response.get(),
                     [&early](uint answer) { early = answer; });
    if (!taking.isFinished()) co_await qCoro(&taking, &QDBusPendingCallWatcher::finished);
    const QDBusPendingReply<QDBusObjectPath> reply = taking;
    if (reply.isError()) {
        qInfo().noquote() << "[share] the desktop portal did not take the mail:" << reply.error().name();
        co_return PortalOpenOutcome::NotOpened;
    }
    if (!early) {
        const auto answered = co_await qCoro(response.get(), &PortalRequestResponse::received, wait);
        if (!answered) co_return PortalOpenOutcome::Opened;
        early = *answered;
    }
    if (*early == kMailSent) co_return PortalOpenOutcome::Opened;
    if (*early == kMailCancelled) co_return PortalOpenOutcome::Cancelled;
    qWarning().noquote() << "[share] the desktop portal could not start the mail";
    co_return PortalOpenOutcome::NotOpened;
}

QCoro::Task<bool> showInFileManager(QDBusConnection bus, QStringList paths) {
    if (!bus.isConnected() || paths.isEmpty()) co_return false;
    QStringList uris;
    for (const QString& path : paths) uris << QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    QDBusMessage call = QDBusMessage::createMethodCall(kFileManagerService, kFileManagerPath, kFileManagerService,
                                                       QStringLiteral("ShowItems"));
    call << uris << QString();
    QDBusPendingCallWatcher showing(bus.asyncCall(call, kMailCallTimeoutMs));
    if (!showing.isFinished()) co_await qCoro(&showing, &QDBusPendingCallWatcher::finished);
    const QDBusPendingReply<> reply = showing;
    if (reply.isError()) {
        qInfo().noquote() << "[share] no file manager showed the files:" << reply.error().name();
        co_return false;
    }
    co_return true;
}

}  // namespace quillory::platform
