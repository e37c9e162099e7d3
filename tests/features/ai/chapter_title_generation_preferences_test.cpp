/*
 * Checks how chapter title preferences are written to JSON, read back and copied. Reading fills in
 * absent fields, limits numbers and maps the strategy name, but throws when a value has the wrong
 * JSON type. Copying takes a set of overrides and applies none of those limits. The reading cases
 * are table driven, each row giving the stored text that the test function parses.
 */
#include "test_registry.h"

#include "core/json.h"
#include "features/ai/domain/ai_domain_errors.h"
#include "features/ai/domain/chapter_title_generation_preferences.h"

#include <QTest>

using namespace quillory;
using namespace quillory::ai;

class ChapterTitleGenerationPreferencesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void defaultsAreWrittenInOrder() {
        // The comparison is on the compact text, so it fixes key order as well as values. Adding
        // or moving a field in toJson changes this string.
        QCOMPARE(json::dumpCompactText(ChapterTitleGenerationPreferences().toJson()),
                 QStringLiteral(
                     R"({"minLength":2,"maxLength":12,"keepOriginalKeywords":false,"spoilerLevel":"medium",)"
                     R"("bodyStrategy":"summary_first","includeThemeSummary":true,)"
                     R"("includePreviousTitles":true,"previousTitleCount":3,"minWords":1,"maxWords":8})"));
        // An empty object reads as the defaults, so older or partial data needs no special
        // handling by the caller.
        QVERIFY(ChapterTitleGenerationPreferences::fromJson(json::Json::object()) ==
                ChapterTitleGenerationPreferences());
    }

    // The lengths stay within 2 to 12 and the previous title count within 1 to 5. A stored 0, 40
    // and 9 therefore read as 2, 12 and 5.
    void readingClampsAndMapsTheStrategy_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("minLength");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<int>("previous");
        QTest::addColumn<int>("strategy");
        QTest::newRow("in range")
            << R"({"minLength":4,"maxLength":8,"previousTitleCount":5,"bodyStrategy":"fulltext"})" << 4 << 8
            << 5 << int(ChapterTitleBodyStrategy::fulltext);
        QTest::newRow("clamped") << R"({"minLength":0,"maxLength":40,"previousTitleCount":9})" << 2 << 12 << 5
                                 << int(ChapterTitleBodyStrategy::summaryFirst);
        // The maximum is raised to the minimum rather than the minimum lowered: 10 and 3 give 10
        // and 10.
        QTest::newRow("max under min") << R"({"minLength":10,"maxLength":3,"previousTitleCount":0,)"
                                          R"("bodyStrategy":"summary_with_excerpt"})"
                                       << 10 << 10 << 1 << int(ChapterTitleBodyStrategy::summaryWithExcerpt);
        // Strategy names are case sensitive. An unknown name falls back to summary first instead
        // of throwing, unlike a value that is not text.
        QTest::newRow("unknown strategy") << R"({"bodyStrategy":"FULLTEXT"})" << 2 << 12 << 3
                                          << int(ChapterTitleBodyStrategy::summaryFirst);
    }
    void readingClampsAndMapsTheStrategy() {
        QFETCH(QString, stored);
        QFETCH(int, minLength);
        QFETCH(int, maxLength);
        QFETCH(int, previous);
        QFETCH(int, strategy);
        const auto read = ChapterTitleGenerationPreferences::fromJson(*json::parse(stored));
        QCOMPARE(read.minLength, minLength);
        QCOMPARE(read.maxLength, maxLength);
        QCOMPARE(read.previousTitleCount, previous);
        QCOMPARE(read.bodyStrategy, ChapterTitleBodyStrategy(strategy));
    }

    void aValueOfAnotherTypeFails_data() {
        QTest::addColumn<QString>("stored");
        QTest::newRow("length as text") << R"({"minLength":"4"})";
        // A number written as 8.0 is refused even though its value is whole, so the reader goes by
        // the JSON number type and not by the value.
        QTest::newRow("length as fraction") << R"({"maxLength":8.0})";
        QTest::newRow("flag as number") << R"({"includeThemeSummary":1})";
        QTest::newRow("strategy as number") << R"({"bodyStrategy":2})";
        QTest::newRow("spoiler as flag") << R"({"spoilerLevel":false})";
    }
    void aValueOfAnotherTypeFails() {
        QFETCH(QString, stored);
        QVERIFY_THROWS_EXCEPTION(AiValueTypeError,
                                 ChapterTitleGenerationPreferences::fromJson(*json::parse(stored)));
    }

    void aCopyReplacesOnlyTheGivenFieldsAndAppliesNoLimits() {
        const ChapterTitleGenerationPreferences original;
        // 40 is above the limit that reading applies, and it must come through unchanged. Fields
        // not named in the initializer keep the original's values.
        const ChapterTitleGenerationPreferences copy =
            original.copyWith({.maxLength = 40, .spoilerLevel = QStringLiteral("extreme"),
                               .bodyStrategy = ChapterTitleBodyStrategy::fulltext, .includePreviousTitles = false});
        QCOMPARE(copy.maxLength, 40);
        QCOMPARE(copy.spoilerLevel, QStringLiteral("extreme"));
        QCOMPARE(copy.bodyStrategy, ChapterTitleBodyStrategy::fulltext);
        QCOMPARE(copy.includePreviousTitles, false);
        // Putting the four overridden fields back must give an object equal to the original, which
        // shows the copy left the remaining compared fields alone.
        ChapterTitleGenerationPreferences rest = copy;
        rest.maxLength = original.maxLength;
        rest.spoilerLevel = original.spoilerLevel;
        rest.bodyStrategy = original.bodyStrategy;
        rest.includePreviousTitles = original.includePreviousTitles;
        QVERIFY(rest == original);
        QVERIFY(original.copyWith({}) == original);
    }
};

QUILLORY_TEST_CLASS(ChapterTitleGenerationPreferencesTest)
#include "chapter_title_generation_preferences_test.moc"
