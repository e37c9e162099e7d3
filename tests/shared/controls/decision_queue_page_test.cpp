/*
 * Runs a decision queue page through reads and decisions that stay suspended until the test opens
 * a latch, so the states in between can be checked at leisure. The fake page adds a held step to a
 * list whenever a read or decision starts. The test sets how that step ends and then releases its
 * gate, in that order, because the coroutine looks at the step as soon as it resumes. A successful
 * step returns a closure, and its effect shows only if the page runs it. The last test leaves the
 * page out and checks how a click on a card view turns into a decision.
 */
#include "latch.h"
#include "test_registry.h"

#include "shared/controls/decision_cards_view.h"
#include "shared/controls/decision_queue_page.h"

#include <QLabel>
#include <QListView>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTest>

#include <memory>
#include <stdexcept>

using namespace quillory;
using controls::DecisionQueueOptions;
using controls::DecisionQueuePage;

namespace decision_queue_test {

// The fake cards keep their id under this role and their running-decision flag under the next one.
// HalvesView passes both to its base, so the items a test builds must use the same two.
constexpr int kIdRole = Qt::UserRole + 1;
constexpr int kBusyRole = Qt::UserRole + 2;

// One read or decision the test holds until it says how it ends.
struct HeldStep {
    // The coroutine waits here and reads fails and rows only after the gate opens, so both must be
    // set before release.
    test::Latch gate;
    bool fails = false;
    // Used by reads only: how many cards the read brings, where 0 leads to the empty view. It is
    // not looked at when fails is set.
    int rows = 0;
    // The card and decision are filled in by sendDecision; a step made for a read leaves them
    // empty.
    QString card;
    QString decision;
};

// A queue whose reads and decisions wait for the test.
class HeldQueuePage final : public DecisionQueuePage {
public:
    // The base is built first and gets its widgets only at the end of this body, through setParts.
    // The cards member already exists by then, so its address can go to both the list and the
    // page.
    explicit HeldQueuePage(DecisionQueueOptions options) : DecisionQueuePage(std::move(options)) {
        bar = new QLabel(QStringLiteral("bar"));
        failedView = new QLabel(QStringLiteral("failed"));
        emptyView = new QLabel(QStringLiteral("empty"));
        list = new QListView;
        list->setModel(&cards);
        setParts({.bar = bar, .failedView = failedView, .emptyView = emptyView, .list = list, .cards = &cards});
    }

    QStandardItemModel cards;
    QLabel* bar;
    QLabel* failedView;
    QLabel* emptyView;
    QListView* list;
    // Steps are shared between these lists and the waiting coroutines. A test that copies the
    // pointer can still release a step after the page and its lists are gone.
    QList<std::shared_ptr<HeldStep>> reads;
    QList<std::shared_ptr<HeldStep>> decisions;
    // "<card>+" when its decision starts, "<card>-" when it ends.
    QStringList deciding;
    // One "<card>:<decision>" entry for each decision whose closure the page ran, in the order
    // they ran.
    QStringList applied;
    int failuresShown = 0;

