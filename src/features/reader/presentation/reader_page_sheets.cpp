// The reader page's sheets: quick typesetting, brightness and appearance,
// and the full settings. Every change goes to the style controller, the
// page redraws with it and the whole style is saved without waiting.

#include "features/reader/presentation/reader_page.h"

#include "core/clock.h"
#include "core/spawn_logged.h"
#include "features/cover/application/cover_font_service.h"
#include "features/cover/application/pick_cover_image.h"
#include "features/story/data/editor_local_cover_image.h"
#include "features/reader/application/reader_style_controller.h"
#include "features/reader/domain/reader_copy.h"
#include "features/reader/presentation/reader_brightness_sheet.h"
#include "features/reader/presentation/reader_colors.h"
#include "features/reader/presentation/reader_quick_typeset_sheet.h"
#include "features/reader/presentation/reader_settings_sheet.h"
#include "l10n/app_localizations.h"
#include "shared/assets/app_asset_store.h"
#include "shared/appearance/app_theme.h"
#include "shared/assets/app_asset_store.h"
#include "shell/app_sheet.h"
#include "shell/app_toast_service.h"

#include <QDebug>
#include <QVBoxLayout>

#include <algorithm>

namespace quillory::reader {
namespace {

// Wraps each sheet's content in a themed frame and opens it as an app panel, then awaits its
// closing. Each show method takes a snapshot of the style for the sheet and gives it callbacks
// that go through a guarded page pointer, because the page may vanish while the sheet is open.
// Typesetting and brightness callbacks finish in applyStyleChange, those of the settings sheet in
// settingsChanged, which may also bring the chrome back. The read-aloud methods at the end supply
// the settings sheet's labels and actions.
const QString kSheetsTag = QStringLiteral("[ReaderPage] ");

// Returned by value, so callers hold a complete theme whether it came from the running application
// or from the default appearance.
appearance::AppTheme sheetBaseTheme() {
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) return *theme;
    return appearance::AppTheme::fromAppearance(appearance::AppAppearanceState{});
}

// The sheets and the drawer take the theme's palette blended with the app's.
ReaderColors surfaceColors(ReaderThemePreset preset) {
    return ReaderColors::fromReaderTheme(preset, sheetBaseTheme().scheme());
}

}  // namespace

// For content that never needs its panel. A sheet that must close itself with a value, such as the
// reading controls, calls openPanelSheet instead and receives the panel.
QCoro::Task<std::optional<QVariant>> ReaderPage::openSheet(std::function<QWidget*()> content, QString name,
                                                           bool dragHandle, std::optional<double> maxHeightFraction) {
    return openPanelSheet([content = std::move(content)](app::AppPanel&) { return content(); }, std::move(name),
                          dragHandle, maxHeightFraction);
}

QCoro::Task<std::optional<QVariant>> ReaderPage::openPanelSheet(std::function<QWidget*(app::AppPanel&)> content,
                                                                QString name, bool dragHandle,
                                                                std::optional<double> maxHeightFraction) {
    // The surface is worked out once, at opening. The panel's palette and the frame inside it both
    // come from this one value, so they match; a theme chosen while the sheet is open does not
    // recolour this frame.
    const ReaderSurfaceTheme surface = readerSurfaceTheme(sheetBaseTheme(), surfaceColors(controller_->styleState().themePreset));
    app::AppSheetConfig config;
    config.maxWidth = 640;
    config.showHeader = false;
    config.isDismissible = true;
    config.showDragHandle = dragHandle;
    config.maxHeightFraction = maxHeightFraction;
    config.contentTopPadding = 0;
    app::AppPanelOptions options = app::AppSheet::optionsFor(app::AppSurfaceContext::of(this), config);
    options.palette = surface.palette;
    // The builder may run after this method's locals have been moved from, so it owns the content
    // function, surface and name by itself. The frame is themed before the content is created and
    // added to its column.
    QCoro::Task<std::optional<QVariant>> opening = app::AppPanel::open(
        this, std::move(options), [content = std::move(content), surface, name](app::AppPanel& panel) -> QWidget* {
            auto* frame = new QWidget;
            frame->setObjectName(name);
            surface.applyTo(*frame);
            auto* column = new QVBoxLayout(frame);
            column->setContentsMargins(0, 0, 0, 0);
            column->addWidget(content(panel));
            return frame;
        });
    co_return co_await opening;
}

