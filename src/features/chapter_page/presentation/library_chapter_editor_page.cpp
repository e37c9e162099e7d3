#include "features/chapter_page/presentation/library_chapter_editor_page.h"

#include "core/app_error.h"
#include "core/spawn_logged.h"
#include "core/text.h"
#include "features/cover/application/cover_font_service.h"
#include "features/cover/application/pick_cover_image.h"
#include "features/editor/data/editor_local_cover_image.h"
#include "features/desktop/application/desktop_writing_mode_controller.h"
#include "features/desktop/presentation/desktop_typing_sound_listener.h"
#include "features/editor/presentation/document/document_editor_config.h"
#include "features/editor/presentation/editor_desktop_toolbar_items.h"
#include "features/editor/presentation/novel_ai_menu.h"
#include "features/editor/presentation/novel_toolbar/novel_toolbar_items.h"
#include "features/library/domain/nouvra_genre.h"
#include "features/library/domain/nouvra_work.h"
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

namespace {

using Guard = QPointer<LibraryChapterEditorPage>;
using cloud_backup::CloudBackupEditorSaveStatus;

const QString kPageTag = QStringLiteral("[LibraryChapterEditorPage] ");

// The page's own starting style: the reader's default with two columns.
// Coroutines of their own, not coroutine lambdas: a lambda's captures die
// with the function object, a coroutine's parameters live in its frame.
QCoro::Task<void> flushPageForCloudBackup(Guard page) {
    if (!page) co_return;
    co_await page->flushForCloudBackup();
}

QCoro::Task<void> flushContentPendingSave(QPointer<ChapterEditorContent> content) {
    if (!content) co_return;
    co_await content->state().flushPendingSave();
}

QCoro::Task<std::optional<QString>> noBackgroundImage() { co_return std::nullopt; }

QCoro::Task<bool> renameOnPage(Guard page, QString title) {
    if (!page) co_return false;
    co_return co_await page->renameDesktopChapterTitle(std::move(title));
}

QCoro::Task<void> openMoreActionsOnPage(Guard page, std::optional<QRect> anchor) {
    if (!page) co_return;
    co_await page->openDesktopChapterMoreActions(anchor);
}

QCoro::Task<void> openSummaryOnPage(Guard page) {
    if (!page) co_return;
    co_await page->openChapterSummarySheet();
}

QCoro::Task<void> openTitleSheetOnPage(Guard page) {
    if (!page) co_return;
    co_await page->openTitleGenerationSheet();
}

QCoro::Task<void> saveDraftOnPage(Guard page, EditorReaderAnnotationDraft draft) {
    if (!page) co_return;
    co_await page->saveReaderAnnotationDraft(std::move(draft));
}

QCoro::Task<std::optional<EditorAnnotationComposerAnswer>> composerOnPage(Guard page,
                                                                         EditorAnnotationComposerRequest request) {
    if (!page) co_return std::nullopt;
    co_return co_await page->showReaderAnnotationComposerForEditorSelection(std::move(request));
}

QCoro::Task<void> editAnnotationOnPage(Guard page, reader::ReaderAnnotationSnapshot annotation) {
    if (!page) co_return;
    QCoro::Task<std::optional<ReaderAnnotationEditResult>> asking = page->showSharedAnnotationComposer(annotation);
    const std::optional<ReaderAnnotationEditResult> result = co_await asking;
    if (!page || !result) co_return;
    QCoro::Task<void> applying = page->applyReaderAnnotationEditResult(std::move(annotation), *result);
    co_await applying;
}

QCoro::Task<void> revealHitOnPage(Guard page, ChapterWorkSearchHit hit) {
    if (!page) co_return;
    QCoro::Task<void> revealing = page->revealSearchResultFromDrawer(std::move(hit));
    co_await revealing;
}

QString pageErrorText(const std::exception& error) {
    if (const auto* app = dynamic_cast<const AppError*>(&error)) return app->message();
    return QString::fromUtf8(error.what());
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
    connect(styleController_.get(), &reader::ReaderStyleController::changed, this,
            [this] { handleReaderStyleChanged(); });
    loadReaderStyle();
    applyPageLook();
    loadWorkSettings();
    loadReadingState();
    startInitialReveals(true, true, true);

    clockTimer_->setInterval(kClockIntervalMs);
    connect(clockTimer_, &QTimer::timeout, this, [this] {
        if (!isVisible()) return;
        now_ = QDateTime::currentDateTime();
        changed();
    });
    clockTimer_->start();
    refresh();
}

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
    const LibraryChapterEditorPageArguments old = std::exchange(arguments_, std::move(arguments));
    const bool workChanged = old.workId != arguments_.workId;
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
    if (workChanged || old.cloudBackupRegistry != arguments_.cloudBackupRegistry) registerWithRegistry();
    if (chapterChanged) {
        loadWorkSettings();
        loadReadingState();
    }
    refresh();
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

bool LibraryChapterEditorPage::isShowingRestoreIndicator() const {
    return layout_->currentWidget() == restoringView_;
}

LibraryChapterEditorBody LibraryChapterEditorPage::makeBody() const {
    LibraryChapterEditorBody body;
    body.repository = arguments_.repository;
    body.chapterId = arguments_.chapterId;
    body.clipboard = arguments_.clipboard;
    if (services_.settings) {
        const settings::AppSettingsState& settings = services_.settings->value();
        body.autosaveEnabled = settings.autosaveEnabled;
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
    if (!language.isEmpty()) body.languageCode = language;
    body.timers = services_.timers;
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
        for (const auto& [tag, count] : sceneTagCounts_) callbacks.sceneTags << tag;
        callbacks.aiMenuBuilder = [self](editor::EditorState&, editor::MobileToolbarMenuHost&,
                                         QWidget* parent) -> QWidget* {
            if (!self || !self->content_) return nullptr;
            return new editor::NovelAiMenu(self->content_->aiMenuContext(), parent);
        };
        body.editorConfig.mobileToolbarItems = editor::buildNovelMobileToolbarItems(
            body.aiEnabled, std::move(callbacks), arguments_.chapterId, arguments_.workId);
    }
    body.imageLoader = services_.imageLoader;
    body.filePicker = services_.filePicker;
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
    body.onAnnotationsChanged = [self] {
        if (self) spawnLogged(self->loadReaderAnnotations(), kPageTag + QStringLiteral("annotations failed: "));
    };
    return body;
}

void LibraryChapterEditorPage::refresh() {
    if (arguments_.cloudBackupRegistry && arguments_.cloudBackupRegistry->isRestoring(arguments_.workId)) {
        // No body while the work is restored: it loads the restored chapter afterwards.
        dropContent();
        layout_->setCurrentWidget(restoringView_);
        return;
    }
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

void LibraryChapterEditorPage::syncTypingSounds() {
    const desktop::DesktopTypingSoundListener::Choice choice{
        body_.keySoundEnabled && body_.desktopMode && !body_.readOnly, body_.keySoundStyle, body_.keySoundVolume};
    if (!typingSounds_) {
        // Without the copied assets there is nothing to play.
        if (!choice.enabled || services_.assetFolder.isEmpty()) return;
        typingSounds_ = new desktop::DesktopTypingSoundListener(
            desktop::DesktopTypingSoundListener::sharedEngine(services_.assetFolder), bodyHost_, choice);
        return;
    }
    typingSounds_->update(choice);
}

void LibraryChapterEditorPage::ensureContent() {
    if (content_) return;
    content_ = new ChapterEditorContent(body_, bodyHost_);
    bodyHost_->layout()->addWidget(content_);
    connectContent();
    content_->attach();
}

void LibraryChapterEditorPage::dropContent() {
    if (!content_) return;
    delete content_.data();
    isSaving_ = false;
    hasUnsavedChanges_ = false;
}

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

void LibraryChapterEditorPage::changed() {
    syncDesktopHeader();
    syncReaderChrome();
    Q_EMIT pageStateChanged();
}

void LibraryChapterEditorPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    background_->setGeometry(rect());
    background_->lower();
    syncDrawerPlacement();
    syncReaderChrome();
}

bool LibraryChapterEditorPage::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) updateWritingModeController();
    return handled;
}

