/*
 * Checks that a search history chip sends clicks on its two parts to two separate callbacks and
 * builds its object names from the caller's prefix. Each data row gives a prefix, the part to
 * click and the expected count of both callbacks, so one test body covers both parts under both
 * prefixes.
 */
#include "test_registry.h"

#include "shared/controls/search_history_chip.h"

#include <QTest>
#include <QToolButton>

using namespace quillory::controls;

class SearchHistoryChipTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each page names the chip's parts after itself; a click on one part runs only its own action.
    void eachPartRunsItsOwnAction_data() {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("part");
        QTest::addColumn<int>("taps");
        QTest::addColumn<int>("removes");
        QTest::newRow("library text") << QStringLiteral("library-search") << QStringLiteral("-history-text") << 1 << 0;
        QTest::newRow("library cross") << QStringLiteral("library-search") << QStringLiteral("-history-remove") << 0 << 1;
        QTest::newRow("community text") << QStringLiteral("community-search") << QStringLiteral("-history-text") << 1 << 0;
        QTest::newRow("community cross")
            << QStringLiteral("community-search") << QStringLiteral("-history-remove") << 0 << 1;
    }
    void eachPartRunsItsOwnAction() {
        QFETCH(QString, prefix);
        QFETCH(QString, part);
        QFETCH(int, taps);
        QFETCH(int, removes);
        int tapped = 0;
        int removed = 0;
        // The lambdas write to the counters by reference, so the counters are declared before the
        // chip and outlive it.
        SearchHistoryChip chip(prefix, QStringLiteral("雨夜"), [&tapped] { ++tapped; }, [&removed] { ++removed; });
        chip.show();
        QCOMPARE(chip.objectName(), prefix + QStringLiteral("-history-chip"));
        QCOMPARE(chip.height(), SearchHistoryChip::kHeight);
        auto* text = chip.findChild<QToolButton*>(prefix + QStringLiteral("-history-text"));
        auto* cross = chip.findChild<QToolButton*>(prefix + QStringLiteral("-history-remove"));
        QVERIFY(text != nullptr && cross != nullptr);
        QCOMPARE(text->text(), QStringLiteral("雨夜"));
        // The cross says which query it forgets.
        QCOMPARE(cross->accessibleName(), QStringLiteral("雨夜"));
        // The row picks the target: "library-search" plus "-history-remove" finds the cross, so
        // tapped stays 0 and removed becomes 1. Comparing both counters also catches a click that
        // runs the other part's action.
        QTest::mouseClick(chip.findChild<QToolButton*>(prefix + part), Qt::LeftButton);
        QCOMPARE(tapped, taps);
        QCOMPARE(removed, removes);
    }
};

QUILLORY_TEST_CLASS(SearchHistoryChipTest)
#include "search_history_chip_test.moc"
