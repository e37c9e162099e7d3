/*
 * Checks how call data crosses the JSON and query boundary: tolerant reading of calls and the
 * filter dictionary, and exact writing of filters and drafts. Reading checks go through readItem,
 * which parses a literal, and field, which flattens one member to text so that a single table can
 * cover strings, enums, dates and optional values. Writing checks mostly compare whole strings, so
 * the order and absence of fields count as much as their values. The checks need no server and no
 * widget, and share no state.
 */
#include "test_registry.h"

#include "features/call_for_works/domain/call_dictionary.h"
#include "features/call_for_works/domain/call_draft.h"
#include "features/call_for_works/domain/call_filter.h"
#include "features/call_for_works/domain/call_item.h"

#include <QTest>

using namespace quillory;
using namespace quillory::calls;

namespace call_models_test {

// The parse result is dereferenced unchecked, so the text must be valid JSON. Values of the wrong
// shape are fine, since coping with those is what fromJson is tested for.
CallItem readItem(const QByteArray& text) { return CallItem::fromJson(*json::parse(QByteArrayView(text))); }

// Joins the pairs in the order the filter gave them, so a moved parameter changes the text just as
// a wrong value does.
QString queryText(const CallQueryParameters& parameters) {
    QStringList pairs;
    for (const auto& [name, value] : parameters) pairs.append(name + u'=' + json::textForm(value));
    return pairs.join(u'&');
}

// One field of a read call as text, for the reader table.
QString field(const CallItem& item, const QString& name) {
    if (name == u"source") return callSourceWire(item.source);
    if (name == u"status") return QString::number(int(item.status));
    if (name == u"trust") return QString::number(int(item.publisher.trustLevel));
    // The bar stays even when the name is empty, so "|2" reads as a publisher without a name at
    // trust level 2.
    if (name == u"publisher") return item.publisher.displayName + u'|' + QString::number(int(item.publisher.trustLevel));
    if (name == u"organization") return item.publisher.organization ? item.publisher.organization->badgeLabel() : u"none"_qs;
    // The number after the bar is the Qt time spec, 0 for local time and 1 for UTC, so the table
    // checks the kind of time stored as well as its digits.
    if (name == u"deadline") return item.deadline ? item.deadline->toString(Qt::ISODate) + u'|' + QString::number(int(item.deadline->timeSpec())) : u"none"_qs;
    if (name == u"minWords") {
        const std::optional<qint64> count = item.requirement ? item.requirement->minWordCount : std::nullopt;
        return count ? QString::number(*count) : u"none"_qs;
    }
    if (name == u"favorited") return item.isFavorited ? u"true"_qs : u"false"_qs;
    if (name == u"genres") return item.requirement ? item.requirement->genres.join(u'|') : u"none"_qs;
    if (name == u"title") return item.title;
    // A misspelt field name in the table aborts the run. qFatal does not return, so the function
    // needs no value here.
    qFatal("unknown field");
}

}  // namespace call_models_test

using namespace call_models_test;

