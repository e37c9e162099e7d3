/*
 * Walks a work's chapters one at a time and turns each accepted occurrence of the query into a hit
 * with title, preview and locator. searchChapterWork lists the chapters, builds the numbering
 * once, then awaits sourceTextForChapter for a chapter and hands its text to workSearchChapter,
 * which appends to one outcome shared by the whole run. Matching runs on a lower-cased copy, but
 * what a hit stores is in the source text's own offsets, with WorkSearchFolding as the bridge.
 * workSearchLocatorAt has the last word on a match, both here and for
 * buildReaderEditorSearchLocator.
 */
#include "features/chapter_page/application/chapter_work_search.h"

#include "core/fnv_hash.h"
#include "features/story/domain/chapter_title_formatter.h"
#include "features/story/domain/nouvra_chapter.h"
#include "features/story/data/story_workspace_repository.h"
#include "features/story/domain/chapter_numbering.h"

#include <QList>
#include <QStringView>

#include <algorithm>

namespace quillory::chapter_page {

namespace {

// The hash walks the whole text, so a chapter pays for it only once and
// only when it has a hit.
std::optional<reader::ReaderTextLocator> workSearchLocatorAt(const QString& chapterId, qint64 offset,
                                                             qint64 matchLength, const QString& query,
                                                             const QString& source, std::optional<QString>& hash) {
    if (query.isEmpty() || source.isEmpty() || offset < 0) return std::nullopt;
    const qint64 length = source.size();
    // An offset past the end clamps to the length, which leaves an empty range and so no locator.
    const qint64 start = std::clamp<qint64>(offset, 0, length);
    const qint64 end = std::clamp<qint64>(start + matchLength, start, length);
    if (start >= end) return std::nullopt;
    const QString quote = source.mid(start, end - start);
    // Both sides are lower-cased whole, so a range that the offset mapping placed wrongly is
    // refused here rather than stored with a wrong quote.
    if (quote.toLower() != query.toLower()) return std::nullopt;
    if (!hash) hash = QString::number(fnv::hash32Utf16(source));
    reader::ReaderTextLocator locator;
    locator.chapterId = chapterId;
    locator.startOffset = start;
    locator.endOffset = end;
    locator.quote = quote;
    // Context shrinks at the text's edges: for a hit at 10 to 15 in a text of 20 units, the prefix
    // is the 10 units before it and the suffix the 5 after.
    const qint64 prefixStart = std::max<qint64>(start - kChapterWorkSearchLocatorContext, 0);
    locator.prefix = source.mid(prefixStart, start - prefixStart);
    locator.suffix = source.mid(end, std::min<qint64>(end + kChapterWorkSearchLocatorContext, length) - end);
    locator.contentHash = *hash;
    locator.version = 1;
    return locator;
}

// The chapter lower-cased for matching, with the way back to its own
// offsets: a few letters (the dotted capital I) lower-case to more units
// than they had, so the two texts' offsets part after them.
class WorkSearchFolding {
public:
    // Lower-cases in one go and builds the offset table only when the length changed. For "aİb"
    // the lower-cased text has 4 units against 3, and the table becomes 0, 1, -1, 2, 3.
    explicit WorkSearchFolding(const QString& source) : lowered_(source.toLower()) {
        if (lowered_.size() == source.size()) return;
        lowered_.clear();
        sourceOffsets_.reserve(source.size() + 1);
        qsizetype position = 0;
        while (position < source.size()) {
            // A surrogate pair is lower-cased as one letter, since neither half has a case mapping
            // alone.
            const qsizetype width = source.at(position).isHighSurrogate() && position + 1 < source.size() &&
                                            source.at(position + 1).isLowSurrogate()
                                        ? 2
                                        : 1;
            const QString letter = source.mid(position, width).toLower();
            lowered_ += letter;
            // Units inside one letter's lower-case form map to no offset.
            sourceOffsets_.append(position);
            for (qsizetype unit = 1; unit < letter.size(); ++unit) sourceOffsets_.append(-1);
            position += width;
        }
        // One entry past the last unit, so that the end of a hit closing the text maps to the
        // source's length.
        sourceOffsets_.append(source.size());
    }

