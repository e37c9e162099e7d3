/*
 * Drives the summary flow as a user would, through a shown window: settings checks, the report
 * sheet, the progress panel, then the result, the empty outcome or the error, and the undo.
 * FlowSpace starts the flow as a coroutine and provides its services; the test then waits for each
 * panel by object name, clicks in it and goes on to the next. A test must lead the flow to its
 * end, because the running coroutine keeps a pointer to the space. What the flow returned, the
 * messages shown and the stored summary are compared afterwards.
 */
#include "test_registry.h"
#include "ladder_space.h"
#include "open_panel.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "screenshots.h"

#include "core/api_base_url_resolver.h"
#include "features/ai/application/book_analysis_auto_adopter.h"
#include "features/ai/application/rhythm_hierarchy_reader.h"
#include "features/ai/data/ai_prompt_config_store.h"
#include "features/ai/presentation/rhythm_node_summary_dialogs.h"
#include "features/ai/presentation/rhythm_node_summary_flow.h"
#include "shared/controls/switch.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace quillory::ai::test {

namespace {

// The flow over a window, a workspace like RunnerSpace's and the fake gateway.
struct FlowSpace : LadderSpace {
    QWidget window;
    QStringList messages;
    int signIns = 0;
    // Read when the services are put together, so it must be set before the flow starts.
    bool withUndo = true;
    // When set, the undo throws this text instead of rolling the run back.
    std::optional<QString> undoFailure;
    QString base;
    // The outer optional is empty while the flow runs. The inner one is empty when the flow has
    // ended without a new summary for the caller.
    std::optional<std::optional<QString>> result;
    std::optional<QCoro::Task<void>> flow;

