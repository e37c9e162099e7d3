#pragma once
// How a whole-book run reads a chapter's failure: which errors end the run,
// which may pass on another attempt, how long the step waits before each
// retry, and the message shown once a chapter is analysed.

#include <QString>

#include <chrono>
#include <exception>

namespace quillory::ai {

inline constexpr int kWholeBookChapterRetries = 2;

// The gateway's code, "insufficient_credits", "unauthorized"; a request that
// got no answer is "ai_network_error", or "upstream_timeout" when its time
// limit ran out; anything else "ai_request_failed".
QString wholeBookAiErrorCode(const std::exception_ptr& error);

// Missing credits or a missing or refused sign-in: the run stops.
bool isWholeBookRunFatalError(const std::exception_ptr& error);

// Never a fatal error; otherwise one of the eight gateway codes that another
// attempt may pass, a request without an answer included.
bool isTransientAiError(const std::exception_ptr& error);

// The wait before retry 1 (2 s) and retry 2 (6 s).
std::chrono::milliseconds wholeBookRetryDelay(int retry);

// "第 N 章失败（code），k/2 次重试将于 Ss 后开始" for the chapter at position.
QString wholeBookRetryMessage(int position, const QString& code, int retry);

// The counts of one analysed chapter that the completion message tells.
struct ChapterGraphCounts {
    qint64 charactersCreated = 0;
    qint64 charactersUpdated = 0;
    qint64 relationshipsChanged = 0;
    qint64 worldFactsCreated = 0;
    qint64 worldFactsUpdated = 0;
    qint64 needsReview = 0;
};

// For sort orders 1 to 20 the chapter's graph changes, naming the chapter
// by its number (sort order + 1); any other sort order gets the fallback.
QString chapterGraphCompletionMessage(int sortOrder, const ChapterGraphCounts& counts, const QString& fallback);

}  // namespace quillory::ai
