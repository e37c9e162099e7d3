/*
 * Converts the raw texts of the publish form into a CallDraft. Small helpers trim and parse single
 * fields, and callDraftOf combines them without rejecting anything, so required fields have to be
 * tested separately with callFieldMissing.
 */
#include "features/call_for_works/domain/call_publish_form.h"

#include "core/text.h"

namespace quillory::calls {

// Empty pieces are dropped, so "a, ,b," gives "a" and "b". Only the ASCII comma separates, and
// duplicates stay.
QStringList callGenresOf(const QString& text) {
    QStringList genres;
    for (const QString& piece : text.split(u',')) {
        const QString trimmed = text::trimmed(piece);
        if (!trimmed.isEmpty()) genres.append(trimmed);
    }
    return genres;
}

// Blank, non-decimal and overflowing texts all give no value, so the result cannot tell an empty
// field from a mistyped one. "1200" gives 1200, "12k" gives nothing, and "-5" is accepted as -5.
std::optional<qint64> callWordCountOf(const QString& text) {
    const QString trimmed = text::trimmed(text);
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return value;
}

std::optional<QString> callTextOrNone(const QString& text) {
    const QString trimmed = text::trimmed(text);
    if (trimmed.isEmpty()) return std::nullopt;
    return trimmed;
}

// Applies the same trimming as callDraftOf, so a text of spaces counts as missing, just as it
// would end up empty in the draft.
bool callFieldMissing(const QString& text) { return text::trimmed(text).isEmpty(); }

CallDraft callDraftOf(const CallPublishFields& fields) {
    CallDraft draft;
    draft.title = text::trimmed(fields.title);
    draft.summary = text::trimmed(fields.summary);
    draft.content = callTextOrNone(fields.content);
    draft.genres = callGenresOf(fields.genres);
    draft.minWordCount = callWordCountOf(fields.minWordCount);
    draft.maxWordCount = callWordCountOf(fields.maxWordCount);
    draft.compensationKind = callTextOrNone(fields.compensationKind);
    draft.contractKind = callTextOrNone(fields.contractKind);
    draft.extraNote = callTextOrNone(fields.extraNote);
    // The chosen day becomes local midnight at its start. Local time matters because
    // callDateTimeText then writes it without a zone: 1 March 2025 is sent as
    // "2025-03-01T00:00:00.000", with no shift to UTC that could change the date.
    if (fields.deadline) draft.deadline = QDateTime(*fields.deadline, QTime(0, 0), Qt::LocalTime);
    return draft;
}

}  // namespace quillory::calls
