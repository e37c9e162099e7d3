/*
 * Pins how stored writing preferences are read, written and changed. The data-driven test sends
 * each stored text through fromJson and compares the fields one by one, so a refused value must
 * fall back to its default without touching its neighbours. The writing test fixes key order and
 * number format, then reads its own output back. Expected values come from preferencesWith, which
 * applies changes to a default object.
 */
#include "test_registry.h"

#include "core/json.h"
#include "features/ai/domain/ai_writing_preferences.h"

#include <QTest>

using namespace quillory;
using namespace quillory::ai;

Q_DECLARE_METATYPE(AiWritingPreferences)

namespace {

// Starts from the defaults, so a row names only the fields that should differ from them.
AiWritingPreferences preferencesWith(const AiWritingPreferenceChanges& changes) {
    return AiWritingPreferences().copyWith(changes);
}

}  // namespace

class AiWritingPreferencesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void eachFieldIsReadOnItsOwn_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<AiWritingPreferences>("expected");
        QTest::newRow("empty") << "{}" << AiWritingPreferences();
        QTest::newRow("integer ratio") << R"({"expandRatio":2})" << preferencesWith({.expandRatio = 2.0});
        // 1.7 is no accepted expand ratio and falls back to 1.5, while 0.4 in the same object is
        // kept.
        QTest::newRow("ratio off the list")
            << R"({"expandRatio":1.7,"condenseRatio":0.4})" << preferencesWith({.condenseRatio = 0.4});
        QTest::newRow("ratio as text") << R"({"condenseRatio":"0.4"})" << AiWritingPreferences();
        QTest::newRow("chars as text") << R"({"continueChars":"500"})" << AiWritingPreferences();
        // 800 is an accepted count, but written as 800.0 it is a JSON fraction and is refused.
        // Ratios are more lenient: there the integer 2 is read as 2.0.
        QTest::newRow("chars as fraction") << R"({"continueChars":800.0})" << AiWritingPreferences();
        QTest::newRow("chars") << R"({"continueChars":800})" << preferencesWith({.continueChars = 800});
        QTest::newRow("chars off the list") << R"({"continueChars":600})" << AiWritingPreferences();
        QTest::newRow("mode in capitals") << R"({"polishMode":"Vivid"})" << AiWritingPreferences();
        QTest::newRow("mode padded") << R"({"polishMode":" vivid"})" << AiWritingPreferences();
        QTest::newRow("mode") << R"({"polishMode":"emotional","continueFocus":"plot"})"
                              << preferencesWith({.polishMode = QStringLiteral("emotional"),
                                                  .continueFocus = QStringLiteral("plot")});
        QTest::newRow("hint count ignored")
            << R"({"nextHintCount":5,"continueFocus":true})" << AiWritingPreferences();
    }
    void eachFieldIsReadOnItsOwn() {
        QFETCH(QString, stored);
        QFETCH(AiWritingPreferences, expected);
        const AiWritingPreferences read = AiWritingPreferences::fromJson(*json::parse(stored));
        QCOMPARE(read.expandRatio, expected.expandRatio);
        QCOMPARE(read.condenseRatio, expected.condenseRatio);
        QCOMPARE(read.polishMode, expected.polishMode);
        QCOMPARE(read.continueChars, expected.continueChars);
        QCOMPARE(read.continueFocus, expected.continueFocus);
        // Compared with the literal 3 in every row, so the stored 5 of the last row must not come
        // through.
        QCOMPARE(read.nextHintCount, 3);
    }

    void writtenInTableOrderWithFractionsKept() {
        QCOMPARE(json::dumpCompactText(AiWritingPreferences().toJson()),
                 QStringLiteral(R"({"expandRatio":1.5,"condenseRatio":0.6,"polishMode":"natural",)"
                                R"("continueChars":500,"continueFocus":"auto","nextHintCount":3})"));
        const AiWritingPreferences changed = preferencesWith(
            {.expandRatio = 2.0, .continueChars = 800, .continueFocus = QStringLiteral("dialogue")});
        // A whole ratio must keep its fraction and appear as 2.0, not 2.
        QCOMPARE(json::dumpCompactText(changed.toJson()),
                 QStringLiteral(R"({"expandRatio":2.0,"condenseRatio":0.6,"polishMode":"natural",)"
                                R"("continueChars":800,"continueFocus":"dialogue","nextHintCount":3})"));
        QVERIFY(AiWritingPreferences::fromJson(changed.toJson()) == changed);
    }

    // The list check applies on reading, not here: "loud" and 7 pass through as given, and the
    // ratio that was not named keeps its default 1.5.
    void copyWithDoesNotCheckTheValues() {
        const AiWritingPreferences odd =
            preferencesWith({.polishMode = QStringLiteral("loud"), .continueChars = 7});
        QCOMPARE(odd.polishMode, QStringLiteral("loud"));
        QCOMPARE(odd.continueChars, 7);
        QCOMPARE(odd.expandRatio, 1.5);
    }
};

QUILLORY_TEST_CLASS(AiWritingPreferencesTest)
#include "ai_writing_preferences_test.moc"
