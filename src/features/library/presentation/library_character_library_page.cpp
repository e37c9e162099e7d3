/*
 * Loads one work's characters into a snapshot and keeps the widgets in step with it. The
 * constructor builds the widgets, restores preferences and starts refresh(), which stores a sorted
 * snapshot and lets rebuildSections() and showBody() display it. Creating, editing and deleting
 * leave the snapshot alone: they wait for a dialog, a route or the store and call refresh() once
 * something has changed. The page can be destroyed during such a wait, so these coroutines test a
 * QPointer before touching members again. Embedding only decides whether there is an app bar and
 * whether editors open in a dialog or as routes.
 */
#include "features/library/presentation/library_character_library_page.h"

#include "core/app_error.h"
#include "core/uncaught_failure.h"
#include "features/library/presentation/library_character_batch_create_page.h"
#include "features/library/presentation/library_character_create_page.h"
#include "features/library/presentation/library_character_edit_page.h"
#include "features/library/presentation/library_character_page_bar.h"
#include "features/library/presentation/library_page_metrics.h"
#include "features/library/presentation/library_work_badge.h"
#include "features/settings/presentation/library_work_list_confirm.h"
#include "features/story/data/story_character_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_workspace_repository.h"
#include "features/story_bible/presentation/story_character_library_strings.h"
#include "features/story_bible/presentation/story_character_preview_sheet.h"
#include "features/story/presentation/story_character_strings.h"
#include "l10n/localized_text.h"
#include "l10n/text_args.h"
#include "platform/preferences/preference_store.h"
#include "shared/appearance/app_icon.h"
#include "shared/cards/content_cards.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/controls/app_primary_action_button.h"
#include "shared/controls/pull_to_refresh_watcher.h"
#include "shell/app_navigator.h"
#include "shell/app_panel.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quillory::library {
namespace {

// Goes with the tasks started from signals and callbacks, where nothing awaits the result and
// could catch a failure.
const QString kCharacterLibraryFailureTag = QStringLiteral("library-character-library");
constexpr int kBottomBarHeight = 46;
constexpr int kBottomIconSide = 20;

// Takes both arguments by value so that the coroutine frame owns them: the workspace stays alive
// until the deletion has finished, even if the page is destroyed first.
QCoro::Task<void> deleteThroughStore(std::shared_ptr<story::StoryWorkspaceRepository> workspace, QString id) {
    QCoro::Task<void> deleting = workspace->storyRepository()->characters().deleteCharacter(std::move(id));
    co_await deleting;
}

}  // namespace

