/*
 * Locates quotes in chapter texts through indexes that are built on first use and kept by content
 * hash, so that repeated lookups in one chapter version can share the work.
 */
#include "features/ai/domain/chapter_evidence_cache.h"

#include "core/text.h"

namespace quillory::ai {

const EvidenceTextIndex& ChapterEvidenceCache::indexFor(const QString& contentHash,
                                                        const QString& chapterText) {
    // The check comes before the lookup, so a full cache is emptied even when it holds the wanted
    // hash. A reference returned earlier is then dangling; use it before the next call.
    if (indexes_.size() > kMaximumIndexes) {
        indexes_.clear();
    }
    // For a new hash operator[] inserts a null pointer, which the next test takes as the sign to
    // build.
    std::shared_ptr<const EvidenceTextIndex>& index = indexes_[contentHash];
    if (!index) {
        index = std::make_shared<const EvidenceTextIndex>(chapterText);
    }
    return *index;
}

std::optional<story::StoryEvidenceRef> ChapterEvidenceCache::find(const QString& chapterId,
                                                                  const QString& quote,
                                                                  const QString& contentHash,
                                                                  const QString& chapterText) {
    const QString excerpt = text::trimmed(quote);
    if (contentHash.isEmpty() || excerpt.isEmpty()) {
        return std::nullopt;
    }
    const std::optional<EvidenceSpan> span = indexFor(contentHash, chapterText).find(excerpt);
    if (!span) {
        return std::nullopt;
    }
    // The summary is the trimmed quote as given, while the offsets come from the index.
    return story::StoryEvidenceRef{.kind = story::StoryEvidenceKind::ChapterRange,
                                   .sourceId = chapterId,
                                   .sourceVersion = contentHash,
                                   .startOffset = span->start,
                                   .endOffset = span->end,
                                   .excerptSummary = excerpt};
}

}  // namespace quillory::ai
