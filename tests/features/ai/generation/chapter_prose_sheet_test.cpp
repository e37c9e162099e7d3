/*
 * Operates the chapter prose sheet through its buttons, chips and public methods, with a fake
 * server supplying the stream. A test creates the chapter, queues a reply, opens the sheet and
 * waits for loading to end, then generates and in some cases writes the result. The right toolbar
 * button changes its role with the state: it generates, stops a running stream or writes the text.
 * Finished and failed runs are recognised by their checks or error, since the output already grows
 * while chunks arrive. Held replies keep a stream open so that stopping, closing and regrouping
 * can be tried halfway.
 */
#include "test_registry.h"

#include "ai_gateway_events.h"
#include "generation_sheet_fixture.h"

#include "features/ai/domain/ai_error_codes.h"
#include "features/ai/presentation/ai_state_card.h"
#include "features/ai/presentation/ai_status_banner.h"
#include "features/ai/presentation/chapter_generation_sheet_parts.h"
#include "features/story/data/story_workspace_repository.h"
#include "shared/controls/app_chips.h"

#include "latch.h"

#include <QCoreApplication>
#include <QTest>

namespace quillory::ai::test {

namespace aigateway = quillory::test::aigateway;

namespace {

const QString kSheetStream = QStringLiteral("/ai/text/stream");

// Made to trigger several checks: 林舟 can be registered as a character, and 林舟推门而出 can also be
// placed in the next chapter's summary to count as a leak.
QString proseText() { return u"林舟推门而出，雨落在青石上。林舟点头。"_qs; }

// Queues one reply, which must happen before generation starts. Each chunk becomes its own stream
// part. A held reply takes precedence over a failing one: with both flags set, the error event
// isn't sent.
void streamReply(SheetWindow& rig, const QStringList& chunks, bool fails = false, bool held = false) {
    QList<FakeQuilloryServer::StreamPart> parts;
    for (const QString& chunk : chunks) parts.append({aigateway::chunkEvent(chunk)});
    if (held) {
        parts += heldStreamTail(aigateway::chunkEvent(u"。"_qs), aigateway::chunkEvent(u"。"_qs), aigateway::doneEvent());
    } else {
        parts.append({fails ? aigateway::errorEvent(u"upstream_error"_qs) : aigateway::doneEvent()});
    }
    rig.space.server.enqueue(u"POST"_qs, kSheetStream, FakeQuilloryServer::eventStream(parts));
}

// Waits for loading to end, whether it succeeded or failed, so it also serves the missing chapter.
// A timeout isn't reported here; it surfaces in the caller's own checks.
ChapterProseGenerationSheet* loaded(SheetWindow& rig, const QString& chapterId) {
    ChapterProseGenerationSheet* sheet = rig.openProse(chapterId);
    [[maybe_unused]] const bool ready = sheet && QTest::qWaitFor([&] { return !sheet->isLoading(); });
    return sheet;
}

}  // namespace

class ChapterProseSheetTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aShortSummaryBlocksGeneration() {
        SheetWindow rig;
        const QString id = rig.space.chapter(u"第一章"_qs, repeated(30));
        ChapterProseGenerationSheet* sheet = loaded(rig, id);
        QVERIFY(sheet && sheet->draft());
        auto* preflight = rig.find<AiStateCard>(u"chapter-prose-preflight"_qs);
        QVERIFY(preflight);
        // 30 of the required 50 characters are there, so the message must name 20 as missing.
        QCOMPARE(preflight->messageLabel()->text(),
                 keyText("aiChapterProsePreflightMessage",
                         {{u"min"_qs, u"50"_qs}, {u"current"_qs, u"30"_qs}, {u"missing"_qs, u"20"_qs}}));
        QPushButton* right = rig.button(u"chapter-prose-toolbar-right"_qs);
        QCOMPARE(right->text(), keyText("aiChapterProsePreflightBlocked"));
        QVERIFY(!right->isEnabled());
        // The target choices are still drawn although generation is blocked.
        QVERIFY(rig.find(u"chapter-prose-target-2000"_qs));
        rig.grab(u"prose_form_short"_qs);
    }

