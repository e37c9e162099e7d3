#pragma once
// The desktop's new-work and edit-work dialogs: the work form in a centred
// box that a click outside does not close.

#include <QCoroTask>
#include <QRect>
#include <QString>

#include <functional>

class QWidget;

namespace quillory::desktop {

// Centred, W - 32 by H - 32, each within 320..640.
QRect desktopWorkFormDialogRect(QSize window);

// name: "desktop-create-work-dialog" or "desktop-edit-work-dialog"; the box is
// name + "-content". content closes the dialog through close. Completes when it closes.
QCoro::Task<void> showDesktopWorkFormDialog(QWidget* context, QString name,
                                            std::function<QWidget*(std::function<void()> close)> content);

}  // namespace quillory::desktop
