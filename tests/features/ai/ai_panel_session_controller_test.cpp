/*
 * Drives the panel's session controller through its whole life against a fake gateway and a real
 * test database: loading context, starting, streaming or waiting for JSON, review, rewrite,
 * accept, cancel and dispose. PanelRig holds the story, the server and what the callbacks
 * received, and open() builds a controller over them. Settings and recipes are saved before
 * open(), because the controller reads them while it loads. Writing actions use the stream route
 * and the test polls for their end; an analysis uses the JSON route and is finished when start()
 * returns.
 */
#include "ai_gateway_events.h"
#include "latch.h"
#include "suggestion_mapper_fixture.h"
#include "test_registry.h"

#include "core/api_base_url_resolver.h"
#include "data/database/app_database.h"
#include "features/ai/application/ai_panel_session_controller.h"
#include "features/ai/data/ai_prompt_config_store.h"
#include "features/ai/domain/ai_assist_context_recipe.h"
#include "features/ai/domain/ai_error_codes.h"
#include "features/ai/domain/ai_gateway_results.h"
#include "features/ai/domain/ai_writing_preferences.h"
#include "features/story/data/story_graph_store.h"
#include "l10n/localized_text.h"

#include <QSignalSpy>
#include <QTest>

namespace quillory::ai::test {

using json::Json;
using quillory::test::FakeQuilloryServer;
namespace aigateway = quillory::test::aigateway;

// Writing actions such as polish and continueWriting go to this route, chapter analysis to the
// JSON one below. A reply queued on the wrong route would not be met by the action under test.
const QString kStreamRoute = QStringLiteral("/ai/text/stream");
const QString kJsonRoute = QStringLiteral("/ai/text/json");

// A panel over the fixture chapter against the fake gateway, with what its
// callbacks received.
struct PanelRig {
    MapperSpace space;
    FakeQuilloryServer server;
    // Read anew through the callback each time the controller asks, so a test can sign the panel
    // out by clearing it.
    std::optional<QString> token = QStringLiteral("jwt-1");
    QList<AiBillingResult> settlements;
    int analysisApplied = 0;
    std::unique_ptr<AiPanelSessionController> controller;

    PanelRig() {
        // The resolver captures this rig, so the address always comes from the rig's own server
        // and the rig must not be moved.
        installApiBaseUrlResolver([this] { return server.apiBaseUrl(); });
    }
    ~PanelRig() {
        // The controller goes first, because its callbacks write into the members below it. The
        // resolver is global and points at this rig, so it is cleared before the rig is gone.
        controller.reset();
        installApiBaseUrlResolver({});
    }

    AiPromptConfigStore store() { return AiPromptConfigStore(space.db); }