void LibraryChapterEditorPage::updateWritingModeController() {
    desktop::DesktopWritingModeController* found = desktop::DesktopWritingModeController::maybeOf(this);
    if (found == writingModeController_) return;
    if (toolsController_ && toolsController_ != found) toolsController_->unregisterChapterTools(this);
    toolsController_ = nullptr;
    writingModeController_ = found;
    refresh();
    registerDesktopChapterTools();
}

// ---- the editor's configuration and title

ChapterEditorProfileConfig LibraryChapterEditorPage::resolveEditorConfig(const QString& genreStorage) {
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
    const int generation = ++settingsGeneration_;
    spawnLogged(runLoadWorkSettings(generation), kPageTag + QStringLiteral("work settings failed: "));
    spawnLogged(runLoadAiEnabled(generation), kPageTag + QStringLiteral("AI switch failed: "));
}

QCoro::Task<void> LibraryChapterEditorPage::runLoadWorkSettings(int generation) {
    const Guard self(this);
    const std::shared_ptr<story::StoryWorkspaceRepository> repository = arguments_.repository;
    if (!repository) co_return;
    const std::optional<library::NouvraWork> work = co_await repository->getWork(arguments_.workId);
    // A result for a previous work is dropped.
    if (!self || generation != settingsGeneration_ || !work) co_return;
    autoChapterNumbering_ = work->autoChapterNumbering;
    chapterNumberStyle_ = library::chapterNumberStyleFromStorage(work->chapterNumberStyle);
    genreStorage_ = work->genre;
    isReadOnly_ = work->isModelEssay;
    refresh();
    changed();
}

QCoro::Task<void> LibraryChapterEditorPage::runLoadAiEnabled(int generation) {
    const Guard self(this);
    if (!services_.loadAiEnabled) co_return;
    const bool enabled = co_await services_.loadAiEnabled();
    if (!self || generation != settingsGeneration_ || enabled == aiEnabled_) co_return;
    aiEnabled_ = enabled;
    refresh();
    changed();
}

// ---- save state and the cloud-backup registry

void LibraryChapterEditorPage::applySaveState(bool saving, bool dirty, bool failed) {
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
    unregisterFromRegistry();
    const std::shared_ptr<cloud_backup::CloudBackupEditorRegistry> registry = arguments_.cloudBackupRegistry;
    if (!registry) return;
    const Guard self(this);
    registration_ = registry->registerEditor(
        arguments_.workId,
        [self] { return flushPageForCloudBackup(self); },
        [self] { return self && self->hasUnsavedChanges_; },
        [self]() -> std::optional<QString> {
            if (!self || !self->content_) return std::nullopt;
            return self->content_->state().currentDraftMarkdown();
        },
        [self] {
            if (!self) return CloudBackupEditorSaveStatus::clean;
            if (self->saveFailed_) return CloudBackupEditorSaveStatus::failed;
            if (self->isSaving_) return CloudBackupEditorSaveStatus::saving;
            if (self->hasUnsavedChanges_) return CloudBackupEditorSaveStatus::dirty;
            return CloudBackupEditorSaveStatus::clean;
        });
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
    disconnect(registryChanges_);
    if (registeredRegistry_) registeredRegistry_->unregisterEditor(registeredWorkId_, registration_);
    registeredRegistry_.reset();
    registeredWorkId_.clear();
    registration_ = {};
}

QCoro::Task<void> LibraryChapterEditorPage::flushForCloudBackup() {
    const Guard self(this);
    if (content_) {
        const QPointer<ChapterEditorContent> content = content_;
        std::exception_ptr failure;
        try {
            co_await content->state().flushPendingSave();
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self) {
            if (failure) std::rethrow_exception(failure);
            co_return;
        }
        if (failure) {
            saveFailed_ = true;
            changed();
            notifyRegistry();
            std::rethrow_exception(failure);
        }
    }
    if (isSaving_ || hasUnsavedChanges_) throw StateError(QStringLiteral("cloud_backup_editor_save_pending"));
    if (saveFailed_) {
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
    if (arguments_.cloudBackupRegistry) {
        co_return co_await flushDesktopEditorOrRecover(this, arguments_.cloudBackupRegistry, arguments_.workId,
                                                       std::move(services));
    }
    const QPointer<ChapterEditorContent> content = content_;
    EditorSaveBarrier barrier;
    barrier.isClean = [content] {
        return !content || (!content->state().isDirty() && !content->state().isSaving());
    };
    barrier.waitForSaved = [content] { return flushContentPendingSave(content); };
    barrier.draftMarkdown = [content]() -> std::optional<QString> {
        if (!content) return std::nullopt;
        return content->state().currentDraftMarkdown();
    };
    co_return co_await flushEditorOrRecover(this, std::move(barrier), std::move(services));
}

QCoro::Task<void> LibraryChapterEditorPage::goBack() {
    if (leaving_) co_return;
    const Guard self(this);
    leaving_ = true;
    if (content_) content_->state().saveDocument();
    const bool mayLeave = co_await flushOrRecover();
    if (!self) co_return;
    leaving_ = false;
    if (!mayLeave) {
        // The header shows the failed save; the author stays with the text.
        if (content_ && content_->state().isDirty()) applySaveState(false, true, true);
        co_return;
    }
    leave();
}

void LibraryChapterEditorPage::leave() {
    app::AppNavigator* navigator = services_.navigator ? services_.navigator() : nullptr;
    if (navigator == nullptr) return;
    if (navigator->canPop()) {
        navigator->pop();
        return;
    }
    navigator->go(QStringLiteral("/library/work/") +
                  QString::fromUtf8(QUrl::toPercentEncoding(arguments_.workId)));
}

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
    QTimer::singleShot(0, this, [this, toast, message] {
        if (isVisible()) toast->showInfo(message);
    });
}

