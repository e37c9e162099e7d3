/*
 * Turns shortcuts, palette rows and top bar actions into navigation, dialogs and side panels over
 * the desktop shell. The constructor wires the key handlers with default bindings, and start()
 * later replaces them with the stored ones. A palette run gathers entries paired with actions,
 * shows the entries, then finds the chosen one by its id and runs its action. Much of the work is
 * in coroutines, and the object or the shell can vanish while one is suspended, so code that uses
 * them afterwards first tests a QPointer. Dialogs that work on stored text first flush the current
 * work and do not open when the flush reports false.
 */
#include "features/desktop/presentation/desktop_shell_commands.h"

#include "features/community/data/community_repository.h"

#include "features/desktop/presentation/desktop_writing_handoff_dialog.h"
#include "shared/appearance/app_icon.h"

#include "core/uncaught_failure.h"
#include "features/chapter_page/application/desktop_writing_mode_controller.h"
#include "features/desktop/data/desktop_shortcut_store.h"
#include "features/desktop/presentation/desktop_command_palette.h"
#include "features/desktop/presentation/desktop_shell_shortcuts.h"
#include "features/desktop/presentation/desktop_shortcut_dialogs.h"
#include "features/desktop/presentation/desktop_tabs_controller.h"
#include "features/desktop/presentation/desktop_utility_panel.h"
#include "features/desktop/presentation/desktop_work_form_dialog.h"
#include "features/desktop/presentation/desktop_work_overlays.h"
#include "features/desktop/presentation/desktop_workspace_shell_state.h"
#include "features/story/domain/nouvra_chapter.h"
#include "features/story/domain/nouvra_work.h"
#include "features/library/presentation/library_new_work_page.h"
#include "features/story/data/story_workspace_repository.h"
#include "features/user/application/user_session_notifier.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace quillory::desktop {
namespace {

using desktop::DesktopPaletteEntry;

// Goes with the coroutines started from key handlers, where no caller awaits the result.
const QString kShellCommandsFailureTag = QStringLiteral("desktop-shell-commands");
constexpr int kShellPaletteIconSide = 20;

// The shell can already be gone when icons are drawn, so a null pointer gives black instead of a
// palette lookup.
QColor shellPaletteIconColour(const QWidget* shell) {
    return shell != nullptr ? shell->palette().color(QPalette::WindowText) : QColor(Qt::black);
}

// Both ids are percent-encoded so that a separator inside one cannot split the path: an id of a/b
// becomes a%2Fb and stays one segment.
QString shellChapterLocation(const QString& workId, const QString& chapterId) {
    return QStringLiteral("/library/work/") + QString::fromUtf8(QUrl::toPercentEncoding(workId)) +
           QStringLiteral("/chapter/") + QString::fromUtf8(QUrl::toPercentEncoding(chapterId));
}


// Lets a step that finishes at once fit the palette's action type, which has to return a task.
QCoro::Task<void> shellCommandDone() { co_return; }

// Drops the flush result so that saving fits where a task without a value is expected. The task is
// taken by value, so this coroutine's frame owns it until the flush ends.
QCoro::Task<void> shellAwaitFlush(QCoro::Task<bool> flushing) { co_await flushing; }

}  // namespace

// The builders parameter is moved from in the initialiser list, so the body must read builders_
// instead.
DesktopShellCommands::DesktopShellCommands(DesktopWorkspaceShellState& state, QWidget* shell,
                                           DesktopShellContentBuilders builders, QObject* parent)
    : QObject(parent), state_(state), shell_(shell), builders_(std::move(builders)) {
    // The handlers capture this without a guard. The shortcuts object that keeps them is a child
    // of this one, so it is destroyed along with it.
    DesktopShellShortcutHandlers handlers;
    handlers.onCommand = [this](const QString& id) { spawnReported(runShortcut(id), kShellCommandsFailureTag); };
    handlers.onSave = [this] {
        // Saving is the barrier itself; nothing follows it.
        spawnReported(shellAwaitFlush(state_.flushCurrentWork()), kShellCommandsFailureTag);
    };
    handlers.onShortcutHelp = [this] { spawnReported(openShortcutSettings(), kShellCommandsFailureTag); };
    // On the shell, not its window: the window changes when the shell is placed in one.
    shortcuts_ = new DesktopShellShortcuts(shell, std::move(handlers), this);
    // Shortcuts already work before start() has read the stored bindings, and keep these defaults
    // if that read fails.
    applyBindings(desktop::DesktopShortcutStore::defaults(false));

    // The mode is passed as a callback, so the panel host gets the state at the moment it asks and
    // not the one at construction.
    DesktopUtilityPanelInputs utility;
    utility.window = shell;
    utility.content = builders_.utility;
    utility.contentAt = builders_.utilityAt;
    utility.immersive = [this] { return state_.writingModes().immersive(); };
    utility.onPeripheralAction = [this] { state_.writingModes().onPeripheralAction(); };
    utility_ = std::make_unique<DesktopUtilityPanelHost>(std::move(utility));
}