    // Builds a fresh controller and returns a reference that holds until the next open() or the
    // end of the rig. Passing false for the last argument leaves initialize() to the test, which
    // can then watch the loading itself.
    AiPanelSessionController& open(AiFunctionType action, std::vector<AiPanelInputTarget> targets = {},
                                   std::optional<QString> selected = std::nullopt, bool initialize = true) {
        AiPanelSessionInputs inputs{
            .accessTokenReader = [this]() -> QCoro::Task<std::optional<QString>> {
                // Copied out before returning, so the caller gets its own value even if the test
                // changes the token later.
                std::optional<QString> value = token;
                co_return value;
            },
            .chapterId = space.chapterId,
            .inputTargets = std::move(targets),
            .onBillingSettled = [this](const AiBillingResult& result) { settlements.append(result); },
            .onChapterAnalysisApplied = [this](QString, QString) -> QCoro::Task<void> {
                ++analysisApplied;
                co_return;
            },
            .selectedText = std::move(selected),
            .selectionLocalContext = std::nullopt,
            .action = action,
            .workId = story::test::kWork};
        controller = std::make_unique<AiPanelSessionController>(space.repository, std::move(inputs));
        // Without this step the panel stays idle and cannot start.
        if (initialize) {
            run(controller->initialize());
        }
        return *controller;
    }
    // The user message of the n-th request to the route.
    QString userMessage(const QString& route, int n = 0) {
        // The index counts from zero over the requests to this route alone, and it must exist:
        // at() does not tolerate one past the end.
        const QList<FakeQuilloryServer::Request> sent = server.requestsTo(QStringLiteral("POST"), route);
        const Json body = Json::parse(sent.at(n).body.toStdString());
        // The user message is the last in the list, after whatever comes before it in the prompt.
        return json::toQString(body["messages"].back()["content"].get<std::string>());
    }
};

// A chapter analysis with a summary, an event and a plain world rule, each quoted from the chapter.
Json panelAnalysis() {
    // The three parts lead to three suggestions of different kinds, which lets the accept tests
    // see how each kind is treated.
    Json analysis = Json::object();
    analysis["chapter"] = {{"summary", "林舟雨夜出城。"}};
    analysis["events"] = {{{"title", "雨夜交手"}, {"summary", "交手三招"}, {"evidence", "与黑衣人交手三招"}}};
    analysis["worldElements"] = {{{"type", "rule"},
                                  {"name", "夜禁"},
                                  {"summary", "夜里关城"},
                                  {"importance", "minor"},
                                  {"evidence", "今夜封城"}}};
    return analysis;
}

// The body of a transaction kept open, so every read queues behind it until release().
QCoro::Task<void> panelReadsHeldUntil(quillory::test::Latch& latch) { co_await latch.wait(); }

// Leaves the surrounding text empty; the test of the selection window fills it in by itself.
AiPanelInputTarget panelTarget(AiPanelInputScope scope, const QString& text) {
    return AiPanelInputTarget{.scope = scope, .text = text, .localContext = {}};
}

class AiPanelSessionControllerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aContextThatFailsToLoadLeavesOnlyTheSelectedText_data() {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<bool>("canStart");
        QTest::newRow("no text") << QString() << false;
        QTest::newRow("a selected text") << u"林舟推开门。"_qs << true;
    }
    void aContextThatFailsToLoadLeavesOnlyTheSelectedText() {
        QFETCH(QString, selected);
        QFETCH(bool, canStart);
        PanelRig rig;
        // Without its blocks table the story cannot be read for the context.
        run(rig.space.db->execute(u"DROP TABLE story_blocks"_qs));
        std::optional<QString> text;
        if (!selected.isEmpty()) {
            text = selected;
        }
        // Initialization is held back, so the spy can be attached before the first change is
        // signalled.
        AiPanelSessionController& panel = rig.open(AiFunctionType::polish, {}, text, false);
        QVERIFY(!panel.canStart());
        QSignalSpy changes(&panel, &AiPanelSessionController::changed);
        run(panel.initialize());
        // Loading signals twice even when it fails, and ends in ready, not in a phase of its own
        // for errors.
        QCOMPARE(changes.count(), 2);
        QCOMPARE(panel.snapshot().phase, AiSessionPhase::ready);
        QVERIFY(panel.snapshot().blocks.empty());
        // The error must be longer than its prefix, so the reason for the failure is known to
        // follow it.
        const QString error = panel.snapshot().error.value_or(QString());
        QVERIFY2(error.startsWith(AiPanelSessionController::kLoadFailedPrefix) &&
                     error.size() > AiPanelSessionController::kLoadFailedPrefix.size(),
                 qPrintable(error));
        // A selected text is enough to start on without any stored context; with neither, start
        // stays off.
        QCOMPARE(panel.canStart(), canStart);
        // Only once, from idle.
        run(panel.initialize());
        QCOMPARE(changes.count(), 2);
    }

    void aChapterWithNothingUsableNeverEnablesStart() {
        PanelRig rig;
        // A chapter that is not stored, for an action that reads no source: every block is empty or off.
        rig.space.chapterId = u"gone"_qs;
        AiOrderedMap<AiAssistContextRecipe> recipes = run(rig.store().loadAssistRecipes());
        AiAssistContextRecipe recipe = *recipes.find(u"continueWriting");
        // Both maps of the recipe have to be switched off; a single enabled source could still
        // bring in usable context.
        for (AiOrderedMap<ContextBlockConfig>* sources : {&recipe.contentSources, &recipe.graphSources}) {
            for (auto [key, config] : sources->entries()) {
                config.enabled = false;
                // The loop works on a copy of the entry, so the change reaches the recipe only
                // through this call.
                sources->set(key, config);
            }
        }
        // The recipe was copied out of the map as well, so it is put back and the whole map saved
        // before the panel loads.
        recipes.set(u"continueWriting"_qs, recipe);
        run(rig.store().saveAssistRecipes(recipes));
        AiPanelSessionController& panel = rig.open(AiFunctionType::continueWriting);
        QCOMPARE(panel.snapshot().phase, AiSessionPhase::ready);
        // Having nothing usable is not a load failure, so no error is shown.
        QCOMPARE(panel.snapshot().error, std::nullopt);
        QVERIFY(!panel.snapshot().hasUsableContext());
        QVERIFY(!panel.canStart());
        // start() is called although canStart() is false, which shows that the method refuses by
        // itself and does not rely on a disabled button.
        run(panel.start(u"继续"_qs));
        QCOMPARE(panel.snapshot().phase, AiSessionPhase::ready);
        QVERIFY(rig.server.requestsTo(u"POST"_qs, kStreamRoute).isEmpty());
    }