LibraryCharacterLibraryPage::LibraryCharacterLibraryPage(LibraryCharacterLibraryPageInputs inputs, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)) {
    setObjectName(QStringLiteral("library-character-library-page"));
    // Filled in once here, so deleteCharacter() can call the function without testing it.
    if (!inputs_.deleteCharacter) {
        std::shared_ptr<story::StoryWorkspaceRepository> workspace = inputs_.workspace;
        // Captures the workspace instead of the page, so a running deletion does not depend on the
        // page's lifetime.
        inputs_.deleteCharacter = [workspace](QString id) { return deleteThroughStore(workspace, std::move(id)); };
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Without the app bar viewModeButton_ stays null, which updateViewModeButton() allows for.
    if (!inputs_.embedded) column->addWidget(buildAppBar());

    // Holds the three states of the page: progress, work not found, and the list. The first widget
    // added becomes the current one; after that showBody() chooses by pointer, so the order of the
    // others does not matter.
    body_ = new QStackedWidget(this);
    progress_ = new QWidget(body_);
    progress_->setObjectName(QStringLiteral("character-library-progress"));
    auto* progressColumn = new QVBoxLayout(progress_);
    progressColumn->addWidget(new controls::AppBusyIndicator(32, progress_), 0, Qt::AlignCenter);
    body_->addWidget(progress_);
    notFound_ = new QWidget(body_);
    auto* notFoundColumn = new QVBoxLayout(notFound_);
    notFoundColumn->setContentsMargins(libraryPageBodyPadding(this, kBodyTop));
    auto* missing = new LibraryEmptyState(l10n::textOf(QStringLiteral("i18nWorkNotFound")), notFound_);
    missing->setObjectName(QStringLiteral("character-library-work-not-found"));
    notFoundColumn->addWidget(missing);
    notFoundColumn->addStretch();
    body_->addWidget(notFound_);
    body_->addWidget(buildList());
    // Only the body stretches; the bars above and below keep their own height.
    column->addWidget(body_, 1);
    column->addWidget(buildBottomBar());

    auto* reload = new QShortcut(QKeySequence::Refresh, this);
    // Limits the key to the time when focus is in this page or its children, so an embedded page
    // does not react for the rest of the window. Unlike the pull gesture, the key also works
    // during a load and replaces it.
    reload->setContext(Qt::WidgetWithChildrenShortcut);
    connect(reload, &QShortcut::activated, this, [this] { spawnReported(refresh(), kCharacterLibraryFailureTag); });

    // Preference reads come from memory, so they are in place before the
    // load can finish; a missing or other value keeps the initial one.
    if (inputs_.preferences) {
        viewMode_ = libraryCharacterLibraryViewModeFrom(
            inputs_.preferences->readString(kCharacterLibraryViewModeKey.toString()));
        // Stored as dismissed, shown as visible, hence the negation: with nothing stored,
        // value_or(false) gives a visible notice.
        noticeVisible_ = !inputs_.preferences->readBool(kCharacterLibraryNoticeDismissedKey.toString()).value_or(false);
    } else {
        noticeVisible_ = true;
    }
    // Has to follow the preference read, because the icon and tooltip depend on viewMode_.
    updateViewModeButton();
    // Stays last: a QCoro task runs at once up to its first suspension, so refresh() already uses
    // body_ and the other widgets here. With no workspace or an empty work id it even finishes
    // inside the constructor, before a caller can connect to loaded().
    spawnReported(refresh(), kCharacterLibraryFailureTag);
}

LibraryCharacterLibraryPage::~LibraryCharacterLibraryPage() = default;

// Leaves 32 pixels of width and 48 of height free, within fixed limits. A 1000 x 700 window gives
// 640 x 652: the width 968 is cut to 640 and the height 652 fits. A 400 x 300 window gives 368 x
// 320, where the lower limit exceeds the window's height.
QSize LibraryCharacterLibraryPage::embeddedEditorSize(QSize window) {
    return {std::clamp(window.width() - 32, 320, 640), std::clamp(window.height() - 48, 320, 760)};
}

QWidget* LibraryCharacterLibraryPage::buildAppBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("character-library-app-bar"));
    viewModeButton_ = new QToolButton(bar);
    viewModeButton_->setObjectName(QStringLiteral("character-library-view-mode"));
    viewModeButton_->setAutoRaise(true);
    connect(viewModeButton_, &QToolButton::clicked, this, &LibraryCharacterLibraryPage::toggleViewMode);
    LibraryCharacterPageBarSpec spec;
    spec.objectPrefix = QStringLiteral("character-library");
    spec.title = story_bible::StoryCharacterLibraryStrings::of().heading();
    spec.back = [this] { goBack(); };
    spec.actions = {viewModeButton_};
    bar->setLayout(buildLibraryCharacterPageBar(bar, std::move(spec)));
    return bar;
}