// Qt Test calls the slot ending in _data first and then runs its partner once per row. Each QFETCH
// must repeat a column's name and type exactly.
class CallModelsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsLeniently_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no source") << QByteArray("{}") << "source" << "aggregated";
        // Source names are matched with case: "Platform" falls back to aggregated, just like a
        // missing source, while " platform " is recognised despite its spaces.
        QTest::newRow("Platform") << QByteArray(R"({"source":"Platform"})") << "source" << "aggregated";
        QTest::newRow("platform") << QByteArray(R"({"source":" platform "})") << "source" << "platform";
        QTest::newRow("closingSoon") << QByteArray(R"({"status":"closingSoon"})") << "status" << "1";
        // The underscore spelling is not an alias. It yields 0, while closingSoon yields 1.
        QTest::newRow("closing_soon") << QByteArray(R"({"status":"closing_soon"})") << "status" << "0";
        QTest::newRow("archived") << QByteArray(R"({"status":"archived"})") << "status" << "3";
        // Capitals give 2, the same level the bare string publisher below ends up with, where
        // there is no level to read.
        QTest::newRow("VERIFIED") << QByteArray(R"({"publisher":{"trustLevel":"VERIFIED"}})") << "trust" << "2";
        QTest::newRow("normalUser") << QByteArray(R"({"publisher":{"trustLevel":"normalUser"}})") << "trust" << "1";
        // A publisher that is a string instead of an object is not taken as a name: "Ann" is
        // dropped and the name stays empty.
        QTest::newRow("string publisher") << QByteArray(R"({"publisher":"Ann"})") << "publisher" << "|2";
        QTest::newRow("blank organisation")
            << QByteArray(R"({"publisher":{"organization":{"name":" ","categoryLabel":"","roleTitle":"  ","logoUrl":""}}})")
            << "organization" << "none";
        // One non-blank part is enough to keep the organisation. The role does not enter the badge
        // label, so the result is an empty label and not "none".
        QTest::newRow("organisation, role only")
            << QByteArray(R"({"publisher":{"organization":{"roleTitle":"编辑"}}})") << "organization" << "";
        QTest::newRow("badge label")
            << QByteArray(R"({"publisher":{"organization":{"name":"青岚","categoryLabel":"出版社"}}})")
            << "organization" << "出版社 · 青岚";
        QTest::newRow("bad deadline") << QByteArray(R"({"deadline":"next week"})") << "deadline" << "none";
        // A date without a time becomes midnight in local time, hence spec 0. The row below ends
        // in Z and keeps UTC, spec 1.
        QTest::newRow("date alone") << QByteArray(R"({"deadline":"2026-09-30"})") << "deadline"
                                    << "2026-09-30T00:00:00|0";
        QTest::newRow("utc deadline") << QByteArray(R"({"deadline":"2026-09-30T08:00:00Z"})") << "deadline"
                                      << "2026-09-30T08:00:00Z|1";
        // The fraction is cut off, not rounded: rounding would give 120001.
        QTest::newRow("120000.7") << QByteArray(R"({"requirement":{"minWordCount":120000.7}})") << "minWords"
                                  << "120000";
        QTest::newRow("\"5000\"") << QByteArray(R"({"requirement":{"minWordCount":"5000"}})") << "minWords" << "5000";
        QTest::newRow("\"5k\"") << QByteArray(R"({"requirement":{"minWordCount":"5k"}})") << "minWords" << "none";
        QTest::newRow("favourite 1") << QByteArray(R"({"isFavorited":1})") << "favorited" << "true";
        QTest::newRow("favourite \"1\"") << QByteArray(R"({"isFavorited":"1"})") << "favorited" << "true";
        QTest::newRow("favourite TRUE") << QByteArray(R"({"isFavorited":"TRUE"})") << "favorited" << "true";
        QTest::newRow("favourite true") << QByteArray(R"({"isFavorited":true})") << "favorited" << "true";
        // Among strings, "1" and "TRUE" count as true, but other affirmative words do not.
        QTest::newRow("favourite yes") << QByteArray(R"({"isFavorited":"yes"})") << "favorited" << "false";
        QTest::newRow("favourite 0") << QByteArray(R"({"isFavorited":0})") << "favorited" << "false";
        QTest::newRow("favourite absent") << QByteArray("{}") << "favorited" << "false";
        // Entries are trimmed, and blank or non-string ones are skipped without rejecting the
        // list: four entries leave two.
        QTest::newRow("mixed genres") << QByteArray(R"({"requirement":{"genres":["  悬疑 ","",3,"科幻"]}})")
                                      << "genres" << "悬疑|科幻";
        QTest::newRow("numeric title") << QByteArray(R"({"title":12})") << "title" << "";
        QTest::newRow("blank title") << QByteArray(R"({"title":"   "})") << "title" << "";
    }
    void readsLeniently() {
        QFETCH(QByteArray, json);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        // The helper needs its namespace because QFETCH has just declared a local string named
        // field that hides it.
        QCOMPARE(call_models_test::field(readItem(json), field), expected);
    }

    void requirementEmptiness() {
        QVERIFY(CallRequirement{}.isEmpty());
        // A note of spaces only counts as no requirement, whereas a single word limit is enough to
        // make one.
        QVERIFY(CallRequirement{.extraNote = QStringLiteral("  ")}.isEmpty());
        QVERIFY(!CallRequirement{.maxWordCount = 10}.isEmpty());
        // A section of the wrong type is treated as absent: a string gives no edit right, and an
        // array gives no requirement.
        QVERIFY(!readItem(R"({"interaction":"yes"})").interaction.canEdit);
        QVERIFY(!readItem(R"({"requirement":[]})").requirement);
    }

    void dictionarySkipsNonObjectBuckets() {
        // Three entries go in and two come out, because the bare 7 is skipped and later buckets
        // move up. The limit is sent as text and still read as the number 30000.
        const CallDictionary dictionary = CallDictionary::fromJson(*json::parse(QByteArrayView(
            R"({"genres":["a"],"wordCountBuckets":[{"label":"短篇","maxWordCount":"30000"},7,{"label":"不限"}]})")));
        QCOMPARE(dictionary.wordCountBuckets.size(), 2);
        QCOMPARE(dictionary.wordCountBuckets[0].maxWordCount, std::optional<qint64>(30000));
        QVERIFY(!dictionary.wordCountBuckets[1].minWordCount && !dictionary.wordCountBuckets[1].maxWordCount);
        QVERIFY(dictionary.compensationKinds.isEmpty());
    }

    void filterQueryParameters_data() {
        QTest::addColumn<QStringList>("genres");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << QStringList() << "source=aggregated";
        // Genres share one comma-joined parameter instead of repeating the name. With no genres
        // the parameter is left out altogether, as the row above shows.
        QTest::newRow("a,b before source") << QStringList{"a", "b"} << "genres=a,b&source=aggregated";
    }
    void filterQueryParameters() {
        QFETCH(QStringList, genres);
        QFETCH(QString, expected);
        const CallFilter filter{.genres = genres, .source = QStringLiteral("aggregated")};
        QCOMPARE(queryText(filter.toQueryParameters()), expected);
        // copyWith sets the two named fields and keeps the rest, so exactly two parameters are
        // added whether or not there are genres.
        const CallFilter full = filter.copyWith({.compensationKind = QStringLiteral("royalty"), .minWordCount = 5000});
        QCOMPARE(full.toQueryParameters().size(), filter.toQueryParameters().size() + 2);
        // The word count sits just before source, the last parameter, and must stay a JSON integer
        // instead of turning into text.
        QVERIFY(full.toQueryParameters()[full.toQueryParameters().size() - 2].second.is_number_integer());
        QCOMPARE(full.genres, genres);
    }

    void draftJson_data() {
        QTest::addColumn<QDateTime>("deadline");
        QTest::addColumn<QByteArray>("expected");
        // An invalid QDateTime stands for no deadline in this table. Title, summary and genres are
        // written even when the genre list is empty, while unset optional fields are left out.
        QTest::newRow("no deadline") << QDateTime() << QByteArray(R"({"title":"T","summary":"S","genres":[]})");
        QTest::newRow("utc") << QDateTime(QDate(2026, 9, 30), QTime(8, 0, 0, 5), Qt::UTC)
                             << QByteArray(R"({"title":"T","summary":"S","genres":[],"deadline":"2026-09-30T08:00:00.005Z"})");
        // Local time is written without any zone suffix, and milliseconds appear even when they
        // are zero.
        QTest::newRow("local") << QDateTime(QDate(2026, 9, 30), QTime(23, 59, 59))
                               << QByteArray(R"({"title":"T","summary":"S","genres":[],"deadline":"2026-09-30T23:59:59.000"})");
        // A time with a fixed offset is converted before writing: 08:00 at eight hours ahead
        // becomes 00:00 with a Z.
        QTest::newRow("offset as utc") << QDateTime(QDate(2026, 9, 30), QTime(8, 0), Qt::OffsetFromUTC, 8 * 3600)
                                       << QByteArray(R"({"title":"T","summary":"S","genres":[],"deadline":"2026-09-30T00:00:00.000Z"})");
    }
    void draftJson() {
        QFETCH(QDateTime, deadline);
        QFETCH(QByteArray, expected);
        CallDraft draft{.title = QStringLiteral("T"), .summary = QStringLiteral("S")};
        if (deadline.isValid()) draft.deadline = deadline;
        QCOMPARE(json::dumpCompact(draft.toJson()), expected);
    }

    // Comparing the dumped bytes fixes the field order too. It follows the draft's own order, not
    // the alphabet, so content comes before genres.
    void draftSendsSetFieldsInOrder() {
        const CallDraft draft{.title = QStringLiteral("T"), .summary = QStringLiteral("S"),
                              .content = QStringLiteral("C"), .genres = {QStringLiteral("g")}, .minWordCount = 1,
                              .maxWordCount = 2, .compensationKind = QStringLiteral("k"),
                              .contractKind = QStringLiteral("c"), .extraNote = QStringLiteral("n")};
        QCOMPARE(json::dumpCompact(draft.toJson()),
                 QByteArray(R"({"title":"T","summary":"S","content":"C","genres":["g"],"minWordCount":1,)"
                            R"("maxWordCount":2,"compensationKind":"k","contractKind":"c","extraNote":"n"})"));
    }
};

QUILLORY_TEST_CLASS(CallModelsTest)
#include "call_models_test.moc"