    void aRatioOverTheHardMaximumIsRefused() {
        PanelRig rig;
        AiWritingPreferences preferences;
        preferences.expandRatio = 2;
        run(rig.store().saveWritingPreferences(preferences));
        // 700 characters at the saved ratio of 2 make 1400, over the maximum of 1200.
        AiPanelSessionController& panel = rig.open(
            AiFunctionType::expand, {panelTarget(AiPanelInputScope::selection, QString(700, u'字'))});
        QCOMPARE(panel.writingRatioHardMaxChars(), 1200);
        // A saved ratio that is too large is kept and shown as it is; it blocks the start and is
        // not lowered silently.
        QCOMPARE(panel.writingRatioRequest()->ratio, 2.0);
        QVERIFY(!panel.canStart());
        QSignalSpy changes(&panel, &AiPanelSessionController::changed);
        // 700 × 1.5 = 1050 fits, so the change is taken, signalled once, and start opens up.
        panel.setWritingRatio(1.5);
        QCOMPARE(changes.count(), 1);
        QVERIFY(panel.canStart());
        // 700 × 2.5 = 1750 would be over again. The setter drops it without a signal and 1.5 stays
        // in force, unlike a ratio loaded from the preferences.
        panel.setWritingRatio(2.5);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(panel.writingRatioRequest()->ratio, 1.5);
    }