    void anEmptyChapterIsReplacedWithoutAsking() {
        SheetWindow rig;
        const QString id = rig.space.chapter(u"第一章"_qs, repeated(60));
        streamReply(rig, {u"雨落"_qs, u"青石。"_qs});
        ChapterProseGenerationSheet* sheet = loaded(rig, id);
        QTest::mouseClick(rig.button(u"chapter-prose-toolbar-right"_qs), Qt::LeftButton);
        // The checks appear when the stream has ended, whereas the output is already filled in
        // part before that. Waiting for the output alone could click the button while it still
        // means stop.
        QTRY_VERIFY(sheet->checks().has_value());
        QCOMPARE(sheet->output(), u"雨落青石。"_qs);
        // The second click on the same button now writes. With no body to lose, the sheet closes
        // without the replace question.
        QTest::mouseClick(rig.button(u"chapter-prose-toolbar-right"_qs), Qt::LeftButton);
        QTRY_VERIFY(rig.proseClosed());
        QCOMPARE(rig.space.body(id), u"雨落青石。"_qs);
        QCOMPARE(rig.flushes, 1);
        QVERIFY(!rig.find(u"chapter-prose-write-replace"_qs));
    }

    void aBodyAsksAndDismissingWritesNothing() {
        SheetWindow rig;
        const QString id = rig.space.chapter(u"第一章"_qs, repeated(60), u"旧正文"_qs);
        streamReply(rig, {u"新正文"_qs});
        ChapterProseGenerationSheet* sheet = loaded(rig, id);
        sheet->generate();
        QTRY_VERIFY(sheet->checks().has_value());
        QTest::mouseClick(rig.button(u"chapter-prose-toolbar-right"_qs), Qt::LeftButton);
        QTRY_VERIFY(rig.button(u"chapter-prose-write-cancel"_qs));
        QTest::mouseClick(rig.button(u"chapter-prose-write-cancel"_qs), Qt::LeftButton);
        // Cancelling must take the question away and also end the applying state, with the old
        // body untouched.
        QTRY_VERIFY(!rig.button(u"chapter-prose-write-cancel"_qs));
        QVERIFY(!sheet->isApplying());
        QCOMPARE(rig.space.body(id), u"旧正文"_qs);
    }

    void aBodySavedAfterPreparingAsksAndAReplaceKeepsItInTheHistory() {
        SheetWindow rig;
        const QString id = rig.space.chapter(u"第一章"_qs, repeated(60));
        streamReply(rig, {u"新正文"_qs});
        ChapterProseGenerationSheet* sheet = loaded(rig, id);
        // The draft was prepared while the chapter was empty, and this count stays 0 after the
        // save below. The decision to ask must therefore rest on the body at the time of writing,
        // or the text saved in between would be overwritten silently.
        QCOMPARE(sheet->draft()->existingBodyChars, 0);
        run(rig.space.repository->saveChapterMarkdown(id, u"另一处写的正文"_qs));
        sheet->generate();
        QTRY_VERIFY(sheet->checks().has_value());
        QTest::mouseClick(rig.button(u"chapter-prose-toolbar-right"_qs), Qt::LeftButton);
        QTRY_VERIFY(rig.button(u"chapter-prose-write-replace"_qs));
        QTest::mouseClick(rig.button(u"chapter-prose-write-replace"_qs), Qt::LeftButton);
        QTRY_VERIFY(rig.proseClosed());
        QCOMPARE(rig.space.body(id), u"新正文"_qs);
        const auto versions = run(rig.space.workspace()->listChapterSnapshots(id));
        QVERIFY(!versions.empty());
        // The replaced body has to be the newest snapshot, so that the user can get it back.
        QCOMPARE(run(rig.space.workspace()->getLatestChapterSnapshotMarkdown(id)), std::optional<QString>(u"另一处写的正文"_qs));
    }

