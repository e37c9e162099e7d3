/*
 * Table-driven checks of the growth document readers, the level progress fraction, the signed XP
 * text and the one-line failure text. Small builders make a valid JSON document, and rows bend a
 * field or two so that a single rule decides the outcome. Each reader row carries its document as
 * text, which the test parses again and passes to readAs; that turns a value, an absent result or
 * a format error into one line to compare. The expected lines therefore pin exact messages, and in
 * one row also the order in which fields are checked.
 */
#include "test_registry.h"

#include "features/invite/domain/growth_failure.h"
#include "features/invite/domain/growth_models.h"
#include "features/social_core/domain/social_api_exception.h"

#include <QTest>

using namespace quillory;
using namespace quillory::invite;

namespace growth_models_test {

// The XP figures agree with each other: 420 - 300 = 120 into the level, 500 - 420 = 80 to go, over
// a span of 200. Rows that change one field rely on the rest staying valid, and the progress of
// 0.6 follows from these numbers.
json::Json summaryJson() {
    return json::Json{{"enabled", true},        {"level", 5},          {"levelTitleKey", "growth.level.apprentice"},
                      {"xpTotal", 420},         {"currentLevelXpTotal", 300}, {"nextLevelXpTotal", 500},
                      {"xpIntoLevel", 120},     {"xpToNextLevel", 80}, {"recentSevenDaysXp", 35},
                      {"updatedAt", "2026-07-01T12:00:00Z"}};
}

// Takes the document by value, so calls can be nested and the builder's result is not shared
// between rows. A key that is not there yet is added.
json::Json with(json::Json object, const char* key, json::Json value) {
    object[key] = std::move(value);
    return object;
}

json::Json without(json::Json object, const char* key) {
    object.erase(key);
    return object;
}

json::Json entryJson(const char* id) {
    return json::Json{{"id", id},           {"eventType", "chapter_published"}, {"xpDelta", 10},
                      {"occurredAt", "2026-07-01T12:00:00Z"}, {"descriptionKey", "growth.event.chapter"}};
}

// What a reader made of the document, or "error: " and the message.
QString readAs(const QString& reader, const json::Json& document) {
    // Only GrowthFormatError becomes a line. Any other exception leaves this function and fails
    // the row, so a reader that lets a JSON library error through is noticed.
    try {
        if (reader == u"summary") {
            const std::optional<GrowthSummary> summary = GrowthSummary::tryParse(document);
            if (!summary) return QStringLiteral("absent");
            // The bool prints as 0 or 1, and a progress of 1.0 prints as "1", which is why the
            // expected texts look like integers.
            return QStringLiteral("level %1 weekly %2 top %3 progress %4")
                .arg(summary->level)
                .arg(summary->recentSevenDaysXp)
                .arg(summary->atTopLevel())
                .arg(summary->levelProgress());
        }
        if (reader == u"ledger") {
            const GrowthLedgerPage page = GrowthLedgerPage::fromJson(document);
            return QStringLiteral("%1 rows, next %2").arg(page.items.size()).arg(page.nextCursor.value_or(QStringLiteral("<none>")));
        }
        if (reader == u"rule") {
            const GrowthRule rule = GrowthRule::fromJson(document);
            return QStringLiteral("cap %1 enabled %2")
                .arg(rule.maxPerUtcDay ? QString::number(*rule.maxPerUtcDay) : QStringLiteral("<none>"))
                .arg(rule.enabled);
        }
        if (reader == u"rules") {
            const std::optional<QList<GrowthRule>> rules = GrowthRule::listFromReply(document);
            return rules ? QStringLiteral("%1 rules").arg(rules->size()) : QStringLiteral("absent");
        }
        // The reader name is not checked here: whatever matched none of the names above is read as
        // a public summary, so a misspelt name in a row ends up in this branch.
        const std::optional<GrowthPublicSummary> summary = GrowthPublicSummary::tryParse(document);
        return summary ? QStringLiteral("public level %1 of %2").arg(summary->level).arg(summary->userId)
                       : QStringLiteral("absent");
    } catch (const GrowthFormatError& error) {
        return QStringLiteral("error: ") + error.message();
    }
}

}  // namespace growth_models_test

using namespace growth_models_test;

class GrowthModelsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readersAreStrict_data() {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("expected");
        // The document is dumped to text because the column holds a QString. The round trip has to
        // preserve number types, or the row with 5.0 could not differ from one with 5.
        const auto row = [](const char* name, const char* reader, const json::Json& document, const char* expected) {
            QTest::newRow(name) << QString::fromLatin1(reader) << json::dumpCompactText(document)
                                << QString::fromUtf8(expected);
        };
        row("a summary", "summary", summaryJson(), "level 5 weekly 35 top 0 progress 0.6");
        // The text level would be an error if it were read, so "absent" shows that the flag is
        // decided first.
        row("disabled, nothing else read", "summary", json::Json{{"enabled", false}, {"level", "x"}}, "absent");
        // The flag has to be a real boolean. The text "true" counts as not enabled and does not
        // raise an error.
        row("enabled as text", "summary", with(summaryJson(), "enabled", "true"), "absent");
        // 0 and 21 pass as integers and are then refused as levels, while -1 is already refused by
        // the integer reading, hence the two different messages.
        row("level 0", "summary", with(summaryJson(), "level", 0), "error: Invalid level");
        row("level 21", "summary", with(summaryJson(), "level", 21), "error: Invalid level");
        row("level -1", "summary", with(summaryJson(), "level", -1), "error: Invalid growth API integer: level");
        row("level as text", "summary", with(summaryJson(), "level", "5"), "error: Invalid growth API integer: level");
        // Whole in value but stored as a floating-point number, and that is enough to refuse it.
        row("level 5.0", "summary", with(summaryJson(), "level", 5.0), "error: Invalid growth API integer: level");
        // A bad next-level total is reported as a progress error, without the field name that the
        // level and xpTotal rows get.
        row("next 300.5", "summary", with(summaryJson(), "nextLevelXpTotal", 300.5), "error: Invalid XP progress");
        // Two faults at once: the text in xpToNextLevel and the missing title. The expected
        // message fixes which check runs first.
        row("progress before the title", "summary",
            without(with(summaryJson(), "xpToNextLevel", "80"), "levelTitleKey"), "error: Invalid XP progress");
        // Null in both next-level fields is valid and marks the top level. Progress is then 1,
        // although xpIntoLevel still says 120.
        row("both nulls: top level", "summary",
            with(with(summaryJson(), "nextLevelXpTotal", nullptr), "xpToNextLevel", nullptr),
            "level 5 weekly 35 top 1 progress 1");
        // The weekly figure may be negative, unlike the total in the row below.
        row("weekly -40", "summary", with(summaryJson(), "recentSevenDaysXp", -40), "level 5 weekly -40 top 0 progress 0.6");
        row("total -1", "summary", with(summaryJson(), "xpTotal", -1), "error: Invalid growth API integer: xpTotal");
        // Two spaces are not empty, yet they are refused in the same way as a missing string.
        row("blank title", "summary", with(summaryJson(), "levelTitleKey", "  "),
            "error: Invalid growth API string: levelTitleKey");
        row("no updatedAt", "summary", without(summaryJson(), "updatedAt"),
            "error: Invalid growth API string: updatedAt");
        // A cursor of the wrong type is dropped quietly and the page still reads, with its one
        // row.
        row("a numeric cursor", "ledger",
            json::Json{{"items", json::Json::array({entryJson("e1")})}, {"nextCursor", 20}}, "1 rows, next <none>");
        row("an empty cursor is kept", "ledger", json::Json{{"items", json::Json::array()}, {"nextCursor", ""}},
            "0 rows, next ");
        // The first row is valid, but one bad row fails the whole page; it is not skipped.
        row("a row of text", "ledger", json::Json{{"items", json::Json::array({entryJson("e1"), "e2"})}},
            "error: Invalid growth ledger row");
        row("items not a list", "ledger", json::Json{{"items", json::Json::object()}}, "error: Invalid growth ledger");
        row("a row without id", "ledger", json::Json{{"items", json::Json::array({without(entryJson("e1"), "id")})}},
            "error: Invalid growth API string: id");
        // Wrong types in these two fields do not raise an error: the cap "3" reads as no cap, and
        // the flag "true" reads as disabled.
        row("cap and flag as texts", "rule",
            json::Json{{"ruleId", "r1"}, {"descriptionKey", "growth.rule.r1"}, {"xp", 5}, {"maxPerUtcDay", "3"},
                       {"enabled", "true"}},
            "cap <none> enabled 0");
        row("cap 3", "rule",
            json::Json{{"ruleId", "r1"}, {"descriptionKey", "growth.rule.r1"}, {"xp", 5}, {"maxPerUtcDay", 3},
                       {"enabled", true}},
            "cap 3 enabled 1");
        // The same malformed rules value appears in this row and the next. Switched off it is
        // ignored, switched on it is an error.
        row("rules off", "rules", json::Json{{"enabled", false}, {"rules", "x"}}, "absent");
        row("rules not a list", "rules", json::Json{{"enabled", true}, {"rules", "x"}}, "error: Invalid XP rules");
        row("a rule of text", "rules", json::Json{{"enabled", true}, {"rules", json::Json::array({"x"})}},
            "error: Invalid XP rule item");
        row("a public level", "public",
            json::Json{{"enabled", true}, {"level", 7}, {"userId", "u9"}, {"levelTitleKey", "growth.level.x"}},
            "public level 7 of u9");
        row("a public level 21", "public",
            json::Json{{"enabled", true}, {"level", 21}, {"userId", "u9"}, {"levelTitleKey", "growth.level.x"}},
            "error: Invalid public level");
        row("public growth off", "public", json::Json{{"enabled", false}}, "absent");
    }
    void readersAreStrict() {
        QFETCH(QString, reader);
        QFETCH(QString, document);
        QFETCH(QString, expected);
        // Parsing can be dereferenced directly because the text was dumped from a JSON value in
        // the data function.
        QCOMPARE(readAs(reader, *json::parse(document)), expected);
    }

    void levelProgressIsTheShareOfTheSpan_data() {
        QTest::addColumn<int>("next");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("into");
        QTest::addColumn<double>("progress");
        // 50 / (300 - 100) = 0.25.
        QTest::newRow("a quarter") << 300 << 100 << 50 << 0.25;
        // 100 - 100 leaves a span of zero, which must give 0 and not a division by zero.
        QTest::newRow("an empty span") << 100 << 100 << 50 << 0.0;
        // 500 / 200 would be 2.5, so the result is capped at 1.
        QTest::newRow("past the span") << 300 << 100 << 500 << 1.0;
        QTest::newRow("top level") << -1 << 100 << 50 << 1.0;
    }
    void levelProgressIsTheShareOfTheSpan() {
        QFETCH(int, next);
        QFETCH(int, current);
        QFETCH(int, into);
        QFETCH(double, progress);
        GrowthSummary summary;
        // A negative number in the table means that no next level is set. The field then keeps its
        // default, which is the top-level case.
        if (next >= 0) summary.nextLevelXpTotal = next;
        summary.currentLevelXpTotal = current;
        summary.xpIntoLevel = into;
        QCOMPARE(summary.levelProgress(), progress);
    }

    void signedXpCarriesItsSign_data() {
        QTest::addColumn<int>("xp");
        QTest::addColumn<QString>("text");
        QTest::newRow("one") << 1 << "+1 XP";
        // Zero carries no sign; only positive amounts get a plus.
        QTest::newRow("zero") << 0 << "0 XP";
        QTest::newRow("minus five") << -5 << "-5 XP";
    }
    void signedXpCarriesItsSign() {
        QFETCH(int, xp);
        QFETCH(QString, text);
        QCOMPARE(growthSignedXp(xp), text);
    }

    void theFailureLineNamesStageTypeAndSixStackLines() {
        const std::exception_ptr error =
            std::make_exception_ptr(social::SocialApiException(QStringLiteral("busy"), QStringLiteral("busy"), 503));
        // Eight entries go in. The expected line shows " a " trimmed, the empty entry dropped
        // without using up a place, then a to f kept as the six lines and g cut off.
        const QStringList stack{QStringLiteral(" a "), QStringLiteral(""), QStringLiteral("b"), QStringLiteral("c"),
                                QStringLiteral("d"), QStringLiteral("e"), QStringLiteral("f"), QStringLiteral("g")};
        QCOMPARE(formatGrowthFailure(QStringLiteral("page.summary"), error, stack),
                 QStringLiteral("stage=page.summary type=quillory::social::SocialApiException "
                                "error=SocialApiException (503) [busy]busy | a | b | c | d | e | f"));
        const std::exception_ptr format = std::make_exception_ptr(GrowthFormatError(QStringLiteral("Invalid level")));
        // With no stack lines the text ends after the error, without a trailing separator. This
        // error has no status or code, so its message stands alone.
        QCOMPARE(formatGrowthFailure(QStringLiteral("section.rules"), format, {}),
                 QStringLiteral("stage=section.rules type=quillory::invite::GrowthFormatError error=Invalid level"));
    }
};

QUILLORY_TEST_CLASS(GrowthModelsTest)
#include "growth_models_test.moc"
