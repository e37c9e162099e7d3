/*
 * Hosts one chapter's editor as a widget that switches between a busy view, a failure label and a
 * shell built around the loaded editor state. The body state does the loading and saving: its
 * signal for a created editor builds the shell, and its signal for an editor about to go tears the
 * shell down. setBody compares the old and new body and then reloads, rebuilds, restyles or just
 * reinstalls the selection tools. Selection and scroll events from the shell drive focus dimming,
 * typewriter alignment, the bar opacity and the saved writing position. Work that waits on a
 * dialog checks a QPointer, and for imports the state's generation, before it touches the widget
 * again.
 */
#include "features/chapter_page/presentation/chapter_editor_content.h"

#include "core/app_error.h"
#include "core/clock.h"
#include "core/spawn_logged.h"
#include "features/chapter_page/application/desktop_writing_mode_controller.h"
#include "features/editor/domain/chapter_markdown_cleanup.h"
#include "features/editor/domain/chapter_markdown_codec.h"
#include "features/editor/domain/chapter_reading_text.h"
#include "features/editor/presentation/document/document_image_action_menu.h"
#include "features/editor/presentation/document/document_image_block.h"
#include "features/editor/presentation/document/document_image_insert.h"
#include "features/editor/presentation/document/document_image_menu.h"
#include "features/editor/presentation/editor_find_replace_commands.h"
#include "features/editor/presentation/editor_floating_toolbar_style.h"
#include "features/editor/presentation/editor_focus_request.h"
#include "features/editor/presentation/editor_shell.h"
#include "features/editor/presentation/novel_ai_menu.h"
#include "features/editor/presentation/novel_block_components.h"
#include "features/chapter_page/application/foreshadowing_payoff_binding.h"
#include "features/chapter_page/presentation/chapter_desktop_typing_triggers.h"
#include "features/chapter_page/presentation/chapter_editor_style.h"
#include "features/chapter_page/presentation/chapter_editor_transfer_dialogs.h"
#include "features/chapter_page/presentation/chapter_selection_actions.h"
#include "features/chapter_page/presentation/foreshadowing_payoff_picker.h"
#include "features/story/data/chapter_document_store.h"
#include "features/story/data/story_workspace_repository.h"
#include "l10n/app_localizations.h"
#include "platform/editor/editor_state.h"
#include "platform/editor/selection.h"
#include "platform/editor/view/editor_context_menu.h"
#include "platform/editor/view/editor_view.h"
#include "platform/editor/view/slash_command_menu.h"
#include "platform/photos/online_photo_search.h"
#include "shell/app_panel.h"
#include "shell/app_sheet.h"
#include "shared/appearance/app_theme.h"
#include "shared/controls/app_busy_indicator.h"

#include <QDebug>
#include <QLabel>
#include <QMenu>
#include <QResizeEvent>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <cmath>

namespace quillory::chapter_page {

namespace {

// Without an installed theme the colours come from the default appearance. That fallback is a
// function-local static because a reference into it is returned; an ordinary local would leave the
// caller with a dangling one.
const appearance::AppColorScheme& contentScheme() {
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) return theme->scheme();
    static const appearance::AppTheme fallback =
        appearance::AppTheme::fromAppearance(settings::AppSettingsState::defaultAppearance());
    return fallback.scheme();
}

// The equal stretches above and below the indicator keep it in the vertical middle whatever height
// the stacked layout gives the holder.
QWidget* centredBusyIndicator(QWidget* parent) {
    auto* holder = new QWidget(parent);
    holder->setObjectName(QStringLiteral("chapterEditorLoading"));
    auto* layout = new QVBoxLayout(holder);
    layout->addStretch();
    layout->addWidget(new controls::AppBusyIndicator(32, holder), 0, Qt::AlignHCenter);
    layout->addStretch();
    return holder;
}

// An AI result counts as written only once the chapter holding it is stored.
QCoro::Task<void> storeChapterWithAiResult(QPointer<ChapterEditorContent> content) {
    // Both refusals throw instead of returning, so a caller awaiting this task can't mistake a
    // closed or read-only chapter for one that has been stored.
    if (!content) throw StateError(QStringLiteral("chapter_editor_closed"));
    if (content->state().config().readOnly) throw StateError(QStringLiteral("chapter_read_only"));
    QCoro::Task<void> flushing = content->state().flushPendingSave();
    co_await flushing;
}

}  // namespace

// Gives the scroll offset that puts the caret's centre on the typewriter line, or nothing when no
// scroll is worth making. With the line at 300, the caret at 420 and an offset of 1000, delta is
// 120 and the target 1120, provided the tolerance is below 120. With the caret at 100 and an
// offset of 50, delta is -200 and the result is held at 0.
std::optional<double> typewriterScrollTarget(double caretCentreY, double editorTop, double editorHeight,
                                             double offset) {
    const double delta = caretCentreY - (editorTop + kTypewriterLineFraction * editorHeight);
    if (std::abs(delta) < kTypewriterTolerance) return std::nullopt;
    // Just the top is clamped here, since the length of the document isn't known to this function.
    return std::max(0.0, offset + delta);
}

// Turns the scroll offset into the bar's opacity and returns it when the change is worth
// reporting. For a bar 40 high, an offset of 10 gives 0.25: reported if the current value is 0.20,
// dropped if it is 0.22. From 40 on the value stays at 1.0. A bar without height yields nothing,
// which also avoids dividing by zero.
std::optional<double> nextEditorBarOpacity(double current, double offset, double barHeight) {
    if (barHeight <= 0) return std::nullopt;
    const double value = std::clamp(offset / barHeight, 0.0, 1.0);
    if (value == current) return std::nullopt;
    // A tolerance below the step, so a twentieth of the bar height counts as a step.
    const bool step = std::abs(value - current) >= 0.05 - 1e-9;
    // The two ends are reported even for a change smaller than a step. Otherwise a bar at 0.97
    // would stay there after the text has scrolled past its full height, because the remaining
    // 0.03 is too little to count.
    if (step || value == 0.0 || value == 1.0) return value;
    return std::nullopt;
}

