/*
 * Checks that formatLedgerTimestamp reads several ISO-like spellings of a time, takes one without
 * a zone as UTC, and shows it to the minute in the zone it is given. Text that is no valid date
 * must come back unchanged, blanks included.
 */
#include "test_registry.h"

#include "shared/controls/ledger_timestamp.h"

#include <QTest>

using quillory::controls::formatLedgerTimestamp;

class LedgerTimestampTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void formats_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");  // in UTC+8
        QTest::newRow("utc") << QStringLiteral("2024-03-05T01:02:03Z") << QStringLiteral("2024-03-05 09:02");
        QTest::newRow("lower-case z") << QStringLiteral("2024-03-05T01:02:03z") << QStringLiteral("2024-03-05 09:02");
        QTest::newRow("no zone reads as utc") << QStringLiteral("2024-03-05T01:02:03")
                                              << QStringLiteral("2024-03-05 09:02");
        QTest::newRow("offset with colon") << QStringLiteral("2024-03-05T09:02:03+08:00")
                                           << QStringLiteral("2024-03-05 09:02");
        // 23:59:59 UTC plus eight hours is 07:59 on the next day, so the date must move too; the
        // seconds are cut, not rounded.
        QTest::newRow("offset without colon after a blank") << QStringLiteral("2024-03-05 23:59:59 +0000")
                                                             << QStringLiteral("2024-03-06 07:59");
        QTest::newRow("hours-only offset honoured") << QStringLiteral("2024-03-05T09:02+08")
                                                    << QStringLiteral("2024-03-05 09:02");
        // 20:30 at five hours behind UTC is 01:30 UTC on the 5th, and 09:30 at UTC+8.
        QTest::newRow("negative offset") << QStringLiteral("2024-03-04T20:30:00-05:00")
                                         << QStringLiteral("2024-03-05 09:30");
        QTest::newRow("compact form with fraction") << QStringLiteral("20240305T010203,5Z")
                                                    << QStringLiteral("2024-03-05 09:02");
        // A bare date stands for midnight UTC, hence 08:00.
        QTest::newRow("date only") << QStringLiteral("2024-03-05") << QStringLiteral("2024-03-05 08:00");
        QTest::newRow("surrounding blanks") << QStringLiteral("  2024-03-05T01:02:03Z ")
                                            << QStringLiteral("2024-03-05 09:02");
        QTest::newRow("not a date") << QStringLiteral("yesterday") << QStringLiteral("yesterday");
        QTest::newRow("blanks only unchanged") << QStringLiteral("   ") << QStringLiteral("   ");
        QTest::newRow("impossible month unchanged") << QStringLiteral("2024-13-05T01:02:03Z")
                                                    << QStringLiteral("2024-13-05T01:02:03Z");
    }

    void formats() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        // A fixed offset of 28800 seconds keeps the results independent of the machine's own zone
        // and of daylight saving.
        QCOMPARE(formatLedgerTimestamp(text, QTimeZone(8 * 3600)), shown);
    }
};

QUILLORY_TEST_CLASS(LedgerTimestampTest)
#include "ledger_timestamp_test.moc"
