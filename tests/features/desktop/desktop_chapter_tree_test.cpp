/*
 * Drives a DesktopChapterTree in a window with mouse clicks, typed keys and dialogs, over a
 * database, and checks what it shows, reports and stores. A test usually fills a TreeSpace with
 * works, chapters and rhythm trees, then calls show(), which builds the widget and waits for its
 * first load; the helpers that touch rows, menus or buttons need that call first, as the tree
 * pointer is null before it. What the tree reports through its callbacks lands in lists and
 * counters of the same TreeSpace. Delayed reloads wait in a fake timer until a test fires them, so
 * outline loads can be counted exactly.
 */
#include "test_registry.h"

#include "../story/workspace/workspace_fixture.h"

#include "core/json.h"
#include "fake_single_shot_timer.h"
#include "features/desktop/presentation/desktop_chapter_tree.h"
#include "features/desktop/presentation/desktop_chapter_tree_model.h"
#include "features/desktop/presentation/desktop_work_identity_card.h"
#include "features/story/application/sample_novel_importer.h"
#include "features/story/data/sample_novel_asset_reader.h"
#include "features/story/data/story_block_store.h"
#include "features/story/data/story_graph_store.h"
#include "open_panel.h"
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "shell/app_clipboard_service.h"
#include "task_runner.h"
#include "test_locations.h"

#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace quillory;
using namespace quillory::desktop;
using quillory::story::test::WorkspaceSpace;
using quillory::test::run;

namespace chapter_tree_test {

// Stands in for the system clipboard: copyText() keeps the last text in a public field and
// readText() hands it back, so a test can see what a menu entry copied.
class TreeClipboard final : public app::AppClipboardService {
public:
    QCoro::Task<std::optional<QString>> readText() override { co_return copied; }
    // Gives default content even after copyText(); only the plain text is recorded.
    QCoro::Task<app::AppClipboardContent> readContent() override { co_return app::AppClipboardContent{}; }
    QCoro::Task<void> copyText(QString text) override {
        copied = text;
        co_return;
    }
    // Holds no value until the first copy, which keeps "nothing was copied" apart from "an empty
    // text was copied".
    std::optional<QString> copied;
};

// A beat (or a stage, whose beats follow) of a hand-made rhythm tree; ranges in storage numbers.
struct RhythmUnit {
    QString title;
    // Both ends belong to the range and counting starts at 1: with chapters One, Two and Three, 1
    // to 2 takes One and Two, and 3 to 3 takes Three alone.
    int start = 1;
    int end = 1;
    // A unit with entries here is stored as a stage, one without as a beat. addRhythmTree() goes
    // one level deep, so beats given to a beat are not stored.
    std::vector<RhythmUnit> beats;
};

// One workspace over a real database and a tree in a window of its own, with recorded callbacks.
struct TreeSpace {
    WorkspaceSpace space;
    // Opened from the member above, so it has to stay below it: members are initialised in the
    // order they are declared.
    std::shared_ptr<story::StoryWorkspaceRepository> workspace{space.open()};
    test::FakeSingleShotTimer timer;
    std::shared_ptr<TreeClipboard> clipboard = std::make_shared<TreeClipboard>();
    QStringList messages;
    // Chapter ids in the order the tree asked to open them; a repeated request is listed again, so
    // comparing the whole list also catches an extra one.
    QStringList opened;
    int settingsOpened = 0;
    // Declared after the timer, the clipboard and the lists so that it is destroyed before them:
    // the tree inside was given a raw pointer to the timer and callbacks that capture this object.
    std::unique_ptr<QWidget> window;
    // Not owned here: the window is its parent and deletes it. Null until show() has run.
    DesktopChapterTree* tree = nullptr;

    // The source type decides whether the tree allows edits: a "model_essay" work comes up read
    // only, a "user" work does not.
    QString addWork(const QString& title, const QString& author = {}, const QString& sourceType = QStringLiteral("user")) {
        return run(space.story->createWork({.title = title, .author = author, .sourceType = sourceType})).id;
    }
    // The order of calls matters: the first chapter added is number 1 for the ranges of a rhythm
    // tree, the second number 2, and the tests expect the rows in that order.
    QString addChapter(const QString& workId, const QString& title,
                       library::NouvraChapterKind kind = library::NouvraChapterKind::Chapter) {
        return run(workspace->addChapter(title, workId, kind)).id;
    }
    // The parent is given as a block id, not a graph node id. Without a parent the key is left out
    // altogether instead of being written as null.
    json::Json rangePayload(const QString& graphId, const std::optional<QString>& parent, int start, int end,
                            int order) {
        json::Json payload = json::Json::object();
        payload["graphId"] = json::toUtf8(graphId);
        if (parent) payload["parentBlockId"] = json::toUtf8(*parent);
        payload["startChapter"] = start;
        payload["endChapter"] = end;
        payload["order"] = order;
        return payload;
    }
    // Stores one unit as two records: a block that carries the payload, and a graph node that
    // points to it. The block comes first because the node needs its id. The order is stored
    // twice, in the payload the caller built and on the node, so callers pass the same number to
    // both.
    database::StoryGraphNode addRhythmNode(const QString& workId, const QString& graphId, const QString& kind,
                                           const QString& title, json::Json payload, int order) {
        story::StoryBlockDraft block{.workId = workId, .kind = kind, .title = title, .payload = std::move(payload)};
        const database::StoryBlock made = run(space.story->blocks().createBlock(std::move(block)));
        return run(space.story->graphs().createGraphNode(
            {.graphId = graphId, .blockId = made.id, .nodeType = kind, .title = title, .order = order}));
    }
    // The graph id; stages hold their beats, units without beats at the top are root beats.
    QString addRhythmTree(const QString& workId, const std::vector<RhythmUnit>& units) {
        const database::StoryGraph graph = run(space.story->graphs().createGraph(
            {.workId = workId, .kind = QStringLiteral("rhythm_tree"), .title = QStringLiteral("节奏树")}));
        // The single root. Each top unit names this block as its parent, so it has to exist before
        // the loop starts.
        const database::StoryGraphNode book = addRhythmNode(workId, graph.id, QStringLiteral("rhythm_book"),
                                                            QStringLiteral("Book"),
                                                            rangePayload(graph.id, std::nullopt, 1, 1, 0), 0);
        int order = 0;
        for (const RhythmUnit& unit : units) {
            const bool stage = !unit.beats.empty();
            const database::StoryGraphNode made = addRhythmNode(
                workId, graph.id, stage ? QStringLiteral("rhythm_major") : QStringLiteral("rhythm_minor"),
                unit.title, rangePayload(graph.id, book.blockId, unit.start, unit.end, order), order);
            ++order;
            // Starts again for each stage because an order counts among siblings: two stages with
            // one beat each both hold a beat 0, while the stages themselves are 0 and 1.
            int beatOrder = 0;
            for (const RhythmUnit& beat : unit.beats) {
                addRhythmNode(workId, graph.id, QStringLiteral("rhythm_minor"), beat.title,
                              rangePayload(graph.id, made.blockId, beat.start, beat.end, beatOrder), beatOrder);
                ++beatOrder;
            }
        }
        return graph.id;
    }

