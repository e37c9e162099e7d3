#pragma once
// Opens an address with the desktop's own opener and answers what really
// happened. On Linux the desktop portal comes first where the session has
// one; without it, xdg-open, whose exit status says whether a program took
// the address: it fails when no handler is set or xdg-utils is missing. An opener still running after its wait has started a program in
// the foreground (a browser's first window), which counts as opened.
// Elsewhere Qt's desktop services open it.

#include <QCoroTask>
#include <QDBusConnection>
#include <QString>
#include <QUrl>

#include <chrono>

namespace quillory::platform {

class DesktopUrlOpener {
public:
    // program: the opener without a portal (tests give a stand-in); wait: how
    // long its exit status, or the portal's answer, is awaited; bus: where the
    // portal is looked for.
    explicit DesktopUrlOpener(QString program = QStringLiteral("xdg-open"),
                              std::chrono::milliseconds wait = std::chrono::seconds(5),
                              QDBusConnection bus = QDBusConnection::sessionBus());

    QCoro::Task<bool> open(QUrl url) const;

private:
    QCoro::Task<bool> openWithProgram(QUrl url) const;

    QDBusConnection bus_;
    QString program_;
    std::chrono::milliseconds wait_;
};

}  // namespace quillory::platform
