/*
 * Opens the page's sheets and carries their results back into the editor. The style sheets send
 * changes to styleController_ and leave the page alone; handleReaderStyleChanged() then applies
 * and stores the new style. Sheets that concern the chapter end in a call on the editor state or
 * in a reload from the store. After a sheet closes the page is tested before it is used again,
 * since it may have been destroyed in the meantime.
 */
#include "features/chapter_page/presentation/library_chapter_editor_page.h"
#include "features/chapter_page/presentation/library_chapter_editor_page_detail.h"

#include "core/app_error.h"
#include "core/spawn_logged.h"
#include "core/text.h"
#include "features/cover/application/cover_font_service.h"
#include "features/cover/application/pick_cover_image.h"
#include "features/story/data/editor_local_cover_image.h"
#include "features/chapter_page/application/desktop_writing_mode_controller.h"
#include "features/chapter_page/presentation/desktop_typing_sound_listener.h"
#include "features/editor/presentation/document/document_editor_config.h"
#include "features/editor/presentation/editor_desktop_toolbar_items.h"
#include "features/editor/presentation/novel_ai_menu.h"
#include "features/editor/presentation/novel_toolbar/novel_toolbar_items.h"
#include "features/story/domain/nouvra_genre.h"
#include "features/story/domain/nouvra_work.h"
#include "core/clock.h"
#include "core/timer_delay.h"
#include "features/chapter_page/application/chapter_snapshot_history.h"
#include "features/chapter_page/application/chapter_work_search.h"
#include "features/chapter_page/domain/foreshadowing_marks.h"
#include "features/reader/data/reader_local_state_repository.h"
#include "features/reader/presentation/reader_annotation_composer_sheet.h"
#include "features/chapter_page/presentation/chapter_editor_transfer_dialogs.h"
#include "features/chapter_page/presentation/desktop_chapter_editor_header.h"
#include "features/chapter_page/presentation/desktop_editor_save_barrier.h"
#include "features/chapter_page/presentation/reader_editor_background.h"
#include "features/chapter_page/presentation/reader_editor_brightness_sheet.h"
#include "features/chapter_page/presentation/reader_editor_drawer_panel.h"
#include "features/chapter_page/presentation/reader_editor_modal_drawer.h"
#include "features/chapter_page/presentation/reader_editor_history_sheet.h"
#include "features/chapter_page/presentation/reader_editor_typeset_sheet.h"
#include "features/chapter_page/presentation/reader_editor_writing_settings_sheet.h"
#include "features/reader/application/reader_style_controller.h"
#include "features/settings/application/app_settings_notifier.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/chapter_document_store.h"
#include "features/story/data/story_workspace_repository.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_chrome_metrics.h"
#include "shared/appearance/app_theme.h"
#include "shared/appearance/fonts/runtime_font_loader.h"
#include "shared/appearance/fonts/shared_font_swiper.h"
#include "shared/controls/app_busy_indicator.h"
#include "shell/app_file_picker.h"
#include "shell/app_navigator.h"
#include "shell/app_toast_service.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QStackedLayout>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace quillory::chapter_page {

using namespace editor_page_detail;

namespace {

using Guard = QPointer<LibraryChapterEditorPage>;

// Gives the background picker a finished, empty task for the case that the page is gone, so both
// branches of its conditional have the same type.
QCoro::Task<std::optional<QString>> noBackgroundImage() { co_return std::nullopt; }

// Tests the page first, so the callback held by the summary sheet may still fire after the page
// has closed.
QCoro::Task<void> openTitleSheetOnPage(Guard page) {
    if (!page) co_return;
    co_await page->openTitleGenerationSheet();
}

}  // namespace

// ---- sheets

void LibraryChapterEditorPage::loadReaderStyle() {
    // Takes over the stored style. With nothing stored the controller keeps the style it has and
    // no font is loaded.
    const std::optional<reader::ReaderStyleState> stored = styleStore_.loadStyle();
    if (!stored) return;
    // Notifies, and so writes the entry back, only when it differs.
    styleController_->updateState(*stored);
    // Not awaited: the text can show at once, and the page is refreshed when the font is ready.
    spawnLogged(ensureCustomFontReady(stored->customFontFamily), kPageTag + QStringLiteral("font failed: "));
}

