/*
 * Checks the editor's typesetting, brightness and writing-settings sheets by working their
 * controls and reading back the style, the settings and the signals. Font files pass from a store
 * with gates through the catalogue and the loader to the font service, so a test decides when a
 * font finishes loading or whether it fails. Style edits stay in the sheet and leave it through
 * styleChanged, whereas autosave and key-sound edits go to the settings notifier. English texts
 * are installed for the class because many checks compare labels literally. The last test opens
 * the sheets in panels and saves pictures.
 */
#include "test_registry.h"

#include "product_look.h"
#include "scoped_product_look.h"
#include "task_runner.h"
#include "test_locations.h"

#include "core/app_error.h"
#include "core/shared_completion.h"
#include "features/chapter_page/application/desktop_typing_sound_engine.h"
#include "features/cover/application/cover_font_service.h"
#include "features/chapter_page/presentation/reader_editor_brightness_sheet.h"
#include "features/chapter_page/presentation/reader_editor_panel_sheet.h"
#include "features/chapter_page/presentation/reader_editor_typeset_sheet.h"
#include "features/chapter_page/presentation/reader_editor_writing_settings_sheet.h"
#include "features/settings/application/app_settings_notifier.h"
#include "l10n/localization_scope.h"
#include "l10n/localized_text.h"
#include "l10n/quillory_asset_loader.h"
#include "platform/preferences/preference_store.h"
#include "shared/appearance/app_background_images.h"
#include "shared/appearance/app_theme.h"
#include "shared/appearance/fonts/app_font_catalog.h"
#include "shared/appearance/fonts/runtime_font_loader.h"
#include "shared/appearance/sheet/shared_appearance_card.h"
#include "shared/appearance/sheet/shared_appearance_sheet.h"
#include "shared/assets/app_asset_store.h"
#include "shared/panels/panel_segmented_control.h"
#include "shared/panels/shared_panel_compact_segment_picker.h"
#include "shared/panels/shared_panel_quick_stepper.h"
#include "shell/app_panel.h"

#include <QAbstractButton>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <optional>

using namespace quillory;
using chapter_page::ReaderEditorBrightnessSheet;
using chapter_page::ReaderEditorTypesetSheet;
using chapter_page::ReaderEditorWritingSettingsSheet;
using reader::ReaderStyleState;

// Qt 6 finds the meta type of std::optional<QString> on its own; a declaration
// here would come after the other files of this batch already used it.
Q_DECLARE_METATYPE(quillory::reader::ReaderStyleState)

namespace reader_editor_sheets_test {

// Loads at once and records what the sheet's engine asked of it.
class SheetSoundPlayer final : public desktop::TypingSoundPlayer {
public:
    // Ends without suspending, so a style counts as loaded as soon as the engine has asked. Each
    // request adds an entry, which lets a test notice a second load of the same sound.
    QCoro::Task<void> prepare(QString assetKey, double) override {
        loaded << assetKey;
        co_return;
    }
    bool play(double volume) override {
        played << volume;
        return true;
    }
    QStringList loaded;
    QList<double> played;
};

const QString kCatalogAsset = QString::fromLatin1(appearance::kFontCatalogAsset);
// Gates are looked up by exact path, so these must match the catalogue entries below letter for
// letter, the upper-case ending included.
const QString kAlphaFile = u"assets/fonts/alpha.otf"_qs;
const QString kUpperFile = u"assets/fonts/Upper.TTF"_qs;

// The shipped reserved fonts plus fonts of every kind of asset path.
const QByteArray kSheetFontCatalog = R"([
  {"id": "upper", "name": "Upper Serif", "family": "upperserif", "asset": "assets/fonts/Upper.TTF"},
  {"id": "woff", "name": "Web only", "family": "webonly", "asset": "assets/fonts/web.woff2"},
  {"id": "alpha", "name": "Alpha", "family": "alphaserif", "asset": "assets/fonts/alpha.otf"},
  {"id": "lost", "name": "Lost", "family": "lostserif", "asset": "assets/fonts/lost.ttf"},
  {"id": "nofile", "name": "No file", "family": "nofile", "asset": ""},
  {"id": "qingsongshouxietiyi", "name": "文鼎楷书", "family": "qingsongshouxietiyi", "asset": "assets/fonts/ukai.ttc"},
  {"id": "lxgwwenkai", "name": "霞鹜文楷", "family": "lxgwwenkai", "asset": "assets/fonts/LXGWWenKai-Regular.ttf"},
  {"id": "system-default", "name": "系统默认", "family": "none", "isSystem": true}
])";

// Serves the catalogue and holds each font file until the test opens its
// gate; the files are the shipped serif font. Unserved paths fail.
class GatedFontAssets final : public assets::AppAssetStore {
public:
    // One real font file is read once and served for each gated path, so the loader gets font
    // bytes while the families differ only in the catalogue.
    GatedFontAssets() {
        QFile serif(test::builtAssetFolder() + QStringLiteral("/fonts/DejaVuSerif.ttf"));
        serif.open(QIODevice::ReadOnly);
        fontBytes_ = serif.readAll();
    }

    // Makes the gate on the first call and returns the same one afterwards. A test has to ask for
    // it before the sheet loads the file, since a path without a gate fails at once.
    std::shared_ptr<SharedCompletion> gate(const QString& path) {
        std::shared_ptr<SharedCompletion>& gate = gates_[path];
        if (!gate) gate = std::make_shared<SharedCompletion>();
        return gate;
    }

