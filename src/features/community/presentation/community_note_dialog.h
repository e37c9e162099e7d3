#pragma once
// The note an academy manager may add to a decision (rejecting a join
// request, reviewing a verification): one multi-line field and the two
// answers. Confirm gives the text exactly as typed, empty included.

#include <QCoroTask>
#include <QString>

#include <optional>

class QWidget;

namespace quillory::community {

struct CommunityNoteDialogSpec {
    // The object names: key + "-dialog", "-field", "-cancel" and "-confirm".
    QString key;
    QString title;
    // Above the field and inside it while it is empty; empty: none.
    QString label;
    QString confirmText;
    int lines = 3;
};

// The note, or none when cancelled or dismissed.
QCoro::Task<std::optional<QString>> askCommunityNote(QWidget* anchor, CommunityNoteDialogSpec spec);

}  // namespace quillory::community
