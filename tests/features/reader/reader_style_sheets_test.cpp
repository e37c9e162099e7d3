/*
 * Drives the reader's style sheets, from single widgets up to a whole reader page. The small tests
 * build a sheet or tab with recording callbacks, act on it and compare what was reported. The page
 * tests go through OpenReader, which wires a ReaderPage to in-memory storage, a scripted file
 * dialog and gated fonts, then open panels and look at the live style, the saved style or the
 * toasts. Font files arrive when a test opens their gate, so loading states can be observed. The
 * Chinese texts are installed once in initTestCase, and the rows on labels depend on them.
 */
#include "test_registry.h"

#include "product_look.h"
#include "task_runner.h"
#include "test_locations.h"

#include "core/shared_completion.h"
#include "features/cover/application/cover_font_service.h"
#include "features/reader/application/reader_content_source.h"
#include "features/reader/application/reader_quick_font_options.h"
#include "features/reader/application/reader_style_controller.h"
#include "features/reader/data/reader_local_state_repository.h"
#include "features/reader/domain/reader_copy.h"
#include "features/reader/presentation/reader_brightness_sheet.h"
#include "features/reader/presentation/reader_chrome.h"
#include "features/reader/presentation/reader_content_view.h"
#include "features/reader/presentation/reader_page.h"
#include "features/reader/presentation/reader_quick_typeset_sheet.h"
#include "features/reader/presentation/reader_setting_slider.h"
#include "features/reader/presentation/reader_settings_sheet.h"
#include "features/reader/presentation/reader_typeset_settings.h"
#include "features/reader/presentation/reader_typeset_sheet.h"
#include "l10n/localization_scope.h"
#include "l10n/localized_text.h"
#include "l10n/quillory_asset_loader.h"
#include "platform/preferences/preference_store.h"
#include "shared/appearance/app_background_images.h"
#include "shared/appearance/app_theme.h"
#include "shared/appearance/fonts/app_font_catalog.h"
#include "shared/appearance/fonts/runtime_font_loader.h"
#include "shared/appearance/sheet/shared_appearance_sheet.h"
#include "shared/assets/app_asset_store.h"
#include "shared/panels/shared_panel_compact_segment_picker.h"
#include "shell/app_file_picker.h"
#include "shell/app_panel.h"
#include "shell/app_toast_service.h"
#include "shell/toast_overlay.h"
#include "shown_toasts.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace quillory;
using namespace quillory::reader;
using quillory::test::run;

namespace readerstylesheetstest {

const QString kCatalogAsset = QString::fromLatin1(appearance::kFontCatalogAsset);

// The entries differ where the tests need it: ids and families are distinct for alpha and upper,
// so a mix-up of the two shows; one file name ends in upper-case .TTF; one font is a woff2 file;
// and the system entry has no file at all. The font with the id lost is never given a gate, so its
// load fails.
const QByteArray kFontCatalog = R"([
  {"id": "upper", "name": "Upper Serif", "family": "upperserif", "asset": "assets/fonts/Upper.TTF"},
  {"id": "woff", "name": "Web only", "family": "webonly", "asset": "assets/fonts/web.woff2"},
  {"id": "alpha", "name": "Alpha", "family": "alphaserif", "asset": "assets/fonts/alpha.otf"},
  {"id": "lost", "name": "Lost", "family": "lostserif", "asset": "assets/fonts/lost.ttf"},
  {"id": "qingsongshouxietiyi", "name": "文鼎楷书", "family": "qingsongshouxietiyi", "asset": "assets/fonts/ukai.ttc"},
  {"id": "lxgwwenkai", "name": "霞鹜文楷", "family": "lxgwwenkai", "asset": "assets/fonts/LXGWWenKai-Regular.ttf"},
  {"id": "system-default", "name": "系统默认", "family": "none", "isSystem": true}
])";

// Serves the catalogue and holds each font file until its gate opens; the
// files are the shipped serif font. Unserved paths fail.
class GatedFontAssets final : public assets::AppAssetStore {
public:
    // The bytes are read once here, so each served font path later yields the same font data.
    GatedFontAssets() {
        QFile serif(test::builtAssetFolder() + QStringLiteral("/fonts/DejaVuSerif.ttf"));
        serif.open(QIODevice::ReadOnly);
        fontBytes_ = serif.readAll();
    }
    // Asking for a gate is also what makes its path served. Later calls for the same path return
    // the same gate, so a test can finish exactly the one a pending read waits on. The path must
    // match the catalogue letter for letter, as in Upper.TTF.
    std::shared_ptr<SharedCompletion> gate(const QString& path) {
        std::shared_ptr<SharedCompletion>& held = gates_[path];
        if (!held) held = std::make_shared<SharedCompletion>();
        return held;
    }
    // The catalogue is answered without a gate, so the font options can appear while the font
    // files are still held back.
    QCoro::Task<QByteArray> readBytes(QString assetPath) const override {
        if (assetPath == kCatalogAsset) co_return kFontCatalog;
        // The coroutine keeps its own share of the gate across the wait. value() is used because
        // this method is const and must not add an entry for an unserved path.
        const std::shared_ptr<SharedCompletion> held = gates_.value(assetPath);
        if (!held) throw assets::AssetError(assetPath, QStringLiteral("not served"));
        co_await held->wait();
        // This reads a member after the wait, so the asset store has to outlive a pending read.
        // The tests declare their fonts before the sheet for that reason among others.
        co_return fontBytes_;
    }

private:
    QByteArray fontBytes_;
    QHash<QString, std::shared_ptr<SharedCompletion>> gates_;
};

// The order of the members matters: the catalogue refers to the assets, the loader to both, and
// the font service is built from the catalogue and the loader. Destruction runs the other way, so
// each is gone before what it refers to.
struct GatedFonts {
    GatedFontAssets assets;
    appearance::AppFontCatalog catalog{assets};
    appearance::RuntimeFontLoader loader{catalog, assets};
    std::shared_ptr<cover::CoverFontService> fonts = std::make_shared<cover::CoverFontService>(catalog, loader);
};