// Defined here, where DesktopUtilityPanelHost is a complete type, which deleting it through the
// unique_ptr requires.
DesktopShellCommands::~DesktopShellCommands() = default;

bool DesktopShellCommands::isUtilityOpen() const { return utility_->isOpen(); }

// Call it once the object is built. Until the read completes the default bindings stay in force,
// and if the object is destroyed meanwhile the result is dropped.
QCoro::Task<void> DesktopShellCommands::start() {
    // A QPointer turns null when the object is destroyed, which a plain this cannot show after a
    // suspension.
    QPointer<DesktopShellCommands> self(this);
    const desktop::DesktopShortcutStore store(state_.services().preferences);
    QCoro::Task<desktop::DesktopShortcutBindings> reading = store.read(false);
    desktop::DesktopShortcutBindings bindings = co_await reading;
    if (!self) co_return;
    applyBindings(std::move(bindings));
}

// Keeps two copies in step: bindings_ feeds the palette labels and the settings dialog, and the
// other goes to the key handling. The copy has to come before the move, or bindings_ would receive
// an emptied value.
void DesktopShellCommands::applyBindings(desktop::DesktopShortcutBindings bindings) {
    bindings_ = bindings;
    shortcuts_->setBindings(std::move(bindings));
}

// The hook is optional, and without one the message is dropped.
void DesktopShellCommands::showMessage(const QString& message) const {
    if (state_.hooks().showMessage) state_.hooks().showMessage(message);
}

// Tells whether a result gathered across a suspension still belongs to what the user sees. Both
// marks must match: with revision 7 noted before the wait, a revision of 8 afterwards gives false
// even if the location is the same again.
bool DesktopShellCommands::unchanged(int revision, const QString& location) const {
    return shell_ && state_.navigationRevision() == revision && state_.location() == location;
}

// The id is taken by value because the key handler only lends a reference, while this coroutine
// may be suspended long after the handler has returned. An id that matches none of the branches
// does nothing.
QCoro::Task<void> DesktopShellCommands::runShortcut(QString commandId) {
    if (commandId == desktop::kDesktopShortcutQuickSwitch) {
        QCoro::Task<void> opening = openCommandPalette(true);
        co_await opening;
    } else if (commandId == desktop::kDesktopShortcutCommandPalette) {
        QCoro::Task<void> opening = openCommandPalette(false);
        co_await opening;
    } else if (commandId == desktop::kDesktopShortcutToggleImmersive) {
        state_.writingModes().toggleImmersive();
    }
}

// Edits the bindings in force and applies the result only after it has been stored. If the write
// throws, the old bindings stay active, so keys and stored settings do not drift apart.
QCoro::Task<void> DesktopShellCommands::openShortcutSettings() {
    QPointer<DesktopShellCommands> self(this);
    // The dialog may call this while the coroutine is suspended, so it goes through the guarded
    // pointer and falls silent once the object is gone.
    const auto message = [self](const QString& text) {
        if (self) self->showMessage(text);
    };
    QCoro::Task<std::optional<desktop::DesktopShortcutBindings>> editing =
        desktop::showDesktopShortcutSettingsDialog(bindings_, shell_, false, message);
    std::optional<desktop::DesktopShortcutBindings> edited = co_await editing;
    // An empty result means there is nothing to store, and the current bindings stay as they are.
    if (!self || !edited || !shell_) co_return;
    const desktop::DesktopShortcutStore store(state_.services().preferences);
    QCoro::Task<void> writing = store.write(*edited, false);
    co_await writing;
    // Tested again because the write was another suspension, and applyBindings touches members.
    if (!self || !shell_) co_return;
    applyBindings(std::move(*edited));
}

