/*
 * Checks how word counts become short text, with one table of rows driving three formatting
 * functions. The data method fills the table, and Qt Test runs the test method once per row, where
 * the function column picks which formatter to call.
 */
#include "test_registry.h"

#include "l10n/word_count_format.h"

#include <QTest>

using namespace quillory::l10n;

class WordCountFormatTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void formats_data() {
        QTest::addColumn<QString>("function");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        // Names each row after its inputs, such as "plain 1000 ", so a failure shows what was
        // formatted. The cast makes the count match %lld. Plain rows leave the language empty
        // because that formatter takes none.
        const auto row = [](const char* function, qint64 count, const char* language, const QString& text) {
            QTest::addRow("%s %lld %s", function, static_cast<long long>(count), language)
                << QString::fromLatin1(function) << count << QString::fromLatin1(language) << text;
        };
        row("plain", 999, "", QStringLiteral("999"));
        row("plain", 1000, "", QStringLiteral("1.0k"));
        row("plain", 1234, "", QStringLiteral("1.2k"));
        // 9999 / 1000 = 9.999 rounds to 10.0 but keeps the k, because the unit follows the raw
        // count and changes at 10000.
        row("plain", 9999, "", QStringLiteral("10.0k"));
        row("plain", 10000, "", QStringLiteral("1.0w"));
        row("plain", 123456, "", QStringLiteral("12.3w"));
        row("standalone", 999, "zh_CN", QStringLiteral("999字"));
        row("standalone", 999, "en", QStringLiteral("999 words"));
        row("standalone", 1500, "en", QStringLiteral("1.5k"));
        row("compact", 9999, "zh", QStringLiteral("9999"));
        row("compact", 10000, "zh", QStringLiteral("1万"));
        // 12345 / 10000 = 1.2345, cut to one decimal. A whole result such as 20000 loses its ".0"
        // in the compact form.
        row("compact", 12345, "zh-Hans", QStringLiteral("1.2万"));
        row("compact", 20000, "zh", QStringLiteral("2万"));
        row("compact", 999, "en", QStringLiteral("999"));
        row("compact", 1000, "en", QStringLiteral("1k"));
        row("compact", 1500, "en", QStringLiteral("1.5k"));
        // Rounding does not promote the unit: 999.999 becomes 1000k, and m starts at exactly
        // 1000000.
        row("compact", 999999, "en", QStringLiteral("1000k"));
        row("compact", 1000000, "en", QStringLiteral("1m"));
        row("compact", 2500000, "fr", QStringLiteral("2.5m"));
    }

    void formats() {
        QFETCH(QString, function);
        QFETCH(qint64, count);
        QFETCH(QString, language);
        QFETCH(QString, text);
        if (function == QLatin1String("plain")) {
            QCOMPARE(formatWordCount(count), text);
        } else if (function == QLatin1String("standalone")) {
            QCOMPARE(formatWordCountStandalone(count, language), text);
        } else {
            // Any other function name lands here, so a misspelt one in a row would test the
            // compact form.
            QCOMPARE(formatWordCountCompact(count, language), text);
        }
    }
};

QUILLORY_TEST_CLASS(WordCountFormatTest)
#include "word_count_format_test.moc"
