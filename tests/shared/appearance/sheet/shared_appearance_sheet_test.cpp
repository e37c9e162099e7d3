/*
 * Drives the appearance sheet the way a host would: it builds options, opens the widget, clicks
 * cards and moves the opacity slider, then compares what the sheet marks with what its callbacks
 * reported. A recorder bound into the options turns the callbacks into one ordered list of
 * strings, so a single comparison checks both values and order. Localization, background images
 * and the product look are set up once and shared, while each sheet is local to its test. Whatever
 * the callbacks refer to is declared before the sheet, so it is still there when the sheet is
 * destroyed.
 */
#include "test_locations.h"
#include "product_look.h"
#include "scoped_product_look.h"
#include "test_registry.h"

#include "l10n/localization_scope.h"
#include "l10n/quillory_asset_loader.h"
#include "platform/preferences/preference_store.h"
#include "shared/appearance/app_background_images.h"
#include "shared/appearance/app_theme.h"
#include "shared/appearance/app_theme_presets.h"
#include "shell/controls/app_appearance_sheet_host.h"
#include "shared/appearance/sheet/shared_appearance_card.h"
#include "shared/appearance/sheet/shared_appearance_sheet.h"
#include "shared/appearance/sheet/shared_appearance_texts.h"
#include "sheet_test_assets.h"

#include <QCoroTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>

using namespace quillory::appearance;
using quillory::appearance::test::assetFolder;
using quillory::controls::SharedPanelColors;

// Lets the scene travel inside a QVariant, which QTest::addColumn and QFETCH need for the scene
// column.
Q_DECLARE_METATYPE(SharedAppearanceScene)

namespace {

// The two parts are joined as they stand, with no separator added, so the result matches a
// catalogue path only if the folder constant brings its own.
QString picture(const char* file) {
    return QString::fromLatin1(kBackgroundAssetFolder) + QString::fromLatin1(file);
}

// Values are 0xAARRGGBB, and fromRgba keeps the alpha byte, here 0xFF for opaque. The braces fill
// the struct by position, so reordering its colours would swap them here without a compile error.
SharedPanelColors sheetPanel() {
    return {QColor::fromRgba(0xFFFFFFFF), QColor::fromRgba(0xFF1F2430), QColor::fromRgba(0xFF6E7688),
            QColor::fromRgba(0xFF4C64B8), QColor::fromRgba(0xFFD5DBE7)};
}

// Every callback of the sheet, recorded in order.
struct Recorder {
    // Entries read kind:value, such as theme:sky_note or opacity:0.050. Opening the picker adds no
    // entry; only a background that the sheet reports does.
    QStringList calls;
    // What the picker answers; empty stands for a cancelled dialog. It is read when the delay is
    // over, not when the picker opens, and it stays in force for later picks until it is changed.
    std::optional<QString> pickResult;
    int picks = 0;
    // Raised after the delay. No suspension lies between the increment and the co_return, so a
    // test that polls from the event loop sees the new count only after the result has been
    // returned.
    int answers = 0;

