/*
 * Hosts the chapter editor body in a two-view stack and keeps it in step with what surrounds it.
 * Arguments, settings, reader style, work settings and the AI switch flow through refresh, which
 * packs them into one body value and creates, updates or removes the body. Reports flow back
 * through the signals wired in connectContent, are mirrored in page fields and leave as
 * pageStateChanged. The cloud-backup registry reads the same mirrored save flags, so they must be
 * set before it is notified. Leaving runs through goBack, which flushes first and only then moves
 * the navigator.
 */
#include "features/library/presentation/library_chapter_editor_page.h"

#include "core/app_error.h"
#include "core/spawn_logged.h"
#include "core/text.h"
#include "features/desktop/application/desktop_writing_mode_controller.h"
#include "features/editor/presentation/editor_desktop_toolbar_items.h"
#include "features/library/domain/nouvra_genre.h"
#include "features/library/domain/nouvra_work.h"
#include "features/library/presentation/desktop_editor_save_barrier.h"
#include "features/reader/application/reader_style_controller.h"
#include "features/settings/application/app_settings_notifier.h"
#include "features/story/data/story_workspace_repository.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_theme.h"
#include "shared/controls/app_busy_indicator.h"
#include "shell/app_navigator.h"
#include "shell/app_toast_service.h"

#include <QApplication>
#include <QEvent>
#include <QStackedLayout>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace quillory::library {

