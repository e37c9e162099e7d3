#pragma once
// What the reader page does when the user marks the book: the bookmark of the
// current chapter toggled, a selection made into a highlight or, through the
// composer, a note, thought or underline, and an annotation edited or
// removed. Every change is written to the store first and the work's whole
// list read back into the controller; the lists are never edited in place.
// Annotations are made and edited only in an authoring book. A store failure
// is logged and reported through the controller's failed signal; the lists
// keep what they held.
//
//     ReaderPageMarks marks(controller, [](ReaderAnnotationComposerRequest request) { ...open the sheet... });
//     connect(toolbar, &Toolbar::chosen, [&](ReaderSelectionAction action) { marks.handleSelection(action); });

#include "features/reader/domain/reader_state_records.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quillory::reader {

class ReaderPageController;

// A selection in one paragraph and what to do with it: "highlight",
// "annotate", "thought", "foreshadow" or "comment". Offsets count in the
// paragraph's displayed text; sourceStart is the paragraph's offset in the
// chapter's source text.
struct ReaderSelectionAction {
    QString action;
    qint64 paragraphIndex = 0;
    qint64 sourceStart = 0;
    QString selectedText;
    qint64 selectionStart = 0;
    qint64 selectionEnd = 0;
};

struct ReaderAnnotationComposerRequest {
    QString selectedText;
    std::optional<QString> initialBody;
    ReaderAnnotationType initialType = ReaderAnnotationType::note;
    bool allowDelete = false;
};

// What the composer closed with: a removal, or a type and a trimmed body.
struct ReaderAnnotationDraft {
    bool remove = false;
    ReaderAnnotationType type = ReaderAnnotationType::note;
    QString body;
};

// The work id, "::" and the chapter id: one bookmark per chapter.
QString buildReaderBookmarkId(const QString& workId, const QString& chapterId);
// The type a selection action asks the composer for: thought, underline
// ("foreshadow") or note.
ReaderAnnotationType readerAnnotationTypeForAction(const QString& action);

class ReaderPageMarks {
public:
    // Opens the composer; none when it was dismissed.
    using Composer = std::function<QCoro::Task<std::optional<ReaderAnnotationDraft>>(ReaderAnnotationComposerRequest)>;

    // The controller outlives these marks.
    ReaderPageMarks(ReaderPageController& controller, Composer composer);
    ~ReaderPageMarks();
    ReaderPageMarks(const ReaderPageMarks&) = delete;
    ReaderPageMarks& operator=(const ReaderPageMarks&) = delete;

    // Adds or removes the current chapter's bookmark; a toggle while one
    // runs is ignored.
    QCoro::Task<void> toggleBookmark();
    bool togglingBookmark() const { return toggling_; }
    // "comment" is not offered: no comment source exists yet.
    QCoro::Task<void> handleSelection(ReaderSelectionAction selection);
    // The composer with remove; removal deletes, a save keeps the id, the
    // anchor, the colour and the creation time.
    QCoro::Task<void> openAnnotationEditor(ReaderAnnotationSnapshot annotation);

private:
    bool authoring() const;
    QCoro::Task<void> reloadAnnotations(QString workId);
    void reportFailure(const QString& what, const std::exception& error);

    ReaderPageController& controller_;
    Composer composer_;
    bool toggling_ = false;
    std::shared_ptr<bool> alive_;
};

}  // namespace quillory::reader
