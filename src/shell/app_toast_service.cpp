/*
 * Puts toast cards into the overlay of a host window and hands back handles that follow them
 * weakly. The timed notices go through show, which looks up the host at that moment, adds the card
 * and schedules its dismissal; the notice with an action schedules nothing. Without a host the
 * caller gets an empty handle, on which dismiss and isShowing are harmless no-ops.
 */
#include "shell/app_toast_service.h"

#include "shell/toast_overlay.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

namespace quillory::app {

// Held in common by the copies of a handle, so a dismissal through one is seen by the others. The
// QPointer does not own the card and turns null when the card is destroyed.
struct ToastHandle::State {
    QPointer<ToastCard> card;
};

void ToastHandle::dismiss() const {
    if (!state_) return;
    if (ToastCard* card = state_->card) card->dismiss();
    // Forgets the card even if its object still exists, so a second call through another copy
    // finds nothing to dismiss.
    state_->card.clear();
}

bool ToastHandle::isShowing() const { return state_ && state_->card && !state_->card->isDismissed(); }

std::chrono::milliseconds toastDuration(ToastKind kind) {
    return kind == ToastKind::Error ? std::chrono::milliseconds(4000) : std::chrono::milliseconds(3000);
}

QColor toastAccent(ToastKind kind) {
    switch (kind) {
    case ToastKind::Error: return QColor(0xFF, 0x3A, 0x30);
    case ToastKind::Success: return QColor(0x32, 0xBC, 0x32);
    case ToastKind::Info: return QColor(0x47, 0xAF, 0xFF);
    }
    // Reached only with a value outside the enum; the colour is then invalid.
    return {};
}

AppToastService::AppToastService(HostResolver host, Scheduler scheduler)
    : host_(host ? std::move(host) : HostResolver([]() -> QWidget* {
          if (QWidget* active = QApplication::activeWindow()) return active;
          // No window is active while another application has the focus, so a visible top-level
          // one stands in.
          for (QWidget* widget : QApplication::topLevelWidgets()) {
              if (widget->isVisible() && widget->isWindow()) return widget;
          }
          return nullptr;
      })),
      scheduler_(scheduler ? std::move(scheduler)
                           : Scheduler([](QObject* context, std::chrono::milliseconds delay, std::function<void()> action) {
                                 // With context as the timer's receiver, Qt drops the action if
                                 // that object is destroyed first.
                                 QTimer::singleShot(delay, context, std::move(action));
                             })) {}

ToastHandle AppToastService::showError(const QString& title, const std::optional<QString>& description) const {
    return show(ToastKind::Error, title, description, toastDuration(ToastKind::Error));
}

ToastHandle AppToastService::showSuccess(const QString& title, const std::optional<QString>& description) const {
    return show(ToastKind::Success, title, description, toastDuration(ToastKind::Success));
}

ToastHandle AppToastService::showInfo(const QString& title, const std::optional<QString>& description) const {
    return show(ToastKind::Info, title, description, toastDuration(ToastKind::Info));
}

ToastHandle AppToastService::showInfoFor(const QString& title, std::chrono::milliseconds duration) const {
    return show(ToastKind::Info, title, std::nullopt, duration);
}

ToastHandle AppToastService::showWithAction(const QString& title, const QString& actionLabel,
                                            std::function<void()> action) const {
    QWidget* window = host_();
    if (window == nullptr) return {};
    ToastCard* card = ToastOverlay::of(window->window())->addWithAction(title, actionLabel, std::move(action));
    return ToastHandle(std::make_shared<ToastHandle::State>(ToastHandle::State{card}));
}

ToastHandle AppToastService::show(ToastKind kind, const QString& title, const std::optional<QString>& description,
                                  std::chrono::milliseconds duration) const {
    QWidget* window = host_();
    if (window == nullptr) return {};  // nothing on screen to show it over
    ToastCard* card = ToastOverlay::of(window->window())->add(kind, title, description);
    // The action captures a raw card pointer. It stays valid only because the card is also the
    // context: a scheduler passed in must likewise drop the action once the card is gone.
    scheduler_(card, duration, [card] { card->dismiss(); });
    return ToastHandle(std::make_shared<ToastHandle::State>(ToastHandle::State{card}));
}

}  // namespace quillory::app
