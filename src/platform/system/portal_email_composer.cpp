/*
 * Hands files to other desktop programs over D-Bus, either into a new mail through the portal or
 * to the file manager. Composing gathers a descriptor for every attachment, then sends one call
 * whose answer requestThroughPortal waits for. Showing files is a plain call and reply with no
 * request object.
 */
#include "platform/system/portal_email_composer.h"

#include <QCoroSignal>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QFile>
#include <QUrl>
#include <QtDebug>

namespace quillory::platform {
namespace {

const QString kEmailInterface = QStringLiteral("org.freedesktop.portal.Email");
const QString kFileManagerService = QStringLiteral("org.freedesktop.FileManager1");
const QString kFileManagerPath = QStringLiteral("/org/freedesktop/FileManager1");
constexpr int kFileManagerCallTimeoutMs = 5000;

}  // namespace

PortalEmailComposer::PortalEmailComposer(QDBusConnection bus, std::chrono::milliseconds wait)
    : bus_(std::move(bus)), wait_(wait) {}

QCoro::Task<PortalOpenOutcome> PortalEmailComposer::compose(QString subject, QString body,
                                                           QStringList attachments) const {
    // Copied before the first wait: the composer may be gone by the time it ends.
    QDBusConnection bus = bus_;
    const std::chrono::milliseconds wait = wait_;
    // Attachments travel as descriptors, so a bus that cannot carry them is refused before any
    // file is opened.
    if (!bus.isConnected() || !(bus.connectionCapabilities() & QDBusConnection::UnixFileDescriptorPassing)) {
        co_return PortalOpenOutcome::NotOpened;
    }
    // Qt can marshal this list inside the options map only once its type is registered;
    // registering it again does no harm.
    qDBusRegisterMetaType<QList<QDBusUnixFileDescriptor>>();
    QList<QDBusUnixFileDescriptor> descriptors;
    for (const QString& path : attachments) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning().noquote() << "[share] cannot attach" << path << ":" << file.errorString();
            // One unreadable file stops the whole mail, so none goes out with only part of its
            // attachments.
            co_return PortalOpenOutcome::NotOpened;
        }
        // A copy of the descriptor: the file may close at once.
        descriptors << QDBusUnixFileDescriptor(file.handle());
    }

    const QString token = newPortalRequestToken();
    QDBusMessage call = portalMethodCall(kEmailInterface, QStringLiteral("ComposeEmail"));
    QVariantMap options{{QStringLiteral("handle_token"), token},
                        {QStringLiteral("attachment_fds"), QVariant::fromValue(descriptors)}};
    if (!subject.isEmpty()) options.insert(QStringLiteral("subject"), subject);
    if (!body.isEmpty()) options.insert(QStringLiteral("body"), body);
    call << QString() << options;
    // This must be the token in the options: the path listened on is built from it, and with
    // another one the answer would go unheard and the wait would end as Opened.
    co_return co_await requestThroughPortal(bus, token, call, wait);
}

QCoro::Task<bool> showInFileManager(QDBusConnection bus, QStringList paths) {
    if (!bus.isConnected() || paths.isEmpty()) co_return false;
    QStringList uris;
    // ShowItems takes URIs, not paths; a space in a file name goes out as %20.
    for (const QString& path : paths) uris << QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    QDBusMessage call = QDBusMessage::createMethodCall(kFileManagerService, kFileManagerPath, kFileManagerService,
                                                       QStringLiteral("ShowItems"));
    call << uris << QString();
    QDBusPendingCallWatcher showing(bus.asyncCall(call, kFileManagerCallTimeoutMs));
    // The call's own time limit bounds this wait: after 5000 ms without a reply it finishes with
    // an error, which becomes false below.
    if (!showing.isFinished()) co_await qCoro(&showing, &QDBusPendingCallWatcher::finished);
    const QDBusPendingReply<> reply = showing;
    if (reply.isError()) {
        qInfo().noquote() << "[share] no file manager showed the files:" << reply.error().name();
        co_return false;
    }
    co_return true;
}

}  // namespace quillory::platform
