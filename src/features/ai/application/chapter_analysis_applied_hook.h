#pragma once
// What runs after a chapter analysis's suggestions were applied, for the
// chapter: the AI panel's follow-up, handed to the review as well.

#include <QCoroTask>
#include <QString>

#include <functional>

namespace quillory::ai {

using AiChapterAnalysisAppliedHook = std::function<QCoro::Task<void>(QString workId, QString chapterId)>;

}  // namespace quillory::ai