// Wires the state, the triggers and the writing mode controller together and shows the busy view.
// The state is told to start through attach(), a separate call, so its owner can connect to this
// widget's signals first.
ChapterEditorContent::ChapterEditorContent(LibraryChapterEditorBody body, QWidget* parent)
    : QWidget(parent),
      body_(std::move(body)),
      focusRequest_(new editor::EditorFocusRequest(this)),
      layout_(new QStackedLayout(this)),
      loadingView_(centredBusyIndicator(this)),
      failedView_(new QLabel(this)),
      shellHost_(new QWidget(this)),
      typewriterTimer_(new QTimer(this)) {
    setObjectName(QStringLiteral("chapterEditorContent"));
    failedView_->setObjectName(QStringLiteral("chapterEditorLoadFailed"));
    failedView_->setAlignment(Qt::AlignCenter);
    failedView_->setWordWrap(true);
    auto* hostLayout = new QVBoxLayout(shellHost_);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    layout_->addWidget(loadingView_);
    layout_->addWidget(failedView_);
    layout_->addWidget(shellHost_);

    // Starting a running single-shot timer begins its wait anew, so a burst of caret moves leads
    // to one alignment after the last of them instead of one per move.
    typewriterTimer_->setSingleShot(true);
    typewriterTimer_->setInterval(kTypewriterFollowDelayMs);
    connect(typewriterTimer_, &QTimer::timeout, this, &ChapterEditorContent::alignCaretToTypewriterLine);

    // The state has to exist before the typing triggers, which are given a reference to it further
    // down; the destructor takes the two apart in the opposite order.
    state_ = std::make_unique<ChapterEditorContentState>(stateConfig(body_), body_.sessions, this, body_.timers);
    state_->setAnnotationHooks(body_.annotationHooks);
    ChapterEditorContentState* state = state_.get();
    // The title is kept as well as passed on, because currentChapterTitle prefers the last
    // reported one to the title stored with the loaded chapter.
    connect(state, &ChapterEditorContentState::titleChanged, this, [this](const QString& title) {
        reportedTitle_ = title;
        Q_EMIT titleChanged(title);
    });
    connect(state, &ChapterEditorContentState::wordCountChanged, this, &ChapterEditorContent::wordCountChanged);
    connect(state, &ChapterEditorContentState::saveStateChanged, this, &ChapterEditorContent::saveStateChanged);
    connect(state, &ChapterEditorContentState::chapterNumberLabelChanged, this,
            &ChapterEditorContent::chapterNumberLabelChanged);
    connect(state, &ChapterEditorContentState::mentionCountsChanged, this,
            &ChapterEditorContent::mentionCountsChanged);
    connect(state, &ChapterEditorContentState::snackBarRequested, this, &ChapterEditorContent::snackBarRequested);
    // Requests go to the one focus object that buildShell hands to the shells, so this connection
    // stays good when a shell is dropped and another is built.
    connect(state, &ChapterEditorContentState::focusRequestCountChanged, focusRequest_,
            &editor::EditorFocusRequest::request);
    connect(state, &ChapterEditorContentState::editorStateCreated, this, &ChapterEditorContent::buildShell);
    connect(state, &ChapterEditorContentState::editorStateAboutToBeDropped, this, &ChapterEditorContent::dropShell);
    connect(state, &ChapterEditorContentState::loadFailed, this, &ChapterEditorContent::showLoadFailed);

    // The hooks capture this without a guard, which holds because the widget owns the triggers and
    // resets them in its own destructor. They look up shell_ and body_ when called, so they follow
    // a rebuilt shell or a new body.
    typingTriggers_ = std::make_unique<ChapterDesktopTypingTriggers>(
        *state_, *this, this,
        ChapterDesktopTypingTriggers::Hooks{
            .enabled = [this] { return typingTriggersWanted(); },
            .isBlockLaidOut =
                [this](const editor::Path& path) {
                    // A block counts as laid out when the view can give a rectangle for its path;
                    // with no shell the answer is no.
                    return shell_ != nullptr && shell_->view().selectionGeometry().nodeRect(path).has_value();
                },
            .resetTypingSession =
                [this] {
                    if (body_.writingModeController) body_.writingModeController->resetTypingSession();
                },
            .focusEditor = [this] { focusRequest_->request(); }});

    connectWritingModeController();
    showLoading();
}

void ChapterEditorContent::attach() { state_->attach(); }

// Takes things down in order of dependence: the shell, the triggers that refer to the state, and
// then the state itself.
ChapterEditorContent::~ChapterEditorContent() {
    // Set before anything else, so that a signal arriving during the teardown can't build another
    // shell and the surface no longer reports itself as active.
    closing_ = true;
    // The shell holds the editor state, which the body state owns.
    dropShell();
    typingTriggers_.reset();
    state_->dispose();
    state_.reset();
}

// Picks out what the state works from. Settings that matter just to the view or its tools, such as
// the reader style or the AI switch, are left out and dealt with in setBody.
ChapterEditorConfig ChapterEditorContent::stateConfig(const LibraryChapterEditorBody& body) {
    ChapterEditorConfig config;
    config.repository = body.repository;
    config.chapterId = body.chapterId;
    config.autosaveEnabled = body.autosaveEnabled;
    config.autosaveDelayMs = body.autosaveDelayMillis;
    config.autoChapterNumbering = body.autoChapterNumbering;
    config.chapterNumberStyle = body.chapterNumberStyle;
    config.profile = body.editorConfig.profile;
    config.readOnly = body.readOnly;
    config.restoreWritingPosition = body.restoreWritingPosition;
    config.languageCode = body.languageCode;
    return config;
}

// Swaps in a new body and does the least work that brings the editor in line with it. Another
// chapter means a fresh load; a change to something fixed when the shell was built means a
// rebuild; otherwise the style and blocks are refreshed in place.
void ChapterEditorContent::setBody(LibraryChapterEditorBody body) {
    // The old body is kept for the comparisons below, while all helpers called from here on
    // already read the new one.
    const LibraryChapterEditorBody old = std::exchange(body_, std::move(body));
    // The repository belongs to the identity too: the same id in another repository is a different
    // chapter.
    const bool chapterChanged = old.chapterId != body_.chapterId || old.repository != body_.repository;
    if (chapterChanged) {
        dropShell();
        showLoading();
        // Without this, currentChapterTitle would go on returning the previous chapter's title
        // until the new one reports its own.
        reportedTitle_.clear();
    }
    if (old.writingModeController != body_.writingModeController) connectWritingModeController();
    syncFocusDimming();
    state_->setAnnotationHooks(body_.annotationHooks);
    typingTriggers_->setLanguageCode(body_.languageCode);
    // A chapter change makes the state drop its editor and load the new chapter.
    state_->updateConfig(stateConfig(body_));
    if (!chapterChanged && shell_ != nullptr) {
        // The identity covers the chapter and the reader style signature. Read-only mode, desktop
        // mode and the profile are compared apart from it, because the block components, typing
        // callbacks and shortcuts are chosen from them while the shell is being built.
        if (shellIdentity() != builtIdentity_ || old.readOnly != body_.readOnly ||
            old.desktopMode != body_.desktopMode || old.editorConfig.profile != body_.editorConfig.profile) {
            dropShell();
            buildShell();
        } else {
            restyleShell();
            syncNovelBlocks();
            // Two std::function objects can't be compared for equality, so for the panel the test
            // is whether one is set.
            if (old.aiEnabled != body_.aiEnabled || static_cast<bool>(old.aiPanel) != static_cast<bool>(body_.aiPanel)) {
                installSelectionTools();
            }
        }
    }
}

