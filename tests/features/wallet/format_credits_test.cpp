/*
 * Feeds a table of amounts to formatCredits and compares the written text: whole amounts appear
 * without decimals, others with two, and minus zero loses its sign.
 */
#include "test_registry.h"

#include "features/wallet/domain/format_credits.h"

#include <QTest>

using namespace quillory;

// How credit amounts are written wherever they are shown.
class FormatCreditsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void amounts_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("written");
        QTest::newRow("zero") << 0.0 << QStringLiteral("0");
        QTest::newRow("minus zero") << -0.0 << QStringLiteral("0");
        QTest::newRow("negative whole") << -3.0 << QStringLiteral("-3");
        QTest::newRow("whole real") << 12.0 << QStringLiteral("12");
        QTest::newRow("large whole") << 12345678.0 << QStringLiteral("12345678");
        QTest::newRow("one decimal") << 2.5 << QStringLiteral("2.50");
        // The double nearest to 2.675 lies slightly below it, so rounding gives 2.67. In contrast,
        // 0.125 is exact in binary, a true half, and goes away from zero to 0.13.
        QTest::newRow("below the half as stored") << 2.675 << QStringLiteral("2.67");
        QTest::newRow("exact half away from zero") << 0.125 << QStringLiteral("0.13");
        QTest::newRow("negative exact half") << -0.125 << QStringLiteral("-0.13");
        QTest::newRow("carry into the units") << 9.999 << QStringLiteral("10.00");
        // The whole-number form depends on the amount before rounding: 0.004 is not whole, so it
        // gives "0.00" and not "0".
        QTest::newRow("small") << 0.004 << QStringLiteral("0.00");
    }
    void amounts() {
        QFETCH(double, amount);
        QFETCH(QString, written);
        QCOMPARE(wallet::formatCredits(amount), written);
    }
};

QUILLORY_TEST_CLASS(FormatCreditsTest)
#include "format_credits_test.moc"
