/*
 * Plays a user through the outline generation flow, which splits a stage into child rhythms, and
 * checks the draft validation on its own. OutlineSpace stores a stage without children, runs the
 * flow as a coroutine and sets `done` when it ends. The flow returns no value, so tests judge it
 * by the messages, the children now stored, the token reads and the gateway calls. The path runs
 * from the node and settings checks through the count sheet with its range preview, the AI call
 * and the review to the confirmation.
 */
#include "test_registry.h"
#include "rhythm_generation_space.h"
#include "scoped_language.h"
#include "scoped_product_look.h"

#include "features/ai/data/ai_prompt_config_store.h"
#include "features/ai/presentation/rhythm_outline_generation_flow.h"
#include "features/ai/presentation/rhythm_outline_generation_sheets.h"

#include <QTest>

namespace quillory::ai::test {

namespace {

// One child per line, title and summary between a full-width bar. Three lines fit the count
// sheet's default of 3; another number of lines would be refused.
const QString kThreeChildren = u"破局｜林照离城。\n暗潮｜旧敌现身。\n归来｜灯火重燃。"_qs;

// A stage over `chapters` summarised chapters, without beats, under the book.
struct OutlineSpace : RhythmGenerationSpace {
    // Set after the flow has returned. If an exception left the flow it would stay false and
    // finished() would time out.
    bool done = false;
    // Keeps the task after start() returns, while the flow waits on its sheets.
    std::optional<QCoro::Task<void>> flow;

