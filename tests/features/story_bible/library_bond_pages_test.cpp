/*
 * Checks the pages that list and edit a lane's bond events and its relationship. Each page
 * receives a repository, ids and callbacks; the tests record what the callbacks get, such as
 * messages, closings and opened ids, and then read the store to see what was written.
 * EventsPageRig serves the list page, while the two edit pages are built directly, and one test
 * feeds the list model with no page at all. Loads and saves run asynchronously, so a test waits
 * for loading to end or polls before it looks at results.
 */
#include "bond_pages_fixture.h"

#include "features/story/presentation/bond_event_inspector_sheet.h"
#include "features/story_bible/presentation/library_bond_event_edit_page.h"
#include "features/story_bible/presentation/library_bond_event_list.h"
#include "features/story_bible/presentation/library_bond_events_page.h"
#include "features/story_bible/presentation/library_bond_relationship_edit_page.h"
#include "held_database.h"
#include "l10n/localized_text.h"
#include "open_panel.h"
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "test_registry.h"

#include <QAbstractItemModelTester>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace board_test {

using story_bible::LibraryBondEventListModel;
using story_bible::LibraryBondEventsPage;

// The events page of the lane in a shown window, with its edit page and toasts recorded.
struct EventsPageRig {
    // The edit function stands in for the edit page: it receives the event id and tells whether
    // the user saved. Without one, each opened edit counts as left unsaved.
    EventsPageRig(BondWork& work, const QString& laneId, std::function<bool(const QString&)> edit = {}) {
        window.resize(640, 720);
        story_bible::LibraryBondEventsPageInputs inputs;
        inputs.repository = work.repository;
        inputs.workId = work.workId;
        inputs.graphId = work.graphId;
        inputs.laneId = laneId;
        inputs.showError = [this](const QString& message) { errors << message; };
        // This coroutine awaits nothing, so it runs to its end within the call: the id is in
        // opened before the page can act on the answer. The id is a parameter by value, so the
        // coroutine keeps its own copy.
        inputs.openEventEdit = [this, edit](QString eventId) -> QCoro::Task<bool> {
            opened << eventId;
            co_return edit ? edit(eventId) : false;
        };
        page = new LibraryBondEventsPage(std::move(inputs), &window);
        // The window has no layout, so the page gets its size by hand.
        page->resize(window.size());
        window.show();
        waitLoaded();
    }
    void waitLoaded() const { QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading(), 10000); }
    // Reads the display role row by row, so the list has the order of the model.
    QStringList titles() const {
        QStringList listed;
        for (int row = 0; row < page->events()->rowCount(); ++row) {
            listed << page->events()->index(row).data(Qt::DisplayRole).toString();
        }
        return listed;
    }
    // Chooses the item of the event's action menu by its value.
    void choose(int row, const QString& value) {
        // Items are matched by their data and not by their text, which keeps the helper free of
        // the language in use. A value that no item has triggers nothing.
        page->showEventActions(row, QPoint(100, 100));
        QMenu* menu = page->eventActions();
        QVERIFY(menu != nullptr);
        for (QAction* action : menu->actions()) {
            if (action->data() == value) action->trigger();
        }
        // An action triggered from code does not close its menu as a click would, so the menu is
        // closed here.
        menu->close();
    }
    // The dialog opens some time after the menu item is chosen, so the button is looked up afresh
    // at each poll for up to five seconds. The result is null when no such button was there at the
    // last poll, which callers check before they click.
    QPushButton* dialogButton(const QString& name) const {
        QPushButton* button = nullptr;
        [[maybe_unused]] const bool found = QTest::qWaitFor(
            [&] { return (button = window.findChild<QPushButton*>(name)) != nullptr && button->isVisible(); }, 5000);
        return button;
    }

    QWidget window;
    LibraryBondEventsPage* page = nullptr;
    // The ids given to the edit callback, in the order of the calls.
    QStringList opened;
    QStringList errors;
};

