/*
 * Checks the texts and buttons of the preflight, progress and result sheets, using fixed sample
 * data and no real analysis. SheetHost opens a sheet over a shown window and finds its view by
 * name; a test then clicks buttons and checks labels, the panel on top or whether the sheet's task
 * has finished. The progress test builds its view directly and feeds it through a
 * WholeBookProgressHolder. Wording depends on the language, so the scoped language is set before a
 * view is built. Some tests also save pictures.
 */
#include "open_panel.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "screenshots.h"
#include "task_runner.h"
#include "test_registry.h"

#include "features/ai/presentation/whole_book_analysis_sheets.h"
#include "features/ai/presentation/whole_book_analysis_strings.h"
#include "shared/cards/elided_label.h"
#include "shell/app_panel.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <stdexcept>

using namespace quillory;
using namespace quillory::ai;

namespace {

using namespace std::chrono_literals;

// One sheet open over a shown window.
struct SheetHost {
    // The window is shown first because Qt reports a child as visible only when its ancestors are
    // shown, and open waits for a visible view. The fixed size also sets the size of the pictures.
    SheetHost() {
        window.resize(1100, 760);
        window.show();
        [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(&window);
    }
    // The views carry no meta-object of their own: found by name.
    template <class View>
    View* open(WholeBookSheet sheet, const QString& name, std::function<QWidget*(app::AppPanel&)> content) {
        // The task is kept in the host, since it finishes when the sheet closes and closed()
        // watches for that. Opening another sheet replaces the earlier task.
        shown.emplace(showWholeBookSheet(&window, sheet, WholeBookStrings::current(), std::move(content)));
        View* found = nullptr;
        // The panel may appear some event loop turns later, so this polls for up to five seconds.
        // The cast is dynamic_cast because qobject_cast needs a meta-object. Where no widget of
        // that name and type turns up the result is null, so callers check it before use.
        [[maybe_unused]] const bool ready = QTest::qWaitFor(
            [&] {
                app::AppPanelLayer* layer = quillory::test::openPanel(window);
                found = layer != nullptr ? dynamic_cast<View*>(layer->findChild<QWidget*>(name)) : nullptr;
                return found != nullptr && found->isVisible();
            },
            5000);
        return found;
    }
    // The result and the callback are captured by value, so the content builder does not depend on
    // the caller's temporaries. An empty rollback is accepted, and the button is shown all the
    // same.
    WholeBookResultView* result(const WholeBookAnalysisRunResult& given, WholeBookResultView::Rollback rollback = {}) {
        return open<WholeBookResultView>(WholeBookSheet::result, u"whole-book-result"_qs, [given, rollback](app::AppPanel& panel) -> QWidget* {
            return new WholeBookResultView(given, WholeBookStrings::current(), rollback, panel);
        });
    }
    // False after five seconds, also when no sheet was opened.
    bool closed() { return QTest::qWaitFor([this] { return shown && shown->isReady(); }, 5000); }
    // The wait runs the event loop, so pending layout and painting are done before the grab. A
    // failed QVERIFY here records the failure but leaves just this helper; the calling test goes
    // on.
    void shoot(const QString& picture) {
        QTest::qWait(150);
        QVERIFY(window.grab().save(quillory::test::screenshotPath(u"ai/whole_book_flow/"_qs + picture + u".png"_qs)));
    }

    // Declared before the task, so that it is destroyed after it: the task was given this window
    // as its parent.
    QWidget window;
    std::optional<QCoro::Task<std::optional<QVariant>>> shown;
};

QString textOf(QWidget* content, const QString& name) {
    auto* label = content->findChild<QLabel*>(name);
    return label != nullptr ? label->text() : QStringLiteral("<none>");
}

// Texts keep the order in which findChildren meets the labels, and the result test compares them
// as an ordered list.
QStringList textsOf(QWidget* content, const QString& name) {
    QStringList texts;
    for (QLabel* label : content->findChildren<QLabel*>(name)) texts << label->text();
    return texts;
}

// The numbers fit together: 10 chapters to analyse, 1 skipped and 1 too short make the total of
// 12. Ten ids with eight titles give the "2 more" ending checked in the pictures test.
WholeBookAnalysisPreflight samplePreflight() {
    WholeBookAnalysisPreflight preflight;
    preflight.workId = u"w"_qs;
    preflight.workTitle = u"长夜行"_qs;
    preflight.totalChapters = 12;
    for (int i = 1; i <= 10; ++i) preflight.toAnalyzeChapterIds << u"c%1"_qs.arg(i);
    for (int i = 1; i <= 8; ++i) preflight.toAnalyzeChapterTitles << u"第%1章 灯火"_qs.arg(i);
    preflight.skippedChapterIds = {u"c11"_qs};
    preflight.insufficientChapterIds = {u"c12"_qs};
    preflight.estimatedDuration = 185s;
    preflight.estimatedCost = 0.5;
    preflight.warnings = {u"1 章字数不足 100，本次不分析。"_qs};
    preflight.rhythmBeatCount = 4;
    preflight.rhythmStageCount = 2;
    preflight.hasRhythmBook = true;
    preflight.uncoveredChapterCount = 3;
    return preflight;
}

// The first failure is a chapter and later ones are facts, so any count above zero includes a
// failed chapter. The two failure metrics stop at 1: nine failures give nine list entries, with
// failedChapters 1 and factsFailed 1.
WholeBookAnalysisRunResult sampleResult(WholeBookAnalysisRunStatus status, int failures) {
    WholeBookAnalysisRunResult result;
    result.runId = u"run-1"_qs;
    result.status = status;
    result.metrics.analyzedChapters = 9;
    result.metrics.failedChapters = failures > 0 ? 1 : 0;
    // Created and updated are shown as one sum: 5 and 2 appear as 7, with 2 updated.
    result.metrics.charactersCreated = 5;
    result.metrics.charactersUpdated = 2;
    result.metrics.eventsCreated = 4;
    result.metrics.relationshipsChanged = 1;
    result.metrics.worldFactsCreated = 3;
    result.metrics.beatSummariesWritten = 4;
    result.metrics.factsFailed = failures > 1 ? 1 : 0;
    for (int i = 1; i <= failures; ++i) {
        result.failures.push_back({u"第%1章 灯火"_qs.arg(i), u"upstream_timeout"_qs,
                                   i == 1 ? WholeBookAnalysisFailureKind::chapter : WholeBookAnalysisFailureKind::fact});
    }
    return result;
}

}  // namespace

class WholeBookFlowSheetsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // 59 and 60 sit on either side of the switch to minutes. From there the seconds take two
    // digits: 185 s is 3 times 60 plus 5, shown as 3m 05s.
    void durations_data() {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("expected");
        QTest::newRow("59 s zh") << 59 << true << u"59秒"_qs;
        QTest::newRow("60 s zh") << 60 << true << u"1分00秒"_qs;
        QTest::newRow("185 s zh") << 185 << true << u"3分05秒"_qs;
        QTest::newRow("59 s en") << 59 << false << u"59s"_qs;
        QTest::newRow("60 s en") << 60 << false << u"1m 00s"_qs;
        QTest::newRow("185 s en") << 185 << false << u"3m 05s"_qs;
    }
    void durations() {
        QFETCH(int, seconds);
        QFETCH(bool, chinese);
        QFETCH(QString, expected);
        // The extra 900 ms must be cut off, not rounded: 59.9 s still reads 59 s, where rounding
        // would give a full minute.
        QCOMPARE(wholeBookDuration(std::chrono::milliseconds(seconds * 1000 + 900), chinese), expected);
    }