    // The catalogue is answered without a gate. A gated font suspends here until its gate is
    // finished, and any other path throws, which reaches the caller when it awaits the task.
    QCoro::Task<QByteArray> readBytes(QString assetPath) const override {
        if (assetPath == kCatalogAsset) co_return kSheetFontCatalog;
        // A copy of the shared pointer, so the completion stays alive while the coroutine is
        // suspended. value() inserts nothing, unlike operator[].
        const std::shared_ptr<SharedCompletion> held = gates_.value(assetPath);
        if (!held) throw assets::AssetError(assetPath, QStringLiteral("not served"));
        co_await held->wait();
        co_return fontBytes_;
    }

private:
    QByteArray fontBytes_;
    QHash<QString, std::shared_ptr<SharedCompletion>> gates_;
};

// Texts in one language for the scope's life.
class SheetTexts {
public:
    // The language is written before initialize(), so the scope starts with it, and install()
    // comes last, once the scope has been initialized.
    explicit SheetTexts(const QString& language)
        : scope_(preferences_, l10n::QuilloryAssetLoader(test::sourceAssetFolder())) {
        preferences_.writeString(l10n::LocalizationScope::preferenceKey(), language);
        scope_.initialize();
        scope_.install();
    }

private:
    // Must stay above scope_, which is constructed from it and is destroyed first.
    platform::MemoryPreferenceStore preferences_;
    l10n::LocalizationScope scope_;
};

// The font service over the gated assets.
struct GatedFonts {
    // Each later member is built from references to the ones above it, so the order of these
    // declarations must not change.
    GatedFontAssets assets;
    appearance::AppFontCatalog catalog{assets};
    appearance::RuntimeFontLoader loader{catalog, assets};
    cover::CoverFontService fonts{catalog, loader};
};

reader::ReaderThemePalette lightPalette() {
    return reader::ReaderThemePalette::fromPreset(reader::ReaderThemePreset::classicLight);
}

ReaderStyleState styleWithFamily(std::optional<QString> family) {
    ReaderStyleState style;
    style.customFontFamily = std::move(family);
    return style;
}

QStringList optionIds(const ReaderEditorTypesetSheet& sheet) {
    QStringList ids;
    for (const chapter_page::ReaderEditorFontOption& option : sheet.fontOptions()) ids << option.id;
    return ids;
}

// Returns every marked id in card order, so comparing with a single id also proves that no second
// card is marked. The flag picks between the loading mark and the selection, which can sit on
// different cards at the same time.
QStringList markedCards(const ReaderEditorTypesetSheet& sheet, bool loading) {
    QStringList ids;
    for (const appearance::SharedFontSwiperCard* card : sheet.fontSwiper()->cards()) {
        if (loading ? card->isLoading() : card->isSelected()) ids << card->option().id;
    }
    return ids;
}

// Aborts the whole run when the card is missing, so the result needs no null check. The tests wait
// for areFontOptionsReady() before they ask for a card.
appearance::SharedFontSwiperCard* fontCard(const ReaderEditorTypesetSheet& sheet, const QString& id) {
    for (appearance::SharedFontSwiperCard* card : sheet.fontSwiper()->cards()) {
        if (card->option().id == id) return card;
    }
    qFatal("no font card %s", qPrintable(id));
}

// Completes at once with the given answer; an empty optional stands for a cancelled choice.
QCoro::Task<std::optional<QString>> pickedPath(std::optional<QString> path) { co_return path; }

QCoro::Task<std::optional<QString>> failedCopy() {
    throw StateError(QStringLiteral("editor_covers not writable"));
    // Never reached, but it makes the function a coroutine. Without it the exception would escape
    // at the call and not arrive through the awaited task.
    co_return std::nullopt;
}

// The delay is in milliseconds and the volume a fraction, so 0.35 means 35%. The other settings
// keep their defaults.
settings::AppSettingsState behaviour(qint64 delay, double volume, bool sounds = true) {
    settings::AppSettingsState state;
    state.autosaveDelayMillis = delay;
    state.editorKeySoundVolume = volume;
    state.editorKeySoundEnabled = sounds;
    return state;
}

QStringList texts(const QList<QAbstractButton*>& buttons) {
    QStringList list;
    for (const QAbstractButton* button : buttons) list << button->text();
    return list;
}

}  // namespace reader_editor_sheets_test

using namespace reader_editor_sheets_test;

class ReaderEditorSheetsTest : public QObject {
    Q_OBJECT

private:
    // Held by pointer so that a test can take the English texts down, try another language and put
    // them back.
    std::unique_ptr<SheetTexts> english_;
    std::unique_ptr<appearance::AppBackgroundImages> images_;

    // A shown host, so the sheets behave as on a page.
    struct Host {
        // A widget is visible only if its ancestors are, so checks of isVisible() need this window
        // shown. Sheets given it as parent are deleted with it.
        QWidget window;
        Host() {
            window.resize(600, 900);
            window.show();
        }
    };

private Q_SLOTS:
    void initTestCase() {
        english_ = std::make_unique<SheetTexts>(QStringLiteral("en"));
        images_ = std::make_unique<appearance::AppBackgroundImages>(test::builtAssetFolder());
    }
    void cleanupTestCase() { english_.reset(); }

    // ---- typesetting

    void fontSizeStaysWithinItsEnds_data() {
        // Button 0 lowers the size by one and button 1 raises it, with 14 and 32 as the ends.
        QTest::addColumn<double>("size");
        QTest::addColumn<int>("button");
        QTest::addColumn<double>("expected");
        QTest::newRow("32 up stays 32") << 32.0 << 1 << 32.0;
        QTest::newRow("14 down stays 14") << 14.0 << 0 << 14.0;
        QTest::newRow("31 up reaches 32") << 31.0 << 1 << 32.0;
        QTest::newRow("15 down reaches 14") << 15.0 << 0 << 14.0;
        // 40 less one is 39, which is still too large and is cut to 32; the result is a real
        // change and is reported.
        QTest::newRow("an outside 40 comes back to 32") << 40.0 << 0 << 32.0;
    }
    void fontSizeStaysWithinItsEnds() {
        QFETCH(double, size);
        QFETCH(int, button);
        QFETCH(double, expected);
        GatedFonts fonts;
        ReaderStyleState style;
        style.fontSize = size;
        ReaderEditorTypesetSheet sheet(fonts.fonts, {}, lightPalette(), style);
        QSignalSpy changes(&sheet, &ReaderEditorTypesetSheet::styleChanged);
        sheet.fontSizeStepper()->segments()->segment(button)->click();
        QCOMPARE(sheet.style().fontSize, expected);
        QCOMPARE(sheet.fontSizeStepper()->valueLabel()->text(), QString::number(expected));
        // A click at an end gives back the same size, for instance 32 + 1 cut to 32, and then no
        // signal may follow. The sizes are whole numbers, so == is exact.
        QCOMPARE(changes.count(), expected == size ? 0 : 1);
    }

