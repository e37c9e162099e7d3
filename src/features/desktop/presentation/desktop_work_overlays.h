#pragma once
// The overlays the work workspace opens over its window: the phone-sized
// reader preview beside the top bar's reader button, the square dialog that
// hosts a work's submission page, and the popup beside the tool rail. Each
// shows its overlay and completes when it closes.

#include <QCoroTask>
#include <QRect>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class QWidget;

namespace quillory::desktop {

// The rectangle the widget occupies in its window's coordinates; nothing
// when it is not shown or is a window itself.
std::optional<QRect> desktopAnchorRectOf(const QWidget* widget);

// The preview ("desktop-reader-phone-preview") beside the anchor, or at the
// window's right without one. content builds what the frame shows; calling
// its exit closes the preview, as does a press on the dimmed window.
QCoro::Task<void> showDesktopReaderPreview(QWidget* context, std::optional<QRect> anchor,
                                           std::function<QWidget*(std::function<void()> exit)> content);

// The submission dialog ("desktop-submit-work-dialog"): a titled header with
// a close button above the body. A press on the dimmed window closes it too.
QCoro::Task<void> showDesktopSubmitWorkDialog(QWidget* context, std::function<QWidget*()> body);

// The popup ("desktop-cover-ai-dialog") at the window's top right. It answers
// the value the body closes it with through close; nothing when Escape or its
// close button closes it, which closeGuard, when given, may refuse. Presses
// on the dimmed window leave it open.
QCoro::Task<std::optional<QVariant>> showRailPopup(QWidget* context, QString title,
                                                  std::function<QWidget*(std::function<void(QVariant)> close)> builder,
                                                  std::function<bool()> closeGuard = {});

}  // namespace quillory::desktop