    void lineBuilders() {
        QCOMPARE(wholeBookQuotaRange(WholeBookAnalysisOptions::standard(), true), u"角色 3–8 · 事件 2–5 · 关系 1–3 · 世界 1–3"_qs);
        QCOMPARE(wholeBookQuotaRange(WholeBookAnalysisOptions::standard(), false), u"cast 3–8 · events 2–5 · relations 1–3 · lore 1–3"_qs);
        QCOMPARE(WholeBookStrings{true}.costValue(0.5), u"约 0.50"_qs);
        QCOMPARE(WholeBookStrings{false}.costValue(0.5), u"~0.50"_qs);
        WholeBookAnalysisMetrics metrics;
        metrics.charactersCreated = 5;
        metrics.charactersUpdated = 2;
        QVERIFY(WholeBookStrings{true}.resultSummary(metrics).contains(u"角色 7（更新 2） · "_qs));
        QVERIFY(WholeBookStrings{false}.resultSummary(metrics).contains(u"Characters 7 (2 updated) · "_qs));
        // The total stays 7, but with nothing updated the bracket has to disappear.
        metrics.charactersCreated = 7;
        metrics.charactersUpdated = 0;
        QVERIFY(WholeBookStrings{true}.resultSummary(metrics).contains(u"角色 7 · "_qs));
        QVERIFY(!WholeBookStrings{true}.resultSummary(metrics).contains(u"更新"_qs));
        // Kinds with a zero count are left out, here the third argument. In the English line below
        // that argument is 1 and is printed last, after the summaries.
        QCOMPARE(WholeBookStrings{true}.failuresByKindLine(1, 2, 0, 3), u"章节 1 · 事实写入 2 · 逐级摘要 3"_qs);
        QCOMPARE(WholeBookStrings{false}.failuresByKindLine(1, 2, 1, 3),
                 u"Chapters 1 · Facts 2 · Summaries 3 · Structure notices 1"_qs);
    }