// Stands outside body_, so the add buttons remain in view in each state of the body, including
// while loading, and in the embedded page too.
QWidget* LibraryCharacterLibraryPage::buildBottomBar() {
    const story_bible::StoryCharacterStrings strings = story_bible::StoryCharacterStrings::of();
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("character-library-bottom-bar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 8, 16, 12);
    row->setSpacing(12);
    auto* batch = new QPushButton(
        appearance::AppIcon::icon(appearance::AppIconRole::groups), strings.batchAddCharacters(), bar);
    batch->setObjectName(QStringLiteral("character-library-batch-add"));
    batch->setMinimumHeight(kBottomBarHeight);
    connect(batch, &QPushButton::clicked, this, [this] {
        spawnReported(create(LibraryCharacterLibraryCreateAction::batch), kCharacterLibraryFailureTag);
    });
    auto* single = new controls::AppPrimaryActionButton(
        strings.addCharacter(),
        [this] { spawnReported(create(LibraryCharacterLibraryCreateAction::single), kCharacterLibraryFailureTag); },
        kBottomBarHeight, bar);
    single->setObjectName(QStringLiteral("character-library-single-add"));
    // The colour comes from the button's own palette, so the icon matches its label; the button
    // must therefore exist first.
    single->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::personAdd,
                                              single->palette().color(QPalette::ButtonText), kBottomIconSide));
    // Both shrink alike; a narrow panel cuts their labels.
    for (QPushButton* button : {static_cast<QPushButton*>(batch), static_cast<QPushButton*>(single)}) {
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // With the width hints ignored, equal stretch divides the row evenly: a bar 372 wide
        // leaves 328 after margins and spacing, 164 for each button.
        row->addWidget(button, 1);
    }
    return bar;
}

