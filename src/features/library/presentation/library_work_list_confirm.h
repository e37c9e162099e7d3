#pragma once
// The question asked before works are deleted for good: a dialog with a
// title, a text, a cancel button and the filled delete button.

#include <QCoroTask>
#include <QString>

class QWidget;

namespace quillory::library {

// Object names of the dialog's buttons.
inline constexpr QLatin1String kLibraryConfirmCancelName{"library-confirm-cancel"};
inline constexpr QLatin1String kLibraryConfirmDeleteName{"library-confirm-delete"};

// True only for the delete button; any other way of closing, or the anchor
// going away, answers false.
QCoro::Task<bool> confirmLibraryDeletion(QWidget* anchor, QString contentKey, QString title, QString body);

}  // namespace quillory::library