    void progressShowsEachReport_data() {
        QTest::addColumn<int>("phase");
        QTest::addColumn<QString>("title");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("titleLine");
        QTest::addColumn<bool>("counts");
        QTest::addColumn<int>("bar");
        // The bar runs in thousandths of the total. Completed 2, skipped 1 and failed 1 make 4
        // handled chapters, so 4 of 10 gives 400.
        QTest::newRow("a chapter with its title") << int(WholeBookAnalysisPhase::chapterAnalysis) << u"长街"_qs
                                                  << qint64(10) << u"4 / 10"_qs << u"第 6 章 长街"_qs << true << 400;
        QTest::newRow("no title") << int(WholeBookAnalysisPhase::chapterAnalysis) << QString() << qint64(10)
                                  << u"4 / 10"_qs << QString() << true << 400;
        // In the ladder phase the count reads 5 instead of 4, the title appears without a chapter
        // number and the counts line is hidden, while the bar stays at 400.
        QTest::newRow("the ladder") << int(WholeBookAnalysisPhase::summaryLadder) << u"第一幕"_qs << qint64(10)
                                    << u"5 / 10"_qs << u"第一幕"_qs << false << 400;
        // A total of zero must give an empty bar rather than a division by zero.
        QTest::newRow("no total") << int(WholeBookAnalysisPhase::chapterAnalysis) << QString() << qint64(0)
                                  << u"4 / 0"_qs << QString() << true << 0;
        // 4 of 3 would be 1333, so the bar is held at its maximum of 1000.
        QTest::newRow("beyond the total") << int(WholeBookAnalysisPhase::chapterAnalysis) << QString() << qint64(3)
                                          << u"4 / 3"_qs << QString() << true << 1000;
    }
    void progressShowsEachReport() {
        QFETCH(int, phase);
        QFETCH(QString, title);
        QFETCH(qint64, total);
        QFETCH(QString, count);
        QFETCH(QString, titleLine);
        QFETCH(bool, counts);
        QFETCH(int, bar);
        const quillory::test::ScopedLanguage chinese(u"zh"_qs);
        // The holder and both counters are declared before the view, so they outlive the view and
        // callbacks that refer to them.
        WholeBookProgressHolder holder;
        int pauses = 0;
        int cancels = 0;
        WholeBookProgressView view(holder, WholeBookStrings{true}, [&pauses] { ++pauses; }, [&cancels] { ++cancels; });
        view.show();
        // Until a report gets through, a placeholder stands in for the progress lines.
        QVERIFY(view.findChild<QLabel*>(u"whole-book-progress-empty"_qs)->isVisible());
        WholeBookAnalysisProgress report;
        report.phase = WholeBookAnalysisPhase(phase);
        // Counted from zero: index 5 is shown as chapter 6 in the title line.
        report.currentIndex = 5;
        report.totalChapters = total;
        report.completedChapters = 2;
        report.skippedChapters = 1;
        report.failedChapters = 1;
        // Characters 3 and events 2 are added up to the 5 facts in the counts line.
        report.charactersWritten = 3;
        report.eventsWritten = 2;
        report.elapsed = 65s;
        report.estimatedRemaining = 185s;
        report.currentChapterTitle = title;
        report.message = u"第 6 章完成"_qs;
        holder.report(report);
        // Dropped: the holder is not live yet.
        QVERIFY(!holder.value());
        // Going live does not bring back the dropped report, so the test sends it again.
        holder.setLive(true);
        holder.report(report);
        QVERIFY(!view.findChild<QLabel*>(u"whole-book-progress-empty"_qs)->isVisible());
        QCOMPARE(view.countLine()->text(), count);
        // An empty title hides the line instead of leaving a blank one.
        QCOMPARE(view.titleLine()->isVisible(), !titleLine.isEmpty());
        if (!titleLine.isEmpty()) QCOMPARE(view.titleLine()->text(), titleLine);
        QCOMPARE(view.countsLine()->isVisible(), counts);
        if (counts) QCOMPARE(view.countsLine()->text(), u"完成 2 · 跳过 1 · 失败 1 · 已写入 5 条事实"_qs);
        QCOMPARE(view.timeLine()->text(), u"已用 1分05秒 · 预计剩余 3分05秒"_qs);
        QCOMPARE(view.messageLine()->text(), u"第 6 章完成"_qs);
        QCOMPARE(view.bar()->value(), bar);
        // Without an estimate the separator goes too, leaving just the elapsed time.
        report.estimatedRemaining.reset();
        holder.report(report);
        QCOMPARE(view.timeLine()->text(), u"已用 1分05秒"_qs);
        // Once the holder is off again, a late report must not overwrite the last message shown.
        holder.setLive(false);
        report.message = u"迟到的报告"_qs;
        holder.report(report);
        QCOMPARE(view.messageLine()->text(), u"第 6 章完成"_qs);
        // The holder is no longer live at this point, yet both buttons still have to reach their
        // callbacks, once per click.
        QTest::mouseClick(view.findChild<QAbstractButton*>(u"whole-book-progress-pause"_qs), Qt::LeftButton);
        QTest::mouseClick(view.findChild<QAbstractButton*>(u"whole-book-progress-cancel"_qs), Qt::LeftButton);
        QCOMPARE(pauses, 1);
        QCOMPARE(cancels, 1);
    }