    FlowSpace() {
        base = gateway.server.apiBaseUrl();
        // The address is read at each request for it, so a test can change it after the space has
        // been built.
        installApiBaseUrlResolver([this] { return base; });
        summarisedChapters(4);
        // Neither beat is given a summary here, unlike in RunnerSpace where b has an old one.
        // Completing the stage therefore finds both beats missing.
        outline({u"=book 1-4"_qs, u"+s 1-4"_qs, u"-a 1-2"_qs, u"-b 3-4"_qs}, u"ai"_qs);
        window.resize(1100, 760);
        window.show();
        [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(&window);
    }
    // The resolver refers to this space and would otherwise outlive it.
    ~FlowSpace() { installApiBaseUrlResolver({}); }

    // Without an undo the function is left empty, which is how the flow learns that none can be
    // offered.
    RhythmNodeSummaryFlowServices services() {
        RhythmNodeSummaryFlowServices given;
        given.db = db;
        given.clock = &clock;
        given.openSignIn = [this] { ++signIns; };
        given.showMessage = [this](const QString& text) { messages << text; };
        if (withUndo) {
            given.undoRun = [this](QString runId) -> QCoro::Task<void> {
                if (undoFailure) throw StateError(*undoFailure);
                // The adopter lives in the coroutine's frame, so it is still there while the
                // rollback is awaited.
                BookAnalysisAutoAdopter adopter(repository, runs);
                co_await adopter.rollbackRun(std::move(runId));
            };
        }
        given.network = gateway.network.get();
        given.timers = gateway.timers;
        return given;
    }
    // Starts the flow and returns at its first wait. The panels appear only when the test lets the
    // event loop run, as the waiting helpers below do.
    void start(const QString& label) {
        const RhythmHierarchy hierarchy = run(RhythmHierarchyReader(repository).load(kWork));
        // Copied out, because the hierarchy is gone when this method returns while the flow still
        // needs the node.
        const story::RhythmTreeOutlineNode node = *hierarchy.outline->node(nodes[label]);
        auto token = gateway.token;
        AiAccessTokenReader reader = [token] { return gatewayRigReadToken(token); };
        // The lambda captures nothing and takes all it needs as parameters. Parameters are kept in
        // the coroutine's frame; captures would die with the lambda object at the end of this
        // method.
        auto body = [](FlowSpace* space, AiAccessTokenReader tokens, story::RhythmTreeOutlineNode target,
                       RhythmNodeSummaryFlowServices given) -> QCoro::Task<void> {
            QCoro::Task<std::optional<QString>> shown = showRhythmNodeSummaryFlow(
                std::move(tokens), &space->window, std::move(target), {}, space->repository, kWork, std::move(given));
            // Set only when the flow returns. If it throws, the result stays empty and the wait
            // for the end runs out.
            space->result = co_await shown;
        };
        flow.emplace(body(this, std::move(reader), node, services()));
    }
    bool finished() { return QTest::qWaitFor([this] { return result.has_value(); }, 10000); }
    // The open panel once it shows the named content.
    QWidget* showing(const QString& key) {
        // Looked up afresh on each try, since the flow replaces one panel by another. After 10
        // seconds the result of the last try is returned, which can be null.
        QWidget* found = nullptr;
        [[maybe_unused]] const bool shown = QTest::qWaitFor(
            [&] {
                app::AppPanelLayer* layer = quillory::test::openPanel(window);
                found = layer != nullptr ? layer->findChild<QWidget*>(key) : nullptr;
                return found != nullptr && found->isVisible();
            },
            10000);
        return found;
    }
    template <class W = QPushButton>
    W* in(QWidget* content, const QString& name) {
        // Accepts a null panel, so a panel that never came leads to a failed check and not to a
        // crash.
        return content != nullptr ? content->findChild<W*>(name) : nullptr;
    }
    bool visible(QWidget* content, const QString& name) {
        QWidget* child = in<QWidget>(content, name);
        // Asks whether the child would show together with its panel, so the button's own state is
        // tested and not the window's.
        return child != nullptr && child->isVisibleTo(content);
    }
    void click(QWidget* content, const QString& name) {
        QPushButton* target = in(content, name);
        // A failure leaves only this helper. The test is marked as failed but runs on with its
        // next line.
        QVERIFY2(target != nullptr, qPrintable(name));
        QTest::mouseClick(target, Qt::LeftButton);
    }
    void shoot(const QString& picture) {
        // Leaves the panel some time to settle before the picture is taken. A picture that cannot
        // be saved fails the test.
        QTest::qWait(150);
        QVERIFY(window.grab().save(quillory::test::screenshotPath(u"ai/rhythm_summary/"_qs + picture + u".png"_qs)));
    }
};

}  // namespace

class RhythmNodeSummaryFlowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Zero has no decimals, other amounts have two: 1.5 becomes 1.50.
    void costIsShownAsPlainDecimals_data() {
        QTest::addColumn<double>("cost");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << 0.0 << u"0"_qs;
        QTest::newRow("one and a half") << 1.5 << u"1.50"_qs;
    }
    void costIsShownAsPlainDecimals() {
        QFETCH(double, cost);
        QFETCH(QString, text);
        QCOMPARE(formatRhythmSummaryCost(cost), text);
    }