namespace {

using Guard = QPointer<LibraryChapterEditorPage>;
using cloud_backup::CloudBackupEditorSaveStatus;

const QString kPageTag = QStringLiteral("[LibraryChapterEditorPage] ");

// The page's own starting style: the reader's default with two columns.
reader::ReaderStyleState pageStartingStyle() {
    reader::ReaderStyleState style;
    style.maxColumnCount = 2;
    return style;
}

// Coroutines of their own, not coroutine lambdas: a lambda's captures die
// with the function object, a coroutine's parameters live in its frame.
QCoro::Task<void> flushPageForCloudBackup(Guard page) {
    // A page destroyed before this starts counts as nothing to flush, so the task ends without an
    // error. Later destruction is handled by the guard inside flushForCloudBackup.
    if (!page) co_return;
    co_await page->flushForCloudBackup();
}

// The wait step of the barrier that flushOrRecover builds when there is no registry. A body that
// is already gone has nothing left to wait for.
QCoro::Task<void> flushContentPendingSave(QPointer<ChapterEditorContent> content) {
    if (!content) co_return;
    co_await content->state().flushPendingSave();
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

// The order matters. Both stack views must exist before loadWorkSettings, because a load that
// finishes without suspending calls refresh at once, and refresh switches between them. The
// closing refresh creates the first body, or shows the busy view if the work is being restored.
LibraryChapterEditorPage::LibraryChapterEditorPage(LibraryChapterEditorPageArguments arguments,
                                                   LibraryChapterEditorPageServices services, QWidget* parent)
    : QWidget(parent),
      arguments_(std::move(arguments)),
      services_(std::move(services)),
      styleController_(std::make_unique<reader::ReaderStyleController>(pageStartingStyle())),
      layout_(nullptr),
      restoringView_(nullptr),
      bodyHost_(nullptr),
      clockTimer_(new QTimer(this)) {
    setObjectName(QStringLiteral("library-chapter-editor-page"));
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) {
        // The desktop page sits on the application's surface colour.
        QPalette colours = palette();
        colours.setColor(QPalette::Window, theme->scheme().surface);
        setPalette(colours);
    }
    setAutoFillBackground(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* stackHost = new QWidget(this);
    layout_ = new QStackedLayout(stackHost);
    restoringView_ = pageBusyView(stackHost);
    bodyHost_ = new QWidget(stackHost);
    bodyHost_->setObjectName(QStringLiteral("reader-editor-body-padding"));
    auto* bodyLayout = new QVBoxLayout(bodyHost_);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    // The first widget added to a stacked layout becomes its current one, so the busy view is in
    // front until refresh chooses.
    layout_->addWidget(restoringView_);
    layout_->addWidget(bodyHost_);
    column->addWidget(stackHost);

    registerWithRegistry();
    if (services_.settings) {
        connect(services_.settings.get(), &settings::AppSettingsNotifier::changed, this, [this] { refresh(); });
    }
    connect(styleController_.get(), &reader::ReaderStyleController::changed, this, [this] { refresh(); });
    loadWorkSettings();

    clockTimer_->setInterval(kClockIntervalMs);
    connect(clockTimer_, &QTimer::timeout, this, [this] {
        // A hidden page skips the tick, so now_ can be out of date after the page is shown again,
        // until the next tick of the one-minute timer.
        if (!isVisible()) return;
        now_ = QDateTime::currentDateTime();
        changed();
    });
    clockTimer_->start();
    refresh();
}

LibraryChapterEditorPage::~LibraryChapterEditorPage() {
    // Unregistering comes first, so the registry no longer holds callbacks for this page while its
    // body is saved and deleted.
    unregisterFromRegistry();
    clockTimer_->stop();
    if (content_) {
        // Replaced without being asked: what the author typed still goes to the file.
        content_->state().saveDetachedOnClose();
        // Deleted here rather than left to QWidget's child clean-up, which runs after the page's
        // own members are gone. Signals the body sends while it dies still find those members
        // alive. The QPointer then clears itself.
        delete content_.data();
    }
}

// ---- arguments and what the page shows

void LibraryChapterEditorPage::setArguments(LibraryChapterEditorPageArguments arguments) {
    // The new arguments are in place before anything else runs, and the old ones are kept only for
    // comparison.
    const LibraryChapterEditorPageArguments old = std::exchange(arguments_, std::move(arguments));
    const bool workChanged = old.workId != arguments_.workId;
    // A different work always counts as a different chapter, even when the chapter ids happen to
    // match. Going from work A, chapter 1 to work B, chapter 1 makes both flags true.
    const bool chapterChanged = workChanged || old.chapterId != arguments_.chapterId;
    if (chapterChanged) {
        isSaving_ = false;
        hasUnsavedChanges_ = false;
        saveFailed_ = false;
        editorFocused_ = false;
        wordCount_ = 0;
        chapterTitle_.clear();
        chapterNumberLabel_.clear();
        // Shown before the body reports the new chapter, which may happen within this call.
        changed();
        if (arguments_.cloudBackupRegistry) arguments_.cloudBackupRegistry->notifyEditorStateChanged(arguments_.workId);
    }
    // The registration is keyed by registry and work, not by chapter. Moving between chapters of
    // one work keeps it, since its callbacks read the page's current state when they are called.
    if (workChanged || old.cloudBackupRegistry != arguments_.cloudBackupRegistry) registerWithRegistry();
    if (chapterChanged) loadWorkSettings();
    // Runs even when work and chapter are unchanged, because new reveal targets alter
    // restoresWritingPosition, and the body learns of that only through a new body value.
    refresh();
    changed();
}

bool LibraryChapterEditorPage::isShowingRestoreIndicator() const {
    // The stack itself is the record of what is shown. There is no separate flag to keep in step,
    // and the registry handler compares against this answer.
    return layout_->currentWidget() == restoringView_;
}

// Builds a complete snapshot each time, so a new input has to be added here to reach the body.
// Where a source is missing, such as the settings, the defaults of LibraryChapterEditorBody stand.
LibraryChapterEditorBody LibraryChapterEditorPage::makeBody() const {
    LibraryChapterEditorBody body;
    body.repository = arguments_.repository;
    body.chapterId = arguments_.chapterId;
    body.clipboard = arguments_.clipboard;
    if (services_.settings) {
        const settings::AppSettingsState& settings = services_.settings->value();
        body.autosaveEnabled = settings.autosaveEnabled;
        // Clamped as a 64-bit value before the cast, so a huge stored number cannot wrap in an
        // int. A stored 90,000 becomes 60,000 and -5 becomes 0.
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
    body.writingModeController = arguments_.desktopMode ? writingModeController_ : nullptr;
    body.sessions = services_.sessions;
    const QString language = l10n::AppLocalizations::of().languageCode();
    // An empty code leaves the body's default language in place.
    if (!language.isEmpty()) body.languageCode = language;
    body.timers = services_.timers;
    return body;
}

// The single place that decides between busy view and body. Call it after changing anything
// makeBody reads, otherwise the body keeps working with the earlier snapshot.
void LibraryChapterEditorPage::refresh() {
    if (arguments_.cloudBackupRegistry && arguments_.cloudBackupRegistry->isRestoring(arguments_.workId)) {
        // No body while the work is restored: it loads the restored chapter afterwards.
        dropContent();
        layout_->setCurrentWidget(restoringView_);
        return;
    }
    // Stored before the branch because ensureContent constructs the body from body_, and
    // currentBody hands out the same value.
    body_ = makeBody();
    if (content_) {
        content_->setBody(body_);
    } else {
        ensureContent();
    }
    layout_->setCurrentWidget(bodyHost_);
}

void LibraryChapterEditorPage::ensureContent() {
    if (content_) return;
    content_ = new ChapterEditorContent(body_, bodyHost_);
    bodyHost_->layout()->addWidget(content_);
    // Connected before attach, so that anything the body reports while attaching already reaches
    // the page.
    connectContent();
    content_->attach();
}

// Unlike the destructor, this does not call saveDetachedOnClose: refresh uses it while a restore
// of the work is running. The save flags are cleared because no body is left to report them, and
// flushForCloudBackup would otherwise keep failing on them.
void LibraryChapterEditorPage::dropContent() {
    if (!content_) return;
    delete content_.data();
    isSaving_ = false;
    hasUnsavedChanges_ = false;
}

// Called once for each new body. The connections end with that body, so a later one starts without
// duplicates. Title, word count, label and focus are compared first, so a repeated value does not
// emit pageStateChanged again.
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
    // Both lists are replaced together and announced once, without the comparison used for the
    // other reports.
    connect(content, &ChapterEditorContent::mentionCountsChanged, this,
            [this](const QList<QPair<QString, int>>& characters, const QList<QPair<QString, int>>& tags) {
                characterMentionCounts_ = characters;
                sceneTagCounts_ = tags;
                changed();
            });
    connect(content, &ChapterEditorContent::saveStateChanged, this, &LibraryChapterEditorPage::applySaveState);
    connect(content, &ChapterEditorContent::focusChanged, this, [this](bool focused) {
        if (focused == editorFocused_) return;
        editorFocused_ = focused;
        changed();
    });
    connect(content, &ChapterEditorContent::snackBarRequested, this, &LibraryChapterEditorPage::showEditorSnackBar);
}

void LibraryChapterEditorPage::changed() { Q_EMIT pageStateChanged(); }

bool LibraryChapterEditorPage::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // Looked up after the base class has handled the event, and repeated on each new parent or
    // show, because the lookup starts from this widget and may give another answer there.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) updateWritingModeController();
    return handled;
}

void LibraryChapterEditorPage::updateWritingModeController() {
    desktop::DesktopWritingModeController* found = desktop::DesktopWritingModeController::maybeOf(this);
    // Most shows find the same controller, and stopping here spares the body a needless update. A
    // destroyed controller reads as null through the QPointer, so a lookup that also finds none
    // changes nothing.
    if (found == writingModeController_) return;
    writingModeController_ = found;
    refresh();
}

// ---- the editor's configuration and title

ChapterEditorProfileConfig LibraryChapterEditorPage::resolveEditorConfig(const QString& genreStorage) {
    const NouvraGenre genre = nouvraGenreFromStorage(genreStorage);
    ChapterEditorProfileConfig config;
    // The genre's capabilities choose the profile, not the genre itself. The novel branch returns
    // early and leaves desktopToolbarItems at its default.
    if (capabilities(genre).usesNovelEditor) {
        config.profile = editor::EditorProfile::novel;
        // Novels keep the new-line handling; Markdown typing shortcuts would
        // turn a line of prose into a heading or a list.
        config.characterShortcuts = editor::characterShortcutsNamed(
            {editor::shortcut_names::insertNewLine, QStringLiteral("insertNewLine")});
        return config;
    }
    config.profile = editor::EditorProfile::document;
    config.characterShortcuts = editor::standardCharacterShortcuts();
    config.desktopToolbarItems = editor::defaultEditorDesktopToolbarItems();
    return config;
}

// Both parts are trimmed before they are compared. With label "Chapter 3", the title " Dawn "
// gives "Chapter 3 Dawn", while "Chapter 3 Dawn" stays as it is. A blank title gives the localized
// text and ignores the label.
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
    // One number covers both loads. If load 1 is still waiting when the chapter changes, the
    // counter becomes 2, and the late result of load 1 no longer matches and is ignored.
    const int generation = ++settingsGeneration_;
    spawnLogged(runLoadWorkSettings(generation), kPageTag + QStringLiteral("work settings failed: "));
    spawnLogged(runLoadAiEnabled(generation), kPageTag + QStringLiteral("AI switch failed: "));
}

