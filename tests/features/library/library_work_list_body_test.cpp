/*
 * Runs the library's work list body over a real workspace database and compares what its painted
 * cards show with what the database holds. ListSpace inserts rows, then builds bodies and waits
 * for their first works; small helpers read a body's cards and press its painted menu areas by
 * name. Bodies built from one ListSpace share its repository, so a change made through one has to
 * reach the others without a reload by the test. Rows go in before the bodies are built, and the
 * test clock is moved on before a status change. The later tests turn from data to looks: menu
 * placement, cover pixels, the grid and its screenshots.
 */
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "solid_png.h"
#include "test_registry.h"

#include "open_panel.h"

#include "../story/workspace/workspace_fixture.h"

#include "core/json.h"
#include "core/uncaught_failure.h"
#include "features/library/presentation/library_labels.h"
#include "features/library/presentation/library_trash_page.h"
#include "features/library/presentation/library_work_badge.h"
#include "features/library/presentation/library_work_cover.h"
#include "features/library/presentation/library_work_list_body.h"
#include "features/settings/presentation/library_work_list_confirm.h"
#include "l10n/app_localizations.h"
#include "shared/cards/card_theme.h"
#include "shared/cards/painted_work_card_list.h"
#include "shared/cards/shared_work_card_list.h"
#include "shared/cards/work_card_list_model.h"
#include "shared/cards/work_cover_pictures.h"
#include "shared/controls/hit_area_list_view.h"
#include "shell/app_panel.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace quillory;
using namespace quillory::library;
using quillory::story::test::WorkspaceSpace;

namespace work_list_test {

// A workspace over a real database, and list bodies over its streams.
struct ListSpace {
    WorkspaceSpace space;
    // Initialised from the member above, so the two must keep this order. Destruction runs the
    // other way: this handle is given up before the space it came from.
    std::shared_ptr<story::StoryWorkspaceRepository> workspace{space.open()};

