/*
 * Checks that DesktopDailyQuotes::load takes a list only when it is whole, that the shipped list
 * is sound, and that forDay picks an entry by calendar day. The load tests get a folder from
 * DailyQuoteAssets, put a FolderAppAssetStore on it and let loadOutcome reduce the result to an
 * error code. The shipped list comes from the built asset folder and is compared with poems that
 * fortunePoems parses from installed fortune files. The day tests need no assets, but the time
 * zone has to be set before a date is turned into an instant.
 */
#include "test_registry.h"

#include "daily_quote_fixture.h"
#include "scoped_time_zone.h"
#include "task_runner.h"
#include "test_locations.h"

#include "core/text.h"
#include "features/desktop/data/desktop_daily_quotes.h"
#include "shared/assets/app_asset_store.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace quillory;
using namespace quillory::desktop;
using namespace quillory::daily_quote_test;

namespace daily_quotes_test {

// The code of what load threw, "" when it gave a list (whose size is then in size).
QString loadOutcome(const QString& assetFolder, std::size_t* size = nullptr) {
    const assets::FolderAppAssetStore store(assetFolder);
    try {
        const std::vector<DesktopDailyQuote> quotes = test::run(DesktopDailyQuotes::load(store));
        // On a failure size keeps the caller's value, so callers should start it at a known one.
        if (size != nullptr) *size = quotes.size();
        return {};
    } catch (const AppError& error) {
        // Only an AppError becomes a code; any other exception leaves this function uncaught.
        return error.code();
    }
}

// One poem of the fortune collections as they are laid out: records between
// "%" lines, the title in 《》, the poet after "作者", the lines after that.
struct FortunePoem {
    QString poet;
    QString title;
    QStringList lines;
};

// Splits the file at its "%" lines and keeps the records whose first line holds a title and whose
// second holds a byline. Other records are dropped silently, and a file that can't be opened gives
// an empty list, so the caller has to check the count.
QList<FortunePoem> fortunePoems(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QString all = QString::fromUtf8(file.readAll());
    // Terminal colour sequences go first: one in front of 作者 would defeat the byline pattern,
    // which is anchored at the line's start, and one inside a verse would spoil the comparison
    // with a quotation.
    all.remove(QRegularExpression(QStringLiteral("\\x1b\\[[0-9;]*m")));
    const QRegularExpression heading(QStringLiteral("《(.+)》"));
    // Takes the name up to the first opening bracket, after an ASCII or a full-width colon:
    // "作者：李白（唐）" gives 李白.
    const QRegularExpression byline(QStringLiteral("^作者[:：]([^（(〔]+)"));
    QList<FortunePoem> poems;
    QStringList record;
    const auto close = [&] {
        // A title, a byline and at least one further line; this also drops the single empty string
        // left after a closing "%" and newline.
        if (record.size() >= 3) {
            const QRegularExpressionMatch title = heading.match(record[0]);
            const QRegularExpressionMatch poet = byline.match(record[1].trimmed());
            if (title.hasMatch() && poet.hasMatch()) {
                // The katakana middle dot U+30FB becomes the middle dot U+00B7, since titles are
                // later compared character by character with the quotation's source.
                FortunePoem poem{poet.captured(1).trimmed(), title.captured(1).replace(QChar(0x30FB), QChar(0x00B7)), {}};
                for (qsizetype i = 2; i < record.size(); ++i) {
                    if (!record[i].trimmed().isEmpty()) poem.lines << record[i].trimmed();
                }
                poems << poem;
            }
        }
        // Cleared for rejected records too, or their lines would run into the next poem.
        record.clear();
    };
    for (const QString& line : all.split(QLatin1Char('\n'))) {
        if (line.trimmed() == u"%") {
            close();
        } else {
            record << line;
        }
    }
    // The last record need not be followed by a "%" line.
    close();
    return poems;
}

// Whether text is a run of whole lines of the poem.
bool isRunOfLines(const FortunePoem& poem, const QString& text) {
    // Tries each line as the start and adds lines, without a separator, while the text still
    // begins with the joined run. For the lines A, B, C the text "BC" matches from B, while B with
    // half of C fails because "BC" is no prefix of it. An empty text gives false, as fortunePoems
    // keeps no empty lines.
    for (qsizetype first = 0; first < poem.lines.size(); ++first) {
        QString run;
        for (qsizetype last = first; last < poem.lines.size() && text.startsWith(run + poem.lines[last]); ++last) {
            run += poem.lines[last];
            if (run == text) return true;
        }
    }
    return false;
}

}  // namespace daily_quotes_test

using namespace daily_quotes_test;