// Only asks for the save; the style controller has already been changed by the caller.
void ReaderPage::applyStyleChange() { controller_->persistReaderStyle(); }

void ReaderPage::settingsChanged() {
    // If immersive reading is off after the change, the chrome is shown again, so switching it off
    // in the settings takes effect at once.
    if (!controller_->styleState().immersive) controller_->showChrome();
    controller_->persistReaderStyle();
}

void ReaderPage::showMessage(const QString& text) {
    // Without a toast service the message is dropped.
    if (dependencies_.toast) dependencies_.toast->showInfo(text);
}

QCoro::Task<void> ReaderPage::showTypesetSheet() {
    // The sheet is given the font service by reference; this local pointer keeps the service alive
    // until the sheet has closed. Without a service no sheet opens.
    const std::shared_ptr<cover::CoverFontService> fonts = dependencies_.fonts;
    if (!fonts) co_return;
    const QPointer<ReaderPage> self(this);
    const appearance::SharedFontCardContext cards{dependencies_.assets, dependencies_.fontLoader,
                                                  l10n::AppLocalizations::of().languageCode()};
    // The sheet starts from this copy and is not connected to later changes of the controller,
    // unlike the brightness sheet.
    const ReaderStyleState style = controller_->styleState();
    const controls::SharedPanelColors colors = surfaceColors(style.themePreset).panel();
    ReaderQuickTypesetActions actions;
    // Shared by all the actions: the update runs on the live style controller and is then saved.
    // Choosing size 20 calls updateFontSize(20) followed by applyStyleChange. Once the page is
    // gone, the call does nothing.
    const auto change = [self](std::function<void(ReaderStyleController&)> update) {
        if (!self) return;
        update(self->controller_->style());
        self->applyStyleChange();
    };
    actions.fontSize = [change](double size) { change([size](ReaderStyleController& c) { c.updateFontSize(size); }); };
    actions.lineHeight = [change](double value) {
        change([value](ReaderStyleController& c) { c.updateLineHeight(value); });
    };
    actions.paragraphSpacing = [change](double value) {
        change([value](ReaderStyleController& c) { c.updateParagraphSpacing(value); });
    };
    actions.fontPreset = [change](ReaderFontFamilyPreset preset) {
        change([preset](ReaderStyleController& c) { c.updateFontFamily(preset); });
    };
    actions.customFont = [change](const std::optional<QString>& family) {
        change([family](ReaderStyleController& c) { c.updateCustomFontFamily(family); });
    };
    QCoro::Task<std::optional<QVariant>> showing = openSheet(
        [fonts, cards, colors, style, actions] {
            return new ReaderQuickTypesetSheet(*fonts, cards, colors, style, actions);
        },
        QStringLiteral("reader-typeset-sheet-frame"), true);
    co_await showing;
}

QCoro::Task<std::optional<QString>> ReaderPage::pickReaderBackgroundImage() {
    // Held locally because the picker is passed by reference to a task that may outlast the page.
    const std::shared_ptr<const app::AppFilePicker> picker = dependencies_.filePicker;
    if (!picker) co_return std::nullopt;
    const QPointer<ReaderPage> self(this);
    QCoro::Task<std::optional<cover::CoverPickedImage>> picking = cover::pickCoverImage(*picker);
    const std::optional<cover::CoverPickedImage> picked = co_await picking;
    // A cancelled picker says nothing.
    if (!picked || !self) co_return std::nullopt;
    std::optional<QString> stored;
    // A failed save is logged and leaves stored empty, so an exception and an empty path both end
    // in the same message and no result.
    try {
        stored = editor::saveEditorLocalCoverImagePlatform(picked->bytes, dependencies_.imageFolder,
                                                           controller_->clock());
    } catch (const std::exception& error) {
        qWarning().noquote() << kSheetsTag + QStringLiteral("background not stored: ") + QString::fromUtf8(error.what());
    }
    if (stored && !stored->isEmpty()) co_return stored;
    showMessage(ReaderCopy::backgroundSaveFailed());
    co_return std::nullopt;
}