    const QString& lowered() const { return lowered_; }

    // The chapter's offset of a lower-cased offset; -1 inside a letter.
    qsizetype sourceOffset(qsizetype loweredOffset) const {
        // Takes 0 up to and including the lower-cased length; the table has exactly one entry for
        // each of these.
        return sourceOffsets_.isEmpty() ? loweredOffset : sourceOffsets_.at(loweredOffset);
    }

private:
    QString lowered_;
    // Empty while both texts have the same offsets.
    QList<qsizetype> sourceOffsets_;
};

// Takes the full chapter list in its listed order, not just chapters with hits, so a chapter's
// number does not depend on the query.
story::ChapterNumbering workSearchNumbering(const std::vector<library::NouvraChapter>& chapters) {
    QList<story::ChapterNumberingRow> rows;
    rows.reserve(qsizetype(chapters.size()));
    for (const library::NouvraChapter& chapter : chapters) {
        rows.append({chapter.id, int(chapter.sortOrder), library::storageValue(chapter.kind)});
    }
    return story::ChapterNumbering::fromRows(rows);
}

// Adds the chapter's hits; true once the work has all it may hold.
bool workSearchChapter(const ChapterWorkSearchRequest& request, const story::ChapterNumbering& numbering,
                       const library::NouvraChapter& chapter, const QString& source, const QString& query,
                       const QString& needle, ChapterWorkSearchOutcome& outcome) {
    const WorkSearchFolding folding(source);
    const QString& lowered = folding.lowered();
    const bool open = chapter.id == request.openChapterId;
    std::optional<QString> hash;
    std::optional<QString> title;
    int count = 0;
    qsizetype position = 0;
    // The needle must not be empty: position would then stand still and the loop would not end.
    // searchChapterWork returns before this for an empty query.
    while (position <= lowered.size()) {
        const qsizetype foundLowered = lowered.indexOf(needle, position);
        if (foundLowered < 0) break;
        // Moved on before the checks below, so a refused occurrence cannot be found again. It also
        // keeps hits apart: "aa" in "aaa" is found once, at 0.
        position = foundLowered + needle.size();
        const qsizetype found = folding.sourceOffset(foundLowered);
        const qsizetype end = folding.sourceOffset(position);
        // A hit that starts or ends inside one letter's lower-case form is no hit.
        if (found < 0 || end < 0) continue;
        // The length is measured in the source, not taken from the needle: "İ" is one unit there
        // but two when lower-cased.
        std::optional<reader::ReaderTextLocator> locator =
            workSearchLocatorAt(chapter.id, found, end - found, query, source, hash);
        if (!locator) continue;
        // Formatted at the first accepted hit and reused for the chapter's others; a chapter
        // without a number passes 0.
        if (!title) {
            title = library::formatChapterTitle(request.autoChapterNumbering, numbering.displayNumberOfId(chapter.id).value_or(0),
                                       chapter.kind, request.languageCode, request.chapterNumberStyle, chapter.title);
        }
        outcome.hits.push_back({.chapterId = chapter.id,
                                .chapterTitle = *title,
                                .searchText = query,
                                .preview = buildChapterWorkSearchPreview(source, found, end - found),
                                .offset = found,
                                .locator = std::move(*locator)});
        if (open) ++outcome.openChapterHitCount;
        ++count;
        // Either cap ends this chapter; only the work's cap ends the search.
        if (count >= kChapterWorkSearchHitsPerChapter ||
            qsizetype(outcome.hits.size()) >= kChapterWorkSearchHitsInAll) {
            // Says that a cap was reached, not that more matches exist: a chapter with exactly 12
            // sets it too.
            outcome.truncated = true;
            break;
        }
    }
    // The flag may stem from an earlier chapter's 12 hits, so the total is checked as well; with
    // 12 hits in all the search goes on.
    return outcome.truncated && qsizetype(outcome.hits.size()) >= kChapterWorkSearchHitsInAll;
}

}  // namespace

QCoro::Task<QString> sourceTextForChapter(ChapterWorkSearchRequest request, QString chapterId) {
    // A live text that is present but empty is still used; only a missing provider or a provider
    // without a text falls through to the stored Markdown.
    if (chapterId == request.openChapterId && request.liveSourceText) {
        std::optional<QString> live = request.liveSourceText();
        if (live) co_return std::move(*live);
    }
    if (!request.repository) co_return QString();
    const std::shared_ptr<story::StoryWorkspaceRepository> repository = request.repository;
    QCoro::Task<std::optional<QString>> reading = repository->getChapterMarkdownDocument(std::move(chapterId));
    std::optional<QString> stored = co_await reading;
    co_return stored ? std::move(*stored) : QString();
}

QCoro::Task<ChapterWorkSearchOutcome> searchChapterWork(ChapterWorkSearchRequest request, QString query) {
    ChapterWorkSearchOutcome outcome;
    const QString needle = query.toLower();
    if (needle.isEmpty() || !request.repository) co_return outcome;
    const std::shared_ptr<story::StoryWorkspaceRepository> repository = request.repository;
    QCoro::Task<std::vector<library::NouvraChapter>> listing = repository->listChapters(request.workId);
    const std::vector<library::NouvraChapter> chapters = co_await listing;
    // Built before any text is read, so one numbering serves the titles of the whole run.
    const story::ChapterNumbering numbering = workSearchNumbering(chapters);
    for (const library::NouvraChapter& chapter : chapters) {
        // A stale run reads no further; its outcome is dropped anyway.
        if (request.isCurrent && !request.isCurrent()) {
            outcome.stopped = true;
            break;
        }
        QCoro::Task<QString> reading = sourceTextForChapter(request, chapter.id);
        const QString source = co_await reading;
        // A chapter without text arrives as an empty string, yields no hits and lets the loop go
        // on.
        if (workSearchChapter(request, numbering, chapter, source, query, needle, outcome)) break;
    }
    co_return outcome;
}

// Takes the match to be as long as the query, and hashes the whole text on each call, whereas a
// search shares one hash among a chapter's hits.
std::optional<reader::ReaderTextLocator> buildReaderEditorSearchLocator(const QString& chapterId, qint64 offset,
                                                                        const QString& query,
                                                                        const QString& sourceText) {
    std::optional<QString> hash;
    return workSearchLocatorAt(chapterId, offset, query.size(), query, sourceText, hash);
}

QString buildChapterWorkSearchPreview(const QString& sourceText, qint64 offset, qsizetype queryLength) {
    const qint64 length = sourceText.size();
    // For a 4-unit query at offset 100 of a long text this cuts 72 to 152; at offset 10 the start
    // stops at 0 and the end is 62.
    const qint64 start = std::clamp<qint64>(offset - kChapterWorkSearchPreviewBefore, 0, length);
    const qint64 end = std::clamp<qint64>(offset + queryLength + kChapterWorkSearchPreviewAfter, start, length);
    QString preview = sourceText.mid(start, end - start);
    // One unit replaces one unit, so positions in the preview stay as they were cut.
    preview.replace(u'\n', u' ');
    return preview;
}

std::optional<ChapterWorkSearchEmphasis> chapterWorkSearchEmphasis(const QString& preview, const QString& searchText) {
    if (searchText.isEmpty()) return std::nullopt;
    const qsizetype found = preview.indexOf(searchText, 0, Qt::CaseInsensitive);
    if (found < 0) return std::nullopt;
    return ChapterWorkSearchEmphasis{found, searchText.size()};
}

}  // namespace quillory::chapter_page
