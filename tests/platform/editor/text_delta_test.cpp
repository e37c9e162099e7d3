/*
 * Pins down how TextDelta normalises, edits, formats and serialises styled text, and how
 * Attributes merge and compare. Most checks apply one operation to the same six-unit sample and
 * compare a one-line rendering of the resulting runs, so a wrong run boundary and a wrong
 * attribute show up in the same string. The UTF-16 and JSON checks build their own deltas.
 */
#include "test_registry.h"

#include "platform/editor/node_types.h"
#include "platform/editor/text_delta.h"

#include <QTest>

using namespace quillory::editor;

namespace {

const Attributes kBold{{names::bold, true}};
const Attributes kItalic{{names::italic, true}};

TextDelta sample() {
    // "ab" plain, "cd" bold, "ef" italic
    return TextDelta::fromRuns({{"ab", {}}, {"cd", kBold}, {"ef", kItalic}});
}

// Prints the runs as they are stored, without merging, so equal neighbours that were left apart
// would appear as two entries.
QString describe(const TextDelta& delta) {
    QStringList parts;
    for (const TextRun& run : delta.runs()) {
        parts << run.text + QLatin1Char('/') + quillory::json::dumpCompactText(run.attributes.toJson());
    }
    return parts.join(QLatin1Char(' '));
}

}  // namespace

class TextDeltaTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void normalisesRuns() {
        // The empty run must be dropped before neighbours are merged, or it would keep the two
        // bold runs apart.
        const TextDelta delta = TextDelta::fromRuns({{"a", kBold}, {"", {}}, {"b", kBold}, {"c", {}}});
        QCOMPARE(describe(delta), QString("ab/{\"bold\":true} c/{}"));
        QCOMPARE(delta.length(), 3);
        QCOMPARE(delta.plainText(), QString("abc"));
        QCOMPARE(TextDelta("x") == TextDelta::fromRuns({{"x", {}}}), true);
        QVERIFY(TextDelta(QString()).isEmpty());
    }

    void edits_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("insert at start") << 0 << 0 << "X" << "Xab/{} cd/{\"bold\":true} ef/{\"italic\":true}";
        QTest::newRow("insert at a run edge") << 2 << 2 << "X" << "abX/{} cd/{\"bold\":true} ef/{\"italic\":true}";
        // Inserted text brings its own attributes: the plain X does not turn italic after "ef".
        QTest::newRow("insert at the end") << 6 << 6 << "X" << "ab/{} cd/{\"bold\":true} ef/{\"italic\":true} X/{}";
        // Units 1 to 4 go, leaving "a" and "f"; the plain X then joins the plain "a".
        QTest::newRow("replace across runs") << 1 << 5 << "X" << "aX/{} f/{\"italic\":true}";
        QTest::newRow("remove a whole run merges neighbours") << 2 << 4 << "" << "ab/{} ef/{\"italic\":true}";
        QTest::newRow("remove everything") << 0 << 6 << "" << "";
        // -3 becomes 0 and 99 becomes 6, so the whole sample is replaced.
        QTest::newRow("offsets are clamped") << -3 << 99 << "Y" << "Y/{}";
    }
    void edits() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const TextDelta result = sample().replaced(from, to, TextDelta(text));
        QCOMPARE(describe(result), expected);
        QCOMPARE(result.length(), static_cast<int>(result.plainText().size()));
    }

    void slicesAndFormats() {
        QCOMPARE(describe(sample().slice(1, 3)), QString("b/{} c/{\"bold\":true}"));
        // A reversed range gives an empty delta; the offsets are not swapped.
        QCOMPARE(describe(sample().slice(4, 2)), QString(""));
        QCOMPARE(describe(sample().formatted(0, 4, kBold)), QString("abcd/{\"bold\":true} ef/{\"italic\":true}"));
        // A null value removes the attribute. "d" is in the range but has no italic, so it stays
        // merged with "c".
        QCOMPARE(describe(sample().formatted(3, 6, {{names::italic, nullptr}})),
                 QString("ab/{} cd/{\"bold\":true} ef/{}"));
        QVERIFY(sample().formatted(2, 2, kItalic) == sample());
        QCOMPARE(describe(sample().appended(TextDelta("gh", kItalic))), QString("ab/{} cd/{\"bold\":true} efgh/{\"italic\":true}"));
    }

    void answersAttributeQuestions() {
        const TextDelta delta = sample();
        QVERIFY(delta.attributesAt(2) == kBold);
        // Offset 2 lies between "b" and "c": one query looks right, the other left.
        QVERIFY(delta.attributesBefore(2).isEmpty());
        QVERIFY(delta.attributesBefore(0).isEmpty());
        QVERIFY(delta.attributesAt(6).isEmpty());
        QVERIFY(delta.everyUnitHas(2, 4, names::bold));
        QVERIFY(!delta.everyUnitHas(1, 4, names::bold));
        // An empty range answers false, not vacuously true.
        QVERIFY(!delta.everyUnitHas(3, 3, names::bold));
        QVERIFY(delta.firstValueOf(0, 6, names::italic) == true);
        // An empty range falls back to the unit before it: "c" is bold at 3, "b" is plain at 2.
        QVERIFY(delta.firstValueOf(3, 3, names::bold) == true);
        QVERIFY(delta.firstValueOf(2, 2, names::bold).is_null());
    }

    void countsUtf16Units() {
        // The emoji is a surrogate pair, so the length is 1 + 2 + 1.
        const TextDelta delta(QString::fromUtf8("a\U0001F600b"));
        QCOMPARE(delta.length(), 4);
        QCOMPARE(delta.slice(1, 3).plainText(), QString::fromUtf8("\U0001F600"));
    }

    void roundTripsJsonKeepingUnknownKeys() {
        // The retain entry and the empty insert vanish, while 2.0 must not be shortened to 2.
        const auto json = quillory::json::parse(QStringLiteral(
            R"([{"insert":"ab","attributes":{"bold":true,"x_custom":{"k":[1,2.0]}}},{"insert":"c"},{"retain":3},{"insert":""}])"));
        QVERIFY(json);
        const TextDelta delta = TextDelta::fromJson(*json);
        QCOMPARE(delta.plainText(), QString("abc"));
        QCOMPARE(quillory::json::dumpCompactText(delta.toJson()),
                 QString(R"([{"insert":"ab","attributes":{"bold":true,"x_custom":{"k":[1,2.0]}}},{"insert":"c"}])"));
    }

    void keepsAttributeOrderAndComparesAsAMap() {
        const Attributes a{{"x", 1}, {"y", 2}};
        const Attributes b{{"y", 2}, {"x", 1}};
        QVERIFY(a == b);
        // Equality ignores order but output does not: a changed key keeps its place.
        QCOMPARE(quillory::json::dumpCompactText(a.with("x", 3).toJson()), QString(R"({"x":3,"y":2})"));
        QCOMPARE(quillory::json::dumpCompactText(a.merged({{"x", nullptr}, {"z", true}}).toJson()),
                 QString(R"({"y":2,"z":true})"));
        QVERIFY((a.with("x", nullptr) == Attributes{{"y", 2}}));
        // A number is converted neither to text nor to a truth value.
        QCOMPARE(a.text("x"), QString());
        QVERIFY(!a.isTrue("x"));
    }
};

QUILLORY_TEST_CLASS(TextDeltaTest)

#include "text_delta_test.moc"