    // Each call hands out the same repository, clipboard, timer and recorders, so a test can
    // change one field and pass the result to reset() to see what that field alone does. The
    // callbacks capture this, so a TreeSpace must stay where it is while its tree lives.
    DesktopChapterTreeInputs inputsFor(const QString& workId, const QString& active = {}) {
        DesktopChapterTreeInputs inputs;
        inputs.repository = workspace;
        inputs.workId = workId;
        inputs.activeChapterId = active;
        inputs.onOpenChapter = [this](const QString& id) { opened << id; };
        inputs.onOpenWorkSettings = [this] { ++settingsOpened; };
        inputs.clipboard = clipboard;
        inputs.showMessage = [this](const QString& text) { messages << text; };
        inputs.timer = &timer;
        return inputs;
    }
    // Returns once the first load is in, so whatever that load should contain must be written
    // before the call. The active chapter may be left empty, which means that none is open yet.
    DesktopChapterTree& show(const QString& workId, const QString& active = {}, QSize size = QSize(300, 640)) {
        // The change notices of the setup's writes go out first; they would
        // otherwise reach the tree's watchers as changes after its load.
        QCoreApplication::processEvents();
        window = std::make_unique<QWidget>();
        window->resize(size);
        tree = new DesktopChapterTree(inputsFor(workId, active), window.get());
        // Watches the model from here on and turns a broken model rule, such as a wrong row
        // signal, into a test failure at the moment it happens. The window owns it, as it owns the
        // tree.
        new QAbstractItemModelTester(tree->model(), QAbstractItemModelTester::FailureReportingMode::QtTest,
                                     window.get());
        // The window has no layout, so the tree gets its size by hand; the row rectangles that
        // clickRow() aims at depend on it.
        tree->setGeometry(window->rect());
        window->show();
        settle();
        return *tree;
    }
    // Until the newest outline load has been applied and the streams' first runs are in.
    void settle() {
        // A load that fails outright never becomes ready but leaves a message in the list, so
        // either one ends the wait; otherwise such a test would sit here for the full 10 seconds.
        // A failed check returns from this helper only, and the calling test runs on.
        QVERIFY(QTest::qWaitFor([this] { return tree->isOutlineReady() || !tree->listMessage().isEmpty(); }, 10000));
        // Each round waits for a query and then handles the events that are due. One round may not
        // be enough, since handling a result can start another read whose own result arrives
        // later.
        for (int round = 0; round < 3; ++round) {
            run(space.db->select(QStringLiteral("SELECT 1")));
            QCoreApplication::processEvents();
        }
    }
    // Gives the existing widget new inputs instead of building another, so a test can check which
    // state survives. When the inputs cause no reload, the outline is still ready and the wait
    // ends at once.
    void reset(DesktopChapterTreeInputs inputs) {
        tree->setInputs(std::move(inputs));
        settle();
    }

