/*
 * Checks the functions that turn a reader style into an editor style and into a signature string.
 * The resolvers for width, weight, spacing and font family are tested alone with data rows, and
 * their results show up again in the style from buildChapterEditorStyle, which adds the colours.
 * The signature tests compare the exact string, then show which edits change it. The tests share
 * no changing state, so their order does not matter.
 */
#include "test_registry.h"

#include "features/chapter_page/presentation/chapter_editor_style.h"
#include "shared/appearance/app_color_scheme.h"

#include <QTest>

#include <functional>

using namespace quillory::chapter_page;
using quillory::appearance::AppColorScheme;
using quillory::reader::ReaderFontFamilyPreset;
using quillory::reader::ReaderStyleState;
using quillory::reader::ReaderTextAlign;

namespace chapter_editor_style_test {

using StyleEdit = std::function<void(ReaderStyleState&)>;

// The four roles set here have distinct colours, so a style field that takes the wrong one of them
// fails its comparison.
AppColorScheme scheme() {
    AppColorScheme scheme;
    scheme.primary = QColor(0x40, 0x60, 0xA0);
    scheme.surface = QColor(0xFA, 0xFA, 0xF7);
    scheme.onSurface = QColor(0x1A, 0x1A, 0x1A);
    scheme.surfaceContainerHighest = QColor(0xE6, 0xE4, 0xE0);
    return scheme;
}

}  // namespace chapter_editor_style_test

// The macro specialises a Qt template and must stand at global scope, outside the namespace of the
// type. It lets a std::function travel through a test's data column.
Q_DECLARE_METATYPE(chapter_editor_style_test::StyleEdit)

using chapter_editor_style_test::StyleEdit;

class ChapterEditorStyleTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void bodyWidthFollowsTheColumnCount_data() {
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("width");
        // The count is held to 1..3 and each further column adds 140: 680, then 680 + 140 = 820,
        // then 820 + 140 = 960.
        QTest::newRow("0 counts as one") << 0 << 680.0;
        QTest::newRow("1") << 1 << 680.0;
        QTest::newRow("2") << 2 << 820.0;
        QTest::newRow("3") << 3 << 960.0;
        QTest::newRow("5 counts as three") << 5 << 960.0;
    }
    void bodyWidthFollowsTheColumnCount() {
        QFETCH(int, columns);
        QFETCH(double, width);
        QCOMPARE(resolveReaderEditorBodyWidth(columns), width);
    }

    void fontWeightSnapsToAStandardWeight_data() {
        QTest::addColumn<double>("weight");
        QTest::addColumn<int>("expected");
        QTest::newRow("50 below the scale") << 50.0 << 100;
        // The weight goes to the nearest hundred, halves upwards, and stays within 100..900: 449
        // gives 400, 450 gives 500, and 950 would give 1000 but stops at 900.
        QTest::newRow("450 rounds up") << 450.0 << 500;
        QTest::newRow("449 rounds down") << 449.0 << 400;
        QTest::newRow("950 above the scale") << 950.0 << 900;
    }
    void fontWeightSnapsToAStandardWeight() {
        QFETCH(double, weight);
        QFETCH(int, expected);
        QCOMPARE(resolveReaderFontWeight(weight), expected);
    }

    void paragraphSpacingBecomesABottomInset_data() {
        QTest::addColumn<double>("pixels");
        QTest::addColumn<double>("bottom");
        // Pixels are held to 0..80, so -3 becomes 0 and not a negative inset.
        QTest::newRow("100 capped at 80") << 100.0 << 80.0;
        QTest::newRow("36 kept") << 36.0 << 36.0;
        QTest::newRow("0 gives none") << 0.0 << 0.0;
        QTest::newRow("-3 gives none") << -3.0 << 0.0;
    }
    void paragraphSpacingBecomesABottomInset() {
        QFETCH(double, pixels);
        QFETCH(double, bottom);
        // The pair holds the bottom first and the top second. The top stays 0, so the gap between
        // paragraphs comes from the bottom inset alone.
        const auto [resolvedBottom, top] = resolveEditorParagraphSpacingPadding(pixels);
        QCOMPARE(resolvedBottom, bottom);
        QCOMPARE(top, 0.0);
    }

    // Plain columns: other tests of this executable may declare metatypes of their own.
    void fontFamilyFromCustomFontOrPreset_data() {
        QTest::addColumn<int>("preset");
        QTest::addColumn<bool>("hasCustom");
        QTest::addColumn<QString>("custom");
        QTest::addColumn<QString>("family");
        const auto preset = [](ReaderFontFamilyPreset value) { return int(value); };
        // The system preset gives an empty family on its own, so the name here can only come from
        // the custom font.
        QTest::newRow("custom trimmed") << preset(ReaderFontFamilyPreset::system) << true << "  LXGW WenKai "
                                        << "LXGW WenKai";
        // Space, tab and the ideographic space U+3000 all count as blank, so nothing is left after
        // trimming and the preset decides.
        QTest::newRow("blank custom falls back to serif")
            << preset(ReaderFontFamilyPreset::readingSerif) << true << " \t\u3000" << "serif";
        QTest::newRow("no custom, sans") << preset(ReaderFontFamilyPreset::modernSans) << false << "" << "sans-serif";
        QTest::newRow("system gives no family") << preset(ReaderFontFamilyPreset::system) << false << "" << "";
    }
    void fontFamilyFromCustomFontOrPreset() {
        QFETCH(int, preset);
        QFETCH(bool, hasCustom);
        QFETCH(QString, custom);
        QFETCH(QString, family);
        ReaderStyleState style;
        style.fontFamilyPreset = ReaderFontFamilyPreset(preset);
        // The flag keeps an absent custom font apart from a blank one, which the string column
        // alone could not do.
        style.customFontFamily = hasCustom ? std::optional<QString>(custom) : std::nullopt;
        QCOMPARE(resolveReaderFontFamily(style), family);
        QCOMPARE(buildChapterEditorStyle(style, false, chapter_editor_style_test::scheme()).fontFamily, family);
    }

    void wideStyleFollowsTheReaderStyle() {
        ReaderStyleState style;
        style.customFontFamily = std::nullopt;
        style.fontFamilyPreset = ReaderFontFamilyPreset::readingSerif;
        style.fontSize = 20.0;
        style.fontWeight = 620.0;
        style.lineHeight = 1.8;
        style.letterSpacing = 0.5;
        style.wordSpacing = 2.0;
        // Spacing is a multiple of the font size: 1.5 * 20 = 30 pixels of bottom inset, under the
        // cap of 80.
        style.paragraphSpacing = 1.5;
        style.marginLeft = 30.0;
        style.marginTop = 12.0;
        style.marginRight = 34.0;
        style.marginBottom = 40.0;
        style.maxColumnCount = 2;
        style.textAlign = ReaderTextAlign::justify;
        const AppColorScheme colors = chapter_editor_style_test::scheme();

        const quillory::editor::EditorStyle editor = buildChapterEditorStyle(style, false, colors);
        QCOMPARE(editor.fontFamily, QStringLiteral("serif"));
        QCOMPARE(editor.fontWeight, 600);
        QCOMPARE(editor.fontPixelSize, 20.0);
        QCOMPARE(editor.lineHeight, 1.8);
        QCOMPARE(editor.letterSpacing, 0.5);
        QCOMPARE(editor.wordSpacing, 2.0);
        QCOMPARE(editor.pageInsets, QMarginsF(30, 12, 34, 40));
        QCOMPARE(editor.paragraphInsets, QMarginsF(0, 0, 0, 30));
        QCOMPARE(editor.maxBodyWidth, std::optional<double>(820.0));
        QCOMPARE(editor.paragraphAlignment, Qt::Alignment(Qt::AlignJustify));
        QCOMPARE(editor.textColor, colors.onSurface);
        QCOMPARE(editor.linkColor, colors.primary);
        QCOMPARE(editor.codeBackground, colors.surfaceContainerHighest);
        QCOMPARE(editor.cursorColor, colors.primary);
        QCOMPARE(editor.cursorWidth, 2);
        // rgb() ignores the alpha, so the colour is compared here and the opacity on its own
        // below: 0.18 * 255 = 45.9, rounded to 46.
        QCOMPARE(editor.selectionColor.rgb(), colors.primary.rgb());
        QCOMPARE(editor.selectionColor.alpha(), qRound(0.18 * 255));
    }

    void compactStyleHasNoMaximumWidth() {
        ReaderStyleState style;
        style.maxColumnCount = 3;
        const auto compact = buildChapterEditorStyle(style, true, chapter_editor_style_test::scheme());
        QVERIFY(!compact.maxBodyWidth.has_value());
        // Only the width differs from the wide style.
        auto wide = buildChapterEditorStyle(style, false, chapter_editor_style_test::scheme());
        wide.maxBodyWidth.reset();
        QVERIFY(compact == wide);
    }

    void codeBackgroundFallsBackToTheSurface() {
        AppColorScheme colors = chapter_editor_style_test::scheme();
        // A default QColor is invalid, which stands for a role the scheme does not set.
        colors.surfaceContainerHighest = QColor();
        QCOMPARE(buildChapterEditorStyle(ReaderStyleState(), false, colors).codeBackground, colors.surface);
    }

    void signatureListsTheShapingSettings() {
        ReaderStyleState style;
        // The exact text pins the defaults, the field order and the number format, so changing a
        // listed default of ReaderStyleState breaks this too.
        QCOMPARE(buildEditorVisualStyleSignature(style),
                 QStringLiteral("followApp|24|1.6|1|false|2|justify|1|0|400|28|20|28|20|1|lxgwwenkai|system"));
        // Without a custom font its field is empty but keeps its separators, as in 1||modernSans,
        // so the preset stays in its place.
        style.customFontFamily = std::nullopt;
        style.fontFamilyPreset = ReaderFontFamilyPreset::modernSans;
        style.lineHeight = 1.72;
        QCOMPARE(buildEditorVisualStyleSignature(style),
                 QStringLiteral("followApp|24|1.72|1|false|2|justify|1|0|400|28|20|28|20|1||modernSans"));
    }

    void signatureChangesOnlyWithShapingSettings_data() {
        QTest::addColumn<StyleEdit>("edit");
        QTest::addColumn<bool>("changes");
        // An edit must differ from the default to prove a change: here the size goes from 24 to
        // 26. The StyleEdit wrapper is needed because a row value must have the column's type, and
        // a bare lambda has a type of its own.
        QTest::newRow("font size") << StyleEdit([](ReaderStyleState& s) { s.fontSize = 26.0; }) << true;
        QTest::newRow("alignment") << StyleEdit([](ReaderStyleState& s) { s.textAlign = ReaderTextAlign::left; }) << true;
        QTest::newRow("columns") << StyleEdit([](ReaderStyleState& s) { s.maxColumnCount = 2; }) << true;
        QTest::newRow("brightness") << StyleEdit([](ReaderStyleState& s) { s.pageBrightness = 0.4; }) << false;
        QTest::newRow("background opacity") << StyleEdit([](ReaderStyleState& s) { s.backgroundOpacity = 0.6; })
                                            << false;
        QTest::newRow("background image") << StyleEdit([](ReaderStyleState& s) { s.backgroundImagePath.reset(); })
                                          << false;
    }
    void signatureChangesOnlyWithShapingSettings() {
        QFETCH(StyleEdit, edit);
        QFETCH(bool, changes);
        const ReaderStyleState before;
        ReaderStyleState after = before;
        edit(after);
        QCOMPARE(buildEditorVisualStyleSignature(after) != buildEditorVisualStyleSignature(before), changes);
    }
};

QUILLORY_TEST_CLASS(ChapterEditorStyleTest)
#include "chapter_editor_style_test.moc"
