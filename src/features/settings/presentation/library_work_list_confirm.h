#pragma once
// The questions asked before works are deleted for good or overwritten: a
// dialog with a title, a text, a cancel button and the filled confirm button.

#include <QCoroTask>
#include <QString>

class QWidget;

namespace quillory::library {

// Object names of the deletion dialog's buttons.
inline constexpr QLatin1String kLibraryConfirmCancelName{"library-confirm-cancel"};
inline constexpr QLatin1String kLibraryConfirmDeleteName{"library-confirm-delete"};

struct LibraryConfirmation {
    QString contentKey;
    QString title;
    QString body;
    QString cancelText;
    QString confirmText;
    // Object names of the two buttons.
    QString cancelName;
    QString confirmName;
};

// True only for the confirm button; any other way of closing, or the anchor
// going away, answers false.
QCoro::Task<bool> confirmLibraryAction(QWidget* anchor, LibraryConfirmation confirmation);
// The same with the library's cancel and "delete permanently" buttons.
QCoro::Task<bool> confirmLibraryDeletion(QWidget* anchor, QString contentKey, QString title, QString body);

}  // namespace quillory::library