// Loads the chosen font and refreshes the page once it can be used. Without a loader, a family or
// a successful load the page stays as it is.
QCoro::Task<void> LibraryChapterEditorPage::ensureCustomFontReady(std::optional<QString> family) {
    // The local copy keeps the loader alive during the wait, even if the page and its services go.
    const std::shared_ptr<appearance::RuntimeFontLoader> loader = services_.fontLoader;
    if (!loader || !family) co_return;
    const Guard self(this);
    QCoro::Task<std::optional<QString>> loading = loader->ensureFamily(std::move(family));
    const std::optional<QString> loaded = co_await loading;
    if (!loaded || !self) co_return;
    self->refresh();
}

// The place where a changed style takes effect, so a sheet needs only to update the controller.
// The look is applied before the refresh, and the whole state is stored, not just the part that
// changed.
void LibraryChapterEditorPage::handleReaderStyleChanged() {
    applyPageLook();
    refresh();
    styleStore_.saveStyle(styleController_->state());
}

// Combines the application's theme with the reader palette. Without a current theme the page's own
// QPalette is left alone, and only the background widget gets the reader colours.
void LibraryChapterEditorPage::applyPageLook() {
    const appearance::AppTheme* current = appearance::AppTheme::current();
    const reader::ReaderThemePalette palette = resolvePalette();
    std::optional<QColor> overrideColor;
    if (current != nullptr) {
        const appearance::AppTheme theme = readerEditorPageTheme(*current, palette);
        QPalette colours = theme.palette();
        // Set after the theme's palette was taken, so the reader background is the window colour
        // whatever the theme holds for it.
        colours.setColor(QPalette::Window, palette.background);
        setPalette(colours);
        // The desktop layout sits on the application's surface and shows no picture.
        if (arguments_.desktopMode) overrideColor = current->scheme().surface;
    }
    background_->setLook(styleController_->state(), palette, overrideColor);
}

// Worked out on each call and not cached, so a new preset or application theme counts from the
// next call on. With a theme its colour scheme goes into the result, otherwise the preset decides
// alone. Sheets get a copy and keep the palette they were opened with.
reader::ReaderThemePalette LibraryChapterEditorPage::resolvePalette() const {
    const reader::ReaderThemePreset preset = styleController_->state().themePreset;
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) {
        return reader::ReaderThemePalette::fromReaderTheme(preset, theme->scheme());
    }
    return reader::ReaderThemePalette::fromPreset(preset);
}

// Adds to a panel sheet what the page knows, its layout mode and palette, and takes the focus from
// the editor before the sheet appears. The sheet's result is passed through unchanged, and an
// empty one stays empty.
QCoro::Task<std::optional<QVariant>> LibraryChapterEditorPage::showReaderEditorPanelSheet(
    app::AppPanelContent content, ReaderEditorPanelSheetOptions options) {
    dismissEditorFocusForOverlay();
    // The qualified name is needed: inside the class the plain name finds this member and not the
    // free function.
    QCoro::Task<std::optional<QVariant>> showing = chapter_page::showReaderEditorPanelSheet(
        this, arguments_.desktopMode, resolvePalette(), std::move(content), options);
    co_return co_await showing;
}

// The sheet starts from a copy of the current style and sends back a whole style with each change,
// which takes effect at once. There is no apply step at the end, so the sheet's result is dropped.
QCoro::Task<void> LibraryChapterEditorPage::showTypesetSheet() {
    // Held here and in the builder because the sheet gets the service as a reference and needs it
    // for as long as it is open.
    const std::shared_ptr<cover::CoverFontService> fonts = services_.fonts;
    if (!fonts) co_return;
    const Guard self(this);
    const appearance::SharedFontCardContext cards{services_.assetStore.get(), services_.fontLoader.get(),
                                                  l10n::AppLocalizations::of().languageCode()};
    const reader::ReaderThemePalette palette = resolvePalette();
    const reader::ReaderStyleState style = styleController_->state();
    QCoro::Task<std::optional<QVariant>> showing = showReaderEditorPanelSheet(
        [self, fonts, cards, palette, style](app::AppPanel&) -> QWidget* {
            auto* sheet = new ReaderEditorTypesetSheet(*fonts, cards, palette, style);
            // The sheet is sender and receiver, so the connection ends with it. The guard inside
            // covers the other case, a page that goes first.
            QObject::connect(sheet, &ReaderEditorTypesetSheet::styleChanged, sheet,
                             [self](const reader::ReaderStyleState& changed) {
                                 if (self) self->styleController_->updateState(changed);
                             });
            return sheet;
        },
        {.isScrollControlled = true});
    co_await showing;
}