    // The callbacks capture this, so the recorder must stay at its address and outlive every sheet
    // that uses the options. A copied recorder would not receive the calls.
    void attach(SharedAppearanceSheetOptions& options) {
        options.onThemeSelected = [this](const QString& id) { calls << QStringLiteral("theme:") + id; };
        options.onBackgroundSelected = [this](const std::optional<QString>& path) {
            calls << QStringLiteral("background:") + path.value_or(QStringLiteral("<none>"));
        };
        options.onOpacityChanged = [this](double value) {
            // Three fixed decimals make the entry stable text: 0.05 is logged as 0.050, whatever
            // the last bits of the double are.
            calls << QStringLiteral("opacity:") + QString::number(value, 'f', 3);
        };
        // A lambda coroutine reads its captures through the lambda object, not from its own frame.
        // The stored callable must therefore exist until the answer has been given.
        options.onPickCustomBackground = [this]() -> QCoro::Task<std::optional<QString>> {
            ++picks;
            // Answers on a later turn, as a file dialog does.
            const std::chrono::milliseconds delay(1);
            // Suspending here returns control to the caller, which gives a test the chance to hide
            // the sheet while the pick is still open.
            co_await QCoro::sleepFor(delay);
            const std::optional<QString> result = pickResult;
            ++answers;
            co_return result;
        };
    }
};

// Fills what the tests have in common and leaves the initial theme, background and opacity for the
// caller to set. The result still refers to the recorder. No restore callback is set here.
SharedAppearanceSheetOptions optionsFor(SharedAppearanceScene scene, Recorder& recorder) {
    SharedAppearanceSheetOptions options;
    options.scene = scene;
    options.panelColors = sheetPanel();
    options.showTitle = scene == SharedAppearanceScene::system;
    SharedAppearanceTexts::applyTo(options);
    recorder.attach(options);
    return options;
}

// Looks a descendant up by object name and type. A missing one ends the whole run through qFatal,
// so callers may dereference the result unchecked; a widget with the right name but another type
// counts as missing.
template <class T = SharedAppearanceCard>
T* child(QWidget& sheet, const QString& name) {
    T* found = sheet.findChild<T*>(name);
    if (!found) {
        qFatal("no widget %s", qPrintable(name));
    }
    return found;
}

// Theme and background cards share one type and are told apart only by the prefix of their object
// names.
SharedAppearanceCard* themeCard(QWidget& sheet, const QString& id) {
    return child(sheet, QStringLiteral("appearanceTheme-") + id);
}

SharedAppearanceCard* backgroundCard(QWidget& sheet, const QString& id) {
    return child(sheet, QStringLiteral("appearanceBackground-") + id);
}

// Cuts the ids of the marked cards out of their object names: a selected appearanceTheme-sky_note
// gives sky_note. Returning a list lets a test prove that exactly one card is marked, or none.
QStringList selected(QWidget& sheet, const QString& prefix) {
    QStringList ids;
    for (auto* card : sheet.findChildren<SharedAppearanceCard*>()) {
        if (card->objectName().startsWith(prefix) && card->isSelected()) {
            ids << card->objectName().mid(prefix.size());
        }
    }
    return ids;
}

QStringList selectedBackgrounds(QWidget& sheet) {
    return selected(sheet, QStringLiteral("appearanceBackground-"));
}
QStringList selectedThemes(QWidget& sheet) { return selected(sheet, QStringLiteral("appearanceTheme-")); }

QString opacityText(QWidget& sheet) {
    return child<QLabel>(sheet, QStringLiteral("appearanceOpacityValue"))->text();
}
QSlider* slider(QWidget& sheet) { return child<QSlider>(sheet, QStringLiteral("appearanceOpacitySlider")); }

}  // namespace

// Qt Test runs the private slots as tests. A slot ending in _data supplies the rows for the slot
// of the same name, and initTestCase and cleanupTestCase run once, before and after all the
// others.
class SharedAppearanceSheetTest : public QObject {
    Q_OBJECT

private:
    // Declared before the localization that is built with it, so it is destroyed after it.
    quillory::platform::MemoryPreferenceStore preferences_;
    std::unique_ptr<quillory::l10n::LocalizationScope> localization_;
    std::unique_ptr<AppBackgroundImages> images_;
    // Optional, so that the look can begin in initTestCase and end in cleanupTestCase instead of
    // lasting as long as the test object.
    std::optional<quillory::test::ScopedProductLook> look_;

private Q_SLOTS:
    // The locale is fixed to en_US because tests compare English texts, such as the tool tip "Warm
    // paper".
    void initTestCase() {
        localization_ = std::make_unique<quillory::l10n::LocalizationScope>(
            preferences_, quillory::l10n::QuilloryAssetLoader(assetFolder()),
            quillory::l10n::LocaleTag::parse(QStringLiteral("en_US")));
        localization_->install();
        localization_->initialize();
        images_ = std::make_unique<AppBackgroundImages>(assetFolder());
        // The panel colours above are this preset's; a sheet given no default theme marks the current one.
        look_.emplace(QStringLiteral("classic_light"));
    }

    void cleanupTestCase() { look_.reset(); }

