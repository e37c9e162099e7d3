/*
 * Checks which notice a submission list body shows for each outcome of a read: signed out, failed,
 * empty or content. ShownBody builds the body over a bare widget and gives it a read that waits on
 * a latch, so a test can inspect the body before the answer arrives and let it go at a chosen
 * moment. Its flags are read through callbacks or after the wait, so they can change between
 * reads. The usual order is to set the flags, call start(), wait for the read count to rise, call
 * release() and poll for the state.
 */
#include "test_registry.h"

#include "latch.h"
#include "scoped_language.h"

#include "features/submission/presentation/submission_failure_text.h"
#include "features/submission/presentation/submission_page_parts.h"
#include "l10n/app_localizations.h"
#include "shared/controls/remote_list_body.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <optional>
#include <stdexcept>

using namespace quillory;
using controls::RemoteListBody;
using l10n::AppLocalizations;

namespace submission_list_body_test {

// These are pointers to member functions, not strings, so a text is looked up when it is called
// and can follow a language change.
constexpr submission::SubmissionListTexts kTexts{
    .signedOutTitle = &AppLocalizations::communityReviewLoginTitle,
    .signedOutText = &AppLocalizations::communityReviewLoginDescription,
    .emptyTitle = &AppLocalizations::communitySubmissionStatusEmptyTitle,
    .emptyText = &AppLocalizations::communitySubmissionStatusEmptyBody,
};

// A body over a plain content widget whose reads wait for the test.
struct ShownBody {
    bool signedIn = true;
    bool holds = false;
    int reads = 0;
    // A read waits on the latch that was current when it began; release() puts a new one here,
    // which holds the next read back.
    std::shared_ptr<test::Latch> answer = std::make_shared<test::Latch>();
    bool fails = false;
    QWidget* content = new QWidget;
    std::unique_ptr<RemoteListBody> body;

    // The callbacks capture this, so the object has to stay where it was constructed.
    ShownBody() {
        body.reset(submission::submissionListBody(QStringLiteral("probe"), content, kTexts,
                                                  [this] { return signedIn; }, [this] { return holds; }));
        body->resize(480, 640);
        body->show();
    }

    // The pointer parameter is copied into the coroutine frame. The lambda in start() only calls
    // this function, so nothing suspended depends on that lambda's captures.
    static QCoro::Task<bool> read(ShownBody* shown) {
        ++shown->reads;
        const std::shared_ptr<test::Latch> latch = shown->answer;
        co_await latch->wait();
        // The flag is looked at after the latch opens, so a test can still set it while the read
        // is waiting.
        if (shown->fails) throw std::runtime_error("socket closed");
        co_return true;
    }

    void start() {
        body->setSource<bool>([this](int) { return read(this); }, [](bool, int) { return false; });
    }
    // The new latch goes in before the old one opens. If opening led straight to another read,
    // that read would otherwise pick up the opened latch and not wait.
    void release() {
        const std::shared_ptr<test::Latch> latch = answer;
        answer = std::make_shared<test::Latch>();
        latch->release();
    }

    // A missing label, a hidden one and one without text all give an empty string, which is what
    // the "cards held" row expects.
    QString shown(const char* part) const {
        auto* label = body->findChild<QLabel*>(QStringLiteral("probe-info-%1").arg(QLatin1String(part)));
        return label != nullptr && label->isVisibleTo(body.get()) ? label->text() : QString();
    }
    QPushButton* retry() const { return body->findChild<QPushButton*>(QStringLiteral("probe-retry")); }
    bool retryShown() const { return retry() != nullptr && retry()->isVisibleTo(body.get()); }
};

QString failureTextOf(const char* message) {
    return submission::submissionFailureText(std::make_exception_ptr(std::runtime_error(message)));
}

}  // namespace submission_list_body_test

using namespace submission_list_body_test;

class SubmissionListBodyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void eachStateShowsItsNotice_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("holds");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("retryShown");

        // The expected strings are fetched while English is in force. The guard ends with this
        // function, so the test sets English again for itself.
        const test::ScopedLanguage english(QStringLiteral("en"));
        const AppLocalizations texts = AppLocalizations::of();
        QTest::newRow("signed out") << false << false << false << int(RemoteListBody::State::signedOut)
                                    << texts.communityReviewLoginTitle() << texts.communityReviewLoginDescription()
                                    << false;
        QTest::newRow("read failed") << true << true << false << int(RemoteListBody::State::failed)
                                     << texts.communityRetryTitle() << failureTextOf("socket closed") << true;
        QTest::newRow("nothing held") << true << false << false << int(RemoteListBody::State::empty)
                                      << texts.communitySubmissionStatusEmptyTitle()
                                      << texts.communitySubmissionStatusEmptyBody() << false;
        QTest::newRow("cards held") << true << false << true << int(RemoteListBody::State::content) << QString()
                                    << QString() << false;
    }

    void eachStateShowsItsNotice() {
        QFETCH(bool, signedIn);
        QFETCH(bool, fails);
        QFETCH(bool, holds);
        QFETCH(int, state);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(bool, retryShown);
        const test::ScopedLanguage english(QStringLiteral("en"));
        ShownBody shown;
        shown.signedIn = signedIn;
        shown.fails = fails;
        shown.holds = holds;
        shown.start();
        // The signed-out row starts a read too, so this wait holds for each row.
        QTRY_VERIFY(shown.reads == 1);
        QVERIFY(shown.body->findChild<QWidget*>(QStringLiteral("probe-loading")) != nullptr);
        shown.release();

        QTRY_COMPARE(int(shown.body->state()), state);
        QCOMPARE(shown.shown("title"), title);
        QCOMPARE(shown.shown("text"), text);
        QCOMPARE(shown.retryShown(), retryShown);
        if (state == int(RemoteListBody::State::content)) QCOMPARE(shown.body->currentWidget(), shown.content);
    }

    // The retry on the failure notice reads the list again, and what it reads replaces the notice.
    void theRetryReadsAgain() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        ShownBody shown;
        shown.fails = true;
        shown.start();
        QTRY_VERIFY(shown.reads == 1);
        shown.release();
        QTRY_COMPARE(shown.body->state(), RemoteListBody::State::failed);
        QVERIFY(shown.retryShown());

        // Both flags change before the click. The second read waits on the latch left by the first
        // release(), which is why the loading state can be checked before the answer.
        shown.fails = false;
        shown.holds = true;
        QTest::mouseClick(shown.retry(), Qt::LeftButton);
        QTRY_VERIFY(shown.reads == 2);
        QCOMPARE(shown.body->state(), RemoteListBody::State::loading);
        shown.release();
        QTRY_COMPARE(shown.body->state(), RemoteListBody::State::content);
    }

    // A notice shown again after the language changed speaks the new one.
    void theNoticesSpeakTheLanguageOfTheirMoment() {
        // The optional lets the first guard end in the middle of the function, before the second
        // one begins.
        std::optional<test::ScopedLanguage> language(std::in_place, QStringLiteral("en"));
        ShownBody shown;
        shown.signedIn = false;
        shown.start();
        // Nothing releases the read here, so the signed-out notice has to appear without its
        // answer.
        QTRY_COMPARE(shown.body->state(), RemoteListBody::State::signedOut);
        const QString english = AppLocalizations::of().communityReviewLoginTitle();
        QCOMPARE(shown.shown("title"), english);

        language.reset();
        language.emplace(QStringLiteral("zh"));
        const QString chinese = AppLocalizations::of().communityReviewLoginTitle();
        QVERIFY(chinese != english);
        shown.body->showState();
        QCOMPARE(shown.shown("title"), chinese);
    }
};

QUILLORY_TEST_CLASS(SubmissionListBodyTest)

#include "submission_list_body_test.moc"
