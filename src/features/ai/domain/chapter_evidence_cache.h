#pragma once
// The evidence indexes of one mapper, keyed by the chapter's content hash:
// an index is trusted for any text that carries the same hash. It holds at
// most five; a lookup that finds more than four empties it first.

#include "features/ai/domain/evidence_text_index.h"
#include "features/story/domain/chapter_fact_snapshot.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>

namespace quillory::ai {

class ChapterEvidenceCache {
public:
    static constexpr qsizetype kMaximumIndexes = 4;

    // The index of the hash, built from the text when missing.
    const EvidenceTextIndex& indexFor(const QString& contentHash, const QString& chapterText);

    // The quote's place in the chapter as a chapter-range reference; nothing
    // when the hash or the quote is empty or the quote is not found.
    std::optional<story::StoryEvidenceRef> find(const QString& chapterId, const QString& quote,
                                                const QString& contentHash, const QString& chapterText);

    qsizetype size() const { return indexes_.size(); }
    bool contains(const QString& contentHash) const { return indexes_.contains(contentHash); }

private:
    QHash<QString, std::shared_ptr<const EvidenceTextIndex>> indexes_;
};

}  // namespace quillory::ai
