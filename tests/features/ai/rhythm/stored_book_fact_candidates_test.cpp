/*
 * Runs readStoredBookFactCandidates() over a table of stored documents and compares the result
 * with the list text BookFactCandidateCodec would write. The helpers build each document from
 * replaceable JSON parts, so a row states just the part that differs from a good candidate. The
 * same builders make the expected text, and the comparison is byte for byte, so the member order
 * in element() has to stay the codec's order. The data function fills the rows, then the test
 * reads each document twice, once plainly and once with a text cache shared between rows.
 */
#include "test_registry.h"

#include "features/ai/domain/stored_book_fact_candidates.h"

#include <QTest>

namespace quillory::ai::test {

namespace {

// Documents are written with ' for " here.
QByteArray sq(const QByteArray& text) {
    // The copy is needed because QByteArray::replace() edits in place and the argument is const.
    // Every ' turns into ", so test text can't contain an apostrophe of its own: {'a':'b'} becomes
    // {"a":"b"}.
    QByteArray document = text;
    return document.replace('\'', '"');
}

const char* const kSbfcEntry1 = "{'chapterId':'c1','sourceHash':'h1','factLocalKey':'f0','statement':'人物1仍在青云城','entityId':'e1'}";
// Has no entityId, and its statement is padded with spaces, so a reader that trimmed statements
// would fail the rows that use it.
const char* const kSbfcEntry2 = "{'chapterId':'c2','sourceHash':'h2','factLocalKey':'f1','statement':' 转折 '}";

// One stored candidate's members as JSON text; a null part is left out.
struct SbfcParts {
    // The values carry their own quotes, which lets a row put in a number, null or a list instead
    // of a text.
    QByteArray kind = "'character'";
    QByteArray identityKey = "'character:id:e1'";
    QByteArray canonicalName = "'人物1'";
    QByteArray signalList = "['core']";
    QByteArray evidence = QByteArray("[") + kSbfcEntry1 + "]";
    // Pasted in raw after the other members, so it has to begin with a comma. As it comes last, a
    // member named here repeats an earlier one and is the later of the two.
    QByteArray extra;
};

QByteArray element(const SbfcParts& parts = {}) {
    QByteArrayList members;
    const auto add = [&members](const char* name, const QByteArray& value) {
        // The test is for null, not empty: a part set to nullptr drops the member altogether,
        // while the text null in quotes-free form writes a JSON null. Missing and null are
        // separate rows below.
        if (!value.isNull()) members << QByteArray("'") + name + "':" + value;
    };
    add("kind", parts.kind);
    add("identityKey", parts.identityKey);
    add("canonicalName", parts.canonicalName);
    add("importanceSignals", parts.signalList);
    add("evidence", parts.evidence);
    return "{" + members.join(',') + parts.extra + "}";
}

// The elements arrive with ' and are converted here once, together with the wrapper. They may be
// several, joined by commas.
QByteArray list(const QByteArray& elements) { return sq("{'bookFactCandidates':[" + elements + "]}"); }
QByteArray one(const QByteArray& element) { return list(element); }
// What the codec writes of the given elements.
QByteArray stored(const QByteArray& elements) { return sq("[" + elements + "]"); }

QByteArray thirtyEntries() {
    QByteArrayList entries;
    for (int i = 0; i < 30; ++i) {
        // QByteArray has no arg(), so replace() fills in the number. The ids run from c0 to c29,
        // which makes each entry distinct and shows a lost or reordered one.
        entries << QByteArray("{'chapterId':'c%1','sourceHash':'h','factLocalKey':'f','statement':'s'}")
                       .replace("%1", QByteArray::number(i));
    }
    return "[" + entries.join(',') + "]";
}

QString sbfcListText(const std::vector<BookFactCandidate>& candidates) {
    // Starting from an explicit array makes an empty result print as [], which the rows expecting
    // nothing compare against. A default Json would print null.
    json::Json list = json::Json::array();
    for (const BookFactCandidate& candidate : candidates) list.push_back(BookFactCandidateCodec::toJson(candidate));
    return json::dumpCompactText(list);
}

}  // namespace

// Qt Test runs the _data function first and then calls the slot of the same name once per row.
// Q_OBJECT in a source file also needs the moc include at the end.
class StoredBookFactCandidatesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row's expectation is what decoding the whole document and then
    // each element of the list on its own gives: the reading of the lenient
    // and malformed cases is held here.
    void readsAsTheCodecStoredThem_data() {
        QTest::addColumn<QByteArray>("document");
        // The candidates as BookFactCandidateCodec writes them.
        QTest::addColumn<QByteArray>("expected");
        const QByteArray none("[]");
        QTest::newRow("valid") << one(element()) << stored(element());
        // The first entry is wrapped in QByteArray because + can't join two plain C strings.
        const QByteArray both = "[" + QByteArray(kSbfcEntry1) + "," + kSbfcEntry2 + "]";
        QTest::newRow("two entries, the second without an entity") << one(element({.evidence = both}))
                                                                   << stored(element({.evidence = both}));
        for (const char* kind : {"'world_rule'", "'event'", "'power_stage'"}) {
            QTest::newRow(kind) << one(element({.kind = kind})) << stored(element({.kind = kind}));
        }
        // A kind has to match exactly: a leading space or a capital letter makes it unknown, and
        // so does a known kind inside a list. An unknown kind drops the candidate.
        for (const char* kind : {"'item'", "3", "null", "['character']", "' character'", "'Character'"}) {
            QTest::addRow("kind %s", kind) << one(element({.kind = kind})) << none;
        }
        QTest::newRow("kind missing") << one(element({.kind = nullptr})) << none;
        QTest::newRow("identity key missing") << one(element({.identityKey = nullptr})) << none;
        QTest::newRow("identity key empty") << one(element({.identityKey = "''"})) << none;
        QTest::newRow("identity key a number") << one(element({.identityKey = "5"})) << none;
        // The identity key is refused when empty but not when blank, so a single space passes. The
        // name below is stricter.
        QTest::newRow("identity key blank, kept") << one(element({.identityKey = "' '"}))
                                                  << stored(element({.identityKey = "' '"}));
        QTest::newRow("name missing") << one(element({.canonicalName = nullptr})) << none;
        // A name of nothing but white space is refused, and the ideographic space U+3000 counts as
        // white space too.
        for (const char* name : {"''", "'  '", "'\u3000'", "7"}) {
            QTest::addRow("name %s", name) << one(element({.canonicalName = name})) << none;
        }
        // Blankness is judged on the trimmed name, but the name is stored with its spaces.
        QTest::newRow("name padded, kept") << one(element({.canonicalName = "' 禁飞 '"}))
                                           << stored(element({.canonicalName = "' 禁飞 '"}));
        QTest::newRow("evidence missing") << one(element({.evidence = nullptr})) << none;
        QTest::newRow("evidence an object") << one(element({.evidence = kSbfcEntry1})) << none;
        const QByteArray entry1(kSbfcEntry1);
        // Evidence is all or nothing: a good entry followed by 'x' or [] loses the whole
        // candidate, not just the bad entry. An empty list is refused as well.
        for (const QByteArray& evidence : {QByteArray("[]"), QByteArray("['x']"), QByteArray("[5]"), QByteArray("[null]"),
                                           "[[" + entry1 + "]]", "[" + entry1 + ",'x']", "[" + entry1 + ",[]]"}) {
            QTest::addRow("evidence %s", evidence.constData()) << one(element({.evidence = evidence})) << none;
        }
        const auto entry = [](const char* members) { return "[{" + QByteArray(members) + "}]"; };
        // The expected entry for the rows below in which the entity is dropped, or in which extra
        // or repeated members leave the same four texts.
        const QByteArray plainEntry = entry("'chapterId':'c','sourceHash':'h','factLocalKey':'f','statement':'s'");
        // Each row spoils one required text: missing, empty, or a number. In the last one
        // chapterId is first 'c' and then 4; the later value counts, so the entry is refused.
        for (const char* members : {"'sourceHash':'h','factLocalKey':'f','statement':'s'",
                                    "'chapterId':'c','sourceHash':'','factLocalKey':'f','statement':'s'",
                                    "'chapterId':'c','sourceHash':'h','factLocalKey':3,'statement':'s'",
                                    "'chapterId':'c','sourceHash':'h','factLocalKey':'f'",
                                    "'chapterId':'c','sourceHash':'h','factLocalKey':'f','statement':'s','chapterId':4"}) {
            QTest::addRow("entry %s", members) << one(element({.evidence = entry(members)})) << none;
        }
        QTest::newRow("entry with a blank statement, kept")
            << one(element({.evidence = entry("'chapterId':'c','sourceHash':'h','factLocalKey':'f','statement':' '")}))
            << stored(element({.evidence = entry("'chapterId':'c','sourceHash':'h','factLocalKey':'f','statement':' '")}));
        // entityId is optional, so a value that is no text is treated as absent and the candidate
        // stays. The expected entry has no entityId member at all.
        for (const char* entity : {"5", "null", "{'id':'e'}", "['e']"}) {
            QTest::addRow("entity %s is none", entity)
                << one(element({.evidence = entry(
                                    (QByteArray("'chapterId':'c','sourceHash':'h','factLocalKey':'f','statement':'s','entityId':") +
                                     entity)
                                        .constData())}))
                << stored(element({.evidence = plainEntry}));
        }
        // An empty text is still a text, so the member is written back as '' rather than left out.
        QTest::newRow("entity empty, kept")
            << one(element({.evidence = entry("'chapterId':'c','sourceHash':'h','factLocalKey':'f','statement':'s','entityId':''")}))
            << stored(element({.evidence = entry("'chapterId':'c','sourceHash':'h','factLocalKey':'f','statement':'s','entityId':''")}));
        // Members inside x and y have the right names but sit one level too deep. Taking them for
        // the entry's own would see chapterId as 5 and refuse it.
        QTest::newRow("entry with nested look-alikes")
            << one(element({.evidence = entry("'x':{'chapterId':5},'chapterId':'c','y':[1,{'statement':[]}],'sourceHash':'h',"
                                              "'factLocalKey':'f','statement':'s'")}))
            << stored(element({.evidence = plainEntry}));
        // The unusable 4 is replaced by the later 'c', so it does no harm. The output has
        // chapterId first again, since the codec writes its own order.
        QTest::newRow("entry chapter repeated, the last counts")
            << one(element({.evidence = entry("'chapterId':4,'sourceHash':'h','factLocalKey':'f','statement':'s','chapterId':'c'")}))
            << stored(element({.evidence = plainEntry}));
        // The later null also undoes the earlier 'e'; keeping the last usable value instead would
        // be wrong here.
        QTest::newRow("entry entity repeated, last null")
            << one(element({.evidence = entry("'entityId':'e','chapterId':'c','sourceHash':'h','factLocalKey':'f','statement':'s',"
                                              "'entityId':null")}))
            << stored(element({.evidence = plainEntry}));
        QTest::newRow("escaped texts")
            << one(element({.evidence = entry("'chapterId':'c','sourceHash':'h','factLocalKey':'f',"
                                              "'statement':'\\u7ae0\\n\\\"引\\\"\\ud83d\\ude00'")}))
            << stored(element({.evidence = entry("'chapterId':'c','sourceHash':'h','factLocalKey':'f',"
                                                 "'statement':'章\\n\\\"引\\\"😀'")}));
        QTest::newRow("thirty entries, all kept") << one(element({.evidence = thirtyEntries()}))
                                                  << stored(element({.evidence = thirtyEntries()}));
        QTest::newRow("signals missing") << one(element({.signalList = nullptr})) << none;
        // At least one text that isn't blank has to remain. A bare 'core' isn't taken as a list of
        // one, and a text inside a nested list doesn't count.
        for (const char* signalList : {"'core'", "[]", "['',' ','\u3000']", "[1,null,['core']]"}) {
            QTest::addRow("signals %s", signalList) << one(element({.signalList = signalList})) << none;
        }
        // Unlike evidence, signals are filtered: items that are no text are skipped, and 'core'
        // alone is left, which is the default element.
        QTest::newRow("signals: texts only") << one(element({.signalList = "[1,null,'core',['x'],{'a':'b'},true]"}))
                                             << stored(element());
        // The second z is dropped. ' a' keeps its space, so it differs from 'a' and sorts before
        // it.
        QTest::newRow("signals sorted and distinct") << one(element({.signalList = "['z','a','z',' a']"}))
                                                     << stored(element({.signalList = "[' a','a','z']"}));
        // The order is by UTF-16 unit, not by code point. 😀 is U+1F600 and begins with the unit
        // D83D, which is below FF5A for ｚ, so it comes first; comparing code points or UTF-8 bytes
        // would swap the two.
        QTest::newRow("signals in UTF-16 order") << one(element({.signalList = "['ｚ','😀','a']"}))
                                                 << stored(element({.signalList = "['a','😀','ｚ']"}));
        // The kind is judged once the object has been read to its end: 'item' alone would drop the
        // candidate, but the later 'faction' replaces it.
        QTest::newRow("kind repeated, last known") << one(element({.kind = "'item'", .extra = ",'kind':'faction'"}))
                                                   << stored(element({.kind = "'faction'"}));
        QTest::newRow("kind repeated, last unknown") << one(element({.extra = ",'kind':'item'"})) << none;
        const QByteArray second = "[" + QByteArray(kSbfcEntry2) + "]";
        // The later list replaces the earlier one and isn't added to it, so the first entry is
        // gone.
        QTest::newRow("evidence repeated") << one(element({.extra = ",'evidence':" + second}))
                                           << stored(element({.evidence = second}));
        // A later value of the wrong type counts too. Falling back to the good first list would be
        // an error.
        QTest::newRow("evidence repeated, last a text") << one(element({.extra = ",'evidence':'x'"})) << none;
        // The reverse case: the broken [5] must not condemn the candidate before the second list
        // is seen.
        QTest::newRow("evidence repeated, first broken") << one(element({.evidence = "[5]", .extra = ",'evidence':" + second}))
                                                         << stored(element({.evidence = second}));
        // Replaced, not merged: the result is 'b' without the earlier 'core'.
        QTest::newRow("signals repeated") << one(element({.extra = ",'importanceSignals':['b']"}))
                                          << stored(element({.signalList = "['b']"}));
        QTest::newRow("signals repeated, last empty") << one(element({.extra = ",'importanceSignals':[]"})) << none;
        QTest::newRow("name repeated, last blank") << one(element({.extra = ",'canonicalName':' '"})) << none;
        QTest::newRow("identity repeated") << one(element({.extra = ",'identityKey':'character:name:x'"}))
                                           << stored(element({.identityKey = "'character:name:x'"}));
        // The kind, evidence and signals inside meta belong to meta. The last kind on the
        // candidate's own level is 'character', so the result is the default element.
        QTest::newRow("nested look-alikes")
            << one(element({.kind = "'item'",
                            .extra = ",'meta':{'kind':'character','evidence':[1],'importanceSignals':[]},'kind':'character'"}))
            << stored(element());
        const QByteArray k2 = element({.identityKey = "'k2'"});
        // Items that are no objects are passed over, and a candidate inside a nested list isn't
        // pulled out of it.
        QTest::newRow("elements that are no objects") << list("5,'x',null,[" + element() + "]," + k2) << stored(k2);
        // A refused element costs just itself, and its neighbours keep their order.
        QTest::newRow("two with a broken one between")
            << list(element() + "," + element({.kind = "'item'"}) + "," + k2) << stored(element() + "," + k2);
        QTest::newRow("no member") << sq("{'other':[" + element() + "]}") << none;
        QTest::newRow("member an object") << sq("{'bookFactCandidates':" + element() + "}") << none;
        QTest::newRow("member a text") << sq("{'bookFactCandidates':'x'}") << none;
        QTest::newRow("member null") << sq("{'bookFactCandidates':null}") << none;
        // Repeats of the list follow the same rule as repeats inside a candidate: the last one
        // stands, so the first list's candidate doesn't appear beside k2.
        QTest::newRow("member repeated")
            << sq("{'bookFactCandidates':[" + element() + "],'x':1,'bookFactCandidates':[" + k2 + "]}") << stored(k2);
        QTest::newRow("member repeated, last a number")
            << sq("{'bookFactCandidates':[" + element() + "],'bookFactCandidates':5}") << none;
        QTest::newRow("member repeated, first a number")
            << sq("{'bookFactCandidates':5,'bookFactCandidates':[" + element() + "]}") << stored(element());
        // The list counts only as a member of the outermost object, not inside another object or a
        // list.
        QTest::newRow("member nested deeper")
            << sq("{'x':{'bookFactCandidates':[" + element() + "]},'y':[{'bookFactCandidates':[" + element() + "]}]}") << none;
        QTest::newRow("members around")
            << sq("{'summaryFingerprint':'f','a':[[{}],{'b':[1,2.5,-3]}],'bookFactCandidates':[" + element() +
                  "],'z':{'evidence':[]}}")
            << stored(element());
        QTest::newRow("document a list") << sq("[{'bookFactCandidates':[" + element() + "]}]") << none;
        QTest::newRow("document a text") << sq("'x'") << none;
        QTest::newRow("document empty") << QByteArray() << none;
        // The list itself is complete here, but the error after it makes the whole document
        // unreadable. A reader that goes through the text in one pass must therefore not hand out
        // what it has found before reaching the end.
        QTest::newRow("document broken after the member") << sq("{'bookFactCandidates':[" + element() + "],'z':[1,}") << none;
        QTest::newRow("document with trailing text") << sq("{'bookFactCandidates':[" + element() + "]} x") << none;
        // The byte FF occurs nowhere in valid UTF-8. It stands in a member the reader has no use
        // for, and the document is still refused.
        QTest::newRow("document with bad UTF-8")
            << sq("{'bookFactCandidates':[" + element() + "],'z':'") + "\xff" + sq("'}") << none;
    }
    void readsAsTheCodecStoredThem() {
        QFETCH(QByteArray, document);
        QFETCH(QByteArray, expected);
        QCOMPARE(sbfcListText(readStoredBookFactCandidates(QByteArrayView(document), "bookFactCandidates")),
                 QString::fromUtf8(expected));
        // Texts lent across the rows' documents change nothing.
        static json::RecentTexts shared;
        // The cache is static because this function is called anew for each row; as a local it
        // would start empty each time and never hold texts from another document.
        QCOMPARE(sbfcListText(readStoredBookFactCandidates(QByteArrayView(document), "bookFactCandidates",
                                                           json::Utf8Origin::outside, &shared)),
                 QString::fromUtf8(expected));
    }
};

QUILLORY_TEST_CLASS(StoredBookFactCandidatesTest)

}  // namespace quillory::ai::test

#include "stored_book_fact_candidates_test.moc"