QCoro::Task<void> LibraryChapterEditorPage::runLoadWorkSettings(int generation) {
    const Guard self(this);
    // A copy of the pointer keeps the repository alive across the wait, even if setArguments
    // replaces it meanwhile.
    const std::shared_ptr<story::StoryWorkspaceRepository> repository = arguments_.repository;
    if (!repository) co_return;
    const std::optional<NouvraWork> work = co_await repository->getWork(arguments_.workId);
    // A result for a previous work is dropped.
    if (!self || generation != settingsGeneration_ || !work) co_return;
    autoChapterNumbering_ = work->autoChapterNumbering;
    chapterNumberStyle_ = chapterNumberStyleFromStorage(work->chapterNumberStyle);
    genreStorage_ = work->genre;
    isReadOnly_ = work->isModelEssay;
    refresh();
    changed();
}

QCoro::Task<void> LibraryChapterEditorPage::runLoadAiEnabled(int generation) {
    const Guard self(this);
    // Without a loader aiEnabled_ keeps its current value, which starts as true. The public
    // aiEnabled also requires aiPanelAvailable, so the switch alone does not turn the actions on.
    if (!services_.loadAiEnabled) co_return;
    const bool enabled = co_await services_.loadAiEnabled();
    // The guard is tested before any member is read, since the page may have been destroyed during
    // the wait. An unchanged answer causes no refresh.
    if (!self || generation != settingsGeneration_ || enabled == aiEnabled_) co_return;
    aiEnabled_ = enabled;
    refresh();
    changed();
}

