/*
 * Checks the analysis history page, its tiles, its rollback and the run detail dialog against runs
 * written to a test database. A test first writes runs with a HistoryRig, whose clock moves on
 * with each one, and then opens the page, which reads them and lists the newest first. Tiles are
 * found by run id, dialogs are looked for in the rig's window, and texts are compared with the
 * catalogue in the current language. Labels therefore need a language in force before they are
 * built, in the data functions too.
 */
#include "test_registry.h"

#include "inbox_fixture.h"
#include "open_panel.h"
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "scoped_time_zone.h"

#include "core/app_error.h"
#include "features/ai/presentation/analysis_history_page.h"
#include "features/ai/presentation/analysis_run_detail_dialog.h"
#include "features/ai/presentation/analysis_run_tile.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_icon_role.h"
#include "shared/cards/elided_label.h"
#include "shell/app_panel.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace quillory;
using namespace quillory::ai;
using namespace quillory::ai::adoptiontest;

namespace {

using database::AiAnalysisRun;
using database::AiAnalysisRunItem;

// 2024-03-07 09:05 in Shanghai.
const qint64 kStart = QDateTime(QDate(2024, 3, 7), QTime(1, 5), Qt::UTC).toMSecsSinceEpoch();

// Looks the key up at the moment of the call, so the result is in whichever language is in force
// then. An expected text must be made under the same language as the page it is compared with.
QString text(const char* key, std::initializer_list<std::pair<const char*, QString>> args = {}) {
    l10n::TextArgs given;
    for (const auto& [name, value] : args) given.push_back({QString::fromLatin1(name), value});
    return l10n::textOf(QString::fromLatin1(key), given);
}

// Members are destroyed in reverse, so the window and the page inside it go while the space they
// read from still exists. The zone comes first, so local time is already Shanghai's when the space
// and the page are made.
struct HistoryRig {
    test::ScopedTimeZone zone{"Asia/Shanghai"};
    HistorySpace space;
    QWidget window;
    QStringList messages;
    QPointer<AnalysisHistoryPage> page;

    HistoryRig() {
        // The fixture's own first run is not part of these histories.
        space.sql(QStringLiteral("DELETE FROM ai_analysis_runs"));
        // The run helpers step on a minute from here, so a first run is dated 09:06 and a second
        // 09:07.
        space.clock.now = kStart;
        window.resize(760, 900);
        new QVBoxLayout(&window);
        window.layout()->setContentsMargins(0, 0, 0, 0);
        window.show();
    }
    // Panels can still be open when a failed check has left a test early. The loop finishes them
    // one after the other until openPanel finds none, before the window goes.
    ~HistoryRig() {
        while (app::AppPanelLayer* layer = test::openPanel(window)) layer->finish(std::nullopt);
    }

    // Shows the page over the runs written so far and returns once its first read has ended, so
    // tiles and chips can be looked up right away. Write the runs before this call.
    AnalysisHistoryPage& open(bool embedded = false) {
        AnalysisHistoryPageInputs inputs;
        // Sharing ownership with an empty pointer gives a shared_ptr that points at the space's
        // member and never deletes it. The space must therefore outlive the page.
        inputs.service = std::shared_ptr<AnalysisHistoryService>(std::shared_ptr<void>(), &space.service);
        inputs.runs = std::shared_ptr<WholeBookAnalysisRepository>(std::shared_ptr<void>(), &space.runs);
        inputs.workId = kWork;
        inputs.embedded = embedded;
        inputs.showMessage = [this](const QString& message) { messages << message; };
        page = new AnalysisHistoryPage(std::move(inputs), &window);
        window.layout()->addWidget(page);
        run(page->loaded());
        return *page;
    }

