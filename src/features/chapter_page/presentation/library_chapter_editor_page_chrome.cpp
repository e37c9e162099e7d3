/*
 * Builds what surrounds the chapter text and keeps it in step: reader-style bars and floating
 * button, desktop header, tools for the desktop writing mode, more-actions menu, and the drawer in
 * docked and modal form. The sync functions may run repeatedly; they compare existing widgets with
 * the page's state and create, replace or remove what no longer fits. Callbacks given to child
 * widgets hold a guarded page pointer, and coroutines test it again after a wait, since the page
 * may go while a menu or save is pending. Drawer entries come back to the page, which reveals a
 * place in the open chapter or navigates to another.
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

// A page that is gone answers false, the same as a refused or failed rename.
QCoro::Task<bool> renameOnPage(Guard page, QString title) {
    if (!page) co_return false;
    co_return co_await page->renameDesktopChapterTitle(std::move(title));
}

// The page is tested in here, so the callback that starts this needs no test of its own; without a
// page it ends quietly.
QCoro::Task<void> openMoreActionsOnPage(Guard page, std::optional<QRect> anchor) {
    if (!page) co_return;
    co_await page->openDesktopChapterMoreActions(anchor);
}

QCoro::Task<void> openSummaryOnPage(Guard page) {
    if (!page) co_return;
    co_await page->openChapterSummarySheet();
}

// Runs the composer first and applies its result second. The page is tested again in between,
// because it can close while the composer is open; an empty result changes nothing.
QCoro::Task<void> editAnnotationOnPage(Guard page, reader::ReaderAnnotationSnapshot annotation) {
    if (!page) co_return;
    QCoro::Task<std::optional<ReaderAnnotationEditResult>> asking = page->showSharedAnnotationComposer(annotation);
    const std::optional<ReaderAnnotationEditResult> result = co_await asking;
    if (!page || !result) co_return;
    // The annotation was still needed whole by the composer, so it is moved only here, at its last
    // use.
    QCoro::Task<void> applying = page->applyReaderAnnotationEditResult(std::move(annotation), *result);
    co_await applying;
}

QCoro::Task<void> revealHitOnPage(Guard page, ChapterWorkSearchHit hit) {
    if (!page) co_return;
    QCoro::Task<void> revealing = page->revealSearchResultFromDrawer(std::move(hit));
    co_await revealing;
}

}  // namespace

// ---- reader-style chrome

void LibraryChapterEditorPage::handleEditorFocusChanged(bool focused) {
    // Like the two handlers below, this only records the event in chrome_; whether the page reacts
    // depends on the answer of the setter.
    chromeChanged(chrome_.setEditorFocused(focused));
}

void LibraryChapterEditorPage::handleEditorMenuVisibilityChanged(bool visible) {
    chromeChanged(chrome_.setEditorMenuVisible(visible));
}

void LibraryChapterEditorPage::handleKeyboardVisibilityChanged(bool visible) {
    chromeChanged(chrome_.setKeyboardVisible(visible));
}

void LibraryChapterEditorPage::handleEditorInputDismissed() { restoreFullEditorChrome(); }

void LibraryChapterEditorPage::restoreFullEditorChrome() { chromeChanged(chrome_.restoreFullChrome()); }

// Common exit for the chrome_ setters above. Their bool tells whether the state moved, and on
// false changed() is skipped, so an event that repeats the known state causes no further update.
void LibraryChapterEditorPage::chromeChanged(bool changedState) {
    if (changedState) changed();
}

// Creates the bars and the editing header without positions or values; syncReaderChrome() supplies
// both. It makes new widgets on each call and does not look for existing ones, so it has to run
// once. Actions that open sheets start coroutines through spawnLogged(), and these go on after the
// click handler has returned.
void LibraryChapterEditorPage::buildReaderChrome() {
    const Guard self(this);
    ReaderEditorTopBarActions top;
    top.back = [self] {
        if (self) spawnLogged(self->goBack(), kPageTag + QStringLiteral("leaving failed: "));
    };
    top.summary = [self] {
        if (self) spawnLogged(self->openChapterSummarySheet(), kPageTag + QStringLiteral("summary sheet failed: "));
    };
    top.more = [self](QWidget* anchor) {
        if (self) {
            spawnLogged(self->openReaderEditorMoreMenu(anchor), kPageTag + QStringLiteral("chapter action failed: "));
        }
    };
    topBar_ = new ReaderEditorTopBar(std::move(top), this);
    editingHeader_ = new ReaderEditorEditingHeader(this);
    ReaderEditorBottomBarActions bottom;
    // Makes one callback per tab. The tab number is copied into the inner lambda, so the callback
    // made with kDrawerSearchTab still opens the search tab after openTab itself has gone out of
    // scope.
    const auto openTab = [self](int tab) {
        return [self, tab] {
            if (self) self->openReaderEditorDrawer(tab);
        };
    };
    bottom.toc = openTab(kDrawerContentsTab);
    bottom.annotations = openTab(kDrawerAnnotationsTab);
    bottom.search = openTab(kDrawerSearchTab);
    bottom.theme = [self] {
        if (self) spawnLogged(self->showBrightnessSheet(), kPageTag + QStringLiteral("brightness sheet failed: "));
    };
    bottom.typeset = [self] {
        if (self) spawnLogged(self->showTypesetSheet(), kPageTag + QStringLiteral("typeset sheet failed: "));
    };
    bottom.togglePin = [self] {
        if (self) self->toggleDrawerMode();
    };
    bottomBar_ = new ReaderEditorBottomBar(std::move(bottom), this);
}

void LibraryChapterEditorPage::syncReaderChrome() {
    // This one test stands for all three widgets, since buildReaderChrome() creates them together.
    // Before that there is nothing to lay out.
    if (topBar_ == nullptr) return;
    const bool desktop = arguments_.desktopMode;
    const reader::ReaderThemePalette palette = resolvePalette();
    // The status is worked out once from the two save flags and given to both headers, so they
    // cannot disagree about whether the text is saved.
    const editor::EditorSaveStatus status = editor::editorSaveStatusOf(isSaving_, hasUnsavedChanges_);
    const bool chromeShown = chrome_.chromeShown(desktop);
    const double topInset = chrome_.topInset(desktop);
    // Rounded once and then used for the top bar as well as for the body inset at the end, so the
    // two agree to the pixel.
    const int toolbarHeight = qRound(appearance::AppChromeMetrics::current().topBarHeight);

    topBar_->layOut(width(), topInset, toolbarHeight, chromeShown);
    topBar_->setValues(buildCurrentDisplayChapterTitle(), wordCount_, status, palette);
    // A chapter without a title shows a localized text; chapterTitle_ itself stays empty.
    const QString title =
        chapterTitle_.isEmpty() ? l10n::AppLocalizations::of().writerCurrentChapterTitle() : chapterTitle_;
    // The editing header is laid out at the same width and inset as the top bar. chromeShown and
    // editingHeaderShown() decide separately which of them is on view.
    editingHeader_->layOut(width(), topInset, chrome_.editingHeaderShown(desktop));
    editingHeader_->setValues(readerEditorHeaderLeadingLabel(chapterNumberLabel_, title),
                              formatReaderEditorHeaderTime(now_), wordCount_, status, palette);
    // The last argument is true from kPinMinPageWidth upwards, that exact width included, so it
    // has to be passed again after each resize.
    bottomBar_->setValues(palette, drawerPinned_, width() >= ReaderEditorBottomBar::kPinMinPageWidth);
    bottomBar_->layOut(width(), height(), chromeShown);
    for (QWidget* view : {static_cast<QWidget*>(topBar_), static_cast<QWidget*>(editingHeader_),
                          static_cast<QWidget*>(bottomBar_)}) {
        // In desktop mode the three widgets stay alive and are merely hidden, so a change of mode
        // needs no rebuild. Otherwise they are raised on every pass, which puts them above
        // siblings added to the page since the last one.
        view->setVisible(!desktop);
        if (!desktop) view->raise();
    }

    // The button is the counterpart of the bars: it exists while the reader layout hides its
    // chrome, and neither with the chrome shown nor on the desktop.
    const bool wantsButton = !desktop && !chromeShown;
    // A change of palette also replaces the button, because here it gets its colours only through
    // the constructor.
    if (floatingButton_ && (!wantsButton || floatingButton_->colours() != palette)) {
        // Later: the button may be the one that asked for the chrome.
        floatingButton_->hide();
        floatingButton_->deleteLater();
        // Cleared at once although the widget lives until the event loop deletes it. The next
        // block can then build a replacement in the same pass.
        floatingButton_ = nullptr;
    }
    if (wantsButton && !floatingButton_) {
        const Guard self(this);
        floatingButton_ = new ReaderEditorFloatingChromeButton(
            palette, [self] { if (self) self->dismissEditorFocusForOverlay(); }, this);
        floatingButton_->show();
    }
    if (floatingButton_) {
        floatingButton_->layOut(size());
        // Comes after the bars were raised, so the button ends up on top of them.
        floatingButton_->raise();
    }
    // Set on every pass and in both modes, so that margins from an earlier mode or chrome state do
    // not linger.
    bodyHost_->layout()->setContentsMargins(chrome_.bodyInset(desktop, toolbarHeight));
}

// Shows the menu at the button and runs the chosen action. The anchor is read only before the
// wait, so the button may vanish while the menu is open.
QCoro::Task<void> LibraryChapterEditorPage::openReaderEditorMoreMenu(QPointer<QWidget> anchor) {
    if (!anchor || !isVisible()) co_return;
    const Guard self(this);
    // The menu is parented to the top-level window and not to the page, so the point below has to
    // be in the window's coordinates too.
    QWidget* root = window();
    QMenu* menu = buildReaderEditorMoreMenu(moreMenuItems(), resolvePalette(), root);
    // Below the button, its right edge on the button's.
    const QPoint point =
        anchor->mapTo(root, anchor->rect().bottomRight()) + QPoint(kReaderEditorMoreMenuAnchorGap, 0);
    QCoro::Task<std::optional<ReaderEditorMoreAction>> choosing = showReaderEditorMoreMenu(menu, root, point);
    const std::optional<ReaderEditorMoreAction> chosen = co_await choosing;
    // The page can be closed or hidden while the menu is open. An action started then would open
    // its sheet for a page nobody sees.
    if (!self || !chosen || !isVisible()) co_return;
    co_await handleEditorMoreAction(*chosen);
}

// ---- desktop header

QString LibraryChapterEditorPage::desktopHeaderName() const {
    // The name is also the header's identity: syncDesktopHeader() compares it to notice a change
    // of chapter. Work w1 and chapter c2 give desktop-editor-header-w1-c2.
    return QStringLiteral("desktop-editor-header-") + arguments_.workId + u'-' + arguments_.chapterId;
}

// Keeps a header for the current chapter at the top of the column. Leaving desktop mode or
// changing work or chapter discards the widget, while a new title, word count or save state
// reaches the existing one through setValues().
void LibraryChapterEditorPage::syncDesktopHeader() {
    if (column_ == nullptr) return;
    const QString name = desktopHeaderName();
    if (header_ != nullptr && (!arguments_.desktopMode || header_->objectName() != name)) {
        // Another chapter gets a header of its own; an edit in progress goes with the old one.
        header_->hide();
        // Deferred deletion lets a handler of the old header that is still on the stack finish.
        // The pointer is reset right after, so the code below already builds the new header.
        header_->deleteLater();
        header_ = nullptr;
    }
    if (!arguments_.desktopMode) return;

    const Guard self(this);
    DesktopChapterEditorHeaderValues values;
    values.title = chapterTitle_.isEmpty() ? l10n::AppLocalizations::of().writerCurrentChapterTitle() : chapterTitle_;
    values.numberLabel = chapterNumberLabel_;
    const reader::ReaderStyleState& style = styleController_->state();
    // The insets follow the text margins of the reading style, so a change of style has to come
    // through this function as well.
    values.leftInset = style.marginLeft;
    values.rightInset = style.marginRight;
    values.wordCount = wordCount_;
    values.saving = isSaving_;
    values.dirty = hasUnsavedChanges_;
    values.failed = saveFailed_;
    values.readOnly = isReadOnly_;
    // The task ends with true only when the store took the new name and the page still shows the
    // same chapter.
    values.rename = [self](QString title) { return renameOnPage(self, std::move(title)); };
    values.retry = [self] {
        // A retry saves through the loaded content, so without content it does nothing.
        if (self && self->content_) self->content_->state().saveDocument();
    };
    // Without a current theme the background keeps the default of the values struct.
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) values.background = theme->scheme().surface;
    values.languageCode = l10n::AppLocalizations::of().languageCode();

    if (header_ == nullptr) {
        header_ = new DesktopChapterEditorHeader(std::move(values), this);
        header_->setObjectName(name);
        // Index 0 puts the header above whatever the column already holds, also when it replaces
        // an older one.
        column_->insertWidget(0, header_);
        // The constructor has taken the values by move, so they must not be passed to setValues()
        // as well.
        return;
    }
    header_->setValues(std::move(values));
}

// Flushes pending edits, renames the chapter in the store, then gives the editor the title the
// store returned, so the page shows what was really saved. A blank title, a read-only chapter, a
// failure, or a page that moved on during a wait gives false; only the failure shows a toast.
QCoro::Task<bool> LibraryChapterEditorPage::renameDesktopChapterTitle(QString title) {
    // Surrounding blanks are dropped before the test, so a title made of spaces alone counts as
    // empty and is refused.
    const QString trimmed = text::trimmed(title);
    if (trimmed.isEmpty() || isReadOnly_) co_return false;
    const Guard self(this);
    // The identity is copied before the first wait, because arguments_ may name another chapter
    // afterwards. stale() compares against these copies and tests self first, so the members of a
    // destroyed page are not read.
    const QString workId = arguments_.workId;
    const QString chapterId = arguments_.chapterId;
    const std::shared_ptr<story::StoryWorkspaceRepository> repository = arguments_.repository;
    const auto stale = [&] { return !self || self->arguments_.workId != workId || self->arguments_.chapterId != chapterId; };
    try {
        // Text still waiting to be saved goes out before the title changes, so the rename does not
        // overtake it.
        if (content_) co_await flushContentPendingSave(content_);
        if (stale()) co_return false;
        if (!repository) throw StateError(QStringLiteral("No chapter store"));
        const library::NouvraChapter renamed = co_await repository->renameChapter(chapterId, trimmed);
        // By now the store has the new name. False here means that this page no longer shows the
        // chapter, whose title must not be put into the content of another one.
        if (stale()) co_return false;
        if (content_) content_->state().syncChapterTitle(renamed.title);
        co_return true;
    } catch (const std::exception& error) {
        // With the page gone the toast is skipped.
        if (!self) co_return false;
        showErrorToast(chapterRenameFailedText(l10n::AppLocalizations::of().languageCode(), pageErrorText(error)));
    }
    co_return false;
}

// ---- chapter tools and the more-actions menu

void LibraryChapterEditorPage::registerDesktopChapterTools() {
    // Gives the desktop writing mode a set of callbacks into this page. The page itself is the key
    // for registering and unregistering. Callbacks whose service is absent stay unset, and the
    // whole set is withdrawn when the page leaves desktop mode.
    desktop::DesktopWritingModeController* controller = writingModeController_;
    if (controller == nullptr) return;
    if (!arguments_.desktopMode) {
        controller->unregisterChapterTools(this);
        // toolsController_ names the controller that holds this page's tools and is null while
        // none does.
        toolsController_ = nullptr;
        return;
    }
    const Guard self(this);
    desktop::DesktopWritingModeController::ChapterTools tools;
    // The workspace's own chapter tree stands in for the contents tab.
    tools.buildInfoPanel = [self](QWidget* parent) -> QWidget* {
        // The panel is built as embedded and starts on the bookmarks tab. If the page is gone the
        // result is null, which the controller has to expect.
        return self ? self->buildReaderEditorDrawer(true, kDrawerBookmarksTab, false, parent) : nullptr;
    };
    tools.openAnnotations = [self] {
        if (self) self->openDesktopToolDrawer(kDrawerAnnotationsTab);
    };
    tools.openSearch = [self] {
        if (self) self->openDesktopToolDrawer(kDrawerSearchTab);
    };
    tools.requestMoreActions = [self](std::optional<QRect> anchor) {
        // No test of self is needed in this lambda; openMoreActionsOnPage() makes it.
        spawnLogged(openMoreActionsOnPage(self, anchor), kPageTag + QStringLiteral("more actions failed: "));
    };
    if (offersChapterSummary()) {
        tools.openSummary = [self] {
            spawnLogged(openSummaryOnPage(self), kPageTag + QStringLiteral("chapter summary failed: "));
        };
    }
    // The same test filters the more-actions menu, so this tool and its menu entry are present or
    // absent together.
    if (offersMoreAction(ReaderEditorMoreAction::themePanel)) {
        tools.openBrightness = [self] {
            if (self) spawnLogged(self->showBrightnessSheet(), kPageTag + QStringLiteral("brightness sheet failed: "));
        };
    }
    if (offersMoreAction(ReaderEditorMoreAction::typesetPanel)) {
        tools.openTypeset = [self] {
            if (self) spawnLogged(self->showTypesetSheet(), kPageTag + QStringLiteral("typeset sheet failed: "));
        };
    }
    controller->registerChapterTools(std::move(tools), this);
    toolsController_ = controller;
}

// An action with an optional service is offered only if that service is there. The settings,
// brightness and typeset sheets test their service again on opening and end quietly without it, so
// a direct call does no harm. Actions not named here are offered without a test.
bool LibraryChapterEditorPage::offersMoreAction(ReaderEditorMoreAction action) const {
    switch (action) {
    case ReaderEditorMoreAction::toggleBookmark:
        return services_.readerState != nullptr;
    case ReaderEditorMoreAction::settings:
        return services_.settings != nullptr;
    case ReaderEditorMoreAction::themePanel:
        return services_.backgroundImages != nullptr;
    case ReaderEditorMoreAction::typesetPanel:
        return services_.fonts != nullptr;
    default:
        return true;
    }
}

// Put together anew for each opening, so bookmark state, read-only flag and palette are those of
// the moment.
std::vector<ReaderEditorMoreMenuItem> LibraryChapterEditorPage::moreMenuItems() const {
    return readerEditorMoreMenuItems(isChapterBookmarked(), isReadOnly_, resolvePalette(),
                                     [this](ReaderEditorMoreAction action) { return offersMoreAction(action); });
}

// Desktop counterpart of openReaderEditorMoreMenu(). The anchor is a rectangle on the screen and
// not a widget, and it may be missing, in which case the menu is shown without a given point.
QCoro::Task<void> LibraryChapterEditorPage::openDesktopChapterMoreActions(std::optional<QRect> anchor) {
    if (!arguments_.desktopMode || !isVisible()) co_return;
    const Guard self(this);
    QWidget* root = window();
    QMenu* menu = buildReaderEditorMoreMenu(moreMenuItems(), resolvePalette(), root);
    std::optional<QPoint> point;
    // Turns screen coordinates into window coordinates: with the window's origin at (100, 50), an
    // anchor at (400, 90) gives the point (300, 40).
    if (anchor) point = root->mapFromGlobal(anchor->topLeft());
    QCoro::Task<std::optional<ReaderEditorMoreAction>> choosing = showReaderEditorMoreMenu(menu, root, point);
    const std::optional<ReaderEditorMoreAction> chosen = co_await choosing;
    if (!self || !chosen || !isVisible()) co_return;
    co_await handleEditorMoreAction(*chosen);
}

// Runs actions in two ways. Rename, export and import belong to the content and are started
// without waiting, so this coroutine may end before they do; the others are awaited, and it ends
// after them.
QCoro::Task<void> LibraryChapterEditorPage::handleEditorMoreAction(ReaderEditorMoreAction action) {
    // The content may be absent, for instance after dropContent(). The actions that need it are
    // then dropped without a message.
    const QPointer<ChapterEditorContent> content = content_;
    const QString failure = kPageTag + QStringLiteral("chapter action failed: ");
    switch (action) {
    case ReaderEditorMoreAction::rename:
        if (content) spawnLogged(content->renameChapter(), failure);
        break;
    case ReaderEditorMoreAction::exportMarkdown:
        if (content) spawnLogged(content->exportMarkdown(), failure);
        break;
    case ReaderEditorMoreAction::exportText:
        if (content) spawnLogged(content->exportPlainText(), failure);
        break;
    case ReaderEditorMoreAction::importContent:
        if (content) spawnLogged(content->importContent(), failure);
        break;
    case ReaderEditorMoreAction::historyVersions:
        co_await showHistoryVersionsSheet();
        break;
    case ReaderEditorMoreAction::toggleBookmark: {
        // The wrapper reports a failure under this label. The bool it yields is of no use to a
        // menu action and is dropped.
        QCoro::Task<bool> toggling = reportFailure(toggleChapterBookmark(), QStringLiteral("bookmark toggle"));
        co_await toggling;
        break;
    }
    case ReaderEditorMoreAction::settings: {
        QCoro::Task<void> showing = showEditorSettingsSheet();
        co_await showing;
        break;
    }
    case ReaderEditorMoreAction::themePanel: {
        QCoro::Task<void> showing = showBrightnessSheet();
        co_await showing;
        break;
    }
    case ReaderEditorMoreAction::typesetPanel: {
        QCoro::Task<void> showing = showTypesetSheet();
        co_await showing;
        break;
    }
    }
}

// ---- the drawer

ReaderEditorDrawerPanel* LibraryChapterEditorPage::buildReaderEditorDrawer(bool embedded, int tab,
                                                                           bool showContentsTab, QWidget* parent) {
    // Builds the panel for the docked column, the modal drawer and the desktop info panel. The
    // parent owns the result; showModalDrawer() passes null and hands the panel on itself. The
    // reveal callbacks act on the content of this page, while the open callbacks change the route.
    const Guard self(this);
    ReaderEditorDrawerPanelParams params;
    params.repository = arguments_.repository;
    params.readerState = services_.readerState;
    params.colors = ReaderEditorDrawerColors::fromPalette(resolvePalette());
    params.workId = arguments_.workId;
    params.chapterId = arguments_.chapterId;
    params.autoChapterNumbering = autoChapterNumbering_;
    params.chapterNumberStyle = chapterNumberStyle_;
    // Passed as a function and not as a string, so the panel gets the text of the moment it asks.
    // An empty optional tells it that no content is loaded, which differs from a chapter with
    // empty text.
    params.liveSourceText = [self]() -> std::optional<QString> {
        if (!self || !self->content_) return std::nullopt;
        return self->content_->state().readerSearchSourceText();
    };
    params.initialTab = tab;
    params.embedded = embedded;
    params.showContentsTab = showContentsTab;
    // An embedded panel is not inside a modal drawer, so its wish to close is ignored.
    params.closeDrawerIfNeeded = [self, embedded] {
        if (self && !embedded) self->closeDrawerIfNeeded();
    };
    params.editAnnotation = [self](reader::ReaderAnnotationSnapshot annotation) {
        return editAnnotationOnPage(self, std::move(annotation));
    };
    params.revealAnnotation = [self](reader::ReaderAnnotationSnapshot annotation) {
        if (self) self->revealReaderAnnotationFromDrawer(annotation);
    };
    params.openAnnotationChapter = [self](reader::ReaderAnnotationSnapshot annotation) {
        // The annotation's id travels in the route, so the chapter opened there can find it:
        // /library/work/w1/chapter/c2?editorAnnotation=a5.
        if (self) self->openChapter(annotation.chapterId, {{QStringLiteral("editorAnnotation"), annotation.id}});
    };
    params.revealBookmark = [self](reader::ReaderBookmarkSnapshot bookmark) {
        if (self) self->revealBookmarkFromDrawer(bookmark);
    };
    params.openBookmarkChapter = [self](reader::ReaderBookmarkSnapshot bookmark) {
        if (self) self->openChapter(bookmark.chapterId, {{QStringLiteral("editorBookmark"), bookmark.id}});
    };
    params.revealSearchResult = [self](ChapterWorkSearchHit hit) { return revealHitOnPage(self, std::move(hit)); };
    params.openSearchResultChapter = [self](ChapterWorkSearchHit hit) {
        if (!self) return;
        // Text and position travel together. A hit for "old oak" at offset 120 gives
        // editorSearch=old%20oak&editorSearchOffset=120.
        self->openChapter(hit.chapterId, {{QStringLiteral("editorSearch"), hit.searchText},
                                          {QStringLiteral("editorSearchOffset"), QString::number(hit.offset)}});
    };
    params.selectChapter = [self](QString chapterId) {
        if (self) self->openChapter(chapterId);
    };
    params.timers = services_.timers.debounce;
    auto* panel = new ReaderEditorDrawerPanel(std::move(params), parent);
    return panel;
}

ReaderEditorDrawerPanel* LibraryChapterEditorPage::dockedDrawer() const { return dockedDrawer_; }
ReaderEditorModalDrawer* LibraryChapterEditorPage::modalDrawer() const { return modalDrawer_; }

// Brings the docked panel and its divider in line with pin state, page width and current tab.
// Where docking applies they take the first two places of the row, otherwise both are removed. A
// call with nothing changed leaves the widgets alone.
void LibraryChapterEditorPage::syncDrawerPlacement() {
    if (bodyRow_ == nullptr) return;
    // The desktop workspace shows the drawer in its chapter info panel instead.
    const bool docked = !arguments_.desktopMode && readerEditorDrawerDocks(drawerPinned_, width());
    // The tab is part of the panel's identity, so a request for another tab replaces the docked
    // panel instead of switching it.
    const QString wanted = ReaderEditorDrawerPanel::identity(true, drawerTab_);
    if (dockedDrawer_ && (!docked || dockedDrawer_->objectName() != wanted)) {
        // Deleting the widget also takes it out of the row and clears the guarded pointer, so the
        // test further down sees null and builds the replacement.
        delete dockedDrawer_.data();
    }
    if (!docked) {
        // Deleting null is allowed, so repeated calls while undocked do nothing here.
        delete dockDivider_;
        dockDivider_ = nullptr;
        return;
    }
    if (!dockedDrawer_) {
        dockedDrawer_ = buildReaderEditorDrawer(true, drawerTab_, true, bodyRow_->parentWidget());
        dockedDrawer_->setFixedWidth(kReaderEditorDrawerWidth);
        // Inserting at 0 also covers a change of tab: the divider has survived and moved up to the
        // first place, and the new panel pushes it back to the second.
        bodyRow_->insertWidget(0, dockedDrawer_);
    }
    if (dockDivider_ == nullptr) {
        dockDivider_ = new QWidget(bodyRow_->parentWidget());
        dockDivider_->setObjectName(QStringLiteral("reader-editor-drawer-divider"));
        dockDivider_->setFixedWidth(1);
        // Without this the widget would not paint the Window colour set below, and the line would
        // stay invisible.
        dockDivider_->setAutoFillBackground(true);
        QPalette colours = dockDivider_->palette();
        QColor line = resolvePalette().text;
        // A faint shade of the text colour stands out against light and dark backgrounds alike.
        line.setAlphaF(0.12f);
        colours.setColor(QPalette::Window, line);
        dockDivider_->setPalette(colours);
        bodyRow_->insertWidget(1, dockDivider_);
    }
}

// Opens a tab in the form that suits the page. If docking applies, syncDrawerPlacement() brings
// the tab into view; otherwise a modal drawer is laid over the page. In desktop mode the tab is
// remembered and no drawer opens, which is what openDesktopToolDrawer() is for.
void LibraryChapterEditorPage::openReaderEditorDrawer(int tab) {
    if (content_) content_->state().saveDocument();
    dismissEditorFocusForOverlay();
    const bool docked = !arguments_.desktopMode && readerEditorDrawerDocks(drawerPinned_, width());
    // Has to be set before the sync, which compares the docked panel with drawerTab_.
    drawerTab_ = tab;
    syncDrawerPlacement();
    if (docked || arguments_.desktopMode) return;
    showModalDrawer(tab);
}

// Shows the modal drawer in desktop mode, where openReaderEditorDrawer() stops short of it.
// Placement needs no sync, since nothing is docked in that mode.
void LibraryChapterEditorPage::openDesktopToolDrawer(int tab) {
    if (content_) content_->state().saveDocument();
    dismissEditorFocusForOverlay();
    drawerTab_ = tab;
    showModalDrawer(tab);
}

void LibraryChapterEditorPage::showModalDrawer(int tab) {
    // A drawer that is still open is closed before modalDrawer_ is pointed at its successor, as
    // closeDrawerIfNeeded() could not reach it later.
    closeDrawerIfNeeded();
    // The workspace's chapter tree stands in for the contents tab on the desktop.
    ReaderEditorDrawerPanel* panel = buildReaderEditorDrawer(false, tab, !arguments_.desktopMode, nullptr);
    // The colour is read back from the panel, so drawer and panel share one background.
    modalDrawer_ = new ReaderEditorModalDrawer(this, panel, panel->params().colors.background);
    // What the drawer changed shows in the text once it closes.
    connect(modalDrawer_, &ReaderEditorModalDrawer::closed, this, [this] {
        spawnLogged(loadReaderAnnotations(), kPageTag + QStringLiteral("annotations failed: "));
    });
}

// Switches between pinned and overlay use. The flag flips before the sync that reads it, and the
// modal drawer closes so the panel is not shown twice. If readerEditorDrawerDocks() still refuses
// at the present width, only the flag changes and a later sync can dock the panel.
void LibraryChapterEditorPage::toggleDrawerMode() {
    dismissEditorFocusForOverlay();
    drawerPinned_ = !drawerPinned_;
    closeDrawerIfNeeded();
    syncDrawerPlacement();
    changed();
}

void LibraryChapterEditorPage::closeDrawerIfNeeded() {
    if (modalDrawer_) modalDrawer_->close();
}

// Goes to another chapter by route and leaves the content of this page alone; the query says what
// to reveal there. Without a navigator the drawer still closes and nothing more happens.
void LibraryChapterEditorPage::openChapter(const QString& chapterId, const QList<QPair<QString, QString>>& query) {
    closeDrawerIfNeeded();
    app::AppNavigator* navigator = services_.navigator ? services_.navigator() : nullptr;
    if (navigator == nullptr) return;
    // Encoding keeps ids and values inside their part of the route: a/b&c becomes a%2Fb%26c. Keys
    // are joined as they are, so callers must pass plain ASCII names.
    const auto encoded = [](const QString& part) { return QString::fromUtf8(QUrl::toPercentEncoding(part)); };
    QString location = QStringLiteral("/library/work/") + encoded(arguments_.workId) + QStringLiteral("/chapter/") +
                       encoded(chapterId);
    if (!query.isEmpty()) {
        QStringList pairs;
        for (const auto& [key, value] : query) pairs << key + u'=' + encoded(value);
        location += u'?' + pairs.join(u'&');
    }
    navigator->go(location);
}

QCoro::Task<void> LibraryChapterEditorPage::revealSearchResultFromDrawer(ChapterWorkSearchHit hit) {
    if (!content_) co_return;
    const Guard self(this);
    // False means the hit could not be found in the text now loaded, as can happen when it was
    // edited after the search. The user is then told, provided the page still exists.
    QCoro::Task<bool> revealing = content_->state().revealSearchLocator(hit.locator, hit.searchText);
    const bool revealed = co_await revealing;
    if (self && !revealed) showEditorSnackBar(l10n::AppLocalizations::of().writerSearchNotFoundInCurrentBody());
}

}  // namespace quillory::chapter_page