    // The number of chapters also caps the children: a stage over 1-2 takes 2 at most. The default
    // 6 divides evenly by both 3 and 2.
    explicit OutlineSpace(int chapters = 6) {
        summarisedChapters(chapters);
        const QString range = u"1-"_qs + QString::number(chapters);
        outline({u"=book "_qs + range, u"+s "_qs + range});
        // Needed by the tests that get as far as the count sheet, because a stage with a blank
        // summary is turned away before it.
        summariseNode(u"s"_qs, u"主线：林照守灯。"_qs);
        summariseNode(u"book"_qs, u"全书概要。"_qs);
    }
    void start(story::RhythmTreeOutlineNode target) {
        // Everything the coroutine uses comes in as a parameter. A capture would be read from a
        // closure that is gone once start() returns.
        auto body = [](OutlineSpace* space, AiAccessTokenReader reader, story::RhythmTreeOutlineNode chosen,
                       RhythmGenerationFlowServices given) -> QCoro::Task<void> {
            QCoro::Task<void> shown = showRhythmOutlineGenerationFlow(std::move(reader), space->page.data(),
                                                                      std::move(chosen), {}, space->repository, kWork,
                                                                      std::move(given));
            co_await shown;
            space->done = true;
        };
        flow.emplace(body(this, tokens(), std::move(target), services()));
    }
    void start(const QString& label) { start(node(label)); }
    // Returns at once if the flow has already ended; otherwise it runs the event loop for up to 10
    // seconds.
    bool finished() { return QTest::qWaitFor([this] { return done; }, 10000); }
    // The children's titles and ranges under the stage, in order.
    QStringList children() {
        QStringList rows;
        for (const story::RhythmTreeOutlineNode& child : node(u"s"_qs).children) {
            rows << child.title + u' ' + QString::number(child.startChapter) + u'-' + QString::number(child.endChapter);
        }
        return rows;
    }
    // Through the count sheet with its default 3.
    QWidget* reachReview() {
        answer(kThreeChildren);
        start(u"s"_qs);
        QWidget* sheet = showing(u"rhythm-outline-count"_qs);
        QPushButton* generate = in(sheet, u"rhythm-outline-generate"_qs);
        // Generate stays disabled until the preview of the ranges has come back, and a click
        // before that would be lost. Null is returned if the button is absent or never enabled.
        if (generate == nullptr || !QTest::qWaitFor([generate] { return generate->isEnabled(); }, 10000)) return nullptr;
        generate->click();
        return showing(u"rhythm-outline-review"_qs);
    }
};

}  // namespace

class RhythmOutlineGenerationFlowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A beat is the lowest level, the placeholder book has no stored node behind it, and a blank
    // summary gives the prompt nothing to work from.
    void nodeChecksEndAtOnce_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("message");
        QTest::newRow("a beat") << u"beat"_qs << u"小节奏不能继续生成下级节奏"_qs;
        QTest::newRow("the placeholder book") << u"placeholder"_qs << u"当前节点不可生成下级"_qs;
        QTest::newRow("a blank summary") << u"blank"_qs << u"请先填写本节点概要"_qs;
    }
    // These checks come before the access token is read, so even a signed-out user gets the
    // message about the node.
    void nodeChecksEndAtOnce() {
        QFETCH(QString, which);
        QFETCH(QString, message);
        const quillory::test::ScopedLanguage chinese(u"zh"_qs);
        OutlineSpace space;
        // The copy is altered in memory alone. The stored stage stays valid, so the refusal comes
        // from the node passed in.
        story::RhythmTreeOutlineNode target = space.node(u"s"_qs);
        if (which == u"beat"_qs) target.level = story::RhythmTreeOutlineLevel::beat;
        if (which == u"placeholder"_qs) target.syntheticId = story::kRhythmPlaceholderBookNodeId;
        // Mixes ordinary spaces with U+3000, the full-width space of Chinese text, which must
        // count as blank too.
        if (which == u"blank"_qs) target = target.copyWith(u" \u3000 "_qs);
        space.start(target);
        QVERIFY(space.finished());
        QCOMPARE(space.messages, QStringList{message});
        QVERIFY(space.noPanel());
        QCOMPARE(space.gateway.token->reads, 0);
    }

    // Both rows are signed out. With AI off there is a message and no sign-in, which shows that
    // the setting is checked first; with AI on the sign-in opens without a message.
    void theSettingsGateEndsBeforeAnySheet_data() {
        QTest::addColumn<bool>("aiOn");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("signIns");
        QTest::newRow("AI off, signed out") << false << u"AI 功能已关闭，请先在设置中开启"_qs << 0;
        QTest::newRow("AI on, signed out") << true << QString() << 1;
    }
    void theSettingsGateEndsBeforeAnySheet() {
        QFETCH(bool, aiOn);
        QFETCH(QString, message);
        QFETCH(int, signIns);
        const quillory::test::ScopedLanguage chinese(u"zh"_qs);
        OutlineSpace space;
        // An empty token stands for a signed-out user.
        space.gateway.token->value.reset();
        // Saved in the database that services() hands to the flow, and before the start, since the
        // gate reads it early.
        run(AiPromptConfigStore(space.db).saveAiEnabled(aiOn));
        space.start(u"s"_qs);
        QVERIFY(space.finished());
        // An empty `message` means that none was given, which is an empty list and not a list
        // holding an empty string.
        QCOMPARE(space.messages, message.isEmpty() ? QStringList{} : QStringList{message});
        QCOMPARE(space.signIns, signIns);
        QVERIFY(space.noPanel());
    }

    // Two chapters cannot be split among the default 3 children, so the sheet opens with a refusal
    // and Generate disabled. Choosing 2 clears both without reopening the sheet.
    void aShortStageRefusesThreeUntilFewerAreChosen() {
        const quillory::test::ScopedLanguage chinese(u"zh"_qs);
        const quillory::test::ScopedProductLook look;
        OutlineSpace space(2);
        space.start(u"s"_qs);
        QWidget* sheet = space.showing(u"rhythm-outline-count"_qs);
        QVERIFY(sheet);
        QTRY_VERIFY(space.visible(sheet, u"rhythm-outline-preview-error"_qs));
        // The prefix "Bad state: " is part of the text the sheet shows.
        QCOMPARE(space.textOf(sheet, u"rhythm-outline-preview-error"_qs), u"Bad state: 父级范围只有 2 章，最多生成 2 个下级"_qs);
        QVERIFY(!space.in(sheet, u"rhythm-outline-generate"_qs)->isEnabled());
        space.shoot(u"outline_count_refused_zh"_qs);
        space.click(sheet, u"rhythm-outline-count-2"_qs);
        QTRY_VERIFY(space.in(sheet, u"rhythm-outline-generate"_qs)->isEnabled());
        QVERIFY(!space.visible(sheet, u"rhythm-outline-preview-error"_qs));
        QCOMPARE(space.textOf(sheet, u"rhythm-outline-range-1"_qs), QStringLiteral("<none>"));
        space.click(sheet, u"rhythm-outline-cancel"_qs);
        QVERIFY(space.finished());
        // The one read happens before the sheet opens. Neither the two previews nor the cancel
        // reads the token again.
        QCOMPARE(space.gateway.token->reads, 1);
    }

    // Previews come back asynchronously, so an older answer must not overwrite a newer one.
    void onlyTheLatestPreviewDecides() {
        // With 3 chapters the default 3 and the later 2 are allowed while 4 is refused, so a stale
        // answer would be visible as an error.
        OutlineSpace space(3);
        space.start(u"s"_qs);
        QWidget* sheet = space.showing(u"rhythm-outline-count"_qs);
        QTRY_VERIFY(space.in(sheet, u"rhythm-outline-generate"_qs)->isEnabled());
        // Chosen in one turn: the refusal for 4 comes back after 2 was asked for.
        space.click(sheet, u"rhythm-outline-count-4"_qs);
        space.click(sheet, u"rhythm-outline-count-2"_qs);
        QTRY_VERIFY(space.in(sheet, u"rhythm-outline-generate"_qs)->isEnabled());
        // Gives a late refusal for 4 time to arrive. Without the pause the checks below could pass
        // before it did.
        QTest::qWait(50);
        QVERIFY(!space.visible(sheet, u"rhythm-outline-preview-error"_qs));
        // Range names count from 0, so a count of 2 has index 1 and no index 2.
        QVERIFY(space.in<QWidget>(sheet, u"rhythm-outline-range-1"_qs) != nullptr);
        QVERIFY(space.in<QWidget>(sheet, u"rhythm-outline-range-2"_qs) == nullptr);
        space.click(sheet, u"rhythm-outline-cancel"_qs);
        QVERIFY(space.finished());
    }

    // Two children come back where three were asked for. The reply is refused as a whole with a
    // message; no review opens, and the two usable lines are not kept.
    void aReplyOfTheWrongLengthCreatesNothing() {
        const quillory::test::ScopedLanguage chinese(u"zh"_qs);
        OutlineSpace space;
        space.answer(u"破局｜林照离城。\n暗潮｜旧敌现身。"_qs);
        space.start(u"s"_qs);
        QWidget* sheet = space.showing(u"rhythm-outline-count"_qs);
        QTRY_VERIFY(space.in(sheet, u"rhythm-outline-generate"_qs)->isEnabled());
        space.click(sheet, u"rhythm-outline-generate"_qs);
        QVERIFY(space.finished());
        QCOMPARE(space.messages, QStringList{u"AI 返回格式不符合要求，请重试"_qs});
        QVERIFY(space.noPanel());
        QVERIFY(space.children().isEmpty());
    }

    // Selecting nothing is no error for the function, which returns an empty list; the review
    // sheet refuses that case itself.
    void reviewedDraftsAreValidated_data() {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("accepted");
        // "<selected 0/1>|<title>|<summary>"
        QTest::newRow("none selected") << QStringList{u"0|甲|概要"_qs} << QString() << 0;
        // " 甲 " and "甲" count as the same title because spaces around it are trimmed before
        // comparing.
        QTest::newRow("titles equal once trimmed") << QStringList{u"1|甲|一"_qs, u"1| 甲 |二"_qs} << u"标题不能重复"_qs << 0;
        // One bad card refuses the whole set; the valid card beside it is not returned alone.
        QTest::newRow("an empty summary beside a valid card")
            << QStringList{u"1|甲|一"_qs, u"1|乙|  "_qs} << u"标题和概要不能为空"_qs << 0;
        // Cards that are not selected are skipped by the checks, so an empty title there does no
        // harm.
        QTest::newRow("an unselected empty title") << QStringList{u"1|甲|一"_qs, u"0||二"_qs} << QString() << 1;
        // Both limits are inclusive. The next two rows go over one limit each, and a single
        // message covers both.
        QTest::newRow("80 and 400") << QStringList{u"1|"_qs + QString(80, u'题') + u'|' + QString(400, u'要')} << QString() << 1;
        QTest::newRow("81") << QStringList{u"1|"_qs + QString(81, u'题') + u"|一"_qs} << u"标题最多 80 字，概要最多 400 字"_qs << 0;
        QTest::newRow("401") << QStringList{u"1|甲|"_qs + QString(401, u'要')} << u"标题最多 80 字，概要最多 400 字"_qs << 0;
    }
    // Calls the validation without a sheet. A row expects either a refusal text in `error` or the
    // number of candidates in `accepted`.
    void reviewedDraftsAreValidated() {
        QFETCH(QStringList, rows);
        QFETCH(QString, error);
        QFETCH(int, accepted);
        std::vector<RhythmChildDraft> drafts;
        for (const QString& row : rows) {
            // The part before the first bar is the tick, then comes the title, and everything
            // after the second bar is the summary.
            drafts.push_back({row.section(u'|', 0, 0) == u"1"_qs, row.section(u'|', 1, 1), row.section(u'|', 2)});
        }
        try {
            const auto candidates = selectedRhythmChildCandidates(drafts);
            // Fails when a row expected a refusal and none was thrown, and prints the expected
            // text.
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QCOMPARE(int(candidates.size()), accepted);
        } catch (const story::RhythmAiFormatError& refusal) {
            QCOMPARE(refusal.message(), error);
        }
    }

    void twoOfThreeAreCreatedOverTheWholeRange_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("zh") << u"zh"_qs;
        QTest::newRow("en") << u"en"_qs;
    }
    // Dropping one of three drafts must not leave a hole in the stage: the ranges are worked out
    // again for the two that remain.
    void twoOfThreeAreCreatedOverTheWholeRange() {
        QFETCH(QString, language);
        const quillory::test::ScopedLanguage scoped(language);
        const quillory::test::ScopedProductLook look;
        const bool zh = language == u"zh"_qs;
        OutlineSpace space;
        space.answer(kThreeChildren);
        space.start(u"s"_qs);
        QWidget* count = space.showing(u"rhythm-outline-count"_qs);
        QTRY_VERIFY(space.in(count, u"rhythm-outline-generate"_qs)->isEnabled());
        // Index 2 is the third child. Six chapters over three children give two each: 1-2, 3-4 and
        // 5-6.
        QCOMPARE(space.in<controls::AppPillLabel>(count, u"rhythm-outline-range-2"_qs)->text(), u"3: 第5-6章"_qs);
        QCOMPARE(space.in(count, u"rhythm-outline-generate"_qs)->text(), zh ? u"生成"_qs : u"Generate"_qs);
        space.shoot(u"outline_count_"_qs + language);
        space.click(count, u"rhythm-outline-generate"_qs);
        QWidget* review = space.showing(u"rhythm-outline-review"_qs);
        QVERIFY(review);
        QCOMPARE(space.in<QPlainTextEdit>(review, u"rhythm-generate-title-1"_qs)->toPlainText(), u"暗潮"_qs);
        // Unticks the middle card, which also locks its fields.
        space.click(review, u"rhythm-generate-check-1"_qs);
        QVERIFY(!space.in<QPlainTextEdit>(review, u"rhythm-generate-title-1"_qs)->isEnabled());
        // The spaces around the title must be gone in the confirmation and in the stored child.
        space.type(review, u"rhythm-generate-title-2"_qs, u"  灯火  "_qs);
        space.shoot(u"outline_review_"_qs + language);
        space.click(review, u"rhythm-outline-review-apply"_qs);
        QWidget* confirm = space.showing(u"rhythm-outline-confirm"_qs);
        QVERIFY(confirm);
        // Six chapters over two children give 1-3 and 4-6, not the 1-2 and 5-6 these cards had in
        // the preview.
        QCOMPARE(space.textOf(confirm, u"rhythm-outline-confirm-line-0"_qs), u"破局 · 第1-3章"_qs);
        QCOMPARE(space.textOf(confirm, u"rhythm-outline-confirm-line-1"_qs), u"灯火 · 第4-6章"_qs);
        space.shoot(u"outline_confirm_"_qs + language);
        space.click(confirm, u"rhythm-outline-confirm-accept"_qs);
        QVERIFY(space.finished());
        QCOMPARE(space.children(), (QStringList{u"破局 1-3"_qs, u"灯火 4-6"_qs}));
        QCOMPARE(space.messages, QStringList{zh ? u"已生成 2 个下级节奏"_qs : u"2 child rhythms created"_qs});
        QCOMPARE(space.calls(), 1);
        // The stage's own summary has to be in the user part of the request, since the children
        // are drawn from it.
        QVERIFY(space.sentUser(0).contains(u"主线：林照守灯。"_qs));
    }

    // A refused Apply keeps the review open, so the user can correct the cards and try again.
    // Cancelling afterwards stores nothing.
    void aReviewWithNothingSelectedStaysOpen() {
        const quillory::test::ScopedLanguage english(u"en"_qs);
        OutlineSpace space;
        QWidget* review = space.reachReview();
        // Cards start out ticked, so one click on each clears them all.
        for (const char* check : {"rhythm-generate-check-0", "rhythm-generate-check-1", "rhythm-generate-check-2"}) {
            space.click(review, QString::fromLatin1(check));
        }
        space.click(review, u"rhythm-outline-review-apply"_qs);
        // Compared without a wait, so the error has to be set within the click itself.
        QCOMPARE(space.textOf(review, u"rhythm-outline-review-error"_qs), u"Select at least one child"_qs);
        // Ticks card 0 again and empties its summary. The other two stay unticked, so the refusal
        // below can come from this card alone.
        space.click(review, u"rhythm-generate-check-0"_qs);
        space.type(review, u"rhythm-generate-summary-0"_qs, QString());
        space.click(review, u"rhythm-outline-review-apply"_qs);
        // The validation messages exist in Chinese only.
        QCOMPARE(space.textOf(review, u"rhythm-outline-review-error"_qs), u"标题和概要不能为空"_qs);
        space.click(review, u"rhythm-outline-review-cancel"_qs);
        QVERIFY(space.finished());
        QVERIFY(space.children().isEmpty());
    }

    // Escape on the confirmation counts as a refusal: the flow ends, nothing is stored and no
    // message is given.
    void aDismissedConfirmationCreatesNothing() {
        OutlineSpace space;
        QWidget* review = space.reachReview();
        space.click(review, u"rhythm-outline-review-apply"_qs);
        QVERIFY(space.showing(u"rhythm-outline-confirm"_qs));
        // The key goes to the panel layer itself, which is looked up at this moment, after the
        // confirmation has been shown.
        QTest::keyClick(quillory::test::openPanel(space.window), Qt::Key_Escape);
        QVERIFY(space.finished());
        QVERIFY(space.children().isEmpty());
        QVERIFY(space.messages.isEmpty());
    }

    // The summary is filled in, so the node passes the first checks and the count sheet opens. The
    // missing title is noticed after Generate, in an error panel, and before the gateway is
    // called.
    void anUntitledNodeIsRefusedByThePrompt() {
        const quillory::test::ScopedLanguage chinese(u"zh"_qs);
        OutlineSpace space;
        // copyWith takes the summary first and the title second.
        const story::RhythmTreeOutlineNode untitled = space.node(u"s"_qs).copyWith(u"主线：林照守灯。"_qs, u"  "_qs);
        space.start(untitled);
        QWidget* sheet = space.showing(u"rhythm-outline-count"_qs);
        QTRY_VERIFY(space.in(sheet, u"rhythm-outline-generate"_qs)->isEnabled());
        space.click(sheet, u"rhythm-outline-generate"_qs);
        QWidget* error = space.showing(u"rhythm-generation-error"_qs);
        QVERIFY(error);
        QCOMPARE(space.textOf(error, u"rhythm-generation-error-text"_qs), u"请先填写本节点的标题和概要"_qs);
        QCOMPARE(space.calls(), 0);
        space.click(error, u"rhythm-generation-error-close"_qs);
        QVERIFY(space.finished());
    }

    // The page goes away while the request is under way. The flow must still end, close its
    // progress panel, and neither show a message nor touch the deleted page.
    void leavingThePageDuringTheCallEndsQuietly() {
        OutlineSpace space;
        // The reply is held back, which keeps the flow inside the call until the test lets it go.
        space.reply(FakeQuilloryServer::held(ladderReply(kThreeChildren)));
        space.start(u"s"_qs);
        QWidget* sheet = space.showing(u"rhythm-outline-count"_qs);
        QTRY_VERIFY(space.in(sheet, u"rhythm-outline-generate"_qs)->isEnabled());
        space.click(sheet, u"rhythm-outline-generate"_qs);
        QVERIFY(space.showing(u"rhythm-generation-progress"_qs));
        // Makes sure the request has reached the server, so that the page is deleted in the middle
        // of the call and not before it.
        QVERIFY(space.gateway.server.waitForRequests(u"POST"_qs, kLadderJsonPath, 1));
        // The window stays, so the panel can still be checked afterwards. The release has to
        // follow the delete, or the reply could be handled while the page was there.
        delete space.page.data();
        space.gateway.server.releaseHeld();
        QVERIFY(space.finished());
        // Retried, as the panel may close a little after the flow has ended.
        QTRY_VERIFY(space.noPanel());
        QVERIFY(space.messages.isEmpty());
    }

    // The call is ended by firing the fake timers, and the bare code appears in the error panel.
    // After it is closed the stage must still have no children.
    void aGatewayThatNeverAnswersIsCutOff() {
        OutlineSpace space;
        space.reply(FakeQuilloryServer::neverAnswered());
        space.start(u"s"_qs);
        QWidget* sheet = space.showing(u"rhythm-outline-count"_qs);
        // Generate has to be enabled before the click, or no request would go out and
        // runOutOfTime() would wait in vain.
        QTRY_VERIFY(space.in(sheet, u"rhythm-outline-generate"_qs)->isEnabled());
        space.click(sheet, u"rhythm-outline-generate"_qs);
        space.runOutOfTime();
        QWidget* error = space.showing(u"rhythm-generation-error"_qs);
        QVERIFY(error);
        QCOMPARE(space.textOf(error, u"rhythm-generation-error-text"_qs), u"upstream_timeout"_qs);
        space.click(error, u"rhythm-generation-error-close"_qs);
        QVERIFY(space.finished());
        QVERIFY(space.children().isEmpty());
    }
};

QUILLORY_TEST_CLASS(RhythmOutlineGenerationFlowTest)

}  // namespace quillory::ai::test

#include "rhythm_outline_generation_flow_test.moc"
