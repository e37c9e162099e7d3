#include "instance_hand_off.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace quillory::host {
namespace {

constexpr quint32 kHandOffMagic = 0x51494831;  // "QIH1"
constexpr char kTakenReply = 'k';
// A later start waits this long for the running one, which may still be
// loading the application and not yet reading its socket.
constexpr int kConnectTimeoutMs = 1000;
constexpr int kReplyTimeoutMs = 10000;
// Arguments are a link or two; anything larger is not a start's command line.
constexpr qint64 kLargestHandOff = 64 * 1024;
constexpr quint32 kMostArguments = 256;

QByteArray encodeArguments(const QStringList& arguments) {
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_6_4);
    stream << kHandOffMagic << arguments;
    return bytes;
}

enum class Reading { Complete, Incomplete, Refused };

// Reads one hand-off from what the socket holds so far.
Reading readArguments(QLocalSocket& socket, QStringList& arguments) {
    if (socket.bytesAvailable() > kLargestHandOff) {
        return Reading::Refused;
    }
    QDataStream stream(&socket);
    stream.setVersion(QDataStream::Qt_6_4);
    stream.startTransaction();
    quint32 magic = 0;
    quint32 count = 0;
    stream >> magic >> count;
    // The count comes from the peer: a list read whole would reserve
    // whatever it claims before reading a byte of it.
    if (stream.status() == QDataStream::Ok && (magic != kHandOffMagic || count > kMostArguments)) {
        stream.abortTransaction();
        return Reading::Refused;
    }
    QStringList read;
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        QString argument;
        stream >> argument;
        read.append(argument);
    }
    if (stream.status() == QDataStream::ReadPastEnd) {
        stream.rollbackTransaction();
        return Reading::Incomplete;
    }
    if (!stream.commitTransaction()) return Reading::Refused;
    arguments = read;
    return Reading::Complete;
}

}  // namespace

QString instanceServerNameForThisProfile() {
    const QByteArray profile =
        QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).toUtf8();
    const QString key =
        QString::fromLatin1(QCryptographicHash::hash(profile, QCryptographicHash::Sha256).toHex().left(16));
    // The user's runtime folder is private to the user; without one the
    // socket goes to the temporary folder, its name telling users apart.
    const QString runtimeFolder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtimeFolder.isEmpty() && QDir(runtimeFolder).exists()) {
        return QDir(runtimeFolder).filePath(QStringLiteral("quillory-%1").arg(key));
    }
    const QByteArray user = qgetenv("USER").isEmpty() ? qgetenv("USERNAME") : qgetenv("USER");
    return QStringLiteral("quillory-%1-%2").arg(QString::fromLocal8Bit(user), key);
}

bool handArgumentsToRunningInstance(const QString& serverName, const QStringList& arguments) {
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(kConnectTimeoutMs)) {
        return false;
    }
    socket.write(encodeArguments(arguments));
    if (!socket.waitForBytesWritten(kConnectTimeoutMs)) {
        return false;
    }
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(kReplyTimeoutMs)) {
            return false;
        }
    }
    char reply = 0;
    return socket.getChar(&reply) && reply == kTakenReply;
}

InstanceHandOffServer::InstanceHandOffServer(ArrivalHandler onArrival) : onArrival_(std::move(onArrival)) {}

InstanceHandOffServer::~InstanceHandOffServer() {
    if (server_) {
        server_->close();
    }
}

bool InstanceHandOffServer::listen(const QString& serverName) {
    // With user-only access the socket is made aside and renamed over the
    // name, which would take it from a live instance: ask first whether one
    // answers there (a start racing this one). One that does not left its
    // socket behind when it ended abruptly.
    QLocalSocket probe;
    probe.connectToServer(serverName);
    if (probe.waitForConnected(kConnectTimeoutMs)) {
        return false;
    }
    QLocalServer::removeServer(serverName);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this] { acceptPending(); });
    return server_->listen(serverName);
}

void InstanceHandOffServer::acceptPending() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
            QStringList arguments;
            const Reading reading = readArguments(*socket, arguments);
            if (reading == Reading::Incomplete) {
                return;
            }
            if (reading == Reading::Complete) {
                socket->putChar(kTakenReply);
                socket->flush();
            }
            socket->disconnectFromServer();
            if (reading == Reading::Complete) {
                onArrival_(arguments);
            }
        });
    }
}

}  // namespace quillory::host