// Collects the rows in display order: commands and academies first, then works, then the chapters
// of the active work. A quick switch gets only the last two groups. The result is nullopt, not an
// empty list, when the object has gone or the user has navigated during a listing, so the caller
// can tell an outdated run from one that found nothing.
QCoro::Task<std::optional<std::vector<DesktopShellCommands::PaletteItem>>> DesktopShellCommands::paletteItems(
    bool quickSwitch) {
    QPointer<DesktopShellCommands> self(this);
    // Noted before the first suspension, as the reference point for the unchanged() tests below.
    const int revision = state_.navigationRevision();
    const QString location = state_.location();
    // The icon helpers capture this local by reference. That holds because they are called only
    // inside this coroutine and are not stored in an action.
    const QColor colour = shellPaletteIconColour(shell_);
    const auto railIcon = [&colour](appearance::AppIconRole glyph) {
        return appearance::AppIcon::icon(glyph, colour, kShellPaletteIconSide);
    };
    const auto treeIcon = [&colour](appearance::AppIconRole glyph) {
        return appearance::AppIcon::icon(glyph, colour, kShellPaletteIconSide);
    };
    // Read once up front, so the save row and the chapter list refer to the same work even though
    // listings are awaited in between.
    const std::optional<QString> activeWork = state_.tabs().activeWorkId();
    std::vector<PaletteItem> items;
    // Ids must differ between rows, because openCommandPalette() runs the first row whose id
    // equals the chosen one. Prefixes such as work: and chapter: keep a work and a chapter with
    // the same raw id apart.
    const auto add = [&items](QString id, QString title, QString subtitle, QIcon icon,
                              std::function<QCoro::Task<void>()> action) {
        items.push_back({DesktopPaletteEntry{std::move(id), std::move(title), std::move(subtitle), std::move(icon)},
                         std::move(action)});
    };
    // A command without a binding gets an empty subtitle; the row itself is still listed.
    const auto labelOf = [this](const QString& commandId) {
        const desktop::DesktopShortcutBinding* binding = desktop::bindingOf(bindings_, commandId);
        return binding != nullptr ? binding->label(false) : QString();
    };
    // Wraps a synchronous step as an action: the step runs when the action is called, and the task
    // returned is already complete.
    const auto now = [](std::function<void()> step) {
        return [step = std::move(step)] {
            step();
            return shellCommandDone();
        };
    };
    // A quick switch leaves the commands out and lists only places to write in.
    if (!quickSwitch) {
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        // Running this row opens a second palette from inside the first one's action, after the
        // first dialog has returned its choice.
        add(QStringLiteral("quick-switch"), texts.desktopCommandQuickSwitchTitle(),
            labelOf(desktop::kDesktopShortcutQuickSwitch), treeIcon(appearance::AppIconRole::search),
            [this] { return openCommandPalette(true); });
        add(QStringLiteral("home"), texts.desktopCommandHomeTitle(), texts.desktopCommandHomeDescription(),
            railIcon(appearance::AppIconRole::home),
            [this] { return state_.navigateAway(QStringLiteral("/home")); });
        add(QStringLiteral("shortcuts"), texts.desktopShortcutSettingsTitle(),
            texts.desktopCommandShortcutsDescription(), railIcon(appearance::AppIconRole::keyboard),
            [this] { return openShortcutSettings(); });
        add(QStringLiteral("new-work"), texts.desktopCommandNewWorkTitle(),
            texts.desktopCommandNewWorkDescription(), railIcon(appearance::AppIconRole::newDocument),
            [this] { return openNewWorkDialog(); });
        add(QStringLiteral("toggle-immersive"), texts.desktopCommandImmersiveTitle(),
            labelOf(desktop::kDesktopShortcutToggleImmersive), railIcon(appearance::AppIconRole::fullscreen),
            now([this] { state_.writingModes().toggleImmersive(); }));
        add(QStringLiteral("toggle-focus"), texts.desktopCommandFocusTitle(),
            texts.desktopCommandFocusDescription(), railIcon(appearance::AppIconRole::centerFocus),
            now([this] {
                // The mode is read when the row is run, not when the list is built, so the toggle
                // acts on the state at that moment.
                desktop::DesktopWritingModeController& modes = state_.writingModes();
                modes.setFocusMode(!modes.focusMode());
            }));
        add(QStringLiteral("toggle-typewriter"), texts.desktopCommandTypewriterTitle(),
            texts.desktopCommandTypewriterDescription(), railIcon(appearance::AppIconRole::alignCenter),
            now([this] {
                desktop::DesktopWritingModeController& modes = state_.writingModes();
                modes.setTypewriterMode(!modes.typewriterMode());
            }));
        // Without an active work there is nothing to flush, so the row is left out.
        if (activeWork) {
            add(QStringLiteral("save"), texts.desktopCommandSaveTitle(),
                texts.desktopCommandSaveDescription(), railIcon(appearance::AppIconRole::save),
                [this] { return shellAwaitFlush(state_.flushCurrentWork()); });
        }
        // The chord shown here is a constant and not looked up in bindings_, so editing the
        // shortcuts does not change this label.
        add(QStringLiteral("settings"), texts.desktopAppSettings(),
            texts.desktopCommandSettingsDescription() + QStringLiteral(" · ") + kDesktopSettingsChordLabel,
            railIcon(appearance::AppIconRole::settings),
            [this] { return openUtility(DesktopUtilityPanel::settings); });
        add(QStringLiteral("user"), texts.desktopCommandUserTitle(), texts.desktopCommandUserDescription(),
            railIcon(appearance::AppIconRole::person),
            [this] { return openUtility(DesktopUtilityPanel::user); });
        // The calls board has no tab of its own: its pages open in the user panel.
        const std::pair<QString, QString> boards[] = {
            {texts.callListTitle(), QStringLiteral("/mine/calls")},
            {texts.callListAggregatedTitle(), QStringLiteral("/calls/aggregated")},
            {texts.callListCommunityTitle(), QStringLiteral("/calls/community")},
            {texts.callMineTitle(), QStringLiteral("/calls/mine")},
            {texts.callPublishTitleCreate(), QStringLiteral("/calls/publish")},
            {texts.callAdminConsoleTitle(), QStringLiteral("/calls/admin")},
            {l10n::textOf(QStringLiteral("publisherOrganizationTitle")), QStringLiteral("/calls/publisher-organization")}};
        // The path also forms the id, which keeps the rows distinct. The explicit path = path
        // capture copies the string into the action, which runs after this array has gone.
        for (const auto& [title, path] : boards) {
            add(QStringLiteral("calls:") + path, title, texts.desktopCommandCallsDescription(),
                railIcon(appearance::AppIconRole::campaign),
                [this, path = path] { return openUtilityAt(DesktopUtilityPanel::user, path); });
        }
        // The author's submissions open in the user panel as well.
        add(QStringLiteral("submissions:/mine/submissions"), texts.communitySubmissionStatusPageTitle(),
            texts.desktopCommandSubmissionsDescription(), railIcon(appearance::AppIconRole::publish),
            [this] { return openUtilityAt(DesktopUtilityPanel::user, QStringLiteral("/mine/submissions")); });
        // The shell hides the reading tab: the reading home opens in the user panel.
        add(QStringLiteral("reading:/mine/reading"), texts.readingTab(),
            texts.desktopCommandReadingDescription(), railIcon(appearance::AppIconRole::book),
            [this] { return openUtilityAt(DesktopUtilityPanel::user, QStringLiteral("/mine/reading")); });
        // The wallet and its ledger open in the user panel too.
        const std::pair<QString, QString> wallets[] = {{texts.walletPageTitle(), QStringLiteral("/wallet")},
                                                       {texts.walletLedgerTitle(), QStringLiteral("/wallet/ledger")}};
        for (const auto& [title, path] : wallets) {
            add(QStringLiteral("wallet:") + path, title, texts.walletSettingsTitle(),
                railIcon(appearance::AppIconRole::coins),
                [this, path = path] { return openUtilityAt(DesktopUtilityPanel::user, path); });
        }
        // Cash earnings only for an account that may see them, as on the mine page.
        const user::UserSessionState& session = user::userSessionProvider().state();
        // The identity is tested before it is read because it may be absent. The check is made
        // while the list is built, so a change of account shows up the next time the palette
        // opens.
        if (session.isAuthenticated() && session.identity && session.identity->cashWalletEligible) {
            const QString cashPath = QStringLiteral("/cash-wallet");
            add(QStringLiteral("wallet:") + cashPath, texts.cashWalletPageTitle(), texts.walletSettingsTitle(),
                railIcon(appearance::AppIconRole::wallet),
                [this, cashPath] { return openUtilityAt(DesktopUtilityPanel::user, cashPath); });
        }
        // The message centre opens in the user panel too, like the mine page's row.
        add(QStringLiteral("messages:/messages"), texts.messageCenterTitle(),
            texts.desktopCommandMessagesDescription(), railIcon(appearance::AppIconRole::notifications),
            [this] { return openUtilityAt(DesktopUtilityPanel::user, QStringLiteral("/messages")); });
        // The invitation centre too, named as its page and hinted as the mine page's row.
        add(QStringLiteral("invites:/invite"), texts.inviteCenterTitle(), texts.mineMenuInviteHint(),
            railIcon(appearance::AppIconRole::personAdd),
            [this] { return openUtilityAt(DesktopUtilityPanel::user, QStringLiteral("/invite")); });
        // The growth page too: the mine page's row hides while its summary cannot be read.
        add(QStringLiteral("growth:/growth"), l10n::textOf(QStringLiteral("growth.title")),
            texts.desktopCommandGrowthDescription(), railIcon(appearance::AppIconRole::trendingUp),
            [this] { return openUtilityAt(DesktopUtilityPanel::user, QStringLiteral("/growth")); });
        // The old version's migration pages open in the settings panel, as from its workspace section.
        const std::pair<QString, QString> migrations[] = {
            {QStringLiteral("migrationCenterTitle"), QStringLiteral("/settings/migration/legacy-center")},
            {QStringLiteral("migrationArchiveFileTitle"), QStringLiteral("/settings/migration/legacy-archive-file")},
            {QStringLiteral("migrationCloudFileTitle"), QStringLiteral("/settings/migration/legacy-cloud-file")}};
        // Here title is a localisation key that still has to pass through textOf(), unlike the
        // tables above, which hold finished texts.
        for (const auto& [title, path] : migrations) {
            add(QStringLiteral("migration:") + path, l10n::textOf(title),
                l10n::textOf(QStringLiteral("migrationLegacyTitle")),
                railIcon(appearance::AppIconRole::systemUpdate),
                [this, path = path] { return openUtilityAt(DesktopUtilityPanel::settings, path); });
        }
        // The row depends on the builder because openForumComposer() calls it without testing it.
        // Another caller of that method has to make the same check first.
        if (builders_.composeForumArticle) {
            add(QStringLiteral("forum-compose"), texts.communityForumEditorCreateTitle(),
                texts.desktopCommandForumDescription(), railIcon(appearance::AppIconRole::forum),
                [this] { return openForumComposer(); });
        }
        // The academy management pages have no tab either: they open in the academy panel.
        const std::pair<QString, QString> academyPages[] = {
            {texts.communityCreateTitle(), QStringLiteral("/community-add-edit")},
            {texts.communityMineTitle(), QStringLiteral("/community-mine")},
            {texts.communityVerificationReviewPageTitle(), QStringLiteral("/community-verification-review")},
            {texts.communitySearchHintAlliances(), QStringLiteral("/community-search")},
            {texts.communitySearchHintWorks(), QStringLiteral("/community-search?tab=recommend")},
            {texts.communityHomeFollowTab(), QStringLiteral("/community-follow")},
            {texts.communityFollowHistoryTab(), QStringLiteral("/community-history")},
            {texts.academyMasterCenterTitle(), QStringLiteral("/academy/master")}};
        for (const auto& [title, path] : academyPages) {
            add(QStringLiteral("academy:") + path, title, texts.desktopAcademy(),
                railIcon(appearance::AppIconRole::academy),
                [this, path = path] { return openUtilityAt(DesktopUtilityPanel::academy, path); });
        }
    }

    // The user's academies and the pages of those they own, in the academy panel.
    const std::shared_ptr<community::CommunityRepository> academies = state_.services().academies;
    // The shared pointer was copied above, so the repository stays alive during the listing even
    // if the services change.
    if (!quickSwitch && academies) {
        QList<community::CommunityListItem> mine;
        try {
            QCoro::Task<social::SocialPagedResponse<community::CommunityListItem>> listing =
                academies->listMineCommunities(100);
            const social::SocialPagedResponse<community::CommunityListItem> page = co_await listing;
            mine = page.items;
        } catch (...) {
            // A failed listing costs only the academy rows; the commands gathered so far and the
            // works below are still offered.
            mine.clear();
        }
        // Comes before the next use of a member, and follows a failed listing as well as a
        // successful one, since both have suspended.
        if (!self || !unchanged(revision, location)) co_return std::nullopt;
        // Each of the user's academies; of an owned one also its verification, promotion console, academy
        // console and review queue.
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        const std::pair<QString, QString> ownedPages[] = {
            {texts.communityVerificationPageTitle(), QStringLiteral("/verification")},
            {texts.desktopCommandCooperationTitle(), QStringLiteral("/cooperation")},
            {texts.communityConsoleTitle(), QStringLiteral("/console")}};
        for (const community::CommunityListItem& academy : mine) {
            // Percent-encoding yields plain ASCII, so fromLatin1 loses nothing here.
            const QString id = QString::fromLatin1(QUrl::toPercentEncoding(academy.id));
            const QString detail = QStringLiteral("/community/") + id;
            add(QStringLiteral("academy:") + detail, academy.name, texts.desktopAcademy(),
                railIcon(appearance::AppIconRole::academy),
                [this, detail] { return openUtilityAt(DesktopUtilityPanel::academy, detail); });
            // The path carries the id as a query value, and the row's title adds the academy's
            // name, as the same page title would otherwise repeat for each academy.
            const QString works = QStringLiteral("/community-works?cid=") + id;
            add(QStringLiteral("academy:") + works,
                texts.communityWorksPageTitle() + QStringLiteral(" · ") + academy.name,
                texts.desktopAcademy(), railIcon(appearance::AppIconRole::bookStack),
                [this, works] { return openUtilityAt(DesktopUtilityPanel::academy, works); });
            // The academy's people page has no tab: it opens in the academy panel too.
            const QString people = QStringLiteral("/community-people?cid=") + id + QStringLiteral("&cname=") +
                                   QString::fromLatin1(QUrl::toPercentEncoding(academy.name));
            // The name is encoded too, so that its characters cannot end the query value: Q&A
            // travels as Q%26A and stays within cname.
            add(QStringLiteral("academy:") + people,
                texts.communityPeopleTitle() + QStringLiteral(" · ") + academy.name, texts.desktopAcademy(),
                railIcon(appearance::AppIconRole::groups),
                [this, people] { return openUtilityAt(DesktopUtilityPanel::academy, people); });
            // The rows above are for each academy in the list, those below only for an owner.
            if (academy.myRole != u"owner") continue;
            for (const auto& [title, suffix] : ownedPages) {
                const QString path = detail + suffix;
                // For an academy with id 42 and the suffix /console, the path is
                // /community/42/console and the row id is academy:/community/42/console.
                add(QStringLiteral("academy:") + path, title + QStringLiteral(" · ") + academy.name,
                    texts.desktopAcademy(),
                    railIcon(suffix == u"/verification"  ? appearance::AppIconRole::verified
                             : suffix == u"/cooperation" ? appearance::AppIconRole::campaign
                                                         : appearance::AppIconRole::academy),
                    [this, path] { return openUtilityAt(DesktopUtilityPanel::academy, path); });
            }
            // The review queue has a path of its own and does not extend the academy's detail
            // path, so it cannot be one more suffix in ownedPages.
            const QString review = QStringLiteral("/social/review-community/") + id;
            add(QStringLiteral("academy:") + review, texts.communityReviewPageTitleWithName(academy.name),
                texts.desktopAcademy(), railIcon(appearance::AppIconRole::rateReview),
                [this, review] { return openUtilityAt(DesktopUtilityPanel::academy, review); });
        }
    }

    const std::shared_ptr<story::StoryWorkspaceRepository> repository = state_.services().repository;
    if (repository) {
        std::vector<library::NouvraWork> works;
        try {
            QCoro::Task<std::vector<library::NouvraWork>> listing = repository->listActiveWorks();
            works = co_await listing;
        } catch (...) {
            // As with the academies, a failed listing leaves its rows out instead of failing the
            // whole palette.
            works.clear();
        }
        if (!self || !unchanged(revision, location)) co_return std::nullopt;
        const QIcon bookIcon = treeIcon(appearance::AppIconRole::openBook);
        const QString workSubtitle = l10n::AppLocalizations::of().desktopWork();
        for (const library::NouvraWork& work : works) {
            // Model essays and archived works are not offered even though the listing may return
            // them.
            if (work.isModelEssay || work.isArchived) continue;
            // The action keeps its own copy of the work, because the vector ends with this
            // coroutine while the action runs later.
            add(QStringLiteral("work:") + work.id, work.title, workSubtitle, bookIcon,
                [this, work] { return state_.openWork(work); });
        }
    }
    // Applies to a quick switch as well, but only when a work was active as the palette was
    // requested.
    if (repository && activeWork) {
        std::vector<library::NouvraChapter> chapters;
        try {
            QCoro::Task<std::vector<library::NouvraChapter>> listing = repository->listChapters(*activeWork);
            chapters = co_await listing;
        } catch (...) {
            chapters.clear();
        }
        if (!self || !unchanged(revision, location)) co_return std::nullopt;
        const QIcon pageIcon = treeIcon(appearance::AppIconRole::document);
        const QString chapterSubtitle = l10n::AppLocalizations::of().desktopCommandChapterDescription();
        // Copied so that each chapter's location is built from the work noted at the start,
        // whatever tab is active by now.
        const QString workId = *activeWork;
        for (const library::NouvraChapter& chapter : chapters) {
            // The captured location is the chapter's own and hides the outer variable of that
            // name, which is where the palette was opened.
            add(QStringLiteral("chapter:") + chapter.id, chapter.title, chapterSubtitle, pageIcon,
                [this, location = shellChapterLocation(workId, chapter.id)] { return state_.navigateAway(location); });
        }
    }
    co_return items;
}

