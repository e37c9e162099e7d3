#pragma once
// The prompts and strict answer parsers of the AI tasks that extend the
// rhythm tree downward: 1 to 5 children of the book or a stage (lines
// "标题｜概要"), titles and summaries for 1 to 5 chapter slots of a beat
// ("章号｜标题｜概要") and summaries for 1 to 3 existing chapters
// ("章号｜章节概要"); and the prompt of a proposal about one node. The
// separator is the full-width bar "｜"; an English book's prompts ask for
// "|", which a line without the full-width bar is split on. A parser takes every line or
// fails as a whole with RhythmAiFormatError; it never repairs or drops a
// line. Lengths are UTF-16 code units; a cut never splits a surrogate pair.
//
//     const SummaryAiPrompt prompt = buildRhythmChapterGenerationPrompt(reference, beat.summary, beat.title,
//     targets); const auto candidates = parseRhythmChapterGenerationCandidates(relayedSummary, targets);

#include "core/app_error.h"
#include "features/story/domain/rhythm_chapter_slot_plan.h"
#include "features/story/domain/summary_ai_prompt.h"

#include <QString>

#include <vector>

namespace quillory::story {

// The language the AI is asked to write in; an English book's prompts carry
// no Chinese of their own.
enum class RhythmPromptLanguage { chinese, english };

// A parser's refusal of an AI answer, with an English message.
class RhythmAiFormatError : public AppError {
public:
    explicit RhythmAiFormatError(QString message)
        : AppError(QStringLiteral("format_error"), std::move(message)) {}
};

// One generated child node.
struct RhythmAiChildBatchCandidate {
    QString title;
    QString summary;
    friend bool operator==(const RhythmAiChildBatchCandidate&, const RhythmAiChildBatchCandidate&) = default;
};

// An existing chapter to summarise.
struct RhythmChapterOutlineTarget {
    int chapterNumber = 0;
    QString title;
};

struct RhythmChapterOutlineCandidate {
    int chapterNumber = 0;
    QString summary;
    friend bool operator==(const RhythmChapterOutlineCandidate&,
                           const RhythmChapterOutlineCandidate&) = default;
};

// optimize: a better summary of the node; stageBeats: three connected beats
// of a stage; nextBeats: three units following a beat.
enum class RhythmAiProposalKind { optimize, stageBeats, nextBeats };

// kindLabel: "大节奏" (an English book: "stage") under the book, "小节奏" ("beat") under a stage. A blank parent
// title or summary: StateError; a count outside 1..5: StoryArgumentError.
SummaryAiPrompt buildRhythmAiChildBatchPrompt(int count, const QString& kindLabel,
                                              const QString& parentSummary, const QString& parentTitle,
                                              const QString& reference,
                                              RhythmPromptLanguage language = RhythmPromptLanguage::chinese);
std::vector<RhythmAiChildBatchCandidate> parseRhythmAiChildBatchCandidates(const QString& answer, int count);

// A blank beat title or summary: StateError; 1 to 5 distinct targets
// numbered from 1, else StoryArgumentError.
SummaryAiPrompt buildRhythmChapterGenerationPrompt(const QString& reference, const QString& beatSummary,
                                                   const QString& beatTitle,
                                                   const std::vector<RhythmChapterGenerationTarget>& targets,
                                                   RhythmPromptLanguage language = RhythmPromptLanguage::chinese);
// One line per target, in target order; an existing title comes back unchanged.
std::vector<RhythmChapterGenerationCandidate> parseRhythmChapterGenerationCandidates(
    const QString& answer, const std::vector<RhythmChapterGenerationTarget>& targets);

// 1 to 3 distinct targets numbered from 1.
SummaryAiPrompt buildRhythmChapterOutlinePrompt(const QString& reference, const QString& beatSummary,
                                                const QString& beatTitle,
                                                const std::vector<RhythmChapterOutlineTarget>& targets,
                                                RhythmPromptLanguage language = RhythmPromptLanguage::chinese);
// Further bars stay in the summary.
std::vector<RhythmChapterOutlineCandidate> parseRhythmChapterOutlineCandidates(
    const QString& answer, const std::vector<int>& expectedNumbers);

// A blank title or summary: StateError. The answer is shown as it comes.
SummaryAiPrompt buildRhythmAiProposalPrompt(RhythmAiProposalKind kind, const QString& summary,
                                            const QString& title, const QString& reference,
                                            RhythmPromptLanguage language = RhythmPromptLanguage::chinese);

// Messages of the builders.
inline const QString kRhythmChildParentBlankMessage = QStringLiteral("请先填写本节点的标题和概要");
inline const QString kRhythmChildCountMessage = QStringLiteral("每次只能生成 1 到 5 个下级");
inline const QString kRhythmBeatBlankMessage = QStringLiteral("请先确定小节奏的名称与概要");
inline const QString kRhythmChapterTargetsMessage = QStringLiteral("每次只能为1到5个章节槽位生成规划");
inline const QString kRhythmOutlineTargetsMessage = QStringLiteral("每次只能为1到3个已有章节生成概要");
inline const QString kRhythmProposalBlankMessage = QStringLiteral("需要先填写节奏名称和概要");

}  // namespace quillory::story
