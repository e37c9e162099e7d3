/*
 * Drives the AI cover sheet through its widgets and state while the test supplies the answers of
 * the backing operations. A Script turns plain lambdas into the coroutine operations the sheet
 * awaits, and a Sheet bundles that script with hand-driven interval timers, a log of shown
 * messages and the widget itself. A test fills in the script, calls open(), generates, then
 * advances the timers or clicks buttons and compares state, texts and enabled flags. Because the
 * script is read at call time, a test can change its behaviour while the sheet is open.
 */
#include "task_runner.h"
#include "test_registry.h"

#include "manual_interval_timers.h"
#include "screenshots.h"

#include "features/ai/domain/ai_error_codes.h"
#include "features/ai/domain/ai_gateway_exceptions.h"
#include "features/cover/presentation/cover_ai_candidate_card.h"
#include "features/cover/presentation/cover_ai_options_sheet.h"
#include "l10n/localized_text.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <QCoroTimer>


using namespace quillory;
using cover::CoverAiOptionsSheet;

namespace cover_ai_options_sheet_test {

// Encodes a small solid picture as PNG into memory and wraps it as a base64 data URI, so a
// candidate carries its own pixels and its preview needs no network.
QString dataUri(QColor colour) {
    QImage image(64, 96, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

ai::CoverImageCandidate candidate(const QString& id, QString thumbnail = {}) {
    ai::CoverImageCandidate made;
    made.candidateId = id;
    const QString asset = thumbnail.isEmpty() ? dataUri(QColor(90, 60, 140)) : QStringLiteral("https://images.test/") + id;
    made.assetUri = asset.toUtf8();
    made.thumbnailUri = thumbnail.toUtf8();
    return made;
}

// Operations whose answers the test hands over when it likes.
struct Script {
    // Has no default, unlike the other two: calling an empty std::function throws
    // std::bad_function_call, so a test must set this before it generates.
    std::function<ai::CoverImageGeneration()> generate;
    std::function<void()> apply = [] {};
    // By default a recovery finds nothing, which is what the expiry test relies on.
    std::function<std::vector<ai::CoverImageCandidate>(QString)> recover = [](QString) {
        return std::vector<ai::CoverImageCandidate>{};
    };
    // With holdApply set, an apply stays pending until releaseApply turns true, which gives a test
    // time to look at the busy state. releaseApply is not reset, so later applies pass straight
    // through.
    bool holdApply = false;
    bool releaseApply = false;
    int generateCalls = 0;
    int recoverCalls = 0;

    // The lambdas keep a pointer to this Script, so it must stay at the same address and outlive
    // whatever holds the returned operations.
    cover::CoverAiSheetOperations operations() {
        cover::CoverAiSheetOperations made;
        // The count, flags and notes passed by the sheet are ignored; the answer depends on the
        // script alone. An exception from generate() leaves through the awaited task, which is how
        // the failure tests inject errors.
        made.onGenerate = [this](int, bool, bool, QString) -> QCoro::Task<ai::CoverImageGeneration> {
            ++generateCalls;
            co_return generate();
        };
        made.onApply = [this](ai::CoverImageCandidate) -> QCoro::Task<void> {
            if (holdApply) {
                while (!releaseApply) {
                    // Waits 5 ms per round by awaiting a timer, so the event loop keeps running
                    // and the test can go on to set releaseApply. The lambda captures nothing, so
                    // its coroutine does not depend on the temporary closure.
                    QCoro::Task<void> waiting = [] () -> QCoro::Task<void> {
                        QTimer timer;
                        timer.setSingleShot(true);
                        timer.start(5);
                        co_await timer;
                    }();
                    co_await waiting;
                }
            }
            // Runs after the hold, so a scripted failure surfaces only once the test has released
            // the apply.
            apply();
        };
        made.onRecover = [this](QString id) -> QCoro::Task<std::vector<ai::CoverImageCandidate>> {
            // Counted before the script answers, so an attempt that returns nothing or throws is
            // included.
            ++recoverCalls;
            co_return recover(id);
        };
        made.onSaveOriginal = [](ai::CoverImageCandidate) -> QCoro::Task<void> { co_return; };
        return made;
    }
};

// Members are destroyed in reverse order, so the widget goes first, while the script, timers and
// snacks its callbacks point to still exist. Keep the widget declared last, and don't move a Sheet
// after open().
struct Sheet {
    Script script;
    test::ManualIntervalTimers timers;
    QStringList snacks;
    std::unique_ptr<CoverAiOptionsSheet> sheet;

    void open() {
        cover::CoverAiSheetServices services;
        // Interval timers come from the manual factory, so recovery polling moves on when a test
        // calls advance() instead of by waiting in real time.
        services.timers = timers.factory();
        services.showMessage = [this](const QString& text) { snacks << text; };
        sheet = std::make_unique<CoverAiOptionsSheet>(script.operations(), services);
        sheet->resize(560, 900);
        sheet->show();
    }
    template <class T>
    T* find(const QString& name) const { return sheet->findChild<T*>(name); }
    QPushButton* button(const QString& name) const { return find<QPushButton>(name); }
    // Skips cards that are hidden but still children of the sheet. isVisibleTo() asks whether a
    // card would show if the sheet did, so the result doesn't depend on the window being on
    // screen.
    std::vector<cover::CoverAiCandidateCard*> cards() const {
        std::vector<cover::CoverAiCandidateCard*> found;
        for (cover::CoverAiCandidateCard* card : sheet->findChildren<cover::CoverAiCandidateCard*>()) {
            if (card->isVisibleTo(sheet.get())) found.push_back(card);
        }
        return found;
    }
    // Calls the sheet's task directly instead of clicking the button; the tests read the resulting
    // state straight afterwards.
    void generate() { test::run(sheet->generate()); }
};

}  // namespace cover_ai_options_sheet_test

using namespace cover_ai_options_sheet_test;

class CoverAiOptionsSheetTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A fresh sheet asks for one picture, hence the count of 1 in the button text, and lets the
    // user leave.
    void idleSheet() {
        Sheet sheet;
        sheet.open();
        QCOMPARE(sheet.button(QStringLiteral("cover-ai-generate"))->text(),
                 l10n::textOf(QStringLiteral("i18nCoverGenerateAction"), {{QStringLiteral("count"), QStringLiteral("1")}}));
        QVERIFY(sheet.sheet->requestLeave());
        QVERIFY(sheet.sheet->grab().save(test::screenshotPath(QStringLiteral("cover/cover-ai-options-idle.png"))));
    }

    void aPartialResultShowsWhatCame() {
        Sheet sheet;
        sheet.script.generate = [] {
            // Two of the three requested variants, and an empty second list, meaning no operation
            // is left to poll for. The message therefore reports requested 3, actual 2.
            return ai::CoverImageGeneration{{candidate(QStringLiteral("v1-a")), candidate(QStringLiteral("v3-b"))}, {}};
        };
        sheet.open();
        sheet.sheet->setCount(3);
        sheet.generate();
        QCOMPARE(sheet.cards().size(), 2u);
        QCOMPARE(sheet.sheet->state().message,
                 l10n::textOf(QStringLiteral("i18nCoverPartialResult"),
                              {{QStringLiteral("requested"), QStringLiteral("3")}, {QStringLiteral("actual"), QStringLiteral("2")}}));
        // The picture may arrive after the card does, so this polls; the screenshot waits for it.
        QTRY_VERIFY(sheet.cards().front()->hasPreviewPicture());
        QVERIFY(sheet.sheet->grab().save(test::screenshotPath(QStringLiteral("cover/cover-ai-options-candidates.png"))));
        // Typing in the notes drops them at once.
        QTest::keyClick(sheet.find<QPlainTextEdit>(QStringLiteral("cover-ai-notes")), Qt::Key_A);
        // Checked without polling: candidates, cards and message must be gone by the time the key
        // event has been handled.
        QVERIFY(sheet.sheet->state().candidates.empty());
        QVERIFY(sheet.cards().empty());
        QVERIFY(!sheet.sheet->state().message);
    }

    void timedOutVariantsOfAPartialResultArriveLater() {
        Sheet sheet;
        sheet.script.generate = [] {
            // One finished variant plus the id of an operation still outstanding. That id reaches
            // recover(), so "op-2" comes back as candidate "r-op-2".
            return ai::CoverImageGeneration{{candidate(QStringLiteral("v1-a"))}, {QStringLiteral("op-2")}};
        };
        sheet.script.recover = [](QString id) {
            return std::vector<ai::CoverImageCandidate>{candidate(QStringLiteral("r-") + id)};
        };
        sheet.open();
        sheet.sheet->setCount(2);
        sheet.generate();
        // Unlike a generation that timed out entirely, polling for a leftover variant doesn't make
        // the sheet busy.
        QVERIFY(!sheet.sheet->isBusy());
        sheet.timers.advance(CoverAiOptionsSheet::kRecoveryInterval);
        QTRY_COMPARE(sheet.sheet->state().candidates.size(), 2u);
        // The recovered candidate is appended behind the one already shown, and with nothing left
        // to recover the timer stops.
        QCOMPARE(sheet.sheet->state().candidates.back().candidateId, QStringLiteral("r-op-2"));
        QCOMPARE(sheet.timers.running(), 0);
    }

    void aTimeOutRecoversThroughPolling() {
        Sheet sheet;
        sheet.script.generate = []() -> ai::CoverImageGeneration { throw ai::AiImageTimeoutException(QStringLiteral("op-1")); };
        int attempt = 0;
        sheet.script.recover = [&attempt](QString id) {
            ++attempt;
            // The first two attempts come back empty and the third delivers. The id check makes
            // the test fail if polling asks for anything but the operation named in the exception.
            if (attempt < 3 || id != u"op-1") return std::vector<ai::CoverImageCandidate>{};
            return std::vector<ai::CoverImageCandidate>{candidate(QStringLiteral("op-1-0"))};
        };
        sheet.open();
        sheet.generate();
        QPushButton* generate = sheet.button(QStringLiteral("cover-ai-generate"));
        QCOMPARE(generate->text(), l10n::textOf(QStringLiteral("i18nCoverRecovering")));
        QVERIFY(!generate->isEnabled());
        QCOMPARE(sheet.sheet->state().message, l10n::textOf(QStringLiteral("coverAiRecovering")));
        // Leaving is refused while the whole result is outstanding, and the refusal posts exactly
        // one message.
        QVERIFY(!sheet.sheet->requestLeave());
        QCOMPARE(sheet.snacks, QStringList{l10n::textOf(QStringLiteral("coverAiWaitingBlocked"))});
        QVERIFY(sheet.sheet->grab().save(test::screenshotPath(QStringLiteral("cover/cover-ai-options-recovering.png"))));
        // Three intervals give three firings, matching the attempt on which the script answers.
        sheet.timers.advance(CoverAiOptionsSheet::kRecoveryInterval * 3);
        QTRY_COMPARE(sheet.sheet->state().candidates.size(), 1u);
        QVERIFY(!sheet.sheet->state().recoveringOperation);
        QVERIFY(generate->isEnabled());
        QVERIFY(sheet.sheet->requestLeave());
        QCOMPARE(sheet.timers.running(), 0);
    }

    void emptyRecoveriesExpireAtTheSixteenthFiring() {
        Sheet sheet;
        sheet.script.generate = []() -> ai::CoverImageGeneration { throw ai::AiImageTimeoutException(QStringLiteral("op")); };
        sheet.open();
        sheet.generate();
        // Fifteen firings make fifteen recovery calls and the sheet is still waiting. The
        // sixteenth gives up without asking again, so the call count stays at 15 while the message
        // changes and the button is usable again.
        sheet.timers.advance(CoverAiOptionsSheet::kRecoveryInterval * 15);
        QTRY_COMPARE(sheet.script.recoverCalls, 15);
        QVERIFY(sheet.sheet->state().recoveringOperation);
        sheet.timers.advance(CoverAiOptionsSheet::kRecoveryInterval);
        QCOMPARE(sheet.script.recoverCalls, 15);
        QCOMPARE(sheet.sheet->state().message, l10n::textOf(QStringLiteral("coverAiRecoverExpired")));
        QVERIFY(sheet.button(QStringLiteral("cover-ai-generate"))->isEnabled());
        QCOMPARE(sheet.timers.running(), 0);
    }

    void applyingLocksEveryCardAndARetryThenSucceeds() {
        Sheet sheet;
        sheet.script.generate = [] {
            return ai::CoverImageGeneration{{candidate(QStringLiteral("v1-a")), candidate(QStringLiteral("v2-b"))}, {}};
        };
        // Captured by reference, so clearing it later lets the second apply succeed with the same
        // script.
        bool fail = true;
        sheet.script.apply = [&fail] {
            if (fail) throw StateError(QStringLiteral("storage full"));
        };
        // Keeps the first apply pending; otherwise it could finish before the locked buttons are
        // inspected.
        sheet.script.holdApply = true;
        sheet.open();
        sheet.sheet->setCount(2);
        sheet.generate();
        QSignalSpy applied(sheet.sheet.get(), &CoverAiOptionsSheet::applied);
        QTest::mouseClick(sheet.button(QStringLiteral("cover-ai-apply-0")), Qt::LeftButton);
        QVERIFY(sheet.sheet->isBusy());
        // Applying card 0 must also lock card 1, both save buttons and regenerate, not just the
        // button that was clicked.
        for (const char* name : {"cover-ai-apply-0", "cover-ai-apply-1", "cover-ai-save-original-0",
                                 "cover-ai-save-original-1", "cover-ai-regenerate"}) {
            QVERIFY2(!sheet.button(QString::fromLatin1(name))->isEnabled(), name);
        }
        QVERIFY(!sheet.sheet->requestLeave());
        sheet.script.releaseApply = true;
        QTRY_VERIFY(!sheet.sheet->isBusy());
        QCOMPARE(sheet.sheet->state().applyError, l10n::textOf(QStringLiteral("i18nCoverApplyFailed")));
        // The retry label appears on card 1 too, although card 0 was the one that failed, and the
        // next click uses card 1.
        QCOMPARE(sheet.button(QStringLiteral("cover-ai-apply-1"))->text(), l10n::textOf(QStringLiteral("i18nCoverRetrySave")));
        // A failed apply emits nothing; the signal comes once, after the successful retry.
        QCOMPARE(applied.size(), 0);
        fail = false;
        QTest::mouseClick(sheet.button(QStringLiteral("cover-ai-apply-1")), Qt::LeftButton);
        QTRY_COMPARE(applied.size(), 1);
    }

    void anHttpThumbnailIsUnavailable() {
        Sheet sheet;
        sheet.script.generate = [] {
            // Only the thumbnail uses plain http, since candidate() builds an https asset beside
            // it. The card is expected to show the unavailable text.
            return ai::CoverImageGeneration{{candidate(QStringLiteral("v1-a"), QStringLiteral("http://images.test/a.png"))}, {}};
        };
        sheet.open();
        sheet.generate();
        QTRY_COMPARE(sheet.cards().front()->previewText(), l10n::textOf(QStringLiteral("i18nCoverPreviewUnavailable")));
    }

    // Qt Test pairs this with the slot of the same name and runs that once per row. kind selects
    // the exception thrown there, so the numbers must match its switch.
    void eachFailureHasItsMessage_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("credits") << 0 << ai::aiDisplayErrorMessage(QStringLiteral("insufficient_credits"));
        QTest::newRow("sign-in") << 1 << ai::aiDisplayErrorMessage(QStringLiteral("unauthorized"));
        QTest::newRow("known code") << 2 << ai::aiDisplayErrorMessage(QStringLiteral("upstream_timeout"));
        // A gateway code with no text of its own falls back to the general generation message,
        // while an error that isn't an AI exception, the last row, gives the network message.
        QTest::newRow("unknown code") << 3 << l10n::textOf(QStringLiteral("i18nCoverGenerateFailed"));
        QTest::newRow("other") << 4 << l10n::textOf(QStringLiteral("i18nCoverNetworkFailed"));
    }
    void eachFailureHasItsMessage() {
        QFETCH(int, kind);
        QFETCH(QString, expected);
        Sheet sheet;
        sheet.script.generate = [kind]() -> ai::CoverImageGeneration {
            switch (kind) {
            case 0: throw ai::AiInsufficientPointsException();
            case 1: throw ai::AiAuthRequiredException();
            case 2: throw ai::AiGatewayException(QStringLiteral("upstream_timeout"));
            case 3: throw ai::AiGatewayException(QStringLiteral("something_new"));
            default: throw StateError(QStringLiteral("offline"));
            }
        };
        sheet.open();
        sheet.generate();
        QCOMPARE(sheet.sheet->state().message, std::optional<QString>(expected));
        // A failure must also end the busy state, or the user could not try again.
        QVERIFY(!sheet.sheet->isBusy());
    }
};

// The class is declared in a .cpp with Q_OBJECT, so moc's output has to be included here, after
// the full definition.
QUILLORY_TEST_CLASS(CoverAiOptionsSheetTest)
#include "cover_ai_options_sheet_test.moc"