// Runs one palette from gathering to action. Navigation at either wait, while gathering or while
// the dialog is open, ends the run without a message.
QCoro::Task<void> DesktopShellCommands::openCommandPalette(bool quickSwitch) {
    QPointer<DesktopShellCommands> self(this);
    const int revision = state_.navigationRevision();
    const QString location = state_.location();
    // Told before the gathering starts, so the writing modes react to the key press without
    // waiting for the listings.
    state_.writingModes().onPeripheralAction();
    QCoro::Task<std::optional<std::vector<PaletteItem>>> gathering = paletteItems(quickSwitch);
    std::optional<std::vector<PaletteItem>> items = co_await gathering;
    if (!self || !items || !unchanged(revision, location)) co_return;
    // The dialog gets copies of the entries only. The items stay in this frame because their
    // actions are needed after the choice.
    std::vector<DesktopPaletteEntry> entries;
    entries.reserve(items->size());
    for (const PaletteItem& item : *items) entries.push_back(item.entry);
    const QString title = quickSwitch ? l10n::AppLocalizations::of().desktopCommandQuickSwitchPaletteTitle()
                                      : l10n::AppLocalizations::of().desktopCommandPaletteTitle();
    const QString hint = quickSwitch ? l10n::AppLocalizations::of().desktopCommandQuickSwitchHint()
                                     : l10n::AppLocalizations::of().desktopCommandPaletteHint();
    QCoro::Task<std::optional<DesktopPaletteEntry>> showing =
        desktop::showDesktopCommandPalette(shell_, std::move(entries), hint, title);
    const std::optional<DesktopPaletteEntry> chosen = co_await showing;
    // No choice, or a choice made for a location the user has since left, runs nothing.
    if (!self || !chosen || !unchanged(revision, location)) co_return;
    for (const PaletteItem& item : *items) {
        // Matched by id because the dialog returns an entry, which carries no action. The first
        // match wins and ends the loop.
        if (item.entry.id != chosen->id) continue;
        // The items live in this frame until the awaited action has finished. Nothing after the
        // wait touches the object, which the action may have outlived.
        QCoro::Task<void> running = item.action();
        co_await running;
        co_return;
    }
}