// Lets the user pick a picture and copies it into the workspace. An empty optional means that
// nothing was or could be picked: no picker, no repository, or a cancelled choice.
QCoro::Task<std::optional<QString>> LibraryChapterEditorPage::pickWriterBackgroundImage() {
    const std::shared_ptr<app::AppFilePicker> picker = services_.filePicker;
    if (!picker || !arguments_.repository) co_return std::nullopt;
    // Folder and clock are fetched before the picker opens. After the wait no member of the page
    // is read.
    const QString workspace = arguments_.repository->chapterDocuments()->rootFolder();
    const Clock* clock = services_.clock != nullptr ? services_.clock : &SystemClock::instance();
    QCoro::Task<std::optional<cover::CoverPickedImage>> picking = cover::pickCoverImage(*picker);
    const std::optional<cover::CoverPickedImage> picked = co_await picking;
    if (!picked) co_return std::nullopt;
    // A blank answer tells the sheet the copy failed.
    co_return editor::saveEditorLocalCoverImagePlatform(picked->bytes, workspace, *clock).value_or(QString());
}

// Works like the typeset sheet, with two callbacks added: one picks a picture, the other shows the
// sheet's errors on the page.
QCoro::Task<void> LibraryChapterEditorPage::showBrightnessSheet() {
    const std::shared_ptr<appearance::AppBackgroundImages> images = services_.backgroundImages;
    if (!images) co_return;
    const Guard self(this);
    const reader::ReaderThemePalette palette = resolvePalette();
    const reader::ReaderStyleState style = styleController_->state();
    // This lambda is no coroutine itself; it passes on the task of a function. Its capture is
    // therefore read before it returns and need not outlive the call.
    ReaderEditorBackgroundPicker pick = [self]() -> QCoro::Task<std::optional<QString>> {
        return self ? self->pickWriterBackgroundImage() : noBackgroundImage();
    };
    ReaderEditorSheetMessage showError = [self](const QString& text) {
        if (self) self->showEditorSnackBar(text);
    };
    QCoro::Task<std::optional<QVariant>> showing = showReaderEditorPanelSheet(
        [self, images, palette, style, pick, showError](app::AppPanel&) -> QWidget* {
            auto* sheet = new ReaderEditorBrightnessSheet(*images, palette, style, pick, showError);
            QObject::connect(sheet, &ReaderEditorBrightnessSheet::styleChanged, sheet,
                             [self](const reader::ReaderStyleState& changed) {
                                 if (self) self->styleController_->updateState(changed);
                             });
            return sheet;
        },
        {.isScrollControlled = true});
    co_await showing;
}

// Two kinds of change leave this sheet: settings go through the notifier it is given, and style
// changes through the controller as in the other sheets.
QCoro::Task<void> LibraryChapterEditorPage::showEditorSettingsSheet() {
    const std::shared_ptr<settings::AppSettingsNotifier> settings = services_.settings;
    if (!settings) co_return;
    const Guard self(this);
    const reader::ReaderThemePalette palette = resolvePalette();
    const reader::ReaderStyleState style = styleController_->state();
    const bool desktop = arguments_.desktopMode;
    // Requested on the desktop only; elsewhere the sheet gets null and has to do without key
    // sounds.
    desktop::DesktopTypingSoundEngine* keySounds = desktop ? keySoundEngine() : nullptr;
    QCoro::Task<std::optional<QVariant>> showing = showReaderEditorPanelSheet(
        [self, settings, desktop, palette, style, keySounds](app::AppPanel&) -> QWidget* {
            auto* sheet = new ReaderEditorWritingSettingsSheet(*settings, desktop, palette, style, keySounds);
            QObject::connect(sheet, &ReaderEditorWritingSettingsSheet::styleChanged, sheet,
                             [self](const reader::ReaderStyleState& changed) {
                                 if (self) self->styleController_->updateState(changed);
                             });
            return sheet;
        },
        {.isScrollControlled = true, .maxHeightFactor = 0.64});
    co_await showing;
}