// The list of quotations of the day: its checks, the shipped list, and the day rule.
class DesktopDailyQuotesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void loadKeepsOnlyAWholeValidList_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("failure");
        // Starts from the fixture's list and applies one change, so a row fails for that change
        // alone. The changed entries range from index 0 to 364, which catches a check that stops
        // early.
        const auto list = [](int count, const std::function<void(nlohmann::ordered_json&)>& change = {}) {
            nlohmann::ordered_json quotes = dailyQuoteList(count);
            if (change) change(quotes);
            return QByteArray::fromStdString(quotes.dump());
        };
        const auto textOf = [](const QString& text) {
            return [text](nlohmann::ordered_json& quotes) { quotes[7]["text"] = text.toStdString(); };
        };
        QTest::newRow("365") << list(365) << QString();
        QTest::newRow("364") << list(364) << QStringLiteral("format_error");
        QTest::newRow("366") << list(366) << QStringLiteral("format_error");
        // An ideographic space and a plain one: blank covers more than the empty string.
        QTest::newRow("blank source") << list(365, [](auto& q) { q[200]["source"] = "\u3000 "; })
                                      << QStringLiteral("format_error");
        QTest::newRow("blank author") << list(365, [](auto& q) { q[0]["author"] = ""; })
                                      << QStringLiteral("format_error");
        QTest::newRow("blank text") << list(365, textOf(QStringLiteral(" \n"))) << QStringLiteral("format_error");
        // The limit is inclusive: 50 characters pass and 51 fail.
        QTest::newRow("50 Chinese characters") << list(365, textOf(QString(50, QChar(0x5B57)))) << QString();
        QTest::newRow("51 Chinese characters") << list(365, textOf(QString(51, QChar(0x5B57))))
                                               << QStringLiteral("format_error");
        // 100 UTF-16 units, 50 code points.
        QString astral;
        // Each character takes a surrogate pair, so a limit on QString::size() would see 100 and
        // refuse this row.
        for (int i = 0; i < 50; ++i) astral += QString::fromUcs4(U"\U00020000");
        QTest::newRow("50 code points beyond the basic plane") << list(365, textOf(astral)) << QString();
        // A missing field or one of the wrong type is a type_error; a field of the right type with
        // a bad value, as in the rows above, is a format_error.
        QTest::newRow("missing category") << list(365, [](auto& q) { q[364].erase("category"); })
                                          << QStringLiteral("type_error");
        QTest::newRow("category not a text") << list(365, [](auto& q) { q[3]["category"] = 4; })
                                             << QStringLiteral("type_error");
        QTest::newRow("an entry not an object") << list(365, [](auto& q) { q[9] = "第九句。"; })
                                                << QStringLiteral("type_error");
        // The entries inside are the same 365 as in the accepted row, so only the outer shape is
        // wrong.
        QTest::newRow("an object instead of an array")
            << QByteArray::fromStdString(nlohmann::ordered_json{{"quotes", dailyQuoteList(365)}}.dump())
            << QStringLiteral("type_error");
        QTest::newRow("not JSON") << QByteArray("[{\"text\": ") << QStringLiteral("parse_error");
        // The byte FF can't occur in UTF-8, while the brackets and quotes around it are sound
        // JSON.
        QTest::newRow("not UTF-8") << QByteArray("[\"\xFF\"]") << QStringLiteral("parse_error");
    }

    void loadKeepsOnlyAWholeValidList() {
        QFETCH(QByteArray, content);
        QFETCH(QString, failure);
        const DailyQuoteAssets assets(content);
        std::size_t size = 0;
        QCOMPARE(loadOutcome(assets.folder(), &size), failure);
        // Ties kCount to the rows above: a list of 365 is accepted, so the constant has to be 365
        // as well.
        if (failure.isEmpty()) QCOMPARE(size, std::size_t(DesktopDailyQuotes::kCount));
    }

    void aMissingAssetFailsAsUnreadable() {
        const QTemporaryDir empty;
        QCOMPARE(loadOutcome(empty.path()), QStringLiteral("asset_unreadable"));
    }

    void theFormatErrorSaysWhatAListNeeds() {
        const DailyQuoteAssets assets(dailyQuoteList(364));
        const assets::FolderAppAssetStore store(assets.folder());
        try {
            test::run(DesktopDailyQuotes::load(store));
            // Reached only if load returned; an exception of another type isn't caught below
            // either.
            QFAIL("a list of 364 was taken");
        } catch (const DesktopQuoteFormatError& error) {
            QCOMPARE(error.message(),
                     QStringLiteral("Daily quotations must contain 365 sourced entries under 50 characters."));
        }
    }

    void theShippedListPassesWithDistinctSourcedTexts() {
        const assets::FolderAppAssetStore store(test::builtAssetFolder());
        const std::vector<DesktopDailyQuote> quotes = test::run(DesktopDailyQuotes::load(store));
        QCOMPARE(quotes.size(), std::size_t(365));
        QSet<QString> texts;
        for (const DesktopDailyQuote& quote : quotes) {
            // The text itself is the failure message, so a duplicate can be found in the list at
            // once.
            QVERIFY2(!texts.contains(quote.text), qPrintable(quote.text));
            texts.insert(quote.text);
            // Needed before the next check: with an empty author, any source that begins with 《
            // would satisfy it.
            QVERIFY(!text::isBlank(quote.author));
            // The poet, then the work in title marks.
            QVERIFY2(quote.source.startsWith(quote.author + QStringLiteral("《")) && quote.source.endsWith(u'》'),
                     qPrintable(quote.source));
        }
        // Categories are checked in the raw JSON, beside the loaded quotations, and may have at
        // most four code points.
        QFile raw(test::builtAssetFolder() + QStringLiteral("/content/desktop_daily_quotes.json"));
        QVERIFY(raw.open(QIODevice::ReadOnly));
        for (const nlohmann::ordered_json& record : nlohmann::ordered_json::parse(raw.readAll().toStdString())) {
            const QString category = QString::fromStdString(record.at("category").get<std::string>());
            QVERIFY2(!text::isBlank(category) && text::codePointCount(category) <= 4, qPrintable(category));
        }
    }

    // Every shipped quotation is whole lines of the poem its source names, as
    // the Tang and Song collections of the fortunes-zh package give them.
    void theShippedTextsAreCopiedFromTheirPoems() {
        const QString folder = QStringLiteral("/usr/share/games/fortunes/");
        if (!QFile::exists(folder + QStringLiteral("tang300"))) QSKIP("fortunes-zh is not installed");
        const QList<FortunePoem> poems = fortunePoems(folder + QStringLiteral("tang300")) +
                                         fortunePoems(folder + QStringLiteral("song100"));
        // A file that couldn't be read or whose layout has changed yields too few poems. Failing
        // here shows that cause, instead of reporting the quotations as unmatched below.
        QVERIFY(poems.size() > 365);
        const assets::FolderAppAssetStore store(test::builtAssetFolder());
        QStringList unmatched;
        for (const DesktopDailyQuote& quote : test::run(DesktopDailyQuotes::load(store))) {
            // Poet, title and lines must fit the same poem. The search goes on past a poem with
            // the right title but other lines, so several poems may share a title.
            const bool found = std::ranges::any_of(poems, [&quote](const FortunePoem& poem) {
                return poem.poet == quote.author &&
                       quote.source == poem.poet + QStringLiteral("《") + poem.title + QStringLiteral("》") &&
                       isRunOfLines(poem, quote.text);
            });
            // Collected rather than failed at once, so one run lists every mismatch.
            if (!found) unmatched << quote.source + QLatin1Char(' ') + quote.text;
        }
        QVERIFY2(unmatched.isEmpty(), qPrintable(unmatched.join(QLatin1Char('\n'))));
    }

    // The index is the number of days since 1 January, wrapped at 365. 29 February is 31 + 28 =
    // 59; 31 December of a leap year is day 365, which wraps to 0.
    void forDayCountsCalendarDays_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<int>("index");
        QTest::newRow("1 January") << QByteArray("UTC") << QDate(2025, 1, 1) << QTime(0, 0) << 0;
        QTest::newRow("29 February") << QByteArray("UTC") << QDate(2024, 2, 29) << QTime(12, 0) << 59;
        QTest::newRow("31 December, common year") << QByteArray("UTC") << QDate(2025, 12, 31) << QTime(23, 59) << 364;
        QTest::newRow("31 December, leap year: the first again")
            << QByteArray("UTC") << QDate(2024, 12, 31) << QTime(8, 0) << 0;
        // Summer time since 9 March: an hour fewer has passed since 1 January.
        QTest::newRow("1 April after a change to summer time")
            << QByteArray("America/New_York") << QDate(2025, 4, 1) << QTime(0, 30) << 90;
        QTest::newRow("1 April in a zone without changes")
            << QByteArray("Asia/Shanghai") << QDate(2025, 4, 1) << QTime(0, 30) << 90;
    }

    void forDayCountsCalendarDays() {
        QFETCH(QByteArray, zone);
        QFETCH(QDate, date);
        QFETCH(QTime, time);
        QFETCH(int, index);
        // Must come before the QDateTime below and outlive the comparison, because both
        // conversions use the local zone.
        const test::ScopedTimeZone scoped(zone);
        std::vector<DesktopDailyQuote> quotes;
        for (const nlohmann::ordered_json& record : dailyQuoteList(365)) {
            quotes.push_back(DesktopDailyQuote::fromJson(record));
        }
        // The local date of the instant, as the strip takes it from its clock.
        const qint64 instant = QDateTime(date, time).toMSecsSinceEpoch();
        QCOMPARE(DesktopDailyQuotes::forDay(quotes, QDateTime::fromMSecsSinceEpoch(instant).date()),
                 quotes[std::size_t(index)]);
    }

    void forDayRefusesAnEmptyList() {
        try {
            // With no entries there is no index to wrap to, so forDay has to throw rather than
            // return something.
            DesktopDailyQuotes::forDay({}, QDate(2025, 5, 1));
            QFAIL("an empty list gave a quotation");
        } catch (const DesktopQuoteArgumentError& error) {
            QCOMPARE(error.argumentName(), QStringLiteral("quotes"));
            QCOMPARE(error.message(), QStringLiteral("Cannot be empty"));
        }
    }
};

QUILLORY_TEST_CLASS(DesktopDailyQuotesTest)

#include "desktop_daily_quotes_test.moc"