void LibraryChapterEditorPage::dismissEditorFocusForOverlay() {
    if (QWidget* focused = QApplication::focusWidget(); focused != nullptr && isAncestorOf(focused)) {
        focused->clearFocus();
    }
    restoreFullEditorChrome();
}

// ---- reader-style chrome

void LibraryChapterEditorPage::handleEditorFocusChanged(bool focused) {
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

void LibraryChapterEditorPage::chromeChanged(bool changedState) {
    if (changedState) changed();
}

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
    if (topBar_ == nullptr) return;
    const bool desktop = arguments_.desktopMode;
    const reader::ReaderThemePalette palette = resolvePalette();
    const editor::EditorSaveStatus status = editor::editorSaveStatusOf(isSaving_, hasUnsavedChanges_);
    const bool chromeShown = chrome_.chromeShown(desktop);
    const double topInset = chrome_.topInset(desktop);
    const int toolbarHeight = qRound(appearance::AppChromeMetrics::current().topBarHeight);

    topBar_->layOut(width(), topInset, toolbarHeight, chromeShown);
    topBar_->setValues(buildCurrentDisplayChapterTitle(), wordCount_, status, palette);
    const QString title =
        chapterTitle_.isEmpty() ? l10n::AppLocalizations::of().writerCurrentChapterTitle() : chapterTitle_;
    editingHeader_->layOut(width(), topInset, chrome_.editingHeaderShown(desktop));
    editingHeader_->setValues(readerEditorHeaderLeadingLabel(chapterNumberLabel_, title),
                              formatReaderEditorHeaderTime(now_), wordCount_, status, palette);
    bottomBar_->setValues(palette, drawerPinned_, width() >= ReaderEditorBottomBar::kPinMinPageWidth);
    bottomBar_->layOut(width(), height(), chromeShown);
    for (QWidget* view : {static_cast<QWidget*>(topBar_), static_cast<QWidget*>(editingHeader_),
                          static_cast<QWidget*>(bottomBar_)}) {
        view->setVisible(!desktop);
        if (!desktop) view->raise();
    }

    const bool wantsButton = !desktop && !chromeShown;
    if (floatingButton_ && (!wantsButton || floatingButton_->colours() != palette)) {
        // Later: the button may be the one that asked for the chrome.
        floatingButton_->hide();
        floatingButton_->deleteLater();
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
        floatingButton_->raise();
    }
    bodyHost_->layout()->setContentsMargins(chrome_.bodyInset(desktop, toolbarHeight));
}

QCoro::Task<void> LibraryChapterEditorPage::openReaderEditorMoreMenu(QPointer<QWidget> anchor) {
    if (!anchor || !isVisible()) co_return;
    const Guard self(this);
    QWidget* root = window();
    QMenu* menu = buildReaderEditorMoreMenu(moreMenuItems(), resolvePalette(), root);
    // Below the button, its right edge on the button's.
    const QPoint point =
        anchor->mapTo(root, anchor->rect().bottomRight()) + QPoint(kReaderEditorMoreMenuAnchorGap, 0);
    QCoro::Task<std::optional<ReaderEditorMoreAction>> choosing = showReaderEditorMoreMenu(menu, root, point);
    const std::optional<ReaderEditorMoreAction> chosen = co_await choosing;
    if (!self || !chosen || !isVisible()) co_return;
    co_await handleEditorMoreAction(*chosen);
}

// ---- desktop header

QString LibraryChapterEditorPage::desktopHeaderName() const {
    return QStringLiteral("desktop-editor-header-") + arguments_.workId + u'-' + arguments_.chapterId;
}

void LibraryChapterEditorPage::syncDesktopHeader() {
    if (column_ == nullptr) return;
    const QString name = desktopHeaderName();
    if (header_ != nullptr && (!arguments_.desktopMode || header_->objectName() != name)) {
        // Another chapter gets a header of its own; an edit in progress goes with the old one.
        header_->hide();
        header_->deleteLater();
        header_ = nullptr;
    }
    if (!arguments_.desktopMode) return;

    const Guard self(this);
    DesktopChapterEditorHeaderValues values;
    values.title = chapterTitle_.isEmpty() ? l10n::AppLocalizations::of().writerCurrentChapterTitle() : chapterTitle_;
    values.numberLabel = chapterNumberLabel_;
    const reader::ReaderStyleState& style = styleController_->state();
    values.leftInset = style.marginLeft;
    values.rightInset = style.marginRight;
    values.wordCount = wordCount_;
    values.saving = isSaving_;
    values.dirty = hasUnsavedChanges_;
    values.failed = saveFailed_;
    values.readOnly = isReadOnly_;
    values.rename = [self](QString title) { return renameOnPage(self, std::move(title)); };
    values.retry = [self] {
        if (self && self->content_) self->content_->state().saveDocument();
    };
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) values.background = theme->scheme().surface;
    values.languageCode = l10n::AppLocalizations::of().languageCode();

    if (header_ == nullptr) {
        header_ = new DesktopChapterEditorHeader(std::move(values), this);
        header_->setObjectName(name);
        column_->insertWidget(0, header_);
        return;
    }
    header_->setValues(std::move(values));
}

QCoro::Task<bool> LibraryChapterEditorPage::renameDesktopChapterTitle(QString title) {
    const QString trimmed = text::trimmed(title);
    if (trimmed.isEmpty() || isReadOnly_) co_return false;
    const Guard self(this);
    const QString workId = arguments_.workId;
    const QString chapterId = arguments_.chapterId;
    const std::shared_ptr<story::StoryWorkspaceRepository> repository = arguments_.repository;
    const auto stale = [&] { return !self || self->arguments_.workId != workId || self->arguments_.chapterId != chapterId; };
    try {
        if (content_) co_await flushContentPendingSave(content_);
        if (stale()) co_return false;
        if (!repository) throw StateError(QStringLiteral("No chapter store"));
        const library::NouvraChapter renamed = co_await repository->renameChapter(chapterId, trimmed);
        if (stale()) co_return false;
        if (content_) content_->state().syncChapterTitle(renamed.title);
        co_return true;
    } catch (const std::exception& error) {
        if (!self) co_return false;
        showErrorToast(chapterRenameFailedText(l10n::AppLocalizations::of().languageCode(), pageErrorText(error)));
    }
    co_return false;
}

// ---- chapter tools and the more-actions menu

