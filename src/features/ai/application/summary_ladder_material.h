#pragma once
// What the summary ladder reads of one loaded rhythm hierarchy: the nodes of
// a level, each node's child material, whether its stored summary still
// matches that material, and the book facts it carries upward. Works in
// memory only: a beat's cards and fact snapshots come from the cards the
// hierarchy already holds, under the rules of the card store.
//
//     SummaryPayloadCache payloads;  // one per run, across its loads
//     const SummaryLadderMaterial material(hierarchy, payloads);
//     for (const auto* node : SummaryLadderMaterial::nodesAtLevel(*hierarchy.outline, SummaryLadderLevel::beat)) {
//         const std::vector<SummaryChildInput> children = material.childrenOf(SummaryLadderLevel::beat, *node);
//     }

#include "core/json_events.h"
#include "features/ai/domain/book_fact_candidate.h"
#include "features/ai/domain/summary_ladder.h"

#include <QHash>
#include <QString>

#include <optional>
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
    // Read anew each time: candidates are most of a payload and wanted only
    // for a node that is written or the fresh book.
    std::vector<BookFactCandidate> factCandidatesOf(const database::StoryBlock& block);

private:
    std::unordered_map<QString, Entry> entries_;
    // Each payload is read from its UTF-8, which takes the same room each time.
    json::Utf8Buffer utf8_;
    // Ids, hashes and keys repeat from one payload's candidates to the next.
    json::RecentTexts texts_;
};

class SummaryLadderMaterial {
public:
    // The hierarchy and the cache must outlive the material.
    SummaryLadderMaterial(const RhythmHierarchy& hierarchy, SummaryPayloadCache& payloads);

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
    // The chapter of a storage number; both maps are made when first asked
    // for, as a level that reads no chapters never needs them.
    const database::StoryChapter* chapterAt(int number) const;
    const std::optional<story::ChapterFactSnapshot>& freshSnapshot(const database::StoryChapter& chapter) const;
    // The stored fingerprint and open threads of the node's block payload;
    // empty without a block.
    const json::Json& payloadOf(const story::RhythmTreeOutlineNode& node) const;

    const RhythmHierarchy& hierarchy_;
    mutable QHash<int, const database::StoryChapter*> chapterAt_;
    mutable QHash<QString, int> numberOfChapter_;
    // Decoded once per chapter; the cards' signals are the costly part.
    mutable QHash<QString, std::optional<story::ChapterFactSnapshot>> snapshots_;
    mutable json::Utf8Buffer signalsText_;
    // Keys, hashes and signals repeat card after card.
    mutable json::RecentTexts signalsTexts_;
    SummaryPayloadCache& payloads_;
};

}  // namespace quillory::ai