    void aStreamEndsInReviewOrWithTheClientsCode_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("candidates");
        // The number in each row selects the server's behaviour in the switch of the test body.
        QTest::newRow("two candidates") << 0 << QString() << 2;
        QTest::newRow("white space only") << 1 << u"upstream_empty_delivery"_qs << 0;
        QTest::newRow("an error event") << 2 << u"upstream_timeout"_qs << 0;
        QTest::newRow("a partial done") << 3 << u"upstream_stream_interrupted"_qs << 0;
        QTest::newRow("no done") << 4 << u"upstream_stream_interrupted"_qs << 0;
        QTest::newRow("a dropped connection") << 5 << u"ai_network_error"_qs << 0;
        QTest::newRow("402") << 6 << u"insufficient_credits"_qs << 0;
        QTest::newRow("no token") << 7 << u"unauthorized"_qs << 0;
        // These lines and those of the next row fail differently: data that is no object ends like
        // a stream without its end, while bytes that are not UTF-8 count as a network error.
        QTest::newRow("non-object lines") << 8 << u"upstream_stream_interrupted"_qs << 0;
        QTest::newRow("invalid UTF-8") << 9 << u"ai_network_error"_qs << 0;
    }
    void aStreamEndsInReviewOrWithTheClientsCode() {
        QFETCH(int, kind);
        QFETCH(QString, error);
        QFETCH(int, candidates);
        PanelRig rig;
        QList<QByteArray> script;
        FakeQuilloryServer::Reply reply;
        switch (kind) {
            case 0:
                // The first candidate is split over two chunks, so it can be cut correctly only
                // from the joined text.
                script = {aigateway::chunkEvent(u"【候选 1】\n雨夜里，林舟推门而入，"_qs),
                          aigateway::chunkEvent(u"看见苏晚。\n【候选 2】\n林舟推开门，雨声骤然涌入屋里。"_qs),
                          aigateway::doneEvent(u"complete"_qs, aigateway::billing(2, 98))};
                break;
            case 1:
                script = {aigateway::chunkEvent(u" \n "_qs), aigateway::doneEvent()};
                break;
            case 2:
                script = {aigateway::chunkEvent(u"甲"_qs), aigateway::errorEvent(u"upstream_timeout"_qs)};
                break;
            case 3:
                script = aigateway::partialDoneScript();
                break;
            case 4:
                script = aigateway::missingDoneScript();
                break;
            case 8:
                script = aigateway::nonObjectDataScript();
                break;
            case 9:
                script = aigateway::invalidUtf8Script();
                break;
            // The dropped connection and the 402 build their own replies below, and the row
            // without a token leaves its script empty.
            default:
                break;
        }
        if (kind == 5) {
            reply = aigateway::droppedStream();
        } else if (kind == 6) {
            reply = FakeQuilloryServer::answerJson(402, Json{{"ok", false}});
        } else {
            reply = FakeQuilloryServer::eventStream(aigateway::parts(script));
        }
        rig.server.enqueue(u"POST"_qs, kStreamRoute, reply);
        // Cleared before the panel is opened, so no part of the run can see the earlier token.
        if (kind == 7) {
            rig.token.reset();
        }
        AiPanelSessionController& panel = rig.open(AiFunctionType::polish,
                                                   {panelTarget(AiPanelInputScope::selection, u"林舟推开门。"_qs)});
        QStringList seen;
        // Records the visible text at each change, since the intermediate states are gone once the
        // stream has ended.
        connect(&panel, &AiPanelSessionController::changed, &panel,
                [&] { seen << panel.snapshot().streamingText; });
        run(panel.start(u"更有画面感"_qs));
        // Failures return to ready, where the user can start again. Only a result with candidates
        // goes on to review.
        const AiSessionPhase end = error.isEmpty() ? AiSessionPhase::reviewing : AiSessionPhase::ready;
        // start() may return while the stream is still running, so the end phase is polled for.
        QTRY_COMPARE(panel.snapshot().phase, end);
        // The dash stands for no error, so a missing error and an empty one are not confused.
        const QString code = panel.snapshot().error.value_or(u"-"_qs);
        if (kind == 5) {
            // Qt 6.4 at times finishes a chunked body cut off between two chunks without an error.
            QVERIFY2(code == error || code == u"upstream_stream_interrupted"_qs, qPrintable(code));
        } else {
            QCOMPARE(code, error.isEmpty() ? u"-"_qs : error);
        }
        QCOMPARE(static_cast<int>(panel.snapshot().candidates.size()), candidates);
        if (kind == 0) {
            // Each chunk grows the text before the result is reviewed.
            QVERIFY(seen.contains(u"【候选 1】\n雨夜里，林舟推门而入，"_qs));
            QCOMPARE(panel.snapshot().completedText, panel.snapshot().streamingText);
            QVERIFY(panel.snapshot().qualityReview.has_value());
            QCOMPARE(panel.snapshot().candidates[1].text, u"林舟推开门，雨声骤然涌入屋里。"_qs);
            // The settlement comes from the billing part of the done event, and it must reach the
            // listener exactly once.
            QCOMPARE(rig.settlements.size(), 1);
        } else {
            // Text that arrived before the failure, like 甲 in the error event row, does not stay
            // on the panel.
            QCOMPARE(panel.snapshot().streamingText, QString());
        }
    }

    void aPromptOverItsBudgetIsRefusedWithItsOwnText() {
        PanelRig rig;
        AiOrderedMap<AiAssistContextRecipe> recipes = run(rig.store().loadAssistRecipes());
        AiAssistContextRecipe polish = *recipes.find(u"polish");
        // No prompt fits one token, even with every optional block dropped.
        polish.tokenBudget = 1;
        recipes.set(u"polish"_qs, polish);
        run(rig.store().saveAssistRecipes(recipes));
        AiPanelSessionController& panel =
            rig.open(AiFunctionType::polish, {panelTarget(AiPanelInputScope::selection, u"林舟推开门。"_qs)});
        // The budget does not affect canStart(): it is first checked when start() builds the
        // prompt.
        QVERIFY(panel.canStart());
        run(panel.start(QString()));
        QCOMPARE(panel.snapshot().phase, AiSessionPhase::ready);
        // The message appears as it is, not as a gateway code, since the refusal happens here
        // before any request.
        QCOMPARE(panel.snapshot().error,
                 std::optional<QString>(
                     u"Prompt exceeds the configured token budget even after optional context trimming."_qs));
        QVERIFY(rig.server.requestsTo(u"POST"_qs, kStreamRoute).isEmpty());
    }

    void aCancelledOrDisposedStreamChangesNothingMore_data() {
        QTest::addColumn<bool>("dispose");
        QTest::newRow("cancel") << false;
        QTest::newRow("dispose") << true;
    }
    void aCancelledOrDisposedStreamChangesNothingMore() {
        QFETCH(bool, dispose);
        PanelRig rig;
        // The first chunk goes out at once, while the second and the done event wait on the server
        // until they are released.
        QList<FakeQuilloryServer::StreamPart> parts = aigateway::parts({aigateway::chunkEvent(u"甲"_qs)});
        parts.append(aigateway::heldPart(aigateway::chunkEvent(u"乙"_qs) + aigateway::doneEvent()));
        rig.server.enqueue(u"POST"_qs, kStreamRoute, FakeQuilloryServer::eventStream(parts));
        // Meant for the fresh start after a cancel; the dispose row returns before it would be
        // used.
        rig.server.enqueue(u"POST"_qs, kStreamRoute,
                           FakeQuilloryServer::eventStream(aigateway::parts(
                               {aigateway::chunkEvent(u"丙丙丙丙丙丙丙丙丙丙丙丙丙丙丙丙丙丙丙丙丙丙丙丙丙丙"_qs),
                                aigateway::doneEvent()})));
        AiPanelSessionController& panel = rig.open(AiFunctionType::polish,
                                                   {panelTarget(AiPanelInputScope::selection, u"林舟推开门。"_qs)});
        run(panel.start(QString()));
        QTRY_COMPARE(panel.snapshot().streamingText, u"甲"_qs);
        // Both waits are needed: the chunk has reached the panel, and the rest of the stream is
        // known to be held.
        QTRY_COMPARE(rig.server.heldCount(), 1);
        // Attached after the first chunk, so it counts nothing but what the cancel or the dispose
        // causes and what follows it.
        QSignalSpy changes(&panel, &AiPanelSessionController::changed);
        if (dispose) {
            panel.dispose();
        } else {
            // Cancelling takes effect at once, without the event loop: the phase and the cleared
            // text are checked on the next lines.
            panel.cancelGeneration();
            QCOMPARE(panel.snapshot().phase, AiSessionPhase::ready);
            QCOMPARE(panel.snapshot().streamingText, QString());
        }
        // A cancel may signal on its own account, so its signals form the baseline for the check
        // further down.
        const int notified = changes.count();
        // Waits until the server has seen the client leave, which proves the request was really
        // dropped and not just ignored.
        QTRY_VERIFY(rig.server.streams().value(0).clientLeft);
        rig.server.releaseHeld();
        // Gives the event loop one turn, so a late chunk would have its chance to show up.
        QTest::qWait(0);
        QCOMPARE(changes.count(), notified);
        // After dispose the last text stays as it was, because the panel no longer changes; after
        // a cancel it is empty.
        QCOMPARE(panel.snapshot().streamingText, QString(dispose ? u"甲"_qs : QString()));
        if (dispose) {
            QCOMPARE(notified, 0);
            return;
        }
        // A cancelled panel can be started again, and nothing of 甲 or 乙 may leak into the new
        // result.
        run(panel.start(QString()));
        QTRY_COMPARE(panel.snapshot().phase, AiSessionPhase::reviewing);
        QCOMPARE(panel.snapshot().completedText, u"丙丙丙丙丙丙丙丙丙丙丙丙丙丙丙丙丙丙丙丙丙丙丙丙丙丙"_qs);
    }

    void aCancelWhileTheQualityTierIsReadSendsNothing() {
        PanelRig rig;
        // Just one reply is queued for two starts, so the second can succeed only if the first
        // took nothing.
        rig.server.enqueue(
            u"POST"_qs, kStreamRoute,
            FakeQuilloryServer::eventStream(aigateway::parts(
                {aigateway::chunkEvent(u"林舟推开门，雨声涌入。"_qs), aigateway::doneEvent()})));
        AiPanelSessionController& panel =
            rig.open(AiFunctionType::polish, {panelTarget(AiPanelInputScope::selection, u"林舟推开门。"_qs)});
        quillory::test::Latch latch;
        // The open transaction makes the panel's next database read wait, which stops the run at a
        // known point before it sends.
        QCoro::Task<void> holding = rig.space.db->transaction(
            [&latch](database::Transaction&) { return panelReadsHeldUntil(latch); });
        // A QCoro task runs at once up to its first real wait, so the call returns with the run
        // parked on the read.
        QCoro::Task<void> first = panel.start(QString());
        // The run waits for the tier behind the open transaction.
        QVERIFY(!first.isReady());
        // The cancel arrives while start() is suspended, so the run has to notice it after
        // resuming.
        panel.cancelGeneration();
        // The latch must be released before either task is awaited, as both depend on it. The
        // parked run then resumes and ends quietly.
        latch.release();
        run(std::move(holding));
        run(std::move(first));
        QCOMPARE(panel.snapshot().phase, AiSessionPhase::ready);
        // A cancel by the user is not an error, even when it interrupts the preparation.
        QCOMPARE(panel.snapshot().error, std::nullopt);
        run(panel.start(QString()));
        QTRY_COMPARE(panel.snapshot().phase, AiSessionPhase::reviewing);
        // The one reply went to the second run: the first sent nothing.
        QCOMPARE(int(rig.server.requestsTo(u"POST"_qs, kStreamRoute).size()), 1);
    }

    void rewriteMergesTheHintsIntoTheInput_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("first");
        // The added request is set off from an existing input by a blank line. Without an input it
        // stands first, with no blank line above it.
        QTest::newRow("an input") << u"写得紧凑"_qs << u"写得紧凑\n\n请结合上一次结果的问题重试："_qs;
        QTest::newRow("no input") << QString() << u"请结合上一次结果的问题重试："_qs;
    }
    void rewriteMergesTheHintsIntoTheInput() {
        QFETCH(QString, input);
        QFETCH(QString, first);
        PanelRig rig;
        // Three replies for three runs: the start and two rewrites.
        for (int i = 0; i < 3; ++i) {
            // Short and twice the same: a retry is recommended.
            rig.server.enqueue(u"POST"_qs, kStreamRoute,
                               FakeQuilloryServer::eventStream(aigateway::parts(
                                   {aigateway::chunkEvent(u"【候选 1】\n短\n【候选 2】\n短"_qs), aigateway::doneEvent()})));
        }
        AiPanelSessionController& panel = rig.open(AiFunctionType::polish,
                                                   {panelTarget(AiPanelInputScope::selection, u"林舟推开门。"_qs)});
        run(panel.start(input));
        QTRY_COMPARE(panel.snapshot().phase, AiSessionPhase::reviewing);
        // The hint is read before rewriting, because the next run replaces the review it belongs
        // to.
        const QString hint = *panel.snapshot().qualityReview->retryHint;
        // The spaces around the extra text are trimmed, as the expected message below shows.
        run(panel.rewrite(u" 多写环境 "_qs));
        QTRY_COMPARE(panel.snapshot().phase, AiSessionPhase::reviewing);
        // The merged input has up to three layers: the user's own words, the hint from the review,
        // then the extra request.
        const QString once = first + hint + u"\n\n请结合上一次结果的问题重试：多写环境"_qs;
        QVERIFY2(rig.userMessage(kStreamRoute, 1).contains(once), qPrintable(rig.userMessage(kStreamRoute, 1)));
        // Inputs build up: the second rewrite starts from the merged text of the first, not from
        // the original input, and with no extra text it adds just the new hint.
        run(panel.rewrite());
        QTRY_COMPARE(panel.snapshot().phase, AiSessionPhase::reviewing);
        QVERIFY(rig.userMessage(kStreamRoute, 2).contains(once + u"\n\n请结合上一次结果的问题重试："_qs + hint));
    }

    void theLocalContextIsNeverCutInsideACharacter() {
        PanelRig rig;
        // Only the request matters here, so an error event is enough to end the run.
        rig.server.enqueue(u"POST"_qs, kStreamRoute,
                           FakeQuilloryServer::eventStream(aigateway::parts({aigateway::errorEvent()})));
        const AiSelectionContextWindow window = AiAssistContextRecipe::defaultSelectionWindowFor(u"polish"_qs);
        // The filler on each side is one shorter than its window, so a window of 1 would leave
        // nothing to look for.
        QVERIFY(window.beforeChars > 1 && window.afterChars > 1);
        // This character takes two UTF-16 units, which makes it possible to cut it in half.
        const QString key = QString::fromUcs4(U"\U0001F511");
        AiPanelInputTarget target = panelTarget(AiPanelInputScope::selection, u"林舟推开门。"_qs);
        // One unit more than the window on each side, the cut falling inside the pair.
        target.localContext = {key + QString(window.beforeChars - 1, u'前'), QString(window.afterChars - 1, u'后') + key};
        AiPanelSessionController& panel = rig.open(AiFunctionType::polish, {target});
        run(panel.start(QString()));
        QTRY_COMPARE(panel.snapshot().phase, AiSessionPhase::ready);
        const QString sent = rig.userMessage(kStreamRoute);
        QVERIFY(sent.contains(QString(window.beforeChars - 1, u'前')));
        QVERIFY(sent.contains(QString(window.afterChars - 1, u'后')));
        // A run as long as the full window would mean the test had not placed its cut where it
        // intended.
        QVERIFY(!sent.contains(QString(window.beforeChars, u'前')));
        QVERIFY(!sent.contains(key));
        // Half a pair turns into U+FFFD when it is encoded as UTF-8, so its absence shows that no
        // half was sent.
        QVERIFY(!sent.contains(QChar(0xFFFD)));
    }

    void anAnalysisIsShownIndentedAndAnOvertakenAnswerDropped() {
        PanelRig rig;
        const Json first = {{"chapter", {{"summary", "第一次"}}}};
        const Json second = {{"chapter", {{"summary", "第二次"}}}};
        FakeQuilloryServer::Reply held = FakeQuilloryServer::held(aigateway::jsonAnswer(first, aigateway::billing(1, 9)));
        rig.server.enqueue(u"POST"_qs, kJsonRoute, held);
        rig.server.enqueue(u"POST"_qs, kJsonRoute, aigateway::jsonAnswer(second, aigateway::billing(1, 8)));
        AiPanelSessionController& panel = rig.open(AiFunctionType::analyzeChapter);
        // The task is kept and not awaited, since its answer is held back and it cannot finish
        // yet.
        QCoro::Task<void> overtaken = panel.start(QString());
        // The first request must have arrived before the cancel, or it might never be sent and
        // nothing would be overtaken.
        QTRY_COMPARE(rig.server.heldCount(), 1);
        panel.cancelGeneration();
        run(panel.start(QString()));
        // No polling is needed: for an analysis start() returns after the answer has been handled.
        QCOMPARE(panel.snapshot().phase, AiSessionPhase::reviewing);
        // The answer is shown as JSON indented by two spaces, not in the compact form it travels
        // in.
        QCOMPARE(panel.snapshot().completedText, json::toQString(second.dump(2)));
        rig.server.releaseHeld();
        // Lets the cancelled run finish with its late answer, which must not replace the second
        // result or reopen a review.
        run(std::move(overtaken));
        QCOMPARE(panel.snapshot().completedText, json::toQString(second.dump(2)));
        // Both calls were billed.
        QCOMPARE(rig.settlements.size(), 2);
    }

    void anAcceptedWritingResultBecomesOneSuggestion() {
        PanelRig rig;
        rig.server.enqueue(u"POST"_qs, kStreamRoute,
                           FakeQuilloryServer::eventStream(aigateway::parts(
                               {aigateway::chunkEvent(u"林舟推开门，雨声骤然涌入屋里，灯火摇晃，他看见苏晚站在檐下。"_qs),
                                aigateway::doneEvent()})));
        // No input target is passed, since continuing a chapter needs no selection.
        AiPanelSessionController& panel = rig.open(AiFunctionType::continueWriting);
        run(panel.start(u"继续"_qs));
        QTRY_COMPARE(panel.snapshot().phase, AiSessionPhase::reviewing);
        const AiPanelAcceptResult accepted = run(panel.accept());
        QCOMPARE(accepted.suggestionIds.size(), 1);
        QCOMPARE(accepted.text, std::optional<QString>(u"林舟推开门，雨声骤然涌入屋里，灯火摇晃，他看见苏晚站在檐下。"_qs));
        // One written text becomes one suggestion and is handed back for use, so no list has to be
        // reviewed.
        QVERIFY(!accepted.showReviewDialog);
        QCOMPARE(panel.snapshot().phase, AiSessionPhase::applied);
        // Accepting stores the suggestion without applying it to the chapter; its status is still
        // proposed.
        QCOMPARE(rig.space.suggestion(accepted.suggestionIds[0]).status, u"proposed"_qs);
        // Nothing more to accept.
        QCOMPARE(run(panel.accept()), AiPanelAcceptResult::empty());
    }

    void anAnalysisWithReviewOffAppliesAllButWhatTheAuthorMustSee_data() {
        QTest::addColumn<bool>("review");
        QTest::newRow("review off") << false;
        QTest::newRow("review on") << true;
    }
    void anAnalysisWithReviewOffAppliesAllButWhatTheAuthorMustSee() {
        QFETCH(bool, review);
        PanelRig rig;
        // The author's own summary refuses the analysis's chapter meta.
        rig.space.setSummary(u"作者写的概要"_qs);
        // Stored before the panel is opened, along with the author's summary above, so the run
        // sees both.
        run(rig.store().saveAiResultReviewEnabled(review));
        const Json analysis = panelAnalysis();
        rig.server.enqueue(u"POST"_qs, kJsonRoute, aigateway::jsonAnswer(analysis));
        AiPanelSessionController& panel = rig.open(AiFunctionType::analyzeChapter);
        run(panel.start(QString()));
        QCOMPARE(panel.snapshot().phase, AiSessionPhase::reviewing);
        const AiPanelAcceptResult accepted = run(panel.accept());
        QCOMPARE(accepted.suggestionIds.size(), 3);
        // An analysis yields no text to insert, in contrast to a writing result.
        QCOMPARE(accepted.text, std::nullopt);
        QCOMPARE(accepted.showReviewDialog, review);
        QStringList statuses;
        for (const QString& id : accepted.suggestionIds) {
            statuses << rig.space.suggestion(id).status;
        }
        // chapter_meta, event, world rule.
        QCOMPARE(statuses, review ? QStringList(3, u"proposed"_qs)
                                  : (QStringList{u"proposed"_qs, u"applied"_qs, u"proposed"_qs}));
        // The callback fires once for the whole analysis, not once per suggestion, and not at all
        // when everything waits for review.
        QCOMPARE(rig.analysisApplied, review ? 0 : 1);
        // Suggestions left as proposed are a normal outcome and must not show up as an error.
        QCOMPARE(panel.snapshot().error, std::nullopt);
    }

    void aRefusedMappingStaysInReview() {
        PanelRig rig;
        // Two equal answers, one for the start and one for the rewrite, so that the second accept
        // meets a chapter version already handled.
        rig.server.enqueue(u"POST"_qs, kJsonRoute, aigateway::jsonAnswer(panelAnalysis()));
        rig.server.enqueue(u"POST"_qs, kJsonRoute, aigateway::jsonAnswer(panelAnalysis()));
        AiPanelSessionController& panel = rig.open(AiFunctionType::analyzeChapter);
        run(panel.start(QString()));
        // The empty summary is filled at once: the event and the world rule remain.
        QCOMPARE(run(panel.accept()).suggestionIds.size(), 2);
        // The rewrite itself succeeds and returns to review; the refusal comes later, from
        // accepting.
        run(panel.rewrite());
        QCOMPARE(panel.snapshot().phase, AiSessionPhase::reviewing);
        // The same chapter version was analysed once already.
        QCOMPARE(run(panel.accept()), AiPanelAcceptResult::empty());
        // Unlike a successful accept, a refused one keeps the phase, so the result stays on screen
        // together with its error.
        QCOMPARE(panel.snapshot().phase, AiSessionPhase::reviewing);
        // A refusal on this machine is told apart from a failed request, in the interface's language.
        const std::optional<QString> error = panel.snapshot().error;
        // The snapshot holds a wrapped form of the mapper's message, and the display function
        // below turns it into localized text with the reason filled in.
        QCOMPARE(error, std::optional<QString>(aiLocalApplyFailure(AiSuggestionMapper::kAlreadyAnalysedMessage)));
        QCOMPARE(aiDisplayErrorMessage(*error),
                 l10n::textOf(u"aiApplyFailed"_qs, {{u"reason"_qs, l10n::textOf(u"aiApplyReasonAlreadyAnalysed"_qs)}}));
        QVERIFY(aiDisplayErrorMessage(*error) != l10n::textOf(u"aiErrorRequestFailed"_qs));
    }

    void aScopeChangeRebuildsOnlyTheManifest() {
        PanelRig rig;
        // Of the two targets the first is selected at the beginning, which is why choosing the
        // selection scope below changes nothing.
        AiPanelSessionController& panel =
            rig.open(AiFunctionType::polish, {panelTarget(AiPanelInputScope::selection, u"林舟推开门。"_qs),
                                              panelTarget(AiPanelInputScope::paragraph, u"林舟推开门，看见苏晚。"_qs)});
        QSignalSpy changes(&panel, &AiPanelSessionController::changed);
        // Taken after loading, so that any statement run by the scope change would raise the
        // count.
        const qint64 statements = rig.space.db->statementCount();
        // Choosing the scope already in use is ignored and sends no signal.
        panel.selectInputScope(AiPanelInputScope::selection);
        QCOMPARE(changes.count(), 0);
        panel.selectInputScope(AiPanelInputScope::paragraph);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(panel.selectedInputTarget()->scope, AiPanelInputScope::paragraph);
        // The writing options have to follow the selected target, otherwise a run would describe
        // one scope and send another.
        QCOMPARE(panel.writingOptions()->scope, std::optional(AiPanelInputScope::paragraph));
        // The count is unchanged, so the new scope works from the context read at loading and does
        // not go back to the database.
        QCOMPARE(rig.space.db->statementCount(), statements);
    }
};

QUILLORY_TEST_CLASS(AiPanelSessionControllerTest)

}  // namespace quillory::ai::test

#include "ai_panel_session_controller_test.moc"