QCoro::Task<void> DesktopShellCommands::openUtility(DesktopUtilityPanel panel) {
    QCoro::Task<void> opening = utility_->open(panel);
    co_await opening;
}

// The location is a value parameter, so the caller's string, often held by a palette action, need
// not last until the panel has opened.
QCoro::Task<void> DesktopShellCommands::openUtilityAt(DesktopUtilityPanel panel, QString location) {
    QCoro::Task<void> opening = utility_->openAt(panel, std::move(location));
    co_await opening;
}

// Shows the reader preview for one chapter, anchored to the button that asked for it. The button
// comes as a QPointer because it can be destroyed while the flush is running.
QCoro::Task<void> DesktopShellCommands::openTopBarReader(QPointer<QWidget> button, QString workId, QString chapterId) {
    if (!state_.services().repository || !builders_.readerPreview || workId.isEmpty() || chapterId.isEmpty()) {
        co_return;
    }
    QPointer<DesktopShellCommands> self(this);
    QCoro::Task<bool> flushing = state_.flushCurrentWork();
    // The order of the tests matters: the flush is awaited first, and only then do self and shell_
    // tell what survived it. A flush that reports false leaves the preview closed.
    if (!co_await flushing || !self || !shell_) co_return;
    // Measured after the flush, so the anchor follows the button if the layout has changed
    // meanwhile.
    const std::optional<QRect> anchor = desktop::desktopAnchorRectOf(button.data());
    const auto builder = builders_.readerPreview;
    // The callback copies the builder and both ids and does not hold this, so it keeps working if
    // the commands object goes while the preview is open.
    QCoro::Task<void> showing = desktop::showDesktopReaderPreview(
        shell_, anchor, [builder, workId, chapterId](std::function<void()> exit) {
            return builder(workId, chapterId, std::move(exit), nullptr);
        });
    co_await showing;
}