// The result is filled by position, so the order must match the fields of ChapterSelectionFacts:
// chapter loaded with an editor, AI usable, desktop mode. AI is usable when it is enabled, has a
// panel to launch and the chapter can be edited.
ChapterSelectionFacts ChapterEditorContent::selectionFacts() const {
    return {state_->chapter().has_value() && state_->editorState() != nullptr,
            body_.aiEnabled && bool(body_.aiPanel) && !body_.readOnly, body_.desktopMode};
}

// The toolbar and the context menu receive these handlers by value, so each one holds a QPointer
// and does nothing once the widget is gone. The clipboard handlers also test shell_, which can be
// missing while the widget lives, for instance during a chapter change.
ChapterSelectionHandlers ChapterEditorContent::selectionHandlers() {
    const QPointer<ChapterEditorContent> self(this);
    ChapterSelectionHandlers handlers;
    handlers.openAiMenu = [self](editor::EditorState&) {
        if (self) self->openSelectionAiMenu();
    };
    handlers.createAnnotation = [self](reader::ReaderAnnotationType type, std::optional<QString> hint) {
        if (!self) return;
        spawnLogged(self->state_->createReaderAnnotationFromSelection(type, std::move(hint)),
                    QStringLiteral("[LibraryChapterEditor] annotation failed: "));
    };
    handlers.bindPayoff = [self](editor::EditorState&) {
        if (self) self->bindForeshadowingPayoff();
    };
    handlers.cut = [self](editor::EditorState&) {
        if (self && self->shell_) self->shell_->view().cutToClipboard();
    };
    handlers.copy = [self](editor::EditorState&) {
        if (self && self->shell_) self->shell_->view().copyToClipboard();
    };
    handlers.paste = [self](editor::EditorState&) {
        if (self && self->shell_) self->shell_->view().pasteFromClipboard();
    };
    return handlers;
}

// Joins the configured shortcuts, the typing triggers and the slash command, in that order. The
// slash part dereferences shell_, so a slash menu may exist only alongside a shell;
// installSelectionTools makes sure of that before calling here.
std::vector<editor::CharacterShortcut> ChapterEditorContent::shellCharacterShortcuts() {
    std::vector<editor::CharacterShortcut> shortcuts = body_.editorConfig.characterShortcuts;
    if (typingTriggersWanted()) {
        const std::vector<editor::CharacterShortcut> triggers = typingTriggers_->shortcuts();
        shortcuts.insert(shortcuts.end(), triggers.begin(), triggers.end());
    }
    if (slashMenu_.isNull()) return shortcuts;
    editor::EditorView* view = &shell_->view();
    // The caret rectangle is passed as a callback so it is measured when the menu asks for it, not
    // when the shortcut is installed. toAlignedRect grows it to whole pixels: x 10.4, y 20.6,
    // width 1 and height 18 become 10, 20, 2 and 19. With no caret rectangle the result is an
    // empty QRect.
    editor::CharacterShortcut slash = slashMenu_->characterShortcut([view] {
        const QList<QRectF> caret = view->selectionGeometry().selectionRects();
        return caret.isEmpty() ? QRect() : caret.front().toAlignedRect();
    });
    const QPointer<ChapterEditorContent> self(this);
    // Wraps the menu's own handler so that the typing session is reset first. The original is
    // moved into the capture before slash.run is overwritten, and its result is returned
    // unchanged, leaving the menu to decide what happens to the character.
    slash.run = [self, run = std::move(slash.run)](editor::EditorState& state) {
        if (self && self->body_.writingModeController) self->body_.writingModeController->resetTypingSession();
        return run(state);
    };
    shortcuts.push_back(std::move(slash));
    return shortcuts;
}

// Image insertion needs a file picker as well as an editable desktop document. As this asks for
// the document profile and typingTriggersWanted for the novel one, the two are never true
// together.
bool ChapterEditorContent::documentImagesWanted() const {
    return body_.desktopMode && body_.editorConfig.profile == editor::EditorProfile::document && !body_.readOnly &&
           body_.filePicker != nullptr;
}

// The services are plain pointers borrowed from the owners in body_. The clock falls back to the
// system clock, and without a repository the workspace folder is left empty.
editor::DocumentImageActionServices ChapterEditorContent::imageActionServices() const {
    editor::DocumentImageActionServices services;
    services.filePicker = body_.filePicker.get();
    services.clipboard = body_.clipboard.get();
    services.toasts = body_.toast.get();
    services.clock = body_.timers.clock != nullptr ? body_.timers.clock : &SystemClock::instance();
    services.workspaceFolder = body_.repository ? body_.repository->chapterDocuments()->rootFolder() : QString();
    return services;
}

// The image menu over the editor: a file, a web address or a photo search,
// closed by the insertion it makes.
QCoro::Task<void> ChapterEditorContent::openImageMenu(QPointer<editor::EditorState> state) {
    if (!state) co_return;
    editor::DocumentImageMenuServices services;
    services.actions = imageActionServices();
    services.photoSearch = body_.photoSearch.get();
    services.imageLoader = body_.imageLoader.get();
    // The key callback holds a shared pointer of its own, so the search client stays alive as long
    // as the callback does, and the key is read at the moment it is needed.
    const std::shared_ptr<platform::OnlinePhotoSearchClient> photos = body_.photoSearch;
    services.photoSearchAccessKey = [photos] { return photos->keys().unsplashAccessKey; };
    app::AppSheetConfig config;
    config.showHeader = false;
    config.maxWidth = kImageMenuWidth;
    config.contentKey = QStringLiteral("documentImageMenu");
    // Taken before the sheet opens, so the menu works with the selection the user had when asking
    // for an image, even if the sheet changes the editor's focus.
    const std::optional<editor::Selection> selection = state->selection();
    app::AppPanelContent content = [state, selection, services](app::AppPanel& panel) -> QWidget* {
        auto* menu = new editor::DocumentImageMenu(*state, selection, services);
        // The menu is the context of this connection, so the lambda and its reference to the panel
        // are dropped together with the menu.
        QObject::connect(menu, &editor::DocumentImageMenu::imageInserted, menu, [&panel] { panel.close(); });
        return menu;
    };
    QCoro::Task<std::optional<QVariant>> showing =
        app::AppSheet::show(app::AppSurfaceContext::of(this), std::move(config), std::move(content));
    co_await showing;
}

// Builds the action shared by the slash entry and the toolbar button. With a photo search it opens
// the image menu; without one it goes straight to picking a file and reports a refusal as an
// error.
std::function<void(editor::EditorState&)> ChapterEditorContent::imageInserter() {
    const QPointer<ChapterEditorContent> self(this);
    return [self](editor::EditorState& state) {
        if (!self) return;
        if (self->body_.photoSearch) {
            spawnLogged(self->openImageMenu(QPointer<editor::EditorState>(&state)),
                        QStringLiteral("[LibraryChapterEditor] image menu failed: "));
            return;
        }
        // This lambda captures nothing and takes all it needs as parameters. A coroutine's
        // parameters are copied into its frame, whereas captures would live in the temporary
        // lambda object, which is destroyed while the coroutine may still be waiting.
        spawnLogged(
            [](QPointer<ChapterEditorContent> content, QPointer<editor::EditorState> target,
               editor::DocumentImageActionServices services) -> QCoro::Task<void> {
                QCoro::Task<std::optional<QString>> inserting = editor::insertPickedDocumentImage(target, services);
                const std::optional<QString> refusal = co_await inserting;
                if (refusal && content) Q_EMIT content->errorRequested(*refusal);
            }(self, QPointer<editor::EditorState>(&state), self->imageActionServices()),
            QStringLiteral("[LibraryChapterEditor] image insert failed: "));
    };
}

