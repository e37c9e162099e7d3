#pragma once
// What the summary ladder reads of one loaded rhythm hierarchy: the nodes of
// a level, each node's child material, whether its stored summary still
// matches that material, and the book facts it carries upward. Works in
// memory only: a beat's cards and fact snapshots come from the cards the
// hierarchy already holds, under the rules of the card store.
//
//     const SummaryLadderMaterial material(hierarchy);
//     for (const auto* node : SummaryLadderMaterial::nodesAtLevel(*hierarchy.outline, SummaryLadderLevel::beat)) {
//         const std::vector<SummaryChildInput> children = material.childrenOf(SummaryLadderLevel::beat, *node);
//     }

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

class SummaryLadderMaterial {
public:
    // The hierarchy must outlive the material.
    explicit SummaryLadderMaterial(const RhythmHierarchy& hierarchy);

    // The outline's nodes of the matching level, by start chapter, then
    // order, then id.
    static std::vector<const story::RhythmTreeOutlineNode*> nodesAtLevel(const story::RhythmTreeOutline& outline,
                                                                         SummaryLadderLevel level);
    // Beats: the chapters of the range that exist, ascending; stages and the
    // book: their outline children in order.
    std::vector<SummaryChildInput> childrenOf(SummaryLadderLevel level, const story::RhythmTreeOutlineNode& node) const;
    // storesFactCandidates, when given, tells whether the payload holds
    // "bookFactCandidates"; it is set once the stored fingerprint is read.
    static SummaryNodeState classify(const database::StoryBlock& block, const QString& fingerprint,
                                     bool* storesFactCandidates = nullptr);
    std::vector<BookFactCandidate> nodeFactCandidates(SummaryLadderLevel level,
                                                      const story::RhythmTreeOutlineNode& node) const;

    // Chapter id -> storage number (sort order + 1), every chapter kind.
    const QHash<QString, int>& chapterNumbers() const { return numberOfChapter_; }

private:
    const std::optional<story::ChapterFactSnapshot>& freshSnapshot(const database::StoryChapter& chapter) const;
    // The stored fingerprint and open threads of the node's block payload,
    // decoded once.
    const json::Json& payloadOf(const story::RhythmTreeOutlineNode& node) const;

    const RhythmHierarchy& hierarchy_;
    QHash<int, const database::StoryChapter*> chapterAt_;
    QHash<QString, int> numberOfChapter_;
    // Decoded once per chapter; the cards' signals are the costly part.
    mutable QHash<QString, std::optional<story::ChapterFactSnapshot>> snapshots_;
    // Node-based, so a payload handed out stays put while others are added.
    mutable std::unordered_map<QString, json::Json> payloads_;
};

}  // namespace quillory::ai
