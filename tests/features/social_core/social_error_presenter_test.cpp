/*
 * Checks how SocialErrorPresenter turns a failure into a notice for the user: its kind, the action
 * offered, and the title, advice, button label and details in the current language. The table test
 * builds a SocialApiException from each row's Failure, presents it while a ScopedLanguage is in
 * force, and compares every part. It also checks that neither the server's message nor the
 * exception's text form reaches the line shown. A second test covers a format error, a foreign
 * exception, a time-out and a null pointer.
 */
#include "scoped_language.h"
#include "test_registry.h"

#include "features/social_core/domain/social_api_exception.h"
#include "features/social_core/domain/social_error_presenter.h"

#include <QRegularExpression>
#include <QTest>

#include <optional>

using namespace quillory;
using namespace quillory::social;

// Makes the enums known to Qt's meta-type system, so that addColumn and QFETCH can carry them. The
// macro has to stand at global scope, outside any namespace.
Q_DECLARE_METATYPE(quillory::social::SocialErrorKind)
Q_DECLARE_METATYPE(quillory::social::SocialErrorAction)

namespace social_error_presenter_test {

// The constructor arguments of a SocialApiException as a plain value that can sit in a table
// column. The message must not be empty: QString::contains() is true for an empty string, so the
// check that it does not appear in the line would fail.
struct Failure {
    QString message;
    std::optional<QString> code;
    std::optional<int> status;
    std::optional<qint64> retryAfter;
};

bool hasHan(const QString& text) {
    // Static, so the pattern is compiled once and reused. One Han character anywhere in the text
    // is enough for a match.
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    return han.match(text).hasMatch();
}

}  // namespace social_error_presenter_test

// Needs the complete struct and global scope, which is why the namespace is closed first.
Q_DECLARE_METATYPE(social_error_presenter_test::Failure)

using social_error_presenter_test::Failure;

class SocialErrorPresenterTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Where a failure has both an "en" and a "zh" row, kind and action are the same in both and
    // only the texts differ. The order of the values in a row must follow the order of the
    // columns.
    void presentsWhatHappenedAndWhatHelps_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<SocialErrorKind>("kind");
        QTest::addColumn<SocialErrorAction>("action");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("advice");
        QTest::addColumn<QString>("actionLabel");
        QTest::addColumn<QString>("details");
        // Message and code come from SocialApiException itself, so the row follows the class if
        // they change. There is no status, as no answer came.
        const Failure offline{SocialApiException::networkUnavailable().message(), SocialApiException::kNetworkUnavailable,
                              std::nullopt, std::nullopt};
        const Failure signIn{SocialApiException::authenticationRequired().message(), SocialApiException::kAuthRequired,
                             401, std::nullopt};
        // Without a code, the status 401 alone must lead to the sign-in notice.
        const Failure bare401{QStringLiteral("HTTP 401"), std::nullopt, 401, std::nullopt};
        const Failure forbidden{QStringLiteral("forbidden"), QStringLiteral("forbidden"), 403, std::nullopt};
        // The code separates the two 404 cases: without one the server is taken not to know the
        // request at all (notOffered), with one it has answered that the thing itself is gone
        // (notFound).
        const Failure missingRoad{QStringLiteral("HTTP 404"), std::nullopt, 404, std::nullopt};
        const Failure gone{QStringLiteral("文章不存在"), QStringLiteral("not_found"), 404, std::nullopt};
        const Failure serverFailed{QStringLiteral("HTTP 502"), std::nullopt, 502, std::nullopt};
        const Failure serverMessage{QStringLiteral("邀请码无效"), QStringLiteral("invalid_code"), 400, std::nullopt};
        const Failure busy{QStringLiteral("slow down"), QStringLiteral("rate_limited"), 429, 30};

        // With no status the details hold only the code.
        QTest::newRow("en offline") << "en" << offline << SocialErrorKind::offline << SocialErrorAction::retry
                                    << "You're offline." << "Check your connection, then retry." << "Retry"
                                    << "Details: network_unavailable";
        QTest::newRow("zh offline") << "zh" << offline << SocialErrorKind::offline << SocialErrorAction::retry
                                    << "网络未连接。" << "请检查网络连接后重试。" << "重试"
                                    << "详情：network_unavailable";
        // When both are known, the details join status and code with a middle dot: "HTTP 401 ·
        // auth_required".
        QTest::newRow("en 401") << "en" << signIn << SocialErrorKind::signInRequired << SocialErrorAction::signIn
                                << "You need to sign in." << "Sign in to go on." << "Sign in"
                                << "Details: HTTP 401 · auth_required";
        QTest::newRow("zh 401") << "zh" << signIn << SocialErrorKind::signInRequired << SocialErrorAction::signIn
                                << "需要先登录。" << "登录后即可继续。" << "登录" << "详情：HTTP 401 · auth_required";
        QTest::newRow("en bare 401") << "en" << bare401 << SocialErrorKind::signInRequired
                                     << SocialErrorAction::signIn << "You need to sign in." << "Sign in to go on."
                                     << "Sign in" << "Details: HTTP 401";
        // No action means an empty button label, as repeating the request would not give the
        // account more rights.
        QTest::newRow("en 403") << "en" << forbidden << SocialErrorKind::notAllowed << SocialErrorAction::none
                                << "You can't do this here." << "This account doesn't have the rights for it." << ""
                                << "Details: HTTP 403 · forbidden";
        QTest::newRow("zh 403") << "zh" << forbidden << SocialErrorKind::notAllowed << SocialErrorAction::none
                                << "无法执行此操作。" << "当前账号没有相应的权限。" << "" << "详情：HTTP 403 · forbidden";
        QTest::newRow("en 404 without a code") << "en" << missingRoad << SocialErrorKind::notOffered
                                               << SocialErrorAction::none << "The server doesn't offer this yet."
                                               << "Try again once the server has been updated." << ""
                                               << "Details: HTTP 404";
        QTest::newRow("zh 404 without a code") << "zh" << missingRoad << SocialErrorKind::notOffered
                                               << SocialErrorAction::none << "服务器暂不支持此功能。"
                                               << "请在服务器更新后再试。" << "" << "详情：HTTP 404";
        QTest::newRow("en 404 with a code") << "en" << gone << SocialErrorKind::notFound << SocialErrorAction::none
                                            << "This is no longer available."
                                            << "It may have been removed. Go back and refresh." << ""
                                            << "Details: HTTP 404 · not_found";
        QTest::newRow("en 5xx") << "en" << serverFailed << SocialErrorKind::serverFailed << SocialErrorAction::retry
                                << "The server ran into a problem." << "Retry in a moment." << "Retry"
                                << "Details: HTTP 502";
        QTest::newRow("zh 5xx") << "zh" << serverFailed << SocialErrorKind::serverFailed << SocialErrorAction::retry
                                << "服务器出错了。" << "请稍后重试。" << "重试" << "详情：HTTP 502";
        // The server's own message is Chinese and must not show up in the English notice; its code
        // in the details is what remains of it.
        QTest::newRow("en server message") << "en" << serverMessage << SocialErrorKind::refused
                                           << SocialErrorAction::none << "The server turned this down."
                                           << "Check what you entered, then try again." << ""
                                           << "Details: HTTP 400 · invalid_code";
        QTest::newRow("zh server message") << "zh" << serverMessage << SocialErrorKind::refused
                                           << SocialErrorAction::none << "服务器拒绝了此请求。"
                                           << "请检查填写的内容后再试。" << "" << "详情：HTTP 400 · invalid_code";
        // The wait goes into the advice: a retryAfter of 30 gives "Wait 30 s", where the 5xx rows
        // say only to retry in a moment.
        QTest::newRow("en 429 with a wait") << "en" << busy << SocialErrorKind::rateLimited << SocialErrorAction::retry
                                            << "Too many requests." << "Wait 30 s, then retry." << "Retry"
                                            << "Details: HTTP 429 · rate_limited";
    }
    void presentsWhatHappenedAndWhatHelps() {
        QFETCH(QString, language);
        QFETCH(Failure, failure);
        // Has to be a named object created before present() is called: an unnamed temporary would
        // end at once, and the texts would not be in the row's language.
        const test::ScopedLanguage scope(language);
        const SocialApiException error(failure.message, failure.code, failure.status, failure.retryAfter);

        // Passed as an exception_ptr, the form in which a caught failure of any type can be handed
        // on.
        const SocialErrorNotice notice = SocialErrorPresenter::present(std::make_exception_ptr(error));

        QTEST(notice.kind, "kind");
        QTEST(notice.action, "action");
        QTEST(notice.title, "title");
        QTEST(notice.advice, "advice");
        QTEST(notice.actionLabel, "actionLabel");
        QTEST(notice.details, "details");
        // Title and advice are joined by one plain space in both languages, even after a Chinese
        // full stop.
        QCOMPARE(notice.line(), notice.title + u' ' + notice.advice);
        // The server's own words and the exception's form never make up the message.
        QVERIFY(!notice.line().contains(failure.message));
        QVERIFY(!notice.line().contains(QStringLiteral("SocialApiException")));
        // Some English rows carry a Chinese server message, such as the 404 with a code, so any
        // Han character here means that it leaked through. Chinese rows cannot be checked this
        // way.
        if (language == QStringLiteral("en")) {
            QVERIFY2(!social_error_presenter_test::hasHan(notice.line() + notice.details), qPrintable(notice.line()));
        }
    }

    // Covers failures that the table cannot hold, since its rows always become a
    // SocialApiException with a message.
    void failuresOfOtherKindsStayInTheInterfaceLanguage() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        const SocialErrorNotice unreadable =
            SocialErrorPresenter::present(std::make_exception_ptr(SocialFormatError(QStringLiteral("坏的回应"))));
        QCOMPARE(unreadable.kind, SocialErrorKind::unreadable);
        QCOMPARE(unreadable.actionLabel, QStringLiteral("Retry"));
        // The details name a fixed "format_error" in place of the exception's own Chinese text.
        QCOMPARE(unreadable.details, QStringLiteral("Details: format_error"));

        // An exception of an unrelated type gets the general wording, and its what() text is
        // dropped: the details stay empty, so "bad_alloc somewhere" is not shown.
        const SocialErrorNotice other =
            SocialErrorPresenter::present(std::make_exception_ptr(std::runtime_error("bad_alloc somewhere")));
        QCOMPARE(other.kind, SocialErrorKind::unexpected);
        QCOMPARE(other.line(), QStringLiteral("This didn't work. Retry in a moment."));
        QCOMPARE(other.details, QString());

        // present() also takes the exception itself, without an exception_ptr around it.
        const SocialErrorNotice timedOut = SocialErrorPresenter::present(SocialApiException::networkTimeout());
        QCOMPARE(timedOut.kind, SocialErrorKind::timedOut);
        QVERIFY(!social_error_presenter_test::hasHan(timedOut.line()));
        // A null pointer gives the same line as an unknown failure. It has to be handled before
        // any rethrow, because std::rethrow_exception must not be given a null pointer.
        QCOMPARE(SocialErrorPresenter::line(std::exception_ptr()), QStringLiteral("This didn't work. Retry in a moment."));
    }
};

// The .moc include has to stay below the class, since the generated code refers to its definition.
QUILLORY_TEST_CLASS(SocialErrorPresenterTest)
#include "social_error_presenter_test.moc"
