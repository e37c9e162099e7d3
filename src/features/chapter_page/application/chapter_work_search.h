#pragma once
// Search over the chapters of one work for the writing screen's drawer:
// case-insensitive, chapter by chapter in the work's order, each awaited
// before the next. The open chapter is searched in the live editor text
// (unsaved edits included), every other chapter in its stored Markdown, so
// a hit's offset counts UTF-16 units of the text it was found in.
//
//     ChapterWorkSearchRequest request{.repository = workspace, .workId = workId, .openChapterId = chapterId};
//     QCoro::Task<ChapterWorkSearchOutcome> searching = searchChapterWork(request, QStringLiteral("Snow"));
//     const ChapterWorkSearchOutcome outcome = co_await searching;

#include "features/story/domain/chapter_number_style.h"
#include "features/reader/domain/reader_state_records.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillory::story {
class StoryWorkspaceRepository;
}

namespace quillory::chapter_page {

inline constexpr int kChapterWorkSearchHitsPerChapter = 12;
inline constexpr int kChapterWorkSearchHitsInAll = 80;
inline constexpr qsizetype kChapterWorkSearchPreviewBefore = 28;
inline constexpr qsizetype kChapterWorkSearchPreviewAfter = 48;
inline constexpr qsizetype kChapterWorkSearchLocatorContext = 24;

struct ChapterWorkSearchHit {
    QString chapterId;
    // The chapter's title as the contents list shows it.
    QString chapterTitle;
    // The search text in the case it was typed.
    QString searchText;
    QString preview;
    // Into the searched text of the chapter.
    qint64 offset = 0;
    reader::ReaderTextLocator locator;

    friend bool operator==(const ChapterWorkSearchHit&, const ChapterWorkSearchHit&) = default;
};

struct ChapterWorkSearchOutcome {
    std::vector<ChapterWorkSearchHit> hits;
    int openChapterHitCount = 0;
    // A chapter reached its 12 hits, or the work its 80.
    bool truncated = false;
    // The run went stale and ended before the last chapter; what it holds is partial.
    bool stopped = false;
};

struct ChapterWorkSearchRequest {
    std::shared_ptr<story::StoryWorkspaceRepository> repository;
    QString workId;
    QString openChapterId;
    bool autoChapterNumbering = false;
    library::ChapterNumberStyle chapterNumberStyle = library::ChapterNumberStyle::ChapterArabic;
    // For the chapter number labels in titles.
    QString languageCode;
    // The open chapter's live reader text; nothing when no editor is mounted.
    std::function<std::optional<QString>()> liveSourceText;
    // Asked before each chapter; once false the run ends there (a newer query
    // took over). Always current when empty.
    std::function<bool()> isCurrent;
};

// The open chapter's live text when the provider gives one, else the stored
// Markdown, "" without any. Throws what the repository throws.
QCoro::Task<QString> sourceTextForChapter(ChapterWorkSearchRequest request, QString chapterId);

// Searches for the query as given (the caller trims it); an empty query
// finds nothing without reading. Hits do not overlap; a hit whose text no
// longer matches once lower-cased (the case mapping changed lengths earlier
// in the chapter) is dropped. A failure listing or reading the chapters ends
// the search with that failure.
QCoro::Task<ChapterWorkSearchOutcome> searchChapterWork(ChapterWorkSearchRequest request, QString query);

// The locator of the query at offset in the source text: 24 units of context
// each side, the content hash as the FNV-1a 32 of the whole text in decimal.
// None for an empty query or text, a negative offset, or when the text there
// is not the query case-insensitively.
std::optional<reader::ReaderTextLocator> buildReaderEditorSearchLocator(const QString& chapterId, qint64 offset,
                                                                        const QString& query,
                                                                        const QString& sourceText);

// 28 units before the hit and 48 after its end, line feeds as spaces.
QString buildChapterWorkSearchPreview(const QString& sourceText, qint64 offset, qsizetype queryLength);

struct ChapterWorkSearchEmphasis {
    qsizetype start = 0;
    qsizetype length = 0;
    friend bool operator==(const ChapterWorkSearchEmphasis&, const ChapterWorkSearchEmphasis&) = default;
};

// The first case-insensitive occurrence of the search text in a preview,
// as long as the search text; none when the preview does not hold it.
std::optional<ChapterWorkSearchEmphasis> chapterWorkSearchEmphasis(const QString& preview, const QString& searchText);

}  // namespace quillory::chapter_page