    // Pins the catalogue itself, without a sheet: ids and their order, preview colours, path
    // lookup and the mapping to and from reader presets.
    void catalogue() {
        QStringList ids;
        for (const auto& theme : SharedAppearanceCatalog::allThemes()) {
            ids << theme.id;
        }
        QCOMPARE(ids, QStringList({"follow_app", "classic_light", "warm_paper", "fresh_morning",
                                   "green_field", "cherry_rain", "sky_note", "night_voyage", "high_contrast",
                                   "reader_gray", "reader_sepia", "reader_solarized", "reader_gruvbox"}));
        QCOMPARE(SharedAppearanceCatalog::allBackgrounds().size(), 11);
        // The preview of an app theme must equal the canvas of its preset, so a card cannot drift
        // from the theme it stands for. The reader theme below is pinned by a literal colour
        // instead.
        QCOMPARE(SharedAppearanceCatalog::byId(QStringLiteral("night_voyage"))->preview.background,
                 AppThemePresets::byId(u"night_voyage").tokens.canvas);
        QCOMPARE(SharedAppearanceCatalog::byId(QStringLiteral("reader_sepia"))->preview.text.rgba(),
                 0xFF5B4636u);

        // Paths are trimmed before the lookup. Two blanks become an empty path, which finds the
        // none entry, and the leading blank before moon-sky.webp does not hide it.
        QCOMPARE(SharedAppearanceCatalog::backgroundByPath(QStringLiteral("  "))->id, QStringLiteral("none"));
        QCOMPARE(
            SharedAppearanceCatalog::backgroundByPath(QStringLiteral(" ") + picture("moon-sky.webp"))->id,
            QStringLiteral("moon"));
        // A path outside the catalogue gives no entry at all, which is different from the none
        // entry.
        QVERIFY(!SharedAppearanceCatalog::backgroundByPath(QStringLiteral("/home/me/cat.png")));
        QVERIFY(SharedAppearanceCatalog::isFollowAppBackgroundPath(
            QStringLiteral(" __follow_app_background__ ")));

        using quillory::reader::ReaderThemePreset;
        // The ids need not resemble the preset names: dark maps to an app theme, gruvbox to a
        // theme of the reader's own.
        QCOMPARE(SharedAppearanceCatalog::themeIdForReaderPreset(ReaderThemePreset::dark),
                 QStringLiteral("night_voyage"));
        QCOMPARE(SharedAppearanceCatalog::themeIdForReaderPreset(ReaderThemePreset::gruvbox),
                 QStringLiteral("reader_gruvbox"));
        QCOMPARE(SharedAppearanceCatalog::readerPresetForThemeId(QStringLiteral("follow_app")),
                 std::optional(ReaderThemePreset::followApp));
        // An unknown id gives an empty result and does not fall back to some default preset.
        QCOMPARE(SharedAppearanceCatalog::readerPresetForThemeId(QStringLiteral("midnight")), std::nullopt);
    }

    // The system scene offers 8 of the 13 themes and one background fewer than the other two,
    // since it has no follow_app_background card.
    void scenes_data() {
        QTest::addColumn<SharedAppearanceScene>("scene");
        QTest::addColumn<int>("themes");
        QTest::addColumn<int>("backgrounds");
        QTest::addColumn<QString>("opacity");
        // An initial opacity of 0.5 is clamped to the scene's range.
        QTest::newRow("system") << SharedAppearanceScene::system << 8 << 10 << "30%";
        QTest::newRow("reader") << SharedAppearanceScene::reader << 13 << 11 << "50%";
        QTest::newRow("writer") << SharedAppearanceScene::writer << 13 << 11 << "50%";
    }