QCoro::Task<void> DesktopShellCommands::openTopBarPublish(QString workId) {
    if (workId.isEmpty() || !builders_.submitWork) co_return;
    QPointer<DesktopShellCommands> self(this);
    QCoro::Task<bool> flushing = state_.flushCurrentWork();
    // The submit dialog opens only after a successful flush, so edits still pending in the editor
    // are written before the work is submitted.
    if (!co_await flushing || !self || !shell_) co_return;
    const auto builder = builders_.submitWork;
    QCoro::Task<void> showing =
        desktop::showDesktopSubmitWorkDialog(shell_, [builder, workId] { return builder(workId, nullptr); });
    co_await showing;
}

// Opens the handoff dialog for one chapter. Unlike the other top bar actions it does not flush
// here: it passes the flush along as a service for the handoff steps to call.
QCoro::Task<void> DesktopShellCommands::openTopBarSync(QString workId, QString chapterId) {
    if (workId.isEmpty() || chapterId.isEmpty() || !builders_.handoff) co_return;
    QPointer<DesktopShellCommands> self(this);
    // A copy, so the two callbacks set below belong to this dialog alone and builders_ stays
    // unchanged.
    DesktopWritingHandoffServices services = *builders_.handoff;
    services.flush = [self]() -> QCoro::Task<bool> {
        // With the object gone, the inner lambda is called on the spot and gives a finished task
        // holding false, which reads as a failed flush. It captures nothing, so its coroutine does
        // not depend on a closure that has already ended.
        if (!self) return []() -> QCoro::Task<bool> { co_return false; }();
        return self->state_.flushCurrentWork();
    };
    // Answers for the moment of the call, so switching to another work while the dialog is open
    // turns it false.
    services.isActiveWork = [self](const QString& id) {
        return self && self->shell_ && self->state_.tabs().activeWorkId() == id;
    };
    std::optional<QString> workTitle;
    // The title comes from the open tabs and stays empty when no tab holds the work.
    for (const DesktopWorkTab& tab : state_.tabs().tabs()) {
        if (tab.workId == workId) workTitle = tab.title;
    }
    std::optional<QString> chapterTitle;
    if (const std::shared_ptr<story::StoryWorkspaceRepository> repository = state_.services().repository) {
        // Quietly: a chapter that cannot be read leaves the dialog without its title.
        try {
            QCoro::Task<std::optional<library::NouvraChapter>> reading = repository->getChapter(chapterId);
            const std::optional<library::NouvraChapter> chapter = co_await std::move(reading);
            if (chapter) chapterTitle = chapter->title;
        } catch (const std::exception&) {
        }
        // Needed only in this branch, because without a repository nothing has suspended yet.
        if (!self || !shell_) co_return;
    }
    state_.writingModes().onPeripheralAction();
    DesktopWritingHandoffDialogInputs inputs;
    // Captures copies of the services and ids, as the dialog may call it after this function's
    // parameters have gone.
    inputs.backup = [services, workId, chapterId] {
        return prepareDesktopWritingHandoff(services, workId, chapterId);
    };
    // Without a ticket service inputs.ticket stays unset, and the dialog is left with the backup
    // step alone.
    if (services.createTicket) {
        inputs.ticket = [services](WritingHandoffSnapshot snapshot) {
            return linkDesktopWritingHandoff(services, std::move(snapshot));
        };
    }
    inputs.workTitle = workTitle;
    inputs.chapterTitle = chapterTitle;
    inputs.logFlow = services.logFlow;
    QCoro::Task<void> showing = DesktopWritingHandoffDialog::showOver(shell_, std::move(inputs));
    co_await showing;
}

