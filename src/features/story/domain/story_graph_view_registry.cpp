/*
 * Keeps the view contributions in a hash keyed by their kind text, filled from a list at
 * construction or one by one later, and answers lookups by kind.
 */
#include "features/story/domain/story_graph_view_registry.h"

namespace quillory::story {

StoryGraphViewContribution createRhythmGraphContribution() { return {QStringLiteral("rhythm_tree")}; }
StoryGraphViewContribution createWorldGraphContribution() { return {QStringLiteral("world")}; }
StoryGraphViewContribution createPowerGraphContribution() { return {QStringLiteral("power")}; }
StoryGraphViewContribution createFactionGraphContribution() { return {QStringLiteral("faction")}; }

StoryGraphViewRegistry::StoryGraphViewRegistry(const std::vector<StoryGraphViewContribution>& contributions) {
    for (const StoryGraphViewContribution& contribution : contributions) registerContribution(contribution);
}

void StoryGraphViewRegistry::registerContribution(StoryGraphViewContribution contribution) {
    // The key is a copy of its own, so it does not depend on contribution, which the next line
    // gives away.
    const QString kind = contribution.kind;
    byKind_.insert(kind, std::move(contribution));
}

// The pointer leads into the hash: use it before the next registerContribution, which may move or
// overwrite the entry.
const StoryGraphViewContribution* StoryGraphViewRegistry::contributionFor(const QString& kind) const {
    const auto found = byKind_.constFind(kind);
    return found == byKind_.constEnd() ? nullptr : &found.value();
}

}  // namespace quillory::story