// The image entry belongs to the document profile and the AI entries to the novel one, so a menu
// holds one kind or the other. An empty list tells installSelectionTools to make no slash menu.
std::vector<editor::SlashCommandEntry> ChapterEditorContent::slashEntries() {
    std::vector<editor::SlashCommandEntry> entries;
    if (documentImagesWanted()) entries.push_back(editor::documentImageSlashEntry(imageInserter()));
    if (typingTriggersWanted() && body_.aiEnabled && body_.aiPanel) {
        std::vector<editor::SlashCommandEntry> ai = editor::NovelAiMenu::desktopSlashItems(aiMenuContext());
        std::move(ai.begin(), ai.end(), std::back_inserter(entries));
    }
    return entries;
}

// Installs everything that depends on the mode and on AI being available: slash menu, character
// shortcuts, typing triggers, toolbar items and context menu. It can run again on a living shell,
// which setBody does when AI is switched on or off.
void ChapterEditorContent::installSelectionTools() {
    editor::EditorState* editorState = state_->editorState();
    if (shell_ == nullptr || editorState == nullptr) return;
    editor::EditorView& view = shell_->view();
    // Deleting a null pointer does nothing, and the QPointer clears itself when the menu goes. If
    // no entries follow, it therefore reads as null and shellCharacterShortcuts leaves the slash
    // shortcut out.
    delete slashMenu_.data();
    if (std::vector<editor::SlashCommandEntry> entries = slashEntries(); !entries.empty()) {
        slashMenu_ = new editor::SlashCommandMenu(*editorState, &view, std::move(entries), view.viewport());
        slashMenu_->setObjectName(documentImagesWanted() ? QStringLiteral("chapterEditorSlashMenu")
                                                         : QStringLiteral("chapterEditorAiSlashMenu"));
    }
    // Has to come after the slash menu has been replaced, because the list is put together from
    // whatever slashMenu_ holds at this point.
    view.setCharacterShortcuts(shellCharacterShortcuts());
    typingTriggers_->attach(typingTriggersWanted() ? editorState : nullptr);

    const bool selectionItems = body_.desktopMode && !body_.readOnly;
    std::vector<editor::FloatingToolbarItem> items =
        selectionItems ? chapterDesktopSelectionToolbarItems(selectionFacts(), selectionHandlers())
                       : body_.editorConfig.desktopToolbarItems;
    if (documentImagesWanted()) {
        // The image button gets a group of its own after the existing ones: if the last item is in
        // group 2 it goes into group 3, and in an empty toolbar it starts at 0.
        const int group = items.empty() ? 0 : items.back().group + 1;
        items.push_back(editor::documentImageToolbarItem(group, imageInserter()));
    }
    shell_->toolbar().setItems(std::move(items));
    const QPointer<ChapterEditorContent> self(this);
    // The menu is filled each time it is requested, from the facts and the editor state of that
    // moment, so nothing in it depends on when the tools were installed.
    view.setContextMenuProvider([self](QMenu& menu) {
        if (!self || self->state_->editorState() == nullptr) return;
        editor::EditorState& state = *self->state_->editorState();
        editor::EditorContextMenu::fill(menu, state,
                                        chapterSelectionMenu(self->selectionFacts(), self->selectionHandlers(), state));
    });
}

// Mixes values fixed now, such as the ids, the read-only flag and the language, with callbacks
// that look at the widget when they run. The callbacks hold a QPointer because the menu using them
// may still be at work after the widget has closed.
editor::NovelAiMenuContext ChapterEditorContent::aiMenuContext() {
    editor::NovelAiMenuContext context;
    context.workId = state_->chapter() ? state_->chapter()->workId : QString();
    context.chapterId = body_.chapterId;
    context.repository = body_.repository;
    context.state = state_->editorState();
    context.launchPanel = body_.aiPanel;
    const QPointer<ChapterEditorContent> self(this);
    context.messenger = [self](const QString& text, std::optional<std::chrono::milliseconds>) {
        if (self) Q_EMIT self->snackBarRequested(text);
    };
    context.overlay = this;
    // An exact comparison: a code with a region added to zh doesn't count as Chinese here.
    context.chinese = body_.languageCode == u"zh";
    context.readOnly = body_.readOnly;
    context.saveChapter = [self] { return storeChapterWithAiResult(self); };
    context.afterNextFrame = [self](std::function<void()> callback) {
        if (self) self->afterNextFrame(std::move(callback));
    };
    context.isBlockLaidOut = [self](const editor::Path& path) {
        return self && self->shell_ != nullptr && self->shell_->view().selectionGeometry().nodeRect(path).has_value();
    };
    return context;
}

// Makes sure there is a chapter and an editor, since showSelectionAiSheet uses the editor state
// without checking it.
void ChapterEditorContent::openSelectionAiMenu() {
    if (!state_->chapter() || state_->editorState() == nullptr) return;
    spawnLogged(showSelectionAiSheet(), QStringLiteral("[LibraryChapterEditor] AI menu failed: "));
}

// Raises the editor's keep-focus for the time the sheet is open and lowers it afterwards. The two
// calls form a pair, so a new way out of this coroutine must lower it as well.
QCoro::Task<void> ChapterEditorContent::showSelectionAiSheet() {
    const QPointer<ChapterEditorContent> self(this);
    const QPointer<editor::EditorState> editorState = state_->editorState();
    // The editor keeps its selection and focus while the sheet is open.
    editorState->raiseKeepFocus();
    app::AppPanelOptions options;
    options.form = app::AppPanelForm::BottomSheet;
    options.name = QStringLiteral("appSheet");
    options.contentPadding = QMargins(16, 16, 16, 16);
    options.contentKey = QStringLiteral("chapterEditorAiSheet");
    const editor::NovelAiMenuContext context = aiMenuContext();
    std::function<QWidget*(app::AppPanel&)> content = [context](app::AppPanel&) -> QWidget* {
        return new editor::NovelAiMenu(context);
    };
    QCoro::Task<std::optional<QVariant>> sheet = app::AppPanel::open(this, std::move(options), std::move(content));
    co_await sheet;
    // While the widget lives, the lowering waits for the next frame. If it has gone there is
    // nothing left to run that timer on, so the editor state, should it still exist, is lowered at
    // once.
    if (self) {
        afterNextFrame([editorState] {
            if (editorState) editorState->lowerKeepFocus();
        });
    } else if (editorState) {
        editorState->lowerKeepFocus();
    }
}

