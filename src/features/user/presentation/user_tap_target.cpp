/*
 * Prepares a labelled, focusable button and turns both Enter keys into clicks; painting is left to
 * subclasses.
 */
#include "features/user/presentation/user_tap_target.h"

#include <QKeyEvent>

namespace quillory::user {

UserTapTarget::UserTapTarget(const QString& label, QWidget* parent) : QAbstractButton(parent) {
    setText(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
}

void UserTapTarget::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    // Space and the other keys keep the QAbstractButton handling.
    QAbstractButton::keyPressEvent(event);
}

}  // namespace quillory::user
