#pragma once
// Short notices that close by themselves: error (4 s), success and
// information (3 s), each with a title and an optional second line. They
// show in a non-modal overlay above the window's content; the calls return
// at once. Texts come from the callers.

#include <QColor>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class QObject;
class QWidget;

namespace quillory::app {

enum class ToastKind { Error, Success, Info };

std::chrono::milliseconds toastDuration(ToastKind kind);
// The kind's opaque accent colour.
QColor toastAccent(ToastKind kind);

class AppToastService {
public:
    // The window whose overlay shows the toasts; null when there is none yet.
    using HostResolver = std::function<QWidget*()>;
    // Runs action once after delay, unless context is gone by then.
    using Scheduler = std::function<void(QObject* context, std::chrono::milliseconds delay, std::function<void()> action)>;

    // Defaults: the active window (else the first visible top-level one) and Qt timers.
    explicit AppToastService(HostResolver host = {}, Scheduler scheduler = {});

    void showError(const QString& title, const std::optional<QString>& description = std::nullopt) const;
    void showSuccess(const QString& title, const std::optional<QString>& description = std::nullopt) const;
    void showInfo(const QString& title, const std::optional<QString>& description = std::nullopt) const;

private:
    void show(ToastKind kind, const QString& title, const std::optional<QString>& description) const;

    HostResolver host_;
    Scheduler scheduler_;
};

}  // namespace quillory::app