// Restores an earlier version in steps: choose from the list, read the snapshot, preview it,
// replace the text. Page, content and chapter are checked again after the waits. Closing either
// sheet ends quietly, while an unreadable snapshot or a failed restore shows a message.
QCoro::Task<void> LibraryChapterEditorPage::showHistoryVersionsSheet() {
    const Guard self(this);
    const std::shared_ptr<story::StoryWorkspaceRepository> repository = arguments_.repository;
    if (!repository) co_return;
    // Kept for the comparison before the restore, when arguments_ may already name another
    // chapter.
    const QString chapterId = arguments_.chapterId;
    const controls::SharedPanelColors colors = ReaderEditorPanelColorMapping::panel(resolvePalette());
    // Captures the repository and the id and not the page, so loading the list does not depend on
    // the page being there.
    std::function<QCoro::Task<ReaderEditorSnapshotHistoryBundle>()> loader = [repository, chapterId] {
        return loadSnapshotHistoryBundle(repository, chapterId);
    };
    // Named tasks: temporaries inside a co_await expression are not safe with this compiler.
    QCoro::Task<std::optional<QVariant>> listing = showReaderEditorPanelSheet(
        [colors, loader](app::AppPanel& panel) -> QWidget* {
            return new ReaderEditorHistorySheet(colors, loader, panel, nullptr);
        },
        {.isScrollControlled = false, .maxHeightFactor = 0.88});
    const std::optional<QVariant> chosen = co_await listing;
    // The list answers with a snapshot item. No value, or one of another type, counts as nothing
    // chosen.
    if (!self || !chosen || !chosen->canConvert<ReaderEditorSnapshotItem>() || !content_) co_return;
    const ReaderEditorSnapshotItem item = chosen->value<ReaderEditorSnapshotItem>();

    // Read once, before the preview, so the text the user confirms is the very text that is
    // restored.
    const std::optional<QString> markdown = co_await repository->readChapterSnapshotMarkdown(item.version.snapshotId);
    if (!self) co_return;
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    // A blank snapshot is treated like a missing one, since restoring it would empty the chapter.
    if (!markdown || text::isBlank(*markdown)) {
        showEditorSnackBar(texts.editorVersionHistoryRestoreFailed());
        co_return;
    }
    QCoro::Task<std::optional<QVariant>> previewing = showReaderEditorPanelSheet(
        [colors, item, text = *markdown](app::AppPanel& panel) -> QWidget* {
            return new ReaderEditorHistoryPreviewSheet(colors, item, text, panel, nullptr);
        },
        {.isScrollControlled = true, .maxHeightFactor = 0.88});
    const std::optional<QVariant> confirmed = co_await previewing;
    // Only a true value confirms. Closing the preview leaves the chapter as it is.
    if (!self || !confirmed || !confirmed->toBool()) co_return;
    // Fetched only now, because the page may have replaced its content while the sheets were open.
    const QPointer<ChapterEditorContent> content = content_;
    // A sample chapter restores nothing, so it hears of no success either.
    if (!content || content->state().config().readOnly) co_return;
    // The author may have moved to another chapter while the sheets were open.
    if (arguments_.chapterId != chapterId || content->state().config().chapterId != chapterId) {
        showEditorSnackBar(texts.editorVersionHistoryRestoreFailed());
        co_return;
    }
    try {
        co_await content->state().restoreSnapshotMarkdown(*markdown);
    } catch (const std::exception& error) {
        // Logged in any case, whereas the message needs a page that still exists.
        qWarning().noquote() << kPageTag + QStringLiteral("version restore failed:") << pageErrorText(error);
        if (self) showEditorSnackBar(texts.editorVersionHistoryRestoreFailed());
        co_return;
    }
    if (self) showEditorSnackBar(texts.editorVersionHistoryRestoreSuccess());
}

// Drops the loaded content and refreshes, so the chapter is taken from the store again. Call it
// only after a flush, because unsaved text goes with the dropped content.
void LibraryChapterEditorPage::reloadEditorContent() {
    if (!content_) return;
    // Everything was flushed before the sheets opened: the stored chapter is the newer one.
    dropContent();
    refresh();
}