    void resultTitles_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("title");
        QTest::newRow("completed") << int(WholeBookAnalysisRunStatus::completed) << u"全书分析完成"_qs;
        QTest::newRow("paused") << int(WholeBookAnalysisRunStatus::paused) << u"全书分析已暂停"_qs;
        QTest::newRow("cancelled") << int(WholeBookAnalysisRunStatus::cancelled) << u"全书分析已取消"_qs;
    }
    void resultTitles() {
        QFETCH(int, status);
        QFETCH(QString, title);
        const quillory::test::ScopedLanguage chinese(u"zh"_qs);
        SheetHost host;
        // No failures here, so the retry button must be absent; the failure card test covers the
        // opposite case.
        WholeBookResultView* view = host.result(sampleResult(WholeBookAnalysisRunStatus(status), 0));
        QVERIFY(view);
        QCOMPARE(textOf(view, u"whole-book-sheet-title"_qs), title);
        // Offered for every status; no retry without failed chapters.
        QVERIFY(view->findChild<QAbstractButton*>(u"whole-book-result-rollback"_qs));
        QVERIFY(!view->findChild<QAbstractButton*>(u"whole-book-result-retry"_qs));
        // The list is compared whole, so an additional line would fail: the 4 beat summaries in
        // the sample add none.
        QCOMPARE(textsOf(view, u"whole-book-result-line"_qs),
                 (QStringList{u"分析 9 章，跳过 0 章，失败 0 章。"_qs,
                              u"角色 7（更新 2） · 事件 4 · 关系变化 1 · 世界事实 3。"_qs}));
        // Closing ends the sheet's task, which is what closed() waits for.
        view->findChild<QAbstractButton*>(u"whole-book-result-close"_qs)->click();
        QVERIFY(host.closed());
    }

    void failureCards_data() {
        QTest::addColumn<int>("failures");
        QTest::addColumn<int>("cards");
        QTest::addColumn<QString>("overflow");
        // Eight is the most cards shown. A ninth failure adds no card but an overflow line that
        // gives the full count, 9, not the one left out.
        QTest::newRow("8") << 8 << 8 << u"<none>"_qs;
        QTest::newRow("9") << 9 << 8 << u"… 共 9 条，完整列表见「分析历史」。"_qs;
    }
    void failureCards() {
        QFETCH(int, failures);
        QFETCH(int, cards);
        QFETCH(QString, overflow);
        const quillory::test::ScopedLanguage chinese(u"zh"_qs);
        const quillory::test::ScopedProductLook look;
        SheetHost host;
        WholeBookResultView* view = host.result(sampleResult(WholeBookAnalysisRunStatus::completed, failures));
        QVERIFY(view);
        QCOMPARE(view->findChildren<QWidget*>(u"whole-book-result-failure"_qs).size(), cards);
        QCOMPARE(textOf(view, u"whole-book-result-overflow"_qs), overflow);
        QCOMPARE(textsOf(view, u"whole-book-result-failure-subject"_qs).first(), u"第1章 灯火"_qs);
        // Present in both rows, since the sample's first failure is a chapter.
        QVERIFY(view->findChild<QAbstractButton*>(u"whole-book-result-retry"_qs));
        if (failures == 9) host.shoot(u"result_zh"_qs);
    }

    void rollBack_data() {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<bool>("fails");
        QTest::newRow("declined") << false << false;
        QTest::newRow("confirmed") << true << false;
        QTest::newRow("failing") << true << true;
    }
    void rollBack() {
        QFETCH(bool, confirm);
        QFETCH(bool, fails);
        const quillory::test::ScopedLanguage chinese(u"zh"_qs);
        SheetHost host;
        int calls = 0;
        // The call is counted before the throw, so the failing row also expects 1. Because this is
        // a coroutine, the exception is kept in the task and comes out when that is awaited, not
        // from the call itself.
        WholeBookResultView::Rollback rollback = [&calls, fails]() -> QCoro::Task<void> {
            ++calls;
            if (fails) throw std::runtime_error("records are locked");
            co_return;
        };
        WholeBookResultView* view = host.result(sampleResult(WholeBookAnalysisRunStatus::paused, 0), rollback);
        QVERIFY(view);
        // A QPointer, because a confirmed rollback closes this sheet and its layer may be
        // destroyed while the test still holds it.
        const QPointer<app::AppPanelLayer> sheet = quillory::test::openPanel(host.window);
        view->findChild<QAbstractButton*>(u"whole-book-result-rollback"_qs)->click();
        app::AppPanelLayer* question = nullptr;
        // The click does not bring the question up at once. The condition is evaluated again on
        // each try, so question ends up as the panel that has replaced the sheet on top.
        QTRY_VERIFY((question = quillory::test::openPanel(host.window)) != sheet.data());
        QCOMPARE(textOf(question, u"whole-book-rollback-confirm-text"_qs), u"撤销后，本次运行写入的内容都会被还原。"_qs);
        question->findChild<QAbstractButton*>(confirm ? u"whole-book-rollback-confirm-ok"_qs
                                                      : u"whole-book-rollback-confirm-cancel"_qs)
            ->click();
        QTRY_COMPARE(calls, confirm ? 1 : 0);
        // After a successful rollback both panels are gone and null is expected. If the user
        // declines or the rollback fails, the question closes and the result sheet is on top
        // again.
        QTRY_COMPARE(quillory::test::openPanel(host.window), confirm && !fails ? nullptr : sheet.data());
        if (fails) {
            // The sheet stays open to show the error, which ends with the exception's own text.
            QTRY_VERIFY(view->findChild<QLabel*>(u"whole-book-result-error"_qs)->isVisible());
            QCOMPARE(textOf(view, u"whole-book-result-error"_qs), u"撤销失败：records are locked"_qs);
        }
    }

    void screenshots_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("zh") << u"zh"_qs;
        QTest::newRow("en") << u"en"_qs;
    }
    // Takes the preflight sheet from opening to its answer in both languages, then shows the
    // progress sheet in Chinese.
    void screenshots() {
        QFETCH(QString, language);
        const quillory::test::ScopedLanguage scoped(language);
        const quillory::test::ScopedProductLook look;
        SheetHost host;
        const WholeBookAnalysisPreflight preflight = samplePreflight();
        const bool chinese = language == u"zh"_qs;
        auto* sheet = host.open<WholeBookAnalysisPreflightSheet>(
            WholeBookSheet::preflight, u"whole-book-preflight"_qs, [preflight, chinese](app::AppPanel& panel) -> QWidget* {
                return new WholeBookAnalysisPreflightSheet(preflight, chinese, WholeBookAnalysisOptions::standard(), panel);
            });
        QVERIFY(sheet);
        QVERIFY(sheet->startButton()->isEnabled());
        // Every sample title contains this character once, so the count is the number of titles
        // listed. The titles are book content and stay Chinese in the English sheet.
        QCOMPARE(textOf(sheet, u"whole-book-preflight-titles"_qs).count(u"第"_qs), 8);
        // Ten to analyse, eight listed: the other two are counted.
        QVERIFY(textOf(sheet, u"whole-book-preflight-titles"_qs)
                    .endsWith(chinese ? u"等，另有 2 章"_qs : u", and 2 more"_qs));
        // The search starts at the cost section, because rows elsewhere in the sheet may use the
        // same label name.
        QCOMPARE(textsOf(sheet->findChild<QWidget*>(u"whole-book-preflight-cost"_qs), u"whole-book-row-value"_qs),
                 QStringList{chinese ? u"约 0.50"_qs : u"~0.50"_qs});
        host.shoot(u"preflight_"_qs + language);
        // The rest of the preview: cost, caps, ladder scope, what is written and the warnings.
        if (auto* scroll = sheet->findChild<QScrollArea*>()) scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        host.shoot(u"preflight_end_"_qs + language);
        sheet->findChild<QAbstractButton*>(u"whole-book-preflight-start"_qs)->click();
        QVERIFY(host.closed());
        // Moves the finished task out of the host to read its answer, so closed() has to come
        // before this; the next open stores a new task. The start button must answer true, while a
        // sheet closed without an answer would give an empty QVariant and fail below.
        const std::optional<QVariant> answer = quillory::test::run(std::move(*host.shown));
        QCOMPARE(answer.value_or(QVariant()), QVariant(true));
        if (!chinese) return;

        // Passed to the view by reference and declared after the host, so it would be destroyed
        // before the host's window. The sheet is therefore finished at the end of the test while
        // the holder still exists.
        WholeBookProgressHolder holder;
        auto* progress = host.open<WholeBookProgressView>(WholeBookSheet::progress, u"whole-book-progress"_qs, [&holder](app::AppPanel&) -> QWidget* {
            return new WholeBookProgressView(holder, WholeBookStrings{true}, {}, {});
        });
        QVERIFY(progress);
        // Has to come before the report, which would be dropped otherwise and leave the
        // placeholder in the picture.
        holder.setLive(true);
        WholeBookAnalysisProgress report;
        report.phase = WholeBookAnalysisPhase::chapterAnalysis;
        report.currentIndex = 3;
        report.totalChapters = 12;
        report.completedChapters = 3;
        report.charactersWritten = 4;
        report.eventsWritten = 2;
        report.elapsed = 95s;
        report.estimatedRemaining = 280s;
        report.currentChapterTitle = u"长街夜雨"_qs;
        report.message = u"第 3 章完成：角色 2 · 事件 1"_qs;
        holder.report(report);
        host.shoot(u"progress_zh"_qs);
        // No button is clicked here and the callbacks are empty, so the test itself ends the
        // panel, without an answer.
        quillory::test::openPanel(host.window)->finish(std::nullopt);
        QVERIFY(host.closed());
    }
};

QUILLORY_TEST_CLASS(WholeBookFlowSheetsTest)
#include "whole_book_flow_sheets_test.moc"