QCoro::Task<void> DesktopShellCommands::openForumComposer() {
    QPointer<DesktopShellCommands> self(this);
    QCoro::Task<bool> flushing = state_.flushCurrentWork();
    // The composer opens only if the flush succeeds and the shell it is placed on still exists.
    if (!co_await flushing || !self || !shell_) co_return;
    state_.writingModes().onPeripheralAction();
    QCoro::Task<void> composing = builders_.composeForumArticle(shell_.data());
    co_await composing;
}

// Shows the form for a new work. The form reports success through the created callback, which
// closes the dialog and then sends the router to the new work.
QCoro::Task<void> DesktopShellCommands::openNewWorkDialog(library::NouvraGenre genre) {
    if (!builders_.createWork) co_return;
    QPointer<DesktopShellCommands> self(this);
    QCoro::Task<bool> flushing = state_.flushCurrentWork();
    if (!co_await flushing || !self || !shell_) co_return;
    state_.writingModes().onPeripheralAction();
    const auto builder = builders_.createWork;
    // The dialog calls this with its own close function, which is why the page's callbacks are put
    // together here and not before the dialog exists.
    const auto content = [self, builder, genre](std::function<void()> close) -> QWidget* {
        const auto created = [self, close](const QString& workId) {
            close();
            // After the dialog has gone: the work's tab opens like any work the router reaches.
            QTimer::singleShot(0, self, [self, workId] {
                // Tested again because the object or the shell may have gone between closing the
                // dialog and this later turn of the event loop.
                if (!self || !self->shell_) return;
                if (self->state_.hooks().navigate) {
                    self->state_.hooks().navigate(DesktopTabsController::workLocation(workId));
                }
                if (self->state_.hooks().refreshTrayMenu) self->state_.hooks().refreshTrayMenu();
            });
        };
        library::LibraryNewWorkPage* page = builder(genre, created, nullptr);
        // Whatever the signal carries is ignored here, since a stored work is reported through
        // created. With the page as context, the connection ends when the page is destroyed.
        if (page != nullptr) QObject::connect(page, &library::LibraryNewWorkPage::closeRequested, page, close);
        return page;
    };
    QCoro::Task<void> showing =
        showDesktopWorkFormDialog(shell_, QStringLiteral("desktop-create-work-dialog"), content);
    co_await showing;
}