void LibraryChapterEditorPage::registerDesktopChapterTools() {
    desktop::DesktopWritingModeController* controller = writingModeController_;
    if (controller == nullptr) return;
    if (!arguments_.desktopMode) {
        controller->unregisterChapterTools(this);
        toolsController_ = nullptr;
        return;
    }
    const Guard self(this);
    desktop::DesktopWritingModeController::ChapterTools tools;
    // The workspace's own chapter tree stands in for the contents tab.
    tools.buildInfoPanel = [self](QWidget* parent) -> QWidget* {
        return self ? self->buildReaderEditorDrawer(true, kDrawerBookmarksTab, false, parent) : nullptr;
    };
    tools.requestMoreActions = [self](std::optional<QRect> anchor) {
        spawnLogged(openMoreActionsOnPage(self, anchor), kPageTag + QStringLiteral("more actions failed: "));
    };
    if (offersChapterSummary()) {
        tools.openSummary = [self] {
            spawnLogged(openSummaryOnPage(self), kPageTag + QStringLiteral("chapter summary failed: "));
        };
    }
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

std::vector<ReaderEditorMoreMenuItem> LibraryChapterEditorPage::moreMenuItems() const {
    return readerEditorMoreMenuItems(isChapterBookmarked(), isReadOnly_, resolvePalette(),
                                     [this](ReaderEditorMoreAction action) { return offersMoreAction(action); });
}

QCoro::Task<void> LibraryChapterEditorPage::openDesktopChapterMoreActions(std::optional<QRect> anchor) {
    if (!arguments_.desktopMode || !isVisible()) co_return;
    const Guard self(this);
    QWidget* root = window();
    QMenu* menu = buildReaderEditorMoreMenu(moreMenuItems(), resolvePalette(), root);
    std::optional<QPoint> point;
    if (anchor) point = root->mapFromGlobal(anchor->topLeft());
    QCoro::Task<std::optional<ReaderEditorMoreAction>> choosing = showReaderEditorMoreMenu(menu, root, point);
    const std::optional<ReaderEditorMoreAction> chosen = co_await choosing;
    if (!self || !chosen || !isVisible()) co_return;
    co_await handleEditorMoreAction(*chosen);
}

QCoro::Task<void> LibraryChapterEditorPage::handleEditorMoreAction(ReaderEditorMoreAction action) {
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

// ---- sheets

void LibraryChapterEditorPage::loadReaderStyle() {
    const std::optional<reader::ReaderStyleState> stored = styleStore_.loadStyle();
    if (!stored) return;
    // Notifies, and so writes the entry back, only when it differs.
    styleController_->updateState(*stored);
    spawnLogged(ensureCustomFontReady(stored->customFontFamily), kPageTag + QStringLiteral("font failed: "));
}

QCoro::Task<void> LibraryChapterEditorPage::ensureCustomFontReady(std::optional<QString> family) {
    const std::shared_ptr<appearance::RuntimeFontLoader> loader = services_.fontLoader;
    if (!loader || !family) co_return;
    const Guard self(this);
    QCoro::Task<std::optional<QString>> loading = loader->ensureFamily(std::move(family));
    const std::optional<QString> loaded = co_await loading;
    if (!loaded || !self) co_return;
    self->refresh();
}

void LibraryChapterEditorPage::handleReaderStyleChanged() {
    applyPageLook();
    refresh();
    styleStore_.saveStyle(styleController_->state());
}

void LibraryChapterEditorPage::applyPageLook() {
    const appearance::AppTheme* current = appearance::AppTheme::current();
    const reader::ReaderThemePalette palette = resolvePalette();
    std::optional<QColor> overrideColor;
    if (current != nullptr) {
        const appearance::AppTheme theme = readerEditorPageTheme(*current, palette);
        QPalette colours = theme.palette();
        colours.setColor(QPalette::Window, palette.background);
        setPalette(colours);
        // The desktop layout sits on the application's surface and shows no picture.
        if (arguments_.desktopMode) overrideColor = current->scheme().surface;
    }
    background_->setLook(styleController_->state(), palette, overrideColor);
}

reader::ReaderThemePalette LibraryChapterEditorPage::resolvePalette() const {
    const reader::ReaderThemePreset preset = styleController_->state().themePreset;
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) {
        return reader::ReaderThemePalette::fromReaderTheme(preset, theme->scheme());
    }
    return reader::ReaderThemePalette::fromPreset(preset);
}

QCoro::Task<std::optional<QVariant>> LibraryChapterEditorPage::showReaderEditorPanelSheet(
    app::AppPanelContent content, ReaderEditorPanelSheetOptions options) {
    dismissEditorFocusForOverlay();
    QCoro::Task<std::optional<QVariant>> showing = chapter_page::showReaderEditorPanelSheet(
        this, arguments_.desktopMode, resolvePalette(), std::move(content), options);
    co_return co_await showing;
}

QCoro::Task<void> LibraryChapterEditorPage::showTypesetSheet() {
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
            QObject::connect(sheet, &ReaderEditorTypesetSheet::styleChanged, sheet,
                             [self](const reader::ReaderStyleState& changed) {
                                 if (self) self->styleController_->updateState(changed);
                             });
            return sheet;
        },
        {.isScrollControlled = true});
    co_await showing;
}

QCoro::Task<std::optional<QString>> LibraryChapterEditorPage::pickWriterBackgroundImage() {
    const std::shared_ptr<app::AppFilePicker> picker = services_.filePicker;
    if (!picker || !arguments_.repository) co_return std::nullopt;
    const QString workspace = arguments_.repository->chapterDocuments()->rootFolder();
    const Clock* clock = services_.clock != nullptr ? services_.clock : &SystemClock::instance();
    QCoro::Task<std::optional<cover::CoverPickedImage>> picking = cover::pickCoverImage(*picker);
    const std::optional<cover::CoverPickedImage> picked = co_await picking;
    if (!picked) co_return std::nullopt;
    // A blank answer tells the sheet the copy failed.
    co_return editor::saveEditorLocalCoverImagePlatform(picked->bytes, workspace, *clock).value_or(QString());
}