    void onlyUsableFontsAreOfferedInOrder() {
        GatedFonts fonts;
        ReaderEditorTypesetSheet sheet(fonts.fonts, {}, lightPalette(), ReaderStyleState{});
        QTRY_VERIFY(sheet.areFontOptionsReady());
        // Upper-case ".TTF" is offered; ".woff2" and no file are not.
        QCOMPARE(optionIds(sheet), (QStringList{u"system-default"_qs, u"lxgwwenkai"_qs, u"qingsongshouxietiyi"_qs,
                                                u"alpha"_qs, u"lost"_qs, u"upper"_qs}));
        QStringList labels;
        for (const chapter_page::ReaderEditorFontOption& option : sheet.fontOptions()) labels << option.label;
        // The reserved fonts get their English names from the installed texts in place of the
        // Chinese names in the catalogue; the other three keep the catalogue's name.
        QCOMPARE(labels, (QStringList{u"System font"_qs, u"LXGW WenKai"_qs, u"Qingsong Handwriting"_qs, u"Alpha"_qs,
                                      u"Lost"_qs, u"Upper Serif"_qs}));
        QCOMPARE(sheet.fontOptions().first().preset, std::optional(reader::ReaderFontFamilyPreset::system));
        QCOMPARE(sheet.fontOptions().last().preset, std::nullopt);
        QCOMPARE(sheet.fontSwiper()->cards().size(), 6);
    }

    // Only the ending counts, in any letter case: .ttf, .otf and .ttc pass, while .woff2, an empty
    // path and no path are refused.
    void supportedFontFiles_data() {
        QTest::addColumn<std::optional<QString>>("path");
        QTest::addColumn<bool>("supported");
        QTest::newRow("ttf") << std::optional(u"a/b.ttf"_qs) << true;
        QTest::newRow("TTF") << std::optional(u"a/B.TTF"_qs) << true;
        QTest::newRow("otf") << std::optional(u"b.Otf"_qs) << true;
        QTest::newRow("ttc") << std::optional(u"c.ttc"_qs) << true;
        QTest::newRow("woff2") << std::optional(u"d.woff2"_qs) << false;
        QTest::newRow("empty") << std::optional(QString()) << false;
        QTest::newRow("none") << std::optional<QString>() << false;
    }
    void supportedFontFiles() {
        QFETCH(std::optional<QString>, path);
        QFETCH(bool, supported);
        QCOMPARE(reader::readerSupportsNativeFont(path), supported);
    }

    void theStyleFamilyMarksItsFont_data() {
        QTest::addColumn<std::optional<QString>>("family");
        QTest::addColumn<QStringList>("marked");
        QTest::newRow("none is the system font") << std::optional<QString>() << QStringList{u"system-default"_qs};
        // The family is trimmed first, so blanks count as no family at all.
        QTest::newRow("blank is the system font") << std::optional(u"  "_qs) << QStringList{u"system-default"_qs};
        QTest::newRow("by code") << std::optional(u"upperserif"_qs) << QStringList{u"upper"_qs};
        // The style may hold a catalogue id instead of a family code; the spaces around it are
        // dropped too.
        QTest::newRow("by id") << std::optional(u" upper "_qs) << QStringList{u"upper"_qs};
        QTest::newRow("the application font") << std::optional(u"lxgwwenkai"_qs) << QStringList{u"lxgwwenkai"_qs};
        // An unknown family does not fall back to the system font; marking that card would show a
        // choice the style does not hold.
        QTest::newRow("matching no font marks none") << std::optional(u"comic"_qs) << QStringList{};
    }
    void theStyleFamilyMarksItsFont() {
        QFETCH(std::optional<QString>, family);
        QFETCH(QStringList, marked);
        GatedFonts fonts;
        test::run(fonts.fonts.initialize());
        ReaderEditorTypesetSheet sheet(fonts.fonts, {}, lightPalette(), styleWithFamily(family));
        QTRY_VERIFY(sheet.areFontOptionsReady());
        QCOMPARE(markedCards(sheet, false), marked);
    }

    void lineHeightAndSpacingAreMarkedExactly() {
        GatedFonts fonts;
        ReaderStyleState style;
        style.lineHeight = 1.7;
        style.paragraphSpacing = 1.5;
        ReaderEditorTypesetSheet sheet(fonts.fonts, {}, lightPalette(), style);
        // 1.7 equals none of the choices and is not rounded to the nearby 1.8; -1 means that no
        // segment is marked.
        QCOMPARE(sheet.lineHeightPicker()->selectedIndex(), -1);
        QCOMPARE(sheet.paragraphSpacingPicker()->selectedIndex(), 1);
        QSignalSpy changes(&sheet, &ReaderEditorTypesetSheet::styleChanged);
        sheet.lineHeightPicker()->segments()->segment(2)->click();
        sheet.paragraphSpacingPicker()->segments()->segment(2)->click();
        QCOMPARE(sheet.style().lineHeight, 1.8);
        QCOMPARE(sheet.style().paragraphSpacing, 2.0);
        QCOMPARE(sheet.lineHeightPicker()->selectedIndex(), 2);
        // One signal for each click, and each carries a whole style, not just the field that
        // changed.
        QCOMPARE(changes.count(), 2);
        QCOMPARE(changes.last().first().value<ReaderStyleState>().paragraphSpacing, 2.0);
    }

