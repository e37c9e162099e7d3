#pragma once
// The actions of one message or conversation in a sheet, the copy action and
// the question asked before a delete.

#include "shared/appearance/app_icon_role.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace quillory::message {

struct MessageSheetAction {
    QString label;
    appearance::AppIconRole icon = appearance::AppIconRole::more;
    std::function<QCoro::Task<void>()> onSelected;
    // Drawn in the error colour.
    bool isDestructive = false;
    // Drawn in the primary colour; also marks a message as waiting for a decision.
    bool isPrimary = false;
};

// Nothing for an empty list. Otherwise a sheet without header, with a drag
// handle, at most 640 wide; a chosen entry closes the sheet, then runs. Ends
// when the sheet has closed, while the chosen action may still run.
QCoro::Task<void> showMessageActionSheet(QWidget* anchor, QList<MessageSheetAction> actions);

// messageCopyContent: puts the text on the clipboard through copy, then tells
// messageCopied through snack.
MessageSheetAction copyMessageAction(QString text, std::function<QCoro::Task<void>(QString)> copy,
                                     std::function<void(const QString&)> snack);

// True only for the explicit messageDelete button.
QCoro::Task<bool> confirmMessageDelete(QWidget* anchor);

}  // namespace quillory::message
