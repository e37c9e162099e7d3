/*
 * Feeds cloud documents to the decoder and compares either a compact text of the extraction or the
 * code of the exception. Successful rows go through decodedSummary and failing ones through
 * failureOf, while withBook supplies the document frame so that a row shows only the parts it
 * varies. The last two tests cover a caller-supplied size limit and repeatable output. Expected
 * texts depend on key order, so they also fix where the decoder adds fields.
 */
#include "test_registry.h"

#include "features/migration/domain/legacy_errors.h"
#include "features/migration/domain/legacy_qdoc_cloud_file_decoder.h"
#include "legacy_fixtures.h"

#include <QTest>

using namespace quillory;
using namespace quillory::migration;
namespace fixtures = quillory::test::legacy;

namespace {

// The filled stores as {store: [data, ...]} and the source's version.
QString decodedSummary(const LegacySnapshotExtraction& extraction) {
    Json summary = Json::object();
    for (const auto& [store, list] : extraction.payload()["stores"].items()) {
        // Stores without records are left out to keep the expected texts short; the decoding test
        // checks the full number of stores separately.
        if (list.empty()) continue;
        Json data = Json::array();
        for (const Json& record : list) data.push_back(record["data"]);
        summary[store] = data;
    }
    // Added after the stores, so version and entries end each expected text.
    summary["version"] = extraction.source().appVersion().toStdString();
    summary["entries"] = extraction.exportedEntryCount();
    return json::dumpCompactText(summary);
}

// A decode that succeeds yields a marker text that matches no expected code, so the comparison
// fails and shows why. Other exception types are not caught here.
QString failureOf(const QByteArray& document, LegacyInputLimits limits = {}) {
    try {
        LegacyQdocCloudFileDecoder(limits).decode(document);
    } catch (const LegacyQdocCloudFileException& error) {
        return error.textForm();
    }
    return QStringLiteral("<no failure>");
}

// The arguments are pasted in as raw JSON, so each must be a valid value on its own, unless the
// row wants a broken document. actorLines is present but empty, since a document without it is
// refused.
QByteArray withBook(const char* book, const char* topics = "[]", const char* actors = "[]") {
    return QByteArray("{\"book\":") + book + ",\"topics\":" + topics + ",\"actors\":" + actors + ",\"actorLines\":[]}";
}

}  // namespace

class LegacyQdocCloudFileDecoderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void decoding_data() {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("expected");
        // The id is appended after the existing keys, and the topic without a bid receives that of
        // the book. One book, one actor and one topic make 3 entries.
        QTest::newRow("the book's bid stands in for its id")
            << withBook("{\"bid\":\"b7\",\"name\":\"n\"}", "[{\"id\":\"t1\"}]", "[{\"id\":\"a1\",\"bid\":\"b7\"}]")
            << QString::fromUtf8("{\"KV_Books\":[{\"bid\":\"b7\",\"name\":\"n\",\"id\":\"b7\"}],\"KV_Actors\":[{\"id\":\"a1\",\"bid\":\"b7\"}],"
                                 "\"KV_Topics\":[{\"id\":\"t1\",\"bid\":\"b7\"}],\"version\":\"unknown-cloud-file\",\"entries\":3}");
        // A numeric reference becomes text (12 to "12"), outer spaces are cut (" r1 " to "r1"), a
        // blank reference is removed and a null one stays null. The book's softversion keeps its
        // number type in the record but is reported as the text "203" for the source version.
        QTest::newRow("references normalised")
            << withBook("{\"id\":\"b1\",\"softversion\":203}",
                        "[{\"id\":\"t1\",\"parentid\":12},{\"id\":\"t2\",\"parentid\":\"  \",\"rid\":\" r1 \"},{\"id\":\"t3\",\"parentid\":null}]")
            << QString::fromUtf8("{\"KV_Books\":[{\"id\":\"b1\",\"softversion\":203,\"bid\":\"b1\"}],"
                                 "\"KV_Topics\":[{\"id\":\"t1\",\"parentid\":\"12\",\"bid\":\"b1\"},{\"id\":\"t2\",\"rid\":\"r1\",\"bid\":\"b1\"},"
                                 "{\"id\":\"t3\",\"parentid\":null,\"bid\":\"b1\"}],\"version\":\"203\",\"entries\":4}");
        // Key names match regardless of case, inside nested objects and lists alike. Only the
        // matching members go; the objects around them stay.
        QTest::newRow("secrets removed at any depth")
            << withBook("{\"id\":\"b1\",\"ACCESS_TOKEN\":\"x\",\"meta\":{\"SessionKey\":\"k\",\"keep\":[{\"refresh_token\":\"r\",\"a\":1}]}}")
            << QString::fromUtf8("{\"KV_Books\":[{\"id\":\"b1\",\"meta\":{\"keep\":[{\"a\":1}]},\"bid\":\"b1\"}],\"version\":\"unknown-cloud-file\",\"entries\":1}");
        // Ids have to be unique within a store, not across the document.
        QTest::newRow("an actor and a topic share an id")
            << withBook("{\"id\":\"b1\"}", "[{\"id\":\"x\"}]", "[{\"id\":\"x\"}]")
            << QString::fromUtf8("{\"KV_Books\":[{\"id\":\"b1\",\"bid\":\"b1\"}],\"KV_Actors\":[{\"id\":\"x\",\"bid\":\"b1\"}],"
                                 "\"KV_Topics\":[{\"id\":\"x\",\"bid\":\"b1\"}],\"version\":\"unknown-cloud-file\",\"entries\":3}");
        // The longest accepted id; the failures include the same document with 129 characters. The
        // temporary byte array behind constData lives until the whole row expression ends, after
        // withBook has copied it.
        QTest::newRow("an id of 128 allowed characters")
            << withBook(("{\"id\":\"" + QByteArray(128, 'a') + "\"}").constData())
            << QString::fromUtf8("{\"KV_Books\":[{\"id\":\"") + QString(128, QLatin1Char('a')) + QStringLiteral("\",\"bid\":\"") +
                   QString(128, QLatin1Char('a')) + QString::fromUtf8("\"}],\"version\":\"unknown-cloud-file\",\"entries\":1}");
    }
    void decoding() {
        QFETCH(QByteArray, document);
        QFETCH(QString, expected);
        const LegacySnapshotExtraction extraction = LegacyQdocCloudFileDecoder().decode(document);
        QCOMPARE(decodedSummary(extraction), expected);
        // None of the normalisations above counts as a warning, not even a removed member.
        QCOMPARE(extraction.warningCount(), 0);
        QCOMPARE(extraction.source().platform(), LegacyBackupSourcePlatform::cloudFile);
        QCOMPARE(extraction.inventory()["exportedEntryCount"].get<int>(), extraction.exportedEntryCount());
        // All 12 stores exist even when the document fills only one of them, and the settings
        // store is the first in iteration order.
        QCOMPARE(extraction.payload()["stores"].size(), std::size_t(12));
        QCOMPARE(extraction.payload()["stores"].begin().key(), std::string("AppKV34_Settings"));
    }

    void failures_data() {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("code");
        QTest::newRow("a list") << QByteArray("[]") << "invalid_cloud_file";
        QTest::newRow("not JSON") << QByteArray("{\"book\"") << "invalid_cloud_file";
        // The brackets are balanced, so it is the nesting and not the syntax that is refused. The
        // code is the general one, not invalid_book, so this is decided before the book is looked
        // at.
        QTest::newRow("too deep") << QByteArray("{\"book\":" + QByteArray(70, '[') + QByteArray(70, ']') + "}")
                                  << "invalid_cloud_file";
        // Input this deep has to end in the ordinary exception instead of using up the stack.
        QTest::newRow("10,000 levels deep") << QByteArray(10'000, '{') << "invalid_cloud_file";
        QTest::newRow("no book") << QByteArray("{\"topics\":[],\"actors\":[],\"actorLines\":[]}") << "invalid_book";
        // A list may be empty but not absent, and the code carries the key that is missing.
        QTest::newRow("no actorLines") << QByteArray("{\"book\":{\"id\":\"b\"},\"topics\":[],\"actors\":[]}") << "invalid_actorLines";
        QTest::newRow("a topic that is not an object") << withBook("{\"id\":\"b\"}", "[1]") << "invalid_topics_record";
        // Whole numbers such as 12 are accepted as references, but not negative ones.
        QTest::newRow("a negative reference") << withBook("{\"id\":\"b\"}", "[{\"id\":\"t\",\"parentid\":-1}]")
                                              << "invalid_identifier:KV_Topics.parentid";
        QTest::newRow("an id of 129 characters") << withBook(("{\"id\":\"" + QByteArray(129, 'a') + "\"}").constData())
                                                 << "invalid_identifier:KV_Books.id";
        QTest::newRow("a dot in an id") << withBook("{\"id\":\"b\"}", "[{\"id\":\"t.1\"}]") << "invalid_identifier:KV_Topics.id";
        // Outer spaces are trimmed from a reference, but a space inside an identifier is refused.
        QTest::newRow("a space in an id") << withBook("{\"id\":\"b\"}", "[]", "[{\"id\":\"a 1\"}]")
                                          << "invalid_identifier:KV_Actors.id";
        QTest::newRow("a fraction as id") << withBook("{\"id\":1.5}") << "invalid_identifier:KV_Books.id";
        QTest::newRow("a bad bid") << withBook("{\"id\":\"b\"}", "[{\"id\":\"t\",\"bid\":\"x/y\"}]") << "invalid_identifier:KV_Topics.bid";
        // Within one store a repeated id stops the decoding, in contrast to the actor and topic
        // that may share one.
        QTest::newRow("two actors with one id") << withBook("{\"id\":\"b\"}", "[]", "[{\"id\":\"a\"},{\"id\":\"a\"}]")
                                                << "duplicate_record_id:KV_Actors";
    }
    void failures() {
        QFETCH(QByteArray, document);
        QFETCH(QString, code);
        QCOMPARE(failureOf(document), QStringLiteral("LegacyQdocCloudFileException(") + code + QLatin1Char(')'));
    }

    void overTheSizeLimit() {
        LegacyInputLimits limits;
        // The document below is 109 bytes long and otherwise valid, so its size is the only ground
        // for refusal.
        limits.maxDocumentBytes = 64;
        QCOMPARE(failureOf(withBook("{\"id\":\"b\",\"text\":\"0123456789012345678901234567890123456789\"}"), limits),
                 QStringLiteral("LegacyQdocCloudFileException(cloud_file_too_large)"));
    }

    void sameDocumentGivesTheSameBytes() {
        const fixtures::LegacyBookRecords book = fixtures::legacyBook({2, 3, 40, 4, 5});
        const QByteArray document = fixtures::legacyBookQdoc(book);
        const LegacySnapshotExtraction first = LegacyQdocCloudFileDecoder().decode(document);
        const LegacySnapshotExtraction second = LegacyQdocCloudFileDecoder().decode(document);
        // Encoded bytes are compared, not parsed values, so a varying key order or a clock time in
        // the output would fail here.
        QCOMPARE(first.encodePayload(), second.encodePayload());
        QCOMPARE(first.encodeInventory(), second.encodeInventory());
        // The sum is 19 records; the 40 given to the fixture adds none.
        QCOMPARE(first.exportedEntryCount(), 1 + 2 + 6 + 4 + 5 + 1);
    }
};

QUILLORY_TEST_CLASS(LegacyQdocCloudFileDecoderTest)

#include "legacy_qdoc_cloud_file_decoder_test.moc"
