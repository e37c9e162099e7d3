#pragma once
// Which design graph kinds have a view of their own: one contribution per
// kind text, registered once at start-up. The design graph body opens a
// story outline only while the outline's contribution is registered.

#include <QHash>
#include <QString>

#include <vector>

namespace quillory::story {

struct StoryGraphViewContribution {
    // The kind text it is registered under.
    QString kind;
};

StoryGraphViewContribution createRhythmGraphContribution();
StoryGraphViewContribution createWorldGraphContribution();
StoryGraphViewContribution createPowerGraphContribution();
StoryGraphViewContribution createFactionGraphContribution();

class StoryGraphViewRegistry {
public:
    // In list order: a later contribution of a kind replaces an earlier one.
    explicit StoryGraphViewRegistry(const std::vector<StoryGraphViewContribution>& contributions = {});

    // Replaces any contribution of the same kind.
    void registerContribution(StoryGraphViewContribution contribution);
    // Null when none is registered for kind.
    const StoryGraphViewContribution* contributionFor(const QString& kind) const;

private:
    QHash<QString, StoryGraphViewContribution> byKind_;
};

}  // namespace quillory::story