    // An empty message means that none may be shown. Being signed out leads to the sign-in instead
    // of a text.
    void settingsEndTheFlowBeforeAnyReport_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("message");
        QTest::newRow("signed out") << u"token"_qs << QString();
        QTest::newRow("AI off") << u"off"_qs << u"AI 功能已关闭，请先在设置中开启"_qs;
        QTest::newRow("no backend") << u"base"_qs << u"尚未配置 AI 后端地址"_qs;
    }
    void settingsEndTheFlowBeforeAnyReport() {
        QFETCH(QString, setting);
        QFETCH(QString, message);
        const quillory::test::ScopedLanguage chinese(u"zh"_qs);
        FlowSpace space;
        // Each row spoils one setting and leaves the others in order, so the outcome can be traced
        // to it.
        if (setting == u"token") space.gateway.token->value.reset();
        if (setting == u"off") run(AiPromptConfigStore(space.db).saveAiEnabled(false));
        // Blanks alone count as no address.
        if (setting == u"base") space.base = u"  "_qs;
        space.start(u"a"_qs);
        QVERIFY(space.finished());
        QCOMPARE(*space.result, std::optional<QString>());
        QCOMPARE(space.signIns, setting == u"token" ? 1 : 0);
        QCOMPARE(space.messages, message.isEmpty() ? QStringList{} : QStringList{message});
        // The flow must stop before it opens a panel or sends a request.
        QVERIFY(quillory::test::openPanel(space.window) == nullptr);
        QCOMPARE(space.calls(), 0);
    }

    void aReadyBeatIsSummarisedAndKept_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("zh") << u"zh"_qs;
        QTest::newRow("en") << u"en"_qs;
    }
    void aReadyBeatIsSummarisedAndKept() {
        QFETCH(QString, language);
        const quillory::test::ScopedLanguage scoped(language);
        const quillory::test::ScopedProductLook look;
        FlowSpace space;
        // The reply is held back so that the progress panel stays open until it has been checked
        // and photographed.
        space.reply(FakeQuilloryServer::held(ladderReply(u"甲的新概要。"_qs, 1.5)));
        space.start(u"a"_qs);
        QWidget* sheet = space.showing(u"rhythm-node-summary-preflight"_qs);
        QVERIFY(sheet);
        // All chapters of a have summaries, so it can start at once and there is nothing to
        // complete first.
        QVERIFY(space.visible(sheet, u"rhythm-summary-start"_qs));
        QVERIFY(!space.visible(sheet, u"rhythm-summary-complete"_qs));
        space.shoot(u"preflight_ready_"_qs + language);
        space.click(sheet, u"rhythm-summary-start"_qs);
        QWidget* progress = space.showing(u"rhythm-node-summary-progress"_qs);
        QVERIFY(progress);
        QTRY_VERIFY(space.visible(progress, u"rhythm-summary-progress-line"_qs));
        space.shoot(u"progress_"_qs + language);
        space.gateway.server.releaseHeld();
        QWidget* result = space.showing(u"rhythm-node-summary-result"_qs);
        QVERIFY(result);
        QCOMPARE(space.in<QLabel>(result, u"rhythm-summary-new"_qs)->text(), u"甲的新概要。"_qs);
        // The cost of 1.5 from the reply reaches the user with two decimals.
        QVERIFY(space.in<QLabel>(result, u"rhythm-summary-counts"_qs)->text().contains(u"1.50"_qs));
        space.shoot(u"result_"_qs + language);
        space.click(result, u"rhythm-summary-done"_qs);
        QVERIFY(space.finished());
        // Closing with Done hands the new text to the caller.
        QCOMPARE(*space.result, std::optional(u"甲的新概要。"_qs));
    }

    void aBlockedReportShowsItsBlocks_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("zh") << u"zh"_qs;
        QTest::newRow("en") << u"en"_qs;
    }
    void aBlockedReportShowsItsBlocks() {
        QFETCH(QString, language);
        const quillory::test::ScopedLanguage scoped(language);
        const quillory::test::ScopedProductLook look;
        FlowSpace space;
        // Takes the summary from chapter 1, an input of a, which leaves the report blocked. This
        // is the LadderSpace method for chapters.
        space.summarise(space.chapterIds[0], QString());
        space.start(u"a"_qs);
        QWidget* sheet = space.showing(u"rhythm-node-summary-preflight"_qs);
        QVERIFY(sheet);
        QVERIFY(!space.visible(sheet, u"rhythm-summary-start"_qs));
        QVERIFY(space.visible(sheet, u"rhythm-summary-resolve-hint"_qs));
        space.shoot(u"preflight_blocked_"_qs + language);
        space.click(sheet, u"rhythm-summary-cancel"_qs);
        QVERIFY(space.finished());
        QCOMPARE(space.calls(), 0);
    }

    // The start button is hidden at first and appears once the switch is on.
    void anAuthorWrittenNodeStartsOnlyWithTheSwitch_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("zh") << u"zh"_qs;
        QTest::newRow("en") << u"en"_qs;
    }
    void anAuthorWrittenNodeStartsOnlyWithTheSwitch() {
        QFETCH(QString, language);
        const quillory::test::ScopedLanguage scoped(language);
        const quillory::test::ScopedProductLook look;
        FlowSpace space;
        space.setBlock(u"a"_qs, std::nullopt, u"manual"_qs, u"作者的甲。"_qs);
        space.reply(ladderReply(u"甲的新概要。"_qs));
        space.start(u"a"_qs);
        QWidget* sheet = space.showing(u"rhythm-node-summary-preflight"_qs);
        QVERIFY(sheet);
        QVERIFY(!space.visible(sheet, u"rhythm-summary-start"_qs));
        // Turning the switch on asks for the report again, this time with overwriting allowed.
        QTest::mouseClick(space.in<controls::Switch>(sheet, u"rhythm-summary-override"_qs), Qt::LeftButton);
        QVERIFY(space.visible(sheet, u"rhythm-summary-start"_qs));
        space.shoot(u"preflight_author_written_"_qs + language);
        space.click(sheet, u"rhythm-summary-start"_qs);
        QWidget* result = space.showing(u"rhythm-node-summary-result"_qs);
        QVERIFY(result);
        space.click(result, u"rhythm-summary-done"_qs);
        QVERIFY(space.finished());
        QCOMPARE(space.blockOf(u"a"_qs).summary, u"甲的新概要。"_qs);
        // The run carries the report built again with the override.
        const database::AiAnalysisRun record = run(space.runs.listRuns(kWork)).front();
        QVERIFY(record.preflightJson.contains(u"本次会用 AI 总结覆盖人工概要"_qs));
    }

    void cancellingEndsAfterTheCurrentNode() {
        const quillory::test::ScopedLanguage chinese(u"zh"_qs);
        FlowSpace space;
        space.reply(FakeQuilloryServer::held(ladderReply(u"甲"_qs)));
        space.start(u"s"_qs);
        QWidget* sheet = space.showing(u"rhythm-node-summary-preflight"_qs);
        // The stage has missing beats, so it is started through completion and not directly.
        space.click(sheet, u"rhythm-summary-complete"_qs);
        QWidget* progress = space.showing(u"rhythm-node-summary-progress"_qs);
        // Waits until the request for a has reached the server. An earlier click would cancel
        // before any node had begun.
        QTRY_COMPARE(space.gateway.server.heldCount(), 1);
        space.click(progress, u"rhythm-summary-progress-cancel"_qs);
        // The pending reply is still used: a is written, b is never asked for, and the calls stay
        // at 1.
        space.gateway.server.releaseHeld();
        QVERIFY(space.finished());
        QCOMPARE(space.messages, QStringList{u"已取消总结"_qs});
        QCOMPARE(space.blockOf(u"a"_qs).summary, u"甲"_qs);
        QCOMPARE(space.calls(), 1);
    }

    // Beat a is written and the next request is refused, so the stage gets no text. The result
    // panel still opens because something was written, but the caller receives nothing.
    void onlyDescendantsWrittenReturnsNothing() {
        const quillory::test::ScopedLanguage chinese(u"zh"_qs);
        FlowSpace space;
        space.reply(ladderReply(u"甲"_qs));
        space.reply(ladderRefusal(500, "content_blocked"));
        space.start(u"s"_qs);
        space.click(space.showing(u"rhythm-node-summary-preflight"_qs), u"rhythm-summary-complete"_qs);
        QWidget* result = space.showing(u"rhythm-node-summary-result"_qs);
        QVERIFY(result);
        QCOMPARE(quillory::test::openPanel(space.window)->options().title,
                 u"目标节点未写入"_qs);
        space.click(result, u"rhythm-summary-done"_qs);
        QVERIFY(space.finished());
        QCOMPARE(*space.result, std::optional<QString>());
        QCOMPARE(space.messages, QStringList{u"目标节点未写入概要，本次只补写了部分下级"_qs});
    }

    // With no write at all a separate dialog replaces the result. The refusal counts as one failed
    // node, not as a skipped one.
    void zeroWritesShowTheirCounts() {
        const quillory::test::ScopedLanguage chinese(u"zh"_qs);
        FlowSpace space;
        space.reply(ladderRefusal(500, "content_blocked"));
        space.start(u"a"_qs);
        space.click(space.showing(u"rhythm-node-summary-preflight"_qs), u"rhythm-summary-start"_qs);
        QWidget* dialog = space.showing(u"rhythm-node-summary-no-writes"_qs);
        QVERIFY(dialog);
        QCOMPARE(space.in<QLabel>(dialog, u"rhythm-summary-counts"_qs)->text(), u"跳过 0 个节点，失败 1 个。"_qs);
        space.click(dialog, u"rhythm-summary-close"_qs);
        QVERIFY(space.finished());
    }

    // Lacking credits ends the run with an exception, so the error dialog appears where a refused
    // text would give counts. The caller gets no summary.
    void aFailedRunShowsTheErrorDialog() {
        const quillory::test::ScopedLanguage english(u"en"_qs);
        FlowSpace space;
        space.reply(ladderRefusal(402, "insufficient_credits"));
        space.start(u"a"_qs);
        space.click(space.showing(u"rhythm-node-summary-preflight"_qs), u"rhythm-summary-start"_qs);
        QWidget* dialog = space.showing(u"rhythm-node-summary-error"_qs);
        QVERIFY(dialog);
        QCOMPARE(space.in<QLabel>(dialog, u"rhythm-summary-error-text"_qs)->text(), u"insufficient_credits"_qs);
        space.click(dialog, u"rhythm-summary-close"_qs);
        QVERIFY(space.finished());
        QCOMPARE(*space.result, std::optional<QString>());
    }

    // An undo that works restores the empty summary a had before. One that fails leaves the new
    // text in place and shows the reason.
    void undoingTheRunSaysHowItWent_data() {
        QTest::addColumn<std::optional<QString>>("failure");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("summary");
        QTest::newRow("undone") << std::optional<QString>() << u"已撤销本次总结"_qs << QString();
        QTest::newRow("failed") << std::optional(u"库忙"_qs) << u"撤销失败：库忙"_qs << u"甲"_qs;
    }
    void undoingTheRunSaysHowItWent() {
        QFETCH(std::optional<QString>, failure);
        QFETCH(QString, message);
        QFETCH(QString, summary);
        const quillory::test::ScopedLanguage chinese(u"zh"_qs);
        FlowSpace space;
        space.undoFailure = failure;
        space.reply(ladderReply(u"甲"_qs));
        space.start(u"a"_qs);
        space.click(space.showing(u"rhythm-node-summary-preflight"_qs), u"rhythm-summary-start"_qs);
        space.click(space.showing(u"rhythm-node-summary-result"_qs), u"rhythm-summary-undo"_qs);
        QVERIFY(space.finished());
        // The caller gets nothing in either row, even when the failed undo has left the new
        // summary stored.
        QCOMPARE(*space.result, std::optional<QString>());
        QCOMPARE(space.messages, QStringList{message});
        QCOMPARE(space.blockOf(u"a"_qs).summary, summary);
    }

    void withoutAnUndoOnlyDoneIsOffered() {
        FlowSpace space;
        space.withUndo = false;
        space.reply(ladderReply(u"甲"_qs));
        space.start(u"a"_qs);
        space.click(space.showing(u"rhythm-node-summary-preflight"_qs), u"rhythm-summary-start"_qs);
        QWidget* result = space.showing(u"rhythm-node-summary-result"_qs);
        // The button does not exist at all in this case; a hidden one would still be found.
        QVERIFY(space.in(result, u"rhythm-summary-undo"_qs) == nullptr);
        space.click(result, u"rhythm-summary-done"_qs);
        QVERIFY(space.finished());
    }
};

QUILLORY_TEST_CLASS(RhythmNodeSummaryFlowTest)

}  // namespace quillory::ai::test

#include "rhythm_node_summary_flow_test.moc"
