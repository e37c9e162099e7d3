#pragma once
// A drawn button of the account screens (a method row, a provider entry):
// it lights up under the mouse, takes the keyboard focus and answers Enter
// as a click.

#include <QAbstractButton>

namespace quillory::user {

class UserTapTarget : public QAbstractButton {
public:
    explicit UserTapTarget(const QString& label, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Pressed, under the mouse or focused.
    bool isHighlighted() const { return isDown() || underMouse() || hasFocus(); }
};

}  // namespace quillory::user
