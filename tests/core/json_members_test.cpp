/*
 * Checks that parseMembers builds just the named top-level members of an object, with the values a
 * full parse would give. The first test compares its output with a fixed text and then filters a
 * full parse down to the same names. The others cover documents that must give nothing and the
 * optional list that collects the names of all top-level members, kept or not.
 */
#include "test_registry.h"

#include "core/json_members.h"

#include <QTest>

using namespace quillory;

class JsonMembersTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Kept members come out exactly as the whole document would give them.
    void keptMembersMatchTheWholeDocument_data() {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("scalars") << QByteArray(R"({"a":1,"b":260.0,"c":"章","d":null,"e":true,"f":-3})")
                                 << QByteArray(R"({"a":1,"b":260.0,"d":null,"e":true})");
        QTest::newRow("nested kept") << QByteArray(R"({"x":[1,{"a":[2,[3]],"y":{}}],"a":{"b":[{"c":1},{}],"d":"t"}})")
                                     << QByteArray(R"({"a":{"b":[{"c":1},{}],"d":"t"}})");
        // Names count at the top level only: the "a" and "b" inside "z" go with it, and the later
        // "b" is kept.
        QTest::newRow("skipped holds the keys") << QByteArray(R"({"z":{"a":1,"b":[{"a":2}]},"b":[]})")
                                                << QByteArray(R"({"b":[]})");
        QTest::newRow("repeat keeps first place, last value") << QByteArray(R"({"a":1,"e":0,"a":[2]})")
                                                              << QByteArray(R"({"a":[2],"e":0})");
        // The integers lie one step beyond quint64 and qint64, so they turn into doubles, while -0
        // is read as an integer and loses its sign.
        QTest::newRow("escapes and numbers out of range")
            << QByteArray("{\"a\":\"\\u7ae0\\n\\ud83d\\ude00\",\"b\":18446744073709551616,\"d\":-9223372036854775809,\"e\":-0}")
            << QByteArray("{\"a\":\"章\\n😀\",\"b\":1.8446744073709552e+19,\"d\":-9.223372036854776e+18,\"e\":0}");
        // An object without any of the names gives an empty object, which differs from the empty
        // optional of a refused document.
        QTest::newRow("nothing named") << QByteArray(R"({"z":1})") << QByteArray("{}");
    }
    void keptMembersMatchTheWholeDocument() {
        QFETCH(QByteArray, document);
        QFETCH(QByteArray, expected);
        const std::optional<json::Json> kept = json::parseMembers(QByteArrayView(document), {"a", "b", "d", "e"});
        QVERIFY(kept.has_value());
        QCOMPARE(json::dumpCompact(*kept), expected);
        // The dereference relies on every row being valid JSON. The names in the loop must stay
        // the same as those passed to parseMembers above.
        json::Json whole = *json::parse(QByteArrayView(document));
        for (auto it = whole.begin(); it != whole.end();) {
            const std::string& key = it.key();
            // erase returns the iterator after the removed member, so the loop header has no step
            // of its own; advancing an erased iterator would be invalid.
            it = key == "a" || key == "b" || key == "d" || key == "e" ? std::next(it) : whole.erase(it);
        }
        QCOMPARE(json::dumpCompact(whole), expected);
    }

    void aDocumentThatIsNoObjectGivesNothing_data() {
        QTest::addColumn<QByteArray>("document");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("broken") << QByteArray(R"({"a":1,"b":[)");
        // A member that is not kept must still be well formed, and the bad UTF-8 row asks the same
        // of its bytes.
        QTest::newRow("broken in a skipped member") << QByteArray(R"({"a":1,"z":[1,}]})");
        QTest::newRow("trailing text") << QByteArray(R"({"a":1} x)");
        QTest::newRow("array") << QByteArray(R"([{"a":1}])");
        QTest::newRow("scalar") << QByteArray("3");
        QTest::newRow("bad UTF-8") << QByteArray("{\"z\":\"\xff\"}");
    }
    void aDocumentThatIsNoObjectGivesNothing() {
        QFETCH(QByteArray, document);
        std::vector<std::string> names;
        QVERIFY(!json::parseMembers(QByteArrayView(document), {"a"}, &names).has_value());
        // The list must stay empty on failure even where "a" was read before the fault, so a
        // caller never sees a partial list.
        QVERIFY(names.empty());
    }

    void namesEveryTopLevelMember() {
        std::vector<std::string> names;
        const std::optional<json::Json> kept =
            json::parseMembers(u"{\"a\":{\"in\":1},\"big\":[1,2],\"c\":\"x\"}"_qs, {"c"}, &names);
        QCOMPARE(json::dumpCompact(*kept), QByteArray(R"({"c":"x"})"));
        // "in" is missing because it belongs to the nested object, while "a" and "big" are listed
        // although their values were not kept.
        QCOMPARE(names, (std::vector<std::string>{"a", "big", "c"}));
    }
};

QUILLORY_TEST_CLASS(JsonMembersTest)

#include "json_members_test.moc"
