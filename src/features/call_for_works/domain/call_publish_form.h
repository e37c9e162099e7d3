#pragma once
// How the publish form's texts become the call it sends: only title and
// summary are checked; everything else goes as typed (a minimum above the
// maximum, a negative count or a past deadline included).

#include "features/call_for_works/domain/call_draft.h"

namespace quillory::calls {

struct CallPublishFields {
    QString title;
    QString summary;
    QString content;
    QString genres;
    QString minWordCount;
    QString maxWordCount;
    QString compensationKind;
    QString contractKind;
    QString extraNote;
    std::optional<QDate> deadline;
};

// Split at each ASCII comma, pieces trimmed, empty ones dropped, order kept.
QStringList callGenresOf(const QString& text);
// The trimmed text as a signed decimal integer; none when it does not parse.
std::optional<qint64> callWordCountOf(const QString& text);
// The trimmed text; none when empty.
std::optional<QString> callTextOrNone(const QString& text);
// Blank after trimming.
bool callFieldMissing(const QString& text);
// The draft of the fields; a deadline is the chosen day at local midnight.
CallDraft callDraftOf(const CallPublishFields& fields);

}  // namespace quillory::calls
