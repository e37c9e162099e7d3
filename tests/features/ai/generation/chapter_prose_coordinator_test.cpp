/*
 * Drives the chapter prose coordinator from a prepared draft to a written chapter, against a
 * database and a fake streaming server owned by a per-test rig. Preparing turns stored story data
 * into a draft; starting posts the prompt built from that draft and feeds text back through
 * callbacks; applying writes a finished text into the chapter. Replies must be queued on the
 * server before a run starts. The callbacks and the keep hook append to lists in the rig, and the
 * tests compare these lists with the saved body to prove what happened and what didn't.
 */
#include "test_registry.h"

#include "ai_gateway_events.h"
#include "generation_fixture.h"

#include "core/app_error.h"
#include "features/ai/application/chapter_prose_generation_coordinator.h"
#include "features/ai/data/ai_prompt_config_store.h"
#include "features/ai/data/chapter_prose_draft_runner.h"
#include "features/ai/domain/cancel_token.h"
#include "features/story/data/story_character_profile.h"
#include "features/story/data/story_character_store.h"

#include <QTest>

namespace quillory::ai::test {

namespace aigateway = quillory::test::aigateway;
using json::Json;

namespace {

const QString kCoordinatorStream = QStringLiteral("/ai/text/stream");

// Member order matters: the space comes first because the store, runner and coordinator are built
// from it, and members are destroyed in reverse order. The destructor body runs before that, so
// the runner is disposed while the lists the callbacks write to still exist.
struct ProseRig {
    GenerationSpace space;
    AiPromptConfigStore store{space.db};
    BackendChapterProseDraftRunner runner{space.server.apiBaseUrl(), generationToken, {}, QStringLiteral("standard"),
                                          space.network.get()};
    QStringList kept;
    // Stands in for the step that keeps an old body before it is overwritten. It records
    // "chapterId|body", so a test can check both which chapter was kept and with what text.
    ChapterProseGenerationCoordinator coordinator{
        *space.repository, store, runner, [this](QString chapterId, QString body) -> QCoro::Task<void> {
            kept.append(chapterId + u'|' + body);
            co_return;
        }};
    QStringList chunks;
    QStringList finals;

    ~ProseRig() { runner.dispose(); }

    ChapterProseGenerationDraft prepare(const QString& chapterId) {
        return run(coordinator.prepare(chapterId, kGenWork));
    }
    // Success and failure share one list, told apart by a prefix. Comparing that list with a
    // single entry therefore proves that exactly one final callback ran, and of which kind.
    std::shared_ptr<CancelToken> start(const ChapterProseGenerationDraft& draft, const QString& note = {}) {
        return coordinator.start(
            draft, [this](const QString& text) { chunks.append(text); },
            [this](const QString& text) { finals.append(u"done "_qs + text); },
            [this](const QString& code) { finals.append(u"error "_qs + code); }, note);
    }
};

}  // namespace

class ChapterProseCoordinatorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void preparesTheDraftFromTheStory() {
        ProseRig rig;
        rig.space.plannedWords(2250);
        // The second alias is the character's own name with spaces around it. It must vanish after
        // trimming, so the draft's known names gain 小舟 and no second 林舟.
        rig.space.character(u"林舟"_qs, {u"小舟"_qs, u" 林舟 "_qs});
        rig.space.character(u"苏晚"_qs);
        rig.space.chapter(u"第一章"_qs, u"前章"_qs);
        const QString id = rig.space.chapter(u"第二章 雨夜"_qs, u"  本章概要  "_qs, u"  旧正文 "_qs);
        rig.space.chapter(u"第三章"_qs, u"  后章概要 "_qs);
        const ChapterProseGenerationDraft draft = rig.prepare(id);
        QCOMPARE(draft.chapterTitle, u"第二章 雨夜"_qs);
        QCOMPARE(draft.chapterNumber, 2);
        // 2250 planned words lie 250 from both 2000 and 2500, and a tie goes to the lower choice.
        QCOMPARE(draft.preferences.targetChars, 2000);
        QCOMPARE(draft.summary, u"本章概要"_qs);
        QCOMPARE(draft.nextChapterSummary, u"后章概要"_qs);
        // The order of the profiles is read from the repository instead of being assumed; the
        // aliases are expected after all the names.
        QStringList names;
        for (const story::StoryCharacterProfile& profile :
             run(rig.space.repository->characters().listCharacterProfiles(kGenWork))) {
            names.append(profile.name);
        }
        QCOMPARE(names.size(), 2);
        QCOMPARE(draft.knownNames, names + QStringList{u"小舟"_qs});
        QCOMPARE(draft.existingBodyChars, 3);
        QCOMPARE(draft.preflight.summaryChars, 4);
        QVERIFY(!draft.contextBlocks.empty());
        // Preferences passed in win over the planned words: the same chapter now gets 5000 instead
        // of 2000.
        const ChapterProseGenerationDraft given = run(rig.coordinator.prepare(
            id, kGenWork, ChapterProseGenerationPreferences{.targetChars = 5000}));
        QCOMPARE(given.preferences.targetChars, 5000);
    }

    // The minimum summary is 50 characters, so 49 leaves one missing. The refusal is thrown by the
    // start call itself, before anything is sent, and doesn't arrive through the error callback.
    void refusesAShortSummaryWithoutARequest() {
        ProseRig rig;
        const QString id = rig.space.chapter(u"一"_qs, repeated(49));
        const ChapterProseGenerationDraft draft = rig.prepare(id);
        QCOMPARE(draft.preflight.missingSummaryChars(), 1);
        QVERIFY_THROWS_EXCEPTION(StateError, rig.start(draft));
        QVERIFY(rig.space.sent(kCoordinatorStream).isEmpty());
    }