    // Gives an invalid index when no row carries the id. Reading data() from such an index yields
    // an empty value and does not crash, so a test can poll a row that has yet to appear.
    QModelIndex rowIndex(const QString& nodeId) const {
        const QAbstractItemModel* model = tree->listView()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            // The role holds the node id behind a fixed prefix, so the row of a book reads
            // "desktop-tree-row-desktop-book-" followed by the work id. Callers pass the part
            // after the first prefix.
            if (index.data(DesktopChapterTreeModel::RowIdRole).toString() ==
                QStringLiteral("desktop-tree-row-") + nodeId) {
                return index;
            }
        }
        return {};
    }
    // Returns false without clicking when the row is not there, which is why callers wrap it in
    // QVERIFY.
    bool clickRow(const QString& nodeId, Qt::MouseButton button = Qt::LeftButton, bool onMoreButton = false) {
        const QModelIndex index = rowIndex(nodeId);
        if (!index.isValid()) return false;
        QListView* list = tree->listView();
        // Has to come before visualRect(): that rectangle is relative to the viewport, and a click
        // on a row scrolled out of it would miss.
        list->scrollTo(index);
        const QRect rect = list->visualRect(index);
        // The "more" button is not a widget of its own but an area the delegate works out from the
        // row's rectangle, so the click goes to the viewport at the centre of that area.
        const QPoint at = onMoreButton ? DesktopChapterTreeDelegate::moreButtonRect(rect).center() : rect.center();
        QTest::mouseClick(list->viewport(), button, {}, at);
        return true;
    }
    // Empty while no menu is open, so QTRY_COMPARE can call it again and again until the menu has
    // appeared.
    QStringList menuEntries() const {
        QStringList entries;
        if (QMenu* menu = tree->openRowMenu()) {
            for (QAction* action : menu->actions()) entries << action->text();
        }
        return entries;
    }
    // Finds the entry by its object name, such as "copy" or "rename", and not by its text, so it
    // does not depend on the language. The menu must be open already; callers wait for it first.
    void chooseInMenu(const QString& value) {
        QMenu* menu = tree->openRowMenu();
        QVERIFY(menu != nullptr);
        QAction* action = menu->findChild<QAction*>(value);
        QVERIFY(action != nullptr);
        action->trigger();
        // Unlike a mouse click on the entry, trigger() leaves the popup open, so it is closed by
        // hand before the test goes on.
        menu->close();
    }
    // Null when no tool button has the name. The confirm button of the title dialog is a
    // QPushButton and is looked up in its panel instead.
    QToolButton* button(const char* name) const { return tree->findChild<QToolButton*>(QLatin1String(name)); }
};

// Reads the story store and not the tree, so a match proves that the title was written and not
// merely displayed.
QString storedTitle(TreeSpace& tree, const QString& chapterId) {
    return run(tree.space.story->getChapterOrThrow(chapterId)).title;
}

}  // namespace chapter_tree_test

using namespace chapter_tree_test;

// Each case builds its own TreeSpace, so the folds, messages and opened chapters of one do not
// reach the next.
class DesktopChapterTreeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each case and each data row. The cases compare literal English texts, so the
    // language must not depend on the machine.
    void init() { language_ = std::make_unique<test::ScopedLanguage>(QStringLiteral("en")); }
    // Ends the scope before the next init(). Assigning over a live unique_ptr would build the new
    // ScopedLanguage first and destroy the old one after it.
    void cleanup() { language_.reset(); }

    void rowMenuOffersRenameOnlyForOtherChapters_data();
    void rowMenuOffersRenameOnlyForOtherChapters();
    void tappingRowsOpensChaptersAndFoldsGroups();
    void modelEssayIsReadOnly();
    void titleDialogNeedsATitleAndRenameIsLimited();
    void newChapterIsCreatedAndOpened();
    void burstOfGraphEditsReloadsOnce();
    void unreadableWorkShowsFailure();
    void failingGraphReadOffersRetry();
    void searchFieldFiltersAndClears();
    void anotherWorkResetsEverything();
    void newRevisionReloadsAndKeepsState();
    void firstOpenedChapterReloadsOnce();
    void identityCardShowsAuthorOrCount_data();
    void identityCardShowsAuthorOrCount();
    void collapseAfterActivePathSticks();
    void screenshotsOfBothViews();

private:
    std::unique_ptr<test::ScopedLanguage> language_;
};

// Crosses the two ways to open the menu with the two kinds of chapter. The expected entries change
// with the chapter only: the open one offers no rename, however its menu was reached.
void DesktopChapterTreeTest::rowMenuOffersRenameOnlyForOtherChapters_data() {
    QTest::addColumn<bool>("openChapter");
    QTest::addColumn<bool>("rightClick");
    QTest::addColumn<QStringList>("entries");
    const QStringList both{QStringLiteral("Rename chapter"), QStringLiteral("Copy title")};
    QTest::newRow("open chapter, right click") << true << true << QStringList{QStringLiteral("Copy title")};
    QTest::newRow("open chapter, more button") << true << false << QStringList{QStringLiteral("Copy title")};
    QTest::newRow("other chapter, right click") << false << true << both;
    QTest::newRow("other chapter, more button") << false << false << both;
}

void DesktopChapterTreeTest::rowMenuOffersRenameOnlyForOtherChapters() {
    QFETCH(bool, openChapter);
    QFETCH(bool, rightClick);
    QFETCH(QStringList, entries);
    TreeSpace space;
    const QString work = space.addWork(QStringLiteral("Menus"));
    const QString first = space.addChapter(work, QStringLiteral("First"));
    const QString second = space.addChapter(work, QStringLiteral("Second"));
    space.show(work, first);

    // The last argument is the opposite of rightClick: a right click lands on the middle of the
    // row, a left click on the "more" button, as a left click in the middle would open the
    // chapter.
    QVERIFY(space.clickRow(openChapter ? first : second, rightClick ? Qt::RightButton : Qt::LeftButton,
                           !rightClick));
    QTRY_COMPARE(space.menuEntries(), entries);
    // A left click on the "more" button must show the menu without also counting as a tap on the
    // row.
    QVERIFY(space.opened.isEmpty());
    space.chooseInMenu(QStringLiteral("copy"));
    // Polled, since the copy goes through a coroutine and may finish after the menu call returns;
    // until then the value falls back to an empty text.
    QTRY_COMPARE(space.clipboard->copied.value_or(QString()), openChapter ? u"First" : u"Second");
    QTRY_COMPARE(space.messages, QStringList{QStringLiteral("Chapter title copied.")});
}