// ---- save state and the cloud-backup registry

void LibraryChapterEditorPage::applySaveState(bool saving, bool dirty, bool failed) {
    // The three flags are compared as a set, so a report that repeats the present state reaches
    // neither listeners nor the registry.
    if (saving == isSaving_ && dirty == hasUnsavedChanges_ && failed == saveFailed_) return;
    isSaving_ = saving;
    hasUnsavedChanges_ = dirty;
    saveFailed_ = failed;
    changed();
    // Comes after the fields are set, because the registry's status callback reads them and would
    // otherwise return the previous state.
    notifyRegistry();
}

void LibraryChapterEditorPage::notifyRegistry() {
    if (arguments_.cloudBackupRegistry) arguments_.cloudBackupRegistry->notifyEditorStateChanged(arguments_.workId);
}

void LibraryChapterEditorPage::registerWithRegistry() {
    // Makes the call repeatable: an earlier registration is removed first, so the page holds at
    // most one.
    unregisterFromRegistry();
    const std::shared_ptr<cloud_backup::CloudBackupEditorRegistry> registry = arguments_.cloudBackupRegistry;
    if (!registry) return;
    const Guard self(this);
    // The callbacks capture a QPointer instead of the bare page. Once the page is gone they report
    // no unsaved text, no draft and a clean status.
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
            // The order sets the priority. After applySaveState(false, true, true) the text is
            // both dirty and failed, and the registry is told failed.
            if (self->saveFailed_) return CloudBackupEditorSaveStatus::failed;
            if (self->isSaving_) return CloudBackupEditorSaveStatus::saving;
            if (self->hasUnsavedChanges_) return CloudBackupEditorSaveStatus::dirty;
            return CloudBackupEditorSaveStatus::clean;
        });
    // Kept apart from arguments_, which setArguments has already replaced when the old
    // registration must be removed under its old registry and work id.
    registeredRegistry_ = registry;
    registeredWorkId_ = arguments_.workId;
    registryChanges_ = connect(registry.get(), &cloud_backup::CloudBackupEditorRegistry::changed, this, [this] {
        // Only a restore's start or end changes what the page shows.
        const bool restoring = arguments_.cloudBackupRegistry &&
                               arguments_.cloudBackupRegistry->isRestoring(arguments_.workId);
        // The signal also arrives for plain save-state notices. Refreshing only when the wanted
        // view differs from the shown one avoids passing the body a new value each time.
        if (restoring != isShowingRestoreIndicator()) refresh();
        changed();
    });
}

