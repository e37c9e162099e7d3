#pragma once
// What the summary ladder reads of one loaded rhythm hierarchy: the nodes of
// a level, each node's child material, whether its stored summary still
// matches that material, and the book facts it carries upward. Works in
// memory only: a beat's cards and fact snapshots come from the cards the
// hierarchy already holds, under the rules of the card store.
//
//     SummaryPayloadCache payloads;  // one per run, across its loads
//     SummaryLadderMaterial material(hierarchy, payloads);
//     const auto beats = SummaryLadderMaterial::nodesAtLevel(*hierarchy.outline, SummaryLadderLevel::beat);
//     material.prepare(SummaryLadderLevel::beat, beats);  // optional: decodes side by side
//     for (const auto* node : beats) {
//         const std::vector<SummaryChildInput> children = material.childrenOf(SummaryLadderLevel::beat, *node);
//     }

#include "core/json.h"
#include "features/ai/domain/book_fact_candidate.h"
#include "features/ai/domain/summary_ladder.h"

#include <QHash>
#include <QString>

#include <memory>
#include <unordered_map>
#include <vector>

namespace quillory::database {
struct StoryBlock;
struct StoryChapter;
}  // namespace quillory::database

namespace quillory::story {
class RhythmTreeOutline;
struct RhythmTreeOutlineNode;
}  // namespace quillory::story

namespace quillory::ai {

struct RhythmHierarchy;

// What the ladder reads of rhythm block payloads over one run. The small
// members (the stored fingerprint and open threads, and whether fact
// candidates are stored) are kept across the hierarchy loads: a block whose
// payload text is unchanged since it was last read is not decoded again.
class SummaryPayloadCache {
public:
    struct Entry {
        QString text;
        json::Json members;
        bool storesFactCandidates = false;
    };
    // The entry stays valid until the same block is read with another text.
    const Entry& of(const database::StoryBlock& block);
    // Reads side by side the blocks of() would read again.
    void prepare(const std::vector<const database::StoryBlock*>& blocks);
    // The blocks' stored candidates one block after another, read side by
    // side and anew each time: candidates are most of a payload and wanted
    // only for a node that is written or the fresh book.
    static std::vector<BookFactCandidate> factCandidatesOf(const std::vector<const database::StoryBlock*>& blocks);

private:
    bool holds(const database::StoryBlock& block) const;
    const Entry& keep(const database::StoryBlock& block, Entry entry);

    std::unordered_map<QString, Entry> entries_;
    // Each payload is read from its UTF-8, which takes the same room each time.
    json::Utf8Buffer utf8_;
};

class SummaryLadderMaterial {
public:
    // The hierarchy and the cache must outlive the material.
    SummaryLadderMaterial(const RhythmHierarchy& hierarchy, SummaryPayloadCache& payloads);
    ~SummaryLadderMaterial();

    // Decodes side by side, on the thread pool, what these nodes of the
    // level read: their chapters' cards for beats, their blocks' and their
    // children's stored members. The answers stay the same without it; the
    // material then decodes each part when it is first asked for.
    void prepare(SummaryLadderLevel level, const std::vector<const story::RhythmTreeOutlineNode*>& nodes);

    // The outline's nodes of the matching level, by start chapter, then
    // order, then id.
    static std::vector<const story::RhythmTreeOutlineNode*> nodesAtLevel(const story::RhythmTreeOutline& outline,
                                                                         SummaryLadderLevel level);
    // Beats: the chapters of the range that exist, ascending; stages and the
    // book: their outline children in order.
    std::vector<SummaryChildInput> childrenOf(SummaryLadderLevel level, const story::RhythmTreeOutlineNode& node) const;
    // storesFactCandidates, when given, tells whether the payload holds
    // "bookFactCandidates"; it is set once the stored fingerprint is read.
    SummaryNodeState classify(const database::StoryBlock& block, const QString& fingerprint,
                              bool* storesFactCandidates = nullptr) const;
    std::vector<BookFactCandidate> nodeFactCandidates(SummaryLadderLevel level,
                                                      const story::RhythmTreeOutlineNode& node) const;

    // Chapter id -> storage number (sort order + 1), every chapter kind.
    const QHash<QString, int>& chapterNumbers() const;

private:
    struct ChapterMaterial;
    struct ChapterDecoding;

    // The chapter of a storage number; both maps are made when first asked
    // for, as a level that reads no chapters never needs them.
    const database::StoryChapter* chapterAt(int number) const;
    // Decoded once per chapter; the cards' signals are the costly part.
    const ChapterMaterial& chapterMaterial(const database::StoryChapter& chapter) const;
    // The chapter's place in the hierarchy's list, with room made for all.
    std::size_t placeOf(const database::StoryChapter& chapter) const;
    ChapterMaterial decodeChapter(const database::StoryChapter& chapter, ChapterDecoding& decoding) const;
    void prepareChapters(const std::vector<const story::RhythmTreeOutlineNode*>& beats);
    // The stored fingerprint and open threads of the node's block payload;
    // empty without a block.
    const json::Json& payloadOf(const story::RhythmTreeOutlineNode& node) const;

    const RhythmHierarchy& hierarchy_;
    mutable QHash<int, const database::StoryChapter*> chapterAt_;
    mutable QHash<QString, int> numberOfChapter_;
    // By the chapter's place in the hierarchy's list; empty until a chapter
    // is read.
    mutable std::vector<std::unique_ptr<ChapterMaterial>> chapters_;
    // For the chapters decoded one at a time, on the caller's thread.
    std::unique_ptr<ChapterDecoding> decoding_;
    SummaryPayloadCache& payloads_;
};

}  // namespace quillory::ai
