/*
 * Checks how a ReaderStyleState is read from and written to its stored JSON document. The table
 * test passes small documents through json::parse and readerStyleStateFromDocument, turns one
 * field of the result into text and compares it; a result without a state becomes "unreadable".
 * Two further tests pin the exact text written for a default style and check that a changed style
 * survives a write and a read. Several defaults for missing members differ from those of a
 * constructed ReaderStyleState, so the two sets must be kept apart.
 */
#include "test_registry.h"

#include "core/json.h"
#include "features/reader/domain/reader_style_document.h"

#include <QHash>
#include <QTest>

using namespace quillory::reader;
namespace json = quillory::json;

namespace {

// An empty optional prints as "none", which lets a row tell a cleared field from one that holds a
// value.
QString styleDocumentOptionalText(const std::optional<QString>& text) {
    return text.value_or(QStringLiteral("none"));
}

// One field of a read style by its stored name, as text.
QString styleDocumentField(const ReaderStyleState& s, const QString& name) {
    // The table is built anew for the given state on each call. QString::number drops trailing
    // zeros, so a margin of 96.0 compares as "96".
    const QHash<QString, QString> fields = {
        {u"themePreset"_qs, readerThemePresetName(s.themePreset)},
        {u"fontFamilyPreset"_qs, readerFontFamilyPresetName(s.fontFamilyPreset)},
        {u"customFontFamily"_qs, styleDocumentOptionalText(s.customFontFamily)},
        {u"fontSize"_qs, QString::number(s.fontSize)},
        {u"lineHeight"_qs, QString::number(s.lineHeight)},
        {u"paragraphSpacing"_qs, QString::number(s.paragraphSpacing)},
        {u"immersive"_qs, s.immersive ? u"true"_qs : u"false"_qs},
        {u"marginTop"_qs, QString::number(s.marginTop)},
        {u"marginBottom"_qs, QString::number(s.marginBottom)},
        {u"letterSpacing"_qs, QString::number(s.letterSpacing)},
        {u"textAlign"_qs, readerTextAlignName(s.textAlign)},
        {u"textIndentEnabled"_qs, s.textIndentEnabled ? u"true"_qs : u"false"_qs},
        {u"maxColumnCount"_qs, QString::number(s.maxColumnCount)},
        {u"backgroundTexture"_qs, readerBackgroundTextureName(s.backgroundTexture)},
        {u"backgroundImagePath"_qs, styleDocumentOptionalText(s.backgroundImagePath)},
        {u"progressMode"_qs, readerProgressModeName(s.progressMode)},
        {u"ttsVoiceName"_qs, styleDocumentOptionalText(s.ttsVoiceName)},
    };
    return fields.value(name, u"?"_qs);
}

}  // namespace

class ReaderStyleDocumentTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row stores at most one member, so the checked field comes from that member or from the
    // default for a missing one.
    void readsTheStoredDocument_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        QTest::newRow("dark reads as nightVoyage")
            << u"{\"themePreset\":\"dark\"}"_qs << u"themePreset"_qs << u"nightVoyage"_qs;
        // An unknown name and an empty one both fall back to freshMorning, while a constructed
        // state starts at followApp.
        QTest::newRow("midnight reads as freshMorning")
            << u"{\"themePreset\":\"midnight\"}"_qs << u"themePreset"_qs << u"freshMorning"_qs;
        QTest::newRow("an empty theme reads as freshMorning")
            << u"{\"themePreset\":\"\"}"_qs << u"themePreset"_qs << u"freshMorning"_qs;
        QTest::newRow("gray stays gray")
            << u"{\"themePreset\":\"gray\"}"_qs << u"themePreset"_qs << u"gray"_qs;
        // A number where a name belongs makes the whole document unreadable, unlike an unknown
        // name, which costs just that field its value.
        QTest::newRow("themePreset 3 is unreadable")
            << u"{\"themePreset\":3}"_qs << u"themePreset"_qs << u"unreadable"_qs;
        // The column count is taken from a JSON integer: 2 reads as 2, but 2.0 gives the fallback
        // 1.
        QTest::newRow("maxColumnCount 2.0 reads as 1")
            << u"{\"maxColumnCount\":2.0}"_qs << u"maxColumnCount"_qs << u"1"_qs;
        QTest::newRow("maxColumnCount 2") << u"{\"maxColumnCount\":2}"_qs << u"maxColumnCount"_qs << u"2"_qs;
        QTest::newRow("textAlign 3 is unreadable")
            << u"{\"textAlign\":3}"_qs << u"textAlign"_qs << u"unreadable"_qs;
        QTest::newRow("an unknown textAlign is justify")
            << u"{\"textAlign\":\"middle\"}"_qs << u"textAlign"_qs << u"justify"_qs;
        QTest::newRow("textAlign center")
            << u"{\"textAlign\":\"center\"}"_qs << u"textAlign"_qs << u"center"_qs;
        QTest::newRow("fontSize \"20\" reads as 18")
            << u"{\"fontSize\":\"20\"}"_qs << u"fontSize"_qs << u"18"_qs;
        QTest::newRow("fontSize 20 as an integer") << u"{\"fontSize\":20}"_qs << u"fontSize"_qs << u"20"_qs;
        // The spacing rows are not one clamp: 3 gives 2, yet the larger 10 gives 1 and 16 gives
        // 1.5. Limiting the stored value to 0 to 2 would turn 10 and 16 into 2 and fail those
        // rows.
        QTest::newRow("paragraphSpacing 3")
            << u"{\"paragraphSpacing\":3}"_qs << u"paragraphSpacing"_qs << u"2"_qs;
        QTest::newRow("paragraphSpacing 10")
            << u"{\"paragraphSpacing\":10}"_qs << u"paragraphSpacing"_qs << u"1"_qs;
        QTest::newRow("paragraphSpacing 16")
            << u"{\"paragraphSpacing\":16}"_qs << u"paragraphSpacing"_qs << u"1.5"_qs;
        QTest::newRow("paragraphSpacing 30")
            << u"{\"paragraphSpacing\":30}"_qs << u"paragraphSpacing"_qs << u"2"_qs;
        QTest::newRow("paragraphSpacing -1")
            << u"{\"paragraphSpacing\":-1}"_qs << u"paragraphSpacing"_qs << u"0"_qs;
        // Missing and null differ here: a missing member brings lxgwwenkai, while null means that
        // no custom family is set.
        QTest::newRow("no customFontFamily reads lxgwwenkai")
            << u"{}"_qs << u"customFontFamily"_qs << u"lxgwwenkai"_qs;
        QTest::newRow("customFontFamily null is none")
            << u"{\"customFontFamily\":null}"_qs << u"customFontFamily"_qs << u"none"_qs;
        QTest::newRow("customFontFamily system-default is none")
            << u"{\"customFontFamily\":\" system-default \"}"_qs << u"customFontFamily"_qs << u"none"_qs;
        // This member forgives a wrong type, while backgroundImagePath and ttsVoiceName reject the
        // document for one.
        QTest::newRow("customFontFamily 5 is none, not unreadable")
            << u"{\"customFontFamily\":5}"_qs << u"customFontFamily"_qs << u"none"_qs;
        QTest::newRow("backgroundImagePath 1 is unreadable")
            << u"{\"backgroundImagePath\":1}"_qs << u"backgroundImagePath"_qs << u"unreadable"_qs;
        QTest::newRow("no backgroundImagePath is none")
            << u"{}"_qs << u"backgroundImagePath"_qs << u"none"_qs;
        QTest::newRow("ttsVoiceName true is unreadable")
            << u"{\"ttsVoiceName\":true}"_qs << u"ttsVoiceName"_qs << u"unreadable"_qs;
        QTest::newRow("an enum null takes its default")
            << u"{\"progressMode\":null}"_qs << u"progressMode"_qs << u"percentage"_qs;
        QTest::newRow("backgroundTexture linen")
            << u"{\"backgroundTexture\":\"linen\"}"_qs << u"backgroundTexture"_qs << u"linen"_qs;
        QTest::newRow("a boolean only as a boolean")
            << u"{\"textIndentEnabled\":1}"_qs << u"textIndentEnabled"_qs << u"false"_qs;
        QTest::newRow("immersive false") << u"{\"immersive\":false}"_qs << u"immersive"_qs << u"false"_qs;
        // With the members missing, marginTop is 96, marginBottom 132 and lineHeight 1.72; a
        // constructed state has 20, 20 and 1.6.
        QTest::newRow("stored defaults: marginTop") << u"{}"_qs << u"marginTop"_qs << u"96"_qs;
        QTest::newRow("stored defaults: marginBottom") << u"{}"_qs << u"marginBottom"_qs << u"132"_qs;
        QTest::newRow("stored defaults: lineHeight") << u"{}"_qs << u"lineHeight"_qs << u"1.72"_qs;
        QTest::newRow("stored defaults: letterSpacing") << u"{}"_qs << u"letterSpacing"_qs << u"0"_qs;
        QTest::newRow("stored defaults: fontFamilyPreset")
            << u"{}"_qs << u"fontFamilyPreset"_qs << u"readingSerif"_qs;
        QTest::newRow("not an object") << u"[]"_qs << u"themePreset"_qs << u"unreadable"_qs;
    }
    void readsTheStoredDocument() {
        QFETCH(QString, stored);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        // The parse result is dereferenced at once, so each stored text has to be valid JSON, even
        // where the document is to be rejected; [] parses but is no object.
        const std::optional<ReaderStyleState> state = readerStyleStateFromDocument(*json::parse(stored));
        QCOMPARE(state ? styleDocumentField(*state, field) : u"unreadable"_qs, expected);
    }

    // The comparison is on text, so the order of members and the form of numbers count too. Sizes
    // appear as 24.0 but maxColumnCount as a bare integer, the form the reader accepts for it. An
    // unset voice is written as null, not left out.
    void writesAll31MembersInOrder() {
        const QString written = json::dumpCompactText(readerStyleDocumentToJson(ReaderStyleState()));
        QCOMPARE(
            written,
            u"{\"themePreset\":\"followApp\",\"fontFamilyPreset\":\"system\",\"customFontFamily\":"
            "\"lxgwwenkai\",\"fontSize\":24.0,\"lineHeight\":1.6,\"paragraphSpacing\":1.0,"
            "\"horizontalPadding\":28.0,\"immersive\":true,\"marginTop\":20.0,\"marginBottom\":20.0,"
            "\"marginLeft\":28.0,\"marginRight\":28.0,\"letterSpacing\":1.0,\"wordSpacing\":0.0,"
            "\"fontWeight\":400.0,\"textAlign\":\"justify\",\"textIndent\":2.0,\"textIndentEnabled\":false,"
            "\"maxColumnCount\":1,\"backgroundTexture\":\"none\",\"backgroundImagePath\":"
            "\"__follow_app_background__\",\"backgroundOpacity\":0.15,\"pageBrightness\":1.0,"
            "\"showHeader\":true,\"showFooter\":true,\"progressMode\":\"percentage\",\"ttsRate\":0.5,"
            "\"ttsVoiceName\":null,\"ttsHighlightEnabled\":false,\"headerFontSize\":13.0,"
            "\"footerFontSize\":11.0}"_qs);
    }

    // Uses values that a lossy write would change: an unset customFontFamily has to come out as
    // null, since a missing member would read as lxgwwenkai, and a count of 2 has to stay an
    // integer, since 2.0 would read as 1.
    void aWrittenStyleReadsBackEqual() {
        ReaderStyleState style;
        style.themePreset = ReaderThemePreset::sepia;
        style.customFontFamily = std::nullopt;
        style.horizontalPadding = 40.0;
        style.textAlign = ReaderTextAlign::right;
        style.maxColumnCount = 2;
        style.backgroundTexture = ReaderBackgroundTexture::concrete;
        style.backgroundImagePath = u"/pictures/雨.png"_qs;
        style.progressMode = ReaderProgressMode::remainingPages;
        style.ttsVoiceName = u"narrator"_qs;
        style.headerFontSize = 15.0;
        QCOMPARE(readerStyleStateFromDocument(readerStyleDocumentToJson(style)), std::optional(style));
    }
};

QUILLORY_TEST_CLASS(ReaderStyleDocumentTest)
#include "reader_style_document_test.moc"
