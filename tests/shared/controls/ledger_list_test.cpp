/*
 * Checks when a ledger may ask for a further page, how its paging state follows the replies, and
 * how tall its view stands. DrivenLedger joins LedgerPaging, a model and a rows view and plays
 * short scripts: a granted ask is stored in a list, and a later step answers or fails it by its
 * index there. Replies can so come late or out of order, which is how the dropping of stale rounds
 * is tested. One table feeds hasMoreAfter directly, a second plays whole scripts, and a last test
 * counts the rows measured when a page is appended.
 */
#include "test_registry.h"

#include "shared/controls/ledger_entries_model.h"
#include "shared/controls/ledger_paging.h"
#include "shared/controls/ledger_rows_view.h"

#include <QAbstractItemModelTester>
#include <QStyledItemDelegate>
#include <QTest>

#include <limits>
#include <optional>

using namespace quillory;
using controls::LedgerPaging;

namespace ledger_list_test {

constexpr int kRowHeight = 30;
// A scripted reply of 20 is a full page. With no total given, 20 items promise more and 7 end the
// list.
constexpr int kPageSize = 20;

struct Entry {
    QString id;
    bool operator==(const Entry&) const = default;
};

class EntryModel final : public controls::LedgerEntriesModel<Entry> {
public:
    using LedgerEntriesModel::LedgerEntriesModel;
    // The null check comes before the id is read, so an index without an entry yields an invalid
    // QVariant, as does a role other than display.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override {
        const Entry* entry = entryAt(index);
        return entry != nullptr && role == Qt::DisplayRole ? QVariant(entry->id) : QVariant();
    }
};

// Rows of one height; counts how often a row is measured.
class RowDelegate final : public QStyledItemDelegate {
public:
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        ++measured;
        return {10, kRowHeight};
    }
    // Mutable because sizeHint is const. The measuring test sets it back to zero to count only
    // what follows.
    mutable int measured = 0;
};

// A ledger as a page drives it: each ask is answered by a step of the script,
// in any order, and an answer counts only while its round is current.
struct DrivenLedger {
    // Decides what an answer does to the rows and the paging: first replaces the rows, numbered
    // appends and moves the page number on, cursor appends and only ends the load, so nextPage
    // stays at 1 in the cursor scripts.
    enum class Kind { first, numbered, cursor };
    struct Pending {
        LedgerPaging::Ask ask;
        Kind kind = Kind::numbered;
    };