// Saves, opens the detail sheet, then acts on what happened in it. A wish for prose opens that
// sheet and reloads afterwards; otherwise the editor is reloaded only if the sheet reported a
// change. Without the opener or a repository nothing happens.
QCoro::Task<void> LibraryChapterEditorPage::openChapterSummarySheet() {
    const std::function<QCoro::Task<void>(ChapterDetailSheetRequest)> openDetail = services_.sheets.chapterDetail;
    const std::shared_ptr<story::StoryWorkspaceRepository> repository = arguments_.repository;
    if (!openDetail || !repository) co_return;
    const Guard self(this);
    dismissEditorFocusForOverlay();
    // Must come before the chapter is read: the sheet gets the stored chapter, and a later reload
    // throws away the editor's own text.
    if (content_) co_await flushContentPendingSave(content_);
    if (!self) co_return;
    const QString workId = arguments_.workId;
    const QString chapterId = arguments_.chapterId;
    // A failed lookup is not caught here. It ends the coroutine before a sheet opens and goes to
    // whoever started it.
    database::StoryChapter chapter = co_await repository->storyRepository()->getChapterOrThrow(chapterId);
    if (!self) co_return;

    struct Flags {
        bool changed = false;
        bool prose = false;
    };
    // Shared between this frame and the callbacks, since the request that holds them is moved into
    // the sheet and they could outlive the frame. References to local variables would then dangle.
    const auto flags = std::make_shared<Flags>();
    ChapterDetailSheetRequest request;
    request.context = this;
    request.chapter = std::make_shared<const database::StoryChapter>(std::move(chapter));
    request.repository = repository;
    request.workId = workId;
    request.onChanged = [flags] { flags->changed = true; };
    // The callback only notes the wish. The prose sheet opens after the detail sheet has ended, so
    // the two do not lie on top of each other. Without a prose opener the callback stays unset.
    if (services_.sheets.chapterProse) request.onOpenProseGeneration = [flags](QString) { flags->prose = true; };
    request.showEditProseAction = false;
    if (const ai::AiPanelLauncher launch = services_.aiPanel) {
        request.openAiPanel = [launch, repository, workId, self](QString id) -> QCoro::Task<void> {
            ai::AiPanelRequest panel;
            panel.chapterId = id;
            panel.anchor = self.data();
            panel.repository = repository;
            panel.action = ai::AiFunctionType::analyzeChapter;
            panel.workId = workId;
            QCoro::Task<std::optional<ai::AiPanelAcceptance>> running = launch(std::move(panel));
            co_await running;
        };
    }
    if (services_.sheets.chapterTitleContent) {
        // Unlike the prose wish this is acted on at once from within the callback, and the detail
        // sheet does not wait for it.
        request.onGenerateTitle = [self] {
            spawnLogged(openTitleSheetOnPage(self), kPageTag + QStringLiteral("title sheet failed: "));
        };
    }
    QCoro::Task<void> detail = openDetail(std::move(request));
    co_await detail;
    if (!self) co_return;
    // Prose takes precedence over a plain change. Nothing is lost by that, as this branch reloads
    // as well and so picks up changes made in the detail sheet.
    if (flags->prose) {
        const auto openProse = services_.sheets.chapterProse;
        if (openProse) {
            QCoro::Task<void> prose = openProse(this, chapterId, workId);
            co_await prose;
        }
        // Tested once more because the prose sheet was a further wait. The reload happens even if
        // no prose opener was found.
        if (self) self->reloadEditorContent();
    } else if (flags->changed) {
        reloadEditorContent();
    }
}

QCoro::Task<void> LibraryChapterEditorPage::openTitleGenerationSheet() {
    const auto buildContent = services_.sheets.chapterTitleContent;
    if (!buildContent) co_return;
    const Guard self(this);
    // The title goes to the content loaded at the moment it is applied; with none loaded it is
    // dropped.
    const auto onApplied = [self](QString title) {
        if (self && self->content_) self->content_->state().syncChapterTitle(title);
    };
    QCoro::Task<void> showing =
        showChapterTitleSheet(this, buildContent, arguments_.workId, arguments_.chapterId, onApplied);
    co_await showing;
}

// Shows the title content in a general application sheet. It knows nothing of the page: any widget
// can be the context, and ids and callback come by value, so they live in the coroutine's frame
// for as long as the sheet is open.
QCoro::Task<void> showChapterTitleSheet(QWidget* context,
                                        decltype(ChapterEditorSheetOpeners::chapterTitleContent) content,
                                        QString workId, QString chapterId, std::function<void(QString)> onApplied) {
    if (!content || context == nullptr) co_return;
    // What is needed from the context is taken here; the widget itself is not used after this
    // line.
    const app::AppSurfaceContext surface = app::AppSurfaceContext::of(context);
    const double fraction = app::appSheetContentHeightFraction(surface);
    app::AppSheetConfig config;
    config.title = QString();
    config.maxWidth = 620;
    config.showDragHandle = true;
    config.showHeader = false;
    // Maximum and minimum get the same fraction, which fixes the height, so the sheet does not
    // jump when its content grows or shrinks.
    config.maxHeightFraction = fraction;
    config.minHeightFraction = fraction;
    config.contentKey = QStringLiteral("chapter-title-generation-sheet");
    config.isDismissible = true;
    config.enableDrag = true;
    // The builder copies the ids and the callback, so it does not depend on when the sheet calls
    // it.
    QCoro::Task<std::optional<QVariant>> showing = app::AppSheet::show(
        surface, std::move(config), [content, workId, chapterId, onApplied](app::AppPanel& panel) -> QWidget* {
            return content(workId, chapterId, onApplied, panel);
        });
    co_await showing;
}
}  // namespace quillory::chapter_page
