// Generated characters: 100,000 drafts from the offline generator, a batch
// of 12 with avatars from the local fake catalogue ready in the batch
// editor, and "Save All" of 12 into a work that holds 300 characters.

#include "bench_library_workspace.h"
#include "bench_support.h"
#include "task_runner.h"

#include "../tests/features/story_bible/avatar_catalogue_rig.h"

#include "features/story/data/story_block_store.h"
#include "features/story/data/story_character_store.h"
#include "features/story_bible/domain/story_character_generator.h"
#include "features/story_bible/presentation/character_generation_controls.h"
#include "features/story_bible/presentation/story_character_batch_generate_editor.h"

#include <benchmark/benchmark.h>

#include <QSet>
#include <QToolButton>

using namespace quillory;
using namespace quillory::story_bible;
using quillory::test::FakeQuilloryServer;

namespace {

void BM_HundredThousandDrafts(benchmark::State& state) {
    state.counters["target_time_ms"] = 50;
    // Seeded once for the whole benchmark: the draws run on from round to round, yet every run of
    // the program draws the same sequence.
    StoryCharacterGenerator generator(std::make_unique<SeededStoryCharacterRandomSource>(2026));
    StoryCharacterGenerationRequest request;
    request.style = StoryCharacterGenerationStyle::sciFi;
    for (auto _ : state) {
        // Adding up the name lengths gives every draft a used result, so the compiler cannot drop
        // the generation.
        qsizetype characters = 0;
        for (int i = 0; i < 100000; ++i) characters += generator.generateSingleDraft(request).name.size();
        benchmark::DoNotOptimize(characters);
    }
}
BENCHMARK(BM_HundredThousandDrafts)->Unit(benchmark::kMillisecond);

// Categories, a one-picture page and the picture for each of count lookups.
void scriptGeneratorBenchCatalogue(avatar_catalogue_rig::AvatarRepositoryRig& rig, int round, int count,
                                   const QByteArray& png) {
    // Each lookup takes three replies, so a batch of 12 needs 36 queued. They have to be in place
    // before the editor starts generating.
    for (int i = 0; i < count; ++i) {
        rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/term"),
                           FakeQuilloryServer::dataList(*json::parse(QByteArrayView(
                               R"([{"id":1,"title":"男","titleEn":"Male"},{"id":2,"title":"女","titleEn":"Female"}])"))));
        // The round and index keep every picture address new, so each draft's picture has to be
        // fetched; the page queued next points at this path.
        const QString path = QStringLiteral("/pics/%1-%2.png").arg(round).arg(i);
        rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/avatar"),
                           FakeQuilloryServer::dataList(json::Json::array(
                               {json::Json{{"id", i + 1}, {"picture", json::toUtf8(path)}}})));
        rig.server.enqueue(QStringLiteral("GET"), path, avatar_catalogue_rig::pictureReply(png, "image/png"));
    }
}

// Common inputs for both editor benchmarks. `repository` is left unset here and filled in by the
// one that saves; that one also passes null for `avatars` and `timers`.
StoryCharacterBatchGenerateEditorInputs generatorBenchEditorInputs(std::shared_ptr<CharacterAvatarRepository> avatars,
                                                                   std::shared_ptr<SingleShotTimer> timers) {
    StoryCharacterBatchGenerateEditorInputs inputs;
    inputs.workId = QStringLiteral("work-1");
    inputs.strings = StoryCharacterStrings{.isChinese = true};
    inputs.avatars = std::move(avatars);
    inputs.timers = std::move(timers);
    // A factory, not one shared source: every call returns a fresh source with the same seed, so
    // each editor starts from the same random sequence.
    inputs.randomSource = [] { return std::make_unique<SeededStoryCharacterRandomSource>(7); };
    return inputs;
}

// Goes from the opening count of 4 to 12 with eight clicks. A click on a disabled button does
// nothing, so a count that stops short shows up later in the checks for 12 drafts or 312 stored
// blocks.
void raiseCountToTwelve(StoryCharacterBatchGenerateEditor& editor) {
    for (int i = 0; i < 8; ++i) editor.controls()->plusButton()->click();
}

