#pragma once
// The two summary prompts of the rhythm tree: the synchronisation of one
// target against a changed source, and the summary of a written chapter.
// Both ask for a JSON object whose "summary" member holds the new text.

#include "features/story/domain/summary_ai_prompt.h"
#include "features/story/domain/summary_change.h"

#include <QString>

namespace quillory::story {

// intentName: "summarizeUpward" or "reviseDownward". A blank source:
// StateError kSummarySyncSourceEmptyMessage.
SummaryAiPrompt buildSummaryGenerationPrompt(const QString& intentName, const QString& sourceSummary,
                                             const SummaryTargetSnapshot& target);
// Blank prose: StateError kChapterProseEmptyMessage.
SummaryAiPrompt buildChapterProseSummaryPrompt(const QString& chapterTitle, const QString& currentSummary,
                                               const QString& prose);

inline const QString kSummarySyncSourceEmptyMessage = QStringLiteral("同步来源概要为空");
inline const QString kChapterProseEmptyMessage = QStringLiteral("章节正文为空");

}  // namespace quillory::story