void DesktopChapterTreeTest::tappingRowsOpensChaptersAndFoldsGroups() {
    TreeSpace space;
    const QString work = space.addWork(QStringLiteral("Taps"));
    const QString first = space.addChapter(work, QStringLiteral("First"));
    space.show(work);
    QVERIFY(space.clickRow(first));
    QCOMPARE(space.opened, QStringList{first});

    space.tree->setView(DesktopChapterTreeView::outline);
    const QString group = QStringLiteral("desktop-unassigned-") + work;
    // The work has no rhythm tree, so the outline puts its chapter in the unassigned group below
    // the book: three rows, from book to group to chapter.
    QCOMPARE(space.tree->shownNodeIds(), (QStringList{QStringLiteral("desktop-book-") + work, group, first}));
    // The first click folds the group, which leaves the book and the group itself; the second
    // brings the chapter back and empties the fold set.
    QVERIFY(space.clickRow(group));
    QCOMPARE(space.tree->collapsedIds(), QSet<QString>{group});
    QCOMPARE(space.tree->shownNodeIds(), (QStringList{QStringLiteral("desktop-book-") + work, group}));
    QVERIFY(space.clickRow(group));
    QVERIFY(space.tree->collapsedIds().isEmpty());
    // Still the single entry from the chapter view: clicks on a group fold it and open nothing.
    QCOMPARE(space.opened, QStringList{first});
}

void DesktopChapterTreeTest::modelEssayIsReadOnly() {
    TreeSpace space;
    const QString work = space.addWork(QStringLiteral("Sample"), {}, QStringLiteral("model_essay"));
    const QString first = space.addChapter(work, QStringLiteral("First"));
    space.show(work);
    QVERIFY(space.tree->isReadOnly());
    QVERIFY(space.tree->isOutlineReady());
    QVERIFY(space.button("desktop-chapter-tree-new-chapter")->isHidden());

    QVERIFY(space.clickRow(first, Qt::RightButton));
    QTRY_VERIFY(space.tree->openRowMenu() != nullptr);
    // The rename entry is present even in a read-only work, or the lookup in the helper would
    // fail. Choosing it must have no effect.
    space.chooseInMenu(QStringLiteral("rename"));
    // Gives a dialog that should not open the chance to do so; without it the check for null could
    // pass too early.
    QCoreApplication::processEvents();
    QVERIFY(test::openPanel(*space.window) == nullptr);
    QCOMPARE(storedTitle(space, first), QStringLiteral("First"));
}