QCoro::Task<void> ReaderPage::showBrightnessSheet() {
    const std::shared_ptr<appearance::AppBackgroundImages> images = dependencies_.backgroundImages;
    if (!images) co_return;
    const QPointer<ReaderPage> self(this);
    const ReaderStyleState style = controller_->styleState();
    const controls::SharedPanelColors colors = surfaceColors(style.themePreset).panel();
    // Same pattern as in the typesetting sheet: update the live controller, then save, and skip
    // both when the page is gone.
    const auto change = [self](std::function<void(ReaderStyleController&)> update) {
        if (!self) return;
        update(self->controller_->style());
        self->applyStyleChange();
    };
    ReaderBrightnessActions actions;
    actions.theme = [change](ReaderThemePreset preset) {
        change([preset](ReaderStyleController& c) { c.updateTheme(preset); });
    };
    // Brightness goes two ways: into the saved style and straight to the screen brightness. The
    // page is checked again because change does so only for its own part.
    actions.brightness = [self, change](double value) {
        change([value](ReaderStyleController& c) { c.updatePageBrightness(value); });
        if (self) self->screenBrightness_.setBrightness(value);
    };
    actions.backgroundImagePath = [change](const std::optional<QString>& path) {
        change([path](ReaderStyleController& c) { c.updateBackgroundImagePath(path); });
    };
    actions.backgroundOpacity = [change](double opacity) {
        change([opacity](ReaderStyleController& c) { c.updateBackgroundOpacity(opacity); });
    };
    // The chosen path is applied to the style and also returned to the sheet. A cancelled or
    // failed pick returns nothing and leaves the existing background in place. The change helper
    // tests the page again, as it may have closed during the pick.
    actions.pickBackgroundImage = [self, change]() -> QCoro::Task<std::optional<QString>> {
        if (!self) co_return std::nullopt;
        QCoro::Task<std::optional<QString>> picking = self->pickReaderBackgroundImage();
        const std::optional<QString> path = co_await picking;
        if (path) change([path](ReaderStyleController& c) { c.updateBackgroundImagePath(path); });
        co_return path;
    };
    ReaderStyleController* controller = &controller_->style();
    QCoro::Task<std::optional<QVariant>> showing = openSheet(
        [images, colors, style, actions, controller] {
            auto* sheet = new ReaderBrightnessSheet(*images, colors, style, actions);
            // A pick or theme change alters the controller while the sheet is open, so the sheet
            // follows its signal. Using the sheet as context ends the connection when the sheet is
            // destroyed.
            QObject::connect(controller, &ReaderStyleController::changed, sheet,
                             [sheet, controller] { sheet->setStyle(controller->state()); });
            return sheet;
        },
        QStringLiteral("reader-brightness-sheet-frame"), false);
    co_await showing;
}