    LedgerPaging paging;
    // Declared before the tester and the view, which take its address, and so destroyed after
    // both. The delegate must likewise exist before the view that receives it.
    EntryModel model;
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::QtTest};
    RowDelegate* delegate = new RowDelegate;
    controls::LedgerRowsView view{&model, delegate};
    // Stays the same for a whole script and goes into hasMoreAfter with each reply that counts;
    // empty when the replies give no total.
    std::optional<qint64> total;
    // Grows by one with each granted ask and never shrinks, so an index in a script stays valid. A
    // refused step adds nothing and takes no index.
    QList<Pending> asked;
    bool failed = false;
    int refused = 0;

    // Plays one line: a verb, then the ask's index and an item count for reply, or the index alone
    // for fail. "reply 1 20" answers the second granted ask with 20 rows.
    void step(const QString& line) {
        const QStringList words = line.split(u' ');
        if (words[0] == u"first") {
            // The rows go as soon as the first page is asked for, so a ledger that is still
            // loading has none.
            asked.append({paging.restart(), Kind::first});
            model.setEntries({});
        } else if (words[0] == u"round") {
            paging.newRound();
        } else if (words[0] == u"more") {
            // An empty optional is a refusal. The scripts expect one while the first page loads,
            // while a further page loads, and after the last page.
            if (const std::optional<LedgerPaging::Ask> ask = paging.askNextPage()) {
                asked.append({*ask, Kind::numbered});
            } else {
                ++refused;
            }
        } else if (words[0] == u"cursor") {
            if (const std::optional<int> round = paging.beginFurther()) {
                // A cursor ask has no page number, so 0 fills the place; only the round decides
                // whether its answer counts.
                asked.append({{*round, 0}, Kind::cursor});
            } else {
                ++refused;
            }
        } else if (words[0] == u"reply") {
            reply(asked[words[1].toInt()], words[1].toInt(), words[2].toInt());
        } else if (words[0] == u"fail") {
            const Pending& pending = asked[words[1].toInt()];
            // A failure from an earlier round must change nothing, not even the failed flag,
            // because a newer ask may still be loading.
            if (!paging.isCurrent(pending.ask.round)) return;
            // Only a lost first page fails the ledger. A lost further page just ends its load, so
            // the rows stay and the same page can be asked for again.
            failed = pending.kind == Kind::first;
            failed ? paging.firstFailed() : paging.furtherEnded();
        }
    }

    void reply(const Pending& pending, int askIndex, int count) {
        if (!paging.isCurrent(pending.ask.round)) return;
        QList<Entry> entries;
        // Each id carries the index of its ask, as in "2-0" and "2-1", so the rows can later be
        // traced to the reply that brought them.
        for (int i = 0; i < count; ++i) entries.append({QStringLiteral("%1-%2").arg(askIndex).arg(i)});
        const bool more = LedgerPaging::hasMoreAfter(pending.ask.page, kPageSize, count, total);
        failed = false;
        switch (pending.kind) {
            case Kind::first:
                model.setEntries(entries);
                paging.firstArrived(more);
                break;
            case Kind::numbered:
                model.append(entries);
                paging.pageArrived(pending.ask, more);
                break;
            case Kind::cursor:
                model.append(entries);
                // The same call ends a cursor load whether it succeeded or failed; the value of
                // `more` is not used for cursor pages.
                paging.furtherEnded();
                break;
        }
    }

    // Which asks the shown rows answered, in order, each once.
    QStringList answeredAsks() const {
        // The part of an id before the dash names its ask. Only neighbours are merged, so an ask
        // whose rows were split by another's would be listed twice and fail the comparison.
        QStringList found;
        for (const Entry& entry : model.entries()) {
            const QString ask = entry.id.section(u'-', 0, 0);
            if (found.isEmpty() || found.last() != ask) found.append(ask);
        }
        return found;
    }
};

}  // namespace ledger_list_test

using namespace ledger_list_test;

class LedgerListTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void morePagesFollow_data() {
        QTest::addColumn<qint64>("page");
        QTest::addColumn<qint64>("pageSize");
        QTest::addColumn<int>("items");
        QTest::addColumn<qint64>("total");  // -1: the reply gave none
        QTest::addColumn<bool>("wholePage");  // the social lists' reach: the page's whole window
        QTest::addColumn<bool>("more");
        const qint64 size = kPageSize;
        QTest::newRow("a full page, no total") << qint64(1) << size << 20 << qint64(-1) << false << true;
        QTest::newRow("a short page, no total") << qint64(3) << size << 19 << qint64(-1) << false << false;
        QTest::newRow("an empty page, no total") << qint64(1) << size << 0 << qint64(-1) << false << false;
        // One full page before and 20 items here reach 20 + 20 = 40, which is short of 41 but not
        // of the 40 in the next row.
        QTest::newRow("short of the total") << qint64(2) << size << 20 << qint64(41) << false << true;
        QTest::newRow("up to the total") << qint64(2) << size << 20 << qint64(40) << false << false;
        QTest::newRow("a full last page by the total") << qint64(3) << size << 20 << qint64(60) << false << false;
        QTest::newRow("a total of none") << qint64(1) << size << 0 << qint64(0) << false << false;
        // A short page counts its items in a ledger, its whole window in a social list.
        QTest::newRow("a short page below the total") << qint64(1) << size << 15 << qint64(18) << false << true;
        // The whole window reaches 1 x 20 = 20 although only 15 items came. That passes the total
        // of 18, but not the 21 in the next row.
        QTest::newRow("a short social page below the total") << qint64(1) << size << 15 << qint64(18) << true << false;
        QTest::newRow("a short social page, more beyond") << qint64(1) << size << 15 << qint64(21) << true << true;
        QTest::newRow("a social page up to the total") << qint64(1) << qint64(12) << 12 << qint64(12) << true << false;
        QTest::newRow("a social first page of 12 in 13") << qint64(1) << qint64(12) << 12 << qint64(13) << true << true;
        QTest::newRow("a social page with no total given") << qint64(1) << size << 20 << qint64(-1) << true << true;
        // Numbers no page can have end the paging instead of asking further pages for ever.
        QTest::newRow("a page size of none, no total") << qint64(1) << qint64(0) << 0 << qint64(-1) << false << false;
        QTest::newRow("a page size of none below a total") << qint64(1) << qint64(0) << 5 << qint64(50) << false << false;
        QTest::newRow("a social page size of none") << qint64(4) << qint64(0) << 5 << qint64(50) << true << false;
        QTest::newRow("a negative page size") << qint64(1) << qint64(-20) << 5 << qint64(50) << true << false;
        // Twenty times the largest 64-bit number does not fit in 64 bits, so the reach cannot
        // simply be multiplied out here.
        QTest::newRow("a reach past any number") << std::numeric_limits<qint64>::max() << size << 20
                                                 << std::numeric_limits<qint64>::max() << true << false;
        // Here even counting the pages before this one, page - 1, would overflow.
        QTest::newRow("a page below any number") << std::numeric_limits<qint64>::min() << size << 20 << qint64(50)
                                                 << false << false;
    }
    void morePagesFollow() {
        QFETCH(qint64, page);
        QFETCH(qint64, pageSize);
        QFETCH(int, items);
        QFETCH(qint64, total);
        QFETCH(bool, wholePage);
        QFETCH(bool, more);
        // Only a negative value means that no total was given. Zero stays a real total, that of an
        // empty ledger.
        const std::optional<qint64> given = total < 0 ? std::nullopt : std::optional<qint64>(total);
        const LedgerPaging::Reach reach = wholePage ? LedgerPaging::Reach::wholePage : LedgerPaging::Reach::items;
        QCOMPARE(LedgerPaging::hasMoreAfter(page, pageSize, items, given, reach), more);
    }

    void theLedgerFollowsItsReplies_data() {
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<qint64>("total");  // -1: the replies give none
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("answered");
        QTest::addColumn<bool>("loadingFirst");
        QTest::addColumn<bool>("loadingMore");
        QTest::addColumn<bool>("hasMore");
        QTest::addColumn<int>("nextPage");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<int>("refused");
        QTest::newRow("loading") << QStringList{"first"} << qint64(-1) << 0 << QStringList{} << true << false
                                 << false << 1 << false << 0;
        // An empty first page still counts as arrived: the next page becomes 2, while the total of
        // 0 rules out asking for it.
        QTest::newRow("empty") << QStringList{"first", "reply 0 0"} << qint64(0) << 0 << QStringList{} << false
                               << false << false << 2 << false << 0;
        QTest::newRow("error") << QStringList{"first", "fail 0"} << qint64(-1) << 0 << QStringList{} << false
                               << false << false << 1 << true << 0;
        QTest::newRow("no further page before the first") << QStringList{"first", "more"} << qint64(-1) << 0
                                                           << QStringList{} << true << false << false << 1 << false
                                                           << 1;
        QTest::newRow("a further page") << QStringList{"first", "reply 0 20", "more", "reply 1 20"} << qint64(45)
                                        << 40 << QStringList{"0", "1"} << false << false << true << 3 << false << 0;
        // The rows reach 20, 40 and then 45 of 45, so the third "more" is the one refused.
        QTest::newRow("the last page")
            << QStringList{"first", "reply 0 20", "more", "reply 1 20", "more", "reply 2 5", "more"} << qint64(45)
            << 45 << QStringList{"0", "1", "2"} << false << false << false << 4 << false << 1;
        QTest::newRow("one further page at a time") << QStringList{"first", "reply 0 20", "more", "more"}
                                                    << qint64(-1) << 20 << QStringList{"0"} << false << true << true
                                                    << 2 << false << 1;
        // The failure leaves the next page at 2. The retry is a new ask with index 2 for that same
        // page, and its reply moves the number to 3.
        QTest::newRow("a failed further page asked again")
            << QStringList{"first", "reply 0 20", "more", "fail 1", "more", "reply 2 20"} << qint64(-1) << 40
            << QStringList{"0", "2"} << false << false << true << 3 << false << 0;
        QTest::newRow("a filter change drops the old filter's page")
            << QStringList{"first", "first", "reply 0 20", "reply 1 7"} << qint64(-1) << 7 << QStringList{"1"}
            << false << false << false << 2 << false << 0;
        // Ask 1 belongs to the round that the second "first" ended. Its 20 rows come last and must
        // not join those of ask 2, so 20 rows remain and not 40.
        QTest::newRow("a stale further page is dropped")
            << QStringList{"first", "reply 0 20", "more", "first", "reply 2 20", "reply 1 20"} << qint64(-1) << 20
            << QStringList{"2"} << false << false << true << 2 << false << 0;
        QTest::newRow("cursor pages one at a time") << QStringList{"round", "cursor", "cursor"} << qint64(-1) << 0
                                                    << QStringList{} << false << true << false << 1 << false << 1;
        QTest::newRow("a cursor page of an earlier round is dropped")
            << QStringList{"round", "cursor", "round", "cursor", "reply 1 5", "reply 0 20"} << qint64(-1) << 5
            << QStringList{"1"} << false << false << false << 1 << false << 0;
        // Ask 1 fails while ask 2 is still loading, so the first page must still show as loading
        // and the ledger as not failed.
        QTest::newRow("a stale failure keeps the new round")
            << QStringList{"first", "reply 0 20", "more", "first", "fail 1"} << qint64(-1) << 0 << QStringList{}
            << true << false << false << 1 << false << 0;
    }
    void theLedgerFollowsItsReplies() {
        QFETCH(QStringList, script);
        QFETCH(qint64, total);
        DrivenLedger ledger;
        ledger.total = total < 0 ? std::nullopt : std::optional<qint64>(total);
        for (const QString& line : script) ledger.step(line);
        // QTEST compares the value with the column of that name in the current data row.
        QTEST(ledger.model.rowCount(), "rows");
        QTEST(ledger.answeredAsks(), "answered");
        QTEST(ledger.paging.isLoadingFirst(), "loadingFirst");
        QTEST(ledger.paging.isLoadingMore(), "loadingMore");
        QTEST(ledger.paging.hasMore(), "hasMore");
        QTEST(ledger.paging.nextPage(), "nextPage");
        QTEST(ledger.failed, "failed");
        QTEST(ledger.refused, "refused");
        // The view stands as tall as its rows in the page's column.
        QCOMPARE(ledger.view.height(), ledger.model.rowCount() * kRowHeight);
        // The hint is checked beside the real height because a layout goes by the hint.
        QCOMPARE(ledger.view.sizeHint().height(), ledger.model.rowCount() * kRowHeight);
    }

    // A further page of a long ledger measures its own rows, and the view grows by them.
    void aFurtherPageMeasuresOnlyItsRows() {
        DrivenLedger ledger;
        // The full first page without a total leaves more to ask for; without it the later "more"
        // would be refused and add no rows.
        for (const QString& line : {QStringLiteral("first"), QStringLiteral("reply 0 20")}) ledger.step(line);
        QList<Entry> long_;
        for (int i = 0; i < 2000; ++i) long_.append({QString::number(i)});
        // The 2000 rows go straight into the model, so the paging still stands at page 2.
        ledger.model.setEntries(long_);
        ledger.view.resize(300, ledger.view.height());
        ledger.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ledger.view));
        // Reset only once the window is exposed, so the measuring of the first 2000 rows is not
        // counted.
        ledger.delegate->measured = 0;
        ledger.step(QStringLiteral("more"));
        ledger.step(QStringLiteral("reply 1 20"));
        // Lets posted layout work run first, so a late measuring of the old rows would show in the
        // count.
        QCoreApplication::processEvents();
        QCOMPARE(ledger.delegate->measured, 20);
        QCOMPARE(ledger.view.height(), 2020 * kRowHeight);
    }
};

// The .moc file is included below because the Q_OBJECT class is declared in a .cpp file.
QUILLORY_TEST_CLASS(LedgerListTest)
#include "ledger_list_test.moc"