// Builds the notice, the empty state and the section column once. Later loads only change their
// visibility in showBody() and refill sections_ in rebuildSections(). Needs body_ to exist, as it
// becomes the parent of the scroll area.
QWidget* LibraryCharacterLibraryPage::buildList() {
    const story_bible::StoryCharacterLibraryStrings strings = story_bible::StoryCharacterLibraryStrings::of();
    scroll_ = new QScrollArea(body_);
    scroll_->setObjectName(QStringLiteral("character-library-scroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* pull = new controls::PullToRefreshWatcher(scroll_);
    connect(pull, &controls::PullToRefreshWatcher::pulled, this, [this] {
        // A pull during a load is dropped, since it would only start the same load over.
        if (!loading_) spawnReported(refresh(), kCharacterLibraryFailureTag);
    });
    // Has no parent yet; setWidget() below hands it to the scroll area, which then owns it.
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("character-library-content"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(libraryPageBodyPadding(this, kBodyTop, 24));
    column->setSpacing(kSectionGap);

    cards::OneTimePageNoticeParams notice;
    notice.icon = appearance::AppIcon::icon(appearance::AppIconRole::peopleAlt);
    notice.title = strings.noticeTitle();
    notice.description = strings.noticeBody();
    notice.chips = strings.noticePoints();
    notice.onClose = [this] { dismissNotice(); };
    notice_ = cards::createOneTimePageNoticeCard(notice, content);
    notice_->setObjectName(QStringLiteral("character-library-notice"));
    column->addWidget(notice_);

    empty_ = new LibraryEmptyState(strings.noFormalCharacters() + QStringLiteral("\n\n") + strings.noFormalCharactersHint(),
                                   content);
    empty_->setObjectName(QStringLiteral("character-library-empty"));
    column->addWidget(empty_);

    sections_ = new QVBoxLayout;
    sections_->setContentsMargins(0, 0, 0, 0);
    sections_->setSpacing(kSectionGap);
    column->addLayout(sections_);
    // Takes the spare height, so a short list stays at the top instead of spreading out.
    column->addStretch(1);
    // Comes after the layout is set: QScrollArea does not show a widget whose layout is added
    // later.
    scroll_->setWidget(content);
    return scroll_;
}

// Copies what it needs from inputs_ before the first wait and uses only locals afterwards, so it
// can run to its end even when the page is gone. Errors are left to refresh().
QCoro::Task<LibraryCharacterLibrarySnapshot> LibraryCharacterLibraryPage::loadSnapshot() {
    std::shared_ptr<story::StoryWorkspaceRepository> workspace = inputs_.workspace;
    const QString workId = inputs_.workId;
    const LibraryCharacterLibrarySnapshot missing;
    if (!workspace || workId.isEmpty()) co_return missing;
    QCoro::Task<std::optional<NouvraWork>> reading = workspace->getWork(workId);
    const std::optional<NouvraWork> work = co_await reading;
    if (!work) co_return missing;
    QCoro::Task<std::vector<story::StoryCharacterProfile>> listing =
        workspace->storyRepository()->characters().listCharacterProfiles(workId);
    LibraryCharacterLibrarySnapshot snapshot;
    // Set even if the list turns out empty; this is what separates a work without characters from
    // a missing one.
    snapshot.workExists = true;
    snapshot.profiles = co_await listing;
    co_return snapshot;
}

QCoro::Task<void> LibraryCharacterLibraryPage::refresh() {
    // Gives this load a number that a later one outdates. If F5 is pressed during load 1,
    // generation_ becomes 2; load 1 then finds 1 != 2, drops its result and leaves loading_ true
    // for load 2.
    const int generation = ++generation_;
    loading_ = true;
    // Brings up the progress page at once. The previous snapshot_ is kept until the new one is
    // ready, so snapshot() still answers meanwhile.
    showBody();
    const QPointer<LibraryCharacterLibraryPage> self(this);
    LibraryCharacterLibrarySnapshot next;
    try {
        QCoro::Task<LibraryCharacterLibrarySnapshot> loading = loadSnapshot();
        next = co_await loading;
    } catch (const std::exception& error) {
        // A failed load reads as a missing work; the log keeps why.
        qWarning().noquote() << "[LibraryCharacterLibraryPage] loading the characters failed:" << error.what();
        next = LibraryCharacterLibrarySnapshot{};
    }
    // The pointer is tested first because generation_ is itself a member of the page.
    if (self.isNull() || generation != generation_) co_return;
    loading_ = false;
    // Grouping keeps the order it receives, so the sorting done here decides the order within each
    // section.
    next.profiles = sortLibraryCharacterProfiles(std::move(next.profiles));
    snapshot_ = std::move(next);
    // Runs before showBody(), so the progress page covers the list until the new sections are in
    // place.
    rebuildSections();
    showBody();
    // Also sent after a failed load, because that one is shown as a missing work.
    Q_EMIT loaded();
}

// Chooses the visible state in a fixed order: loading wins over a missing work, and both win over
// the list. Call it after changing loading_ or snapshot_.
void LibraryCharacterLibraryPage::showBody() {
    if (loading_ || !snapshot_) {
        body_->setCurrentWidget(progress_);
        return;
    }
    if (!snapshot_->workExists) {
        body_->setCurrentWidget(notFound_);
        return;
    }
    // Set on each showing of the list, so a reload respects a notice dismissed earlier.
    notice_->setVisible(noticeVisible_);
    empty_->setVisible(snapshot_->profiles.empty());
    body_->setCurrentWidget(scroll_);
}

// Replaces all sections with ones made from snapshot_ in the current view mode. It does not load
// anything, so toggleViewMode() can use it as well as refresh().
void LibraryCharacterLibraryPage::rebuildSections() {
    // takeAt() returns null once the layout is empty, which ends the loop. A layout item does not
    // own its widget, so both are deleted. The widgets go immediately, so this must not be called
    // from inside a signal of a section's own child.
    while (QLayoutItem* item = sections_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Reached without a snapshot when the view mode is switched during the first load; the
    // sections then follow when the load ends.
    if (!snapshot_ || !snapshot_->workExists) return;
    LibraryCharacterSectionActions actions;
    actions.preview = [this](const story::StoryCharacterProfile& profile) { preview(profile); };
    // Editing and deleting take the profile by value, since a reload can remove the section that
    // made the call while they are still waiting.
    actions.edit = [this](const story::StoryCharacterProfile& profile) {
        spawnReported(openEditPage(profile), kCharacterLibraryFailureTag);
    };
    actions.remove = [this](const story::StoryCharacterProfile& profile) {
        spawnReported(deleteCharacter(profile), kCharacterLibraryFailureTag);
    };
    for (const LibraryCharacterTierGroup& group : groupLibraryCharacterProfiles(snapshot_->profiles)) {
        QWidget* section = buildLibraryCharacterSection(group, viewMode_, actions, scroll_->widget());
        sections_->addWidget(section);
        // Shown now, not at the layout's next turn, so the page never paints without its sections.
        section->show();
    }
}

void LibraryCharacterLibraryPage::updateViewModeButton() {
    // The embedded page has no app bar and so no button.
    if (viewModeButton_ == nullptr) return;
    const story_bible::StoryCharacterLibraryStrings strings = story_bible::StoryCharacterLibraryStrings::of();
    const bool grid = viewMode_ == LibraryCharacterLibraryViewMode::grid;
    // Shows the mode a press switches to.
    viewModeButton_->setIcon(appearance::AppIcon::icon(
        grid ? appearance::AppIconRole::listView : appearance::AppIconRole::gridView,
        palette().color(QPalette::WindowText), kViewModeIconSide));
    viewModeButton_->setIconSize({kViewModeIconSide, kViewModeIconSide});
    viewModeButton_->setToolTip(grid ? strings.listView() : strings.gridView());
    // The button shows only an icon, so assistive tools need the text from here.
    viewModeButton_->setAccessibleName(viewModeButton_->toolTip());
}

// Switches the mode and redraws from the snapshot already held. Storing comes last, so a failed
// write does not hold up the switch; without preferences the choice lasts as long as the page.
void LibraryCharacterLibraryPage::toggleViewMode() {
    viewMode_ = viewMode_ == LibraryCharacterLibraryViewMode::grid ? LibraryCharacterLibraryViewMode::list
                                                                   : LibraryCharacterLibraryViewMode::grid;
    updateViewModeButton();
    rebuildSections();
    if (!inputs_.preferences) return;
    try {
        inputs_.preferences->writeString(kCharacterLibraryViewModeKey.toString(),
                                         libraryCharacterLibraryViewModeName(viewMode_));
    } catch (const platform::PreferenceWriteError& error) {
        // The page keeps the switched mode; the next one opens with the stored one.
        qWarning().noquote() << "[LibraryCharacterLibraryPage] view mode not kept:" << error.message();
    }
}

// Stores first and hides afterwards, the reverse of toggleViewMode(): the notice disappears only
// once the dismissal is kept, or when there is no store to keep it in.
void LibraryCharacterLibraryPage::dismissNotice() {
    if (inputs_.preferences) {
        try {
            inputs_.preferences->writeBool(kCharacterLibraryNoticeDismissedKey.toString(), true);
        } catch (const platform::PreferenceWriteError& error) {
            // Not remembered: the notice stays, so it can be closed again.
            qWarning().noquote() << "[LibraryCharacterLibraryPage] notice dismissal not kept:" << error.message();
            return;
        }
    }
    // Hiding the widget alone would not last, because showBody() sets its visibility from this
    // flag after the next load.
    noticeVisible_ = false;
    notice_->hide();
}

// A supplied preview function replaces the sheet entirely. No reload follows, unlike after an edit
// or a deletion.
void LibraryCharacterLibraryPage::preview(const story::StoryCharacterProfile& profile) {
    if (inputs_.preview) {
        inputs_.preview(this, profile);
        return;
    }
    spawnReported(story_bible::showStoryCharacterPreviewSheet(this, profile, true), kCharacterLibraryFailureTag);
}

QCoro::Task<bool> LibraryCharacterLibraryPage::pushForResult(QString name, QHash<QString, QString> pathParameters) {
    // False means nothing was saved, so the callers simply skip their reload.
    if (!inputs_.pushForResult) co_return false;
    QCoro::Task<QVariant> pushing = inputs_.pushForResult(std::move(name), std::move(pathParameters));
    const QVariant result = co_await pushing;
    // Only a real bool counts. QVariant would also convert a non-empty text such as "yes" to true,
    // and a route closed without a value gives an invalid variant, which is read as not saved.
    co_return result.typeId() == QMetaType::Bool && result.toBool();
}

// Opens the panel and waits until it closes. The page made by content receives a close function;
// the bool it passes travels through the panel as a QVariant and comes back as this task's result.
QCoro::Task<bool> LibraryCharacterLibraryPage::showEmbeddedEditor(
    std::function<QWidget*(std::function<void(bool)> close)> content) {
    app::AppPanelOptions options;
    options.name = QStringLiteral("desktop-character-editor-dialog");
    options.contentKey = QStringLiteral("desktop-character-editor-dialog");
    options.contentFillsCard = true;
    options.contentPadding = QMargins(8, 12, 8, 8);
    // The hosted page's own close button leaves; a stray click must not drop its form.
    options.barrierDismissible = false;
    options.escapeDismisses = false;
    // Centres the editor in the layer: in one of 1000 x 700 the size is 640 x 652 and the corner
    // lands at (180, 24).
    options.placement = [](QSize layer, const std::function<int(int)>&) {
        const QSize size = embeddedEditorSize(layer);
        return QRect(QPoint((layer.width() - size.width()) / 2, (layer.height() - size.height()) / 2), size);
    };
    auto build = [content = std::move(content)](app::AppPanel& handle) -> QWidget* {
        // The close function keeps this bare pointer, so the hosted page may call it only while
        // the panel exists.
        app::AppPanel* panel = &handle;
        return content([panel](bool saved) { panel->close(QVariant(saved)); });
    };
    QCoro::Task<std::optional<QVariant>> showing = app::AppPanel::open(this, std::move(options), std::move(build));
    const std::optional<QVariant> result = co_await showing;
    // A panel that closes without a value counts as not saved.
    co_return result && result->toBool();
}

// Hands over what the dialog pages share with the library, so they work on the same work and
// repositories and report errors through the same function.
void LibraryCharacterLibraryPage::fillDialogPage(LibraryCharacterPageInputs& page) const {
    page.workspace = inputs_.workspace;
    page.workId = inputs_.workId;
    page.avatars = inputs_.avatars;
    page.embedded = true;
    page.showError = inputs_.showError;
    page.timers = inputs_.timers;
}

void LibraryCharacterLibraryPage::fillDialogPage(LibraryCharacterSheetPageInputs& page) const {
    // The cast selects the overload above; without it this function would call itself without end.
    fillDialogPage(static_cast<LibraryCharacterPageInputs&>(page));
    page.showMessage = inputs_.showMessage;
    page.filePicker = inputs_.filePicker;
}

// Opens the editor for one character, in a dialog when embedded and otherwise as a route. Both
// ways end in one bool, and the list is reloaded only when it is true.
QCoro::Task<void> LibraryCharacterLibraryPage::openEditPage(story::StoryCharacterProfile profile) {
    const QPointer<LibraryCharacterLibraryPage> self(this);
    bool saved = false;
    if (inputs_.embedded) {
        LibraryCharacterEditPageInputs page;
        fillDialogPage(page);
        page.characterId = profile.characterBlockId;
        // Good for a single call: the inputs are moved into the new page, so a second call would
        // pass on moved-from ones.
        QCoro::Task<bool> showing = showEmbeddedEditor([page](std::function<void(bool)> close) mutable -> QWidget* {
            page.closeDialog = std::move(close);
            return new LibraryCharacterEditPage(std::move(page));
        });
        saved = co_await showing;
    } else {
        QCoro::Task<bool> pushing = pushForResult(
            QStringLiteral("library-character-edit"),
            {{QStringLiteral("workId"), inputs_.workId}, {QStringLiteral("characterId"), profile.characterBlockId}});
        saved = co_await pushing;
    }
    // After a cancelled edit the list is left as it is, without a progress page in between.
    if (!saved || self.isNull()) co_return;
    QCoro::Task<void> reloading = refresh();
    co_await reloading;
}

// Follows the same path as openEditPage(), with the action choosing between the single and the
// batch page.
QCoro::Task<void> LibraryCharacterLibraryPage::create(LibraryCharacterLibraryCreateAction action) {
    const QPointer<LibraryCharacterLibraryPage> self(this);
    const bool single = action == LibraryCharacterLibraryCreateAction::single;
    bool saved = false;
    if (inputs_.embedded) {
        // The two pages take different input types, so each branch wraps its own in this common
        // function type. fillDialogPage() is resolved from the type of page.
        std::function<QWidget*(std::function<void(bool)>)> content;
        if (single) {
            LibraryCharacterCreatePageInputs page;
            fillDialogPage(page);
            content = [page](std::function<void(bool)> close) mutable -> QWidget* {
                page.closeDialog = std::move(close);
                return new LibraryCharacterCreatePage(std::move(page));
            };
        } else {
            LibraryCharacterBatchCreatePageInputs page;
            fillDialogPage(page);
            content = [page](std::function<void(bool)> close) mutable -> QWidget* {
                page.closeDialog = std::move(close);
                return new LibraryCharacterBatchCreatePage(std::move(page));
            };
        }
        QCoro::Task<bool> showing = showEmbeddedEditor(std::move(content));
        saved = co_await showing;
    } else {
        QCoro::Task<bool> pushing =
            pushForResult(single ? QStringLiteral("library-character-create") : QStringLiteral("library-character-batch-create"),
                          {{QStringLiteral("workId"), inputs_.workId}});
        saved = co_await pushing;
    }
    if (!saved || self.isNull()) co_return;
    QCoro::Task<void> reloading = refresh();
    co_await reloading;
}

// Asks, deletes, then reports one of three outcomes: refused, failed or done. Only a finished
// deletion reloads the list.
QCoro::Task<void> LibraryCharacterLibraryPage::deleteCharacter(story::StoryCharacterProfile profile) {
    const QPointer<LibraryCharacterLibraryPage> self(this);
    const story_bible::StoryCharacterStrings strings = story_bible::StoryCharacterStrings::of();
    LibraryConfirmation question;
    question.contentKey = QStringLiteral("character-library-delete-confirm");
    question.title = strings.deleteConfirmTitle(profile.name);
    question.body = strings.deleteConfirmMessage();
    question.cancelText = strings.cancel();
    question.confirmText = strings.confirmDelete();
    question.cancelName = QString(kLibraryConfirmCancelName);
    question.confirmName = QString(kLibraryConfirmDeleteName);
    QCoro::Task<bool> asking = confirmLibraryAction(this, std::move(question));
    const bool confirmed = co_await asking;
    // The page can disappear while the question is open; in that case nothing is deleted, even
    // after a yes.
    if (!confirmed || self.isNull()) co_return;
    // The handlers only record the outcome. It is shown after the check below, because inputs_
    // must not be touched once the page is gone.
    std::optional<QString> refused;
    std::optional<QString> failed;
    try {
        QCoro::Task<void> deleting = inputs_.deleteCharacter(profile.characterBlockId);
        co_await deleting;
    } catch (const StateError&) {
        // A StateError is taken to mean that the character is still referenced. That is an
        // expected answer, so it goes out as a message rather than as an error.
        refused = strings.deleteRefusedReferenced();
    } catch (const std::exception& error) {
        // Reported rather than lost; the list stays as it was.
        failed = strings.deleteFailed(l10n::ErrorText(error).text());
    }
    // The deletion itself may have succeeded by now; only the report and the reload are skipped.
    if (self.isNull()) co_return;
    if (refused) {
        if (inputs_.showMessage) inputs_.showMessage(*refused);
        co_return;
    }
    if (failed) {
        if (inputs_.showError) inputs_.showError(*failed);
        co_return;
    }
    // Sent before the reload, so the confirmation does not wait for it. The name comes from this
    // task's own copy of the profile.
    if (inputs_.showMessage) inputs_.showMessage(strings.deleteSuccess(profile.name));
    QCoro::Task<void> reloading = refresh();
    co_await reloading;
}

// Pops to the previous page if there is one. If not, for example when the page is the first on the
// stack, it goes to the design tab of the work.
void LibraryCharacterLibraryPage::goBack() {
    app::AppNavigator* navigator = inputs_.navigator ? inputs_.navigator() : nullptr;
    if (navigator != nullptr && navigator->canPop()) {
        // Returns whatever maybePop() decides, so a pop that is held back does not turn into a
        // jump to the work page.
        navigator->maybePop();
        return;
    }
    if (inputs_.go) {
        inputs_.go(QStringLiteral("library-work"), {{QStringLiteral("workId"), inputs_.workId}},
                   {{QStringLiteral("tab"), QStringLiteral("design")}});
    }
}

}  // namespace quillory::library

#include "moc_library_character_library_page.cpp"
