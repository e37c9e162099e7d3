#pragma once
// What the story side reads of the reader's annotations. The reader owns
// their storage (one reader_annotations row each); this is the view of it
// that foreshadowing imports use.

#include <QCoroTask>
#include <QString>

#include <vector>

namespace quillory::story {

// A stored type the reader does not know reads as a note.
enum class ReaderAnnotationType { Note, Thought, Highlight, Underline };

struct ReaderAnchor {
    qint64 paragraphIndex = 0;
    // Stored as "selectionStart" and "selectionEnd", else "textOffset".
    qint64 selectionStart = 0;
    qint64 selectionEnd = 0;
};

struct ReaderAnnotationSnapshot {
    QString chapterId;
    ReaderAnchor anchor;
    QString selectedText;
    // The annotation's note.
    QString body;
    ReaderAnnotationType type = ReaderAnnotationType::Note;
};

class ReaderAnnotationStore {
public:
    virtual ~ReaderAnnotationStore() = default;
    // The work's annotations in stored order; nothing stored, a value that is
    // not an array or one that does not decode gives an empty list, and
    // elements missing a required field are skipped.
    virtual QCoro::Task<std::vector<ReaderAnnotationSnapshot>> loadAnnotations(QString workId) = 0;
};

}  // namespace quillory::story