    void theFirstPersonIsSentWithoutPreparingAgain() {
        SheetWindow rig;
        const QString id = rig.space.chapter(u"第一章"_qs, repeated(60));
        streamReply(rig, {u"我推门。"_qs});
        ChapterProseGenerationSheet* sheet = loaded(rig, id);
        auto* first = rig.find<controls::AppChip>(u"chapter-prose-pov-2"_qs);
        QVERIFY(first);
        QTest::mouseClick(first, Qt::LeftButton);
        // The point of view affects the wording of the prompt but not the gathered context, so the
        // draft changes at once and no regrouping begins.
        QVERIFY(!sheet->isRegrouping());
        QCOMPARE(sheet->draft()->preferences.pov, ChapterProsePov::firstPerson);
        sheet->generate();
        QTRY_VERIFY(sheet->checks().has_value());
        const json::Json body = rig.space.sentBody(kSheetStream);
        // Index 1 is the user message, after the system message, and that is where the point of
        // view is stated.
        QVERIFY(json::toQString(body["messages"][1]["content"].get<std::string>()).contains(u"叙事人称：第一人称“我”。"_qs));
    }

    void targetChipsAreLockedWhileStreaming() {
        SheetWindow rig;
        const QString id = rig.space.chapter(u"第一章"_qs, repeated(60));
        rig.space.character(u"林舟"_qs);
        streamReply(rig, {proseText()}, false, true);
        ChapterProseGenerationSheet* sheet = loaded(rig, id);
        rig.grab(u"prose_form"_qs);
        sheet->generate();
        QTRY_COMPARE(sheet->output(), proseText());
        QVERIFY(sheet->isGenerating());
        QCOMPARE(rig.button(u"chapter-prose-toolbar-right"_qs)->text(), keyText("chapterDetail.draftStop"));
        rig.grab(u"prose_streaming"_qs);
        // The same button stops the run, and the state must change immediately, without waiting
        // for the server. The tail is released afterwards, so its extra text would show in the
        // output if the stop had not taken hold.
        QTest::mouseClick(rig.button(u"chapter-prose-toolbar-right"_qs), Qt::LeftButton);
        QVERIFY(!sheet->isGenerating());
        rig.space.server.releaseHeld();
        QTRY_VERIFY(rig.space.server.streams().value(0).clientLeft);
        QCOMPARE(sheet->output(), proseText());
        // A stopped run keeps its partial text without checks, and that text can still be written.
        QVERIFY(!sheet->checks());
        QCOMPARE(rig.button(u"chapter-prose-toolbar-right"_qs)->text(), keyText("chapterDetail.draftWrite"));
        QVERIFY(rig.button(u"chapter-prose-toolbar-right"_qs)->isEnabled());
    }

    void noRegroupingWhileStreamingButAPovChangeDuringOne() {
        SheetWindow rig;
        const QString id = rig.space.chapter(u"第一章"_qs, repeated(60));
        streamReply(rig, {proseText()}, false, true);
        ChapterProseGenerationSheet* sheet = loaded(rig, id);
        sheet->generate();
        QTRY_COMPARE(sheet->output(), proseText());
        // A regrouping requested during a stream is ignored: the draft keeps 2000 although 5000
        // was asked for.
        run(sheet->regroup(sheet->preferences().copyWith(std::nullopt, std::nullopt, 5000)));
        QCOMPARE(sheet->draft()->preferences.targetChars, 2000);
        sheet->stop();
        sheet->backToForm();

        // The new draft waits for the database while this transaction holds it.
        quillory::test::Latch hold;
        auto holding = rig.space.db->transaction([&hold](database::Transaction&) -> QCoro::Task<void> {
            co_await hold.wait();
        });
        // The task runs up to its first suspension as soon as it is called, so the regrouping
        // state can be checked on the next line while the database is still blocked.
        QCoro::Task<void> regrouping = sheet->regroup(sheet->preferences().copyWith(std::nullopt, std::nullopt, 5000));
        QVERIFY(sheet->isRegrouping());
        // The form drawn before the regrouping goes once its deletion runs.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Target choices are locked because they are what is being regrouped; the point of view
        // stays open to change.
        QVERIFY(rig.find<controls::AppChip>(u"chapter-prose-pov-1"_qs)->isEnabled());
        QVERIFY(!rig.find<controls::AppChip>(u"chapter-prose-target-3000"_qs)->isEnabled());
        QTest::mouseClick(rig.find<controls::AppChip>(u"chapter-prose-pov-1"_qs), Qt::LeftButton);
        // The release has to come before either task is waited for, since both depend on the
        // latch.
        hold.release();
        run(std::move(holding));
        run(std::move(regrouping));
        // Both changes must survive. The regrouping began with the earlier point of view, so
        // finishing it must not overwrite the third person chosen meanwhile.
        QCOMPARE(sheet->draft()->preferences.targetChars, 5000);
        QCOMPARE(sheet->draft()->preferences.pov, ChapterProsePov::thirdPerson);
    }

