#include "platform/system/desktop_url_opener.h"

#include "platform/system/portal_url_opener.h"

#include <QCoroSignal>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QtDebug>

namespace quillory::platform {

DesktopUrlOpener::DesktopUrlOpener(QString program, std::chrono::milliseconds wait, QDBusConnection bus)
    : bus_(std::move(bus)), program_(std::move(program)), wait_(wait) {}

QCoro::Task<bool> DesktopUrlOpener::open(QUrl url) const {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // Copied before the first wait: the opener may be gone by the time it ends.
    const DesktopUrlOpener self = *this;
    const PortalUrlOpener portal(bus_, wait_);
    QCoro::Task<PortalOpenOutcome> asking = portal.open(url);
    const PortalOpenOutcome outcome = co_await asking;
    if (outcome == PortalOpenOutcome::Opened) co_return true;
    // The user said no in the portal's chooser: nothing else asks again.
    if (outcome == PortalOpenOutcome::Cancelled) co_return false;
    QCoro::Task<bool> opening = self.openWithProgram(std::move(url));
    co_return co_await opening;
#else
    co_return QDesktopServices::openUrl(url);
#endif
}

QCoro::Task<bool> DesktopUrlOpener::openWithProgram(QUrl url) const {
    // Copied before the first wait: the opener may be gone by the time it ends.
    const QString name = program_;
    const std::chrono::milliseconds wait = wait_;
    const QString program = QStandardPaths::findExecutable(name);
    if (program.isEmpty()) {
        qWarning().noquote() << "[url] no" << name << "here: nothing can open addresses";
        co_return false;
    }
    auto* process = new QProcess;
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->start(program, {url.toString(QUrl::FullyEncoded)});
    // Starting is a fork and an exec: it is known at once.
    constexpr int kStartMs = 2000;
    if (!process->waitForStarted(kStartMs)) {
        qWarning().noquote() << "[url]" << name << "did not start:" << process->errorString();
        process->deleteLater();
        co_return false;
    }
    const auto finished = co_await qCoro(process, &QProcess::finished, wait);
    if (!finished) {
        // Not the application's any more: its end must not take the browser with it.
        process->setParent(nullptr);
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        co_return true;
    }
    process->deleteLater();
    const auto [exitCode, exitStatus] = *finished;
    const bool opened = exitStatus == QProcess::NormalExit && exitCode == 0;
    if (!opened) qWarning().noquote() << "[url]" << name << "could not open the address, exit code" << exitCode;
    co_return opened;
}

}  // namespace quillory::platform
