/*
 * Reduces a chapter's failure to a text code, then decides from that code whether the run ends or
 * another attempt is worthwhile. Both decisions go through the same classification, so they cannot
 * disagree about an error. The rest builds the texts shown to the author, in Chinese or English,
 * for a coming retry and for an analysed chapter.
 */
#include "features/ai/domain/whole_book_run_errors.h"

#include "features/ai/domain/ai_builtin_text.h"
#include "features/ai/domain/ai_gateway_exceptions.h"

#include <QStringList>

namespace quillory::ai {

// Rethrows the stored exception to sort it by type. The pointer must hold an exception, since
// rethrowing a null one is undefined behaviour. The last handler catches everything else, so the
// error itself does not escape to the caller.
QString wholeBookAiErrorCode(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const AiGatewayException& gateway) {
        return gateway.code();
    } catch (const AiInsufficientPointsException&) {
        return QStringLiteral("insufficient_credits");
    } catch (const AiAuthRequiredException&) {
        return QStringLiteral("unauthorized");
    } catch (const AiTransportError& transport) {
        // No answer is a network failure the next attempt may not meet.
        return transport.timedOut() ? QStringLiteral("upstream_timeout") : QStringLiteral("ai_network_error");
    } catch (...) {
        return QStringLiteral("ai_request_failed");
    }
}

bool isWholeBookRunFatalError(const std::exception_ptr& error) {
    const QString code = wholeBookAiErrorCode(error);
    // Compares codes rather than types, so a gateway exception that carries one of these two codes
    // also ends the run.
    return code == QStringLiteral("insufficient_credits") || code == QStringLiteral("unauthorized");
}

bool isTransientAiError(const std::exception_ptr& error) {
    static const QStringList transient{
        QStringLiteral("upstream_error"),          QStringLiteral("upstream_timeout"),
        QStringLiteral("operation_in_progress"),   QStringLiteral("upstream_stream_interrupted"),
        QStringLiteral("ai_unavailable"),          QStringLiteral("ai_network_error"),
        QStringLiteral("upstream_empty_delivery"), QStringLiteral("ai_stream_missing_terminal"),
    };
    // The catch-all "ai_request_failed" is not in the list, so an error of unknown type is not
    // transient.
    return !isWholeBookRunFatalError(error) && transient.contains(wholeBookAiErrorCode(error));
}

std::chrono::milliseconds wholeBookRetryDelay(int retry) {
    // Out-of-range values still get a wait: 0 or less gives 2 s, 3 or more gives 6 s.
    return retry <= 1 ? std::chrono::seconds(2) : std::chrono::seconds(6);
}

QString wholeBookRetryMessage(int position, const QString& code, int retry) {
    // Taken from the delay function, so the seconds shown follow any change to the wait.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wholeBookRetryDelay(retry)).count();
    return aiBuiltinText("第 %1 章失败（%2），%3/%4 次重试将于 %5s 后开始",
                         "Chapter %1 failed (%2); retry %3/%4 starts in %5s")
        .arg(position + 1)
        .arg(code)
        .arg(retry)
        .arg(kWholeBookChapterRetries)
        .arg(seconds);
}

QString chapterGraphCompletionMessage(int sortOrder, const ChapterGraphCounts& counts, const QString& fallback) {
    if (sortOrder < 1 || sortOrder > 20) {
        return fallback;
    }
    // The window is of sort orders; the text names the chapter's number.
    const int number = sortOrder + 1;
    const qint64 written = counts.charactersCreated + counts.charactersUpdated + counts.relationshipsChanged +
                           counts.worldFactsCreated + counts.worldFactsUpdated;
    // Facts waiting for review are enough to leave this branch: 0 written and 3 waiting gives the
    // message below with 0 and 3.
    if (written == 0 && counts.needsReview == 0) {
        return aiBuiltinText("第 %1 章概要已更新，尚无新增图谱事实",
                             "Chapter %1: summary updated, no new story facts yet")
            .arg(number);
    }
    return aiBuiltinText("第 %1 章：图谱已更新 %2 项，待审核 %3 项",
                         "Chapter %1: %2 story facts updated, %3 waiting for review")
        .arg(number)
        .arg(written)
        .arg(counts.needsReview);
}

}  // namespace quillory::ai
