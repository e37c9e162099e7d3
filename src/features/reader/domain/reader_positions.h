#pragma once
// Places in a chapter's source text and back: locators for selections, search
// hits and reading positions, their repair after the text changed, and the
// source offsets of paragraphs and laid-out entries. Cuts of a prefix, suffix
// or quote never split a surrogate pair.

#include "features/reader/domain/reader_state_records.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quillory::reader {

inline constexpr qint64 kReaderLocatorContextLength = 32;
inline constexpr qint64 kReaderPositionContextLength = 12;

// The decimal FNV-1a text the chapter editor also writes.
QString readerSourceTextHash(const QString& sourceText);

// Start and end clamped to the text (an end before the start collapses onto
// it); the quote is kept as the caller gives it.
ReaderTextLocator buildReaderTextLocator(const QString& chapterId, qint64 start, qint64 end, const QString& quote,
                                         const QString& sourceText);
// The character at the offset (the last one for an offset at or past the end);
// none for an empty text.
std::optional<ReaderTextLocator> buildChapterPositionLocator(const QString& chapterId, const QString& sourceText,
                                                             qint64 offset);
// The locator itself while its quote still sits at its offsets; else the
// offsets, quote and hash of where the quote lies now.
ReaderTextLocator repairReaderTextLocator(const ReaderTextLocator& locator, const QString& sourceText);
// The part of the locator's range inside an entry covering source offsets
// entryStart to entryEnd with entryLength units, relative to the entry.
std::optional<ReaderTextRange> resolveReaderLocatorEntryRange(const std::optional<ReaderTextLocator>& locator,
                                                              qint64 entryStart, qint64 entryEnd,
                                                              qint64 entryLength);

// The paragraphs, each trimmed, joined by one blank line.
QString readerChapterSourceText(const QStringList& paragraphs);
// Where each paragraph's trimmed text starts in that source text.
std::vector<qint64> resolveReaderParagraphSourceStarts(const QStringList& paragraphs);

}  // namespace quillory::reader