QCoro::Task<void> LibraryChapterEditorPage::showBrightnessSheet() {
    const std::shared_ptr<appearance::AppBackgroundImages> images = services_.backgroundImages;
    if (!images) co_return;
    const Guard self(this);
    const reader::ReaderThemePalette palette = resolvePalette();
    const reader::ReaderStyleState style = styleController_->state();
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

QCoro::Task<void> LibraryChapterEditorPage::showEditorSettingsSheet() {
    const std::shared_ptr<settings::AppSettingsNotifier> settings = services_.settings;
    if (!settings) co_return;
    const Guard self(this);
    const reader::ReaderThemePalette palette = resolvePalette();
    const reader::ReaderStyleState style = styleController_->state();
    const bool desktop = arguments_.desktopMode;
    QCoro::Task<std::optional<QVariant>> showing = showReaderEditorPanelSheet(
        [self, settings, desktop, palette, style](app::AppPanel&) -> QWidget* {
            // No typing-sound engine yet: the preview plays nothing.
            auto* sheet = new ReaderEditorWritingSettingsSheet(*settings, desktop, palette, style, {});
            QObject::connect(sheet, &ReaderEditorWritingSettingsSheet::styleChanged, sheet,
                             [self](const reader::ReaderStyleState& changed) {
                                 if (self) self->styleController_->updateState(changed);
                             });
            return sheet;
        },
        {.isScrollControlled = true, .maxHeightFactor = 0.64});
    co_await showing;
}

QCoro::Task<void> LibraryChapterEditorPage::showHistoryVersionsSheet() {
    const Guard self(this);
    const std::shared_ptr<story::StoryWorkspaceRepository> repository = arguments_.repository;
    if (!repository) co_return;
    const QString chapterId = arguments_.chapterId;
    const controls::SharedPanelColors colors = ReaderEditorPanelColorMapping::panel(resolvePalette());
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
    if (!self || !chosen || !chosen->canConvert<ReaderEditorSnapshotItem>() || !content_) co_return;
    const ReaderEditorSnapshotItem item = chosen->value<ReaderEditorSnapshotItem>();

    const std::optional<QString> markdown = co_await repository->readChapterSnapshotMarkdown(item.version.snapshotId);
    if (!self) co_return;
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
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
    if (!self || !confirmed || !confirmed->toBool()) co_return;
    const QPointer<ChapterEditorContent> content = content_;
    // A sample chapter restores nothing, so it hears of no success either.
    if (!content || content->state().config().readOnly) co_return;
    try {
        co_await content->state().restoreSnapshotMarkdown(*markdown);
    } catch (const std::exception& error) {
        qWarning().noquote() << kPageTag + QStringLiteral("version restore failed:") << pageErrorText(error);
        if (self) showEditorSnackBar(texts.editorVersionHistoryRestoreFailed());
        co_return;
    }
    if (self) showEditorSnackBar(texts.editorVersionHistoryRestoreSuccess());
}

void LibraryChapterEditorPage::reloadEditorContent() {
    if (!content_) return;
    // Everything was flushed before the sheets opened: the stored chapter is the newer one.
    dropContent();
    refresh();
}

QCoro::Task<void> LibraryChapterEditorPage::openChapterSummarySheet() {
    const std::function<QCoro::Task<void>(ChapterDetailSheetRequest)> openDetail = services_.sheets.chapterDetail;
    const std::shared_ptr<story::StoryWorkspaceRepository> repository = arguments_.repository;
    if (!openDetail || !repository) co_return;
    const Guard self(this);
    dismissEditorFocusForOverlay();
    if (content_) co_await flushContentPendingSave(content_);
    if (!self) co_return;
    const QString workId = arguments_.workId;
    const QString chapterId = arguments_.chapterId;
    database::StoryChapter chapter = co_await repository->storyRepository()->getChapterOrThrow(chapterId);
    if (!self) co_return;

    struct Flags {
        bool changed = false;
        bool prose = false;
    };
    const auto flags = std::make_shared<Flags>();
    ChapterDetailSheetRequest request;
    request.context = this;
    request.chapter = std::make_shared<const database::StoryChapter>(std::move(chapter));
    request.repository = repository;
    request.workId = workId;
    request.onChanged = [flags] { flags->changed = true; };
    request.onOpenProse = [flags](QString) { flags->prose = true; };
    request.showEditProseAction = false;
    if (services_.sheets.chapterTitleContent) {
        request.onGenerateTitle = [self] {
            spawnLogged(openTitleSheetOnPage(self), kPageTag + QStringLiteral("title sheet failed: "));
        };
    }
    QCoro::Task<void> detail = openDetail(std::move(request));
    co_await detail;
    if (!self) co_return;
    if (flags->prose) {
        const auto openProse = services_.sheets.chapterProse;
        if (openProse) {
            QCoro::Task<void> prose = openProse(this, chapterId, workId);
            co_await prose;
        }
        if (self) self->reloadEditorContent();
    } else if (flags->changed) {
        reloadEditorContent();
    }
}

QCoro::Task<void> LibraryChapterEditorPage::openTitleGenerationSheet() {
    const auto buildContent = services_.sheets.chapterTitleContent;
    if (!buildContent) co_return;
    const Guard self(this);
    const app::AppSurfaceContext context = app::AppSurfaceContext::of(this);
    const double fraction = app::appSheetContentHeightFraction(context);
    app::AppSheetConfig config;
    config.title = QString();
    config.maxWidth = 620;
    config.showDragHandle = true;
    config.showHeader = false;
    config.maxHeightFraction = fraction;
    config.minHeightFraction = fraction;
    config.contentKey = QStringLiteral("chapter-title-generation-sheet");
    config.isDismissible = true;
    config.enableDrag = true;
    const QString workId = arguments_.workId;
    const QString chapterId = arguments_.chapterId;
    const auto onApplied = [self](QString title) {
        if (self && self->content_) self->content_->state().syncChapterTitle(title);
    };
    QCoro::Task<std::optional<QVariant>> showing = app::AppSheet::show(
        context, std::move(config), [buildContent, workId, chapterId, onApplied](app::AppPanel& panel) -> QWidget* {
            return buildContent(workId, chapterId, onApplied, panel);
        });
    co_await showing;
}

// ---- bookmarks and annotations

qint64 LibraryChapterEditorPage::nowMs() const {
    return (services_.clock != nullptr ? *services_.clock : SystemClock::instance()).nowMs();
}

qint64 LibraryChapterEditorPage::nextAnnotationMs() {
    lastAnnotationMs_ = std::max(nowMs(), lastAnnotationMs_ + 1);
    return lastAnnotationMs_;
}

QCoro::Task<bool> LibraryChapterEditorPage::reportFailure(QCoro::Task<void> task, QString what) {
    const Guard self(this);
    try {
        co_await task;
        co_return true;
    } catch (const std::exception& error) {
        const QString text = pageErrorText(error);
        qWarning().noquote() << kPageTag + what + QStringLiteral(" failed:") << text;
        if (self) showErrorToast(text);
    }
    co_return false;
}

QString LibraryChapterEditorPage::chapterBookmarkId() const {
    return arguments_.workId + QStringLiteral("::") + arguments_.chapterId;
}

void LibraryChapterEditorPage::loadReadingState() {
    ++readingStateGeneration_;
    if (!services_.readerState) return;
    spawnLogged(loadReaderBookmarks(), kPageTag + QStringLiteral("bookmarks failed: "));
    spawnLogged(loadReaderAnnotations(), kPageTag + QStringLiteral("annotations failed: "));
}

QCoro::Task<void> LibraryChapterEditorPage::loadReaderBookmarks() {
    const std::shared_ptr<reader::ReaderLocalStateRepository> store = services_.readerState;
    if (!store) co_return;
    const Guard self(this);
    const int generation = readingStateGeneration_;
    QCoro::Task<std::vector<reader::ReaderBookmarkSnapshot>> loading = store->loadBookmarks(arguments_.workId);
    std::vector<reader::ReaderBookmarkSnapshot> bookmarks = co_await loading;
    if (!self || generation != readingStateGeneration_) co_return;
    bookmarks_ = std::move(bookmarks);
    bookmarked_ = std::any_of(bookmarks_.begin(), bookmarks_.end(), [this](const reader::ReaderBookmarkSnapshot& b) {
        return b.chapterId == arguments_.chapterId;
    });
    changed();
}

QCoro::Task<void> LibraryChapterEditorPage::toggleChapterBookmark() {
    const std::shared_ptr<reader::ReaderLocalStateRepository> store = services_.readerState;
    if (!store) co_return;
    const Guard self(this);
    const QString workId = arguments_.workId;
    std::vector<reader::ReaderBookmarkSnapshot> ofChapter;
    for (const reader::ReaderBookmarkSnapshot& bookmark : bookmarks_) {
        if (bookmark.chapterId == arguments_.chapterId) ofChapter.push_back(bookmark);
    }
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    if (ofChapter.empty()) {
        reader::ReaderBookmarkSnapshot bookmark;
        bookmark.id = chapterBookmarkId();
        bookmark.workId = workId;
        bookmark.chapterId = arguments_.chapterId;
        bookmark.chapterTitle = buildCurrentDisplayChapterTitle();
        bookmark.createdAt = nowMs();
        if (content_) {
            bookmark.scrollOffset = content_->state().bookmarkScrollOffset();
            bookmark.locator = content_->state().bookmarkLocator();
        }
        QCoro::Task<void> saving = store->upsertBookmark(std::move(bookmark));
        co_await saving;
        if (!self) co_return;
        co_await loadReaderBookmarks();
        if (self) showEditorSnackBar(texts.writerBookmarkAdded());
        co_return;
    }
    // The reader may have marked the chapter under ids of its own: all of them go.
    for (const reader::ReaderBookmarkSnapshot& bookmark : ofChapter) {
        QCoro::Task<void> removing = store->removeBookmark(bookmark.id, workId);
        co_await removing;
    }
    if (!self) co_return;
    co_await loadReaderBookmarks();
    if (self) showEditorSnackBar(texts.writerBookmarkRemoved());
}

void LibraryChapterEditorPage::revealBookmarkFromDrawer(const reader::ReaderBookmarkSnapshot& bookmark) {
    if (!content_) return;
    spawnLogged(content_->state().revealBookmark(bookmark), kPageTag + QStringLiteral("bookmark reveal failed: "));
}

void LibraryChapterEditorPage::revealReaderAnnotationFromDrawer(const reader::ReaderAnnotationSnapshot& annotation) {
    if (!content_) return;
    spawnLogged(content_->state().revealReaderAnnotation(annotation),
                kPageTag + QStringLiteral("annotation reveal failed: "));
}

QCoro::Task<void> LibraryChapterEditorPage::loadReaderAnnotations() {
    const std::shared_ptr<reader::ReaderLocalStateRepository> store = services_.readerState;
    if (!store) co_return;
    const Guard self(this);
    const int generation = readingStateGeneration_;
    QCoro::Task<std::vector<reader::ReaderAnnotationSnapshot>> loading = store->loadAnnotations(arguments_.workId);
    const std::vector<reader::ReaderAnnotationSnapshot> annotations = co_await loading;
    if (!self || generation != readingStateGeneration_) co_return;
    chapterAnnotations_.clear();
    for (const reader::ReaderAnnotationSnapshot& annotation : annotations) {
        if (annotation.chapterId == arguments_.chapterId) chapterAnnotations_.push_back(annotation);
    }
    refresh();
    changed();
    co_await loadForeshadowings();
}

QCoro::Task<void> LibraryChapterEditorPage::loadForeshadowings() {
    const std::shared_ptr<story::StoryWorkspaceRepository> repository = arguments_.repository;
    if (!repository || !repository->storyRepository()) co_return;
    const Guard self(this);
    const int generation = readingStateGeneration_;
    std::vector<story::ForeshadowingEntry> threads;
    try {
        QCoro::Task<std::vector<story::ForeshadowingEntry>> listing =
            repository->storyRepository()->foreshadowings().listForeshadowingEntries(arguments_.workId);
        threads = co_await listing;
    } catch (const std::exception& error) {
        // Marks are a help, not the text: without them the chapter reads as before.
        qDebug().noquote() << kPageTag + QStringLiteral("foreshadowing marks unavailable:") << pageErrorText(error);
        co_return;
    }
    if (!self || generation != readingStateGeneration_) co_return;
    std::vector<reader::ReaderAnnotationSnapshot> kept;
    for (const reader::ReaderAnnotationSnapshot& annotation : chapterAnnotations_) {
        if (!isForeshadowingMarkId(annotation.id)) kept.push_back(annotation);
    }
    std::vector<reader::ReaderAnnotationSnapshot> marks =
        buildForeshadowingMarks(arguments_.chapterId, chapterTitle_, threads, kept, arguments_.workId);
    kept.insert(kept.end(), std::make_move_iterator(marks.begin()), std::make_move_iterator(marks.end()));
    chapterAnnotations_ = std::move(kept);
    refresh();
    changed();
}

QString LibraryChapterEditorPage::readerAnnotationTypeLabel(reader::ReaderAnnotationType type) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    switch (type) {
    case reader::ReaderAnnotationType::note:
        return texts.writerAnnotationTypeNote();
    case reader::ReaderAnnotationType::thought:
        return texts.writerAnnotationTypeThought();
    case reader::ReaderAnnotationType::highlight:
        return texts.writerAnnotationTypeHighlight();
    case reader::ReaderAnnotationType::underline:
        return texts.writerAnnotationTypeUnderline();
    }
    return {};
}