// What the quick sheet handed to the page, in order.
struct QuickCalls {
    QStringList calls;
    // The callbacks capture this object, so it has to stay in place and outlive the sheet that
    // holds them. Numbers are logged in short form: 21.0 becomes "size 21".
    ReaderQuickTypesetActions actions() {
        ReaderQuickTypesetActions actions;
        actions.fontSize = [this](double v) { calls << QStringLiteral("size %1").arg(v); };
        actions.lineHeight = [this](double v) { calls << QStringLiteral("line %1").arg(v); };
        actions.paragraphSpacing = [this](double v) { calls << QStringLiteral("spacing %1").arg(v); };
        // The preset itself is not logged, so a test sees that and when a preset was set, but not
        // which one.
        actions.fontPreset = [this](ReaderFontFamilyPreset) { calls << QStringLiteral("preset"); };
        // A cleared family is logged as "custom none", which keeps it apart from no call at all.
        actions.customFont = [this](const std::optional<QString>& family) {
            calls << QStringLiteral("custom %1").arg(family.value_or(QStringLiteral("none")));
        };
        return actions;
    }
};

// The code is made equal to the id, so a test on order or filtering needs just one name for each
// font.
cover::CoverFontItem font(const QString& id, const QString& name, std::optional<QString> asset, bool system = false) {
    cover::CoverFontItem item;
    item.id = id;
    item.code = id;
    item.name = name;
    item.assetPath = std::move(asset);
    item.isSystem = system;
    return item;
}

// Fixed colours for the sheets that are built without a page.
controls::SharedPanelColors lightColors() {
    return ReaderColors::fromPalette(ReaderThemePalette::fromPreset(ReaderThemePreset::classicLight)).panel();
}

// One chapter of a novel, loaded at once.
class SheetSource final : public ReaderContentSource {
public:
    // The ids asked for are echoed back, but the one chapter is always c0. A caller therefore has
    // to ask for c0 if the initial chapter is to exist in the book.
    QCoro::Task<ReaderBookSnapshot> loadBook(QString initialChapterId, QString workId) override {
        ReaderBookSnapshot book;
        book.workId = workId;
        book.title = QStringLiteral("雪夜");
        book.initialChapterId = initialChapterId;
        ReaderChapterSnapshot chapter;
        chapter.id = QStringLiteral("c0");
        chapter.title = QStringLiteral("第1章　雪夜");
        QStringList paragraphs;
        // Twelve equal paragraphs, joined by blank lines, give the page a body of text to lay out.
        for (int i = 0; i < 12; ++i) {
            paragraphs << QStringLiteral("夜色沉沉，城门外的风裹着细雪，一路吹进了长街尽头那间不起眼的茶馆。掌柜的正低头拨着算盘。");
        }
        chapter.content = paragraphs.join(QStringLiteral("\n\n"));
        // The chapter comes with its text, so the snapshot marks it as loaded.
        chapter.contentLoaded = true;
        book.chapters.push_back(chapter);
        co_return book;
    }
};

// Answers the file dialog with a fixed file, or with a cancel.
class OneFile final : public app::FileDialogs {
public:
    explicit OneFile(std::optional<QString> path) : path_(std::move(path)) {}
    // The request is counted before the answer, so a cancelled dialog counts as well. An empty
    // optional is the cancel; a path comes back as a list of one.
    QCoro::Task<std::optional<QStringList>> openFiles(app::FileDialogRequest) override {
        ++asked;
        if (!path_) co_return std::nullopt;
        co_return QStringList{*path_};
    }
    QCoro::Task<std::optional<QString>> openFolder(QString) override { co_return std::nullopt; }
    int asked = 0;

private:
    std::optional<QString> path_;
};

// A reader page in a window of its own, with a toast host and the sheets' services.
struct OpenReader {
    // Builds the page, waits until it shows the book and then sets the style under test. Some
    // members must already exist at that point, above all the fonts, the store and the window,
    // which the page is handed here.
    explicit OpenReader(ReaderThemePreset theme = ReaderThemePreset::warmPaper, bool immersive = false) {
        ReaderPageInputs inputs;
        inputs.source = std::make_shared<SheetSource>();
        inputs.store = store;
        inputs.workId = QStringLiteral("w");
        inputs.chapterId = QStringLiteral("c0");
        ReaderPageDependencies dependencies;
        // The toast service asks for its window through this callback, which captures the struct.
        // The struct must therefore stay where it was built.
        dependencies.toast = std::make_shared<const app::AppToastService>([this] { return &window; });
        dependencies.backgroundImages = std::make_shared<appearance::AppBackgroundImages>(test::builtAssetFolder());
        dependencies.fonts = fonts.fonts;
        // A plain pointer: the loader stays owned by the fonts member.
        dependencies.fontLoader = &fonts.loader;
        dependencies.filePicker = std::make_shared<app::AppFilePicker>(dialogs);
        dependencies.imageFolder = folder.path();
        window.resize(900, 720);
        // The window is the page's parent and deletes it. No layout joins the two, so the page
        // gets its size by hand, the same 900 by 720 as the window.
        page = new ReaderPage(std::move(inputs), std::move(dependencies), &window);
        page->resize(900, 720);
        window.show();
        // The book arrives through the event loop, so the constructor waits up to five seconds for
        // it. On a timeout the macro returns from the constructor and the style below is not
        // applied.
        QTRY_COMPARE_WITH_TIMEOUT(page->controller().screenState(), ReaderScreenState::reading, 5000);
        ReaderStyleState style = page->controller().styleState();
        style.themePreset = theme;
        // A fresh style names lxgwwenkai and the app's background. Both are cleared, so no page
        // test hangs on a font file that has no gate here or on a picture behind the text.
        style.customFontFamily = std::nullopt;
        style.immersive = immersive;
        style.backgroundImagePath = std::nullopt;
        page->controller().style().updateState(style);
    }