    void streamsChunksThenTheWholeTextWithTheExactBody() {
        ProseRig rig;
        const QString id = rig.space.chapter(u"一"_qs, repeated(50));
        rig.space.server.enqueue(u"POST"_qs, kCoordinatorStream,
                                 FakeQuilloryServer::eventStream(aigateway::parts(
                                     {aigateway::chunkEvent(u"雨"_qs), aigateway::chunkEvent(u"夜"_qs),
                                      aigateway::doneEvent()})));
        ChapterProseGenerationDraft draft = rig.prepare(id);
        // Changing the point of view yields a new draft value, so it must be assigned back or the
        // old one would be sent.
        draft = draft.withPov(ChapterProsePov::firstPerson);
        rig.start(draft, u"多写雨"_qs);
        QTRY_COMPARE(rig.finals, QStringList{u"done 雨夜"_qs});
        QCOMPARE(rig.chunks, (QStringList{u"雨"_qs, u"夜"_qs}));
        // The expected prompt is rebuilt from the same draft and note, so the comparison below
        // covers how the request is wrapped; the wording itself is checked against golden files
        // elsewhere.
        const ChapterProsePrompt prompt = buildChapterProsePrompt(draft.contextBlocks, draft.preferences, u"多写雨"_qs);
        QVERIFY(prompt.user.contains(u"第一人称“我”。"_qs));
        Json expected = Json::object();
        expected["messages"] = Json::array({Json{{"role", "system"}, {"content", json::toUtf8(prompt.system)}},
                                            Json{{"role", "user"}, {"content", json::toUtf8(prompt.user)}}});
        expected["action"] = "writeChapter";
        expected["qualityTier"] = "standard";
        expected["temperature"] = 0.9;
        QCOMPARE(json::dumpCompactText(rig.space.sentBody(kCoordinatorStream)), json::dumpCompactText(expected));
    }

    void cancellingStopsEveryCallbackAndLeavesTheStream() {
        ProseRig rig;
        const QString id = rig.space.chapter(u"一"_qs, repeated(60));
        // The first chunk goes out at once and the tail stays held. That leaves the run in
        // mid-stream, with one chunk delivered, for as long as the test needs to cancel it.
        rig.space.server.enqueue(u"POST"_qs, kCoordinatorStream,
                                 FakeQuilloryServer::eventStream(
                                     QList<FakeQuilloryServer::StreamPart>{{aigateway::chunkEvent(u"雨"_qs)}} +
                                     heldStreamTail(aigateway::chunkEvent(u"夜"_qs), aigateway::chunkEvent(u"夜"_qs),
                                                    aigateway::doneEvent())));
        const std::shared_ptr<CancelToken> token = rig.start(rig.prepare(id));
        QTRY_COMPARE(rig.chunks, QStringList{u"雨"_qs});
        rig.coordinator.cancel(token);
        QVERIFY(token->isCancelled());
        // Releasing must follow the cancel, or 夜 could arrive legitimately. The lists are checked
        // after the server has seen the client leave, when a late callback would already have
        // shown up.
        rig.space.server.releaseHeld();
        QTRY_VERIFY(rig.space.server.streams().value(0).clientLeft);
        QCOMPARE(rig.chunks, QStringList{u"雨"_qs});
        QVERIFY(rig.finals.isEmpty());
    }

    // The old body is kept just for the replace row, since appending loses nothing. Appending puts
    // a blank line between old and new text, but an empty chapter gets the new text without one.
    void appliesByMode_data() {
        QTest::addColumn<QString>("existing");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("append to an empty chapter") << QString() << false << u"新正文"_qs << QStringList{};
        QTest::newRow("append") << u"旧正文"_qs << false << u"旧正文\n\n新正文"_qs << QStringList{};
        QTest::newRow("replace") << u"旧正文"_qs << true << u"新正文"_qs << QStringList{u"|旧正文"_qs};
    }
    void appliesByMode() {
        QFETCH(QString, existing);
        QFETCH(bool, replace);
        QFETCH(QString, body);
        QFETCH(QStringList, kept);
        ProseRig rig;
        const QString id = rig.space.chapter(u"一"_qs, repeated(60), existing);
        const ChapterProseGenerationDraft draft = rig.prepare(id);
        // The text comes wrapped in a code fence, which has to be stripped before writing in
        // either mode.
        run(rig.coordinator.apply(draft, replace ? story::ChapterDraftWriteMode::Replace : story::ChapterDraftWriteMode::Append,
                                  u"```\n新正文\n```"_qs));
        QCOMPARE(rig.space.body(id), body);
        QStringList expected;
        // The data rows can't know the chapter id, which exists once the rig has made the chapter,
        // so it is put in front here.
        for (const QString& entry : kept) expected.append(id + entry);
        QCOMPARE(rig.kept, expected);
    }

    // Once the fence is stripped nothing remains. The refusal must come before the keep hook and
    // the write, otherwise a replace would wipe the chapter.
    void refusesATextThatIsOnlyACodeFence() {
        ProseRig rig;
        const QString id = rig.space.chapter(u"一"_qs, repeated(60), u"旧正文"_qs);
        const ChapterProseGenerationDraft draft = rig.prepare(id);
        QVERIFY_THROWS_EXCEPTION(StateError, run(rig.coordinator.apply(draft, story::ChapterDraftWriteMode::Replace,
                                                                       u"```markdown\n```"_qs)));
        QCOMPARE(rig.space.body(id), u"旧正文"_qs);
        QVERIFY(rig.kept.isEmpty());
    }
};

QUILLORY_TEST_CLASS(ChapterProseCoordinatorTest)

}  // namespace quillory::ai::test

#include "chapter_prose_coordinator_test.moc"
