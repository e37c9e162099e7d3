#pragma once
// The question asked before an action that cannot be taken back: a dialog
// with a title, a text, a cancel button and the confirm button.

#include <QCoroTask>
#include <QString>

class QWidget;

namespace quillory::app {

struct AppConfirmation {
    QString contentKey;
    QString title;
    QString body;
    QString cancelText;
    QString confirmText;
    // Object names of the text and the two buttons.
    QString bodyName;
    QString cancelName;
    QString confirmName;
    // The confirm button drawn as a destructive one.
    bool destructive = false;
};

// True only for the confirm button; any other way of closing, or the anchor
// going away, answers false. The question goes, unanswered, with the anchor.
QCoro::Task<bool> confirmAppAction(QWidget* anchor, AppConfirmation confirmation);

}  // namespace quillory::app