    // Null while no panel is open. The tests wait on both states, since opening and closing go
    // through the event loop.
    app::AppPanelLayer* layer() const { return window.findChild<app::AppPanelLayer*>(); }
    // Reads what was really stored, not the page's live style. It is empty until a first save, so
    // the callers supply a default style.
    std::optional<ReaderStyleState> saved() const { return run(store->loadStyle()); }

    // Members are destroyed from last to first. The window therefore goes before the folder, the
    // fonts, the dialogs and the store, and takes the page with it while these services are still
    // alive.
    QTemporaryDir folder;
    GatedFonts fonts;
    // Shared with the page's file picker, and kept here so that a test can change the answer
    // later. It starts out as a cancel.
    std::shared_ptr<OneFile> dialogs = std::make_shared<OneFile>(std::nullopt);
    std::shared_ptr<MemoryReaderLocalStateRepository> store = std::make_shared<MemoryReaderLocalStateRepository>();
    QWidget window;
    // Owned by the window, so it is not deleted here.
    ReaderPage* page = nullptr;
};

// The product's texts in one language for the scope's life.
class SheetTexts {
public:
    // The language is written first, so that it is in the preferences when the scope initializes;
    // the scope is installed last, once it is ready.
    explicit SheetTexts(const QString& language)
        : scope_(preferences_, l10n::QuilloryAssetLoader(test::sourceAssetFolder())) {
        preferences_.writeString(l10n::LocalizationScope::preferenceKey(), language);
        scope_.initialize();
        scope_.install();
    }

private:
    // Declared before the scope, which is built with it and has to be destroyed first.
    platform::MemoryPreferenceStore preferences_;
    l10n::LocalizationScope scope_;
};

}  // namespace readerstylesheetstest

using namespace readerstylesheetstest;

