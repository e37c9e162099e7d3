/*
 * Holds readStoredChapterFactSnapshot to the result of the plain route, which parses the whole
 * document, looks up the key and calls ChapterFactSnapshot::fromJson. Both routes are turned into
 * text with the same three outcomes: "no object", "none" or the compact JSON of the snapshot. A
 * table covers chosen documents, and a second test damages a full seed byte by byte. Each document
 * is also read with a text store shared between reads, which must not alter the result.
 */
#include "test_registry.h"

#include "features/story/domain/chapter_card_rules.h"
#include "features/story/domain/stored_chapter_fact_snapshot.h"

#include <QTest>

using namespace quillory;
using namespace quillory::story;

namespace {

// Documents are written with ' for " here.
QByteArray scfsDocument(const char* text) { return QByteArray(text).replace('\'', '"'); }

// What decoding the whole document and ChapterFactSnapshot::fromJson give,
// and what the reader gives, as comparable text.
QString scfsWhole(const QByteArray& document) {
    // This is the reference route. Text that does not parse and a root that is not an object give
    // the same answer, so the tests do not tell those two apart.
    const std::optional<json::Json> value = json::parse(QByteArrayView(document));
    if (!value || !value->is_object()) return QStringLiteral("no object");
    const auto member = value->find(kChapterFactsSignalKey);
    if (member == value->end()) return QStringLiteral("none");
    const std::optional<ChapterFactSnapshot> snapshot = ChapterFactSnapshot::fromJson(*member);
    // A snapshot that fromJson refuses reads as "none", just like a document without the key.
    return snapshot ? json::dumpCompactText(snapshot->toJson()) : QStringLiteral("none");
}

// Uses the same words as scfsWhole for the same outcomes. The tests compare the two strings
// directly, so a wording changed in one must change in the other.
QString scfsText(const StoredChapterFactSnapshot& stored) {
    if (!stored.isObject) return QStringLiteral("no object");
    return stored.snapshot ? json::dumpCompactText(stored.snapshot->toJson()) : QStringLiteral("none");
}

// Read alone, and again with texts lent across every document read before.
QString scfsRead(const QByteArray& document) {
    // Static on purpose: the store outlives the call and carries texts from earlier documents into
    // later reads. A text wrongly reused from another document would show up as a difference from
    // the read without the store.
    static json::RecentTexts shared;
    const QString alone = scfsText(readStoredChapterFactSnapshot(QByteArrayView(document), kChapterFactsSignalKey));
    const QString lent = scfsText(readStoredChapterFactSnapshot(QByteArrayView(document), kChapterFactsSignalKey,
                                                                json::Utf8Origin::outside, &shared));
    // The prefixed text equals no result of scfsWhole, so a difference between the two reads fails
    // the caller's comparison and shows what the shared read gave.
    return alone == lent ? alone : QStringLiteral("read otherwise with lent texts: ") + lent;
}

// A snapshot of two facts with every member a fact can have, among other signals.
const char* const kScfsSeed =
    "{'mood':[{'facts':1}],'_chapterFactsV1':{'schemaVersion':1,'chapterId':'c1','sourceHash':'h1','facts':["
    "{'localKey':' k1 ','kind':'character','canonicalName':'林','statement':' 仍在\\u9752云城 ',"
    "'evidence':{'quote':'q','start':3,'end':9},'certainty':'observed','entityId':' e1 ',"
    "'importanceSignals':['core','',' arc']},"
    "{'localKey':'k2','kind':'world_rule','canonicalName':'禁飞','statement':'s','evidence':{'quote':' q '},"
    "'certainty':'inferred','importanceSignals':[]}]},'z':-1.5e3}";

}  // namespace

class StoredChapterFactSnapshotTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsAsTheWholeDocumentGives_data() {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<bool>("found");
        QTest::newRow("seed") << scfsDocument(kScfsSeed) << true;
        // Each row breaks one condition, such as version 2, a version given as a string, a blank
        // chapterId or a fact that is not an object. Where a member occurs twice the last one
        // counts, so a good facts list followed by 5 is refused. The key is also looked for only
        // at the top level, not inside other.
        const char* const refused[] = {
            "{'_chapterFactsV1':{'schemaVersion':2,'chapterId':'c','sourceHash':'h','facts':[]}}",
            "{'_chapterFactsV1':{'schemaVersion':'1','chapterId':'c','sourceHash':'h','facts':[]}}",
            "{'_chapterFactsV1':{'chapterId':'c','sourceHash':'h','facts':[]}}",
            "{'_chapterFactsV1':{'schemaVersion':1,'chapterId':' ','sourceHash':'h','facts':[]}}",
            "{'_chapterFactsV1':{'schemaVersion':1,'chapterId':'c','sourceHash':5,'facts':[]}}",
            "{'_chapterFactsV1':{'schemaVersion':1,'chapterId':'c','sourceHash':'h','facts':{}}}",
            "{'_chapterFactsV1':{'schemaVersion':1,'chapterId':'c','sourceHash':'h','facts':[1]}}",
            "{'_chapterFactsV1':{'schemaVersion':1,'chapterId':'c','sourceHash':'h','facts':[[]]}}",
            "{'_chapterFactsV1':{'schemaVersion':1,'chapterId':'c','sourceHash':'h','facts':[],'facts':5}}",
            "{'_chapterFactsV1':[1]}",
            "{'_chapterFactsV1':null}",
            "{'_chapterFactsV1':{'schemaVersion':1,'chapterId':'c','sourceHash':'h','facts':[]},'_chapterFactsV1':5}",
            "{'other':{'_chapterFactsV1':{'schemaVersion':1,'chapterId':'c','sourceHash':'h','facts':[]}}}",
        };
        // The row text is both the document and the name of the row, so a failure shows its input.
        for (const char* row : refused) QTest::newRow(row) << scfsDocument(row) << false;
        // The counterpart to the refused duplicates: an earlier wrong value does no harm once a
        // later good one replaces it. The version 1.0 is accepted as 1.
        const char* const accepted[] = {
            "{'_chapterFactsV1':{'schemaVersion':1.0,'chapterId':'c','sourceHash':'h','facts':[]}}",
            "{'_chapterFactsV1':{'schemaVersion':3,'schemaVersion':1,'chapterId':5,'chapterId':'c','sourceHash':'h',"
            "'facts':5,'facts':[]}}",
            "{'_chapterFactsV1':5,'_chapterFactsV1':{'schemaVersion':1,'chapterId':'c','sourceHash':'h','facts':[]}}",
        };
        for (const char* row : accepted) QTest::newRow(row) << scfsDocument(row) << true;
        // One fact, each time with one member changed.
        const char* const facts[] = {
            "'kind':'item'", "'kind':5", "'certainty':'maybe'", "'evidence':[]", "'evidence':{'quote':' '}",
            "'evidence':{'quote':'q','start':-1}", "'evidence':{'quote':'q','start':1.5}",
            "'evidence':{'quote':'q','start':'1'}", "'evidence':{'quote':'q','start':9223372036854775808}",
            "'evidence':{'quote':'q','start':5,'end':4}", "'evidence':{'quote':'q','start':null,'end':4}",
            "'evidence':{'quote':'q','start':[1],'start':2}", "'evidence':{'quote':'q','start':2,'start':{}}",
            "'evidence':{'quote':'q','x':{'start':-1}}", "'evidence':{'quote':5}", "'evidence':{'quote':null}",
            "'evidence':5,'evidence':{'quote':'q'}", "'localKey':''", "'localKey':null", "'statement':[]",
            "'entityId':5", "'entityId':''", "'entityId':'e','entityId':null", "'importanceSignals':'core'",
            "'importanceSignals':[1,null,'a',['b'],{'c':'d'},' ']", "'importanceSignals':['a'],'importanceSignals':{}",
            "'kind':'event','kind':'faction'", "'canonicalName':'\\u3000'",
        };
        for (const char* change : facts) {
            // CHANGE stands after the regular members of the fact. A change to one of those is
            // therefore a second member of the same name and wins as the last: 'kind':'item'
            // overrides 'kind':'character'.
            QByteArray document = scfsDocument(
                "{'_chapterFactsV1':{'schemaVersion':1,'chapterId':'c','sourceHash':'h','facts':[{'localKey':'k',"
                "'kind':'character','canonicalName':'n','statement':'s','evidence':{'quote':'q'},"
                "'certainty':'observed',CHANGE}]}}");
            // The order in this statement matters. The replace call edits document in place, and
            // only then does scfsWhole read it for the found column. These rows take their
            // expectation from the plain route instead of stating it by hand.
            QTest::addRow("fact with %s", change)
                << document.replace("CHANGE", scfsDocument(change)) << (scfsWhole(document) != u"none"_qs);
        }
        // The key exists inside an array, but the root is no object, so the outcome is "no object"
        // and found is false.
        QTest::newRow("no object") << scfsDocument("[{'_chapterFactsV1':{}}]") << false;
        // The wanted member is complete before the text breaks at z. The plain route still gives
        // "no object", so the reader may not stop once it has its member but must check the
        // document to its end.
        QTest::newRow("broken") << scfsDocument("{'_chapterFactsV1':{},'z':[}") << false;
    }
    void readsAsTheWholeDocumentGives() {
        QFETCH(QByteArray, document);
        QFETCH(bool, found);
        const QString whole = scfsWhole(document);
        QCOMPARE(scfsRead(document), whole);
        // Equal results alone would also pass if both routes found nothing, so the table says
        // whether a snapshot is expected.
        QCOMPARE(whole != u"none"_qs && whole != u"no object"_qs, found);
    }

    // Every single-byte change, deletion and cut of the seed reads as the
    // whole document gives, a snapshot or none.
    void everyDamagedSeedReadsAsTheWholeDocumentGives() {
        const QByteArray seed = scfsDocument(kScfsSeed);
        // The length is passed because the first byte is zero, where a plain C string would end.
        // The bytes include JSON punctuation, number parts, control characters and bytes that
        // cannot stand alone in UTF-8.
        const QByteArray replacements("\0'\"\\{}[],:1-.eE+ u0t\t\x7F\x80\xC3\xE4\xFF", 27);
        int found = 0;
        // Steps through bytes, not characters, so the Chinese names in the seed are also cut and
        // changed in the middle of a character.
        for (qsizetype i = 0; i < seed.size(); ++i) {
            // Removes one byte from a copy, and cuts the seed before that byte. At index 0 the cut
            // leaves an empty document.
            QList<QByteArray> variants{QByteArray(seed).remove(i, 1), seed.left(i)};
            for (const char replacement : replacements) {
                QByteArray changed = seed;
                changed[i] = replacement;
                variants << changed;
            }
            for (const QByteArray& variant : variants) {
                const QString whole = scfsWhole(variant);
                QVERIFY2(scfsRead(variant) == whole, variant.constData());
                // Only the JSON of a snapshot starts with a brace, as the other two outcomes are
                // plain words. The count shows that the loop did not merely compare one failure
                // with another.
                if (whole.startsWith(u'{')) ++found;
            }
        }
        // Many a change leaves a snapshot to compare.
        QVERIFY(found > 1000);
    }
};

QUILLORY_TEST_CLASS(StoredChapterFactSnapshotTest)

#include "stored_chapter_fact_snapshot_test.moc"
