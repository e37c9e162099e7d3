#pragma once
// Where a chapter's annotations sit in its current text: each locator is
// repaired against the text (its quote with prefix and suffix, as progress
// and search repair theirs), so an edit before or around a passage never
// moves the paint onto other words. An annotation whose quote is gone is
// detached: listed, painted nowhere.

#include "features/reader/domain/reader_state_records.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

namespace quillory::reader {

struct ReaderPlacedAnnotations {
    // The chapter's annotations in list order, anchors moved to where their
    // quote lies now; annotations without a locator stay as stored.
    std::vector<ReaderAnnotationSnapshot> placed;
    QSet<QString> detachedIds;
};

// paragraphs are the chapter's and sourceText their source text.
ReaderPlacedAnnotations placeReaderAnnotations(const std::vector<ReaderAnnotationSnapshot>& annotations,
                                               const QString& chapterId, const QStringList& paragraphs,
                                               const QString& sourceText);

}  // namespace quillory::reader
