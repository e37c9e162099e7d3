#pragma once
// A chapter's annotations as the reader draws them: grouped by paragraph, a
// signature that changes whenever one of them changes, the range of one inside
// a rendered piece of text, and the offset to open the chapter at for one.

#include "features/reader/domain/reader_state_records.h"

#include <QStringList>

#include <map>
#include <optional>
#include <vector>

namespace quillory::reader {

// Paragraph index to the chapter's annotations anchored there, in list order.
using ReaderAnnotationMap = std::map<qint64, std::vector<ReaderAnnotationSnapshot>>;
ReaderAnnotationMap buildAnnotationMap(const std::vector<ReaderAnnotationSnapshot>& annotations,
                                       const QString& chapterId);

// Changes when an annotation of the chapter is added, removed, reordered, or
// changes its id, update time, type, colour, body or selected text. Stable
// within a run only.
std::size_t buildAnnotationSignature(const std::vector<ReaderAnnotationSnapshot>& annotations,
                                     const QString& chapterId);

// The annotation's range inside a piece covering source offsets pieceStart to
// pieceEnd with pieceLength units: by its locator, else by its selection
// within the paragraph, the piece beginning pieceParagraphOffset units into it.
std::optional<ReaderTextRange> resolveAnnotationEntryRange(const ReaderAnnotationSnapshot& annotation,
                                                           qint64 pieceStart, qint64 pieceEnd, qint64 pieceLength,
                                                           qint64 pieceParagraphOffset = 0);

// Where to open the chapter for the annotation: its repaired locator, else
// the one place its quote occurs, else a search from its selection in its
// paragraph; none when that paragraph is gone.
std::optional<qint64> resolveAnnotationNavigationSourceOffset(const ReaderAnnotationSnapshot& annotation,
                                                              const QStringList& paragraphs,
                                                              const QString& sourceText);

}  // namespace quillory::reader