    void aSystemFontSetsThePresetAtOnce() {
        GatedFonts fonts;
        // The style starts with both a custom family and another preset, so the click has to clear
        // one and replace the other. A custom family left in place would contradict the chosen
        // system font.
        ReaderStyleState style = styleWithFamily(u"upperserif"_qs);
        style.fontFamilyPreset = reader::ReaderFontFamilyPreset::readingSerif;
        ReaderEditorTypesetSheet sheet(fonts.fonts, {}, lightPalette(), style);
        QTRY_VERIFY(sheet.areFontOptionsReady());
        // The system font needs no file, so the plain comparisons below expect the change as soon
        // as click() returns.
        fontCard(sheet, u"system-default"_qs)->click();
        QCOMPARE(sheet.style().fontFamilyPreset, reader::ReaderFontFamilyPreset::system);
        QCOMPARE(sheet.style().customFontFamily, std::nullopt);
        QCOMPARE(markedCards(sheet, false), QStringList{u"system-default"_qs});
    }

    void theLastFontLoadToFinishWins() {
        GatedFonts fonts;
        // Both gates must exist before the clicks; a font without one would fail instead of
        // waiting.
        const std::shared_ptr<SharedCompletion> alpha = fonts.assets.gate(kAlphaFile);
        const std::shared_ptr<SharedCompletion> upper = fonts.assets.gate(kUpperFile);
        ReaderEditorTypesetSheet sheet(fonts.fonts, {}, lightPalette(), styleWithFamily(std::nullopt));
        QTRY_VERIFY(sheet.areFontOptionsReady());
        QSignalSpy changes(&sheet, &ReaderEditorTypesetSheet::styleChanged);

        fontCard(sheet, u"alpha"_qs)->click();
        QCOMPARE(markedCards(sheet, true), QStringList{u"alpha"_qs});
        fontCard(sheet, u"upper"_qs)->click();
        // The mark moves on; the style waits for the families.
        QCOMPARE(markedCards(sheet, true), QStringList{u"upper"_qs});
        // The selection still follows the style, so the system font keeps its mark while both
        // files are held.
        QCOMPARE(markedCards(sheet, false), QStringList{u"system-default"_qs});
        QCOMPARE(changes.count(), 0);

        // The second choice finishes first and is applied at once, although the first load is
        // still open. The loading mark goes with it.
        upper->finish();
        QTRY_COMPARE(sheet.style().customFontFamily, std::optional(u"upperserif"_qs));
        QCOMPARE(markedCards(sheet, false), QStringList{u"upper"_qs});
        QVERIFY(markedCards(sheet, true).isEmpty());

        // The earlier click now ends last and replaces the applied font: the order of finishing
        // decides, not the order of clicks. Both results were reported, hence two changes.
        alpha->finish();
        QTRY_COMPARE(sheet.style().customFontFamily, std::optional(u"alphaserif"_qs));
        QCOMPARE(markedCards(sheet, false), QStringList{u"alpha"_qs});
        QCOMPARE(changes.count(), 2);
    }

    void aFontThatCannotLoadChangesNothing() {
        GatedFonts fonts;
        ReaderEditorTypesetSheet sheet(fonts.fonts, {}, lightPalette(), styleWithFamily(u"lxgwwenkai"_qs));
        QTRY_VERIFY(sheet.areFontOptionsReady());
        QSignalSpy changes(&sheet, &ReaderEditorTypesetSheet::styleChanged);
        // No gate was made for this file, so the read throws. The task is run to its end, so the
        // checks below need no waiting.
        test::run(sheet.selectFont(u"lost"_qs));
        QCOMPARE(changes.count(), 0);
        // The loading mark has to go after a failure as well, or the card would look busy for
        // good.
        QCOMPARE(sheet.loadingFontId(), std::nullopt);
        QCOMPARE(markedCards(sheet, false), QStringList{u"lxgwwenkai"_qs});
    }

    // ---- brightness, theme and background

    void storedBrightnessOpensWithinTheRange_data() {
        // The slider covers 0.35 to 1, and a stored value outside is pulled to the nearer end for
        // display only.
        QTest::addColumn<double>("stored");
        QTest::addColumn<double>("shown");
        QTest::addColumn<int>("position");
        QTest::newRow("0.2 opens at 0.35") << 0.2 << 0.35 << 0;
        QTest::newRow("1.4 opens at 1") << 1.4 << 1.0 << ReaderEditorBrightnessSheet::kSliderSteps;
        // 0.6 lies 0.25 above the low end. With 650 steps over a span of 0.65 each step is 0.001,
        // which gives position 250.
        QTest::newRow("0.6 stays") << 0.6 << 0.6 << 250;
    }
    void storedBrightnessOpensWithinTheRange() {
        QFETCH(double, stored);
        QFETCH(double, shown);
        QFETCH(int, position);
        ReaderStyleState style;
        style.pageBrightness = stored;
        ReaderEditorBrightnessSheet sheet(*images_, lightPalette(), style, {}, {});
        QSignalSpy changes(&sheet, &ReaderEditorBrightnessSheet::styleChanged);
        QCOMPARE(sheet.workingBrightness(), shown);
        QCOMPARE(sheet.brightnessSlider()->value(), position);
        // Opening alone leaves the stored value.
        QCOMPARE(sheet.style().pageBrightness, stored);
        // Half of the steps gives 0.35 + 0.65 / 2 = 0.675. No row starts at this position, so the
        // slider really moves and the signal is sent once.
        sheet.brightnessSlider()->setValue(ReaderEditorBrightnessSheet::kSliderSteps / 2);
        QCOMPARE(sheet.style().pageBrightness, 0.675);
        QCOMPARE(changes.count(), 1);
    }

