/*
 * Takes a chapter from its material to saved prose. prepare() gathers context, names and summaries
 * into a draft, start() sends a prompt built from that draft to the runner, evaluate() checks the
 * output against it, and apply() merges the output into the stored body. The draft is the only
 * state that passes between these steps; the coordinator itself holds just its collaborators. The
 * generated text isn't saved until apply() is called.
 */
#include "features/ai/application/chapter_prose_generation_coordinator.h"

#include "core/app_error.h"
#include "core/text.h"
#include "features/ai/application/context_assembler.h"
#include "features/ai/data/ai_prompt_config_store.h"
#include "features/ai/data/chapter_prose_draft_runner.h"
#include "features/ai/domain/cancel_token.h"
#include "features/ai/domain/continue_prompt_config.h"
#include "features/story/data/story_character_profile.h"
#include "features/story/data/story_character_store.h"
#include "features/story/data/story_repository.h"

#include <QSet>

namespace quillory::ai {
namespace {

ContextBlockConfig cpgcSource(int count, bool smartFilter) {
    return ContextBlockConfig{.enabled = true, .count = count, .smartFilter = smartFilter};
}

// All names come before all aliases, and the first occurrence wins. Lin with alias "A-Lin" and Wu
// with alias "Lin" give "Lin", "Wu", "A-Lin". Blank entries are dropped.
QStringList cpgcKnownNames(const std::vector<story::StoryCharacterProfile>& profiles) {
    QStringList names;
    QSet<QString> seen;
    const auto add = [&](const QString& raw) {
        const QString name = text::trimmed(raw);
        if (name.isEmpty() || seen.contains(name)) return;
        seen.insert(name);
        names.append(name);
    };
    for (const story::StoryCharacterProfile& profile : profiles) add(profile.name);
    for (const story::StoryCharacterProfile& profile : profiles) {
        for (const QString& alias : profile.aliases) add(alias);
    }
    return names;
}

}  // namespace

// The repository, the store and the runner are held by reference and must outlive the coordinator.
// The body keeper may be empty; apply() then replaces a body without calling it.
ChapterProseGenerationCoordinator::ChapterProseGenerationCoordinator(story::StoryRepository& repository,
                                                                     const AiPromptConfigStore& store,
                                                                     ChapterProseDraftRunner& runner,
                                                                     ChapterProseBodyKeeper keepOldBody)
    : repository_(repository), store_(store), runner_(runner), keepOldBody_(std::move(keepOldBody)) {}

// Starts from the stored recipe, or the defaults if none is stored, and adapts its sources to the
// profile. The stored recipes are not changed.
AiAssistContextRecipe ChapterProseGenerationCoordinator::resolveRecipe(
    ChapterProseMaterialProfile profile, const AiOrderedMap<AiAssistContextRecipe>& stored) {
    const AiAssistContextRecipe* found = stored.find(kRecipeKey);
    const AiAssistContextRecipe base = found ? *found : AiAssistContextRecipe::defaultsFor(kRecipeKey);
    switch (profile) {
        case ChapterProseMaterialProfile::withRhythm:
            return base;
        case ChapterProseMaterialProfile::fullContext: {
            // Works on copies of the recipe's maps and overrides the listed keys, so a source the
            // recipe had switched off is enabled here, while keys not listed keep their settings.
            AiOrderedMap<ContextBlockConfig> content = base.contentSources;
            for (const QString& key : {contextkey::workInfo, contextkey::currentChapter, contextkey::prevChapterTail,
                                       contextkey::nextChapterSummary, contextkey::chapterSummaries,
                                       QStringLiteral("userInput")}) {
                content.set(key, cpgcSource(1, false));
            }
            AiOrderedMap<ContextBlockConfig> graph = base.graphSources;
            graph.set(contextkey::chapterPrompt, cpgcSource(1, false));
            graph.set(contextkey::character, cpgcSource(12, true));
            graph.set(contextkey::rhythm, cpgcSource(4, true));
            graph.set(contextkey::bondEvent, cpgcSource(8, true));
            graph.set(contextkey::faction, cpgcSource(5, true));
            graph.set(contextkey::powerStage, cpgcSource(5, true));
            graph.set(contextkey::worldRule, cpgcSource(10, false));
            return base.copyWith({.contentSources = std::move(content), .graphSources = std::move(graph)});
        }
        // Leaves the switch for the code below, which starts from fresh maps: work info, current
        // chapter, user input and up to six characters. The recipe's other sources are left out.
        case ChapterProseMaterialProfile::summaryOnly:
            break;
    }
    AiOrderedMap<ContextBlockConfig> content{{contextkey::workInfo, cpgcSource(1, false)},
                                             {contextkey::currentChapter, cpgcSource(1, false)},
                                             {QStringLiteral("userInput"), cpgcSource(1, false)}};
    AiOrderedMap<ContextBlockConfig> graph{{contextkey::character, cpgcSource(6, true)}};
    return base.copyWith({.contentSources = std::move(content), .graphSources = std::move(graph)});
}

// The parameters are taken by value because the coroutine goes on using them after it has been
// suspended, when the caller's own strings may be gone.
QCoro::Task<ChapterProseGenerationDraft> ChapterProseGenerationCoordinator::prepare(
    QString chapterId, QString workId, std::optional<ChapterProseGenerationPreferences> preferences) {
    const database::StoryWork work = co_await repository_.getWorkOrThrow(workId);
    const database::StoryChapter chapter = co_await repository_.getChapterOrThrow(chapterId);
    const std::vector<database::StoryChapter> chapters = co_await repository_.listChapters(workId);
    // Stays -1 if the chapter isn't in the work's list. The draft then falls back to chapter
    // number 1 and has no next chapter summary.
    qsizetype index = -1;
    for (qsizetype i = 0; i < static_cast<qsizetype>(chapters.size()); ++i) {
        if (chapters[static_cast<std::size_t>(i)].id == chapterId) {
            index = i;
            break;
        }
    }
    // A length given by the caller is used as it is. Only the work's planned length, or 2000
    // without one, is snapped to one of the offered choices.
    const int target =
        preferences ? preferences->targetChars
                    : chapterProseSnapToChoice(static_cast<int>(work.plannedWordsPerChapter.value_or(2000)));
    ChapterProseGenerationPreferences chosen = preferences.value_or(ChapterProseGenerationPreferences{});
    chosen.targetChars = target;

    const AiOrderedMap<AiAssistContextRecipe> recipes = co_await store_.loadAssistRecipes();
    const ContinuePromptConfig config = resolveRecipe(chosen.materialProfile, recipes).toPromptConfig();
    ContextAssembler assembler(repository_);
    AssembledContext context = co_await assembler.assembleWithReport(workId, chapterId, config);

    ChapterProseGenerationDraft draft;
    draft.chapterId = chapterId;
    draft.chapterTitle = chapter.title;
    draft.chapterNumber = index >= 0 ? static_cast<int>(index) + 1 : 1;
    // Moves just the blocks out of the context; the token counts and the dropped list read below
    // are separate members and still intact.
    draft.contextBlocks = std::move(context.blocks);
    draft.contextTokens = context.totalTokens;
    draft.tokenBudget = context.tokenBudget;
    draft.droppedBlockCount = static_cast<int>(context.dropped.size());
    draft.preferences = chosen;
    draft.summary = text::trimmed(chapter.summary);
    // Guards both the missing chapter and the last one: with three chapters and index 2, 3 < 3 is
    // false and the summary stays empty.
    if (index >= 0 && index + 1 < static_cast<qsizetype>(chapters.size())) {
        draft.nextChapterSummary = text::trimmed(chapters[static_cast<std::size_t>(index + 1)].summary);
    }
    const std::optional<QString> body = co_await repository_.readChapterMarkdown(chapterId);
    // Counts code points, not UTF-16 units, so a character stored as a surrogate pair counts once.
    // A missing body counts as 0.
    draft.existingBodyChars = text::codePointCount(text::trimmed(body.value_or(QString())));
    const std::vector<story::StoryCharacterProfile> profiles =
        co_await repository_.characters().listCharacterProfiles(workId);
    draft.knownNames = cpgcKnownNames(profiles);
    // This count is what start() relies on through canGenerate(). It is taken from the trimmed
    // summary, so surrounding blanks don't help a short one pass.
    draft.preflight.summaryChars = text::codePointCount(draft.summary);
    co_return draft;
}

// Works from the draft as prepared: the context blocks aren't assembled again, so a summary edited
// in the repository after prepare() affects neither the check nor the prompt.
std::shared_ptr<CancelToken> ChapterProseGenerationCoordinator::start(const ChapterProseGenerationDraft& draft,
                                                                      std::function<void(const QString&)> onChunk,
                                                                      std::function<void(const QString&)> onDone,
                                                                      std::function<void(const QString&)> onError,
                                                                      const QString& authorNote) {
    // Thrown to the caller before the runner is involved, so this refusal doesn't arrive through
    // onError.
    if (!draft.preflight.canGenerate()) throw StateError(QStringLiteral("本章概要不足 50 字"));
    const ChapterProsePrompt prompt = buildChapterProsePrompt(draft.contextBlocks, draft.preferences, authorNote);
    return runner_.start(std::move(onChunk), std::move(onDone), std::move(onError), prompt);
}

// Compares the output with the summaries, names and target length held in the draft, without
// reading the repository again.
ChapterProseChecks ChapterProseGenerationCoordinator::evaluate(const ChapterProseGenerationDraft& draft,
                                                               const QString& output) const {
    return ChapterProseChecks::evaluate(draft.summary, draft.knownNames, draft.nextChapterSummary,
                                        draft.preferences.targetChars, output);
}

// Writes the output into the chapter's body. The draft supplies just the chapter id here; the body
// is read anew, because the draft holds only its length and it may have changed since prepare().
QCoro::Task<void> ChapterProseGenerationCoordinator::apply(ChapterProseGenerationDraft draft,
                                                           story::ChapterDraftWriteMode mode, QString output) {
    const QString normalised = story::normalizeChapterDraftText(output);
    // Tested after normalising, so an output with nothing left in it can't replace an existing
    // body.
    if (normalised.isEmpty()) throw StateError(QStringLiteral("生成结果为空，未写入正文"));
    const std::optional<QString> stored = co_await repository_.readChapterMarkdown(draft.chapterId);
    const QString current = text::trimmed(stored.value_or(QString()));
    // Only a replacement of a non-empty body calls the keeper. It is awaited before the save, so
    // if keeping the old text throws, the stored body is left as it was.
    if (mode == story::ChapterDraftWriteMode::Replace && !current.isEmpty() && keepOldBody_) {
        QCoro::Task<void> keeping = keepOldBody_(draft.chapterId, current);
        co_await keeping;
    }
    // The mode decides how the new text and the current body are combined; the result is passed
    // for both text arguments of the save.
    const QString merged = story::mergeChapterDraft(normalised, current, mode);
    co_await repository_.saveChapterMarkdown(draft.chapterId, merged, merged);
}

void ChapterProseGenerationCoordinator::cancel(const std::shared_ptr<CancelToken>& token) { runner_.cancel(token); }

}  // namespace quillory::ai