void ChapterEditorContent::bindForeshadowingPayoff() {
    editor::EditorState* editorState = state_->editorState();
    if (!state_->chapter() || editorState == nullptr || !isVisible()) return;
    const QPointer<ChapterEditorContent> self(this);
    ForeshadowingPayoffHooks hooks;
    hooks.isShown = [self] { return self && !self->closing_ && self->isVisible(); };
    hooks.pick = [self](std::vector<story::ForeshadowingEntry> entries)
        -> QCoro::Task<std::optional<story::ForeshadowingEntry>> {
        return showForeshadowingPayoffPicker(self.data(), std::move(entries));
    };
    // The message is put off to the next frame, by which time the widget may have been closed or
    // hidden; that is why it is checked a second time inside the callback.
    hooks.showSnackBar = [self](const QString& text) {
        if (self) self->afterNextFrame([self, text] {
            if (self && self->isVisible()) Q_EMIT self->snackBarRequested(text);
        });
    };
    hooks.showError = [self](const QString& text) {
        if (self) Q_EMIT self->errorRequested(text);
    };
    hooks.onAnnotationsChanged = [self] {
        if (self && self->body_.onAnnotationsChanged) self->body_.onAnnotationsChanged();
    };
    // The document and selection are handed over as they are now, before the picker opens. The
    // name is qualified because inside the class the plain one would find this member function
    // instead of the free function.
    spawnLogged(chapter_page::bindForeshadowingPayoff(body_.repository->storyRepository(), body_.chapterId,
                                                 state_->chapter()->workId, editorState->document(),
                                                 editorState->selection(), std::move(hooks)),
                QStringLiteral("[LibraryChapterEditor] payoff binding failed: "));
}

// Decides on the "@" and "#" triggers and on the AI slash entries. A change in any of its three
// inputs makes setBody rebuild the shell, so the installed tools keep matching the answer.
bool ChapterEditorContent::typingTriggersWanted() const {
    return body_.desktopMode && body_.editorConfig.profile == editor::EditorProfile::novel && !body_.readOnly;
}

// For a chapter "ch7" with signature S the result is "ch7|S". Since the bar is part of it, no
// identity is empty, and the cleared builtIdentity_ left by dropShell can't equal one.
QString ChapterEditorContent::shellIdentity() const {
    return body_.chapterId + u'|' + buildEditorVisualStyleSignature(body_.readerStyle);
}

editor::ScrollService* ChapterEditorContent::scrollService() const {
    return shell_ != nullptr ? &shell_->view().scrollService() : nullptr;
}

// The widget is the timer's context, so a callback still waiting when the widget is destroyed
// doesn't run.
void ChapterEditorContent::afterNextFrame(std::function<void()> callback) {
    // A zero timer runs once the events queued now, the pending paint among them, are done.
    QTimer::singleShot(0, this, std::move(callback));
}

// A hidden editor can still receive scroll and timer events; this keeps them from moving the text
// or changing the bar opacity.
bool ChapterEditorContent::isActiveEditorSurface() const { return !closing_ && isVisible(); }

// Scrolls so that the block's top lies the given fraction down the viewport. With an offset of
// 500, the block's top at 300, a fraction of 0.25 and a viewport 800 high, the target is 500 + 300
// - 200 = 600. It returns false when there is no shell or the block has no rectangle, so the
// caller knows that no scroll was started.
bool ChapterEditorContent::animateNodeIntoView(const editor::Path& path, double fraction,
                                               std::chrono::milliseconds duration) {
    if (shell_ == nullptr || closing_) return false;
    editor::EditorView& view = shell_->view();
    // In the viewport's coordinates, so the offset moves by the rectangle's distance from the line.
    const std::optional<QRectF> rect = view.selectionGeometry().nodeRect(path);
    if (!rect) return false;
    const double target = view.scrollService().offset() + rect->top() - fraction * view.viewport()->height();
    view.scrollService().animateTo(std::max(0.0, target), int(duration.count()));
    return true;
}

void ChapterEditorContent::showLoading() { layout_->setCurrentWidget(loadingView_); }

// The error itself goes to the log, while the label shows the general text for a failed load.
void ChapterEditorContent::showLoadFailed(const QString& error) {
    qDebug().noquote().nospace() << "[LibraryChapterEditor] build chapterId=" << body_.chapterId
                                 << " rendering load-failed state, error=" << error;
    failedView_->setText(ChapterEditorContentState::loadFailedText());
    layout_->setCurrentWidget(failedView_);
}

editor::EditorStyle ChapterEditorContent::currentStyle() const {
    return buildChapterEditorStyle(body_.readerStyle, compact_, contentScheme());
}

// Runs when the state has created an editor, and from setBody when the present shell no longer
// fits. Its steps depend on one another: the width class comes before the style, the block
// components before the shell, and shell_ must be set before the tools are installed.
void ChapterEditorContent::buildShell() {
    editor::EditorState* editorState = state_->editorState();
    if (editorState == nullptr || closing_) return;
    dropShell();
    // currentStyle reads compact_, so it has to match the present width before the options are
    // filled in.
    compact_ = width() < kCompactEditorWidth;

    editor::EditorShellOptions options;
    options.style = currentStyle();
    options.blockComponents = blockComponentsFor(*editorState);
    typingTriggers_->setLanguageCode(body_.languageCode);
    options.toolbarStyle = editor::defaultEditorFloatingToolbarStyle(contentScheme());
    options.onEditorFocusChanged = [this](bool focused) { handleShellFocusChanged(focused); };
    // Typing activity is reported to the writing mode controller in desktop mode alone. The
    // controller is looked up on each call, so a replacement set through setBody is used without
    // rebuilding the shell.
    if (body_.desktopMode) {
        options.typing.onTextCommitted = [this](int count, bool) {
            if (body_.writingModeController) body_.writingModeController->recordTypingActivity(count);
        };
        options.typing.onTypingReset = [this] {
            if (body_.writingModeController) body_.writingModeController->resetTypingSession();
        };
    }

    shell_ = new editor::EditorShell(*editorState, focusRequest_, std::move(options), shellHost_);
    shell_->setObjectName(QStringLiteral("chapterEditorShell"));
    editor::EditorView& view = shell_->view();
    std::vector<editor::CommandShortcut> commands = editor::buildEditorFindReplaceCommands(&view, contentScheme());
    view.setCommandShortcuts(std::move(commands));
    view.setReadOnlyMode(body_.readOnly);
    shellHost_->layout()->addWidget(shell_);
    builtIdentity_ = shellIdentity();
    installSelectionTools();
    // blockComponentsFor sets imageBlocks_ when the document components include an image block; in
    // other cases there is nothing for the hover controls to act on.
    if (imageBlocks_) {
        imageHover_ = new editor::DocumentImageHoverController(view, imageBlocks_, imageActionServices(), shell_);
    }

    // With the shell as their context, this connection and the scroll callback below are tied to
    // it, so a rebuild doesn't leave the old ones running beside the new.
    connect(editorState, &editor::EditorState::selectionChanged, shell_,
            [this](const editor::SelectionChange&) { onEditorSelectionChanged(); });
    view.scrollService().onOffsetChanged(shell_, [this](double offset) { onScrolled(offset); });
    // A new view has no dimming yet. Clearing the flag first matters because syncFocusDimming
    // returns early when the flag already equals the wanted state, and the new view would then
    // stay undimmed.
    dimming_ = false;
    syncFocusDimming();
    layout_->setCurrentWidget(shellHost_);
}

