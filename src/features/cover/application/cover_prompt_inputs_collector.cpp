/*
 * Builds the cover prompt's inputs in two stages: first the fields taken from the work itself,
 * then the lead character and the world rules read from the story repository. The two reads run
 * one after the other, each in its own try block, so a failed character read does not prevent the
 * read of the rules. The helpers do no error handling themselves; they let exceptions rise to the
 * collector, which logs them.
 */
#include "features/cover/application/cover_prompt_inputs_collector.h"

#include "core/text.h"
#include "features/story/data/story_character_profile.h"
#include "features/story/data/story_character_store.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_workspace_repository.h"

#include <QDebug>

namespace quillory::cover {

namespace {

constexpr int kCoverPromptMaxLeadTags = 3;
constexpr int kCoverPromptMaxWorldRules = 3;

// Takes the first lead in listing order and ignores further ones; without a lead the inputs stay
// untouched. It writes through a reference into the caller's frame, so the caller must await it
// before that frame ends.
QCoro::Task<void> readCoverLead(story::StoryRepository& story, QString workId, ai::CoverPromptInputs& inputs) {
    QCoro::Task<std::vector<story::StoryCharacterProfile>> listing = story.characters().listCharacterProfiles(workId);
    const std::vector<story::StoryCharacterProfile> profiles = co_await listing;
    for (const story::StoryCharacterProfile& profile : profiles) {
        if (profile.roleTier != story::StoryCharacterRoleTier::lead) continue;
        inputs.protagonistName = text::trimmed(profile.name);
        const std::optional<story::StoryCharacterGender> gender = profile.genderValue();
        // A gender that is absent or neither of these two leaves the field as it was.
        if (gender == story::StoryCharacterGender::male) inputs.protagonistGender = QStringLiteral("男");
        if (gender == story::StoryCharacterGender::female) inputs.protagonistGender = QStringLiteral("女");
        inputs.protagonistStage = text::trimmed(profile.powerStageName.value_or(QString()));
        inputs.protagonistSummary = text::trimmed(profile.summary);
        // mid clips at the end of the list, so a lead with one tag gives one.
        inputs.protagonistTags = profile.tags.mid(0, kCoverPromptMaxLeadTags);
        co_return;
    }
}

// Reads only the first graph of kind "world"; a second one is not consulted even when the first
// yields no rules.
QCoro::Task<QStringList> readCoverWorldRules(story::StoryRepository& story, QString workId) {
    QCoro::Task<std::vector<database::StoryGraph>> listing = story.graphs().listGraphs(workId);
    const std::vector<database::StoryGraph> graphs = co_await listing;
    QStringList rules;
    for (const database::StoryGraph& graph : graphs) {
        if (graph.kind != u"world") continue;
        QCoro::Task<std::vector<database::StoryBlock>> reading = story.graphs().listGraphBlocks(graph.id);
        const std::vector<database::StoryBlock> blocks = co_await reading;
        for (const database::StoryBlock& block : blocks) {
            if (block.kind != u"world_rule") continue;
            const QString summary = text::trimmed(block.summary);
            if (!summary.isEmpty()) rules.append(summary);
            // Tested after the append, so blank summaries do not use up the limit: "A", "", "B",
            // "C", "D" gives A, B and C.
            if (rules.size() == kCoverPromptMaxWorldRules) break;
        }
        break;
    }
    co_return rules;
}

}  // namespace

// The work and labels are copied into the coroutine, but the repository is a reference and must
// outlive the task.
QCoro::Task<ai::CoverPromptInputs> collectCoverPromptInputs(story::StoryWorkspaceRepository& repository,
                                                            library::NouvraWork work, CoverWorkLabels labels) {
    ai::CoverPromptInputs inputs;
    inputs.workTitle = work.title;
    inputs.intro = work.summary;
    inputs.authorName = work.author;
    // Clamped before narrowing: 3,000,000,000 words become 2,147,483,647 instead of wrapping.
    inputs.wordCount = int(std::min<qint64>(work.wordCount, std::numeric_limits<int>::max()));
    const QString tag = text::trimmed(work.typeTag.value_or(QString()));
    // Without a label function the trimmed tag itself is used; the genre has no such fallback and
    // is left unset.
    if (!tag.isEmpty()) inputs.typeLabel = labels.typeTag ? labels.typeTag(tag) : tag;
    if (labels.genre) inputs.genreLabel = labels.genre(work.genre);
    // Held for the whole coroutine, so the reference given to both helpers stays valid across
    // their awaits.
    const std::shared_ptr<story::StoryRepository> story = repository.storyRepository();
    // A failure keeps what was read: the prompt is still worth asking for.
    try {
        QCoro::Task<void> reading = readCoverLead(*story, work.id, inputs);
        co_await reading;
    } catch (const std::exception& failure) {
        qDebug().noquote() << "CoverActionCoordinator: lead character not read:" << failure.what();
    }
    try {
        QCoro::Task<QStringList> reading = readCoverWorldRules(*story, work.id);
        // Assigned only once the whole read succeeds, so a failure part way gives no rules rather
        // than some of them.
        inputs.worldSettings = co_await reading;
    } catch (const std::exception& failure) {
        qDebug().noquote() << "CoverActionCoordinator: world rules not read:" << failure.what();
        inputs.worldSettings.clear();
    }
    co_return inputs;
}

}  // namespace quillory::cover
