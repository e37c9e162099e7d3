/*
 * Checks reading presets out of a cover text style, writing one preset back, and naming presets
 * for the user. Styles enter as JSON text and leave as preset names or compact JSON, so the place
 * of a key in the output is part of what is compared. Expected outputs are cut from one shared
 * tail of defaults: a row removes the keys its own style or change supplies and puts those in
 * front.
 */
#include "test_registry.h"

#include "scoped_language.h"

#include "features/cover/domain/cover_text_style_presets.h"

#include <QSet>
#include <QTest>

using namespace quillory;
using namespace quillory::cover;

namespace {

// The parse result is dereferenced unchecked, so the text has to be valid JSON.
json::Json presetsStyle(const QString& text) { return *json::parse(text); }

// The thirteen defaults in their order, after the keys a style already holds.
const char* const kPresetsCompletedTail =
    R"("layoutPreset":"horizontal","effectPreset":"plain","shapePreset":"straight","strokeColor":"#2B120A",)"
    R"("gradientStartColor":"#FFF1BA","gradientEndColor":"#FF8B54","shadowColor":"#000000",)"
    R"("labelBackgroundColor":"#2B120A","waveAmplitude":18.0,"waveCycles":1.25,"arcDegrees":140.0,)"
    R"("effectStrength":0.62,"shapeStrength":0.55)";

}  // namespace

class CoverTextStylePresetsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsThePresetsOfAStyle_data() {
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << "{}"
                               << "CoverTextLayoutPreset.horizontal CoverTextEffectPreset.plain "
                                  "CoverTextShapePreset.straight";
        QTest::newRow("every name") << R"({"layoutPreset":"vertical","effectPreset":"doubleStroke","shapePreset":"sCurve"})"
                                    << "CoverTextLayoutPreset.vertical CoverTextEffectPreset.doubleStroke "
                                       "CoverTextShapePreset.sCurve";
        // "arc" is a second spelling that reads as arcUp. Writing never gives it back, as the row
        // on the canonical shape name shows.
        QTest::newRow("arc is arcUp") << R"({"shapePreset":"arc"})"
                                      << "CoverTextLayoutPreset.horizontal CoverTextEffectPreset.plain "
                                         "CoverTextShapePreset.arcUp";
        // Names match exactly. One in another case counts as unknown and falls back to the
        // default, just as a missing key does.
        QTest::newRow("letter case counts") << R"({"layoutPreset":"Vertical","effectPreset":"Neon","shapePreset":"ArcUp"})"
                                            << "CoverTextLayoutPreset.horizontal CoverTextEffectPreset.plain "
                                               "CoverTextShapePreset.straight";
        // A leading space, a number and a null each fall back too, without an error and without
        // touching the other two presets.
        QTest::newRow("no trimming, no numbers") << R"({"effectPreset":" neon","shapePreset":3,"layoutPreset":null})"
                                                 << "CoverTextLayoutPreset.horizontal CoverTextEffectPreset.plain "
                                                    "CoverTextShapePreset.straight";
    }
    void readsThePresetsOfAStyle() {
        QFETCH(QString, style);
        QFETCH(QString, expected);
        const CoverTextStyleSelection selection = coverTextStyleSelectionFromStyle(presetsStyle(style));
        QCOMPARE(coverTextPresetText(selection.layout) + u' ' + coverTextPresetText(selection.effect) + u' ' +
                     coverTextPresetText(selection.shape),
                 expected);
    }

    void writesACompletedCopy_data() {
        // An empty change only fills in defaults. Otherwise the prefix picks the function, and for
        // shapes and effects the number after the colon is an index into the preset array.
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("expected");
        const QString tail = QString::fromUtf8(kPresetsCompletedTail);
        QTest::newRow("completing the empty style") << "{}" << "" << u'{' + tail + u'}';
        // A key holding null counts as present: it keeps its null and its place in front, so the
        // default colour has to leave the tail.
        QTest::newRow("a null colour is kept")
            << R"({"strokeColor":null})" << ""
            << R"({"strokeColor":null,)" + QString(tail).remove(QStringLiteral(R"("strokeColor":"#2B120A",)")) + u'}';
        QTest::newRow("vertical keeps the wave cycles")
            << R"({"waveCycles":3})" << "layout:vertical"
            << R"({"waveCycles":3,"layoutPreset":"vertical",)" +
                   QString(tail)
                       .remove(QStringLiteral(R"("layoutPreset":"horizontal",)"))
                       .remove(QStringLiteral(R"("waveCycles":1.25,)")) +
                   u'}';
        // "shape:1" picks index 1, arcUp, and the new name takes the old key's place instead of
        // moving to the end.
        QTest::newRow("the canonical shape name")
            << R"({"shapePreset":"arc"})" << "shape:1"
            << R"({"shapePreset":"arcUp",)" + QString(tail).remove(QStringLiteral(R"("shapePreset":"straight",)")) + u'}';
        QTest::newRow("an effect replaces the earlier one")
            << R"({"effectPreset":"neon"})" << "effect:11"
            << R"({"effectPreset":"label",)" + QString(tail).remove(QStringLiteral(R"("effectPreset":"plain",)")) + u'}';
    }
    void writesACompletedCopy() {
        QFETCH(QString, style);
        QFETCH(QString, change);
        QFETCH(QString, expected);
        const json::Json input = presetsStyle(style);
        // A separate copy, so that a function changing its argument in place would show up in the
        // comparison below.
        const json::Json before = input;
        json::Json written;
        if (change.isEmpty()) {
            written = ensureCoverTextEffectDefaults(input);
        } else if (change.startsWith(u"layout")) {
            // This branch applies vertical whatever follows the colon, so a row for another layout
            // needs more than new data.
            written = applyCoverTextLayoutPreset(input, CoverTextLayoutPreset::vertical);
        } else if (change.startsWith(u"shape")) {
            // mid(6) skips "shape:" and mid(7) below skips "effect:", which is one letter longer.
            written = applyCoverTextShapePreset(input, kCoverTextShapePresets[std::size_t(change.mid(6).toInt())]);
        } else {
            written = applyCoverTextEffectPreset(input, kCoverTextEffectPresets[std::size_t(change.mid(7).toInt())]);
        }
        QCOMPARE(json::dumpCompactText(written), expected);
        QVERIFY(input == before);
        // Completing again adds nothing.
        QVERIFY(ensureCoverTextEffectDefaults(written) == written);
    }

    void everyPresetHasItsOwnLabel() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        QSet<QString> labels;
        for (const CoverTextEffectPreset effect : kCoverTextEffectPresets) {
            const QString label = coverTextEffectPresetLabel(effect);
            // A label that begins like an identifier is refused, so a raw name cannot pass as
            // wording.
            QVERIFY2(!label.startsWith(u"coverText"), qPrintable(label));
            labels.insert(label);
        }
        for (const CoverTextShapePreset shape : kCoverTextShapePresets) {
            const QString label = coverTextShapePresetLabel(shape);
            QVERIFY2(!label.startsWith(u"coverText"), qPrintable(label));
            labels.insert(label);
        }
        // Twelve effects and nine shapes make 21. The set drops duplicates, so a label shared even
        // between an effect and a shape would lower the count.
        QCOMPARE(labels.size(), 21);
        QCOMPARE(coverTextPresetText(CoverTextShapePreset::sCurve), QStringLiteral("CoverTextShapePreset.sCurve"));
    }
};

QUILLORY_TEST_CLASS(CoverTextStylePresetsTest)
#include "cover_text_style_presets_test.moc"
