/*
 * Checks how a failed chapter analysis is judged and how progress is worded. Each error is thrown
 * and caught to get an exception_ptr, which then goes through three functions: one gives its code,
 * one says whether it ends the run, one whether it is worth another try. The remaining tests pin
 * the retry waits and the exact Chinese and English messages, setting the language before the text
 * is built.
 */
#include "test_registry.h"

#include "scoped_language.h"

#include "core/app_error.h"
#include "features/ai/domain/ai_gateway_exceptions.h"
#include "features/ai/domain/whole_book_run_errors.h"

#include <QTest>

#include <functional>
#include <stdexcept>

using namespace quillory;
using namespace quillory::ai;

namespace quillory::ai::test {

// Turns a row's text into a real exception. The named kinds throw their own types; any other text
// becomes the code of an AiGatewayException, so "upstream_error" needs no branch here. A misspelt
// kind would therefore not fail at this point but be tested as a gateway code.
std::exception_ptr runErrorOf(const QString& kind) {
    try {
        if (kind == QStringLiteral("credits")) throw AiInsufficientPointsException();
        if (kind == QStringLiteral("sign-in")) throw AiAuthRequiredException();
        if (kind == QStringLiteral("no answer")) throw AiTransportError(AiTransportError::Kind::failed, "reset");
        if (kind == QStringLiteral("time limit")) throw AiTransportError(AiTransportError::Kind::timedOut, "300 s");
        if (kind == QStringLiteral("malformed")) throw AiGatewayReplyError(QStringLiteral("cut off"));
        if (kind == QStringLiteral("state")) throw StateError(QStringLiteral("mapping failed"));
        if (kind == QStringLiteral("plain")) throw std::runtime_error("plain");
        throw AiGatewayException(kind);
    } catch (...) {
        // Keeps the exception alive with its concrete type, which the classifying functions need
        // to tell the kinds apart.
        return std::current_exception();
    }
}

}  // namespace quillory::ai::test

using namespace quillory::ai::test;

class WholeBookRunErrorsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs classifies() once per row. No row is both fatal and transient, and some are
    // neither: those fail the chapter's request without ending the run or calling for a retry.
    void classifies_data() {
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("fatal");
        QTest::addColumn<bool>("transient");
        for (const char* code : {"upstream_error", "upstream_timeout", "operation_in_progress",
                                 "upstream_stream_interrupted", "ai_unavailable", "ai_network_error",
                                 "upstream_empty_delivery", "ai_stream_missing_terminal"}) {
            // The code serves as row name, as input and as expected result, because a gateway code
            // is passed through unchanged.
            QTest::newRow(code) << code << code << false << true;
        }
        QTest::newRow("gateway insufficient_credits") << "insufficient_credits" << "insufficient_credits" << true << false;
        QTest::newRow("gateway unauthorized") << "unauthorized" << "unauthorized" << true << false;
        // The typed exceptions must give the same code and verdict as the gateway codes in the two
        // rows above.
        QTest::newRow("credits exception") << "credits" << "insufficient_credits" << true << false;
        QTest::newRow("sign-in exception") << "sign-in" << "unauthorized" << true << false;
        QTest::newRow("ai_request_failed") << "ai_request_failed" << "ai_request_failed" << false << false;
        // An unfamiliar gateway code keeps its own name; it is not folded into ai_request_failed.
        QTest::newRow("other gateway code") << "quota_exceeded" << "quota_exceeded" << false << false;
        // Without an answer the client raises a transport error: a network failure.
        QTest::newRow("dropped connection") << "no answer" << "ai_network_error" << false << true;
        QTest::newRow("time limit") << "time limit" << "upstream_timeout" << false << true;
        // The last three errors carry no gateway code, so they fall back to ai_request_failed and
        // are not retried.
        QTest::newRow("malformed reply") << "malformed" << "ai_request_failed" << false << false;
        QTest::newRow("state error") << "state" << "ai_request_failed" << false << false;
        QTest::newRow("plain error") << "plain" << "ai_request_failed" << false << false;
    }
    void classifies() {
        QFETCH(QString, error);
        QFETCH(QString, code);
        QFETCH(bool, fatal);
        QFETCH(bool, transient);
        const std::exception_ptr failure = runErrorOf(error);
        QCOMPARE(wholeBookAiErrorCode(failure), code);
        QCOMPARE(isWholeBookRunFatalError(failure), fatal);
        QCOMPARE(isTransientAiError(failure), transient);
    }

    void retryWaitsAndReports() {
        // Attempts count from 1. The same two waits appear in the messages below as 2s and 6s.
        QCOMPARE(wholeBookRetryDelay(1), std::chrono::milliseconds(2'000));
        QCOMPARE(wholeBookRetryDelay(2), std::chrono::milliseconds(6'000));
        const quillory::test::ScopedLanguage chinese(QStringLiteral("zh"));
        // The arguments are sort order, code and attempt: sort order 2 is shown as chapter 3, and
        // attempt 1 as 1/2 with the wait that belongs to it.
        QCOMPARE(wholeBookRetryMessage(2, QStringLiteral("upstream_timeout"), 1),
                 QStringLiteral("第 3 章失败（upstream_timeout），1/2 次重试将于 2s 后开始"));
        QCOMPARE(wholeBookRetryMessage(36, QStringLiteral("upstream_error"), 2),
                 QStringLiteral("第 37 章失败（upstream_error），2/2 次重试将于 6s 后开始"));
    }
    void aRetryIsReportedInEnglishInTheEnglishInterface() {
        const quillory::test::ScopedLanguage english(QStringLiteral("en"));
        QCOMPARE(wholeBookRetryMessage(2, QStringLiteral("upstream_timeout"), 1),
                 QStringLiteral("Chapter 3 failed (upstream_timeout); retry 1/2 starts in 2s"));
        // Two characters created give "2 story facts"; the item waiting for review is reported
        // separately and not added to them.
        const ChapterGraphCounts counts{.charactersCreated = 2, .needsReview = 1};
        QCOMPARE(chapterGraphCompletionMessage(4, counts, QStringLiteral("fallback")),
                 QStringLiteral("Chapter 5: 2 story facts updated, 1 waiting for review"));
    }

    // The window is of sort orders 1-20; the text names sort order + 1.
    void completionMessage_data() {
        QTest::addColumn<int>("sortOrder");
        QTest::addColumn<qint64>("created");
        QTest::addColumn<qint64>("worldCreated");
        QTest::addColumn<qint64>("review");
        QTest::addColumn<QString>("message");
        // Two characters were created here, yet the fallback text is expected: outside the window
        // the counts play no part.
        QTest::newRow("sort order 0") << 0 << 2LL << 0LL << 0LL << QStringLiteral("fallback");
        QTest::newRow("sort order 21") << 21 << 2LL << 0LL << 0LL << QStringLiteral("fallback");
        // Both ends of the window, 1 and 20, are tested with zero counts, which give the text for
        // an updated summary without new facts.
        QTest::newRow("sort order 1, nothing") << 1 << 0LL << 0LL << 0LL
                                               << QStringLiteral("第 2 章概要已更新，尚无新增图谱事实");
        QTest::newRow("sort order 20") << 20 << 0LL << 0LL << 0LL
                                       << QStringLiteral("第 21 章概要已更新，尚无新增图谱事实");
        // The 4 is made up of 2 created, 1 updated, which the test adds whenever something was
        // created, and 1 world fact. The 3 for review stay apart.
        QTest::newRow("sort order 4, writes") << 4 << 2LL << 1LL << 3LL
                                              << QStringLiteral("第 5 章：图谱已更新 4 项，待审核 3 项");
        // Nothing was written, but one waiting item is enough to get the counting text instead of
        // the one for no new facts.
        QTest::newRow("review only") << 3 << 0LL << 0LL << 1LL << QStringLiteral("第 4 章：图谱已更新 0 项，待审核 1 项");
    }
    void completionMessage() {
        QFETCH(int, sortOrder);
        QFETCH(qint64, created);
        QFETCH(qint64, worldCreated);
        QFETCH(qint64, review);
        QFETCH(QString, message);
        // charactersUpdated has no column of its own: it is 1 when created is above 0 and
        // otherwise 0, so rows with zeros stay at zero.
        const ChapterGraphCounts counts{.charactersCreated = created,
                                        .charactersUpdated = created > 0 ? 1 : 0,
                                        .worldFactsCreated = worldCreated,
                                        .needsReview = review};
        const quillory::test::ScopedLanguage chinese(QStringLiteral("zh"));
        QCOMPARE(chapterGraphCompletionMessage(sortOrder, counts, QStringLiteral("fallback")), message);
    }
};

QUILLORY_TEST_CLASS(WholeBookRunErrorsTest)
#include "whole_book_run_errors_test.moc"
