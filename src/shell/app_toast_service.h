#pragma once
// Short notices that close by themselves: error (4 s), success and
// information (3 s), each with a title and an optional second line; an
// information notice of a given time that the caller may take away sooner;
// and a notice with one action that stays until its action or its close
// button is pressed. They show in a non-modal overlay above the window's
// content; the calls return at once. Texts come from the callers.

#include <QColor>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QObject;
class QWidget;

namespace quillory::app {

enum class ToastKind { Error, Success, Info };

std::chrono::milliseconds toastDuration(ToastKind kind);
// The kind's opaque accent colour.
QColor toastAccent(ToastKind kind);

// One shown notice. Copies share it; a default handle holds none.
class ToastHandle {
public:
    ToastHandle() = default;

    // Takes the notice away at once; later calls, or calls once it has gone by
    // itself, do nothing.
    void dismiss() const;
    bool isShowing() const;

private:
    friend class AppToastService;
    struct State;
    explicit ToastHandle(std::shared_ptr<State> state) : state_(std::move(state)) {}

    std::shared_ptr<State> state_;
};

class AppToastService {
public:
    // The window whose overlay shows the toasts; null when there is none yet.
    using HostResolver = std::function<QWidget*()>;
    // Runs action once after delay, unless context is gone by then.
    using Scheduler = std::function<void(QObject* context, std::chrono::milliseconds delay, std::function<void()> action)>;

    // Defaults: the active window (else the first visible top-level one) and Qt timers.
    explicit AppToastService(HostResolver host = {}, Scheduler scheduler = {});

    // Each returns the notice's handle, so a caller can take it away for the next one.
    ToastHandle showError(const QString& title, const std::optional<QString>& description = std::nullopt) const;
    ToastHandle showSuccess(const QString& title, const std::optional<QString>& description = std::nullopt) const;
    ToastHandle showInfo(const QString& title, const std::optional<QString>& description = std::nullopt) const;
    // An information notice that lasts duration unless dismissed first.
    ToastHandle showInfoFor(const QString& title, std::chrono::milliseconds duration) const;
    // An information notice with an action button and a close button; it
    // stays until one of them is pressed. The action runs at most once.
    ToastHandle showWithAction(const QString& title, const QString& actionLabel, std::function<void()> action) const;

private:
    ToastHandle show(ToastKind kind, const QString& title, const std::optional<QString>& description,
                     std::chrono::milliseconds duration) const;

    HostResolver host_;
    Scheduler scheduler_;
};

}  // namespace quillory::app