QCoro::Task<void> LibraryChapterEditorPage::saveReaderAnnotationDraft(EditorReaderAnnotationDraft draft) {
    const std::shared_ptr<reader::ReaderLocalStateRepository> store = services_.readerState;
    if (!store) co_return;
    const Guard self(this);
    const qint64 now = nextAnnotationMs();
    reader::ReaderAnnotationSnapshot annotation;
    annotation.id = QStringLiteral("editor-annotation-") + arguments_.chapterId + u'-' + QString::number(now);
    annotation.workId = arguments_.workId;
    annotation.chapterId = arguments_.chapterId;
    annotation.chapterTitle = buildCurrentDisplayChapterTitle();
    annotation.anchor = draft.anchor;
    annotation.selectedText = draft.selectedText;
    annotation.body = draft.body;
    annotation.type = draft.type;
    if (draft.type == reader::ReaderAnnotationType::highlight) annotation.highlightColor = kEditorHighlightColor.toString();
    annotation.createdAt = now;
    annotation.updatedAt = now;
    QCoro::Task<bool> saving = reportFailure(store->upsertAnnotation(annotation), QStringLiteral("saving an annotation"));
    const bool saved = co_await saving;
    if (!self || !saved) co_return;
    std::vector<reader::ReaderAnnotationSnapshot> list{annotation};
    for (const reader::ReaderAnnotationSnapshot& other : chapterAnnotations_) {
        if (other.id != annotation.id) list.push_back(other);
    }
    chapterAnnotations_ = std::move(list);
    refresh();
    changed();
    if (services_.toast) {
        services_.toast->showSuccess(
            l10n::AppLocalizations::of().writerAnnotationAdded(readerAnnotationTypeLabel(draft.type)));
    }
}