// Tests that compare literal English text hold a ScopedLanguage for their duration, so that they
// do not depend on the language set before them.
class LibraryBondPagesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { quillory::test::applyProductLook(); }

    void theLaneListsItsOwnEventsInSortOrder() {
        const quillory::test::ScopedLanguage english(QStringLiteral("en"));
        BondWork work;
        const QString meeting = work.addEvent(work.lane, QStringLiteral("初遇"));
        const QString rupture = work.addEvent(work.lane, QStringLiteral("决裂"), {{"relationshipChange", " 反目 "}},
                                              QStringLiteral("雨夜争执"));
        // The values place the events, not the order of the pairs: 10 puts the meeting in row 0
        // and 20 puts the rupture in row 1.
        run(work.repository->graphs().setGraphNodeSortOrders({{rupture, 20}, {meeting, 10}}));
        const QString foreign = work.addEvent(work.otherLane, QStringLiteral("别人的事"));
        // A has_event edge alone does not put an event on this lane.
        run(work.repository->graphs().createGraphEdge(
            {work.graphId, work.lane, foreign, QStringLiteral("has_event"), QString()}));
        EventsPageRig rig(work, work.lane);
        QCOMPARE(rig.titles(), (QStringList{QStringLiteral("初遇"), QStringLiteral("决裂")}));
        QCOMPARE(rig.page->laneTitle(), QStringLiteral("林晚"));
        QCOMPARE(rig.page->titleText(), QStringLiteral("林晚"));
        QCOMPARE(rig.page->events()->index(0).data(LibraryBondEventListModel::kDetailRole).toString(), QString());
        // The relationship change " 反目 " is trimmed and joined to the event's text by a middle
        // dot. The first event has neither part, and its detail is empty rather than a lone
        // separator.
        QCOMPARE(rig.page->events()->index(1).data(LibraryBondEventListModel::kDetailRole).toString(),
                 QStringLiteral("反目 · 雨夜争执"));
        QCOMPARE(rig.page->events()->index(0).data(LibraryBondEventListModel::kIsAiRole).toBool(), false);
        QVERIFY(rig.page->eventList()->isVisibleTo(&rig.window));
    }

    // A lane id that matches nothing is not treated as a failure: the page finishes loading, falls
    // back to its default title and shows the empty text.
    void anUnknownLaneShowsTheEmptyTextAndTheDefaultTitle() {
        const quillory::test::ScopedLanguage english(QStringLiteral("en"));
        BondWork work;
        EventsPageRig rig(work, QStringLiteral("no-such-lane"));
        QCOMPARE(rig.page->titleText(), QStringLiteral("Relationship events"));
        auto* empty = rig.page->findChild<QWidget*>(QStringLiteral("library-bond-events-empty"));
        QVERIFY(empty->isVisibleTo(&rig.window));
    }

    // A given origin decides alone, so "manual" wins over a suggestion id. Without an origin a
    // suggestion id marks the event as made by AI, unless it is blank. A payload that is not JSON
    // gives no badge and must not break the model.
    void theBadgeFollowsTheRecordsOrigin_data() {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<bool>("ai");
        QTest::newRow("manual with a suggestion id") << QStringLiteral(R"({"origin":"manual","sourceSuggestionId":"s1"})")
                                                     << false;
        QTest::newRow("no origin with an id") << QStringLiteral(R"({"sourceSuggestionId":"s1"})") << true;
        QTest::newRow("no origin with a blank id") << QStringLiteral(R"({"sourceSuggestionId":"  "})") << false;
        QTest::newRow("ai") << QStringLiteral(R"({"origin":"ai"})") << true;
        QTest::newRow("not json") << QStringLiteral("{oops") << false;
    }
    void theBadgeFollowsTheRecordsOrigin() {
        QFETCH(QString, payload);
        QFETCH(bool, ai);
        database::StoryGraphNode event;
        event.id = QStringLiteral("e1");
        event.nodeType = QStringLiteral("bond_event");
        event.label = QStringLiteral("事件");
        event.payloadJson = payload;
        // The model is filled by hand, so the rule is tested without a page or a store.
        LibraryBondEventListModel model;
        model.setEvents({event});
        QCOMPARE(model.index(0).data(LibraryBondEventListModel::kIsAiRole).toBool(), ai);
    }

    void theEventsModelPassesTheTester() {
        BondWork work;
        work.addEvent(work.lane, QStringLiteral("一"));
        work.addEvent(work.lane, QStringLiteral("二"));
        EventsPageRig rig(work, work.lane);
        // Attached after the first load, the tester watches the reload replace the rows. The same
        // two events come back, so the count must end at 2 and not at 4.
        QAbstractItemModelTester tester(rig.page->events(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        rig.page->reload();
        rig.waitLoaded();
        QCOMPARE(rig.page->events()->rowCount(), 2);
    }

    void anAddedEventStaysOnlyWhenSaved_data() {
        QTest::addColumn<bool>("saved");
        QTest::newRow("left unsaved") << false;
        QTest::newRow("saved") << true;
    }
    // Adding stores a new event first and then opens the edit page on it; if that page is left
    // unsaved, the new event is removed again. Starting from one event, the list ends with 2 rows
    // when saved and 1 when not.
    void anAddedEventStaysOnlyWhenSaved() {
        QFETCH(bool, saved);
        BondWork work;
        const QString kept = work.addEvent(work.lane, QStringLiteral("旧事"));
        EventsPageRig rig(work, work.lane, [saved](const QString&) { return saved; });
        rig.page->addEvent();
        QTRY_COMPARE(rig.opened.size(), 1);
        rig.waitLoaded();
        QTRY_COMPARE(rig.page->events()->rowCount(), saved ? 2 : 1);
        // The id that was handed to the edit page is the new event's, so its presence in the store
        // must equal the saved flag. The older event has to survive both cases.
        QCOMPARE(work.eventIds(work.lane).contains(rig.opened.front()), saved);
        QVERIFY(work.eventIds(work.lane).contains(kept));
        QVERIFY(rig.errors.isEmpty());
    }

    // Deletes the page right after an add has begun. The callback would answer saved, so a lane
    // without events here is not the result of an edit left unsaved. The work outlives the rig,
    // which lets the store finish what was started.
    void anAddWhosePageWentFirstLeavesNoEvent() {
        BondWork work;
        // The rig is on the heap so that the test can destroy it, and with it the page, in the
        // middle of the add.
        auto* rig = new EventsPageRig(work, work.lane, [](const QString&) { return true; });
        rig->page->addEvent();
        delete rig;
        QTRY_COMPARE(work.eventIds(work.lane), QStringList());
    }

    // Runs the deletion twice: cancelling must leave the event in the store, and only confirming
    // may remove it.
    void deleteAsksFirst() {
        const quillory::test::ScopedLanguage english(QStringLiteral("en"));
        BondWork work;
        const QString id = work.addEvent(work.lane, QStringLiteral("决裂"));
        EventsPageRig rig(work, work.lane);
        rig.choose(0, QStringLiteral("delete"));
        QPushButton* cancel = rig.dialogButton(QStringLiteral("library-bond-event-delete-cancel"));
        QVERIFY(cancel != nullptr);
        QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
        auto* body = rig.window.findChild<QWidget*>(QStringLiteral("library-bond-event-delete-body"));
        QVERIFY(body != nullptr);
        QTest::mouseClick(cancel, Qt::LeftButton);
        // The first dialog has to be gone before the menu is used again. Otherwise the search for
        // the confirm button below could find the one in the old dialog.
        QTRY_VERIFY(quillory::test::openPanel(rig.window) == nullptr);
        QCOMPARE(work.eventIds(work.lane), QStringList{id});

        rig.choose(0, QStringLiteral("delete"));
        QPushButton* confirm = rig.dialogButton(QStringLiteral("library-bond-event-delete-confirm"));
        QVERIFY(confirm != nullptr);
        QTest::mouseClick(confirm, Qt::LeftButton);
        // The store is checked before the list, because the page reloads its rows only after the
        // deletion is through.
        QTRY_COMPARE(work.eventIds(work.lane), QStringList());
        rig.waitLoaded();
        QTRY_COMPARE(rig.page->events()->rowCount(), 0);
    }

    void theEditActionOpensTheEditPageAndReloads() {
        BondWork work;
        const QString id = work.addEvent(work.lane, QStringLiteral("初遇"));
        // The callback does what a real edit would: it writes the new title to the store and
        // answers saved. The page is told nothing about the title, so 重逢 can appear in the list
        // only through a reload. The callback holds work by reference, which is declared before
        // the rig and so outlives it.
        EventsPageRig rig(work, work.lane, [&work](const QString& eventId) {
            run(work.repository->bonds().updateBondEvent(QString(), eventId, json::Json::object(), QStringLiteral("重逢")));
            return true;
        });
        rig.choose(0, QStringLiteral("edit"));
        QTRY_COMPARE(rig.opened, QStringList{id});
        QTRY_COMPARE(rig.titles(), QStringList{QStringLiteral("重逢")});
    }

    void aFailedDeletionShowsTheToast() {
        const quillory::test::ScopedLanguage english(QStringLiteral("en"));
        BondWork work;
        const QString id = work.addEvent(work.lane, QStringLiteral("决裂"));
        // The trigger makes SQLite abort each deletion of a graph node with a known message.
        // Reading is not affected, so the page still loads and the dialog still opens.
        run(work.db->execute(QStringLiteral("CREATE TRIGGER refuse_node_delete BEFORE DELETE ON story_graph_nodes "
                                            "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END")));
        EventsPageRig rig(work, work.lane);
        rig.choose(0, QStringLiteral("delete"));
        QPushButton* confirm = rig.dialogButton(QStringLiteral("library-bond-event-delete-confirm"));
        QVERIFY(confirm != nullptr);
        QTest::mouseClick(confirm, Qt::LeftButton);
        QTRY_COMPARE(rig.errors.size(), 1);
        // The toast has to carry both parts: the translated opening and the cause reported by the
        // database.
        QVERIFY2(rig.errors.front().startsWith(QStringLiteral("Could not save: ")), qPrintable(rig.errors.front()));
        QVERIFY(rig.errors.front().contains(QStringLiteral("the disk is full")));
        rig.waitLoaded();
        QCOMPARE(work.eventIds(work.lane), QStringList{id});
    }

    // Follows a save through a refused attempt and an accepted one, both made with the page's own
    // button, since the form inside this page has no save button.
    void theEventEditPageSavesThroughItsCheckButton() {
        BondWork work;
        const QString id = work.addEvent(work.lane, QStringLiteral("初遇"), {{"location", "渡口"}, {"custom", 7}});
        QWidget window;
        // Gets one entry for each call of the close callback. The later comparison with a single
        // true therefore also shows that the refused attempt did not close the page.
        std::vector<bool> closes;
        auto* page = new story_bible::LibraryBondEventEditPage(
            {work.repository, work.graphId, id, [&closes](bool saved) { closes.push_back(saved); }, {}, {}}, &window);
        window.resize(640, 720);
        window.show();
        QTRY_VERIFY(!page->isLoading());
        QVERIFY(page->form() != nullptr);
        QVERIFY(page->form()->findChild<QPushButton*>(QStringLiteral("bond-event-save")) == nullptr);
        auto* title = page->form()->findChild<QLineEdit*>(QStringLiteral("bond-event-title"));
        // A title of blanks counts as missing. The error has to show as soon as the click returns,
        // and the page must stay open.
        title->setText(QStringLiteral("  "));
        QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("library-bond-event-edit-save")), Qt::LeftButton);
        QVERIFY(page->form()->showsTitleError());
        QVERIFY(closes.empty());
        title->setText(QStringLiteral(" 重逢 "));
        page->form()->findChild<QLineEdit*>(QStringLiteral("bond-event-relationship-change"))->setText(QStringLiteral("和解"));
        QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("library-bond-event-edit-save")), Qt::LeftButton);
        QTRY_COMPARE(closes, std::vector<bool>{true});
        // The title is stored trimmed, from " 重逢 " to "重逢".
        QCOMPARE(work.node(id)->label, QStringLiteral("重逢"));
        const json::Json payload = work.payloadOf(id);
        QCOMPARE(QString::fromStdString(payload.value("relationshipChange", "")), QStringLiteral("和解"));
        // Saving merges into the stored payload instead of replacing it: the location was not
        // touched in the form, and "custom" is an extra key the test put there, yet both keep
        // their values.
        QCOMPARE(QString::fromStdString(payload.value("location", "")), QStringLiteral("渡口"));
        QCOMPARE(payload.value("custom", 0), 7);
        // The key must be present and hold null; a save that left it out would fail here too,
        // because at() needs an existing key.
        QVERIFY(payload.at("sourceChapterId").is_null());
    }

    void anUnknownEventShowsNotFound() {
        const quillory::test::ScopedLanguage english(QStringLiteral("en"));
        BondWork work;
        QWidget window;
        auto* page = new story_bible::LibraryBondEventEditPage({work.repository, work.graphId, QStringLiteral("gone"), {}, {}, {}},
                                                               &window);
        // The window is never shown in this test, so the page has to load without waiting to
        // become visible.
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(page->message(), QStringLiteral("This event no longer exists."));
        QVERIFY(page->form() == nullptr);
        // There is no form to read from at this point, so the call only has to return without
        // touching one.
        page->save();
    }

    // A graph that cannot be read differs from an event that is not there. The event page must
    // show a message other than the not found text, and the relationship page must disable its
    // save button, because it has no loaded values to save.
    void editPagesShowAGraphThatCannotBeRead() {
        BondWork work;
        // Without the edges table the read of the graph fails, although the database itself is
        // still open.
        run(work.db->execute(QStringLiteral("DROP TABLE story_graph_edges")));
        QWidget window;
        auto* events = new story_bible::LibraryBondEventEditPage({work.repository, work.graphId, QStringLiteral("e"), {}, {}, {}},
                                                                 &window);
        auto* relationship = new story_bible::LibraryBondRelationshipEditPage(
            {work.repository, work.graphId, work.lane, {}, {}, {}}, &window);
        QTRY_VERIFY(!events->isLoading() && !relationship->isLoading());
        QVERIFY(!events->message().isEmpty());
        QVERIFY(events->message() != quillory::l10n::textOf(QStringLiteral("bondMvp.eventNotFound")));
        QVERIFY(!relationship->failure().isEmpty());
        QVERIFY(!relationship->findChild<QPushButton*>(QStringLiteral("library-bond-relationship-edit-save"))->isEnabled());
    }

    void anEditPageClosedWhileItsGraphIsReadLetsTheAnswerGo_data() {
        QTest::addColumn<bool>("relationship");
        QTest::newRow("event") << false;
        QTest::newRow("relationship") << true;
    }

    // Closes each kind of edit page while its read is still waiting, to check that the late answer
    // touches nothing that went with the page, its id included.
    void anEditPageClosedWhileItsGraphIsReadLetsTheAnswerGo() {
        QFETCH(bool, relationship);
        BondWork work;
        const QString event = work.addEvent(work.lane, QStringLiteral("初遇"));
        const QString node = relationship ? work.lane : event;
        // The page holds the only copy of the id's text, so the text goes with the page.
        QString pagesCopy(node.constData(), node.size());
        // While this object lives the database is held, so the page's read cannot be answered
        // before the page is deleted. The pointer allows the hold to end in the middle of the test
        // instead of at the end of its scope.
        auto held = std::make_unique<quillory::test::HeldDatabase>(*work.db);
        // The page is made without a parent, so the test owns it and deletes it itself.
        QWidget* page = relationship ? static_cast<QWidget*>(new story_bible::LibraryBondRelationshipEditPage(
                                           {work.repository, work.graphId, std::move(pagesCopy), {}, {}, {}}))
                                     : new story_bible::LibraryBondEventEditPage(
                                           {work.repository, work.graphId, std::move(pagesCopy), {}, {}, {}});
        delete page;
        // The waiting read goes on only now, when the page no longer exists.
        held.reset();
        // This read queues behind the page's, so the page's answer has arrived when it returns.
        QVERIFY(work.node(node).has_value());
    }

    // Takes the relationship page through loading, a refused save, a correction and an accepted
    // save, comparing the stored lane after each attempt.
    void theRelationshipPageChecksAndSaves() {
        BondWork work;
        run(work.repository->bonds().updateBondCharacter(work.lane, QStringLiteral("师徒"), QStringLiteral("信任"),
                                                         QStringLiteral("旧概要"), QStringLiteral("chapter-9")));
        // The key has to be there at the start; otherwise its absence at the end would prove
        // nothing.
        QVERIFY(work.payloadOf(work.lane).contains("stateSourceChapterId"));
        QWidget window;
        std::vector<bool> closes;
        auto* page = new story_bible::LibraryBondRelationshipEditPage(
            {work.repository, work.graphId, work.lane, [&closes](bool saved) { closes.push_back(saved); }, {}, {}},
            &window);
        window.resize(640, 720);
        window.show();
        QTRY_VERIFY(!page->isLoading());
        auto* type = page->findChild<QLineEdit*>(QStringLiteral("library-bond-relationship-type"));
        auto* state = page->findChild<QLineEdit*>(QStringLiteral("library-bond-relationship-state"));
        auto* summary = page->findChild<QPlainTextEdit*>(QStringLiteral("library-bond-relationship-summary"));
        QCOMPARE(type->text(), QStringLiteral("师徒"));
        QCOMPARE(state->text(), QStringLiteral("信任"));
        QCOMPARE(summary->toPlainText(), QStringLiteral("旧概要"));

        // One valid field does not rescue the other: the state is filled in, but the type is only
        // blanks, so nothing at all may be written.
        type->setText(QStringLiteral("  "));
        state->setText(QStringLiteral("猜忌"));
        page->save();
        QVERIFY(page->typeMissing());
        QVERIFY(!page->stateMissing());
        // A refusal comes before any write begins, so the page is not left in its saving state.
        // The store still has the old 信任 rather than 猜忌.
        QVERIFY(!page->isSaving());
        QCOMPARE(QString::fromStdString(work.payloadOf(work.lane).value("currentState", "")), QStringLiteral("信任"));
        // Typing into the field takes the mark away at once, without another attempt to save.
        QTest::keyClick(type, Qt::Key_A);
        QVERIFY(!page->typeMissing());

        type->setText(QStringLiteral(" 宿敌 "));
        summary->setPlainText(QStringLiteral(" 反目成仇 "));
        page->save();
        QTRY_COMPARE(closes, std::vector<bool>{true});
        const json::Json payload = work.payloadOf(work.lane);
        // Type and summary are stored trimmed, " 宿敌 " as "宿敌" for one. The state set before the
        // refused attempt was kept in its field and is saved now.
        QCOMPARE(QString::fromStdString(payload.value("relationshipType", "")), QStringLiteral("宿敌"));
        QCOMPARE(QString::fromStdString(payload.value("currentState", "")), QStringLiteral("猜忌"));
        QCOMPARE(QString::fromStdString(payload.value("relationshipSummary", "")), QStringLiteral("反目成仇"));
        // A save from this page removes the source chapter that was recorded along with the
        // earlier state.
        QVERIFY(!payload.contains("stateSourceChapterId"));
    }

    // The page opens for the unknown lane without complaint, and the refusal comes only at the
    // save. The user must then get one message, the page must stay open, and the typed text must
    // still be there for another try.
    void aFailedRelationshipSaveKeepsTheValues() {
        const quillory::test::ScopedLanguage english(QStringLiteral("en"));
        BondWork work;
        QWidget window;
        QStringList errors;
        std::vector<bool> closes;
        // A lane id that names no lane: the store refuses it.
        auto* page = new story_bible::LibraryBondRelationshipEditPage(
            {work.repository, work.graphId, QStringLiteral("no-lane"), [&closes](bool saved) { closes.push_back(saved); },
             [&errors](const QString& message) { errors << message; }, {}},
            &window);
        QTRY_VERIFY(!page->isLoading());
        page->findChild<QLineEdit*>(QStringLiteral("library-bond-relationship-type"))->setText(QStringLiteral("友"));
        page->findChild<QLineEdit*>(QStringLiteral("library-bond-relationship-state"))->setText(QStringLiteral("好"));
        page->save();
        QTRY_COMPARE(errors.size(), 1);
        QCOMPARE(errors.front(), QStringLiteral("Could not save: Bond character lane is missing."));
        QVERIFY(closes.empty());
        // The message may arrive before the page has left its saving state, so this is polled and
        // not read once.
        QTRY_VERIFY(!page->isSaving());
        QCOMPARE(page->findChild<QLineEdit*>(QStringLiteral("library-bond-relationship-type"))->text(), QStringLiteral("友"));
    }

    void screenshots_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << QStringLiteral("en");
        QTest::newRow("zh") << QStringLiteral("zh");
    }
    // Saves a picture of each of the three pages in both languages. The test checks only that the
    // files exist; it does not compare their content. Each block closes its window before the next
    // one opens.
    void screenshots() {
        QFETCH(QString, language);
        const quillory::test::ScopedProductLook look;
        const quillory::test::ScopedLanguage scoped(language);
        BondWork work;
        run(work.repository->bonds().updateBondCharacter(work.lane, QStringLiteral("师徒"), QStringLiteral("信任"),
                                                         QStringLiteral("自幼相依，后因门规生隙。")));
        const QString first = work.addEvent(work.lane, QStringLiteral("渡口初遇"),
                                            {{"relationshipChange", "陌生 → 相识"}, {"location", "渡口"}},
                                            QStringLiteral("雪夜，林晚在渡口救下落水的少年。"));
        // An origin of "ai" gives this card its badge, next to cards without one.
        work.addEvent(work.lane, QStringLiteral("拜师"), {{"origin", "ai"}, {"relationshipChange", "相识 → 师徒"}});
        work.addEvent(work.lane, QStringLiteral("一个很长很长的事件标题，用来看看两行之后的省略号是否正确出现在卡片上"));
        {
            EventsPageRig rig(work, work.lane);
            QVERIFY(QFileInfo::exists(quillory::test::saveProductScreenshot(
                rig.window, QStringLiteral("story_bible/bond-events-page-%1").arg(language))));
        }
        {
            QWidget window;
            window.resize(640, 720);
            auto* page = new story_bible::LibraryBondEventEditPage({work.repository, work.graphId, first, {}, {}, {}}, &window);
            page->resize(window.size());
            window.show();
            QTRY_VERIFY(!page->isLoading());
            // The load is over, but layout and painting may still be queued, so the event loop
            // runs briefly before the picture is taken.
            QTest::qWait(50);
            QVERIFY(QFileInfo::exists(quillory::test::saveProductScreenshot(
                window, QStringLiteral("story_bible/bond-event-edit-page-%1").arg(language))));
        }
        {
            QWidget window;
            window.resize(640, 720);
            auto* page = new story_bible::LibraryBondRelationshipEditPage({work.repository, work.graphId, work.lane, {}, {}, {}},
                                                                          &window);
            page->resize(window.size());
            window.show();
            QTRY_VERIFY(!page->isLoading());
            // The state is emptied and a save is tried, so that the picture is taken right after
            // the check of a missing field.
            page->findChild<QLineEdit*>(QStringLiteral("library-bond-relationship-state"))->clear();
            page->save();
            QVERIFY(QFileInfo::exists(quillory::test::saveProductScreenshot(
                window, QStringLiteral("story_bible/bond-relationship-edit-page-%1").arg(language))));
        }
    }
};

QUILLORY_TEST_CLASS(LibraryBondPagesTest)

}  // namespace board_test
#include "library_bond_pages_test.moc"