    // Builds a body over the shared repository and spins the event loop until worksShown arrives,
    // for 20 seconds at most. The outcome of the wait is not passed on, so a list that stays
    // silent fails in the caller's own comparison. With a parent the body is both a child widget
    // and owned by the returned pointer, so the pointer has to go before the parent does.
    std::unique_ptr<LibraryWorkListBody> list(LibraryWorkListMode mode, NouvraGenre genre = NouvraGenre::LongNovel,
                                              QWidget* parent = nullptr) {
        LibraryWorkListBodyInputs inputs;
        inputs.mode = mode;
        inputs.genre = genre;
        inputs.services.repository = workspace;
        auto body = std::make_unique<LibraryWorkListBody>(std::move(inputs), parent);
        QSignalSpy shown(body.get(), &LibraryWorkListBody::worksShown);
        shown.wait(20000);
        return body;
    }
    // Writes the row directly, with a chosen time. The lists sort by that time, newest first, so
    // the numbers passed here decide the expected order: 200 stands above 100.
    void addNovel(const QString& id, qint64 updatedAt, const QString& status = QStringLiteral("draft")) {
        space.insertWork(id, updatedAt, status, QStringLiteral("user"), QStringLiteral("long-novel"));
    }
    // Reads the stored value and not what a list shows. A null string means that no row with this
    // id is left, which is how the tests recognise a permanent deletion.
    QString status(const QString& id) {
        const database::SqlResult result =
            test::run(space.db->select(QStringLiteral("SELECT status FROM story_works WHERE id = ?"), {id}));
        return result.rows.empty() ? QString() : std::get<QString>(result.rows.front().front());
    }
    // Status changes take the time of the change: later than every row here.
    void later() { space.clock.now += 1000; }
};

// Keeps the body's own order, so a comparison with the result checks the sorting as well as the
// membership.
QStringList shownIds(const LibraryWorkListBody& body) {
    QStringList ids;
    for (const NouvraWork& work : body.shownWorks()) ids << work.id;
    return ids;
}

// Searches by object name on every call. Callers that have switched between list and grid ask
// again instead of keeping a pointer from before the switch.
cards::SharedWorkCardList* cardsOf(const LibraryWorkListBody& body) {
    return body.findChild<cards::SharedWorkCardList*>(QStringLiteral("library-work-cards"));
}

// The painted list or grid; null while there are no cards.
cards::PaintedWorkCardList* paintedOf(const LibraryWorkListBody& body) {
    cards::SharedWorkCardList* list = cardsOf(body);
    return list != nullptr ? list->paintedList() : nullptr;
}

// Hit areas are named as a path. For the work w this gives work-card-w/library-work-actions: the
// card's area, a slash, then the button inside it.
QString menuAreaOf(const QString& workId) { return QStringLiteral("work-card-%1/library-work-actions").arg(workId); }

// The work card's menu as a press on its button opens it.
QMenu* openMenu(LibraryWorkListBody& body, const QString& workId) {
    // Gives null when there are no cards, when the card has no menu area to press, or when no menu
    // turns up under the body. Callers therefore need just one null check.
    cards::PaintedWorkCardList* painted = paintedOf(body);
    if (painted == nullptr || !painted->view()->pressArea(menuAreaOf(workId))) return nullptr;
    return body.findChild<QMenu*>(QStringLiteral("library-work-actions-menu"));
}

// Runs a menu entry of the work's card as a click on it would.
bool choose(LibraryWorkListBody& body, const QString& workId, const QString& action) {
    // Finds the entry by its object name, so the choice does not depend on the language. A false
    // result means that the menu or the entry was absent and nothing was run.
    QMenu* menu = openMenu(body, workId);
    auto* entry = menu != nullptr ? menu->findChild<QAction*>(action) : nullptr;
    if (entry == nullptr) return false;
    // Triggering an action from code does not close the popup it belongs to, hence the explicit
    // hide after it.
    entry->trigger();
    menu->hide();
    return true;
}

// What a list's model told its view, in order.
struct RowSignals {
    // The lambdas hold this object's address, while the connections last as long as the model. The
    // recorder must therefore stay at one address, neither copied nor moved, while the model can
    // still emit.
    explicit RowSignals(QAbstractItemModel* model) {
        QObject::connect(model, &QAbstractItemModel::rowsInserted, model, [this](const QModelIndex&, int first, int last) {
            // Both ends are inclusive, so a single row going in at the top reads "insert 0-0".
            seen << QStringLiteral("insert %1-%2").arg(first).arg(last);
        });
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, model, [this](const QModelIndex&, int first, int last) {
            seen << QStringLiteral("remove %1-%2").arg(first).arg(last);
        });
        QObject::connect(model, &QAbstractItemModel::dataChanged, model, [this](const QModelIndex& top, const QModelIndex& bottom) {
            seen << QStringLiteral("change %1-%2").arg(top.row()).arg(bottom.row());
        });
        // A list that rebuilt itself entirely would leave "reset" here, and an exact comparison
        // with one insert or one remove would fail.
        QObject::connect(model, &QAbstractItemModel::modelReset, model, [this] { seen << QStringLiteral("reset"); });
    }
    QStringList seen;
};

// Takes the first label inside the empty state box. The result is a null string while no such box
// exists, so a list that still has cards never matches a real message.
QString emptyMessage(const LibraryWorkListBody& body) {
    auto* box = body.findChild<LibraryEmptyState*>(QStringLiteral("library-empty-state"));
    auto* text = box != nullptr ? box->findChild<QLabel*>() : nullptr;
    return text != nullptr ? text->text() : QString();
}

// Builds a work in memory for the static lists, which get their works through the inputs and need
// no repository.
NouvraWork staticWork(const QString& id, const QString& genre, const QString& summary) {
    NouvraWork work;
    work.id = id;
    work.title = QStringLiteral("Work ") + id;
    work.genre = genre;
    work.summary = summary;
    work.chapterCount = 3;
    work.currentChapter = 3;
    return work;
}

}  // namespace work_list_test

using namespace work_list_test;

class LibraryWorkListBodyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // One body shows the active works and one the archive. The test acts on one and watches both,
    // so it covers the entry's action, the stored status and the update that reaches the other
    // list.
    void archivingAndRestoringMovesTheWorkToTheTopOfTheOtherList() {
        ListSpace lists;
        lists.addNovel(QStringLiteral("a"), 100);
        lists.addNovel(QStringLiteral("b"), 200);
        lists.addNovel(QStringLiteral("old"), 500, QStringLiteral("archived"));
        auto genre = lists.list(LibraryWorkListMode::active);
        auto archive = lists.list(LibraryWorkListMode::archive);
        // The rows are timed 100 for a and 200 for b, so b leads.
        QCOMPARE(shownIds(*genre), (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
        QCOMPARE(shownIds(*archive), QStringList{QStringLiteral("old")});
        // The change touches only the card it moves: the others stay as they were.
        QVERIFY(paintedOf(*genre) != nullptr && paintedOf(*archive) != nullptr);
        // The recorders are attached after the first load, so they hold nothing but what the two
        // moves below cause.
        RowSignals genreRows(paintedOf(*genre)->model());
        RowSignals archiveRows(paintedOf(*archive)->model());

        lists.later();
        QVERIFY(choose(*genre, QStringLiteral("a"), QStringLiteral("work-action-archive")));
        QTRY_COMPARE(shownIds(*genre), QStringList{QStringLiteral("b")});
        QTRY_COMPARE(shownIds(*archive), (QStringList{QStringLiteral("a"), QStringLiteral("old")}));
        QCOMPARE(lists.status(QStringLiteral("a")), QStringLiteral("archived"));
        // The genre list was b, a, so a leaves from row 1. In the archive its new time is later
        // than the 500 of old, so it enters at row 0. A single entry on each side shows that no
        // other row was touched.
        QCOMPARE(genreRows.seen, QStringList{QStringLiteral("remove 1-1")});
        QCOMPARE(archiveRows.seen, QStringList{QStringLiteral("insert 0-0")});
        // The model alone does not prove what is painted: the view's hit areas have to follow it
        // too.
        QVERIFY(!paintedOf(*genre)->view()->areaNames().contains(QStringLiteral("work-card-a")));
        QVERIFY(paintedOf(*archive)->view()->areaNames().contains(QStringLiteral("work-card-a")));

        lists.later();
        QVERIFY(choose(*archive, QStringLiteral("a"), QStringLiteral("work-action-restore")));
        // Before it was archived, a stood below b. Its restore time is now later than b's 200, so
        // it comes back at the top and not in its former place.
        QTRY_COMPARE(shownIds(*genre), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        QTRY_COMPARE(shownIds(*archive), QStringList{QStringLiteral("old")});
        QCOMPARE(lists.status(QStringLiteral("a")), QStringLiteral("draft"));
        QCOMPARE(genre->findChild<QLabel*>(QStringLiteral("library-work-count"))->text(),
                 l10n::AppLocalizations::of().libraryWorkCountSummary(2));
    }

    // The status held before the deletion is not brought back: a restored work becomes a draft
    // even if it was archived or published.
    void restoringFromTheTrashGivesDraft_data() {
        QTest::addColumn<QString>("before");
        QTest::newRow("draft") << QStringLiteral("draft");
        QTest::newRow("archived") << QStringLiteral("archived");
        QTest::newRow("published") << QStringLiteral("published");
    }

    void restoringFromTheTrashGivesDraft() {
        QFETCH(QString, before);
        ListSpace lists;
        lists.addNovel(QStringLiteral("w"), 100, before);
        auto trash = lists.list(LibraryWorkListMode::trash);
        lists.later();
        // This deletion is the reversible one. The row stays and turns up in the trash list, from
        // where the menu can restore it.
        test::run(lists.workspace->deleteWork(QStringLiteral("w")));
        QTRY_COMPARE(shownIds(*trash), QStringList{QStringLiteral("w")});

        lists.later();
        QVERIFY(choose(*trash, QStringLiteral("w"), QStringLiteral("work-action-restore")));
        QTRY_VERIFY(trash->shownWorks().empty());
        QCOMPARE(lists.status(QStringLiteral("w")), QStringLiteral("draft"));
        QCOMPARE(emptyMessage(*trash), l10n::AppLocalizations::of().trashEmpty());
    }

    // Each row gives the object name of the button to press and whether the work should survive.
    // The dismissed row names no button and closes the panel without an answer, which has to count
    // as a no.
    void permanentDeletionRunsOnlyOnConfirmation_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("kept");
        QTest::newRow("cancel") << QString(kLibraryConfirmCancelName) << true;
        QTest::newRow("dismissed") << QString() << true;
        QTest::newRow("delete") << QString(kLibraryConfirmDeleteName) << false;
    }

    void permanentDeletionRunsOnlyOnConfirmation() {
        QFETCH(QString, answer);
        QFETCH(bool, kept);
        ListSpace lists;
        lists.addNovel(QStringLiteral("w"), 100, QStringLiteral("trash"));
        QWidget window;
        window.resize(600, 500);
        // The list is a child of the window because the confirmation panel is looked for there. It
        // is declared after the window and so destroyed first, which takes it out of the window's
        // children before they are deleted.
        auto trash = lists.list(LibraryWorkListMode::trash, NouvraGenre::LongNovel, &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QVERIFY(choose(*trash, QStringLiteral("w"), QStringLiteral("work-action-delete")));
        app::AppPanelLayer* dialog = nullptr;
        // The assignment sits inside the retried condition, so the search is repeated until the
        // panel is there and the pointer then holds it.
        QTRY_VERIFY((dialog = test::openPanel(window)) != nullptr);
        if (answer.isEmpty()) {
            QVERIFY(dialog->dismiss());
        } else {
            QTest::mouseClick(dialog->findChild<QPushButton*>(answer), Qt::LeftButton);
        }
        if (kept) {
            // Nothing may follow a no: give a deletion time to show.
            QTest::qWait(50);
            QCOMPARE(lists.status(QStringLiteral("w")), QStringLiteral("trash"));
            QCOMPARE(shownIds(*trash), QStringList{QStringLiteral("w")});
        } else {
            QTRY_VERIFY(trash->shownWorks().empty());
            // Here the row itself is gone, in contrast to a work that only moved to the trash.
            QCOMPARE(lists.status(QStringLiteral("w")), QString());
        }
    }

    // The three deletions run one after another. The first succeeds, the second fails, and the
    // third must then not be started, even though the user confirmed all of them at once.
    void clearingTheTrashStopsAtAFailingDeletion() {
        ListSpace lists;
        QStringList reported;
        setUncaughtFailureHandler([&reported](const std::exception_ptr&, const QString& tag) { reported << tag; });
        // Deleted oldest first; the middle work's files cannot be removed.
        lists.addNovel(QStringLiteral("first"), 100, QStringLiteral("trash"));
        lists.addNovel(QStringLiteral("failing"), 200, QStringLiteral("trash"));
        lists.addNovel(QStringLiteral("after"), 300, QStringLiteral("trash"));
        const QString works = lists.space.root + QStringLiteral("/works");
        QVERIFY(QDir().mkpath(works));
        // Opening the file for writing creates it, so it exists at this path although nothing is
        // written into it.
        QFile blocker(works + QStringLiteral("/failing"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        lists.space.files->failOn(QStringLiteral("remove"));

        LibraryListPageServices services;
        services.covers.repository = lists.workspace;
        LibraryTrashPage page(services);
        page.resize(700, 600);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // The cast gives both sides of the comparison the same type, as the list's size is
        // unsigned.
        QTRY_COMPARE(page.list()->shownWorks().size(), std::size_t(3));

        QTest::mouseClick(page.findChild<QToolButton*>(QStringLiteral("library-trash-clear")), Qt::LeftButton);
        app::AppPanelLayer* dialog = nullptr;
        QTRY_VERIFY((dialog = test::openPanel(page)) != nullptr);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QString(kLibraryConfirmDeleteName)), Qt::LeftButton);

        // Exactly one report under the page's tag: a run that went on and failed again would add a
        // second entry.
        QTRY_COMPARE(reported, QStringList{QStringLiteral("library-trash-page")});
        // The failing work has left the list as well, although removing its files failed. What the
        // stop protects is the work after it, whose status is still trash.
        QTRY_COMPARE(shownIds(*page.list()), QStringList{QStringLiteral("after")});
        QCOMPARE(lists.status(QStringLiteral("first")), QString());
        QCOMPARE(lists.status(QStringLiteral("after")), QStringLiteral("trash"));
        // The handler is shared by the whole process and refers to the local list above, so it
        // must not outlive this test.
        setUncaughtFailureHandler({});
    }

    // The intro is optional because two cases differ: no value means that the card has no such
    // line, while a novel with a blank summary still gets the line, filled with a fixed text.
    void theIntroLineFollowsTheGenre_data() {
        QTest::addColumn<QString>("genre");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<std::optional<QString>>("intro");
        QTest::newRow("article") << QStringLiteral("article") << QStringLiteral("An intro")
                                 << std::optional<QString>();
        QTest::newRow("novel") << QStringLiteral("long-novel") << QStringLiteral("An intro")
                               << std::optional<QString>(QStringLiteral("An intro"));
        QTest::newRow("novel without intro") << QStringLiteral("long-novel") << QString()
                                             << std::optional<QString>(l10n::AppLocalizations::of().noIntro());
    }

    void theIntroLineFollowsTheGenre() {
        QFETCH(QString, genre);
        QFETCH(QString, summary);
        QFETCH(std::optional<QString>, intro);
        LibraryWorkListBodyInputs inputs;
        inputs.mode = LibraryWorkListMode::staticList;
        inputs.works = {staticWork(QStringLiteral("w"), genre, summary)};
        // A static list has its works in the inputs, so the cards exist once the constructor
        // returns and no event loop is needed before the checks.
        LibraryWorkListBody body(std::move(inputs));
        // The summary is checked both in the items handed to the card list and in the row its
        // model gives the painter.
        QCOMPARE(cardsOf(body)->items().front().summary, intro);
        QCOMPARE(paintedOf(body)->model()->row(0).data.summary, intro);
    }

    // The grid is asked for through the inputs and again through the setter, and the list mode has
    // to win both times. The works differ in genre, so the absence of menus is not tied to one
    // genre.
    void theStaticListNeverHasAMenu() {
        LibraryWorkListBodyInputs inputs;
        inputs.mode = LibraryWorkListMode::staticList;
        inputs.gridView = true;
        inputs.works = {staticWork(QStringLiteral("a"), QStringLiteral("long-novel"), QStringLiteral("x")),
                        staticWork(QStringLiteral("b"), QStringLiteral("ebook"), QString())};
        LibraryWorkListBody body(std::move(inputs));
        QCOMPARE(cardsOf(body)->options().mode, cards::WorkCardMode::List);
        QVERIFY(body.findChildren<QToolButton*>(QStringLiteral("library-work-actions")).isEmpty());
        // Cards with a menu would add a second area each, ending in /library-work-actions. Here
        // the names are the two cards and nothing else.
        QCOMPARE(paintedOf(body)->view()->areaNames(), (QStringList{QStringLiteral("work-card-a"), QStringLiteral("work-card-b")}));
        // The body was built with the grid asked for. Switching it off first makes the second call
        // a real change, even for a setter that ignores an unchanged value.
        body.setGridView(false);
        body.setGridView(true);
        QCOMPARE(cardsOf(body)->options().mode, cards::WorkCardMode::List);

        QSignalSpy shown(&body, &LibraryWorkListBody::worksShown);
        body.setWorks({});
        // The count is read without returning to the event loop, so setWorks has to report the new
        // works before it returns.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(emptyMessage(body), l10n::AppLocalizations::of().modelEssaysDescription());
    }

    void anEmptyListNamesWhatIsMissing_data() {
        QTest::addColumn<LibraryWorkListMode>("mode");
        QTest::addColumn<QString>("message");
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        // Ebook is not the helper's default genre, so the message matches only if the body uses
        // the genre it was given.
        QTest::newRow("genre") << LibraryWorkListMode::active << texts.noGenreWorks(genreLabel(texts, NouvraGenre::Ebook));
        QTest::newRow("archive") << LibraryWorkListMode::archive << texts.noArchiveWorks();
        QTest::newRow("trash") << LibraryWorkListMode::trash << texts.trashEmpty();
    }

    void anEmptyListNamesWhatIsMissing() {
        QFETCH(LibraryWorkListMode, mode);
        QFETCH(QString, message);
        ListSpace lists;
        auto body = lists.list(mode, NouvraGenre::Ebook);
        QCOMPARE(emptyMessage(*body), message);
        QCOMPARE(body->findChild<QLabel*>(QStringLiteral("library-work-count"))->text(),
                 l10n::AppLocalizations::of().libraryWorkCountSummary(0));
    }

    // The painted menu button, at a list tile's end or a grid card's cover's
    // corner, opens the card's menu under it, to a click or to Enter on the
    // focused button, with the entries of the list's set.
    void theMenuButtonOpensTheCardsMenuUnderIt_data() {
        QTest::addColumn<bool>("grid");
        QTest::addColumn<LibraryWorkListMode>("mode");
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<QStringList>("entries");
        const QStringList active{QStringLiteral("work-action-archive"), QStringLiteral("work-action-trash")};
        const QStringList archive{QStringLiteral("work-action-restore"), QStringLiteral("work-action-trash")};
        const QStringList trash{QStringLiteral("work-action-restore"), QStringLiteral("work-action-delete")};
        // Two looks with four rows each give eight runs. List and grid share the expected entries,
        // since the look decides where the button stands and not what it offers.
        for (const bool grid : {false, true}) {
            const char* look = grid ? "grid" : "list";
            QTest::addRow("%s, active, clicked", look) << grid << LibraryWorkListMode::active << false << active;
            QTest::addRow("%s, active, Enter", look) << grid << LibraryWorkListMode::active << true << active;
            QTest::addRow("%s, archive", look) << grid << LibraryWorkListMode::archive << false << archive;
            QTest::addRow("%s, trash", look) << grid << LibraryWorkListMode::trash << false << trash;
        }
    }
    void theMenuButtonOpensTheCardsMenuUnderIt() {
        QFETCH(bool, grid);
        QFETCH(LibraryWorkListMode, mode);
        QFETCH(bool, byKey);
        QFETCH(QStringList, entries);
        ListSpace lists;
        // The work gets the status that its list shows. With any other, the list would be empty
        // and there would be no button to press.
        const QString status = mode == LibraryWorkListMode::archive ? QStringLiteral("archived")
                               : mode == LibraryWorkListMode::trash ? QStringLiteral("trash")
                                                                    : QStringLiteral("draft");
        lists.addNovel(QStringLiteral("w"), 100, status);
        QWidget window;
        window.resize(700, 400);
        auto body = lists.list(mode, NouvraGenre::LongNovel, &window);
        // The look is chosen before the painted view is fetched below, so the pointer belongs to
        // the look under test. In the grid, two cards of 120 take 240 of the 254 pixels set next
        // and leave 14 for spacing.
        body->setGridView(grid);
        // Grid cards 120 wide over covers 160 tall.
        if (grid) body->resize(254, 380);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        controls::HitAreaListView* view = paintedOf(*body)->view();
        const QString area = menuAreaOf(QStringLiteral("w"));
        // The order matters too: the card comes first and its button second, the same order in
        // which Tab reaches them below.
        QCOMPARE(view->areaNames(), (QStringList{QStringLiteral("work-card-w"), area}));
        QCOMPARE(view->buttonLabel(area), l10n::AppLocalizations::of().libraryMenu());
        const QRect button = view->areaRect(area);
        QCOMPARE(button.size(), QSize(36, 36));
        if (grid) {
            // In the cover's bottom right corner, 2 in from its edges, as the grid card's button stood.
            const QRect cover(view->areaRect(QStringLiteral("work-card-w")).topLeft(), QSize(120, 160));
            // QRect's bottomRight is the last pixel inside. With the cover at 0,0 that is 119,159,
            // so the button ends at 117,157 and, being 36 wide and tall, starts at 82,122.
            QCOMPARE(button.bottomRight(), cover.bottomRight() - QPoint(2, 2));
        }
        if (byKey) {
            view->setFocus();
            QTRY_VERIFY(view->hasFocus());
            // The areas are painted and not widgets of their own, so the view keeps track of the
            // focused one. A single Tab has to lead from the card to its button.
            QTest::keyClick(view, Qt::Key_Tab);
            QCOMPARE(view->focusedAreaName(), area);
            QTest::keyClick(view, Qt::Key_Return);
        } else {
            // The click goes to the viewport, since a scroll area gets its mouse events there and
            // the area rectangles use its coordinates.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, button.center());
        }
        QMenu* menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr);
        QCOMPARE(menu->objectName(), QStringLiteral("library-work-actions-menu"));
        QStringList shown;
        for (const QAction* action : menu->actions()) shown << action->objectName();
        QCOMPARE(shown, entries);
        // The bottom left corner is still inside the button, so one more pixel puts the menu right
        // below it. A button from y 10 with height 36 ends at 45, and the menu starts at 46.
        QCOMPARE(menu->pos(), view->viewport()->mapToGlobal(button.bottomLeft() + QPoint(0, 1)));
        menu->hide();
    }

    // The painted tile's or grid card's cover is what the cover widget shows
    // for the work: its stored thumbnail, or the genre's tile without one.
    void theTilePaintsTheCoverTheWidgetShows_data() {
        QTest::addColumn<bool>("grid");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<LibraryCoverView>("view");
        QTest::newRow("list, stored thumbnail") << false << true << LibraryCoverView::storedPicture;
        QTest::newRow("list, no cover") << false << false << LibraryCoverView::fallbackTile;
        QTest::newRow("grid, stored thumbnail") << true << true << LibraryCoverView::storedPicture;
        QTest::newRow("grid, no cover") << true << false << LibraryCoverView::fallbackTile;
    }
    void theTilePaintsTheCoverTheWidgetShows() {
        QFETCH(bool, grid);
        QFETCH(bool, stored);
        QFETCH(LibraryCoverView, view);
        ListSpace lists;
        lists.addNovel(QStringLiteral("w"), 100);
        if (stored) {
            // The same solid picture is given for both byte arguments, so the result does not
            // depend on which of the two is painted.
            test::run(lists.workspace->saveWorkCover(QStringLiteral("c1"), QStringLiteral("{}"), test::solidPng(Qt::darkCyan),
                                                     test::solidPng(Qt::darkCyan), QStringLiteral("w"), json::Json::object()));
        }
        QWidget window;
        window.resize(700, 400);
        auto body = lists.list(LibraryWorkListMode::active, NouvraGenre::LongNovel, &window);
        body->setGridView(grid);
        // Grid cards 120 wide over covers 160 tall.
        if (grid) body->resize(254, 380);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        cards::PaintedWorkCardList* painted = paintedOf(*body);
        const cards::WorkCardData card = painted->model()->row(0).data;
        // Stored pictures arrive after the list is shown, and grabbing too early would catch the
        // card without one. Without a stored cover there is nothing to wait for.
        if (stored) QTRY_VERIFY(painted->covers()->showsPicture(card));

        // The reference is the real cover widget for the same work and genre, rendered off screen,
        // so no colours or shapes are repeated in the test.
        LibraryWorkCover cover({.repository = lists.workspace},
                               LibraryWorkCoverInputs::of(body->shownWorks().front(), NouvraGenre::LongNovel));
        const QPoint cardTop = painted->view()->areaRect(QStringLiteral("work-card-w")).topLeft();
        // The grid cover starts at the card's corner. In the list it stands 12 in from the tile's
        // corner: for a tile at 0,0 it covers x 12 to 67 and y 12 to 85.
        const QRect box = grid ? QRect(cardTop, QSize(120, 160)) : QRect(cardTop + QPoint(12, 12), QSize(56, 74));
        cover.resize(box.size());
        QTRY_COMPARE(cover.view(), view);
        // On the tile's ground, as the cover widget stood on the widget tile;
        // in the grid on the page's, as the grid card drew none.
        QImage expected(cover.size(), QImage::Format_RGB32);
        expected.fill(grid ? window.palette().color(QPalette::Window) : cards::cardTheme().scheme().surface);
        // The flags leave out the widget's own window background, so the ground filled in above
        // stays visible wherever the cover paints nothing.
        cover.render(&expected, QPoint(), QRegion(), QWidget::DrawChildren);
        // Without the focus ring, which a focused grid card draws over its cover.
        painted->view()->clearFocus();
        QTRY_VERIFY(!painted->view()->hasFocus());
        QTRY_VERIFY(!painted->view()->viewport()->grab().isNull());
        // Images of different formats never compare equal, so the grabbed part is converted to the
        // format of the reference first.
        QImage drawn = painted->view()->viewport()->grab(box).toImage().convertToFormat(expected.format());
        if (grid) {
            // The menu button stands over the cover's corner: the rest is the cover.
            const QRect button = painted->view()->areaRect(menuAreaOf(QStringLiteral("w"))).translated(-box.topLeft());
            // Both images get the same black patch, so their pixels there are equal. In cover
            // coordinates it starts at 82,122 and measures 36 by 36. Each painter ends with its
            // turn of the loop, before the images are compared.
            for (QImage* image : {&drawn, &expected}) {
                QPainter blank(image);
                blank.fillRect(button, Qt::black);
            }
        }
        QCOMPARE(drawn, expected);
    }

    void theGridRedrawsTheSameWorksInTwoColumns() {
        ListSpace lists;
        lists.addNovel(QStringLiteral("a"), 100);
        lists.addNovel(QStringLiteral("b"), 200);
        auto body = lists.list(LibraryWorkListMode::active);
        QCOMPARE(cardsOf(*body)->options().mode, cards::WorkCardMode::List);
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        for (int row = 0; row < 2; ++row) {
            // The rows were inserted without chapters, so the progress reads zero of zero.
            QCOMPARE(paintedOf(*body)->model()->row(row).tags, QStringList{texts.libraryWorkProgressChapters(0, 0)});
        }

        body->setGridView(true);
        QVERIFY(body->gridView());
        // Fetched again after the switch; the pointer from the list look is not reused.
        cards::SharedWorkCardList* grid = cardsOf(*body);
        QCOMPARE(grid->options().mode, cards::WorkCardMode::Grid);
        QCOMPARE(grid->options().gridColumns, 2);
        QCOMPARE(shownIds(*body), (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
        QCOMPARE(paintedOf(*body)->view()->areaNames(),
                 (QStringList{QStringLiteral("work-card-b"), menuAreaOf(QStringLiteral("b")), QStringLiteral("work-card-a"),
                              menuAreaOf(QStringLiteral("a"))}));
        QCOMPARE(paintedOf(*body)->model()->row(1).metaText, texts.chapterCountLabel(0));

        body->setGridView(false);
        QCOMPARE(cardsOf(*body)->options().mode, cards::WorkCardMode::List);
    }

    // The genre page's grid: covers, captions and the corner menus, in both languages.
    void theGridsPicture_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << QStringLiteral("en");
        QTest::newRow("zh") << QStringLiteral("zh");
    }
    void theGridsPicture() {
        QFETCH(QString, language);
        // Look and language are set before the first widget is made and are given up after the
        // last one is gone, as locals are destroyed in reverse order.
        const test::ScopedProductLook look;
        const test::ScopedLanguage texts(language);
        ListSpace lists;
        lists.addNovel(QStringLiteral("a"), 100);
        lists.addNovel(QStringLiteral("b"), 200);
        lists.addNovel(QStringLiteral("c"), 300);
        // Only b gets a stored cover, so one picture shows both a cover and the tiles that stand
        // in for a missing one.
        test::run(lists.workspace->saveWorkCover(QStringLiteral("c1"), QStringLiteral("{}"), test::solidPng(Qt::darkCyan),
                                                 test::solidPng(Qt::darkCyan), QStringLiteral("b"), json::Json::object()));
        QWidget window;
        window.setAutoFillBackground(true);
        auto* column = new QVBoxLayout(&window);
        auto body = lists.list(LibraryWorkListMode::active);
        body->setGridView(true);
        // Adding the body to the layout makes it a child of the window. The local pointer still
        // owns it and, being declared later, deletes it before the window goes.
        column->addWidget(body.get());
        window.resize(420, 720);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        cards::PaintedWorkCardList* painted = paintedOf(*body);
        // The times 300, 200 and 100 give the order c, b, a, so this is row 1. Asking the list
        // keeps the lookup right if the rows above change.
        const int withCover = int(shownIds(*body).indexOf(QStringLiteral("b")));
        QTRY_VERIFY(painted->covers()->showsPicture(painted->model()->row(withCover).data));
        painted->view()->clearFocus();
        QTRY_VERIFY(!painted->view()->hasFocus());
        // The test only requires that a file was written; how the picture looks is left to whoever
        // opens it.
        const QString path = test::saveProductScreenshot(window, QStringLiteral("library/work-grid-") + language);
        QVERIFY(QFileInfo::exists(path));
    }
};

// A class with Q_OBJECT declared in a source file needs its generated moc file included after it,
// as the next line does.
QUILLORY_TEST_CLASS(LibraryWorkListBodyTest)
#include "library_work_list_body_test.moc"