    void aFailedStreamKeepsItsTextChecksAndError() {
        SheetWindow rig;
        const QString id = rig.space.chapter(u"第一章"_qs, repeated(60));
        rig.space.chapter(u"第二章"_qs, u"林舟推门而出之后"_qs);
        rig.space.character(u"林舟"_qs);
        // The two chunks hold 29 characters, far below the 1700 wanted for a target of 2000. 韩立
        // acts twice and isn't registered, 林舟 is, and 林舟推 is among the runs shared with the next
        // summary, so each of the four chips has a reason to appear.
        streamReply(rig, {proseText(), u"韩立点头，韩立转身。"_qs}, true);
        ChapterProseGenerationSheet* sheet = loaded(rig, id);
        sheet->generate();
        QTRY_VERIFY(sheet->error().has_value());
        QCOMPARE(*sheet->error(), u"upstream_error"_qs);
        QVERIFY(sheet->checks());
        QVERIFY(rig.find<ChapterCheckChip>(u"chapter-prose-check-chars"_qs));
        QVERIFY(rig.find<ChapterCheckChip>(u"chapter-prose-check-leak"_qs));
        QVERIFY(rig.find<ChapterCheckChip>(u"chapter-prose-check-names"_qs));
        QVERIFY(rig.find<ChapterCheckChip>(u"chapter-prose-check-mentioned"_qs));
        auto* banner = rig.window.findChild<AiStatusBanner*>();
        QVERIFY(banner);
        // The sheet holds the raw error code; the banner turns it into display text.
        QCOMPARE(banner->messageLabel()->text(), aiDisplayErrorMessage(u"upstream_error"_qs));
        rig.grab(u"prose_result_checks"_qs);
    }

    void closingDuringAStreamCancelsIt() {
        SheetWindow rig;
        const QString id = rig.space.chapter(u"第一章"_qs, repeated(60));
        streamReply(rig, {proseText()}, false, true);
        ChapterProseGenerationSheet* sheet = loaded(rig, id);
        sheet->generate();
        QTRY_COMPARE(sheet->output(), proseText());
        // Closing in mid-stream has to drop the connection and write nothing, even though the
        // output already holds text.
        QTest::mouseClick(rig.button(u"chapter-prose-toolbar-left"_qs), Qt::LeftButton);
        QTRY_VERIFY(rig.proseClosed());
        rig.space.server.releaseHeld();
        QTRY_VERIFY(rig.space.server.streams().value(0).clientLeft);
        QCOMPARE(rig.space.body(id), QString());
    }

    void aMissingChapterShowsTheLoadFailure() {
        SheetWindow rig;
        ChapterProseGenerationSheet* sheet = loaded(rig, u"no-such-chapter"_qs);
        QVERIFY(!sheet->draft());
        QCOMPARE(sheet->error(), std::optional<QString>(u"ai_request_failed"_qs));
        QVERIFY(rig.find(u"chapter-prose-load-failed"_qs));
        // The toolbar still exists when loading fails, but it is hidden.
        QVERIFY(!rig.find(u"chapter-prose-bottom-toolbar"_qs)->isVisible());
    }
};

QUILLORY_TEST_CLASS(ChapterProseSheetTest)

}  // namespace quillory::ai::test

#include "chapter_prose_sheet_test.moc"
