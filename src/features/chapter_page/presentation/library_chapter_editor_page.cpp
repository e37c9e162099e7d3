/*
 * Hosts the editor of one chapter and keeps it in step with the page's arguments, settings, reader
 * style, AI switch and cloud-backup restores. New inputs are stored in fields; refresh() then
 * builds a complete new body and gives it to the editor, while changed() updates the header and
 * chrome and tells listeners. During a restore there is no editor, so content_ has to be tested
 * before use. Work that outlives a call holds a guarded pointer to the page and tests it before
 * touching members. Leaving saves first, waits for the outcome and navigates only when allowed.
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

namespace quillory::chapter_page::editor_page_detail {

QCoro::Task<void> flushContentPendingSave(QPointer<ChapterEditorContent> content) {
    // An editor that is already gone has nothing left to flush, so the task completes without an
    // error.
    if (!content) co_return;
    co_await content->state().flushPendingSave();
}

QString pageErrorText(const std::exception& error) {
    // An AppError carries its own message; for other exceptions the what() bytes are read as
    // UTF-8.
    if (const auto* app = dynamic_cast<const AppError*>(&error)) return app->message();
    return QString::fromUtf8(error.what());
}

}  // namespace quillory::chapter_page::editor_page_detail

namespace quillory::chapter_page {

using namespace editor_page_detail;

namespace {

using Guard = QPointer<LibraryChapterEditorPage>;
using cloud_backup::CloudBackupEditorSaveStatus;

// Coroutines of their own, not coroutine lambdas: a lambda's captures die
// with the function object, a coroutine's parameters live in its frame.
QCoro::Task<void> flushPageForCloudBackup(Guard page) {
    // The page may be deleted between the request and the start of this task; that counts as done,
    // not as a failure.
    if (!page) co_return;
    co_await page->flushForCloudBackup();
}

QCoro::Task<void> saveDraftOnPage(Guard page, EditorReaderAnnotationDraft draft) {
    if (!page) co_return;
    co_await page->saveReaderAnnotationDraft(std::move(draft));
}

QCoro::Task<std::optional<EditorAnnotationComposerAnswer>> composerOnPage(Guard page,
                                                                         EditorAnnotationComposerRequest request) {
    // A vanished page is reported like a composer that gave no answer.
    if (!page) co_return std::nullopt;
    co_return co_await page->showReaderAnnotationComposerForEditorSelection(std::move(request));
}

QWidget* pageBusyView(QWidget* parent) {
    auto* view = new QWidget(parent);
    view->setObjectName(QStringLiteral("chapterEditorRestoring"));
    auto* layout = new QVBoxLayout(view);
    layout->addStretch();
    layout->addWidget(new controls::AppBusyIndicator(32, view), 0, Qt::AlignHCenter);
    layout->addStretch();
    return view;
}

}  // namespace

// Builds the widgets first, then registers with the registry and connects the signals, then starts
// the loaders. The closing refresh() shows the editor with whatever is known by then; a loader
// that finishes later refreshes again.
LibraryChapterEditorPage::LibraryChapterEditorPage(LibraryChapterEditorPageArguments arguments,
                                                   LibraryChapterEditorPageServices services, QWidget* parent)
    : QWidget(parent),
      arguments_(std::move(arguments)),
      services_(std::move(services)),
      styleController_(std::make_unique<reader::ReaderStyleController>(ReaderEditorStyleStore::startingStyle())),
      styleStore_(services_.preferences),
      layout_(nullptr),
      column_(nullptr),
      restoringView_(nullptr),
      bodyHost_(nullptr),
      clockTimer_(new QTimer(this)) {
    setObjectName(QStringLiteral("library-chapter-editor-page"));
    // The background paints the page; it stays below every other child.
    background_ = new ReaderEditorBackground(services_.backgroundImages, this);

    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    auto* stackHost = new QWidget(this);
    // The stack shows either the busy view or the editor's host, and refresh() chooses which. Both
    // exist for the page's whole life; only the editor inside the host comes and goes.
    layout_ = new QStackedLayout(stackHost);
    restoringView_ = pageBusyView(stackHost);
    bodyHost_ = new QWidget(stackHost);
    bodyHost_->setObjectName(QStringLiteral("reader-editor-body-padding"));
    auto* bodyLayout = new QVBoxLayout(bodyHost_);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    layout_->addWidget(restoringView_);
    layout_->addWidget(bodyHost_);
    auto* bodyRow = new QWidget(this);
    bodyRow_ = new QHBoxLayout(bodyRow);
    bodyRow_->setContentsMargins(0, 0, 0, 0);
    bodyRow_->setSpacing(0);
    bodyRow_->addWidget(stackHost, 1);
    column_->addWidget(bodyRow, 1);
    buildReaderChrome();

    registerWithRegistry();
    if (services_.settings) {
        connect(services_.settings.get(), &settings::AppSettingsNotifier::changed, this, [this] { refresh(); });
    }
    // Connected before loadReaderStyle() runs, so a change signalled during that call is handled
    // too.
    connect(styleController_.get(), &reader::ReaderStyleController::changed, this,
            [this] { handleReaderStyleChanged(); });
    loadReaderStyle();
    applyPageLook();
    loadWorkSettings();
    loadReadingState();
    startInitialReveals(true, true, true);

    clockTimer_->setInterval(kClockIntervalMs);
    connect(clockTimer_, &QTimer::timeout, this, [this] {
        // A hidden page skips the tick, so now_ keeps its old value until the first tick after the
        // page is shown again.
        if (!isVisible()) return;
        now_ = QDateTime::currentDateTime();
        changed();
    });
    clockTimer_->start();
    refresh();
}

// Withdraws from the tools controller and the registry before anything is torn down, so neither
// keeps an entry for a dying page. The editor is deleted here and not left to QWidget, which
// deletes its children only after this class's members are gone, when the editor's signals would
// reach handlers that use them.
LibraryChapterEditorPage::~LibraryChapterEditorPage() {
    if (toolsController_) toolsController_->unregisterChapterTools(this);
    unregisterFromRegistry();
    clockTimer_->stop();
    if (content_) {
        // Replaced without being asked: what the author typed still goes to the file.
        content_->state().saveDetachedOnClose();
        delete content_.data();
    }
}

// ---- arguments and what the page shows

void LibraryChapterEditorPage::setArguments(LibraryChapterEditorPageArguments arguments) {
    // The old arguments are kept for the comparisons below, while everything called from here
    // already reads the new ones.
    const LibraryChapterEditorPageArguments old = std::exchange(arguments_, std::move(arguments));
    const bool workChanged = old.workId != arguments_.workId;
    // Another work counts as another chapter even if the chapter ids happen to be equal.
    const bool chapterChanged = workChanged || old.chapterId != arguments_.chapterId;
    if (chapterChanged) {
        isSaving_ = false;
        hasUnsavedChanges_ = false;
        saveFailed_ = false;
        chrome_.setEditorFocused(false);
        wordCount_ = 0;
        chapterTitle_.clear();
        chapterNumberLabel_.clear();
        bookmarks_.clear();
        bookmarked_ = false;
        chapterAnnotations_.clear();
        // Shown before the body reports the new chapter, which may happen within this call.
        changed();
        if (arguments_.cloudBackupRegistry) arguments_.cloudBackupRegistry->notifyEditorStateChanged(arguments_.workId);
    }
    // Moving to another chapter of the same work keeps the registration: its callbacks read the
    // page's current state and stay valid.
    if (workChanged || old.cloudBackupRegistry != arguments_.cloudBackupRegistry) registerWithRegistry();
    if (chapterChanged) {
        loadWorkSettings();
        loadReadingState();
    }
    refresh();
    // A new chapter starts all three reveals. Within the same chapter at most one starts, and the
    // first difference wins: if both the annotation and the bookmark id changed, only the
    // annotation is revealed.
    if (chapterChanged) {
        startInitialReveals(true, true, true);
    } else if (old.initialAnnotationId != arguments_.initialAnnotationId) {
        startInitialReveals(true, false, false);
    } else if (old.initialBookmarkId != arguments_.initialBookmarkId) {
        startInitialReveals(false, true, false);
    } else if (old.initialSearchQuery != arguments_.initialSearchQuery ||
               old.initialSearchOffset != arguments_.initialSearchOffset) {
        startInitialReveals(false, false, true);
    }
    if (old.desktopMode != arguments_.desktopMode) registerDesktopChapterTools();
    changed();
}

// The stack itself is the record of what is shown; the registry's handler compares it with the
// restore state to decide whether a refresh is due.
bool LibraryChapterEditorPage::isShowingRestoreIndicator() const {
    return layout_->currentWidget() == restoringView_;
}

// Gathers a full snapshot of what the editor needs, so a changed field reaches the editor only
// with the next refresh(). The callbacks in it capture a guard instead of this, because they may
// be called when the page no longer exists.
LibraryChapterEditorBody LibraryChapterEditorPage::makeBody() const {
    LibraryChapterEditorBody body;
    body.repository = arguments_.repository;
    body.chapterId = arguments_.chapterId;
    body.clipboard = arguments_.clipboard;
    if (services_.settings) {
        const settings::AppSettingsState& settings = services_.settings->value();
        body.autosaveEnabled = settings.autosaveEnabled;
        // Limited while still 64 bits wide, so the narrowing to int cannot overflow: 90'000
        // becomes 60'000 and -5 becomes 0.
        body.autosaveDelayMillis = int(std::clamp<qint64>(settings.autosaveDelayMillis, 0, 60'000));
        body.keySoundEnabled = settings.editorKeySoundEnabled;
        body.keySoundStyle = settings.editorKeySoundStyle;
        body.keySoundVolume = settings.editorKeySoundVolume;
    }
    body.readerStyle = styleController_->state();
    body.autoChapterNumbering = autoChapterNumbering_;
    body.chapterNumberStyle = chapterNumberStyle_;
    body.editorConfig = resolveEditorConfig(genreStorage_);
    body.readOnly = isReadOnly_;
    body.desktopMode = arguments_.desktopMode;
    body.restoreWritingPosition = arguments_.restoresWritingPosition();
    body.aiEnabled = aiEnabled();
    body.aiPanel = services_.aiPanel;
    body.writingModeController = arguments_.desktopMode ? writingModeController_ : nullptr;
    body.sessions = services_.sessions;
    const QString language = l10n::AppLocalizations::of().languageCode();
    // An empty code leaves the body's own default in place.
    if (!language.isEmpty()) body.languageCode = language;
    body.timers = services_.timers;
    // The method is const, but the callbacks later call members that change the page, hence the
    // cast.
    const Guard self(const_cast<LibraryChapterEditorPage*>(this));
    body.annotationHooks.saveDraft = [self](EditorReaderAnnotationDraft draft) {
        return saveDraftOnPage(self, std::move(draft));
    };
    body.annotationHooks.showComposer = [self](EditorAnnotationComposerRequest request) {
        return composerOnPage(self, std::move(request));
    };
    body.readerAnnotations = chapterAnnotations_;
    body.openAnnotation = [self](const reader::ReaderAnnotationSnapshot& annotation) {
        if (!self) return;
        spawnLogged(self->openReaderAnnotationEditorFromText(annotation),
                    kPageTag + QStringLiteral("annotation failed: "));
    };
    if (body.editorConfig.profile == editor::EditorProfile::novel) {
        editor::NovelToolbarCallbacks callbacks;
        // The tag names are copied as they stand now, whereas the character menu below reads its
        // counts at the moment it is opened.
        for (const auto& [tag, count] : sceneTagCounts_) callbacks.sceneTags << tag;
        callbacks.aiMenuBuilder = [self](editor::EditorState&, editor::MobileToolbarMenuHost&,
                                         QWidget* parent) -> QWidget* {
            // The editor is missing while the work is being restored, so the page being alive is
            // not enough to open the menu.
            if (!self || !self->content_) return nullptr;
            return new editor::NovelAiMenu(self->content_->aiMenuContext(), parent);
        };
        // Without this service the callback stays unset.
        if (services_.characterMenu) {
            callbacks.characterMenuBuilder = [self](editor::EditorState&, editor::MobileToolbarMenuHost&,
                                                    std::function<void(const QString&)> onPicked,
                                                    QWidget* parent) -> QWidget* {
                if (!self) return nullptr;
                // The map orders the names, and a name listed twice keeps its last count.
                QMap<QString, qint64> mentions;
                for (const auto& [name, count] : self->characterMentionCounts_) mentions.insert(name, count);
                return self->services_.characterMenu(self->arguments_.workId, self->arguments_.chapterId,
                                                     std::move(mentions), std::move(onPicked), parent);
            };
        }
        // Toolbar items are added here and not in resolveEditorConfig(), because they need
        // callbacks into this page. The callbacks are moved away, so they must be complete by now.
        body.editorConfig.mobileToolbarItems = editor::buildNovelMobileToolbarItems(
            body.aiEnabled, std::move(callbacks), arguments_.chapterId, arguments_.workId);
    }
    body.imageLoader = services_.imageLoader;
    body.filePicker = services_.filePicker;
    body.photoSearch = services_.photoSearch;
    body.toast = services_.toast;
    if (body.editorConfig.profile == editor::EditorProfile::document) {
        editor::DocumentToolbarMenus menus;
        menus.aiMenu = [self](editor::EditorState&, editor::MobileToolbarMenuHost&, QWidget* parent) -> QWidget* {
            if (!self || !self->content_) return nullptr;
            return new editor::NovelAiMenu(self->content_->aiMenuContext(), parent);
        };
        body.editorConfig.mobileToolbarItems = editor::DocumentEditorConfig::mobileToolbarItems(
            body.aiEnabled, std::move(menus), arguments_.chapterId, arguments_.workId, services_.assetFolder);
    }
    // The editor only reports that annotations changed; the page loads them again.
    body.onAnnotationsChanged = [self] {
        if (self) spawnLogged(self->loadReaderAnnotations(), kPageTag + QStringLiteral("annotations failed: "));
    };
    return body;
}

// Brings the widgets in line with the page's fields and may be called at any time after
// construction has set them up. An existing editor is kept and merely given the new body, so a
// changed setting does not replace it.
void LibraryChapterEditorPage::refresh() {
    if (arguments_.cloudBackupRegistry && arguments_.cloudBackupRegistry->isRestoring(arguments_.workId)) {
        // No body while the work is restored: it loads the restored chapter afterwards.
        dropContent();
        layout_->setCurrentWidget(restoringView_);
        return;
    }
    // Has to be set first: ensureContent() and syncTypingSounds() both read body_.
    body_ = makeBody();
    if (content_) {
        content_->setBody(body_);
    } else {
        ensureContent();
    }
    syncTypingSounds();
    layout_->setCurrentWidget(bodyHost_);
    syncDrawerPlacement();
    syncReaderChrome();
}

// The listener is created when sounds are first wanted and an engine is available. From then on it
// stays and is told of each new choice, including the one that switches it off.
void LibraryChapterEditorPage::syncTypingSounds() {
    // All three conditions must hold: with sounds enabled on the desktop, a read-only work still
    // gives false.
    const desktop::DesktopTypingSoundListener::Choice choice{
        body_.keySoundEnabled && body_.desktopMode && !body_.readOnly, body_.keySoundStyle, body_.keySoundVolume};
    if (!typingSounds_) {
        desktop::DesktopTypingSoundEngine* engine = keySoundEngine();
        if (!choice.enabled || engine == nullptr) return;
        typingSounds_ = new desktop::DesktopTypingSoundListener(*engine, bodyHost_, choice);
        return;
    }
    typingSounds_->update(choice);
}

desktop::DesktopTypingSoundEngine* LibraryChapterEditorPage::keySoundEngine() const {
    // Without the copied assets there is nothing to play.
    if (services_.assetFolder.isEmpty()) return nullptr;
    // The engine is shared and not owned by the page, so callers must not delete the returned
    // pointer.
    return &desktop::DesktopTypingSoundListener::sharedEngine(services_.assetFolder);
}

void LibraryChapterEditorPage::ensureContent() {
    if (content_) return;
    content_ = new ChapterEditorContent(body_, bodyHost_);
    bodyHost_->layout()->addWidget(content_);
    // Signals are connected before attach(), so whatever the editor reports while attaching
    // already reaches the page.
    connectContent();
    content_->attach();
}

void LibraryChapterEditorPage::dropContent() {
    if (!content_) return;
    // The guarded pointer becomes null with this delete, which is what lets ensureContent() build
    // a new editor later. Unlike the destructor, this makes no save call of its own.
    delete content_.data();
    // Reset by hand, since the deleted editor can no longer report its state.
    isSaving_ = false;
    hasUnsavedChanges_ = false;
}

// Title, word count and number label are compared with the stored value first, so a repeated
// report does not redraw the header; the mention counts are taken over without a comparison. The
// connections end with the editor, so each new one has to be connected again.
void LibraryChapterEditorPage::connectContent() {
    ChapterEditorContent* content = content_;
    connect(content, &ChapterEditorContent::titleChanged, this, [this](const QString& title) {
        if (title == chapterTitle_) return;
        chapterTitle_ = title;
        changed();
    });
    connect(content, &ChapterEditorContent::wordCountChanged, this, [this](qint64 count) {
        if (count == wordCount_) return;
        wordCount_ = count;
        changed();
    });
    connect(content, &ChapterEditorContent::chapterNumberLabelChanged, this, [this](const QString& label) {
        if (label == chapterNumberLabel_) return;
        chapterNumberLabel_ = label;
        changed();
    });
    connect(content, &ChapterEditorContent::mentionCountsChanged, this,
            [this](const QList<QPair<QString, int>>& characters, const QList<QPair<QString, int>>& tags) {
                characterMentionCounts_ = characters;
                sceneTagCounts_ = tags;
                changed();
            });
    connect(content, &ChapterEditorContent::saveStateChanged, this, &LibraryChapterEditorPage::applySaveState);
    connect(content, &ChapterEditorContent::focusChanged, this, &LibraryChapterEditorPage::handleEditorFocusChanged);
    connect(content, &ChapterEditorContent::snackBarRequested, this, &LibraryChapterEditorPage::showEditorSnackBar);
    connect(content, &ChapterEditorContent::errorRequested, this, &LibraryChapterEditorPage::showErrorToast);
}

// Fields must be updated before this is called, because the header, the chrome and the signal's
// receivers read them during the call.
void LibraryChapterEditorPage::changed() {
    syncDesktopHeader();
    syncReaderChrome();
    Q_EMIT pageStateChanged();
}

void LibraryChapterEditorPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The background is in no layout and has to follow the page's size by hand; lower() also puts
    // it back beneath children added since.
    background_->setGeometry(rect());
    background_->lower();
    syncDrawerPlacement();
    syncReaderChrome();
}

bool LibraryChapterEditorPage::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // The controller is looked up starting from this widget, so the result can change when the
    // page gets another parent. Showing is covered too, as the tools may have passed to another
    // page in the meantime.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) updateWritingModeController();
    return handled;
}

void LibraryChapterEditorPage::updateWritingModeController() {
    desktop::DesktopWritingModeController* found = desktop::DesktopWritingModeController::maybeOf(this);
    if (found == writingModeController_) {
        // Shown again after another work's page took the workspace's tools.
        if (found != nullptr && found->chapterToolsOwner() != this) registerDesktopChapterTools();
        return;
    }
    // Tools are withdrawn from the controller they were registered with before that pointer is
    // dropped. Then refresh() passes the new controller to the editor, and the tools are
    // registered last.
    if (toolsController_ && toolsController_ != found) toolsController_->unregisterChapterTools(this);
    toolsController_ = nullptr;
    writingModeController_ = found;
    refresh();
    registerDesktopChapterTools();
}

// ---- the editor's configuration and title

ChapterEditorProfileConfig LibraryChapterEditorPage::resolveEditorConfig(const QString& genreStorage) {
    // The genre alone decides between the two profiles. Until the work has been loaded,
    // genreStorage_ holds its initial value, so the profile can change once runLoadWorkSettings()
    // finishes.
    const library::NouvraGenre genre = library::nouvraGenreFromStorage(genreStorage);
    ChapterEditorProfileConfig config;
    if (library::capabilities(genre).usesNovelEditor) {
        config.profile = editor::EditorProfile::novel;
        // Novels keep the new-line handling; Markdown typing shortcuts would
        // turn a line of prose into a heading or a list.
        config.characterShortcuts = editor::characterShortcutsNamed(
            {editor::shortcut_names::insertNewLine, QStringLiteral("insertNewLine")});
        return config;
    }
    config.profile = editor::EditorProfile::document;
    config.characterShortcuts = editor::DocumentEditorConfig::characterShortcutEvents();
    config.desktopToolbarItems = editor::DocumentEditorConfig::desktopToolbarItems();
    return config;
}

// Puts the number label before the title unless the title already starts with it: "Dawn" with the
// label "Chapter 3" gives "Chapter 3 Dawn", and "Chapter 3 Dawn" stays as it is. A blank title
// gives the localized placeholder without any label.
QString LibraryChapterEditorPage::displayChapterTitle(const QString& title, const QString& numberLabel) {
    const QString trimmedTitle = text::trimmed(title);
    if (trimmedTitle.isEmpty()) return l10n::AppLocalizations::of().writerCurrentChapterTitle();
    const QString label = text::trimmed(numberLabel);
    if (!label.isEmpty() && !trimmedTitle.startsWith(label)) return label + u' ' + trimmedTitle;
    return trimmedTitle;
}

QString LibraryChapterEditorPage::buildCurrentDisplayChapterTitle() const {
    return displayChapterTitle(chapterTitle_, chapterNumberLabel_);
}

// ---- work settings and the AI switch

void LibraryChapterEditorPage::loadWorkSettings() {
    // Both loaders carry the same number and compare it when their result arrives. If the first
    // chapter started load 1 and a switch started load 2, a late answer to load 1 no longer
    // matches and changes nothing.
    const int generation = ++settingsGeneration_;
    spawnLogged(runLoadWorkSettings(generation), kPageTag + QStringLiteral("work settings failed: "));
    spawnLogged(runLoadAiEnabled(generation), kPageTag + QStringLiteral("AI switch failed: "));
}

QCoro::Task<void> LibraryChapterEditorPage::runLoadWorkSettings(int generation) {
    const Guard self(this);
    // A copy of the shared pointer keeps the repository alive during the wait, even if
    // setArguments() replaces it meanwhile.
    const std::shared_ptr<story::StoryWorkspaceRepository> repository = arguments_.repository;
    if (!repository) co_return;
    const std::optional<library::NouvraWork> work = co_await repository->getWork(arguments_.workId);
    // A result for a previous work is dropped.
    if (!self || generation != settingsGeneration_ || !work) co_return;
    autoChapterNumbering_ = work->autoChapterNumbering;
    chapterNumberStyle_ = library::chapterNumberStyleFromStorage(work->chapterNumberStyle);
    genreStorage_ = work->genre;
    isReadOnly_ = work->isModelEssay;
    // The new numbering, genre and read-only state must reach the editor through a new body before
    // the header is updated.
    refresh();
    changed();
}

QCoro::Task<void> LibraryChapterEditorPage::runLoadAiEnabled(int generation) {
    const Guard self(this);
    if (!services_.loadAiEnabled) co_return;
    const bool enabled = co_await services_.loadAiEnabled();
    // An unchanged switch also ends here, which spares the editor a new body.
    if (!self || generation != settingsGeneration_ || enabled == aiEnabled_) co_return;
    aiEnabled_ = enabled;
    refresh();
    changed();
}

// ---- save state and the cloud-backup registry

void LibraryChapterEditorPage::applySaveState(bool saving, bool dirty, bool failed) {
    // Reports that change none of the three flags stop here, so the header and the registry hear
    // only of real transitions.
    if (saving == isSaving_ && dirty == hasUnsavedChanges_ && failed == saveFailed_) return;
    isSaving_ = saving;
    hasUnsavedChanges_ = dirty;
    saveFailed_ = failed;
    changed();
    notifyRegistry();
}

void LibraryChapterEditorPage::notifyRegistry() {
    if (arguments_.cloudBackupRegistry) arguments_.cloudBackupRegistry->notifyEditorStateChanged(arguments_.workId);
}

void LibraryChapterEditorPage::registerWithRegistry() {
    // Withdrawing first means the page never holds two registrations, and it makes this method
    // suitable for moving to another work or registry.
    unregisterFromRegistry();
    const std::shared_ptr<cloud_backup::CloudBackupEditorRegistry> registry = arguments_.cloudBackupRegistry;
    if (!registry) return;
    const Guard self(this);
    registration_ = registry->registerEditor(
        arguments_.workId,
        [self] { return flushPageForCloudBackup(self); },
        [self] { return self && self->hasUnsavedChanges_; },
        [self]() -> std::optional<QString> {
            // Without an editor there is no draft to offer, as during a restore.
            if (!self || !self->content_) return std::nullopt;
            return self->content_->state().currentDraftMarkdown();
        },
        [self] {
            // The order sets the precedence: a failed save that left unsaved text reports failed,
            // not dirty, and a running save hides the dirty flag. A page that is gone counts as
            // clean.
            if (!self) return CloudBackupEditorSaveStatus::clean;
            if (self->saveFailed_) return CloudBackupEditorSaveStatus::failed;
            if (self->isSaving_) return CloudBackupEditorSaveStatus::saving;
            if (self->hasUnsavedChanges_) return CloudBackupEditorSaveStatus::dirty;
            return CloudBackupEditorSaveStatus::clean;
        });
    // Registry and work id are remembered apart from arguments_, because setArguments() has
    // already put the new ones there when the old registration must be removed.
    registeredRegistry_ = registry;
    registeredWorkId_ = arguments_.workId;
    registryChanges_ = connect(registry.get(), &cloud_backup::CloudBackupEditorRegistry::changed, this, [this] {
        // Only a restore's start or end changes what the page shows.
        const bool restoring = arguments_.cloudBackupRegistry &&
                               arguments_.cloudBackupRegistry->isRestoring(arguments_.workId);
        if (restoring != isShowingRestoreIndicator()) refresh();
        changed();
    });
}

void LibraryChapterEditorPage::unregisterFromRegistry() {
    // Disconnected first, so a change signalled by the unregistering itself does not call back
    // into this page.
    disconnect(registryChanges_);
    if (registeredRegistry_) registeredRegistry_->unregisterEditor(registeredWorkId_, registration_);
    registeredRegistry_.reset();
    registeredWorkId_.clear();
    registration_ = {};
}

// Completes normally only when nothing is left to save and throws otherwise, so the caller can
// tell a finished flush from a failed or incomplete one.
QCoro::Task<void> LibraryChapterEditorPage::flushForCloudBackup() {
    const Guard self(this);
    if (content_) {
        const QPointer<ChapterEditorContent> content = content_;
        // The exception is held until it is known whether the page survived the wait; only then
        // may the failure flag be set.
        std::exception_ptr failure;
        try {
            co_await content->state().flushPendingSave();
        } catch (...) {
            failure = std::current_exception();
        }
        // The page was deleted during the wait: the failure is still passed on, but no member may
        // be touched.
        if (!self) {
            if (failure) std::rethrow_exception(failure);
            co_return;
        }
        if (failure) {
            // The flag is raised and announced before the exception goes on, so the header and the
            // registry already show the failure when the caller handles it.
            saveFailed_ = true;
            changed();
            notifyRegistry();
            std::rethrow_exception(failure);
        }
    }
    // A successful flush is not enough: text typed while it ran makes the page dirty again, and
    // that ends in this error.
    if (isSaving_ || hasUnsavedChanges_) throw StateError(QStringLiteral("cloud_backup_editor_save_pending"));
    if (saveFailed_) {
        // Everything is saved now, so an earlier failure no longer holds and is withdrawn.
        saveFailed_ = false;
        notifyRegistry();
        changed();
    }
}

// ---- leaving

QCoro::Task<bool> LibraryChapterEditorPage::flushOrRecover() {
    EditorSaveRecoveryServices services{.clipboard = arguments_.clipboard,
                                        .toast = services_.toast,
                                        .timer = services_.barrierTimer};
    // With a registry the wait is arranged through it by work id; without one, the barrier below
    // covers just this page's editor.
    if (arguments_.cloudBackupRegistry) {
        co_return co_await flushDesktopEditorOrRecover(this, arguments_.cloudBackupRegistry, arguments_.workId,
                                                       std::move(services));
    }
    const QPointer<ChapterEditorContent> content = content_;
    EditorSaveBarrier barrier;
    barrier.isClean = [content] {
        // A missing editor is clean. A save still running is not, even if no newer change is
        // waiting, so leaving waits for it to finish.
        return !content || (!content->state().isDirty() && !content->state().isSaving());
    };
    // The barrier's callbacks hold a guarded pointer to the editor, which may be deleted while the
    // author is still being asked.
    barrier.waitForSaved = [content] { return flushContentPendingSave(content); };
    barrier.draftMarkdown = [content]() -> std::optional<QString> {
        if (!content) return std::nullopt;
        return content->state().currentDraftMarkdown();
    };
    co_return co_await flushEditorOrRecover(this, std::move(barrier), std::move(services));
}

QCoro::Task<void> LibraryChapterEditorPage::goBack() {
    // One request at a time: a second one ends at once while the first is waiting for the save or
    // for the author's answer.
    if (leaving_) co_return;
    const Guard self(this);
    leaving_ = true;
    // The save is requested before the barrier is asked, and flushOrRecover() then waits for the
    // outcome.
    if (content_) content_->state().saveDocument();
    const bool mayLeave = co_await flushOrRecover();
    // The page may have been deleted during the wait, so not even leaving_ may be reset then.
    if (!self) co_return;
    // Reset whatever the answer was; otherwise goBack() and allowsPop() would turn down every
    // later attempt.
    leaving_ = false;
    if (!mayLeave) {
        // The header shows the failed save; the author stays with the text.
        if (content_ && content_->state().isDirty()) applySaveState(false, true, true);
        co_return;
    }
    leave();
}

// Goes back to the previous route if there is one and otherwise opens the page of the work.
// Without a navigator nothing happens.
void LibraryChapterEditorPage::leave() {
    app::AppNavigator* navigator = services_.navigator ? services_.navigator() : nullptr;
    if (navigator == nullptr) return;
    if (navigator->canPop()) {
        navigator->pop();
        return;
    }
    // The id is percent-encoded so that it stays a single path segment: "a/b" becomes "a%2Fb".
    navigator->go(QStringLiteral("/library/work/") +
                  QString::fromUtf8(QUrl::toPercentEncoding(arguments_.workId)));
}

// Has to answer at once, although saving takes time. With unsaved text, a running save or an
// earlier failure it therefore refuses and starts goBack(), which navigates by itself once leaving
// is allowed.
bool LibraryChapterEditorPage::allowsPop() {
    if (leaving_) return false;
    const bool unsaved = content_ && (content_->state().isDirty() || content_->state().isSaving());
    if (!unsaved && !saveFailed_) return true;
    spawnLogged(goBack(), kPageTag + QStringLiteral("leaving failed: "));
    return false;
}

void LibraryChapterEditorPage::showErrorToast(const QString& message) {
    if (services_.toast) services_.toast->showError(message);
}

void LibraryChapterEditorPage::showEditorSnackBar(const QString& message) {
    if (!services_.toast) return;
    const std::shared_ptr<const app::AppToastService> toast = services_.toast;
    // Deferred to the next turn of the event loop, and visibility is tested only then, so a page
    // hidden in the meantime shows no message. With the page as context the call is dropped if the
    // page is deleted first, and the captured pointer keeps the toast service alive.
    QTimer::singleShot(0, this, [this, toast, message] {
        if (isVisible()) toast->showInfo(message);
    });
}

void LibraryChapterEditorPage::dismissEditorFocusForOverlay() {
    // Only focus inside this page is cleared; a field elsewhere in the window keeps the keyboard.
    // The chrome is restored in either case.
    if (QWidget* focused = QApplication::focusWidget(); focused != nullptr && isAncestorOf(focused)) {
        focused->clearFocus();
    }
    restoreFullEditorChrome();
}

}  // namespace quillory::chapter_page

#include "moc_library_chapter_editor_page.cpp"