// Chooses the blocks in order of precedence: components given in the configuration, then the
// document set, which needs an image loader, then the novel set. novelBlocks_ and imageBlocks_ are
// emptied first, so they refer to blocks of the shell being built and not to those of an earlier
// one.
std::map<QString, std::shared_ptr<editor::BlockComponent>> ChapterEditorContent::blockComponentsFor(
    editor::EditorState& state) {
    novelBlocks_.clear();
    imageBlocks_.reset();
    if (!body_.editorConfig.blockComponents.empty()) return body_.editorConfig.blockComponents;
    if (body_.editorConfig.profile == editor::EditorProfile::document) {
        if (!body_.imageLoader) return {};
        std::map<QString, std::shared_ptr<editor::BlockComponent>> components =
            editor::buildDocumentBlockComponentBuilders(*body_.imageLoader);
        for (const auto& [type, component] : components) {
            // The image builder is found by its type, not by its key in the map. The pointer kept
            // here shares ownership with the map that is returned.
            if (auto images = std::dynamic_pointer_cast<editor::DocumentImageBlockComponentBuilder>(component)) {
                imageBlocks_ = std::move(images);
            }
        }
        return components;
    }
    // Each shell gets blocks of its own: they follow one editor's selection.
    std::map<QString, std::shared_ptr<editor::BlockComponent>> components = editor::defaultNovelBlockComponents();
    // One cache serves all novel blocks of a shell, and a new one is made with each set of blocks.
    annotationCache_ = std::make_shared<editor::ReaderAnnotationDecorationCache>();
    for (const auto& [type, component] : components) {
        auto novel = std::dynamic_pointer_cast<editor::NovelTextBlockComponent>(component);
        if (!novel) continue;
        novel->attachEditorState(&state);
        novel->setAnnotationCache(annotationCache_);
        novelBlocks_.push_back(std::move(novel));
    }
    syncNovelBlocks();
    return components;
}

// Passes the indent, the annotations and the open handler to the existing blocks. It serves both a
// new shell and a body update that keeps the shell, and does nothing when novelBlocks_ is empty,
// as it is for documents.
void ChapterEditorContent::syncNovelBlocks() {
    const QPointer<ChapterEditorContent> self(this);
    for (const std::shared_ptr<editor::NovelTextBlockComponent>& block : novelBlocks_) {
        if (auto* paragraph = dynamic_cast<editor::NovelParagraphBlockComponentBuilder*>(block.get())) {
            paragraph->setTextIndent(body_.readerStyle.textIndentEnabled, int(body_.readerStyle.textIndent));
        }
        block->setReaderAnnotations(body_.readerAnnotations);
        // The handler reads openAnnotation from the body when a text is opened, so it uses the
        // body in force then.
        block->setOnOpenAnnotationFromText([self](const reader::ReaderAnnotationSnapshot& annotation) {
            if (self && self->body_.openAnnotation) self->body_.openAnnotation(annotation);
        });
    }
}

// May be called repeatedly and without a shell: the timer, the alignment flag and the triggers are
// reset in any case. shell_ is set to null before the object is deleted, so code called during its
// destruction finds no shell.
void ChapterEditorContent::dropShell() {
    typewriterTimer_->stop();
    typewriterAligning_ = false;
    // The check is for the destructor, which resets the triggers before it disposes of the state;
    // a signal from the state at that stage would lead here again.
    if (typingTriggers_) typingTriggers_->attach(nullptr);
    if (shell_ == nullptr) return;
    // Deleted now: the editor state it holds goes right after this.
    delete std::exchange(shell_, nullptr);
    novelBlocks_.clear();
    imageBlocks_.reset();
    builtIdentity_.clear();
    dimming_ = false;
    litBlocks_.clear();
}

void ChapterEditorContent::restyleShell() {
    if (shell_ == nullptr) return;
    // A new style renders the whole mirror again: not for a page update that changed nothing here.
    const editor::EditorStyle style = currentStyle();
    if (shell_->view().editorStyle() == style) return;
    shell_->view().setEditorStyle(style);
}

// Resizing within the same width class changes nothing in the style, so the shell is restyled just
// when the compact threshold is crossed.
void ChapterEditorContent::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool compact = width() < kCompactEditorWidth;
    if (compact == compact_) return;
    compact_ = compact;
    restyleShell();
}

// Losing focus also asks for the last caret paragraph to be examined again, which is why the
// second argument is the opposite of the first.
void ChapterEditorContent::handleShellFocusChanged(bool focused) {
    if (body_.writingModeController) body_.writingModeController->onEditorFocusChanged(focused);
    setEditorFocus(focused, !focused);
}

// Repeated reports of the same focus are dropped, so focusChanged marks a real change. The
// re-examination comes after the signal and applies to a loss of focus alone.
void ChapterEditorContent::setEditorFocus(bool focused, bool rescan) {
    if (editorFocused_ == focused) return;
    editorFocused_ = focused;
    Q_EMIT focusChanged(focused);
    if (!focused && rescan) state_->reexamineLastCaretParagraph();
}

// Follows the caret for three purposes: the remembered caret path, the writing mode controller and
// the dimmed blocks.
void ChapterEditorContent::onEditorSelectionChanged() {
    editor::EditorState* editorState = state_->editorState();
    if (editorState == nullptr) return;
    const std::optional<editor::Selection>& selection = editorState->selection();
    // Copied before lastCaretPath_ is overwritten, as the redraw below needs both the block the
    // caret left and the one it entered.
    const std::optional<editor::Path> previousCaret = lastCaretPath_;
    // The path is kept when the selection disappears, so dimming goes on lighting the block where
    // the caret last was.
    if (selection) lastCaretPath_ = selection->start.path;
    if (body_.writingModeController) {
        body_.writingModeController->onSelectionChanged(!selection || selection->isCollapsed());
        if (body_.writingModeController->typewriterMode()) scheduleTypewriterFollow();
    }
    if (dimming_) {
        // Only the blocks that went dark or lit up are drawn again.
        std::vector<int> lit = focusActiveTopLevelBlocks();
        std::vector<int> changed;
        // What is left are the blocks found in one list but not the other: moving from block 3 to
        // block 4 gives 3 and 4, and extending 3 to 5 by one block gives 6. The algorithm needs
        // sorted input, which focusActiveTopLevelBlocks provides.
        std::set_symmetric_difference(litBlocks_.begin(), litBlocks_.end(), lit.begin(), lit.end(),
                                      std::back_inserter(changed));
        // Inside a block with nested blocks the caret can light another child.
        for (const std::optional<editor::Path>& caret : {previousCaret, lastCaretPath_}) {
            if (caret && caret->size() > 1) changed.push_back(caret->first());
        }
        litBlocks_ = std::move(lit);
        // std::unique removes equal neighbours only, hence the sort. A caret moving from child 0
        // to child 1 of block 2 adds 2 twice, and the block should be redrawn once.
        std::sort(changed.begin(), changed.end());
        changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
        redecorateTopLevelBlocks(changed);
    }
}

