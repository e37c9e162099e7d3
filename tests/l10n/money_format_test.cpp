/*
 * Checks formatMoneyFen against fixed pairs of an amount in fen and its expected text. Qt Test
 * runs formatsYuan once for each row that formatsYuan_data adds, and the column names "fen" and
 * "text" tie the two together.
 */
#include "test_registry.h"

#include "l10n/money_format.h"

#include <QTest>

#include <limits>

using namespace quillory::l10n;

class MoneyFormatTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void formatsYuan_data() {
        QTest::addColumn<qint64>("fen");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << QStringLiteral("¥0.00");
        QTest::newRow("one fen") << qint64(1) << QStringLiteral("¥0.01");
        QTest::newRow("one and a half yuan") << qint64(150) << QStringLiteral("¥1.50");
        // The minus sign stands before the currency sign, not between it and the digits.
        QTest::newRow("negative") << qint64(-500) << QStringLiteral("-¥5.00");
        QTest::newRow("three digits") << qint64(99999) << QStringLiteral("¥999.99");
        QTest::newRow("thousands") << qint64(1234567) << QStringLiteral("¥12,345.67");
        QTest::newRow("a million") << qint64(100000000) << QStringLiteral("¥1,000,000.00");
        QTest::newRow("negative thousands") << qint64(-960000) << QStringLiteral("-¥9,600.00");
        QTest::newRow("largest") << std::numeric_limits<qint64>::max()
                                 << QStringLiteral("¥92,233,720,368,547,758.07");
        // This amount has no positive counterpart in qint64, so a formatter that simply negated it
        // would overflow. The last digit differs from the row above for that reason.
        QTest::newRow("smallest") << std::numeric_limits<qint64>::min()
                                  << QStringLiteral("-¥92,233,720,368,547,758.08");
    }
    void formatsYuan() {
        QFETCH(qint64, fen);
        QTEST(formatMoneyFen(fen), "text");
    }
};

QUILLORY_TEST_CLASS(MoneyFormatTest)
#include "money_format_test.moc"