    void cardTooltips_data() {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("key");
        const QString theme = u"appearanceTheme-"_qs;
        const QString background = u"appearanceBackground-"_qs;
        QTest::newRow("follow_app") << theme << u"follow_app"_qs << u"writerThemeFollowApp"_qs;
        for (const char* id : {"classic_light", "warm_paper", "fresh_morning", "green_field", "cherry_rain",
                               "sky_note", "night_voyage", "high_contrast"}) {
            QTest::newRow(id) << theme << QString::fromLatin1(id) << u"writerTheme"_qs;
        }
        QTest::newRow("reader_gray") << theme << u"reader_gray"_qs << u"writerThemeGray"_qs;
        QTest::newRow("reader_sepia") << theme << u"reader_sepia"_qs << u"writerThemeSepia"_qs;
        QTest::newRow("reader_solarized") << theme << u"reader_solarized"_qs << u"writerThemeSolarized"_qs;
        QTest::newRow("reader_gruvbox") << theme << u"reader_gruvbox"_qs << u"writerThemeGruvbox"_qs;
        QTest::newRow("none") << background << u"none"_qs << u"writerBackgroundNone"_qs;
        QTest::newRow("follow app background") << background << u"follow_app_background"_qs
                                               << u"writerThemeFollowApp"_qs;
        QTest::newRow("concrete") << background << u"concrete"_qs << u"writerBackgroundConcrete"_qs;
        QTest::newRow("paper") << background << u"paper"_qs << u"writerBackgroundPaper"_qs;
        QTest::newRow("sand") << background << u"sand"_qs << u"writerBackgroundSand"_qs;
        QTest::newRow("parchment") << background << u"parchment"_qs << u"writerBackgroundParchment"_qs;
        QTest::newRow("scrapbook") << background << u"scrapbook"_qs << u"writerBackgroundParchment"_qs;
        QTest::newRow("leaves") << background << u"leaves"_qs << u"writerBackgroundLeaves"_qs;
        QTest::newRow("moon") << background << u"moon"_qs << u"writerBackgroundMoon"_qs;
        QTest::newRow("night_sky") << background << u"night_sky"_qs << u"writerBackgroundNightSky"_qs;
        QTest::newRow("custom") << background << u"custom"_qs << u"editorCustomImage"_qs;
    }
    void cardTooltips() {
        QFETCH(QString, prefix);
        QFETCH(QString, id);
        QFETCH(QString, key);
        ReaderEditorBrightnessSheet sheet(*images_, lightPalette(), ReaderStyleState{}, {}, {});
        const auto* card = sheet.findChild<appearance::SharedAppearanceCard*>(prefix + id);
        QVERIFY(card != nullptr);
        QCOMPARE(card->toolTip(), l10n::textOf(key));
        // A text that came back as its own key would satisfy the comparison above, so the key
        // itself is ruled out.
        QVERIFY(card->toolTip() != key);
    }

    void theWriterSceneHasItsSectionsAndNoRestore() {
        ReaderEditorBrightnessSheet sheet(*images_, lightPalette(), ReaderStyleState{}, {}, {});
        // 13 is the follow-app card, the eight themes that share a text and the four reader themes
        // listed for the tooltips; a new theme changes both places.
        QCOMPARE(sheet.findChildren<appearance::SharedAppearanceCard*>(QRegularExpression(u"^appearanceTheme-"_qs))
                     .size(),
                 13);
        QVERIFY(sheet.findChild<QWidget*>(u"appearanceRestore"_qs) == nullptr);
        QStringList shown;
        for (const QLabel* label : sheet.findChildren<QLabel*>()) shown << label->text();
        for (const QString& title : {u"Brightness"_qs, u"Theme"_qs, u"Background"_qs, u"Background opacity"_qs}) {
            QVERIFY2(shown.contains(title), qPrintable(title));
        }
        QVERIFY(!shown.contains(u"Appearance"_qs));
    }

    void themeBackgroundAndOpacityChangeTheStyle() {
        Host host;
        auto* sheet = new ReaderEditorBrightnessSheet(*images_, lightPalette(), ReaderStyleState{}, {}, {}, &host.window);
        sheet->show();
        sheet->findChild<QAbstractButton*>(u"appearanceTheme-night_voyage"_qs)->click();
        QCOMPARE(sheet->style().themePreset, reader::ReaderThemePreset::nightVoyage);
        sheet->findChild<QAbstractButton*>(u"appearanceBackground-paper"_qs)->click();
        QVERIFY(sheet->style().backgroundImagePath.value_or(QString()).endsWith(u"paper-texture.webp"_qs));
        sheet->findChild<QSlider*>(u"appearanceOpacitySlider"_qs)->setValue(10);
        QVERIFY(sheet->style().backgroundOpacity > 0.15);
        sheet->findChild<QAbstractButton*>(u"appearanceBackground-none"_qs)->click();
        // No background is an absent path. The default style instead holds kFollowAppBackground,
        // so the two cases must not be mixed up.
        QCOMPARE(sheet->style().backgroundImagePath, std::nullopt);
    }