QCoro::Task<void> ReaderPage::showSettings(ReaderSettingsTab initialTab) {
    const QPointer<ReaderPage> self(this);
    const controls::SharedPanelColors colors = surfaceColors(controller_->styleState().themePreset).panel();
    ReaderSettingsSheetInputs inputs;
    inputs.initialTab = initialTab;
    // This build reads nothing aloud, so the sheet shows the typesetting tab alone.
    inputs.readAloudEnabled = false;
    // The sheet is handed the style controller itself; this callback is where the page saves and
    // updates its chrome after a change.
    inputs.onChanged = [self] {
        if (self) self->settingsChanged();
    };
    // A function rather than a value, so each call reads the present speaking state, title and
    // position. With the page gone it gives default inputs.
    inputs.ttsInputs = [self] {
        ReaderTtsTabInputs tts;
        if (!self) return tts;
        tts.style = self->controller_->styleState();
        tts.speaking = self->tts_.isSpeaking();
        tts.chapterTitle = self->ttsChapterTitle();
        tts.positionText = self->ttsProgressLabel();
        return tts;
    };
    // Differs from the helper of the other sheets in ending with settingsChanged, which may show
    // the chrome before saving.
    const auto change = [self](std::function<void(ReaderStyleController&)> update) {
        if (!self) return;
        update(self->controller_->style());
        self->settingsChanged();
    };
    inputs.ttsActions.rateChanged = [change](double rate) {
        change([rate](ReaderStyleController& c) { c.updateTtsRate(rate); });
    };
    inputs.ttsActions.voiceChanged = [change](const std::optional<QString>& voice) {
        change([voice](ReaderStyleController& c) { c.updateTtsVoiceName(voice); });
    };
    inputs.ttsActions.highlightChanged = [change](bool on) {
        change([on](ReaderStyleController& c) { c.updateTtsHighlightEnabled(on); });
    };
    inputs.ttsActions.toggle = [self] {
        if (self) self->toggleTts();
    };
    inputs.ttsActions.stop = [self] {
        if (self) self->stopTts();
    };
    inputs.ttsActions.testVoice = [self] {
        if (self) self->testTtsVoice();
    };
    inputs.ttsActions.showMessage = [self](const QString& text) {
        if (self) self->showMessage(text);
    };
    ReaderStyleController* controller = &controller_->style();
    QCoro::Task<std::optional<QVariant>> showing = openSheet(
        [self, colors, controller, inputs] {
            auto* sheet = new ReaderSettingsSheet(colors, *controller, inputs);
            // Remembered so that bumpTtsUiTick can refresh the read-aloud state of the sheet on
            // screen.
            if (self) self->settingsSheet_ = sheet;
            return sheet;
        },
        QStringLiteral("reader-settings-sheet-frame"), true, 0.5);
    co_await showing;
}

// Starts no speech: this and the voice test only tell the reader that reading aloud is
// unavailable.
void ReaderPage::toggleTts() { showMessage(ReaderCopy::ttsUnavailable()); }

void ReaderPage::testTtsVoice() { showMessage(ReaderCopy::ttsUnavailable()); }

// Speech stops first, so the wake lock, the rebuilt page and the settings sheet all see the
// stopped state.
void ReaderPage::stopTts() {
    tts_.stop();
    syncWakeLock();
    rebuild();
    bumpTtsUiTick();
}

// Does nothing while no settings sheet is known.
void ReaderPage::bumpTtsUiTick() {
    if (settingsSheet_) settingsSheet_->refreshReadAloud();
}

QString ReaderPage::ttsChapterTitle() const {
    const std::optional<ReaderBookSnapshot>& book = controller_->book();
    if (!book || book->chapters.empty()) return {};
    // The empty book has to be ruled out above, as clamp needs an upper bound no lower than 0.
    // With ten chapters, an index of 12 gives the title of the last one, index 9.
    const int index = std::clamp(controller_->chapterIndex(), 0, int(book->chapters.size()) - 1);
    return book->chapters[std::size_t(index)].title;
}

// The page index counts from zero, so index 0 of 12 pages reads "1 / 12". Before any page is laid
// out it reads "0 / 0" instead of "1 / 0".
QString ReaderPage::ttsProgressLabel() const {
    if (controller_->pageCount() <= 0) return QStringLiteral("0 / 0");
    return QStringLiteral("%1 / %2").arg(controller_->pageIndex() + 1).arg(controller_->pageCount());
}

}  // namespace quillory::reader