    // Opens one sheet per scene with the same initial choices and checks its state before any
    // input.
    void scenes() {
        QFETCH(SharedAppearanceScene, scene);
        QFETCH(int, themes);
        QFETCH(int, backgrounds);
        QFETCH(QString, opacity);
        Recorder recorder;
        SharedAppearanceSheetOptions options = optionsFor(scene, recorder);
        options.initialThemeId = QStringLiteral("sky_note");
        // The host passes a path, not an id; the sheet has to find the matching card, paper, by
        // itself.
        options.initialBackgroundPath = picture("paper-texture.webp");
        options.initialOpacity = 0.5;
        SharedAppearanceSheet sheet(*images_, options);
        sheet.resize(860, 560);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));

        QCOMPARE(
            int(sheet.findChildren<SharedAppearanceCard*>(QRegularExpression("^appearanceTheme-")).size()),
            themes);
        QCOMPARE(int(sheet.findChildren<SharedAppearanceCard*>(QRegularExpression("^appearanceBackground-"))
                         .size()),
                 backgrounds);
        // Uses findChild directly, because child() would end the run in the system scene, where
        // this card must be absent.
        QCOMPARE(bool(sheet.findChild<SharedAppearanceCard*>("appearanceBackground-follow_app_background")),
                 scene != SharedAppearanceScene::system);
        QCOMPARE(opacityText(sheet), opacity);
        // The slider counts steps, not percent. Step 20 at 30% makes 1.5% a step in the system
        // scene; step 10 at 50% makes 5% a step in the others.
        QCOMPARE(slider(sheet)->value(), scene == SharedAppearanceScene::system ? 20 : 10);
        QVERIFY(slider(sheet)->isEnabled());
        QCOMPARE(selectedThemes(sheet), QStringList{"sky_note"});
        QCOMPARE(selectedBackgrounds(sheet), QStringList{"paper"});
        QCOMPARE(themeCard(sheet, QStringLiteral("warm_paper"))->toolTip(), QStringLiteral("Warm paper"));
        QCOMPARE(backgroundCard(sheet, QStringLiteral("custom"))->toolTip(), QStringLiteral("Custom"));
        // QLatin1String makes this a comparison of text; two plain char pointers would be compared
        // by address.
        QCOMPARE(child<QLabel>(sheet, QStringLiteral("appearanceThemeSectionTitle"))->text(),
                 QTest::currentDataTag() == QLatin1String("system")
                     ? localization_->translate("settingsThemePreset")
                     : localization_->translate("writerTheme"));
        QCOMPARE(bool(sheet.findChild<QPushButton*>("appearanceRestore")), false);
        // Initial values must not be echoed to the host, not even the opacity that the system
        // scene cut from 0.5 to 0.3.
        QVERIFY(recorder.calls.isEmpty());
        // Every theme card, its check mark included, lies inside its section.
        const QWidget* section = child<QWidget>(sheet, QStringLiteral("appearanceThemeSection"));
        for (const SharedAppearanceCard* card :
             sheet.findChildren<SharedAppearanceCard*>(QRegularExpression("^appearanceTheme-"))) {
            // The card's rectangle is moved into the section's coordinates, since a card may sit
            // in a nested widget. mapTo requires the section to be an ancestor of the card.
            const QRect place(card->mapTo(section, QPoint()), card->size());
            QVERIFY2(section->rect().contains(place), qPrintable(card->objectName()));
        }

        // The row tag goes into the name, giving for example appearance/sheet-reader, so the
        // scenes do not overwrite each other's screenshots.
        const QString name =
            QStringLiteral("appearance/sheet-") + QString::fromLatin1(QTest::currentDataTag());
        QVERIFY(QFileInfo::exists(quillory::test::saveProductScreenshot(sheet, name)));
        const QStringList illegible = quillory::test::illegibleButtons(sheet);
        QVERIFY2(illegible.isEmpty(), qPrintable(illegible.join(u'\n')));
    }

    // Makes theme, background and opacity choices on one sheet and compares the whole log at the
    // end, so a missing, extra or reordered callback fails.
    void choicesReachTheHost() {
        Recorder recorder;
        SharedAppearanceSheetOptions options = optionsFor(SharedAppearanceScene::reader, recorder);
        options.initialThemeId = QStringLiteral("follow_app");
        SharedAppearanceSheet sheet(*images_, options);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));

        // No initial background was given, so none is marked, and without a picture there is no
        // opacity to set.
        QCOMPARE(selectedBackgrounds(sheet), QStringList{"none"});
        QVERIFY(!slider(sheet)->isEnabled());

        QTest::mouseClick(themeCard(sheet, QStringLiteral("reader_gruvbox")), Qt::LeftButton);
        QCOMPARE(selectedThemes(sheet), QStringList{"reader_gruvbox"});
        // The preview must follow the click at once, without waiting for the host to send new
        // options.
        QCOMPARE(sheet.previewPalette().surface,
                 SharedAppearanceCatalog::byId("reader_gruvbox")->preview.surface);

        QTest::mouseClick(backgroundCard(sheet, QStringLiteral("follow_app_background")), Qt::LeftButton);
        QCOMPARE(selectedBackgrounds(sheet), QStringList{"follow_app_background"});
        // Following the app's background does not count as a picture of the sheet's own, so the
        // slider stays disabled until leaves is chosen.
        QVERIFY(!slider(sheet)->isEnabled());

        QTest::mouseClick(backgroundCard(sheet, QStringLiteral("leaves")), Qt::LeftButton);
        QVERIFY(slider(sheet)->isEnabled());
        // Each key press is one step of 0.05 and is reported on its own: two presses from 0 log
        // 0.050 and then 0.100.
        QTest::keyClick(slider(sheet), Qt::Key_Right);
        QTest::keyClick(slider(sheet), Qt::Key_Right);
        QCOMPARE(opacityText(sheet), QStringLiteral("10%"));

        QTest::mouseClick(backgroundCard(sheet, QStringLiteral("none")), Qt::LeftButton);
        QVERIFY(!slider(sheet)->isEnabled());

        // The follow entry is reported as its marker path, while none is reported as an absent
        // path.
        QCOMPARE(recorder.calls, QStringList({"theme:reader_gruvbox", "background:__follow_app_background__",
                                              "background:" + picture("leaves-pattern.webp"), "opacity:0.050",
                                              "opacity:0.100", "background:<none>"}));
    }

    // Uses the picker three times on one sheet: cancelled, answered with blanks, and answered with
    // a path.
    void customPicture() {
        Recorder recorder;
        SharedAppearanceSheetOptions options = optionsFor(SharedAppearanceScene::writer, recorder);
        options.initialBackgroundPath = picture("moon-sky.webp");
        SharedAppearanceSheet sheet(*images_, options);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        // A built-in path marks its own card, not the custom one.
        QCOMPARE(selectedBackgrounds(sheet), QStringList{"moon"});

        // Cancelled: nothing changes and nothing is reported.
        QTest::mouseClick(backgroundCard(sheet, QStringLiteral("custom")), Qt::LeftButton);
        // Waits for the answer first. Right after the click the picker is still suspended, so the
        // checks below would pass without testing anything.
        QTRY_COMPARE(recorder.answers, 1);
        QCOMPARE(selectedBackgrounds(sheet), QStringList{"moon"});
        QVERIFY(recorder.calls.isEmpty());

        // A blank answer counts as cancelled.
        recorder.pickResult = QStringLiteral("  ");
        QTest::mouseClick(backgroundCard(sheet, QStringLiteral("custom")), Qt::LeftButton);
        QTRY_COMPARE(recorder.answers, 2);
        QVERIFY(recorder.calls.isEmpty());

        // A built-in picture has the same file name, but this path starts with the test asset
        // folder and so equals no catalogue path. The sheet has to treat it as the user's own.
        const QString userPicture = assetFolder() + QStringLiteral(
                                                       "/cover/legacy/images/cover/novel-backgrounds/"
                                                       "readest/sand-texture.webp");
        recorder.pickResult = userPicture;
        QTest::mouseClick(backgroundCard(sheet, QStringLiteral("custom")), Qt::LeftButton);
        QTRY_COMPARE(recorder.calls, QStringList{"background:" + userPicture});
        QCOMPARE(selectedBackgrounds(sheet), QStringList{"custom"});
        QVERIFY(slider(sheet)->isEnabled());
        QVERIFY(QFileInfo::exists(
            quillory::test::saveProductScreenshot(sheet, QStringLiteral("appearance/sheet-writer-custom"))));
        const QStringList illegible = quillory::test::illegibleButtons(sheet);
        QVERIFY2(illegible.isEmpty(), qPrintable(illegible.join(u'\n')));
    }

    // The picker returns a valid built-in path here, so an empty log can only be due to the sheet
    // having been hidden.
    void closedWhilePickingReportsNothing() {
        Recorder recorder;
        SharedAppearanceSheetOptions options = optionsFor(SharedAppearanceScene::reader, recorder);
        recorder.pickResult = picture("sand-texture.webp");
        SharedAppearanceSheet sheet(*images_, options);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        // The picker answers on a later turn; the sheet is hidden before.
        QTest::mouseClick(backgroundCard(sheet, QStringLiteral("custom")), Qt::LeftButton);
        sheet.hide();
        // The wait also keeps the recorder and the sheet alive until the suspended picker has
        // finished with them.
        QTRY_COMPARE(recorder.answers, 1);
        QVERIFY(recorder.calls.isEmpty());
    }

    // No catalogue entry has the id midnight. The sheet then marks no card and takes its preview
    // colours from the current theme; it need not be shown, as the constructor already settles
    // both.
    void unknownThemePreviewsTheCurrentTheme() {
        Recorder recorder;
        SharedAppearanceSheetOptions options = optionsFor(SharedAppearanceScene::reader, recorder);
        options.initialThemeId = QStringLiteral("midnight");
        SharedAppearanceSheet sheet(*images_, options);
        QVERIFY(selectedThemes(sheet).isEmpty());
        const AppTheme* current = AppTheme::current();
        QVERIFY(current);
        QCOMPARE(sheet.previewPalette().background, current->tokens().canvas);
        QCOMPARE(sheet.previewPalette().text, current->scheme().onSurface);
    }

    // The absent row passes an empty optional and relies on the look started in initTestCase for
    // its expected classic_light.
    void restoreDefaults_data() {
        QTest::addColumn<std::optional<QString>>("defaultTheme");
        QTest::addColumn<QString>("marked");
        QTest::newRow("given") << std::optional<QString>(QStringLiteral("warm_paper")) << "warm_paper";
        QTest::newRow("absent") << std::optional<QString>() << "classic_light";
    }

    // Starts from night_voyage, which neither row expects, so the mark found at the end must come
    // from the restore.
    void restoreDefaults() {
        QFETCH(std::optional<QString>, defaultTheme);
        QFETCH(QString, marked);
        Recorder recorder;
        SharedAppearanceSheetOptions options = optionsFor(SharedAppearanceScene::system, recorder);
        options.initialThemeId = QStringLiteral("night_voyage");
        options.defaultThemeId = defaultTheme;
        options.defaultBackgroundPath = picture("concrete-texture.webp");
        // Below the system scene's limit of 0.3, so it is not clamped; at 1.5% a step it falls on
        // step 6 and reads 9%.
        options.defaultOpacity = 0.09;
        int restores = 0;
        // Setting this callback makes the restore button appear. Without it, child() below would
        // end the run.
        options.onRestoreDefaults = [&restores] { ++restores; };
        SharedAppearanceSheet sheet(*images_, options);
        auto* button = child<QPushButton>(sheet, QStringLiteral("appearanceRestore"));
        QCOMPARE(button->text(), QStringLiteral("Restore default appearance"));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(restores, 1);
        QCOMPARE(selectedThemes(sheet), QStringList{marked});
        QCOMPARE(selectedBackgrounds(sheet), QStringList{"concrete"});
        QCOMPARE(opacityText(sheet), QStringLiteral("9%"));
        // The host applies its defaults itself.
        QVERIFY(recorder.calls.isEmpty());
    }

    // setOptions takes over an initial value only if it differs from the previous options, not
    // from what is marked. The user's sky_note therefore survives a repeated classic_light, while
    // the opacity moves from 0.2 to 0.4; a later change to green_field replaces the user's choice.
    void newInputsOnlyWhenTheyChanged() {
        Recorder recorder;
        SharedAppearanceSheetOptions options = optionsFor(SharedAppearanceScene::reader, recorder);
        options.initialThemeId = QStringLiteral("classic_light");
        options.initialOpacity = 0.2;
        SharedAppearanceSheet sheet(*images_, options);
        QTest::mouseClick(themeCard(sheet, QStringLiteral("sky_note")), Qt::LeftButton);

        // The host has not caught up: same initial theme, a new opacity.
        SharedAppearanceSheetOptions again = optionsFor(SharedAppearanceScene::reader, recorder);
        again.initialThemeId = QStringLiteral("classic_light");
        again.initialOpacity = 0.4;
        sheet.setOptions(again);
        QCOMPARE(selectedThemes(sheet), QStringList{"sky_note"});
        QCOMPARE(opacityText(sheet), QStringLiteral("40%"));

        SharedAppearanceSheetOptions moved = again;
        moved.initialThemeId = QStringLiteral("green_field");
        sheet.setOptions(moved);
        QCOMPARE(selectedThemes(sheet), QStringList{"green_field"});
    }

    // The settings host: every choice is applied to the current appearance.
    void settingsHostAppliesChoices() {
        // Plays the app's stored appearance: the binding hands out copies of it and each publish
        // replaces it, so every choice builds on the result of the one before.
        AppAppearanceState state{QStringLiteral("classic_light")};
        QList<AppAppearanceState> published;
        int restores = 0;
        AppAppearanceSheetBinding binding;
        binding.current = [&state] { return state; };
        binding.publish = [&](const AppAppearanceState& next) {
            published << next;
            state = next;
        };
        binding.pickCustomBackground = []() -> QCoro::Task<std::optional<QString>> {
            co_return std::nullopt;
        };
        binding.restoreDefaults = [&restores] { ++restores; };
        SharedAppearanceSheet sheet(*images_, AppAppearanceSheetHost::systemOptions(binding, sheetPanel()));
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QCOMPARE(child<QLabel>(sheet, QStringLiteral("appearanceSheetTitle"))->text(),
                 localization_->translate("settingsAppearanceSection"));
        QCOMPARE(selectedThemes(sheet), QStringList{"classic_light"});
        QCOMPARE(selectedBackgrounds(sheet), QStringList{"none"});

        QTest::mouseClick(themeCard(sheet, QStringLiteral("night_voyage")), Qt::LeftButton);
        QCOMPARE(state.presetId, QStringLiteral("night_voyage"));

        QTest::mouseClick(backgroundCard(sheet, QStringLiteral("sand")), Qt::LeftButton);
        QVERIFY(state.background);
        QCOMPARE(state.background->kind, AppBackgroundKind::Asset);
        QCOMPARE(state.background->imagePath, picture("sand-texture.webp"));
        // There was no picture before, so the opacity comes from the default for pictures.
        QCOMPARE(state.background->opacity, kDefaultPictureOpacity);

        // End jumps to the slider's maximum in a single change. QCOMPARE is tolerant for doubles,
        // so the value need not equal 0.3 to the last bit.
        QTest::keyClick(slider(sheet), Qt::Key_End);
        QCOMPARE(state.background->opacity, 0.3);
        QCOMPARE(opacityText(sheet), QStringLiteral("30%"));

        QTest::mouseClick(backgroundCard(sheet, QStringLiteral("none")), Qt::LeftButton);
        // Choosing none stores an explicit spec instead of clearing the optional.
        QCOMPARE(state.background, std::optional(AppBackgroundSpec::none()));
        // One publish for each choice: night_voyage, sand, the End key and none.
        QCOMPARE(published.size(), 4);

        QTest::mouseClick(child<QPushButton>(sheet, QStringLiteral("appearanceRestore")), Qt::LeftButton);
        QCOMPARE(restores, 1);
        // The restore callback here only counts and leaves the state alone, so these marks are the
        // sheet's own, taken from the defaults in the system options.
        QCOMPARE(selectedThemes(sheet), QStringList{"warm_paper"});
        QCOMPARE(selectedBackgrounds(sheet), QStringList{"concrete"});
    }
};

// The class with Q_OBJECT is defined in a source file, so the moc output has to be included after
// it; otherwise its meta-object code would not be linked.
QUILLORY_TEST_CLASS(SharedAppearanceSheetTest)
#include "shared_appearance_sheet_test.moc"