    void thePickedPictureBecomesTheBackground_data() {
        // 0 is a cancelled choice, 1 a stored copy, 2 a path of blanks and 3 an error while
        // copying. Only 1 changes the style; 2 and 3 show a message, and 0 stays silent.
        QTest::addColumn<int>("answer");
        QTest::addColumn<std::optional<QString>>("path");
        QTest::addColumn<QStringList>("messages");
        const QStringList none;
        QTest::newRow("cancelling changes nothing") << 0 << std::optional<QString>(reader::kFollowAppBackground) << none;
        QTest::newRow("a stored copy") << 1 << std::optional(u"/covers/picked.png"_qs) << none;
        QTest::newRow("a blank path tells") << 2 << std::optional<QString>(reader::kFollowAppBackground)
                                           << QStringList{u"Own image"_qs};
        QTest::newRow("a failed copy tells") << 3 << std::optional<QString>(reader::kFollowAppBackground)
                                            << QStringList{u"Own image"_qs};
    }
    void thePickedPictureBecomesTheBackground() {
        QFETCH(int, answer);
        QFETCH(std::optional<QString>, path);
        QFETCH(QStringList, messages);
        Host host;
        QStringList shown;
        int picks = 0;
        // A plain lambda that returns tasks and is not a coroutine itself, so its captures are
        // only read during the call and do not have to survive a suspension.
        chapter_page::ReaderEditorBackgroundPicker pick = [answer, &picks]() -> QCoro::Task<std::optional<QString>> {
            ++picks;
            if (answer == 3) return failedCopy();
            if (answer == 0) return pickedPath(std::nullopt);
            return pickedPath(answer == 1 ? u"/covers/picked.png"_qs : u"  "_qs);
        };
        auto* sheet = new ReaderEditorBrightnessSheet(*images_, lightPalette(), ReaderStyleState{}, pick,
                                                      [&shown](const QString& text) { shown << text; }, &host.window);
        sheet->show();
        QSignalSpy changes(sheet, &ReaderEditorBrightnessSheet::styleChanged);
        sheet->findChild<QAbstractButton*>(u"appearanceBackground-custom"_qs)->click();
        QTRY_COMPARE(picks, 1);
        // Lets the rest of the answer run its course: the pick is counted as the picker is called,
        // before its result has been handled.
        QCoreApplication::processEvents();
        QCOMPARE(sheet->style().backgroundImagePath, path);
        QCOMPARE(changes.count(), answer == 1 ? 1 : 0);
        QCOMPARE(shown, messages);
    }

    // ---- writing settings

    void aStoredDelayOutsideTheRangeSitsAtTheEnd() {
        settings::AppSettingsNotifier notifier;
        notifier.seed(nullptr, behaviour(5000, 0.35));
        ReaderEditorWritingSettingsSheet sheet(notifier, true, lightPalette(), ReaderStyleState{}, {});
        chapter_page::ReaderEditorSliderRow* delay = sheet.autosaveDelayRow();
        // The knob stops at the last position, 17, while the label and the subtitle keep telling
        // the stored 5000 ms.
        QCOMPARE(delay->slider()->value(), delay->slider()->maximum());
        QCOMPARE(delay->slider()->maximum(), 17);
        QCOMPARE(delay->valueLabel()->text(), u"5000ms"_qs);
        QCOMPARE(sheet.autosaveSwitch()->subtitleLabel()->text(), u"Autosave delay: 5000ms"_qs);
        // A move of the knob replaces the stored delay: one position below the end stands for 1900
        // ms.
        delay->slider()->setValue(16);
        QCOMPARE(notifier.value().autosaveDelayMillis, 1900);
        QCOMPARE(delay->valueLabel()->text(), u"1900ms"_qs);
    }

    void aStoredVolumeAboveTheRangeShowsItsPercent() {
        settings::AppSettingsNotifier notifier;
        notifier.seed(nullptr, behaviour(800, 0.9));
        ReaderEditorWritingSettingsSheet sheet(notifier, true, lightPalette(), ReaderStyleState{}, {});
        chapter_page::ReaderEditorSliderRow* volume = sheet.keySoundVolumeRow();
        QCOMPARE(volume->slider()->maximum(), 15);
        // Position 15 is 0.8 and position 1 is 0.1, so with even steps each one adds 0.05. The
        // stored 0.9 is past the end and the knob stays at 0.8.
        QCOMPARE(volume->slider()->value(), 15);
        QCOMPARE(volume->sliderValue(), 0.8);
        // The label tells the stored volume until the knob is moved, not the value under the knob.
        QCOMPARE(volume->valueLabel()->text(), u"90%"_qs);
        volume->slider()->setValue(1);
        QCOMPARE(notifier.value().editorKeySoundVolume, 0.1);
        QCOMPARE(volume->valueLabel()->text(), u"10%"_qs);
    }

    void keySoundsOffHideTheChipsAndTheSlider() {
        Host host;
        settings::AppSettingsNotifier notifier;
        notifier.seed(nullptr, behaviour(800, 0.35, true));
        SheetSoundPlayer player;
        desktop::DesktopTypingSoundEngine engine(
            player, [](settings::EditorKeySoundStyle style) { return settings::keySoundStyleName(style); });
        auto* sheet = new ReaderEditorWritingSettingsSheet(notifier, true, lightPalette(), ReaderStyleState{}, &engine,
                                                           &host.window);
        sheet->show();
        QVERIFY(sheet->keySoundChips().first()->isVisible());
        QVERIFY(sheet->keySoundVolumeRow()->isVisible());
        // A chosen style is made ready at once.
        sheet->keySoundChips()[3]->click();
        QCOMPARE(notifier.value().editorKeySoundStyle, settings::EditorKeySoundStyle::Wood);
        QVERIFY(sheet->keySoundChips()[3]->isChecked());
        QVERIFY(!sheet->keySoundChips()[0]->isChecked());
        QTRY_COMPARE(engine.readyStyle(), std::optional(settings::EditorKeySoundStyle::Wood));
        QCOMPARE(player.loaded, QStringList{QStringLiteral("wood")});
        // Choosing a style prepares it but plays nothing; in this test a sound comes only from the
        // preview button.
        QVERIFY(player.played.isEmpty());
        // The preview plays through the engine at the chosen volume.
        sheet->keySoundPreviewButton()->click();
        QTRY_COMPARE(player.played, QList<double>{0.35});
        // The list still has one entry: the preview uses the sound made ready by the chip and
        // loads nothing again.
        QCOMPARE(player.loaded, QStringList{QStringLiteral("wood")});

        // Switching off hides the chips, the slider and the preview, while the switch stays
        // visible so that sounds can be turned on again.
        sheet->keySoundSwitch()->switchButton()->click();
        QCOMPARE(notifier.value().editorKeySoundEnabled, false);
        for (const QAbstractButton* chip : sheet->keySoundChips()) QVERIFY(!chip->isVisible());
        QVERIFY(!sheet->keySoundVolumeRow()->isVisible());
        QVERIFY(!sheet->keySoundPreviewButton()->isVisible());
        QVERIFY(sheet->keySoundSwitch()->isVisible());
    }

