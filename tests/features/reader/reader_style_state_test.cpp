/*
 * Pins down how reader style values are cleaned, copied and changed. The first two tests are table
 * driven: a slot ending in _data fills rows, and its partner runs once per row. They cover
 * paragraph spacing as an em value and then as pixels. The copyWith tests treat ReaderStyleState
 * as a plain value, and the controller tests watch the changed signal to tell real updates from
 * repeats. Tests build their own state or controller, so they can run in any order.
 */
#include "test_registry.h"

#include "features/reader/application/reader_style_controller.h"
#include "features/reader/domain/reader_style_state.h"

#include <QSignalSpy>
#include <QTest>

#include <limits>

using namespace quillory::reader;

// Qt Test runs the private slots as tests and pairs each with its _data slot by name, so the two
// must be renamed together.
class ReaderStyleStateTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void normalizesParagraphSpacing_data() {
        QTest::addColumn<double>("stored");
        QTest::addColumn<double>("expected");
        QTest::newRow("em value kept") << 1.25 << 1.25;
        QTest::newRow("em above 2 clamped") << 3.0 << 2.0;
        // The boundary belongs to the em side: 4.0 is read as em and clamped to 2.0, while 4.5 is
        // read as legacy pixels and becomes 1.0.
        QTest::newRow("exactly 4 is still em") << 4.0 << 2.0;
        QTest::newRow("negative clamped") << -1.0 << 0.0;
        // NaN compares false with everything, so a clamp alone would not catch it. Non-finite
        // input falls back to 1.0 instead of to an end of the range.
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 1.0;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 1.0;
        QTest::newRow("legacy 4.5 px") << 4.5 << 1.0;
        QTest::newRow("legacy 14 px") << 14.0 << 1.0;
        // Legacy pixels land on steps and are not divided by a font size: 18 and 22 both give 1.5,
        // 14 gives 1.0 and 30 gives 2.0.
        QTest::newRow("legacy 18 px") << 18.0 << 1.5;
        QTest::newRow("legacy 22 px") << 22.0 << 1.5;
        QTest::newRow("legacy 30 px") << 30.0 << 2.0;
    }
    void normalizesParagraphSpacing() {
        QFETCH(double, stored);
        QFETCH(double, expected);
        QCOMPARE(normalizeReaderParagraphSpacingEm(stored), expected);
    }

    void resolvesParagraphSpacingPixels_data() {
        QTest::addColumn<double>("fontSize");
        QTest::addColumn<double>("spacing");
        QTest::addColumn<double>("expected");
        // A font size of zero, below zero or NaN is replaced by 24 before multiplying, so 1.5 em
        // gives 24 * 1.5 = 36.
        QTest::newRow("no font size counts as 24") << 0.0 << 1.5 << 36.0;
        QTest::newRow("negative font size") << -10.0 << 1.0 << 24.0;
        QTest::newRow("font size not a number") << std::numeric_limits<double>::quiet_NaN() << 2.0 << 48.0;
        QTest::newRow("spacing times size") << 20.0 << 1.5 << 30.0;
        // The spacing is normalised first: 18 px becomes 1.5 em, and 1.5 * 18 = 27. Multiplying
        // the raw numbers would give 324.
        QTest::newRow("legacy pixel spacing normalised") << 18.0 << 18.0 << 27.0;
        QTest::newRow("no spacing") << 18.0 << 0.0 << 0.0;
    }
    void resolvesParagraphSpacingPixels() {
        QFETCH(double, fontSize);
        QFETCH(double, spacing);
        QFETCH(double, expected);
        QCOMPARE(resolveReaderParagraphSpacingPixelsFromValues(fontSize, spacing), expected);
        // The fields are set directly, without the controller's normalising, so the state overload
        // must cope with raw and legacy values just as the plain function does.
        ReaderStyleState state;
        state.fontSize = fontSize;
        state.paragraphSpacing = spacing;
        QCOMPARE(resolveReaderParagraphSpacingPixels(state), expected);
    }

    void copyWithKeepsWhatItCannotChange() {
        ReaderStyleState original;
        // A field lost in the copy is noticed only while its value here differs from the default,
        // so keep these values away from the defaults.
        original.horizontalPadding = 40.0;
        original.backgroundTexture = ReaderBackgroundTexture::linen;
        original.progressMode = ReaderProgressMode::remainingPages;
        original.headerFontSize = 15.0;
        original.footerFontSize = 9.0;
        original.ttsVoiceName = QStringLiteral("voice");

        // Designated initialisers must follow the declaration order of the struct they fill.
        // Fields not named here mean "keep the original's value".
        const ReaderStyleState copy = original.copyWith(
            {.themePreset = ReaderThemePreset::sepia, .fontSize = 19.0, .textAlign = ReaderTextAlign::center});
        QCOMPARE(copy.themePreset, ReaderThemePreset::sepia);
        QCOMPARE(copy.fontSize, 19.0);
        QCOMPARE(copy.textAlign, ReaderTextAlign::center);

        // The expected state is built by hand from the original, so the comparison covers the
        // untouched fields as well as the three changed ones.
        ReaderStyleState expected = original;
        expected.themePreset = ReaderThemePreset::sepia;
        expected.fontSize = 19.0;
        expected.textAlign = ReaderTextAlign::center;
        QVERIFY(copy == expected);
        QVERIFY(original.copyWith({}) == original);
    }

    void copyWithSetsAndClearsTheOptionalTexts() {
        const ReaderStyleState original;
        // The defaults must hold both texts, or the clearing below would prove nothing.
        QVERIFY(original.customFontFamily.has_value());
        QVERIFY(original.backgroundImagePath.has_value());

        // An empty optional that is passed explicitly clears the text, whereas an omitted field
        // keeps it. The change struct has to tell these two cases apart.
        const ReaderStyleState cleared = original.copyWith({
            .customFontFamily = std::optional<QString>(),
            .backgroundImagePath = std::optional<QString>(),
        });
        QVERIFY(!cleared.customFontFamily.has_value());
        QVERIFY(!cleared.backgroundImagePath.has_value());

        const ReaderStyleState voiced = cleared.copyWith({.ttsVoiceName = QStringLiteral("narrator")});
        QCOMPARE(voiced.ttsVoiceName, std::optional<QString>(QStringLiteral("narrator")));
        // Leaving a text out keeps it, cleared or set.
        QVERIFY(!voiced.customFontFamily.has_value());
        QCOMPARE(voiced.copyWith({.fontSize = 30.0}).ttsVoiceName, voiced.ttsVoiceName);
    }

    void controllerStartsFromTheGivenOrDefaultState() {
        const ReaderStyleController plain;
        QVERIFY(plain.state() == ReaderStyleState());
        // Pins the default font by name, because comparing with ReaderStyleState() alone would
        // still pass if that default changed.
        QCOMPARE(plain.state().customFontFamily, std::optional<QString>(QStringLiteral("lxgwwenkai")));

        ReaderStyleState saved;
        saved.fontSize = 18.0;
        const ReaderStyleController restored(saved);
        QVERIFY(restored.state() == saved);
    }

    void choosingAFontPresetClearsTheCustomFont() {
        ReaderStyleController controller;
        // A custom name is set first so that the preset has something definite to clear. Choosing
        // a preset therefore changes two fields in one call.
        controller.updateCustomFontFamily(QStringLiteral("Noto Serif"));
        QCOMPARE(controller.state().customFontFamily, std::optional<QString>(QStringLiteral("Noto Serif")));

        controller.updateFontFamily(ReaderFontFamilyPreset::modernSans);
        QCOMPARE(controller.state().fontFamilyPreset, ReaderFontFamilyPreset::modernSans);
        QVERIFY(!controller.state().customFontFamily.has_value());
    }

    void controllerNotifiesOnlyRealChanges() {
        ReaderStyleController controller;
        // The spy counts from its construction on, so it has to exist before the first update.
        QSignalSpy changed(&controller, &ReaderStyleController::changed);

        controller.updateFontSize(20.0);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(controller.state().fontSize, 20.0);

        // The same value again, or an equal state, is no change.
        controller.updateFontSize(20.0);
        // The argument is a separate copy, so the controller has to compare by value to see that
        // nothing changed.
        controller.updateState(ReaderStyleState(controller.state()));
        QCOMPARE(changed.count(), 1);

        controller.updateTtsVoiceName(QStringLiteral("narrator"));
        // Clearing a voice that was set is a real change: one signal for the font size, one for
        // the name and one for the clearing make 3.
        controller.updateTtsVoiceName(std::nullopt);
        QCOMPARE(changed.count(), 3);
        QVERIFY(!controller.state().ttsVoiceName.has_value());
    }

    void paragraphSpacingUpdatesAreNormalised() {
        ReaderStyleController controller;
        QSignalSpy changed(&controller, &ReaderStyleController::changed);
        // 18 is stored as 1.5, and the 20 sent next also normalises to 1.5. The comparison must
        // use the normalised value, since comparing raw input would signal twice.
        controller.updateParagraphSpacing(18.0);
        QCOMPARE(controller.state().paragraphSpacing, 1.5);
        // A legacy pixel value that lands on the held spacing changes nothing.
        controller.updateParagraphSpacing(20.0);
        QCOMPARE(changed.count(), 1);
    }

    void enumNames() {
        // The names match the enumerators' spelling, capitals included.
        QCOMPARE(readerFontFamilyPresetName(ReaderFontFamilyPreset::system), QStringLiteral("system"));
        QCOMPARE(readerFontFamilyPresetName(ReaderFontFamilyPreset::readingSerif), QStringLiteral("readingSerif"));
        QCOMPARE(readerFontFamilyPresetName(ReaderFontFamilyPreset::modernSans), QStringLiteral("modernSans"));
        QCOMPARE(readerTextAlignName(ReaderTextAlign::left), QStringLiteral("left"));
        QCOMPARE(readerTextAlignName(ReaderTextAlign::center), QStringLiteral("center"));
        QCOMPARE(readerTextAlignName(ReaderTextAlign::right), QStringLiteral("right"));
        QCOMPARE(readerTextAlignName(ReaderTextAlign::justify), QStringLiteral("justify"));
    }
};

// The .moc file included after this holds the meta-object code for a Q_OBJECT class defined in a
// .cpp file, so it has to come after the class.
QUILLORY_TEST_CLASS(ReaderStyleStateTest)
#include "reader_style_state_test.moc"