void BM_BatchOfTwelveWithAvatars(benchmark::State& state) {
    state.counters["target_time_ms"] = 500;
    bench::widgetApplication();
    avatar_catalogue_rig::AvatarRepositoryRig rig;
    const QByteArray png = avatar_catalogue_rig::encodedPicture("PNG");
    // The empty deleter leaves ownership with the rig, which is declared first and so outlives
    // both this pointer and the editor.
    std::shared_ptr<CharacterAvatarRepository> avatars(rig.repository.get(), [](CharacterAvatarRepository*) {});
    // The opening batch of 4, then 12 a round.
    scriptGeneratorBenchCatalogue(rig, 0, 4, png);
    // Construction starts the opening batch by itself, which is why its four lookups are queued
    // first. The loop below lets that batch finish, so it takes none of the replies meant for the
    // timed rounds.
    StoryCharacterBatchGenerateEditor editor(generatorBenchEditorInputs(avatars, rig.timers));
    while (editor.isGenerating()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    raiseCountToTwelve(editor);
    // Starts at 1 because the opening batch used the paths of round 0.
    int round = 1;
    for (auto _ : state) {
        state.PauseTiming();
        scriptGeneratorBenchCatalogue(rig, round++, 12, png);
        state.ResumeTiming();
        test::run(editor.refreshDrafts());
        int withAvatar = 0;
        for (const story::StoryCharacterDraft& draft : editor.drafts()) withAvatar += draft.avatarUri ? 1 : 0;
        // Checks both numbers: a missing draft or a missing picture would make the round cheaper
        // and its time meaningless.
        if (editor.drafts().size() != 12 || withAvatar != 12) state.SkipWithError("a draft came without its avatar");
    }
}
// Measured by the wall clock, since waiting for replies in the event loop uses hardly any CPU
// time.
BENCHMARK(BM_BatchOfTwelveWithAvatars)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveAllTwelveIntoThreeHundred(benchmark::State& state) {
    state.counters["target_time_ms"] = 100;
    bench::widgetApplication();
    bench::BenchLibraryWorkspace space(QStringLiteral("character-generator"));
    const QString workId = QStringLiteral("work-1");
    space.insertWork(workId, QStringLiteral("雪夜"));
    std::vector<story::StoryCharacterDraft> existing;
    StoryCharacterGenerator generator(std::make_unique<SeededStoryCharacterRandomSource>(300));
    // An empty request leaves every generation option at its default.
    for (int i = 0; i < 300; ++i) existing.push_back(generator.generateSingleDraft({}));
    const std::vector<database::StoryBlock> kept =
        test::run(space.workspace->storyRepository()->characters().batchSaveCharacters(existing, workId));
    // The ids of the 300 original blocks, by which the clean-up tells them from each round's
    // additions.
    QSet<QString> keptIds;
    for (const database::StoryBlock& block : kept) keptIds.insert(block.id);
    for (auto _ : state) {
        state.PauseTiming();
        StoryCharacterBatchGenerateEditorInputs inputs = generatorBenchEditorInputs(nullptr, nullptr);
        inputs.repository = space.workspace->storyRepository();
        inputs.workId = workId;
        // A new editor each round, prepared with the timer paused, so that the measured step
        // begins with 12 drafts ready to store.
        auto editor = std::make_unique<StoryCharacterBatchGenerateEditor>(std::move(inputs));
        raiseCountToTwelve(*editor);
        test::run(editor->refreshDrafts());
        state.ResumeTiming();
        // The only step meant to be timed: storing the drafts through the repository.
        test::run(editor->confirmSave());
        state.PauseTiming();
        // Back to 300 for the next round.
        const std::vector<database::StoryBlock> blocks =
            test::run(space.workspace->storyRepository()->characters().listCharacterBlocks(workId));
        // 300 kept plus 12 saved. Any other number means the batch was not stored in full or an
        // earlier clean-up left something behind.
        if (blocks.size() != 312) state.SkipWithError("the batch was not stored");
        for (const database::StoryBlock& block : blocks) {
            // Compares ids, not positions, so the result does not depend on the order in which the
            // blocks are listed.
            if (!keptIds.contains(block.id)) {
                test::run(space.workspace->storyRepository()->blocks().deleteBlockCascade(block.id));
            }
        }
        // The timer has to be running when a round ends, because the next one begins by pausing
        // it.
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SaveAllTwelveIntoThreeHundred)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