bool ChapterEditorContent::focusDimmingWanted() const {
    return body_.desktopMode && body_.writingModeController && body_.writingModeController->focusMode() &&
           state_->editorState() != nullptr;
}

// dimming_ records what the view has been told, so the opacity cap is set just when the wish
// changes. The lit blocks are recorded at the same time to give the next selection change
// something to compare with.
void ChapterEditorContent::syncFocusDimming() {
    if (shell_ == nullptr) return;
    const bool wanted = focusDimmingWanted();
    if (wanted == dimming_) return;
    dimming_ = wanted;
    litBlocks_ = wanted ? focusActiveTopLevelBlocks() : std::vector<int>();
    if (wanted) {
        shell_->view().setBlockOpacityCap(
            [this](const editor::Path& path) { return isFocusActiveBlock(path) ? 1.0 : kFocusDimOpacity; },
            kFocusDimFadeMs);
    } else {
        shell_->view().setBlockOpacityCap({}, kFocusDimFadeMs);
    }
}

// Answers for a single block at any depth, and the view asks it through the opacity cap. A block
// is lit if it holds the caret, contains the caret's block or lies in the selected range; with the
// caret in child 1 of block 2, both are lit while child 0 stays dim.
bool ChapterEditorContent::isFocusActiveBlock(const editor::Path& path) const {
    const editor::EditorState* editorState = state_->editorState();
    if (editorState == nullptr) return true;
    const std::optional<editor::Selection>& selection = editorState->selection();
    const std::optional<editor::Path> current = selection ? std::optional(selection->start.path) : lastCaretPath_;
    // Without a caret nothing is dimmed.
    if (!current) return true;
    if (path == *current || editor::paths::isAncestor(path, *current)) return true;
    if (selection && !selection->isCollapsed()) {
        // A selection made backwards has its start behind its end, so it is put in order before
        // paths are compared. For a range from block 2 to block 4, block 3 is lit and block 5 is
        // not; both ends are included.
        const editor::Selection range = selection->normalized();
        return !(path < range.start.path) && !(range.end.path < path);
    }
    return false;
}

// Returns an unbroken, ascending run of top-level indices, an order onEditorSelectionChanged
// relies on. For a selection dragged from block 5 back to block 3, the run starts out as 5 alone
// and is widened to 3, 4, 5.
std::vector<int> ChapterEditorContent::focusActiveTopLevelBlocks() const {
    const editor::EditorState* editorState = state_->editorState();
    if (editorState == nullptr) return {};
    const std::optional<editor::Selection>& selection = editorState->selection();
    const std::optional<editor::Path> current = selection ? std::optional(selection->start.path) : lastCaretPath_;
    if (!current || current->isEmpty()) return {};
    int first = current->first();
    int last = first;
    if (selection && !selection->isCollapsed()) {
        const editor::Selection range = selection->normalized();
        if (!range.start.path.isEmpty()) first = std::min(first, range.start.path.first());
        if (!range.end.path.isEmpty()) last = std::max(last, range.end.path.first());
    }
    std::vector<int> indices;
    for (int i = first; i <= last; ++i) indices.push_back(i);
    return indices;
}

// Has the view decorate the given blocks again, nested ones included, because the opacity cap is
// decided per path and a child can differ from its parent.
void ChapterEditorContent::redecorateTopLevelBlocks(const std::vector<int>& indices) {
    if (shell_ == nullptr) return;
    editor::EditorView& view = shell_->view();
    const editor::Document& document = state_->editorState()->document();
    for (int index : indices) {
        const editor::Path top{index};
        const editor::Node node = document.nodeAt(top);
        // The indices may come from before an edit, so one can point to a block that no longer
        // exists; it is passed over.
        if (!node.isValid()) continue;
        // The block and every block nested in it.
        std::vector<std::pair<editor::Node, editor::Path>> pending{{node, top}};
        while (!pending.empty()) {
            auto [current, path] = std::move(pending.back());
            pending.pop_back();
            view.redecorateBlock(path);
            for (int child = 0; child < current.childCount(); ++child) {
                pending.push_back({current.child(child), path + editor::Path{child}});
            }
        }
    }
}

// The previous connection is cut first, so after setBody brings another controller the old one no
// longer reaches this widget. Without a controller nothing is connected.
void ChapterEditorContent::connectWritingModeController() {
    disconnect(writingModeConnection_);
    if (!body_.writingModeController) return;
    writingModeConnection_ = connect(body_.writingModeController, &desktop::DesktopWritingModeController::changed,
                                     this, [this] {
                                         syncFocusDimming();
                                         // The signal doesn't say what changed, so both modes are
                                         // read again. When typewriter mode is off, an alignment
                                         // still waiting on the timer is cancelled.
                                         if (body_.writingModeController &&
                                             body_.writingModeController->typewriterMode()) {
                                             scheduleTypewriterFollow();
                                         } else {
                                             typewriterTimer_->stop();
                                         }
                                     });
}

void ChapterEditorContent::scheduleTypewriterFollow() {
    if (!body_.desktopMode || !body_.writingModeController || !body_.writingModeController->typewriterMode() ||
        state_->editorState() == nullptr || state_->isDisposed()) {
        return;
    }
    typewriterTimer_->start();
}

// Runs a delay after the caret moved, so all conditions are tested again: by now the chapter may
// have been replaced, the widget hidden or the mode turned off. A range selection is left where it
// is, as there is no single caret to align.
void ChapterEditorContent::alignCaretToTypewriterLine() {
    editor::EditorState* editorState = state_->editorState();
    if (!isActiveEditorSurface() || editorState == nullptr || state_->isDisposed() || shell_ == nullptr ||
        typewriterAligning_ || !body_.writingModeController || !body_.writingModeController->typewriterMode()) {
        return;
    }
    const std::optional<editor::Selection>& selection = editorState->selection();
    if (!selection || !selection->isCollapsed()) return;
    editor::EditorView& view = shell_->view();
    const QWidget* box = view.viewport();
    if (box->height() <= 0) return;
    const QList<QRectF> rects = view.selectionGeometry().selectionRects();
    if (rects.isEmpty()) return;
    // The rectangles are in the viewport's coordinates, whose top is the box's top.
    const std::optional<double> target =
        typewriterScrollTarget(rects.first().center().y(), 0, box->height(), view.scrollService().offset());
    if (!target) return;
    // While the flag is set a further alignment returns at once, so two animations don't pull the
    // view in different directions.
    typewriterAligning_ = true;
    view.scrollService().animateTo(*target, kTypewriterScrollMs);
    // The animation cannot report a failure; the flag clears when its time is up.
    QTimer::singleShot(kTypewriterScrollMs, this, [this] { typewriterAligning_ = false; });
}