// Q_OBJECT in a source file needs the generated moc file included after the class, as is done at
// the end. Qt Test runs each private slot as a test, and a slot with the same name plus _data
// first supplies its rows.
class ReaderStyleSheetsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before the first test function and before the row functions. The label and
    // status rows build their expected texts there, so the language has to be in place by then.
    void initTestCase() {
        quillory::test::applyProductLook();
        texts_ = std::make_unique<SheetTexts>(u"zh"_qs);
    }
    // Drops the texts as soon as the last test is done, without waiting for the test object to go.
    void cleanupTestCase() { texts_.reset(); }

    void fontOptionsKeepTheEngineFilesInRankOrder() {
        // Eight fonts go in, out of order, and six come out. The plain woff2 font and the one
        // without a file are dropped, while ttc and the upper-case TTF ending are kept.
        const QList<ReaderQuickFontOption> options = readerQuickFontOptions({
            font(u"zeta"_qs, u"Zeta"_qs, u"fonts/z.otf"_qs),
            font(u"upper"_qs, u"Upper"_qs, u"fonts/Upper.TTF"_qs),
            font(u"woff"_qs, u"Web"_qs, u"fonts/web.woff2"_qs),
            font(u"qingsongshouxietiyi"_qs, u"Hand"_qs, u"fonts/hand.ttc"_qs),
            font(u"nofile"_qs, u"Nothing"_qs, std::nullopt),
            font(u"system-default"_qs, u"System"_qs, u"fonts/system.woff2"_qs, true),
            font(u"alpha"_qs, u"Alpha"_qs, u"fonts/alpha.ttf"_qs),
            font(u"lxgwwenkai"_qs, u"Wenkai"_qs, u"fonts/wenkai.ttf"_qs),
        });
        QStringList ids;
        for (const ReaderQuickFontOption& option : options) ids << option.id;
        // The system font stays whatever its file; ties of rank 100 go by name.
        QCOMPARE(ids, (QStringList{u"system-default"_qs, u"lxgwwenkai"_qs, u"qingsongshouxietiyi"_qs, u"alpha"_qs,
                                   u"upper"_qs, u"zeta"_qs}));
        // The system option stands for a preset, while a catalogue font such as lxgwwenkai carries
        // none. That difference decides which callback a choice ends in.
        QCOMPARE(options.first().preset, std::optional(ReaderFontFamilyPreset::system));
        QVERIFY(!options.at(1).preset);
    }

    // The one typesetting sheet takes its page's names, texts, smallest size
    // and spacing; it hands every step to the page, and reports the style
    // only when it moved.
    void theTypesetSheetTakesItsPagesLook_data() {
        QTest::addColumn<double>("minFontSize");
        QTest::addColumn<int>("gapAfterFonts");
        QTest::newRow("from 13, no gap") << 13.0 << 0;
        QTest::newRow("from 14, a gap of 4") << 14.0 << 4;
    }

    void theTypesetSheetTakesItsPagesLook() {
        QFETCH(double, minFontSize);
        QFETCH(int, gapAfterFonts);
        GatedFonts fonts;
        QuickCalls calls;
        ReaderStyleState style;
        // Starts at the smallest size, so that the first step down below meets the limit at once.
        style.fontSize = minFontSize;
        ReaderTypesetSheet sheet(*fonts.fonts, {&fonts.assets, &fonts.loader, u"zh"_qs}, lightColors(), style,
                                 {.objectPrefix = u"sample-typeset"_qs,
                                  .fontTitle = u"Typeface"_qs,
                                  .fontSizeLabel = u"Size"_qs,
                                  .minFontSize = minFontSize,
                                  .gapAfterFonts = gapAfterFonts,
                                  .extraBottomSpace = 20},
                                 calls.actions());
        QCOMPARE(sheet.objectName(), u"sample-typeset-sheet"_qs);
        // The object names are built from the prefix, so each part must answer to the page's own
        // name, such as sample-typeset-size.
        for (const QString& part : {u"fonts"_qs, u"size"_qs, u"line-height"_qs, u"paragraph-spacing"_qs}) {
            QVERIFY2(sheet.findChild<QWidget*>(u"sample-typeset-"_qs + part), qPrintable(part));
        }
        bool titled = false;
        for (const QLabel* label : sheet.findChildren<QLabel*>()) titled = titled || label->text() == u"Typeface"_qs;
        QVERIFY(titled);
        const QList<QWidget*> gaps = sheet.findChildren<QWidget*>();
        // The gap has no name, so it is known by its shape: a childless widget whose least and
        // greatest heights both equal the asked gap. Without the check for more than 0, an empty
        // widget fixed at height 0 could pass for a gap that was not asked for.
        const bool hasGap = std::any_of(gaps.cbegin(), gaps.cend(), [gapAfterFonts](const QWidget* widget) {
            return gapAfterFonts > 0 && widget->minimumHeight() == gapAfterFonts &&
                   widget->maximumHeight() == gapAfterFonts && widget->children().isEmpty();
        });
        QCOMPARE(hasGap, gapAfterFonts > 0);

        QSignalSpy moved(&sheet, &ReaderTypesetSheet::styleChanged);
        // With a minimum of 13 the step down stays at 13: the page hears "size 13", but
        // styleChanged stays silent because nothing moved. The next step up gives 14 and one
        // signal.
        sheet.adjustFontSize(-1);
        QCOMPARE(calls.calls, QStringList{QStringLiteral("size %1").arg(minFontSize)});
        QCOMPARE(moved.count(), 0);
        sheet.adjustFontSize(1);
        QCOMPARE(moved.count(), 1);
        QCOMPARE(sheet.style().fontSize, minFontSize + 1);
    }

    void theFontSizeStepsWithinItsRange_data() {
        QTest::addColumn<double>("start");
        QTest::addColumn<int>("delta");
        QTest::addColumn<QString>("reported");
        // Within the range a step is one: 20 goes to 21. The quick sheet runs from 13 to 32, and a
        // step past either end reports the end itself.
        QTest::newRow("up") << 20.0 << 1 << u"size 21"_qs;
        QTest::newRow("up at 32") << 32.0 << 1 << u"size 32"_qs;
        QTest::newRow("down at 13") << 13.0 << -1 << u"size 13"_qs;
    }

    void theFontSizeStepsWithinItsRange() {
        QFETCH(double, start);
        QFETCH(int, delta);
        QFETCH(QString, reported);
        GatedFonts fonts;
        QuickCalls calls;
        ReaderStyleState style;
        style.fontSize = start;
        ReaderQuickTypesetSheet sheet(*fonts.fonts, {&fonts.assets, &fonts.loader, u"zh"_qs}, lightColors(), style,
                                      calls.actions());
        sheet.adjustFontSize(delta);
        // At a limit the page still hears the size, and so saves the style.
        QCOMPARE(calls.calls, QStringList{reported});
    }

    void aLineHeightOffTheStepsMarksNoSegment_data() {
        QTest::addColumn<double>("lineHeight");
        QTest::addColumn<int>("marked");
        // The segment has to match the stored value; the nearest one is not marked instead. So
        // 1.72 gives -1, no selection, while 1.6 is the second segment, index 1.
        QTest::newRow("stored 1.72") << 1.72 << -1;
        QTest::newRow("default 1.6") << 1.6 << 1;
    }

    void aLineHeightOffTheStepsMarksNoSegment() {
        QFETCH(double, lineHeight);
        QFETCH(int, marked);
        GatedFonts fonts;
        QuickCalls calls;
        ReaderStyleState style;
        style.lineHeight = lineHeight;
        ReaderQuickTypesetSheet sheet(*fonts.fonts, {&fonts.assets, &fonts.loader, u"zh"_qs}, lightColors(), style,
                                      calls.actions());
        QCOMPARE(sheet.lineHeightPicker()->selectedIndex(), marked);
    }

    void aSystemFontClearsTheCustomFamilyFirst() {
        GatedFonts fonts;
        QuickCalls calls;
        ReaderStyleState style;
        // This is the family, not the id: the catalogue has to be known before alphaserif can be
        // traced to the option alpha, hence the wait below.
        style.customFontFamily = u"alphaserif"_qs;
        ReaderQuickTypesetSheet sheet(*fonts.fonts, {&fonts.assets, &fonts.loader, u"zh"_qs}, lightColors(), style,
                                      calls.actions());
        QTRY_VERIFY(sheet.areFontOptionsReady());
        QCOMPARE(sheet.resolveSelectedFontId(), u"alpha"_qs);
        // The system entry has no font file, so this choice ends without a gate being opened.
        run(sheet.selectFont(u"system-default"_qs));
        // The log keeps the order of the calls, so setting the preset before clearing the family
        // would fail here.
        QCOMPARE(calls.calls, (QStringList{u"custom none"_qs, u"preset"_qs}));
        QCOMPARE(sheet.resolveSelectedFontId(), u"system-default"_qs);
    }

    void aCatalogueFontIsSetOnlyOnceLoaded() {
        GatedFonts fonts;
        const std::shared_ptr<SharedCompletion> gate = fonts.assets.gate(u"assets/fonts/alpha.otf"_qs);
        QuickCalls calls;
        // Held by pointer so that the sheet can be destroyed in the middle of a load further down.
        auto sheet = std::make_unique<ReaderQuickTypesetSheet>(
            *fonts.fonts, appearance::SharedFontCardContext{&fonts.assets, &fonts.loader, u"zh"_qs}, lightColors(),
            ReaderStyleState{}, calls.actions());
        QTRY_VERIFY(sheet->areFontOptionsReady());
        // The task starts running at the call and stops at the closed gate. That leaves a moment
        // in which the font is marked as loading and the page has heard nothing yet.
        QCoro::Task<void> choosing = sheet->selectFont(u"alpha"_qs);
        QCOMPARE(sheet->loadingFontId(), std::optional(u"alpha"_qs));
        QVERIFY(calls.calls.isEmpty());
        gate->finish();
        // The task can be moved but not copied. Running it to its end after the gate opened lets
        // the sheet finish the choice before the log is compared.
        run(std::move(choosing));
        QCOMPARE(calls.calls, QStringList{u"custom alphaserif"_qs});
        QCOMPARE(sheet->resolveSelectedFontId(), u"alpha"_qs);
        QVERIFY(!sheet->loadingFontId());
        // A font that cannot load keeps the previous one, silently.
        run(sheet->selectFont(u"lost"_qs));
        // The lost font has no gate, so its read throws. The choice still ends normally, and the
        // log is the same as before it.
        QCOMPARE(calls.calls, QStringList{u"custom alphaserif"_qs});
        QCOMPARE(sheet->resolveSelectedFontId(), u"alpha"_qs);
        // A load that ends after the sheet closed is dropped.
        const std::shared_ptr<SharedCompletion> late = fonts.assets.gate(u"assets/fonts/Upper.TTF"_qs);
        // The load is left waiting at its gate while the sheet is destroyed, then the gate opens.
        // The resumed task may no longer use the sheet. The log outlives the sheet, so a late
        // report to the page would be seen here.
        QCoro::Task<void> lateChoice = sheet->selectFont(u"upper"_qs);
        sheet.reset();
        late->finish();
        run(std::move(lateChoice));
        QCOMPARE(calls.calls, QStringList{u"custom alphaserif"_qs});
    }

    void anUnknownStoredFamilyStaysSelectedWhenAnOptionCarriesIt() {
        GatedFonts fonts;
        QuickCalls calls;
        ReaderStyleState style;
        // The catalogue knows no font of that code, but an option has that id.
        style.customFontFamily = u"upper"_qs;
        ReaderQuickTypesetSheet sheet(*fonts.fonts, {&fonts.assets, &fonts.loader, u"zh"_qs}, lightColors(), style,
                                      calls.actions());
        QTRY_VERIFY(sheet.areFontOptionsReady());
        // The catalogue's family for this font is upperserif, so the stored text can match by the
        // option's id alone.
        QCOMPARE(sheet.resolveSelectedFontId(), u"upper"_qs);
    }

    void brightnessStaysWithinItsRange_data() {
        QTest::addColumn<double>("stored");
        QTest::addColumn<double>("opened");
        // The range is 0.1 to 1: 0.05 and 0 are raised to 0.1, 1.4 is lowered to 1, and 0.6 lies
        // inside and is kept.
        QTest::newRow("0.05 opens at 0.1") << 0.05 << 0.1;
        QTest::newRow("0 opens at 0.1") << 0.0 << 0.1;
        QTest::newRow("0.6 stays") << 0.6 << 0.6;
        QTest::newRow("1.4 opens at 1") << 1.4 << 1.0;
    }

    void brightnessStaysWithinItsRange() {
        QFETCH(double, stored);
        QFETCH(double, opened);
        appearance::AppBackgroundImages images(test::builtAssetFolder());
        ReaderStyleState style;
        style.pageBrightness = stored;
        QList<double> reported;
        ReaderBrightnessActions actions;
        actions.brightness = [&reported](double value) { reported << value; };
        ReaderBrightnessSheet sheet(images, lightColors(), style, actions);
        QCOMPARE(sheet.draftBrightness(), opened);
        // Dragged to its left end the slider gives 0.1, never 0.
        sheet.brightnessSlider()->setValue(ReaderBrightnessSheet::kSliderSteps / 2);
        // The move to the middle came first because a slider reports a value only when it changes.
        // A sheet that opened at 0.1 may already stand at the left end, and setting 0 there would
        // report nothing.
        sheet.brightnessSlider()->setValue(0);
        QCOMPARE(reported.size(), 2);
        QCOMPARE(reported.last(), 0.1);
    }

    void theDraftFollowsTheStyleUnlessTheSliderIsHeld() {
        appearance::AppBackgroundImages images(test::builtAssetFolder());
        ReaderStyleState style;
        ReaderBrightnessSheet sheet(images, lightColors(), style, {});
        style.pageBrightness = 0.5;
        style.themePreset = ReaderThemePreset::nightVoyage;
        // With the slider free, a new style from outside replaces both the brightness and the
        // theme of the draft.
        sheet.setStyle(style);
        QCOMPARE(sheet.draftBrightness(), 0.5);
        QCOMPARE(sheet.draftTheme(), ReaderThemePreset::nightVoyage);
        // The signal is sent by hand to put the sheet in its held state without mouse events. It
        // is never released here, so the 0.8 that follows has to leave the draft at 0.5 and not
        // pull the slider from under the finger.
        Q_EMIT sheet.brightnessSlider()->sliderPressed();
        style.pageBrightness = 0.8;
        sheet.setStyle(style);
        QCOMPARE(sheet.draftBrightness(), 0.5);
    }

    void aThemeIdWithoutAReaderPresetChangesNothing() {
        appearance::AppBackgroundImages images(test::builtAssetFolder());
        QList<ReaderThemePreset> themes;
        ReaderBrightnessActions actions;
        actions.theme = [&themes](ReaderThemePreset preset) { themes << preset; };
        ReaderBrightnessSheet sheet(images, lightColors(), ReaderStyleState{}, actions);
        sheet.chooseThemeId(u"no-such-theme"_qs);
        QVERIFY(themes.isEmpty());
        // The draft is still the theme of a fresh style, so the unknown id neither reached the
        // page nor changed the sheet.
        QCOMPARE(sheet.draftTheme(), ReaderThemePreset::followApp);
        // The id comes from the catalogue's own mapping, so this test does not depend on how the
        // id is spelt.
        sheet.chooseThemeId(appearance::SharedAppearanceCatalog::themeIdForReaderPreset(ReaderThemePreset::nightVoyage));
        QCOMPARE(themes, QList<ReaderThemePreset>{ReaderThemePreset::nightVoyage});
    }

    void theSheetLabelsComeFromTheirKeys_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("key");
        // The options carry just the fields a label is chosen by: the reader preset for a theme,
        // the id and the custom mark for a background.
        appearance::SharedAppearanceThemeOption warm;
        warm.readerPreset = ReaderThemePreset::warmPaper;
        appearance::SharedAppearanceThemeOption gray;
        gray.readerPreset = ReaderThemePreset::gray;
        appearance::SharedAppearanceBackgroundOption scrapbook{u"scrapbook"_qs, {}, {}, false};
        appearance::SharedAppearanceBackgroundOption custom{u"custom"_qs, {}, {}, true};
        appearance::SharedAppearanceBackgroundOption other{u"unheard"_qs, {}, {}, false};
        QTest::newRow("warm paper") << readerSharedThemeLabel(warm) << l10n::textOf(u"themeWarmPaper"_qs);
        QTest::newRow("gray") << readerSharedThemeLabel(gray) << l10n::textOf(u"writerThemeGray"_qs);
        QTest::newRow("scrapbook") << readerSharedBackgroundLabel(scrapbook)
                                   << l10n::textOf(u"readerScrapbookBackgroundPreset"_qs);
        QTest::newRow("custom") << readerSharedBackgroundLabel(custom)
                                << l10n::textOf(u"readerCustomBackgroundPreset"_qs);
        // A background id without a label of its own falls back to the general background text.
        QTest::newRow("other") << readerSharedBackgroundLabel(other) << l10n::textOf(u"writerBackground"_qs);
    }

    void theSheetLabelsComeFromTheirKeys() {
        QFETCH(QString, label);
        QFETCH(QString, key);
        QCOMPARE(label, key);
    }

    void theSlidersShowTheirValues_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shown");
        // The two spacings show two decimals, so -0.5 reads "-0.50" and 4 reads "4.00"; the weight
        // and the margin show whole numbers.
        QTest::newRow("letter spacing -0.5") << u"letterSpacing"_qs << -0.5 << u"-0.50"_qs;
        QTest::newRow("word spacing 4") << u"wordSpacing"_qs << 4.0 << u"4.00"_qs;
        QTest::newRow("font weight 300") << u"fontWeight"_qs << 300.0 << u"300"_qs;
        QTest::newRow("top margin 160") << u"marginTop"_qs << 160.0 << u"160"_qs;
    }

    void theSlidersShowTheirValues() {
        QFETCH(QString, field);
        QFETCH(double, value);
        QFETCH(QString, shown);
        // One style carries the values of all four rows; the field name then picks the slider to
        // look at.
        ReaderStyleState style;
        style.letterSpacing = -0.5;
        style.wordSpacing = 4;
        style.fontWeight = 300;
        style.marginTop = 160;
        ReaderStyleController controller(style);
        ReaderTypesetSettings tab(lightColors(), controller, {});
        ReaderSettingSlider* slider = tab.slider(field);
        // Stops the test before the slider is used if the tab has none for that field.
        QVERIFY(slider != nullptr);
        QCOMPARE(slider->valuePill()->text(), shown);
        QCOMPARE(slider->value(), value);
    }

    void aTypesetControlUpdatesTheStyleThenTellsTheOwner() {
        ReaderStyleController controller;
        QList<ReaderTextAlign> seen;
        // The callback reads the controller at the moment it is told. Had the tab called it before
        // updating the style, it would have recorded justify instead of right.
        ReaderTypesetSettings tab(lightColors(), controller, [&] { seen << controller.state().textAlign; });
        QVERIFY(tab.alignButton(ReaderTextAlign::justify)->isChecked());
        tab.alignButton(ReaderTextAlign::right)->click();
        QCOMPARE(seen, QList<ReaderTextAlign>{ReaderTextAlign::right});
        // The inner slider counts steps, not the margin itself: step 16 stands for a left margin
        // of 48.
        tab.slider(u"marginLeft"_qs)->slider()->setValue(16);
        QCOMPARE(controller.state().marginLeft, 48.0);
        // A fresh style is immersive, so one click turns it off.
        tab.immersiveSwitch()->click();
        QVERIFY(!controller.state().immersive);
    }

    void theTabSwitchShowsOnlyWithReadAloud() {
        ReaderStyleController controller;
        ReaderSettingsSheet plain(lightColors(), controller, {});
        QVERIFY(plain.tabBar() == nullptr);
        QVERIFY(plain.findChild<QWidget*>(u"reader-settings-typeset"_qs) != nullptr);
        // Without read-aloud there is no second tab to go to, so the request is ignored and the
        // typeset tab stays selected.
        plain.selectTab(ReaderSettingsTab::tts);
        QCOMPARE(plain.selectedTab(), ReaderSettingsTab::typeset);

        ReaderSettingsSheetInputs inputs;
        inputs.readAloudEnabled = true;
        // The sheet gets a function, not fixed values, so it can ask for the reading state when it
        // needs it. Here nothing is being read and the passage is "3 / 12".
        inputs.ttsInputs = [] { return ReaderTtsTabInputs{{}, false, false, u"第1章"_qs, {}, u"3 / 12"_qs}; };
        ReaderSettingsSheet both(lightColors(), controller, inputs);
        QVERIFY(both.tabBar() != nullptr);
        both.selectTab(ReaderSettingsTab::tts);
        // The wait covers a tab that is built only after the switch; its passage label can be read
        // once it exists.
        QTRY_VERIFY(both.findChild<QWidget*>(u"reader-settings-tts"_qs) != nullptr);
        QCOMPARE(both.findChild<QLabel*>(u"reader-tts-passage"_qs)->text(), u"3 / 12"_qs);
    }

    void theReadAloudStatusFollowsItsTable_data() {
        QTest::addColumn<bool>("speaking");
        QTest::addColumn<bool>("paused");
        QTest::addColumn<QString>("pill");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("toggle");
        QTest::newRow("speaking") << true << false << ReaderCopy::ttsStatusSpeaking() << ReaderCopy::ttsNowReading()
                                  << ReaderCopy::ttsPauseReading();
        // Both flags can be set at once. Speaking then decides the pill, the line and the button,
        // exactly as in the row above.
        QTest::newRow("speaking wins") << true << true << ReaderCopy::ttsStatusSpeaking()
                                       << ReaderCopy::ttsNowReading() << ReaderCopy::ttsPauseReading();
        QTest::newRow("paused") << false << true << ReaderCopy::ttsStatusPaused() << ReaderCopy::ttsStatusPaused()
                                << ReaderCopy::ttsResumeReading();
        QTest::newRow("neither") << false << false << ReaderCopy::ttsStatusReady() << ReaderCopy::ttsStatusReady()
                                 << ReaderCopy::ttsStartReading();
    }

    void theReadAloudStatusFollowsItsTable() {
        QFETCH(bool, speaking);
        QFETCH(bool, paused);
        QFETCH(QString, pill);
        QFETCH(QString, line);
        QFETCH(QString, toggle);
        ReaderTtsSettingsTab tab(lightColors(), {{}, speaking, paused, {}, {}, u"0 / 0"_qs}, {});
        QCOMPARE(tab.statusPill()->text(), pill);
        QCOMPARE(tab.statusLine()->text(), line);
        QCOMPARE(tab.toggleButton()->text(), toggle);
        // The stop button is looked up as a widget, so with nothing to stop it must be absent, not
        // merely hidden. It exists while paused too.
        QCOMPARE(tab.findChild<QWidget*>(u"reader-tts-stop"_qs) != nullptr, speaking || paused);
    }

    void theRateReadsAsTwiceItsValue_data() {
        QTest::addColumn<double>("rate");
        QTest::addColumn<QString>("shown");
        QTest::newRow("slowest") << 0.25 << u"0.5x"_qs;
        QTest::newRow("default") << 0.5 << u"1.0x"_qs;
        // Twice 0.625 is 1.25, exactly halfway between two shown values. It has to be rounded up
        // to 1.3; rounding halves to even would show 1.2.
        QTest::newRow("one step up") << 0.625 << u"1.3x"_qs;
        QTest::newRow("fastest") << 1.0 << u"2.0x"_qs;
    }

    void theRateReadsAsTwiceItsValue() {
        QFETCH(double, rate);
        QFETCH(QString, shown);
        QCOMPARE(readerTtsRateText(rate), shown);
    }

    void theVoicePickerSaysItFoundNoVoice() {
        QStringList messages;
        ReaderTtsTabActions actions;
        actions.showMessage = [&messages](const QString& text) { messages << text; };
        bool changed = false;
        actions.voiceChanged = [&changed](const std::optional<QString>&) { changed = true; };
        // Empty inputs mean that there is no voice to offer.
        ReaderTtsSettingsTab tab(lightColors(), {}, actions);
        // The task ends by itself, with a message in place of a choice, and the stored voice is
        // left alone.
        run(tab.openVoicePicker());
        QCOMPARE(messages, QStringList{l10n::textOf(u"readerTtsVoicePickerFailed"_qs)});
        QVERIFY(!changed);
    }

    void theBarsOpenTheSheetsAndEveryChangeIsSaved() {
        OpenReader reader;
        ReaderPage& page = *reader.page;
        // Brings the bars up, since the buttons used below sit in them.
        page.controller().toggleChrome();
        ReaderBottomBar* bottom = page.chrome().bottomBar();
        QTRY_COMPARE(bottom->shownProgress(), 1.0);
        // Contents and progress open the drawer and the reading controls beside the sheets.
        QVERIFY(bottom->findChild<QWidget*>(u"reader-open-toc"_qs) != nullptr);
        QVERIFY(page.findChild<QWidget*>(u"reader-chrome-settings"_qs)->isVisible());
        // An empty result means that no picture was saved, so each screenshot is checked as well.
        QVERIFY(!quillory::test::saveProductScreenshot(reader.window, u"reader_sheets_chrome"_qs).isEmpty());

        auto* typeset = bottom->findChild<QAbstractButton*>(u"reader-open-typeset"_qs);
        QVERIFY(typeset != nullptr);
        typeset->click();
        QTRY_VERIFY(reader.layer() != nullptr);
        ReaderQuickTypesetSheet* quick = nullptr;
        // The sheet is looked up again on each try, so the pointer is set by the attempt that
        // succeeds.
        QTRY_VERIFY((quick = reader.layer()->findChild<ReaderQuickTypesetSheet*>()) != nullptr);
        QTRY_VERIFY(quick->areFontOptionsReady());
        QVERIFY(reader.layer()->card()->width() <= 640);
        QVERIFY(!quillory::test::saveProductScreenshot(reader.window, u"reader_sheets_typeset_warm_paper"_qs).isEmpty());
        const double before = page.controller().styleState().fontSize;
        quick->adjustFontSize(1);
        // The live style changes at once, while the save goes through the store and is waited for
        // on the next line. Until something is stored, a default style stands in for it.
        QCOMPARE(page.controller().styleState().fontSize, before + 1);
        QTRY_COMPARE(reader.saved().value_or(ReaderStyleState{}).fontSize, before + 1);
        // Escape closes the sheet and keeps the change.
        QTest::keyClick(reader.layer(), Qt::Key_Escape);
        // Closing ends in the event loop, so the layer is waited for before the style is checked
        // again.
        QTRY_VERIFY(reader.layer() == nullptr);
        QCOMPARE(page.controller().styleState().fontSize, before + 1);
    }

    void eachSheetTakesTheReaderTheme_data() {
        QTest::addColumn<int>("theme");
        QTest::addColumn<QString>("name");
        // The preset travels as an int, so the row needs no metatype for the enum. The second
        // column becomes part of the screenshot name.
        QTest::newRow("warm paper") << int(ReaderThemePreset::warmPaper) << u"warm_paper"_qs;
        QTest::newRow("night voyage") << int(ReaderThemePreset::nightVoyage) << u"night_voyage"_qs;
    }

    void eachSheetTakesTheReaderTheme() {
        QFETCH(int, theme);
        QFETCH(QString, name);
        OpenReader reader{ReaderThemePreset(theme)};
        ReaderPage& page = *reader.page;
        // The expected colour is worked out from the theme and the app's current scheme, not taken
        // from the sheet.
        const QColor surface =
            ReaderColors::fromReaderTheme(ReaderThemePreset(theme), appearance::AppTheme::current()->scheme()).panelColor;
        // The lambdas only start the page's own coroutines and hand the task on, so nothing is
        // suspended inside a lambda.
        const QList<QPair<QString, std::function<QCoro::Task<void>()>>> sheets{
            {u"typeset"_qs, [&page] { return page.showTypesetSheet(); }},
            {u"brightness"_qs, [&page] { return page.showBrightnessSheet(); }},
            {u"settings"_qs, [&page] { return page.showSettings(ReaderSettingsTab::typeset); }},
        };
        for (const auto& [sheet, open] : sheets) {
            // The task is kept because it stays pending while the panel is open and ends when the
            // layer is finished below.
            QCoro::Task<void> showing = open();
            QTRY_VERIFY(reader.layer() != nullptr);
            QCOMPARE(reader.layer()->card()->palette().color(QPalette::Window), surface);
            QVERIFY(!quillory::test::saveProductScreenshot(reader.window,
                                                           u"reader_sheets_%1_%2"_qs.arg(sheet, name))
                         .isEmpty());
            // The settings sheet may take half the window's height of 720, which is 360, with one
            // pixel to spare for rounding.
            if (sheet == u"settings"_qs) QVERIFY(reader.layer()->card()->height() <= 720 / 2 + 1);
            // Ends the panel without a result, as a dismissal does. The task is then run out, and
            // the layer must be gone before the next round, or that round would find this one.
            reader.layer()->finish(std::nullopt);
            run(std::move(showing));
            QTRY_VERIFY(reader.layer() == nullptr);
        }
    }

    void aSettingsSwitchBringsTheBarsBackUnlessImmersive_data() {
        QTest::addColumn<bool>("immersive");
        QTest::newRow("not immersive") << false;
        QTest::newRow("immersive") << true;
    }

    void aSettingsSwitchBringsTheBarsBackUnlessImmersive() {
        QFETCH(bool, immersive);
        OpenReader reader(ReaderThemePreset::warmPaper, immersive);
        ReaderPage& page = *reader.page;
        // The bars have to start hidden; otherwise the check after the switch could not show that
        // the switch brought them back.
        if (page.controller().chromeVisible()) page.controller().toggleChrome();
        QCoro::Task<void> showing = page.showSettings(ReaderSettingsTab::typeset);
        ReaderSettingsSheet* sheet = nullptr;
        // The layer can be there before its sheet, so both are tried together, and the first test
        // guards the lookup against a null layer.
        QTRY_VERIFY(reader.layer() != nullptr &&
                    (sheet = reader.layer()->findChild<ReaderSettingsSheet*>()) != nullptr);
        QVERIFY(sheet->tabBar() == nullptr);
        sheet->findChild<QAbstractButton*>(u"reader-settings-header"_qs)->click();
        QVERIFY(!page.controller().styleState().showHeader);
        // In immersive mode the same switch changes the style but leaves the bars hidden.
        QCOMPARE(page.controller().chromeVisible(), !immersive);
        QTRY_VERIFY(!reader.saved().value_or(ReaderStyleState{}).showHeader);
        // The panel is closed and its task ended before the reader and its window are destroyed.
        reader.layer()->finish(std::nullopt);
        run(std::move(showing));
    }

    void aPickedBackgroundIsCopiedOrTheFailureSaid_data() {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<bool>("picture");
        // The cancelled row never hands over its file, so what that file holds does not matter.
        QTest::newRow("cancelled") << true << false;
        QTest::newRow("copy fails") << false << false;
        QTest::newRow("copied") << false << true;
    }

    void aPickedBackgroundIsCopiedOrTheFailureSaid() {
        QFETCH(bool, cancel);
        QFETCH(bool, picture);
        OpenReader reader;
        // The picked file lives in a folder of its own, apart from the reader's image folder, so a
        // copy can be told from the original path.
        QTemporaryDir files;
        const QString path = files.filePath(u"back.png"_qs);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        if (picture) {
            QImage image(8, 8, QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            image.save(&file, "PNG");
        } else {
            // Bytes that are no picture cannot be stored.
            file.write("not a picture");
        }
        // Closing writes the bytes out, so the page reads a complete file.
        file.close();
        *reader.dialogs = OneFile(cancel ? std::nullopt : std::optional(path));
        // The answer was replaced inside the shared object, because the page's file picker holds
        // the same one. That also set its counter back to 0, which the next check relies on.
        const std::optional<QString> stored = run(reader.page->pickReaderBackgroundImage());
        QCOMPARE(reader.dialogs->asked, 1);
        QCOMPARE(bool(stored), picture);
        // The returned path has to lie in the reader's image folder; the path of the picked file
        // itself would not do.
        if (picture) QVERIFY(stored->startsWith(reader.folder.path()));
        const QStringList toasts = quillory::test::toastTexts(reader.window);
        // The failure text belongs to the case where a file was chosen but could not be stored. A
        // cancel is the user's choice and must leave no toast at all.
        QCOMPARE(toasts.contains(ReaderCopy::backgroundSaveFailed()), !cancel && !picture);
        if (cancel) QVERIFY(toasts.isEmpty());
    }

private:
    // Held by pointer because the texts are to be built in initTestCase and dropped in
    // cleanupTestCase, not with the test object.
    std::unique_ptr<SheetTexts> texts_;
};

QUILLORY_TEST_CLASS(ReaderStyleSheetsTest)

#include "reader_style_sheets_test.moc"