void DesktopChapterTreeTest::titleDialogNeedsATitleAndRenameIsLimited() {
    TreeSpace space;
    const QString work = space.addWork(QStringLiteral("Titles"));
    const QString first = space.addChapter(work, QStringLiteral("First"));
    const QString second = space.addChapter(work, QStringLiteral("Second"));
    space.show(work, first);

    // Renaming to the same title changes nothing.
    const qint64 before = run(space.space.story->getChapterOrThrow(second)).updatedAt;
    // Moves the clock on so that any write would leave a different updatedAt; with the time
    // standing still, an unwanted write could go unnoticed.
    space.space.clock.now += 1000;
    QVERIFY(space.clickRow(second, Qt::RightButton));
    QTRY_VERIFY(space.tree->openRowMenu() != nullptr);
    space.chooseInMenu(QStringLiteral("rename"));
    app::AppPanelLayer* panel = test::waitForOpenPanel(*space.window);
    QVERIFY(panel != nullptr);
    auto* field = panel->findChild<QLineEdit*>(QStringLiteral("desktop-chapter-title-field"));
    QCOMPARE(field->text(), QStringLiteral("Second"));
    QCOMPARE(field->maxLength(), 80);
    // Once the outer spaces are trimmed this is the old title again, so the dialog closes without
    // a write.
    field->setText(QStringLiteral("  Second "));
    QTest::keyClick(field, Qt::Key_Return);
    QTRY_VERIFY(test::openPanel(*space.window) == nullptr);
    // A round trip to the database after the dialog has closed, so that a write on its way can
    // land before updatedAt is compared.
    run(space.space.db->select(QStringLiteral("SELECT 1")));
    QCOMPARE(run(space.space.story->getChapterOrThrow(second)).updatedAt, before);

    QVERIFY(space.clickRow(second, Qt::RightButton));
    QTRY_VERIFY(space.tree->openRowMenu() != nullptr);
    space.chooseInMenu(QStringLiteral("rename"));
    panel = test::waitForOpenPanel(*space.window);
    QVERIFY(panel != nullptr);
    // Looked up again because this is a new panel; the field found before belonged to the one that
    // has closed.
    field = panel->findChild<QLineEdit*>(QStringLiteral("desktop-chapter-title-field"));
    auto* confirm = panel->findChild<QPushButton*>(QStringLiteral("desktop-chapter-title-confirm"));
    // A title of spaces counts as empty. Neither the button nor the Return key may close the
    // dialog, so the very same panel must still be open afterwards.
    field->setText(QStringLiteral("   "));
    confirm->click();
    QTest::keyClick(field, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(test::openPanel(*space.window), panel);

    field->clear();
    // 100 keys are typed and the limit of 80 cuts the rest, so the stored title and the row both
    // end up with 80 letters.
    QTest::keyClicks(field, QString(100, u'x'));
    QCOMPARE(field->text().size(), 80);
    confirm->click();
    QTRY_COMPARE(storedTitle(space, second), QString(80, u'x'));
    QTRY_VERIFY(space.tree->shownNodeIds().contains(second));
    // Row 1 is the second chapter, as the chapter view keeps the order of the work. Polled because
    // the row changes only after the stored title has come back to the tree.
    QTRY_COMPARE(space.tree->model()->index(1, 0).data().toString(), QString(80, u'x'));
    QVERIFY(space.messages.isEmpty());
}

void DesktopChapterTreeTest::newChapterIsCreatedAndOpened() {
    TreeSpace space;
    const QString work = space.addWork(QStringLiteral("Creation"));
    space.show(work);
    // A loaded work without chapters also puts a message in the list; it differs from the text of
    // a failed load.
    QCOMPARE(space.tree->listMessage(), QStringLiteral("No chapters yet"));
    QToolButton* create = space.button("desktop-chapter-tree-new-chapter");
    QVERIFY(create->isVisible());
    QCOMPARE(create->text(), QStringLiteral("New chapter"));
    create->click();
    app::AppPanelLayer* panel = test::waitForOpenPanel(*space.window);
    QVERIFY(panel != nullptr);
    QCOMPARE(panel->options().title, QStringLiteral("New chapter"));
    auto* field = panel->findChild<QLineEdit*>(QStringLiteral("desktop-chapter-title-field"));
    QCOMPARE(field->placeholderText(), QStringLiteral("Enter a chapter title"));
    // A new title is not held to the 80 letters of a rename: of the 122 characters set here, the
    // two spaces are trimmed and all 120 letters are stored.
    field->setText(QString(120, u'y') + QStringLiteral("  "));
    QTest::keyClick(field, Qt::Key_Enter);
    QTRY_COMPARE(space.opened.size(), 1);
    QCOMPARE(storedTitle(space, space.opened.front()), QString(120, u'y'));
    QTRY_COMPARE(space.tree->shownNodeIds(), QStringList{space.opened.front()});

    // The compact strip keeps only the plus button.
    DesktopChapterTreeInputs compact = space.inputsFor(work, space.opened.front());
    compact.collapsed = true;
    space.reset(compact);
    QVERIFY(!space.tree->listView()->isVisible());
    // The pointer taken before the reset is still good, since new inputs hide the button and do
    // not replace it.
    QVERIFY(!create->isVisible());
    QToolButton* plus = space.button("desktop-chapter-tree-compact-new-chapter");
    QVERIFY(plus->isVisible());
    QCOMPARE(plus->toolTip(), QStringLiteral("New chapter"));

    // A title confirmed while the outline reloads still becomes a chapter.
    space.reset(space.inputsFor(work, space.opened.front()));
    space.settle();
    space.button("desktop-chapter-tree-new-chapter")->click();
    panel = test::waitForOpenPanel(*space.window);
    QVERIFY(panel != nullptr);
    // Starts a load while the dialog is open, so the title is confirmed with the outline in the
    // middle of reloading. The chapter must still be created and opened.
    space.tree->refreshOutline();
    field = panel->findChild<QLineEdit*>(QStringLiteral("desktop-chapter-title-field"));
    field->setText(QStringLiteral("During a reload"));
    QTest::keyClick(field, Qt::Key_Enter);
    QTRY_COMPARE(space.opened.size(), 2);
    QCOMPARE(storedTitle(space, space.opened.back()), QStringLiteral("During a reload"));
}

void DesktopChapterTreeTest::burstOfGraphEditsReloadsOnce() {
    TreeSpace space;
    const QString work = space.addWork(QStringLiteral("Live"));
    space.addChapter(work, QStringLiteral("One"));
    space.addChapter(work, QStringLiteral("Two"));
    const QString graph = space.addRhythmTree(
        work, {RhythmUnit{QStringLiteral("Opening"), 1, 2, {RhythmUnit{QStringLiteral("Hook"), 1, 2, {}}}}});
    space.show(work);
    space.tree->setView(DesktopChapterTreeView::outline);
    QCOMPARE(space.tree->outlineLoads(), 1);
    // Loading the tree itself schedules nothing.
    QVERIFY(space.timer.pending.empty());

    const story::StoryGraphBundle bundle = run(space.space.story->graphs().getGraphBundle(graph));
    // The last node of the bundle is taken as the beat, which addRhythmTree() creates after the
    // book and the stage.
    const database::StoryGraphNode& hook = bundle.nodes.back();
    run(space.space.story->graphs().updateGraphNode(hook.id, QStringLiteral("Hook!")));
    // Three kinds of record change in a row: a node, its block and an edge. The node and the block
    // get different titles, and the row is later expected to show the one of the block.
    run(space.space.story->blocks().updateBlock(*hook.blockId, space.rangePayload(graph, std::nullopt, 1, 1, 0),
                                                QStringLiteral("Hook, edited")));
    run(space.space.story->graphs().createGraphEdge(
        {.graphId = graph, .fromNodeId = bundle.nodes.front().id, .toNodeId = hook.id, .edgeType = QStringLiteral("contains")}));
    QTRY_VERIFY(!space.timer.pending.empty());
    space.settle();
    // The edits have been noticed, but the reload still hangs on the timer, so the count has not
    // moved.
    QCOMPARE(space.tree->outlineLoads(), 1);
    for (const test::FakeSingleShotTimer::Pending& pending : space.timer.pending) {
        QCOMPARE(pending.delay, std::chrono::milliseconds(120));
    }
    space.timer.fireAll();
    // Checked before settling, as the load is counted when it starts. The second check after
    // settling would catch a further load caused by the same three edits.
    QCOMPARE(space.tree->outlineLoads(), 2);
    space.settle();
    QCOMPARE(space.tree->outlineLoads(), 2);
    QVERIFY(space.timer.pending.empty());
    const QModelIndex edited = space.rowIndex(hook.id);
    QVERIFY(edited.isValid());
    QCOMPARE(edited.data().toString(), QStringLiteral("Hook, edited"));
}

void DesktopChapterTreeTest::unreadableWorkShowsFailure() {
    TreeSpace space;
    space.show(QStringLiteral("no-such-work"));
    QTRY_COMPARE(space.tree->listMessage(), QStringLiteral("Could not load outline"));
    QVERIFY(!space.tree->isOutlineReady());
    QVERIFY(space.button("desktop-chapter-tree-new-chapter")->isHidden());
    // Called directly because the button is hidden. Without a loaded outline the tree answers with
    // a message and opens no dialog.
    run(space.tree->createChapter());
    QCOMPARE(space.messages, QStringList{QStringLiteral(
                                 "The story outline could not be loaded. Try again before creating a chapter.")});
    QVERIFY(test::openPanel(*space.window) == nullptr);
}

void DesktopChapterTreeTest::failingGraphReadOffersRetry() {
    TreeSpace space;
    const QString work = space.addWork(QStringLiteral("Broken graph"));
    const QString first = space.addChapter(work, QStringLiteral("First"));
    space.addRhythmTree(work, {RhythmUnit{QStringLiteral("Stage"), 1, 1, {RhythmUnit{QStringLiteral("Beat"), 1, 1, {}}}}});
    // Takes away the table of edges alone, so reading the graph fails while the work and its
    // chapters can still be read.
    space.space.sql(QStringLiteral("ALTER TABLE story_graph_edges RENAME TO story_graph_edges_gone"));
    space.show(work);
    // Ready and failed hold together here: the chapters are usable, only the graph is missing.
    // Search therefore offers chapters only, and the outline puts the chapter in the unassigned
    // group.
    QVERIFY(space.tree->isOutlineReady());
    QVERIFY(space.tree->isOutlineFailed());
    QCOMPARE(space.button("desktop-chapter-tree-refresh")->toolTip(), QStringLiteral("Outline load failed · Retry"));
    QCOMPARE(space.tree->shownNodeIds(), QStringList{first});
    space.button("desktop-chapter-tree-search")->click();
    QVERIFY(space.tree->searchField()->isVisible());
    QCOMPARE(space.tree->searchField()->placeholderText(), QStringLiteral("Search chapters only"));
    space.tree->setView(DesktopChapterTreeView::outline);
    QCOMPARE(space.tree->shownNodeIds(), (QStringList{QStringLiteral("desktop-book-") + work,
                                                      QStringLiteral("desktop-unassigned-") + work, first}));
    // A failed read does not schedule another try by itself; the next load waits for the refresh
    // button.
    QVERIFY(space.timer.pending.empty());

    space.space.sql(QStringLiteral("ALTER TABLE story_graph_edges_gone RENAME TO story_graph_edges"));
    space.button("desktop-chapter-tree-refresh")->click();
    // The failed load counted as the first, and the click starts the second at once.
    QCOMPARE(space.tree->outlineLoads(), 2);
    space.settle();
    QVERIFY(!space.tree->isOutlineFailed());
    QCOMPARE(space.button("desktop-chapter-tree-refresh")->toolTip(), QStringLiteral("Refresh outline"));
    QCOMPARE(space.tree->searchField()->placeholderText(), QStringLiteral("Search chapters / beats"));
}

void DesktopChapterTreeTest::searchFieldFiltersAndClears() {
    TreeSpace space;
    const QString work = space.addWork(QStringLiteral("Search"));
    const QString alpha = space.addChapter(work, QStringLiteral("Alpha"));
    const QString beta = space.addChapter(work, QStringLiteral("Beta"));
    space.show(work);
    QToolButton* search = space.button("desktop-chapter-tree-search");
    QCOMPARE(search->toolTip(), QStringLiteral("Search"));
    search->click();
    QCOMPARE(search->toolTip(), QStringLiteral("Close search"));
    QLineEdit* field = space.tree->searchField();
    QCOMPARE(field->height(), 34);
    QCOMPARE(field->placeholderText(), QStringLiteral("Search chapters / beats"));
    auto* clear = field->findChild<QAction*>(QStringLiteral("desktop-chapter-tree-search-clear"));
    QVERIFY(!clear->isVisible());
    // Typed in capitals to show that case is ignored: "BET" finds Beta and leaves Alpha out.
    QTest::keyClicks(field, QStringLiteral("BET"));
    QCOMPARE(space.tree->query(), QStringLiteral("BET"));
    QCOMPARE(space.tree->shownNodeIds(), QStringList{beta});
    QVERIFY(clear->isVisible());
    // Keys are added to what is there, so the query is now "BETzz", which matches nothing.
    QTest::keyClicks(field, QStringLiteral("zz"));
    QCOMPARE(space.tree->listMessage(), QStringLiteral("No matching chapters or beats"));
    clear->trigger();
    QCOMPARE(space.tree->query(), QString());
    QCOMPARE(space.tree->shownNodeIds(), (QStringList{alpha, beta}));
    // A query of spaces filters nothing, so both chapters stay; closing the search afterwards must
    // also clear those spaces.
    QTest::keyClicks(field, QStringLiteral("   "));
    QCOMPARE(space.tree->shownNodeIds(), (QStringList{alpha, beta}));
    search->click();
    QVERIFY(!field->isVisible());
    QCOMPARE(field->text(), QString());
    QCOMPARE(space.tree->query(), QString());
}

void DesktopChapterTreeTest::anotherWorkResetsEverything() {
    TreeSpace space;
    const QString work = space.addWork(QStringLiteral("First work"), {}, QStringLiteral("model_essay"));
    space.addChapter(work, QStringLiteral("Alpha"));
    const QString other = space.addWork(QStringLiteral("Second work"));
    const QString beta = space.addChapter(other, QStringLiteral("Beta"));
    space.show(work);
    // From here the sort, the search, the view and the folds are all moved off their defaults, and
    // the work is read only, so that each reset below has something to undo.
    space.button("desktop-chapter-tree-sort")->click();
    space.button("desktop-chapter-tree-search")->click();
    QTest::keyClicks(space.tree->searchField(), QStringLiteral("al"));
    QCOMPARE(space.tree->query(), QStringLiteral("al"));
    space.tree->setView(DesktopChapterTreeView::outline);
    QVERIFY(space.clickRow(QStringLiteral("desktop-book-") + work));
    QVERIFY(!space.tree->collapsedIds().isEmpty());
    QVERIFY(space.tree->isReadOnly());

    space.reset(space.inputsFor(other));
    QCOMPARE(space.tree->query(), QString());
    QCOMPARE(space.tree->searchField()->text(), QString());
    QVERIFY(!space.tree->isSearchOpen());
    QVERIFY(!space.tree->isSortDescending());
    QCOMPARE(space.tree->view(), DesktopChapterTreeView::chapters);
    QVERIFY(space.tree->collapsedIds().isEmpty());
    QVERIFY(!space.tree->isReadOnly());
    // One load for each work; the switch itself must not cause a second one for the new work.
    QCOMPARE(space.tree->outlineLoads(), 2);
    QCOMPARE(space.tree->shownNodeIds(), QStringList{beta});
    QCOMPARE(space.tree->identityCard()->titleText(), QStringLiteral("Second work"));
}

void DesktopChapterTreeTest::newRevisionReloadsAndKeepsState() {
    TreeSpace space;
    const QString work = space.addWork(QStringLiteral("Revisions"));
    const QString one = space.addChapter(work, QStringLiteral("One"));
    space.addChapter(work, QStringLiteral("Two"));
    space.show(work, one);
    space.button("desktop-chapter-tree-sort")->click();
    space.button("desktop-chapter-tree-search")->click();
    QTest::keyClicks(space.tree->searchField(), QStringLiteral("o"));
    space.tree->setView(DesktopChapterTreeView::outline);
    QVERIFY(space.clickRow(QStringLiteral("desktop-book-") + work));
    const QSet<QString> folded = space.tree->collapsedIds();
    QCOMPARE(space.tree->outlineLoads(), 1);
    // Changes the stored title so that the card can prove, after the reset, that the work itself
    // was read again.
    space.space.sql(QStringLiteral("UPDATE story_works SET title = 'Revised' WHERE id = ?"), database::sqlArgs(work));

    DesktopChapterTreeInputs next = space.inputsFor(work, one);
    // The only input that differs from the first ones. It forces a reload, but since the work is
    // the same, the query, sort, view and folds have to stay.
    next.workRevision = 1;
    space.reset(std::move(next));
    QCOMPARE(space.tree->outlineLoads(), 2);
    QVERIFY(space.tree->isOutlineReady());
    QCOMPARE(space.tree->query(), QStringLiteral("o"));
    QVERIFY(space.tree->isSearchOpen());
    QVERIFY(space.tree->isSortDescending());
    QCOMPARE(space.tree->view(), DesktopChapterTreeView::outline);
    QCOMPARE(space.tree->collapsedIds(), folded);
    QCOMPARE(space.tree->identityCard()->titleText(), QStringLiteral("Revised"));
}

void DesktopChapterTreeTest::firstOpenedChapterReloadsOnce() {
    TreeSpace space;
    const QString work = space.addWork(QStringLiteral("Opening"));
    const QString one = space.addChapter(work, QStringLiteral("One"));
    const QString two = space.addChapter(work, QStringLiteral("Two"));
    space.show(work);
    QCOMPARE(space.tree->outlineLoads(), 1);
    // Going from no open chapter to the first one loads the outline again, which brings the count
    // to 2.
    space.reset(space.inputsFor(work, one));
    QCOMPARE(space.tree->outlineLoads(), 2);
    QVERIFY(space.rowIndex(one).data(DesktopChapterTreeModel::ActiveRole).toBool());
    // Going from one open chapter to another only moves the active mark, so the count stays at 2.
    space.reset(space.inputsFor(work, two));
    QCOMPARE(space.tree->outlineLoads(), 2);
    QVERIFY(space.rowIndex(two).data(DesktopChapterTreeModel::ActiveRole).toBool());
    QVERIFY(!space.rowIndex(one).data(DesktopChapterTreeModel::ActiveRole).toBool());
}

void DesktopChapterTreeTest::identityCardShowsAuthorOrCount_data() {
    QTest::addColumn<QString>("author");
    QTest::addColumn<QString>("subtitle");
    // An author of spaces counts as none, and the card falls back to the number of chapters. A
    // real name loses its outer spaces and tab but keeps the space inside.
    QTest::newRow("blank author") << QStringLiteral("   ") << QStringLiteral("2 chapters");
    QTest::newRow("padded author") << QStringLiteral("  Ann Lee \t") << QStringLiteral("Ann Lee");
}

void DesktopChapterTreeTest::identityCardShowsAuthorOrCount() {
    QFETCH(QString, author);
    QFETCH(QString, subtitle);
    TreeSpace space;
    const QString work = space.addWork(QStringLiteral("Identity"), author);
    space.addChapter(work, QStringLiteral("One"));
    space.addChapter(work, QStringLiteral("Two"));
    space.show(work);
    DesktopWorkIdentityCard* card = space.tree->identityCard();
    QVERIFY(card != nullptr);
    QCOMPARE(card->height(), DesktopWorkIdentityCard::kHeight + 15);
    QCOMPARE(card->titleText(), QStringLiteral("Identity"));
    QCOMPARE(card->subtitleText(), subtitle);
    QCOMPARE(card->cover()->size(), QSize(38, 52));
    QCOMPARE(card->menuButton()->toolTip(), QStringLiteral("Work menu"));
    card->menuButton()->click();
    QTRY_VERIFY(card->openMenu() != nullptr);
    QAction* edit = card->openMenu()->findChild<QAction*>(QStringLiteral("edit"));
    QCOMPARE(edit->text(), QStringLiteral("Edit"));
    // The entry calls back through onOpenWorkSettings, where inputsFor() counts it; exactly one
    // call is expected.
    edit->trigger();
    QCOMPARE(space.settingsOpened, 1);
}

void DesktopChapterTreeTest::collapseAfterActivePathSticks() {
    TreeSpace space;
    const QString work = space.addWork(QStringLiteral("Paths"));
    const QString one = space.addChapter(work, QStringLiteral("One"));
    const QString two = space.addChapter(work, QStringLiteral("Two"));
    const QString three = space.addChapter(work, QStringLiteral("Three"));
    space.addRhythmTree(work, {RhythmUnit{QStringLiteral("Act one"), 1, 2, {RhythmUnit{QStringLiteral("Setup"), 1, 2, {}}}},
                               RhythmUnit{QStringLiteral("Act two"), 3, 3, {RhythmUnit{QStringLiteral("Turn"), 3, 3, {}}}}});
    const story::StoryGraphBundle bundle =
        run(space.space.story->graphs().getGraphBundle(run(space.space.story->graphs().listGraphs(work)).front().id));
    // Node ids are given out by the store, so the two stages are found by their labels.
    QString actOne;
    QString actTwo;
    for (const database::StoryGraphNode& node : bundle.nodes) {
        if (node.label == u"Act one") actOne = node.id;
        if (node.label == u"Act two") actTwo = node.id;
    }
    space.show(work, two);
    space.tree->setView(DesktopChapterTreeView::outline);
    QVERIFY(space.tree->shownNodeIds().contains(two));

    // Act one covers chapters 1 to 2 and so holds the open chapter Two. Folding it hides that
    // chapter, and the tree must not open the path again on its own.
    QVERIFY(space.clickRow(actOne));
    QVERIFY(space.tree->collapsedIds().contains(actOne));
    QVERIFY(!space.tree->shownNodeIds().contains(two));
    // Rebuilds for new chapters, the search and a new revision keep the fold.
    run(space.workspace->renameChapter(three, QStringLiteral("Three, renamed")));
    // Waits until the rename has reached the rows, which shows that the tree was rebuilt before
    // the fold is checked.
    QTRY_VERIFY(space.rowIndex(three).data().toString() == u"Three, renamed");
    // Opens the search and closes it again; the pair leaves no query behind.
    space.tree->toggleSearch();
    space.tree->toggleSearch();
    DesktopChapterTreeInputs revised = space.inputsFor(work, two);
    revised.workRevision = 1;
    space.reset(revised);
    QVERIFY(space.tree->collapsedIds().contains(actOne));
    QVERIFY(!space.tree->shownNodeIds().contains(two));

    // Another active chapter expands its own path once.
    QVERIFY(space.clickRow(actTwo));
    // Three lies in Act two, so both stages are folded at this point.
    QVERIFY(!space.tree->shownNodeIds().contains(three));
    DesktopChapterTreeInputs moved = space.inputsFor(work, three);
    // The revision stays at 1, as in the inputs before, so the active chapter is the only change.
    moved.workRevision = 1;
    space.reset(moved);
    QVERIFY(space.tree->shownNodeIds().contains(three));
    // Only Act two, on the path to Three, has been unfolded; the fold of Act one is kept.
    QCOMPARE(space.tree->collapsedIds(), QSet<QString>{actOne});
}

void DesktopChapterTreeTest::screenshotsOfBothViews() {
    // Declared before the TreeSpace, so the look outlasts the widgets drawn with it.
    const test::ScopedProductLook look;
    TreeSpace space;
    story::ModelEssayImporter importer(space.space.db, space.space.story, space.workspace,
                                       story::ModelEssayAssetReader(test::sourceAssetFolder()),
                                       QLocale(QLocale::English), &space.space.clock);
    run(importer.importFromAsset(importer.preferredBundledAssetPath()));
    const std::vector<database::StoryWork> imported = run(importer.listImported());
    QVERIFY(!imported.empty());
    const QString work = imported.front().id;
    const std::vector<library::NouvraChapter> chapters = run(space.workspace->listChapters(work));
    // Also makes the index 2 used below valid, with at least one more chapter after the open one.
    QVERIFY(chapters.size() > 3);
    space.show(work, chapters[2].id, QSize(300, 720));
    QVERIFY(space.tree->isReadOnly());
    QVERIFY(!space.tree->shownNodeIds().isEmpty());
    QString path = test::saveProductScreenshot(*space.window, QStringLiteral("desktop/chapter_tree_chapters"));
    QVERIFY(!path.isEmpty());
    space.tree->setView(DesktopChapterTreeView::outline);
    space.settle();
    QVERIFY(space.tree->shownNodeIds().size() > 3);
    // The open chapter must be visible in the outline too, which means that the groups above it
    // are unfolded.
    QVERIFY(space.tree->shownNodeIds().contains(chapters[2].id));
    path = test::saveProductScreenshot(*space.window, QStringLiteral("desktop/chapter_tree_outline"));
    QVERIFY(!path.isEmpty());
}

QUILLORY_TEST_CLASS(DesktopChapterTreeTest)
#include "desktop_chapter_tree_test.moc"