void LibraryChapterEditorPage::unregisterFromRegistry() {
    // Disconnected first, so a signal sent during unregisterEditor does not come back into the
    // page. With nothing registered the whole method has no effect.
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
        // The exception is held so that one guard check serves both outcomes before any member is
        // touched. If the page is gone, the failure is still passed on to the caller.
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
    // Judged by the page's mirrored flags, not by the body, so the body must have reported its
    // finished save through saveStateChanged by now. Without a body both flags are normally false
    // and the flush passes.
    if (isSaving_ || hasUnsavedChanges_) throw StateError(QStringLiteral("cloud_backup_editor_save_pending"));
    // No save is running and no text is unsaved at this point, so a failure left from an earlier
    // attempt no longer applies.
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
    // With a registry the flush goes through the editors registered for the work. Without one, the
    // barrier below asks this page's body directly.
    if (arguments_.cloudBackupRegistry) {
        co_return co_await flushDesktopEditorOrRecover(this, arguments_.cloudBackupRegistry, arguments_.workId,
                                                       std::move(services));
    }
    const QPointer<ChapterEditorContent> content = content_;
    EditorSaveBarrier barrier;
    // Clean needs both no unsaved text and no running save. A body that has gone counts as clean,
    // so it cannot hold up leaving.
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
    // Set until the flush is decided. A second goBack returns at once and allowsPop refuses
    // meanwhile.
    leaving_ = true;
    if (content_) content_->state().saveDocument();
    const bool mayLeave = co_await flushOrRecover();
    if (!self) co_return;
    // Cleared before leave, because allowsPop refuses while it is set and would block the page's
    // own pop if the navigator asks.
    leaving_ = false;
    if (!mayLeave) {
        // The header shows the failed save; the author stays with the text.
        if (content_ && content_->state().isDirty()) applySaveState(false, true, true);
        co_return;
    }
    leave();
}

// Without a navigator the page stays where it is. When there is nothing to pop, it goes to the
// work's own route. The id is percent-encoded so it stays one path segment: "a/b" becomes "a%2Fb".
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
    // An earlier failed save also takes the long way, even when the body now reports nothing
    // unsaved. The gesture is refused, and goBack leaves later if the flush allows it.
    if (!unsaved && !saveFailed_) return true;
    spawnLogged(goBack(), kPageTag + QStringLiteral("leaving failed: "));
    return false;
}

void LibraryChapterEditorPage::showEditorSnackBar(const QString& message) {
    if (!services_.toast) return;
    const std::shared_ptr<const app::AppToastService> toast = services_.toast;
    // The page is the timer's context, so the call is dropped if the page is destroyed first. The
    // toast service is captured on its own and stays alive until then.
    QTimer::singleShot(0, this, [this, toast, message] {
        if (isVisible()) toast->showInfo(message);
    });
}

void LibraryChapterEditorPage::dismissEditorFocusForOverlay() {
    // Focus held outside this page is left alone.
    if (QWidget* focused = QApplication::focusWidget(); focused != nullptr && isAncestorOf(focused)) {
        focused->clearFocus();
    }
}

}  // namespace quillory::library

#include "moc_library_chapter_editor_page.cpp"