    // A whole-book run started a minute after the last, with that status and those metrics.
    QString wholeBook(WholeBookAnalysisRunStatus status, WholeBookAnalysisMetrics metrics = {},
                      std::optional<QString> error = std::nullopt) {
        space.clock.now += 60'000;
        const QString id = run(space.runs.createRun({.workId = kWork, .totalChapters = 3}, kWork)).id;
        run(space.runs.markStatus(id, status, std::move(error), metrics));
        return id;
    }
    // An error makes the run failed, none makes it completed. Moving from an optional leaves it
    // engaged, so the choice of status holds whichever argument is evaluated first.
    QString nodeSummary(std::optional<QString> error = std::nullopt) {
        space.clock.now += 60'000;
        const QString id = run(space.runs.createNodeRun(QStringLiteral("beat"), QStringLiteral("n1"), Json::object(),
                                                        Json::object(), kWork))
                               .id;
        run(space.runs.markStatus(id, error ? WholeBookAnalysisRunStatus::failed : WholeBookAnalysisRunStatus::completed,
                                  std::move(error)));
        return id;
    }
    // A skip passes its reason and title in after; a create or update can leave it as the empty
    // object. The clock moves on a millisecond, so no two items are written at the same time.
    void item(const QString& runId, const QString& kind, const QString& action, Json after = Json::object()) {
        space.clock.now += 1;
        run(space.runs.addItem({.runId = runId, .kind = kind, .action = action, .after = std::move(after)}));
    }

    // Null also for a run whose tile has not been made yet, as in a long history before it is
    // scrolled.
    AnalysisRunTile* tile(const QString& id) {
        for (AnalysisRunTile* found : page->findChildren<AnalysisRunTile*>()) {
            if (found->runId() == id) return found;
        }
        return nullptr;
    }
    static QString textOf(QWidget* widget, const char* name) {
        auto* label = widget->findChild<QLabel*>(QString::fromLatin1(name));
        return label != nullptr ? label->text() : QString();
    }
    // The key completes the chip's object name, while the value label inside goes by one name in
    // every chip, so the search has to go through the chip first.
    QString chip(const char* key) {
        QWidget* chip = page->findChild<QWidget*>(QStringLiteral("analysis-history-chip-") + QString::fromLatin1(key));
        return chip != nullptr ? textOf(chip, "analysis-history-chip-value") : QString();
    }
    // Asks whether the button would show if the page did, so the answer does not depend on the
    // window. The button has to exist even while hidden.
    bool rollbackShown() {
        return page->findChild<QPushButton*>(QStringLiteral("analysis-history-rollback"))->isVisibleTo(page);
    }
    // Lets events run until the named widget turns up anywhere in the window, where the panels
    // open as well. Gives null after ten seconds, with the failure already recorded.
    template <typename T>
    T* waitFor(const QString& name) {
        T* found = nullptr;
        // The macro leaves its function by a bare return on failure, which a function returning a
        // pointer cannot contain; the lambda gives it a void one to leave.
        [&] { QTRY_VERIFY_WITH_TIMEOUT((found = window.findChild<T*>(name)) != nullptr, 10000); }();
        return found;
    }
    // Waits for the dialog and then for its items, as the dialog can be there before they have
    // been read.
    AnalysisRunDetailDialog* details(const QString& runId) {
        QTest::mouseClick(tile(runId), Qt::LeftButton);
        auto* dialog = waitFor<AnalysisRunDetailDialog>(QStringLiteral("analysis-run-details"));
        if (dialog != nullptr) run(dialog->loaded());
        return dialog;
    }
    // A failed check here leaves just this helper: the test is marked as failed but goes on to its
    // next picture.
    void shot(const QString& name) {
        QTest::qWait(120);
        QVERIFY(QFileInfo::exists(test::saveProductScreenshot(window, QStringLiteral("ai/") + name)));
    }
};

// Fixed at 3 chapters, 2 characters and 4 events, the numbers tileTexts looks for in the subtitle.
// The ladder count goes into the beat summaries, and a figure not set here keeps its default.
WholeBookAnalysisMetrics metrics(qint64 seconds, qint64 ladder = 0, double cost = 0) {
    WholeBookAnalysisMetrics given;
    given.analyzedChapters = 3;
    given.charactersCreated = 2;
    given.eventsCreated = 4;
    given.beatSummariesWritten = ladder;
    given.cost = cost;
    given.elapsed = std::chrono::seconds(seconds);
    return given;
}

}  // namespace

class AnalysisHistoryPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test row but after that test's data function, which is why a data function
    // that builds labels brings a language of its own.
    void init() { texts_.emplace(QStringLiteral("en")); }
    void cleanup() { texts_.reset(); }

    // Every kind a run records shows by a name of the catalogue in both
    // languages, never by its stored word.
    void everyRecordedKindHasAName_data() {
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"chapter_summary", "character", "event", "world", "relationship", "faction", "power",
                                 "foreshadowing", "node_summary", "chapter_failure", "early_graph_feedback",
                                 "arc_segmentation", "region_navigation", "book_graph_proposal",
                                 "book_graph_curation"}) {
            QTest::newRow(kind) << QString::fromLatin1(kind);
        }
    }
    // Takes the name from history::kindLabel in each language in turn. A kind without a name would
    // come back as its stored word, the way mystery_kind does in the detail dialog.
    void everyRecordedKindHasAName() {
        QFETCH(QString, kind);
        static const QRegularExpression han(QStringLiteral("[\\x{4E00}-\\x{9FFF}]"));
        texts_.reset();
        for (const QString& language : {QStringLiteral("en"), QStringLiteral("zh")}) {
            texts_.emplace(language);
            const QString name = history::kindLabel(kind);
            QVERIFY2(name != kind && !name.contains(u'_'), qPrintable(language + u": "_qs + name));
            // Holds both ways: Chinese must have a Han character and English must not, so a text
            // from the wrong language fails.
            QCOMPARE(name.contains(han), language == u"zh");
            texts_.reset();
        }
        texts_.emplace(QStringLiteral("en"));
    }

    void aWorkWithoutRunsShowsTheEmptyState() {
        HistoryRig rig;
        AnalysisHistoryPage& page = rig.open();
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("analysis-history-empty")) != nullptr);
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("analysis-history-summary")) == nullptr);
        QCOMPARE(rig.textOf(&page, "analysis-history-title"), text("historyTitle"));
    }

    // Node summary runs get a tile each but stay out of the chips, even for the number of runs.
    void onlyNodeSummaryRunsLeaveTheSummaryAtZero() {
        HistoryRig rig;
        const QString done = rig.nodeSummary();
        const QString failed = rig.nodeSummary(QStringLiteral("timeout"));
        AnalysisHistoryPage& page = rig.open();
        QCOMPARE(rig.chip("historyRuns"), QStringLiteral("0"));
        QCOMPARE(rig.chip("historyChapters"), QStringLiteral("0"));
        QCOMPARE(rig.chip("historyTotalCost"), QStringLiteral("0.00"));
        QVERIFY(rig.textOf(rig.tile(done), "analysis-run-title").startsWith(text("historyNodeSummary") + QStringLiteral(" · ")));
        QCOMPARE(rig.textOf(rig.tile(done), "analysis-run-subtitle"), text("historyNodeSummaryBody"));
        QCOMPARE(rig.textOf(rig.tile(failed), "analysis-run-subtitle"),
                 text("historyNodeSummaryFailed", {{"error", QStringLiteral("timeout")}}));
        QCOMPARE(page.runs().front().id, failed);
    }

    void tileTexts_data() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        // A raw word rather than the enum, because halfway has no enum value and must fall back to
        // the pending label and icon.
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("ladder");
        QTest::addColumn<QString>("statusLabel");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("duration");
        const auto icon = [](appearance::AppIconRole role) { return static_cast<int>(role); };
        QTest::newRow("unknown status") << "halfway" << 5 << 0 << text("historyStatusPending")
                                        << icon(appearance::AppIconRole::hourglassEmpty)
                                        << text("historySeconds", {{"seconds", QStringLiteral("5")}});
        QTest::newRow("59 seconds") << "completed" << 59 << 0 << text("historyStatusCompleted")
                                    << icon(appearance::AppIconRole::checkCircleOutline)
                                    << text("historySeconds", {{"seconds", QStringLiteral("59")}});
        // 61 is past the minute and splits into 1 minute and 1 second; the 59 above stays in
        // seconds.
        QTest::newRow("61 seconds") << "failed" << 61 << 0 << text("historyFailed")
                                    << icon(appearance::AppIconRole::errorOutline)
                                    << text("historyMinutesSeconds", {{"minutes", QStringLiteral("1")},
                                                                      {"seconds", QStringLiteral("1")}});
        QTest::newRow("ladder note") << "paused" << 0 << 3 << text("historyStatusPaused")
                                     << icon(appearance::AppIconRole::pauseCircle)
                                     << text("historySeconds", {{"seconds", QStringLiteral("0")}});
    }
    void tileTexts() {
        QFETCH(QString, status);
        QFETCH(int, seconds);
        QFETCH(int, ladder);
        QFETCH(QString, statusLabel);
        QFETCH(int, icon);
        QFETCH(QString, duration);
        HistoryRig rig;
        const QString id = rig.wholeBook(WholeBookAnalysisRunStatus::completed, metrics(seconds, ladder));
        // The repository takes the status as an enum, so the run is written as completed first and
        // its status column is then overwritten with the row's word.
        rig.space.sql(QStringLiteral("UPDATE ai_analysis_runs SET status = ? WHERE id = ?"), database::sqlArgs(status, id));
        rig.open();
        AnalysisRunTile* tile = rig.tile(id);
        QCOMPARE(rig.textOf(tile, "analysis-run-title"),
                 text("historyWholeBook") + QStringLiteral(" · ") + statusLabel + QStringLiteral(" · 2024-03-07 09:06"));
        QCOMPARE(tile->findChild<QLabel*>(QStringLiteral("analysis-run-status-icon"))->property("iconRole").toInt(), icon);
        QCOMPARE(rig.textOf(tile, "analysis-run-duration"), duration);
        QString stats = text("historyRunStats", {{"chapters", QStringLiteral("3")}, {"skipped", QStringLiteral("0")},
                                                 {"failed", QStringLiteral("0")}, {"characters", QStringLiteral("2")},
                                                 {"events", QStringLiteral("4")}, {"world", QStringLiteral("0")},
                                                 {"relationships", QStringLiteral("0")}});
        // The ladder note is appended to the same subtitle and left out at zero.
        if (ladder > 0) stats += text("historyLadderStats", {{"count", QString::number(ladder)}});
        QCOMPARE(rig.textOf(tile, "analysis-run-subtitle"), stats);
    }

    void selectionModeWithNothingSelectedHasNoRollbackButton() {
        HistoryRig rig;
        rig.wholeBook(WholeBookAnalysisRunStatus::completed);
        AnalysisHistoryPage& page = rig.open();
        page.findChild<QToolButton*>(QStringLiteral("analysis-history-select"))->click();
        QVERIFY(page.selectionMode());
        QCOMPARE(rig.textOf(&page, "analysis-history-title"), text("historySelectedCount", {{"count", QStringLiteral("0")}}));
        QVERIFY(!rig.rollbackShown());
    }

    void unfinishedRunsCannotBeSelected_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("paused") << "paused";
        QTest::newRow("running") << "running";
        // Written as completed, and still refused: a node summary is turned down for its kind.
        QTest::newRow("node summary") << "node_summary";
    }
    void unfinishedRunsCannotBeSelected() {
        QFETCH(QString, kind);
        HistoryRig rig;
        const QString id = kind == u"node_summary" ? rig.nodeSummary()
                           : kind == u"paused"     ? rig.wholeBook(WholeBookAnalysisRunStatus::paused)
                                                   : rig.wholeBook(WholeBookAnalysisRunStatus::running);
        AnalysisHistoryPage& page = rig.open();
        page.setSelectionMode(true);
        // The click ticks the box by itself before the page refuses the run, so the box has to be
        // unticked again along with the message.
        rig.tile(id)->findChild<QCheckBox*>()->click();
        QCOMPARE(rig.messages, QStringList{text("historyRunNotFinished")});
        QVERIFY(page.selection().isEmpty());
        QVERIFY(!rig.tile(id)->findChild<QCheckBox*>()->isChecked());
    }

    void aSecondTapUnselectsAndACancelledConfirmationKeepsTheSelection() {
        HistoryRig rig;
        const QString first = rig.wholeBook(WholeBookAnalysisRunStatus::completed);
        // A cancelled run counts as finished and can be chosen, unlike a paused or running one.
        const QString second = rig.wholeBook(WholeBookAnalysisRunStatus::cancelled);
        AnalysisHistoryPage& page = rig.open();
        page.setSelectionMode(true);
        run(page.handleTap(first));
        run(page.handleTap(second));
        run(page.handleTap(first));
        QCOMPARE(page.selection(), QStringList{second});
        QVERIFY(rig.rollbackShown());
        // The task runs up to the confirmation and stops there. It has to be held while the button
        // is clicked, and is run to its end after that.
        QCoro::Task<void> rolling = page.rollbackSelected();
        rig.waitFor<QPushButton>(QStringLiteral("analysis-rollback-cancel"))->click();
        run(std::move(rolling));
        QVERIFY(page.selectionMode());
        QCOMPARE(page.selection(), QStringList{second});
        QCOMPARE(rig.space.runStatus(second), QStringLiteral("cancelled"));
    }

    // One run of each outcome: two items to undo, none at all, and one whose row refuses the
    // update. The failure of the last must not stop or reverse the others.
    void aBatchReportsRolledBackSkippedAndFailedRuns() {
        HistoryRig rig;
        rig.space.clock.now += 60'000;
        const AiAnalysisRun rolled = rig.space.finishedRun(2);
        const AiAnalysisRun empty = rig.space.finishedRun(0);
        const AiAnalysisRun refused = rig.space.finishedRun(1, QStringLiteral("failed"));
        // Aborts updates of that one row. A temporary SQLite trigger belongs to the connection
        // that made it, so the rollback has to write through the same connection to meet it.
        rig.space.sql(QStringLiteral("CREATE TEMP TRIGGER refuse_run BEFORE UPDATE ON ai_analysis_runs WHEN OLD.id = '%1' "
                                     "BEGIN SELECT RAISE(ABORT, 'fault'); END")
                          .arg(refused.id));
        AnalysisHistoryPage& page = rig.open();
        page.setSelectionMode(true);
        for (const QString& id : {rolled.id, empty.id, refused.id}) run(page.handleTap(id));
        QCoro::Task<void> rolling = page.rollbackSelected();
        rig.waitFor<QPushButton>(QStringLiteral("analysis-rollback-confirm"))->click();
        auto* result = rig.waitFor<QLabel>(QStringLiteral("analysis-rollback-result-text"));
        QCOMPARE(result->text(), text("historyRollbackResult", {{"runs", QStringLiteral("1")}, {"items", QStringLiteral("2")},
                                                                {"skipped", QStringLiteral("1")}, {"failed", QStringLiteral("1")}}));
        QVERIFY(!page.selectionMode());
        QVERIFY(page.selection().isEmpty());
        // Undone runs stay cancelled, and the history tells them from runs the author stopped.
        QVERIFY(rig.textOf(rig.tile(rolled.id), "analysis-run-title").contains(text("historyStatusRolledBack")));
        // Counted as skipped in the result, yet the run without items is marked as rolled back
        // too.
        QVERIFY(rig.textOf(rig.tile(empty.id), "analysis-run-title").contains(text("historyStatusRolledBack")));
        QCOMPARE(rig.space.runStatus(rolled.id), QStringLiteral("cancelled"));
        QVERIFY(rig.textOf(rig.tile(refused.id), "analysis-run-title").contains(text("historyFailed")));
        QCOMPARE(rig.space.runStatus(refused.id), QStringLiteral("failed"));
        rig.waitFor<QPushButton>(QStringLiteral("analysis-rollback-result-ok"))->click();
        run(std::move(rolling));
    }

    // Writes four items that changed something and four skips, then compares the groups the dialog
    // makes of them. Create and update count together under their kind: two events, one character
    // and one kind without a name, which shows as stored.
    void theDetailDialogCountsKindsAndReasons() {
        HistoryRig rig;
        WholeBookAnalysisMetrics figures = metrics(75, 0, 1.5);
        const QString id = rig.wholeBook(WholeBookAnalysisRunStatus::failed, figures, QStringLiteral("boom"));
        rig.item(id, QStringLiteral("event"), QStringLiteral("create"));
        rig.item(id, QStringLiteral("character"), QStringLiteral("create"));
        rig.item(id, QStringLiteral("event"), QStringLiteral("update"));
        rig.item(id, QStringLiteral("mystery_kind"), QStringLiteral("create"));
        // A blank title cannot serve as an example. This skip and the one titled 无因 both lack a
        // reason, so they form one group of 2 and the example comes from the latter.
        rig.item(id, QStringLiteral("event"), QStringLiteral("skip"), parsed(R"({"title":"  "})"));
        rig.item(id, QStringLiteral("event"), QStringLiteral("skip"),
                 parsed(R"({"reason":"failed: timeout","title":"雨夜交手"})"));
        rig.item(id, QStringLiteral("event"), QStringLiteral("skip"), parsed(R"({"title":"无因"})"));
        const QString longTitle = QStringLiteral("harbour ").repeated(120).trimmed();
        // Without a reason field the code is taken from error. The title is 120 times 8 characters
        // less the trailing space, 959 in all, far more than two lines hold.
        rig.item(id, QStringLiteral("event"), QStringLiteral("skip"),
                 Json{{"error", "chapter_quota"}, {"title", json::toUtf8(longTitle)}});
        rig.open();
        AnalysisRunDetailDialog* dialog = rig.details(id);
        QVERIFY(dialog != nullptr);
        QStringList rows;
        for (QLabel* row : dialog->findChildren<QLabel*>(QStringLiteral("analysis-run-detail-row"))) rows << row->text();
        // Seven rows stand for a run with neither cost nor error; the cost of 1.5 and the error
        // add one each at the end.
        QCOMPARE(rows.size(), 9);
        QCOMPARE(rows.at(7), text("historyDetailValue", {{"label", text("historyCost")}, {"value", QStringLiteral("1.50")}}));
        QCOMPARE(rows.at(8), text("historyDetailValue", {{"label", text("historyError")}, {"value", QStringLiteral("boom")}}));
        QStringList kinds;
        for (QLabel* line : dialog->findChildren<QLabel*>(QStringLiteral("analysis-run-written-kind"))) kinds << line->text();
        const auto counted = [](const QString& kind, int count) {
            return text("historyCountedItem", {{"kind", kind}, {"count", QString::number(count)}});
        };
        QCOMPARE(kinds, (QStringList{counted(text("historyKindEvent"), 2), counted(text("historyKindCharacter"), 1),
                                     counted(QStringLiteral("mystery_kind"), 1)}));
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("analysis-run-unwritten-heading"))->text(),
                 text("historyUnwrittenItems", {{"count", QStringLiteral("4")}}));
        QStringList reasons;
        QList<cards::ElidedLabel*> reasonLines = dialog->findChildren<cards::ElidedLabel*>(QStringLiteral("analysis-run-unwritten-reason"));
        for (cards::ElidedLabel* line : reasonLines) reasons << line->text();
        const auto skipped = [](const QString& reason, int count, const QString& example) {
            QString line = text("historySkippedReason", {{"reason", reason}, {"count", QString::number(count)}});
            if (!example.isEmpty()) line += text("historyExample", {{"example", example}});
            return line;
        };
        QCOMPARE(reasons, (QStringList{skipped(text("historyReasonUnknown"), 2, QStringLiteral("无因")),
                                       skipped(text("historyReasonSummaryFailed", {{"error", QStringLiteral("timeout")}}), 1,
                                               QStringLiteral("雨夜交手")),
                                       skipped(text("historyReasonQuota"), 1, longTitle)}));
        // The long example is cut to two lines.
        QTRY_VERIFY(reasonLines.last()->visibleLines().size() == 2);
        QVERIFY(reasonLines.last()->visibleLines().last().endsWith(QChar(0x2026)));
        dialog->findChild<QPushButton*>(QStringLiteral("analysis-run-details-close"))->click();
    }

    void aRunWithoutItemsHasNothingToRollBack() {
        HistoryRig rig;
        const QString id = rig.wholeBook(WholeBookAnalysisRunStatus::completed);
        rig.open();
        AnalysisRunDetailDialog* dialog = rig.details(id);
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("analysis-run-nothing"))->text(), text("historyNothingToRollback"));
        QCOMPARE(dialog->findChildren<QLabel*>(QStringLiteral("analysis-run-detail-row")).size(), 7);
    }

    // The dialog gets its items from a loader the test supplies: the first call throws, the second
    // returns one created event. Both tries are awaited through loaded, which must end normally on
    // a failure too.
    void aFailedItemReadShowsTheFailureAndARetryNeverTheEmptyState() {
        int reads = 0;
        AnalysisRunDetailDialog::ItemLoader loader = [&reads]() -> QCoro::Task<std::vector<AiAnalysisRunItem>> {
            if (++reads == 1) throw AppError(QStringLiteral("database_busy"), QStringLiteral("The items cannot be read."));
            AiAnalysisRunItem item;
            item.kind = QStringLiteral("event");
            item.action = QStringLiteral("create");
            co_return std::vector<AiAnalysisRunItem>{item};
        };
        AiAnalysisRun given;
        given.id = QStringLiteral("r1");
        AnalysisRunDetailDialog dialog(given, loader, {});
        // Names QWidget's own show, whatever the dialog's class declares under that name.
        dialog.QWidget::show();
        run(dialog.loaded());
        QVERIFY(!dialog.itemsLoaded());
        QVERIFY(dialog.findChild<QLabel*>(QStringLiteral("analysis-run-nothing")) == nullptr);
        QVERIFY(dialog.findChild<QLabel*>(QStringLiteral("analysis-run-items-error"))
                    ->text()
                    .contains(QStringLiteral("The items cannot be read.")));
        dialog.findChild<QPushButton*>(QStringLiteral("analysis-run-items-retry"))->click();
        run(dialog.loaded());
        QVERIFY(dialog.itemsLoaded());
        QCOMPARE(reads, 2);
        // Polled, since the old error label may be deleted in a later turn of the event loop.
        QTRY_VERIFY(dialog.findChild<QLabel*>(QStringLiteral("analysis-run-items-error")) == nullptr);
        QVERIFY(dialog.findChild<QLabel*>(QStringLiteral("analysis-run-written-heading")) != nullptr);
    }

    void reasonCodes_data() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("normalised");
        QTest::addColumn<QString>("label");
        QTest::newRow("empty") << "" << "unknown" << text("historyReasonUnknown");
        // The prefix becomes summary_failed and the space around the detail is trimmed, so the
        // label can name the bare timeout.
        QTest::newRow("failed") << "failed:  timeout " << "summary_failed:timeout"
                                << text("historyReasonSummaryFailed", {{"error", QStringLiteral("timeout")}});
        QTest::newRow("upstream") << "upstream_empty_delivery" << "upstream_empty_delivery" << text("historyReasonUpstream");
        // A code the labels do not know passes through both steps unchanged.
        QTest::newRow("other") << "odd_code" << "odd_code" << "odd_code";
    }
    // Two steps in a row: the raw code is normalised, and the label is then asked for with the
    // normalised form, not the raw one.
    void reasonCodes() {
        QFETCH(QString, code);
        QFETCH(QString, normalised);
        QFETCH(QString, label);
        QCOMPARE(history::normalizeReasonCode(code), normalised);
        QCOMPARE(history::reasonLabel(normalised), label);
    }

    void aLongHistoryMakesItsTilesAsScrollingReachesThem() {
        HistoryRig rig;
        QStringList newestFirst;
        // Prepending puts the last run written at the front, the order in which the page has to
        // list them.
        for (int index = 0; index < 60; ++index) newestFirst.prepend(rig.wholeBook(WholeBookAnalysisRunStatus::completed));
        AnalysisHistoryPage& page = rig.open();
        QTest::qWait(50);
        const qsizetype first = page.findChildren<AnalysisRunTile*>().size();
        QVERIFY2(first < 60, qPrintable(QString::number(first)));
        page.setSelectionMode(true);
        auto* scroll = page.findChild<QScrollArea*>(QStringLiteral("analysis-history-body"));
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                // The maximum grows as tiles are added, so every poll scrolls to the new end until
                // the oldest run's tile exists.
                scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
                return rig.tile(newestFirst.last()) != nullptr;
            }(),
            5000);
        QStringList shown;
        for (const AnalysisRunTile* tile : page.findChildren<AnalysisRunTile*>()) shown << tile->runId();
        // Equal lists also rule out a run shown twice or left out between batches.
        QCOMPARE(shown, newestFirst);
        // A tap far down the list keeps every tile and the place it was scrolled to.
        const int scrolled = scroll->verticalScrollBar()->value();
        QVERIFY(scrolled > 0);
        run(page.handleTap(newestFirst.last()));
        QTRY_COMPARE(page.findChildren<AnalysisRunTile*>().size(), qsizetype(60));
        QTRY_COMPARE(scroll->verticalScrollBar()->value(), scrolled);
    }

    void embeddedShowsNoTitle() {
        HistoryRig rig;
        rig.wholeBook(WholeBookAnalysisRunStatus::completed);
        AnalysisHistoryPage& page = rig.open(true);
        QVERIFY(page.findChild<QLabel*>(QStringLiteral("analysis-history-title")) == nullptr);
        QVERIFY(page.findChild<QToolButton*>(QStringLiteral("analysis-history-select")) != nullptr);
    }

    void screenshots() {
        const test::ScopedProductLook look;
        const test::ScopedLanguage chinese(QStringLiteral("zh"));
        {
            // In a block of its own, so the empty history's window is gone before the next rig
            // opens.
            HistoryRig rig;
            rig.open();
            rig.shot(QStringLiteral("history_empty"));
        }
        HistoryRig rig;
        rig.nodeSummary();
        QString finished;
        // One run per status, so the picture covers them all; the completed one's id is kept for
        // the detail and selection pictures.
        for (WholeBookAnalysisRunStatus status : kWholeBookAnalysisRunStatuses) {
            const QString id = rig.wholeBook(status, metrics(95, 2, 0.42));
            if (status == WholeBookAnalysisRunStatus::completed) finished = id;
        }
        AnalysisHistoryPage& page = rig.open();
        rig.shot(QStringLiteral("history_page"));
        QTest::mouseClick(rig.tile(finished), Qt::LeftButton);
        rig.waitFor<AnalysisRunDetailDialog>(QStringLiteral("analysis-run-details"));
        rig.shot(QStringLiteral("history_details"));
        while (app::AppPanelLayer* layer = test::openPanel(rig.window)) layer->finish(std::nullopt);
        // Comes after the panel is closed, so the picture shows the page and not the dialog over
        // it.
        page.setSelectionMode(true);
        run(page.handleTap(finished));
        rig.shot(QStringLiteral("history_selection"));
        {
            HistoryRig embedded;
            embedded.wholeBook(WholeBookAnalysisRunStatus::completed, metrics(30, 1, 0.1));
            embedded.nodeSummary();
            embedded.open(true);
            embedded.shot(QStringLiteral("history_embedded"));
        }
    }

private:
    // Optional, so that the language can start and end with each test instead of living as long as
    // the test object, and so that a test can swap it midway.
    std::optional<test::ScopedLanguage> texts_;
};

QUILLORY_TEST_CLASS(AnalysisHistoryPageTest)
#include "analysis_history_page_test.moc"