    void offTheDesktopThereIsNoKeySoundSection() {
        settings::AppSettingsNotifier notifier;
        ReaderEditorWritingSettingsSheet sheet(notifier, false, lightPalette(), ReaderStyleState{}, {});
        // The section is not built at all, so its accessor gives null and the chip list is empty;
        // code that uses them has to allow for that.
        QVERIFY(sheet.keySoundSection() == nullptr);
        QVERIFY(sheet.keySoundChips().isEmpty());
        QVERIFY(sheet.autosaveSwitch() != nullptr);
    }

    void autosaveOffDimsTheDelayAndKeepsIt() {
        Host host;
        settings::AppSettingsNotifier notifier;
        notifier.seed(nullptr, behaviour(1200, 0.35));
        auto* sheet = new ReaderEditorWritingSettingsSheet(notifier, true, lightPalette(), ReaderStyleState{}, {},
                                                           &host.window);
        sheet->show();
        sheet->autosaveSwitch()->switchButton()->click();
        QCOMPARE(notifier.value().autosaveEnabled, false);
        QCOMPARE(notifier.value().autosaveDelayMillis, 1200);
        chapter_page::ReaderEditorSliderRow* delay = sheet->autosaveDelayRow();
        // The row is disabled and dimmed but keeps its value, so that turning autosave on again
        // finds the old delay of 1200 ms.
        QVERIFY(!delay->isEnabled());
        QCOMPARE(static_cast<QGraphicsOpacityEffect*>(delay->graphicsEffect())->opacity(),
                 ReaderEditorWritingSettingsSheet::kDisabledOpacity);
        // A disabled widget ignores key presses, so an arrow key must not change the delay.
        QTest::keyClick(delay->slider(), Qt::Key_Left);
        QCOMPARE(notifier.value().autosaveDelayMillis, 1200);
        QCOMPARE(delay->valueLabel()->text(), u"1200ms"_qs);
    }

    void theHorizontalMarginSetsBothSides() {
        settings::AppSettingsNotifier notifier;
        ReaderStyleState style;
        // The sides start unequal: the row shows the left margin alone, and the first move sets
        // both sides to the same value.
        style.marginLeft = 20;
        style.marginRight = 40;
        ReaderEditorWritingSettingsSheet sheet(notifier, true, lightPalette(), style, {});
        QSignalSpy changes(&sheet, &ReaderEditorWritingSettingsSheet::styleChanged);
        chapter_page::ReaderEditorSliderRow* margin = sheet.horizontalMarginRow();
        QCOMPARE(margin->valueLabel()->text(), u"20"_qs);
        // 20 sits at position 4 and 32 at position 10, so with even steps a position is worth 2
        // and the slider begins at 12.
        QCOMPARE(margin->slider()->value(), 4);
        margin->slider()->setValue(10);
        QCOMPARE(sheet.style().marginLeft, 32.0);
        QCOMPARE(sheet.style().marginRight, 32.0);
        QCOMPARE(changes.last().first().value<ReaderStyleState>().marginRight, 32.0);
        QCOMPARE(margin->valueLabel()->text(), u"32"_qs);
    }

    void typographySliders_data() {
        // The rows give a slider position and the label it must lead to; for the content width,
        // position 2 means 3 columns.
        QTest::addColumn<QString>("row");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("text");
        QTest::newRow("weight") << u"weight"_qs << 5 << u"600"_qs;
        QTest::newRow("letter spacing") << u"letter"_qs << 5 << u"1.3"_qs;
        QTest::newRow("word spacing") << u"word"_qs << 3 << u"1.5"_qs;
        QTest::newRow("content width") << u"width"_qs << 2 << u"3"_qs;
        QTest::newRow("top margin") << u"top"_qs << 20 << u"88"_qs;
    }
    void typographySliders() {
        QFETCH(QString, row);
        QFETCH(int, position);
        QFETCH(QString, text);
        settings::AppSettingsNotifier notifier;
        ReaderEditorWritingSettingsSheet sheet(notifier, true, lightPalette(), ReaderStyleState{}, {});
        // The name picks the row, and a second chain below picks the matching style field. Both
        // end in the top margin, so a new name in the table needs a branch in each.
        chapter_page::ReaderEditorSliderRow* slider = row == u"weight"_qs   ? sheet.fontWeightRow()
                                                 : row == u"letter"_qs ? sheet.letterSpacingRow()
                                                 : row == u"word"_qs   ? sheet.wordSpacingRow()
                                                 : row == u"width"_qs  ? sheet.contentWidthRow()
                                                                       : sheet.topMarginRow();
        slider->slider()->setValue(position);
        QCOMPARE(slider->valueLabel()->text(), text);
        const ReaderStyleState& style = sheet.style();
        const double value = row == u"weight"_qs   ? style.fontWeight
                             : row == u"letter"_qs ? style.letterSpacing
                             : row == u"word"_qs   ? style.wordSpacing
                             : row == u"width"_qs  ? double(style.maxColumnCount)
                                                   : style.marginTop;
        QCOMPARE(value, slider->sliderValue());
    }