QCoro::Task<std::optional<reader::ReaderAnnotationComposerResult>> LibraryChapterEditorPage::showAnnotationComposer(
    reader::ReaderAnnotationComposerInput input) {
    const controls::SharedPanelColors colors = ReaderEditorPanelColorMapping::panel(resolvePalette());
    QCoro::Task<std::optional<QVariant>> showing = showReaderEditorPanelSheet(
        [colors, input](app::AppPanel& panel) -> QWidget* {
            return new reader::ReaderAnnotationComposerSheet(colors, input, panel);
        },
        {.isScrollControlled = true});
    co_return reader::readerAnnotationComposerResultOf(co_await showing);
}

QCoro::Task<std::optional<EditorAnnotationComposerAnswer>>
LibraryChapterEditorPage::showReaderAnnotationComposerForEditorSelection(EditorAnnotationComposerRequest request) {
    reader::ReaderAnnotationComposerInput input;
    input.selectedText = request.selectedText;
    input.initialType = request.initialType;
    input.hintText = request.hint;
    input.allowDelete = request.allowDelete;
    QCoro::Task<std::optional<reader::ReaderAnnotationComposerResult>> showing = showAnnotationComposer(input);
    const std::optional<reader::ReaderAnnotationComposerResult> result = co_await showing;
    if (!result || result->remove) co_return std::nullopt;
    co_return EditorAnnotationComposerAnswer{.type = result->type, .text = result->body};
}

QCoro::Task<void> LibraryChapterEditorPage::openReaderAnnotationEditorFromText(
    reader::ReaderAnnotationSnapshot annotation) {
    if (isForeshadowingMarkId(annotation.id)) {
        showEditorSnackBar(annotation.body);
        co_return;
    }
    const Guard self(this);
    QCoro::Task<std::optional<ReaderAnnotationEditResult>> asking = showSharedAnnotationComposer(annotation);
    const std::optional<ReaderAnnotationEditResult> result = co_await asking;
    if (!self || !result) co_return;
    QCoro::Task<void> applying = applyReaderAnnotationEditResult(std::move(annotation), *result);
    QCoro::Task<bool> reported = reportFailure(std::move(applying), QStringLiteral("editing an annotation"));
    co_await reported;
}

QCoro::Task<std::optional<ReaderAnnotationEditResult>> LibraryChapterEditorPage::showSharedAnnotationComposer(
    reader::ReaderAnnotationSnapshot annotation) {
    reader::ReaderAnnotationComposerInput input;
    input.selectedText = text::isBlank(annotation.selectedText) ? annotation.chapterTitle : annotation.selectedText;
    input.initialBody = annotation.body;
    input.initialType = annotation.type;
    input.allowDelete = true;
    QCoro::Task<std::optional<reader::ReaderAnnotationComposerResult>> showing = showAnnotationComposer(input);
    const std::optional<reader::ReaderAnnotationComposerResult> result = co_await showing;
    if (!result) co_return std::nullopt;
    co_return ReaderAnnotationEditResult{
        .action = result->remove ? ReaderAnnotationEditResult::Action::remove : ReaderAnnotationEditResult::Action::save,
        .type = result->type,
        .text = result->body};
}

reader::ReaderAnnotationSnapshot LibraryChapterEditorPage::copyReaderAnnotationWithEditResult(
    const reader::ReaderAnnotationSnapshot& annotation, const ReaderAnnotationEditResult& result, qint64 now) {
    reader::ReaderAnnotationSnapshot copy = annotation;
    copy.body = result.text;
    copy.type = result.type;
    if (result.type == reader::ReaderAnnotationType::highlight) {
        if (!copy.highlightColor) copy.highlightColor = kEditorHighlightColor.toString();
    } else {
        copy.highlightColor.reset();
    }
    copy.updatedAt = now;
    return copy;
}

QCoro::Task<void> LibraryChapterEditorPage::applyReaderAnnotationEditResult(reader::ReaderAnnotationSnapshot annotation,
                                                                          ReaderAnnotationEditResult result) {
    const std::shared_ptr<reader::ReaderLocalStateRepository> store = services_.readerState;
    if (!store) co_return;
    const Guard self(this);
    if (result.action == ReaderAnnotationEditResult::Action::remove) {
        QCoro::Task<void> removing = store->removeAnnotation(annotation.id, annotation.workId);
        co_await removing;
    } else {
        QCoro::Task<void> saving = store->upsertAnnotation(copyReaderAnnotationWithEditResult(annotation, result, nowMs()));
        co_await saving;
    }
    if (self) co_await loadReaderAnnotations();
}

// ---- targets given in the route

SingleShotTimer& LibraryChapterEditorPage::delays() const {
    static QtSingleShotTimer qtTimers;
    return services_.timers.delays != nullptr ? *services_.timers.delays : qtTimers;
}

bool LibraryChapterEditorPage::isEditorReady() const {
    // A body still loading its chapter would take the request and find nothing.
    return content_ && content_->state().editorState() != nullptr;
}

void LibraryChapterEditorPage::startInitialReveals(bool annotation, bool bookmark, bool search) {
    const QString failure = kPageTag + QStringLiteral("initial reveal failed: ");
    if (annotation) spawnLogged(revealInitialAnnotationWhenReady(), failure);
    if (bookmark) spawnLogged(revealInitialBookmarkWhenReady(), failure);
    if (search) spawnLogged(revealInitialSearchQueryWhenReady(), failure);
}

QCoro::Task<void> LibraryChapterEditorPage::revealInitialAnnotationWhenReady() {
    const std::optional<QString> wanted = arguments_.initialAnnotationId;
    const std::shared_ptr<reader::ReaderLocalStateRepository> store = services_.readerState;
    if (!wanted || wanted->isEmpty() || !store) co_return;
    const Guard self(this);
    QCoro::Task<std::vector<reader::ReaderAnnotationSnapshot>> loading = store->loadAnnotations(arguments_.workId);
    const std::vector<reader::ReaderAnnotationSnapshot> annotations = co_await loading;
    if (!self) co_return;
    const auto found = std::find_if(annotations.begin(), annotations.end(),
                                    [&](const reader::ReaderAnnotationSnapshot& a) { return a.id == *wanted; });
    if (found == annotations.end() || found->chapterId != arguments_.chapterId) co_return;
    const reader::ReaderAnnotationSnapshot annotation = *found;
    for (int attempt = 0; attempt < kInitialRevealAttempts && self; ++attempt) {
        if (arguments_.initialAnnotationId != wanted) co_return;
        if (isEditorReady()) {
            QCoro::Task<void> revealing = content_->state().revealReaderAnnotation(annotation);
            co_await revealing;
            co_return;
        }
        co_await delayFor(delays(), kInitialRevealPause);
    }
}

