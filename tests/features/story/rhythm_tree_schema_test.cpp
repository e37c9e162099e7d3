/*
 * Checks how a rhythm node's JSON payload is decoded, read and rebuilt, and how its stored level
 * is chosen from payload and kind. Text first passes through decodeRhythmPayload, and the typed
 * readers then work on the decoded value. Malformed text and nulls count as absent, while a value
 * of the wrong type throws.
 */
#include "test_registry.h"

#include "core/json.h"
#include "features/story/domain/rhythm_tree_schema.h"
#include "features/story/domain/story_domain_errors.h"

#include <QTest>

using namespace quillory;
using namespace quillory::story;

// Lets QTest carry the enum in a data column; the macro has to stand outside any namespace, hence
// the qualified name.
Q_DECLARE_METATYPE(quillory::story::RhythmStoredLevel)

class RhythmTreeSchemaTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void storedLevel_data() {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<RhythmStoredLevel>("level");
        using L = RhythmStoredLevel;
        QTest::newRow("book kind") << "{}"
                                   << "rhythm_book" << L::book;
        QTest::newRow("stage kind") << "{}"
                                    << "rhythm_major" << L::major;
        QTest::newRow("ancillary kind") << "{}"
                                        << "rhythm_ancillary" << L::ancillary;
        QTest::newRow("beat kind") << "{}"
                                   << "rhythm_minor" << L::minor;
        QTest::newRow("other kind") << "{}"
                                    << "character" << L::minor;
        // The payload outranks the kind, and its value is trimmed: " major " gives major although
        // rhythm_minor alone would give minor.
        QTest::newRow("payload level wins") << R"({"level":" major "})"
                                            << "rhythm_minor" << L::major;
        // A level that is blank or not recognised is no error; the kind then decides, as in this
        // row and the next.
        QTest::newRow("blank level") << R"({"level":"  "})"
                                     << "rhythm_book" << L::book;
        QTest::newRow("unknown level") << R"({"level":"act"})"
                                       << "rhythm_ancillary" << L::ancillary;
    }
    void storedLevel() {
        QFETCH(QString, payload);
        QFETCH(QString, kind);
        QTEST(rhythmStoredLevelOf(decodeRhythmPayload(payload), kind), "level");
    }

    void nodePayload() {
        // Compares text, so the key order, source before level, is part of the expectation.
        QCOMPARE(json::dumpCompactText(rhythmNodePayload(RhythmStoredLevel::major)),
                 QStringLiteral(R"({"source":"block","level":"major"})"));
        QCOMPARE(json::dumpCompactText(rhythmNodePayload(RhythmStoredLevel::ancillary)),
                 QStringLiteral(R"({"source":"block","level":"ancillary"})"));
    }

    void decodeAndRead_data() {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<int>("start");  // -1: absent
        QTest::addColumn<QString>("content");
        // 7.8 is cut to 7, not rounded to 8, and content keeps its spaces, unlike the level above.
        QTest::newRow("values") << R"({"startChapter":7.8,"content":" long "})" << 7 << " long ";
        // 1e12 does not fit an int and is clamped to the largest one, 2147483647.
        QTest::newRow("huge") << R"({"startChapter":1e12})" << 2147483647 << "<absent>";
        QTest::newRow("nulls") << R"({"startChapter":null,"content":null})" << -1 << "<absent>";
        // Cut-off JSON, a list and empty text must decode without throwing, to a value in which
        // both keys are absent.
        QTest::newRow("broken") << "{\"startChapter\":" << -1 << "<absent>";
        QTest::newRow("list") << "[1]" << -1 << "<absent>";
        QTest::newRow("empty text") << "" << -1 << "<absent>";
    }
    void decodeAndRead() {
        QFETCH(QString, payload);
        QFETCH(int, start);
        const json::Json decoded = decodeRhythmPayload(payload);
        QCOMPARE(rhythmPayloadInt(decoded, kRhythmStartChapterKey).value_or(-1), start);
        QTEST(rhythmPayloadText(decoded, kRhythmContentKey).value_or("<absent>"), "content");
    }

    void wrongTypesNameTheKey() {
        const json::Json payload = decodeRhythmPayload(R"({"startChapter":"3","content":4})");
        // Each read has its own try block, because the first throw would otherwise skip the second
        // read.
        try {
            rhythmPayloadInt(payload, kRhythmStartChapterKey);
            QFAIL("a text read as a number");
        } catch (const StoryPayloadTypeError& error) {
            QCOMPARE(error.key(), QStringLiteral("startChapter"));
        }
        try {
            rhythmPayloadText(payload, kRhythmContentKey);
            QFAIL("a number read as a text");
        } catch (const StoryPayloadTypeError& error) {
            QCOMPARE(error.key(), QStringLiteral("content"));
        }
    }
};

QUILLORY_TEST_CLASS(RhythmTreeSchemaTest)
#include "rhythm_tree_schema_test.moc"