    void alignmentPicksTheTextAlignment() {
        settings::AppSettingsNotifier notifier;
        ReaderEditorWritingSettingsSheet sheet(notifier, true, lightPalette(), ReaderStyleState{}, {});
        QCOMPARE(sheet.alignmentPicker()->selectedIndex(), 3);
        sheet.alignmentPicker()->segments()->segment(1)->click();
        QCOMPARE(sheet.style().textAlign, reader::ReaderTextAlign::center);
        QCOMPARE(sheet.alignmentPicker()->selectedIndex(), 1);
    }

    void chipLabelsFollowTheLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("en") << u"en"_qs
                            << QStringList{u"Typewriter"_qs, u"Mechanical"_qs, u"Soft"_qs, u"Wood"_qs, u"Retro"_qs};
        QTest::newRow("zh") << u"zh"_qs
                            << QStringList{u"打字机"_qs, u"机械"_qs, u"轻敲"_qs, u"木质"_qs, u"电子"_qs};
    }
    void chipLabelsFollowTheLanguage() {
        QFETCH(QString, language);
        QFETCH(QStringList, labels);
        // The English scope goes first, so that it is not installed alongside the other language
        // while the sheet is built.
        english_.reset();
        SheetTexts texts(language);
        settings::AppSettingsNotifier notifier;
        notifier.seed(nullptr, behaviour(800, 0.35));
        ReaderEditorWritingSettingsSheet sheet(notifier, true, lightPalette(), ReaderStyleState{}, {});
        // Qualified because the local variable texts hides the helper function of that name.
        const QStringList shown = reader_editor_sheets_test::texts(sheet.keySoundChips());
        // English comes back before the comparison: a failed QCOMPARE leaves the function at once,
        // and the tests after it would then run without their texts.
        english_ = std::make_unique<SheetTexts>(QStringLiteral("en"));
        QCOMPARE(shown, labels);
    }

    // ---- pictures

    void screenshots_data() {
        // look names the picture, preset sets the application's look and theme the page's; the
        // light picture joins classic_light with the warm paper page.
        QTest::addColumn<QString>("look");
        QTest::addColumn<QString>("preset");
        QTest::addColumn<reader::ReaderThemePreset>("theme");
        QTest::newRow("light") << u"light"_qs << u"classic_light"_qs << reader::ReaderThemePreset::warmPaper;
        QTest::newRow("dark") << u"dark"_qs << u"night_voyage"_qs << reader::ReaderThemePreset::nightVoyage;
    }
    void screenshots() {
        QFETCH(QString, look);
        QFETCH(QString, preset);
        QFETCH(reader::ReaderThemePreset, theme);
        // Has to come first, as the palette is derived from the scheme of the current application
        // theme.
        const test::ScopedProductLook scoped(preset);
        const reader::ReaderThemePalette palette =
            reader::ReaderThemePalette::fromReaderTheme(theme, appearance::AppTheme::current()->scheme());

        assets::FolderAppAssetStore assets(test::builtAssetFolder());
        appearance::AppFontCatalog catalog(assets);
        appearance::RuntimeFontLoader loader(catalog, assets);
        cover::CoverFontService fonts(catalog, loader);
        // Holds bare pointers to the store and the loader, which therefore must outlive the sheets
        // that get it.
        const appearance::SharedFontCardContext cards{&assets, &loader, u"en"_qs};
        settings::AppSettingsNotifier notifier;
        settings::AppSettingsState behaviourShown = behaviour(800, 0.35, true);
        // The dark picture shows the dimmed delay.
        behaviourShown.autosaveEnabled = look == u"light"_qs;
        notifier.seed(nullptr, behaviourShown);
        ReaderStyleState style;
        style.themePreset = theme;
        style.pageBrightness = 0.8;

        // Declared after the services and settings the sheets refer to, so it and any panel left
        // in it are destroyed before them.
        QWidget window;
        window.resize(820, 1000);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Opens one panel, saves its picture and closes it again. A failed QVERIFY in here returns
        // from the lambda only, so the captures after it are still tried.
        const auto capture = [&](const QString& name, app::AppPanelContent content, double factor) {
            chapter_page::ReaderEditorPanelSheetOptions options;
            options.isScrollControlled = true;
            // A factor of 0 leaves the default maximum height.
            if (factor > 0) options.maxHeightFactor = factor;
            QCoro::Task<std::optional<QVariant>> opened =
                chapter_page::showReaderEditorPanelSheet(&window, true, palette, std::move(content), options);
            // Turns the event loop for 150 ms of real time, so the panel can open and be laid out
            // before the picture.
            QTest::qWait(150);
            auto* layer = window.findChild<app::AppPanelLayer*>();
            QVERIFY(layer != nullptr);
            const QStringList illegible = test::illegibleButtons(*layer);
            QVERIFY2(illegible.isEmpty(), qPrintable(illegible.join(u'\n')));
            const QString path = test::saveProductScreenshot(window, u"library/"_qs + name + u'-' + look);
            QVERIFY(QFileInfo::exists(path));
            QVERIFY(layer->dismiss());
            QTRY_VERIFY(opened.isReady());
            // The layer has to be gone before the next capture, because findChild() could
            // otherwise return the old one.
            QTRY_VERIFY(window.findChild<app::AppPanelLayer*>() == nullptr);
        };
        capture(u"typeset-sheet"_qs, [&](app::AppPanel&) -> QWidget* {
            return new ReaderEditorTypesetSheet(fonts, cards, palette, style);
        }, 0);
        capture(u"brightness-sheet"_qs, [&](app::AppPanel&) -> QWidget* {
            return new ReaderEditorBrightnessSheet(*images_, palette, style, {}, {});
        }, 0);
        capture(u"writing-settings-sheet"_qs, [&](app::AppPanel&) -> QWidget* {
            return new ReaderEditorWritingSettingsSheet(notifier, true, palette, style, {});
        }, 0.9);
    }
};

QUILLORY_TEST_CLASS(ReaderEditorSheetsTest)
#include "reader_editor_sheets_test.moc"