QCoro::Task<void> LibraryChapterEditorPage::revealInitialBookmarkWhenReady() {
    const std::optional<QString> wanted = arguments_.initialBookmarkId;
    const std::shared_ptr<reader::ReaderLocalStateRepository> store = services_.readerState;
    if (!wanted || wanted->isEmpty() || !store) co_return;
    const Guard self(this);
    QCoro::Task<std::vector<reader::ReaderBookmarkSnapshot>> loading = store->loadBookmarks(arguments_.workId);
    const std::vector<reader::ReaderBookmarkSnapshot> bookmarks = co_await loading;
    if (!self) co_return;
    const auto found = std::find_if(bookmarks.begin(), bookmarks.end(),
                                    [&](const reader::ReaderBookmarkSnapshot& b) { return b.id == *wanted; });
    if (found == bookmarks.end() || found->chapterId != arguments_.chapterId) co_return;
    const reader::ReaderBookmarkSnapshot bookmark = *found;
    for (int attempt = 0; attempt < kInitialRevealAttempts && self; ++attempt) {
        if (arguments_.initialBookmarkId != wanted) co_return;
        if (isEditorReady()) {
            QCoro::Task<void> revealing = content_->state().revealBookmark(bookmark);
            co_await revealing;
            co_return;
        }
        co_await delayFor(delays(), kInitialRevealPause);
    }
}

QCoro::Task<void> LibraryChapterEditorPage::revealInitialSearchQueryWhenReady() {
    const std::optional<QString> wanted = arguments_.initialSearchQuery;
    const std::optional<qint64> offset = arguments_.initialSearchOffset;
    if (!wanted || wanted->isEmpty()) co_return;
    const Guard self(this);
    for (int attempt = 0; attempt < kInitialRevealAttempts && self; ++attempt) {
        if (arguments_.initialSearchQuery != wanted || arguments_.initialSearchOffset != offset) co_return;
        if (isEditorReady()) {
            QCoro::Task<std::optional<reader::ReaderTextLocator>> locating = buildInitialSearchLocator(*wanted);
            const std::optional<reader::ReaderTextLocator> locator = co_await locating;
            if (!self || !isEditorReady()) co_return;
            QCoro::Task<bool> revealing = locator ? content_->state().revealSearchLocator(*locator, *wanted)
                                                  : content_->state().revealSearchQuery(*wanted);
            const bool revealed = co_await revealing;
            if (revealed || !self) co_return;
        }
        co_await delayFor(delays(), kInitialRevealPause);
    }
}

QCoro::Task<std::optional<reader::ReaderTextLocator>> LibraryChapterEditorPage::buildInitialSearchLocator(
    QString searchText) {
    const std::optional<qint64> offset = arguments_.initialSearchOffset;
    const std::shared_ptr<story::StoryWorkspaceRepository> repository = arguments_.repository;
    if (!offset || *offset < 0 || !repository) co_return std::nullopt;
    const QString chapterId = arguments_.chapterId;
    QCoro::Task<std::optional<QString>> reading = repository->getChapterMarkdownDocument(chapterId);
    const std::optional<QString> stored = co_await reading;
    co_return buildReaderEditorSearchLocator(chapterId, *offset, searchText, stored.value_or(QString()));
}

// ---- the drawer

ReaderEditorDrawerPanel* LibraryChapterEditorPage::buildReaderEditorDrawer(bool embedded, int tab,
                                                                           bool showContentsTab, QWidget* parent) {
    const Guard self(this);
    ReaderEditorDrawerPanelParams params;
    params.repository = arguments_.repository;
    params.readerState = services_.readerState;
    params.colors = ReaderEditorDrawerColors::fromPalette(resolvePalette());
    params.workId = arguments_.workId;
    params.chapterId = arguments_.chapterId;
    params.autoChapterNumbering = autoChapterNumbering_;
    params.chapterNumberStyle = chapterNumberStyle_;
    params.liveSourceText = [self]() -> std::optional<QString> {
        if (!self || !self->content_) return std::nullopt;
        return self->content_->state().readerSearchSourceText();
    };
    params.initialTab = tab;
    params.embedded = embedded;
    params.showContentsTab = showContentsTab;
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

void LibraryChapterEditorPage::syncDrawerPlacement() {
    if (bodyRow_ == nullptr) return;
    // The desktop workspace shows the drawer in its chapter info panel instead.
    const bool docked = !arguments_.desktopMode && readerEditorDrawerDocks(drawerPinned_, width());
    const QString wanted = ReaderEditorDrawerPanel::identity(true, drawerTab_);
    if (dockedDrawer_ && (!docked || dockedDrawer_->objectName() != wanted)) {
        delete dockedDrawer_.data();
    }
    if (!docked) {
        delete dockDivider_;
        dockDivider_ = nullptr;
        return;
    }
    if (!dockedDrawer_) {
        dockedDrawer_ = buildReaderEditorDrawer(true, drawerTab_, true, bodyRow_->parentWidget());
        dockedDrawer_->setFixedWidth(kReaderEditorDrawerWidth);
        bodyRow_->insertWidget(0, dockedDrawer_);
    }
    if (dockDivider_ == nullptr) {
        dockDivider_ = new QWidget(bodyRow_->parentWidget());
        dockDivider_->setObjectName(QStringLiteral("reader-editor-drawer-divider"));
        dockDivider_->setFixedWidth(1);
        dockDivider_->setAutoFillBackground(true);
        QPalette colours = dockDivider_->palette();
        QColor line = resolvePalette().text;
        line.setAlphaF(0.12f);
        colours.setColor(QPalette::Window, line);
        dockDivider_->setPalette(colours);
        bodyRow_->insertWidget(1, dockDivider_);
    }
}

void LibraryChapterEditorPage::openReaderEditorDrawer(int tab) {
    if (content_) content_->state().saveDocument();
    dismissEditorFocusForOverlay();
    const bool docked = !arguments_.desktopMode && readerEditorDrawerDocks(drawerPinned_, width());
    drawerTab_ = tab;
    syncDrawerPlacement();
    if (docked || arguments_.desktopMode) return;
    closeDrawerIfNeeded();
    ReaderEditorDrawerPanel* panel = buildReaderEditorDrawer(false, tab, true, nullptr);
    modalDrawer_ = new ReaderEditorModalDrawer(this, panel, panel->params().colors.background);
    // What the drawer changed shows in the text once it closes.
    connect(modalDrawer_, &ReaderEditorModalDrawer::closed, this, [this] {
        spawnLogged(loadReaderAnnotations(), kPageTag + QStringLiteral("annotations failed: "));
    });
}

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

void LibraryChapterEditorPage::openChapter(const QString& chapterId, const QList<QPair<QString, QString>>& query) {
    closeDrawerIfNeeded();
    app::AppNavigator* navigator = services_.navigator ? services_.navigator() : nullptr;
    if (navigator == nullptr) return;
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
    QCoro::Task<bool> revealing = content_->state().revealSearchLocator(hit.locator, hit.searchText);
    const bool revealed = co_await revealing;
    if (self && !revealed) showEditorSnackBar(l10n::AppLocalizations::of().writerSearchNotFoundInCurrentBody());
}

}  // namespace quillory::chapter_page


#include "moc_library_chapter_editor_page.cpp"
