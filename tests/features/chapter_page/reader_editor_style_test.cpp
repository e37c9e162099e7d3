/*
 * Checks how the chapter editor's style is loaded, saved and put on screen. A style travels from
 * JSON text in a preference store through ReaderEditorStyleStore into the page's style controller,
 * and changes made there are written back under the same key. The tests follow that path at three
 * levels: the store alone, a whole page whose sheets are driven by hand, and the background widget
 * given a style directly. Page tests that check storage keep hold of the preference object they
 * hand to the page, so a second store over it reads what the page wrote.
 */
#include "test_registry.h"

#include "chapter_editor_page_fixture.h"
#include "scoped_product_look.h"

#include "core/json.h"
#include "features/chapter_page/data/reader_editor_style_store.h"
#include "features/chapter_page/presentation/reader_editor_background.h"
#include "features/chapter_page/presentation/reader_editor_brightness_sheet.h"
#include "features/chapter_page/presentation/reader_editor_writing_settings_sheet.h"
#include "features/reader/application/reader_style_controller.h"
#include "platform/preferences/preference_store.h"
#include "shared/appearance/app_appearance_state.h"
#include "shared/appearance/app_background_images.h"
#include "shared/appearance/app_theme.h"

#include <QSlider>
#include <QTest>

using namespace quillory;
using chapter_page::ReaderEditorStyleStore;
using reader::ReaderStyleState;

namespace {

// Writes the raw text under the store's key without going through saveStyle(), so partial and
// malformed entries reach the loader exactly as given.
std::shared_ptr<platform::MemoryPreferenceStore> styleStoreWith(const QString& text) {
    auto preferences = std::make_shared<platform::MemoryPreferenceStore>();
    preferences->writeString(ReaderEditorStyleStore::kPreferenceKey, text);
    return preferences;
}

// Reads the saved entry without the store's own loader, so a test can count members that
// loadStyle() would fill in silently. A missing entry is parsed as an empty string, and text that
// doesn't parse gives an empty list.
QStringList styleEntryKeys(const platform::PreferenceStore& preferences) {
    QStringList keys;
    const std::optional<json::Json> document =
        json::parse(preferences.readString(ReaderEditorStyleStore::kPreferenceKey).value_or(QString()));
    if (!document) return keys;
    for (const auto& [key, value] : document->items()) keys << QString::fromStdString(key);
    return keys;
}

}  // namespace

class ReaderEditorStyleTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The "member" column picks which part of the loaded style a row compares. Stored text is
    // mostly a single key, so the rows also show that the members left out don't stop the entry
    // from loading.
    void storedMembersLoadAsTheTableSays_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("expected");
        QTest::newRow("the older dark theme") << R"({"themePreset":"dark"})" << "theme" << "nightVoyage";
        QTest::newRow("a missing theme") << R"({})" << "theme" << "sepia";
        // The four spacing rows pin the range 0 to 2: 30 and 3 both end at 2 and -1 ends at 0,
        // while 18 comes back as 1.5 rather than being cut to 2.
        QTest::newRow("spacing 18 px") << R"({"paragraphSpacing":18})" << "spacing" << "1.5";
        QTest::newRow("spacing 30 px") << R"({"paragraphSpacing":30})" << "spacing" << "2";
        QTest::newRow("spacing 3") << R"({"paragraphSpacing":3})" << "spacing" << "2";
        QTest::newRow("spacing -1") << R"({"paragraphSpacing":-1})" << "spacing" << "0";
        QTest::newRow("three columns") << R"({"maxColumnCount":3})" << "columns" << "3";
        // A real number here loses its fraction and the entry still loads, unlike a number stored
        // as the theme, which makes the whole entry unusable.
        QTest::newRow("a real column count") << R"({"maxColumnCount":2.5})" << "columns" << "2";
        // Null and absent differ: an explicit null means no custom font, while a missing key takes
        // the default family. A loader that treated both alike would fail one of these two rows.
        QTest::newRow("a null font") << R"({"customFontFamily":null})" << "font" << "<none>";
        QTest::newRow("a missing font") << R"({})" << "font" << "lxgwwenkai";
        // Six members joined by spaces, in the order the test below builds them: font preset, font
        // size, line height, top margin, letter spacing and background path.
        QTest::newRow("the load values") << R"({})" << "rest" << "readingSerif 24 1.6 20 1 <none>";
    }
    // Comparing as text lets one table cover enums, numbers and optional strings. QString::number
    // drops trailing zeros, so a spacing of 2.0 reads "2". A misspelt member name matches no
    // branch and leaves the actual text empty, which fails the comparison.
    void storedMembersLoadAsTheTableSays() {
        QFETCH(QString, stored);
        QFETCH(QString, member);
        QFETCH(QString, expected);
        const std::optional<ReaderStyleState> style = ReaderEditorStyleStore(styleStoreWith(stored)).loadStyle();
        QVERIFY(style.has_value());
        QString actual;
        if (member == u"theme") actual = reader::readerThemePresetName(style->themePreset);
        if (member == u"spacing") actual = QString::number(style->paragraphSpacing);
        if (member == u"columns") actual = QString::number(style->maxColumnCount);
        if (member == u"font") actual = style->customFontFamily.value_or(QStringLiteral("<none>"));
        if (member == u"rest") {
            actual = QStringList{reader::readerFontFamilyPresetName(style->fontFamilyPreset),
                                 QString::number(style->fontSize), QString::number(style->lineHeight),
                                 QString::number(style->marginTop), QString::number(style->letterSpacing),
                                 style->backgroundImagePath.value_or(QStringLiteral("<none>"))}
                         .join(u' ');
        }
        QCOMPARE(actual, expected);
    }

    // Each row must give no style at all rather than a partly filled one. The array row is valid
    // JSON, so parsing alone isn't enough: the top level has to be an object.
    void unusableEntriesKeepTheStartingStyle_data() {
        QTest::addColumn<QString>("stored");
        QTest::newRow("a number as the theme") << R"({"themePreset":3})";
        QTest::newRow("not JSON") << "{";
        QTest::newRow("an array") << "[]";
        QTest::newRow("empty") << "";
    }
    void unusableEntriesKeepTheStartingStyle() {
        QFETCH(QString, stored);
        QVERIFY(!ReaderEditorStyleStore(styleStoreWith(stored)).loadStyle());
    }

    void savingWritesAllMembersInOrderWithReals() {
        auto preferences = std::make_shared<platform::MemoryPreferenceStore>();
        ReaderEditorStyleStore store(preferences);
        store.saveStyle(ReaderEditorStyleStore::startingStyle());
        const QString text = preferences->readString(ReaderEditorStyleStore::kPreferenceKey).value_or(QString());
        QVERIFY(text.contains(QStringLiteral("\"fontSize\":24.0")));
        // The comma belongs to the check: it proves that the number ends after the 2, so an
        // integer member isn't written as "2.0" like the real ones.
        QVERIFY(text.contains(QStringLiteral("\"maxColumnCount\":2,")));
        QCOMPARE(styleEntryKeys(*preferences).size(), 31);
        QCOMPARE(styleEntryKeys(*preferences).front(), QStringLiteral("themePreset"));
        QCOMPARE(styleEntryKeys(*preferences).back(), QStringLiteral("footerFontSize"));
        // Comparing whole styles makes this a round trip: a member that is written but not read
        // back, or read under another key, shows up if its starting value differs from the load
        // default.
        QCOMPARE(store.loadStyle(), std::optional<ReaderStyleState>(ReaderEditorStyleStore::startingStyle()));
    }

    // The seeded entry has one key. After the page opens it has 31, although no setter has been
    // called yet, so opening alone rewrites an entry that differs from the style it loads as.
    void aDifferentStoredStyleIsWrittenBackAtOnce() {
        chapter_page_test::PageSpace fixture;
        auto preferences = styleStoreWith(R"({"themePreset":"dark"})");
        const QString id = fixture.space.addChapter(QStringLiteral("风起"), QStringLiteral("雪。"));
        chapter_page::LibraryChapterEditorPage& page =
            fixture.open(fixture.arguments(id), nullptr,
                         [&](chapter_page::LibraryChapterEditorPageServices& services) { services.preferences = preferences; });
        QCOMPARE(page.styleController().state().themePreset, reader::ReaderThemePreset::nightVoyage);
        QCOMPARE(page.styleController().state().maxColumnCount, 2);
        QCOMPARE(styleEntryKeys(*preferences).size(), 31);
        page.styleController().updateFontSize(30);
        // A new store over the same preferences has no state from the page, so 30 can come only
        // from the stored text.
        QCOMPARE(ReaderEditorStyleStore(preferences).loadStyle()->fontSize, 30.0);
    }

    void theSettingsSheetChangesTheStoredStyle() {
        chapter_page_test::PageSpace fixture;
        auto preferences = std::make_shared<platform::MemoryPreferenceStore>();
        const QString id = fixture.space.addChapter(QStringLiteral("风起"), QStringLiteral("雪。"));
        chapter_page::LibraryChapterEditorPage& page =
            fixture.open(fixture.arguments(id), nullptr,
                         [&](chapter_page::LibraryChapterEditorPageServices& services) { services.preferences = preferences; });
        QVERIFY(fixture.waitForEditor());
        // The task is kept instead of being run to its end here, because the panel it shows is
        // dismissed only further down. It is run after dismiss(), so the action finishes before
        // the fixture goes away.
        QCoro::Task<void> showing = page.handleEditorMoreAction(chapter_page::ReaderEditorMoreAction::settings);
        QTRY_VERIFY(fixture.openPanel() != nullptr);
        auto* sheet = fixture.openPanel()->findChild<chapter_page::ReaderEditorWritingSettingsSheet*>();
        QVERIFY(sheet != nullptr);
        QSlider* margin = sheet->horizontalMarginRow()->slider();
        // One slider drives both sides: its far end sets the left and right margins to 72. The
        // value is compared in storage before the panel is dismissed, so saving doesn't wait for
        // the sheet to close.
        margin->setValue(margin->maximum());
        QCOMPARE(page.styleController().state().marginLeft, 72.0);
        QCOMPARE(page.styleController().state().marginRight, 72.0);
        QCOMPARE(ReaderEditorStyleStore(preferences).loadStyle()->marginLeft, 72.0);
        fixture.openPanel()->dismiss();
        test::run(std::move(showing));
    }

    void theThemeSheetOpensFromTheMenuAndTheTools() {
        chapter_page_test::PageSpace fixture;
        const QString id = fixture.space.addChapter(QStringLiteral("风起"), QStringLiteral("雪。"));
        chapter_page::LibraryChapterEditorPage& page = fixture.open(
            fixture.arguments(id), nullptr, [](chapter_page::LibraryChapterEditorPageServices& services) {
                services.backgroundImages = std::make_shared<appearance::AppBackgroundImages>(QString());
            });
        QVERIFY(fixture.waitForEditor());
        QVERIFY(page.offersMoreAction(chapter_page::ReaderEditorMoreAction::themePanel));
        QVERIFY(!page.offersMoreAction(chapter_page::ReaderEditorMoreAction::typesetPanel));
        QCoro::Task<void> showing = page.handleEditorMoreAction(chapter_page::ReaderEditorMoreAction::themePanel);
        QTRY_VERIFY(fixture.openPanel() != nullptr);
        auto* sheet = fixture.openPanel()->findChild<chapter_page::ReaderEditorBrightnessSheet*>();
        QVERIFY(sheet != nullptr);
        // The controller is checked while the sheet is still open, so a brightness change has to
        // apply at once and not on dismissal.
        sheet->setBrightness(0.6);
        QCOMPARE(page.styleController().state().pageBrightness, 0.6);
        fixture.openPanel()->dismiss();
        test::run(std::move(showing));
    }

    // The veil is what brightness leaves below 1: 0.6 gives 1 - 0.6 = 0.4. At 1.2 the difference
    // would be -0.2, and the row requires 0 instead of a negative opacity.
    void theBackgroundFollowsTheStyle_data() {
        QTest::addColumn<double>("brightness");
        QTest::addColumn<double>("veil");
        QTest::newRow("0.6") << 0.6 << 0.4;
        QTest::newRow("1") << 1.0 << 0.0;
        QTest::newRow("above 1") << 1.2 << 0.0;
    }
    void theBackgroundFollowsTheStyle() {
        QFETCH(double, brightness);
        QFETCH(double, veil);
        chapter_page::ReaderEditorBackground background(nullptr);
        ReaderStyleState style;
        style.pageBrightness = brightness;
        background.setLook(style, reader::ReaderThemePalette::fromPreset(reader::ReaderThemePreset::sepia), std::nullopt);
        // Compared with a tolerance because 1 - 0.6 in binary floating point need not equal the
        // literal 0.4.
        QVERIFY(qAbs(background.veilOpacity() - veil) < 1e-9);
    }

    void followingTheAppShowsItsPictureUnlessOverridden() {
        appearance::AppAppearanceState appearance = settings::AppSettingsState::defaultAppearance();
        appearance.background = appearance::AppBackgroundSpec{appearance::AppBackgroundKind::Asset,
                                                              QStringLiteral("assets/backgrounds/test.png"), 0.3};
        // setLook() gets no application appearance as an argument, so this look has to be in force
        // before the background is asked for its picture.
        test::ScopedProductLook look(appearance);
        ReaderStyleState style;  // follows the application's background
        // Deliberately unlike the application's 0.3: the first comparison expects 0.3 and the
        // second 0.9, which shows that each picture brings its own opacity.
        style.backgroundOpacity = 0.9;
        chapter_page::ReaderEditorBackground background(nullptr);
        const reader::ReaderThemePalette palette = reader::ReaderThemePalette::fromPreset(reader::ReaderThemePreset::sepia);
        background.setLook(style, palette, std::nullopt);
        QCOMPARE(background.shownImage(),
                 (chapter_page::ReaderEditorBackgroundImage{QStringLiteral("assets/backgrounds/test.png"), 0.3}));
        style.backgroundImagePath = QStringLiteral("/pictures/desk.png");
        background.setLook(style, palette, std::nullopt);
        QCOMPARE(background.shownImage(), (chapter_page::ReaderEditorBackgroundImage{QStringLiteral("/pictures/desk.png"), 0.9}));
        // The style still names its own picture here, so an empty path proves that a given fill
        // colour takes precedence over it.
        background.setLook(style, palette, QColor(Qt::white));
        QVERIFY(background.shownImage().path.isEmpty());
        QCOMPARE(background.fillColor(), QColor(Qt::white));
    }
};

QUILLORY_TEST_CLASS(ReaderEditorStyleTest)
#include "reader_editor_style_test.moc"