    // Looks through the stacked widgets below the page for one that is really on screen and
    // returns its current widget, or null if there is none. If several are visible, the last one
    // found wins. isVisible also needs visible ancestors, so the page must be shown first.
    QWidget* shownView() const {
        QWidget* shown = nullptr;
        for (QStackedWidget* stack : findChildren<QStackedWidget*>()) {
            if (stack->isVisible() && stack->currentWidget()->isVisible()) shown = stack->currentWidget();
        }
        return shown;
    }

protected:
    // The step joins the list before the first suspension, so reads.last() is the new read as soon
    // as reload() returns.
    QCoro::Task<Outcome> readQueue() override {
        auto step = std::make_shared<HeldStep>();
        reads.append(step);
        // Taken before the wait because the page may be destroyed during it. After the wait the
        // coroutine uses only its own locals and never this.
        QStandardItemModel* model = &cards;
        co_await step->gate.wait();
        if (step->fails) throw std::runtime_error("read failed");
        const int rows = step->rows;
        // The model changes only when the page runs this closure, so a read whose result is
        // dropped leaves the cards as they were. With rows at 2 it puts in "card 0" with id c0 and
        // "card 1" with id c1.
        Outcome show = [model, rows] {
            model->clear();
            for (int row = 0; row < rows; ++row) {
                auto* item = new QStandardItem(QStringLiteral("card %1").arg(row));
                item->setData(QStringLiteral("c%1").arg(row), kIdRole);
                model->appendRow(item);
            }
        };
        co_return show;
    }
    // Empties the model, so cards from an earlier read do not remain after a failed one.
    void showReadFailure(const std::exception_ptr&) override { cards.clear(); }
    // Both strings come by value, so the coroutine frame holds its own copies when it resumes long
    // after the caller has returned.
    QCoro::Task<Outcome> sendDecision(QString card, QString decision) override {
        auto step = std::make_shared<HeldStep>();
        step->card = card;
        step->decision = decision;
        decisions.append(step);
        // Fetched before the wait for the same reason as the model in readQueue. The local hides
        // the member of the same name, and it is the local pointer that the closure below
        // captures.
        QStringList* applied = &this->applied;
        co_await step->gate.wait();
        if (step->fails) throw std::runtime_error("decision failed");
        Outcome apply = [applied, card, decision] { applied->append(card + QLatin1Char(':') + decision); };
        co_return apply;
    }
    QString decisionFailureText(const std::exception_ptr&) const override { return QStringLiteral("it failed"); }
    // The bool parameter hides the list of the same name, hence the explicit this.
    void showDeciding(const QString& card, bool deciding) override {
        this->deciding.append(card + (deciding ? QLatin1Char('+') : QLatin1Char('-')));
    }
};

// Shows a held page and collects the messages it sends out. The snack callback captures this, so
// the object must stay where it was built. The snacks list is declared before page and therefore
// outlives it.
struct ShownQueue {
    QStringList snacks;
    std::unique_ptr<HeldQueuePage> page;

    explicit ShownQueue(DecisionQueueOptions options) {
        // The page derives its object name from this one: "held-queue" becomes "held-queue-page",
        // which aReadShowsItsState checks.
        options.name = QStringLiteral("held-queue");
        options.snack = [this](const QString& text) { snacks.append(text); };
        page = std::make_unique<HeldQueuePage>(std::move(options));
        page->resize(400, 300);
        page->show();
    }
    // The first read, ended with that many cards.
    void read(int rows) {
        // reload() has to come first, since it creates the step that the next two lines fill in
        // and release.
        page->reload();
        page->reads.last()->rows = rows;
        page->reads.last()->gate.release();
        QTRY_VERIFY(!page->isLoading());
    }
};

// Paints nothing; each row has an "approve" button on its left half and a
// "reject" one on its right, a row 40 pixels tall.
class HalvesView final : public controls::DecisionCardsView {
public:
    HalvesView() : DecisionCardsView(kIdRole, kBusyRole) {}

protected:
    // Only the top 40 pixels of the rect count. For a row 200 wide at the left edge, "approve"
    // covers x 0 to 99 and "reject" covers 100 to 199.
    QList<controls::DecisionButton> decisionButtons(const QModelIndex&, const QRect& rect) const override {
        const QRect row(rect.left(), rect.top(), rect.width(), 40);
        return {{QStringLiteral("approve"), row.adjusted(0, 0, -row.width() / 2, 0)},
                {QStringLiteral("reject"), row.adjusted(row.width() / 2, 0, 0, 0)}};
    }
};

}  // namespace decision_queue_test

using namespace decision_queue_test;

class DecisionQueuePageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aReadShowsItsState_data() {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("barWhileLoading");
        QTest::addColumn<QString>("state");
        QTest::newRow("cards") << false << 3 << false << "list";
        QTest::newRow("no cards") << false << 0 << false << "empty";
        QTest::newRow("failed") << true << 0 << false << "failed";
        // Differs from the row above in two options: the failed state gets the name "error", and
        // the bar stays visible during loading.
        QTest::newRow("failed, with its own name and the bar kept") << true << 0 << true << "error";
    }
    void aReadShowsItsState() {
        QFETCH(bool, fails);
        QFETCH(int, rows);
        QFETCH(bool, barWhileLoading);
        QFETCH(QString, state);
        DecisionQueueOptions options{.barWhileLoading = barWhileLoading};
        // Only the row that expects "error" sets the option; the other rows check the names the
        // page uses by default.
        if (state == u"error") options.failedState = state;
        ShownQueue shown(options);
        HeldQueuePage& page = *shown.page;
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(page.objectName(), QStringLiteral("held-queue-page"));
        page.reload();
        QCOMPARE(page.shownState(), QStringLiteral("loading"));
        // Without the option the busy indicator shows alone.
        QCOMPARE(page.bar->isVisible(), barWhileLoading);
        // Created after reload() and before the release, so it counts just the end of this read.
        QSignalSpy settled(&page, &DecisionQueuePage::settled);
        page.reads.last()->fails = fails;
        page.reads.last()->rows = rows;
        page.reads.last()->gate.release();
        QTRY_COMPARE(settled.count(), 1);
        QCOMPARE(page.shownState(), state);
        QVERIFY(page.bar->isVisible());
        // A failure is tested first because the failing rows also have 0 cards. The casts give the
        // branches one common pointer type, which the conditional operator needs.
        QWidget* expected = fails ? static_cast<QWidget*>(page.failedView)
                                  : rows == 0 ? static_cast<QWidget*>(page.emptyView) : page.list;
        QCOMPARE(page.shownView(), expected);
    }

    // A read overtaken by a later one is dropped, whichever ends first.
    void aStaleReadIsDropped() {
        ShownQueue shown({});
        HeldQueuePage& page = *shown.page;
        page.reload();
        page.reload();
        QCOMPARE(page.reads.size(), 2);
        // The later read ends first and its 2 cards are shown. The earlier one then fails, which
        // would empty the model and switch the view if the page still listened to it.
        page.reads[1]->rows = 2;
        page.reads[1]->gate.release();
        QTRY_VERIFY(!page.isLoading());
        page.reads[0]->fails = true;
        page.reads[0]->gate.release();
        QCOMPARE(page.shownState(), QStringLiteral("list"));
        QCOMPARE(page.cards.rowCount(), 2);
    }

    void aDecisionDisablesItsCardUntilItEnds_data() {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("rereads");
        QTest::addColumn<QStringList>("applied");
        QTest::addColumn<QStringList>("snacks");
        // Counts all reads of the test, including the one that fills the queue: 1 means the
        // decision caused none, 2 means it caused one.
        QTest::addColumn<int>("reads");
        QTest::newRow("its answer applied") << false << false << QStringList{"c1:approve"} << QStringList{} << 1;
        QTest::newRow("the queue read again") << false << true << QStringList{"c1:approve"} << QStringList{} << 2;
        // Rereading is switched on here too, yet the count stays at 1, because only a decision
        // that succeeded leads to another read.
        QTest::newRow("a failure shown, nothing applied or read")
            << true << true << QStringList{} << QStringList{"it failed"} << 1;
    }
    void aDecisionDisablesItsCardUntilItEnds() {
        QFETCH(bool, fails);
        QFETCH(bool, rereads);
        QFETCH(QStringList, applied);
        QFETCH(QStringList, snacks);
        QFETCH(int, reads);
        ShownQueue shown({.rereadAfterDecision = rereads});
        HeldQueuePage& page = *shown.page;
        shown.read(3);
        page.decide(QStringLiteral("c1"), QStringLiteral("approve"));
        QVERIFY(page.isDeciding(QStringLiteral("c1")));
        QCOMPARE(page.deciding, QStringList{"c1+"});
        // The disabled card takes no second decision.
        page.decide(QStringLiteral("c1"), QStringLiteral("reject"));
        QCOMPARE(page.decisions.size(), 1);
        // Set up after the first read has ended, so that read's own settled signal is not counted.
        QSignalSpy settled(&page, &DecisionQueuePage::settled);
        page.decisions.last()->fails = fails;
        page.decisions.last()->gate.release();
        QTRY_VERIFY(!page.isDeciding(QStringLiteral("c1")));
        QCOMPARE(page.deciding, (QStringList{"c1+", "c1-"}));
        QCOMPARE(page.applied, applied);
        QCOMPARE(shown.snacks, snacks);
        QCOMPARE(page.reads.size(), reads);
        if (reads == 2) {
            // Settled once the second read has.
            QCOMPARE(settled.count(), 0);
            QCOMPARE(page.shownState(), QStringLiteral("loading"));
            page.reads.last()->rows = 2;
            page.reads.last()->gate.release();
        }
        // Whichever way the decision went, settled comes exactly once: after the decision itself,
        // or after the read that follows it.
        QTRY_COMPARE(settled.count(), 1);
        QCOMPARE(page.shownState(), QStringLiteral("list"));
        // Enabled again: the card takes the next decision.
        page.decide(QStringLiteral("c1"), QStringLiteral("reject"));
        QCOMPARE(page.decisions.size(), 2);
    }

    void whichCardsARunningDecisionDisables_data() {
        QTest::addColumn<bool>("oneAtATime");
        QTest::addColumn<bool>("otherDisabled");
        QTest::newRow("its own card") << false << false;
        QTest::newRow("every card, one decision at a time") << true << true;
    }
    void whichCardsARunningDecisionDisables() {
        QFETCH(bool, oneAtATime);
        QFETCH(bool, otherDisabled);
        ShownQueue shown({.oneDecisionAtATime = oneAtATime});
        HeldQueuePage& page = *shown.page;
        shown.read(3);
        page.decide(QStringLiteral("c0"), QStringLiteral("approve"));
        QCOMPARE(page.isDeciding(QStringLiteral("c2")), otherDisabled);
        page.decide(QStringLiteral("c2"), QStringLiteral("approve"));
        // The refused decision never reaches sendDecision, so one step exists when every card is
        // disabled and two when only c0 is.
        QCOMPARE(page.decisions.size(), otherDisabled ? 1 : 2);
        for (const std::shared_ptr<HeldStep>& step : page.decisions) step->gate.release();
        QTRY_VERIFY(!page.isDeciding(QStringLiteral("c0")) && !page.isDeciding(QStringLiteral("c2")));
    }

    // An answer that comes after the page closed touches nothing.
    void anAnswerAfterThePageClosedIsDropped() {
        ShownQueue shown({});
        shown.read(1);
        shown.page->decide(QStringLiteral("c0"), QStringLiteral("approve"));
        // Now a decision and a read are both waiting, so closing the page has to cut off both
        // kinds of answer.
        shown.page->reload();
        // Own copies of the pointers, because the page's lists go away with the page a few lines
        // further down.
        const std::shared_ptr<HeldStep> decision = shown.page->decisions.last();
        const std::shared_ptr<HeldStep> read = shown.page->reads.last();
        shown.page.reset();
        decision->gate.release();
        read->rows = 2;
        read->gate.release();
        // The list belongs to ShownQueue and is still alive here, so a late message would be seen.
        QVERIFY(shown.snacks.isEmpty());
    }

    void aClickOnAButtonDecides_data() {
        QTest::addColumn<int>("x");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<QString>("decision");
        // The view is 200 wide, so x 20 falls in the left half and x 180 in the right one. An
        // empty decision, as in the last row, means no signal is expected.
        QTest::newRow("approve") << 20 << false << "approve";
        QTest::newRow("reject") << 180 << false << "reject";
        QTest::newRow("a card whose decision runs") << 20 << true << "";
    }
    void aClickOnAButtonDecides() {
        QFETCH(int, x);
        QFETCH(bool, busy);
        QFETCH(QString, decision);
        QStandardItemModel cards;
        auto* card = new QStandardItem(QStringLiteral("card"));
        card->setData(QStringLiteral("c0"), kIdRole);
        card->setData(busy, kBusyRole);
        // Makes the row as tall as the buttons of HalvesView, so the click at y 20 lands half way
        // down them.
        card->setSizeHint(QSize(200, 40));
        cards.appendRow(card);
        HalvesView view;
        view.setModel(&cards);
        view.resize(200, 100);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy decided(&view, &controls::DecisionCardsView::decided);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(x, 20));
        QCOMPARE(decided.count(), decision.isEmpty() ? 0 : 1);
        if (!decision.isEmpty()) {
            // The signal carries the card's id first, read from kIdRole, and the button's name
            // second.
            QCOMPARE(decided.first().at(0).toString(), QStringLiteral("c0"));
            QCOMPARE(decided.first().at(1).toString(), decision);
        }
        // The centre is in viewport coordinates, (49, 19) here, and is found for a busy card as
        // well.
        QCOMPARE(view.buttonCentre(0, QStringLiteral("approve")), QRect(0, 0, 100, 40).center());
        // A name no button has, or a row past the end of the model, gives a null point.
        QVERIFY(view.buttonCentre(0, QStringLiteral("hide")).isNull());
        QVERIFY(view.buttonCentre(1, QStringLiteral("approve")).isNull());
    }
};

QUILLORY_TEST_CLASS(DecisionQueuePageTest)
#include "decision_queue_page_test.moc"