// Gives true only when the form closed after storing the work. A missing repository, builder or
// work, a failed flush and a cancelled form all give false.
QCoro::Task<bool> DesktopShellCommands::openEditWorkDialog(QString workId) {
    const std::shared_ptr<story::StoryWorkspaceRepository> repository = state_.services().repository;
    if (!repository || !builders_.editWork) co_return false;
    QPointer<DesktopShellCommands> self(this);
    QCoro::Task<std::optional<library::NouvraWork>> loading = repository->getWork(workId);
    const std::optional<library::NouvraWork> work = co_await loading;
    // The work is loaded before the flush, so an id that is not found ends here without writing
    // anything.
    if (!work || !self || !shell_) co_return false;
    QCoro::Task<bool> flushing = state_.flushCurrentWork();
    if (!co_await flushing || !self || !shell_) co_return false;
    state_.writingModes().onPeripheralAction();
    // Shared between this suspended coroutine and the page's callback. A plain local captured by
    // reference would dangle if the callback outlived the frame.
    const auto saved = std::make_shared<bool>(false);
    const auto builder = builders_.editWork;
    const library::NouvraGenre genre = library::nouvraGenreFromStorage(work->genre);
    const auto content = [self, builder, workId, genre, saved](std::function<void()> close) -> QWidget* {
        library::LibraryNewWorkPage* page = builder(workId, genre, nullptr);
        if (page == nullptr) return nullptr;
        QObject::connect(page, &library::LibraryNewWorkPage::closeRequested, page, [self, saved, close](bool stored) {
            // Set before close(), because closing can resume this coroutine, which then reads the
            // flag.
            if (stored) *saved = true;
            close();
            if (!stored) return;
            // The tray menu is refreshed on a later turn of the event loop, after the dialog has
            // closed, and only for a stored change.
            QTimer::singleShot(0, self, [self] {
                if (self && self->shell_ && self->state_.hooks().refreshTrayMenu) self->state_.hooks().refreshTrayMenu();
            });
        });
        return page;
    };
    QCoro::Task<void> showing = showDesktopWorkFormDialog(shell_, QStringLiteral("desktop-edit-work-dialog"), content);
    co_await showing;
    const bool result = *saved;
    co_return result;
}

// Takes Escape only while the immersive mode is on, and leaves that mode. In the other cases it
// returns false, which tells the caller that the key was not used.
bool DesktopShellCommands::handleUnhandledKey(const QKeyEvent& event) {
    if (event.type() != QEvent::KeyPress || event.key() != Qt::Key_Escape) return false;
    desktop::DesktopWritingModeController& modes = state_.writingModes();
    if (!modes.immersive()) return false;
    modes.exitImmersive();
    return true;
}

}  // namespace quillory::desktop

#include "moc_desktop_shell_commands.cpp"
