#pragma once
// What the reader remembers of a work, shared with the chapter editor: a text
// position that survives edits (quote, prefix and suffix around offsets into
// the chapter's source text), the paragraph anchor of an annotation, and the
// per-work progress, bookmarks and annotations. Offsets count UTF-16 code
// units of the chapter's source text (its reading paragraphs, trimmed,
// joined by one blank line); times are milliseconds since the epoch.
//
// A bookmark's scrollOffset means what its maker stored: the reader keeps a
// source offset, the chapter editor a block index. Both read their own.

#include "core/app_error.h"

#include <nlohmann/json_fwd.hpp>

#include <QString>

#include <optional>
#include <vector>

namespace quillory::reader {

// A stored value that does not decode. The readers below catch it and give
// no progress or an empty list; it never reaches a caller of the store.
class ReaderStateDecodeError : public AppError {
public:
    explicit ReaderStateDecodeError(QString message)
        : AppError(QStringLiteral("reader_state_unreadable"), std::move(message)) {}
};

struct ReaderTextRange {
    qint64 start = 0;
    qint64 end = 0;
    friend bool operator==(const ReaderTextRange&, const ReaderTextRange&) = default;
};

struct ReaderTextLocator {
    QString chapterId;
    qint64 startOffset = 0;
    qint64 endOffset = 0;
    QString quote;
    QString prefix;
    QString suffix;
    // Written and carried, never compared.
    QString contentHash;
    qint64 version = 1;

    nlohmann::ordered_json toJson() const;
    // Throws ReaderStateDecodeError when a text member holds another JSON
    // type: the value that holds the locator is unreadable then.
    static ReaderTextLocator fromJson(const nlohmann::ordered_json& json);
    // Where the quote lies now: the stored offsets while they still hold it,
    // else the best-scored occurrence (prefix and suffix 2 each, then the
    // nearest, then the first); none without an occurrence.
    std::optional<ReaderTextRange> resolveRangeIn(const QString& text) const;

    friend bool operator==(const ReaderTextLocator&, const ReaderTextLocator&) = default;
};

struct ReaderAnchor {
    QString chapterId;
    qint64 paragraphIndex = 0;
    qint64 selectionStart = 0;
    qint64 selectionEnd = 0;
    qint64 textOffset = 0;
    std::optional<ReaderTextLocator> locator;
    friend bool operator==(const ReaderAnchor&, const ReaderAnchor&) = default;
};

enum class ReaderAnnotationType { note, thought, highlight, underline };

QString readerAnnotationTypeName(ReaderAnnotationType type);
// An unknown name reads as a note.
ReaderAnnotationType readerAnnotationTypeByName(const QString& name);

struct ReaderProgressSnapshot {
    QString workId;
    QString chapterId;
    double scrollOffset = 0;
    qint64 updatedAt = 0;
    std::optional<ReaderTextLocator> locator;
    friend bool operator==(const ReaderProgressSnapshot&, const ReaderProgressSnapshot&) = default;
};

struct ReaderBookmarkSnapshot {
    QString id;
    QString workId;
    QString chapterId;
    QString chapterTitle;
    double scrollOffset = 0;
    qint64 createdAt = 0;
    std::optional<ReaderTextLocator> locator;
    friend bool operator==(const ReaderBookmarkSnapshot&, const ReaderBookmarkSnapshot&) = default;
};

struct ReaderAnnotationSnapshot {
    QString id;
    QString workId;
    QString chapterId;
    QString chapterTitle;
    ReaderAnchor anchor;
    QString selectedText;
    QString body;
    ReaderAnnotationType type = ReaderAnnotationType::note;
    // "#" and six hexadecimal digits.
    std::optional<QString> highlightColor;
    qint64 createdAt = 0;
    qint64 updatedAt = 0;
    friend bool operator==(const ReaderAnnotationSnapshot&, const ReaderAnnotationSnapshot&) = default;
};

// The reader-state work id of an online-store work: one per account.
QString remoteStoreReaderStateWorkId(const std::optional<QString>& accountId, const QString& storeItemId);

// The stored JSON forms, written in their fixed member order. The work id is
// not stored: readers take it from the key. A member that may be text or null
// holding another JSON type makes the whole value unreadable; a wrongly typed
// number falls back (offsets to 0, a locator's version to 1).
nlohmann::ordered_json readerAnchorToJson(const ReaderAnchor& anchor);

nlohmann::ordered_json readerProgressToJson(const ReaderProgressSnapshot& progress);
// None unless an object with a text "chapterId" and an integer "updatedAt".
std::optional<ReaderProgressSnapshot> readerProgressFromJson(const nlohmann::ordered_json& json,
                                                             const QString& workId);

nlohmann::ordered_json readerBookmarkToJson(const ReaderBookmarkSnapshot& bookmark);
nlohmann::ordered_json readerBookmarksToJson(const std::vector<ReaderBookmarkSnapshot>& bookmarks);
// Newest created first; elements missing a required member are skipped, and
// a value that does not decode gives an empty list.
std::vector<ReaderBookmarkSnapshot> readerBookmarksFromJson(const nlohmann::ordered_json& json,
                                                            const QString& workId);

nlohmann::ordered_json readerAnnotationToJson(const ReaderAnnotationSnapshot& annotation);
nlohmann::ordered_json readerAnnotationsToJson(const std::vector<ReaderAnnotationSnapshot>& annotations);
// One stored annotation is read by readStoredReaderAnnotation (stored_reader_annotation.h).

// Stable: entries with equal times keep their order.
void sortReaderBookmarksNewestFirst(std::vector<ReaderBookmarkSnapshot>& bookmarks);
void sortReaderAnnotationsNewestFirst(std::vector<ReaderAnnotationSnapshot>& annotations);

}  // namespace quillory::reader