void ChapterEditorContent::onScrolled(double offset) {
    if (isActiveEditorSurface()) {
        // The comparison is with the last value reported, not the last offset, so small moves add
        // up. With a bar 40 high, going from 8 to 9 changes 0.20 to 0.225 and is held back; at 10
        // the value is 0.25 and is sent.
        if (const std::optional<double> next = nextEditorBarOpacity(barOpacity_, offset, kEditorBarHeight)) {
            barOpacity_ = *next;
            Q_EMIT barOpacityChanged(barOpacity_);
        }
    }
    state_->scheduleWritingPositionSave();
}

// ---- text in and out

QString ChapterEditorContent::currentChapterTitle() const {
    // The reported title is newer than the loaded chapter record, which can still carry the name
    // from the time of loading. An empty one falls through to the record.
    if (!reportedTitle_.isEmpty()) return reportedTitle_;
    const std::optional<library::NouvraChapter>& chapter = state_->chapter();
    return chapter ? chapter->title : QString();
}

std::function<void(const QString&)> ChapterEditorContent::snackBarRelay() {
    return [self = QPointer<ChapterEditorContent>(this)](const QString& text) {
        if (self) Q_EMIT self->snackBarRequested(text);
    };
}

// Asks for text, stores a safety snapshot of the present document and then replaces it. After both
// waits the widget and the generation are checked, so text meant for one loaded chapter can't end
// up in another.
QCoro::Task<void> ChapterEditorContent::importContent() {
    // Without a loaded editor there is nothing to keep a snapshot of, and a
    // chapter that failed to load must not be overwritten.
    if (state_->config().readOnly || state_->editorState() == nullptr) co_return;
    const QPointer<ChapterEditorContent> self(this);
    const int generation = state_->generation();
    QCoro::Task<std::optional<QString>> asking = showChapterImportDialog(this, body_.clipboard, snackBarRelay());
    const std::optional<QString> text = co_await asking;
    if (!self || !text || state_->generation() != generation) co_return;

    // The snapshot is the only copy of the text about to go: without it nothing is replaced.
    HistorySnapshotOutcome outcome = HistorySnapshotOutcome::Failed;
    // Logged after the wait, when the content may have closed.
    const QString chapterId = body_.chapterId;
    // An exception leaves the outcome at Failed, so a snapshot that throws and one that reports
    // failure both end at the same check below, with the document untouched.
    try {
        QCoro::Task<HistorySnapshotOutcome> safety =
            state_->saveHistorySnapshotIfNeeded(true, QStringLiteral("before_import"));
        outcome = co_await safety;
    } catch (...) {
        qWarning().noquote().nospace() << "[LibraryChapterEditor] import safety snapshot failed chapterId="
                                       << chapterId
                                       << " error=" << describeException(std::current_exception()).text;
    }
    if (!self || state_->generation() != generation) co_return;
    if (outcome == HistorySnapshotOutcome::Failed) {
        Q_EMIT errorRequested(l10n::AppLocalizations::of().editorSafetySnapshotFailed());
        co_return;
    }
    // The generation is passed along as well, since the replacement is itself a task that may
    // wait.
    QCoro::Task<void> replacing = state_->replaceDocumentFromImport(state_->documentFromText(*text), generation);
    co_await replacing;
}

// The text is collected before the view opens, so the export shows the document as it was when
// requested. Without a loaded editor nothing opens.
QCoro::Task<void> ChapterEditorContent::exportPlainText() {
    const editor::EditorState* editorState = state_->editorState();
    if (editorState == nullptr) co_return;
    QCoro::Task<void> showing = showExport(l10n::AppLocalizations::of().exportTextTitle(),
                                           editor::collectPreviewText(editorState->document()));
    co_await showing;
}

QCoro::Task<void> ChapterEditorContent::exportMarkdown() {
    const editor::EditorState* editorState = state_->editorState();
    if (editorState == nullptr) co_return;
    const editor::EditorProfile profile = state_->config().profile;
    QString markdown = editor::encodeEditorDocumentToMarkdown(editorState->document(), profile);
    // Every line of a novel stands as its own paragraph.
    if (profile == editor::EditorProfile::novel) markdown = editor::preprocessImportContent(markdown);
    QCoro::Task<void> showing = showExport(l10n::AppLocalizations::of().markdownExportTitle(), markdown);
    co_await showing;
}

// The strings are taken by value, so they belong to the coroutine's frame and don't depend on the
// caller's variables during the wait.
QCoro::Task<void> ChapterEditorContent::showExport(QString title, QString text) {
    QCoro::Task<void> showing =
        showChapterExportView(this, std::move(title), std::move(text), body_.clipboard, snackBarRelay());
    co_await showing;
}

QCoro::Task<void> ChapterEditorContent::renameChapter() {
    if (state_->config().readOnly || !body_.repository) co_return;
    const QPointer<ChapterEditorContent> self(this);
    // The repository, the id and the language are copied before the first wait, because body_ may
    // be replaced or destroyed while the sheet is open. The rename then applies to the chapter it
    // was started for.
    const std::shared_ptr<story::StoryWorkspaceRepository> repository = body_.repository;
    const QString chapterId = body_.chapterId;
    const QString languageCode = body_.languageCode;
    QCoro::Task<std::optional<QString>> asking = showChapterRenameSheet(this, currentChapterTitle());
    const std::optional<QString> title = co_await asking;
    if (!self || !title) co_return;
    QString failure;
    try {
        QCoro::Task<library::NouvraChapter> renaming = repository->renameChapter(chapterId, *title);
        const library::NouvraChapter renamed = co_await renaming;
        // The page may have moved to another chapter meanwhile.
        if (self && body_.chapterId == chapterId && body_.repository == repository) {
            // The title the repository returned is used, not the typed one, so the editor shows
            // what was stored.
            state_->syncChapterTitle(renamed.title);
        }
        co_return;
    } catch (...) {
        failure = describeException(std::current_exception()).text;
    }
    qWarning().noquote().nospace() << "[LibraryChapterEditor] rename failed chapterId=" << chapterId
                                   << " error=" << failure;
    // The failure has been logged by now, with or without a widget; showing it needs one that
    // still exists.
    if (self) Q_EMIT errorRequested(chapterRenameFailedText(languageCode, failure));
}

}  // namespace quillory::chapter_page

#include "moc_chapter_editor_content.cpp"
