/*
 * Turns a community and the acting user's policy snapshot into tappable management tiles, then
 * sends a tap to a route, to a page opened over the list or to the dissolution flow. load() reads
 * both records together, showState() picks what the inner stack displays, and buildGroups() draws
 * what communityConsoleGroups() allows. String keys tie this together: the rights table emits
 * them, and the icon lookup and openTile() match on them, so a new tile needs all three. In-place
 * pages enter through pushPage() and leave through closePushed(), one at a time, usually by way of
 * the navigator they were handed.
 */
#include "features/community/presentation/community_console_page.h"

#include "core/both_awaited.h"
#include "core/uncaught_failure.h"
#include "features/social_core/domain/social_error_presenter.h"
#include "features/community/data/community_repository.h"
#include "features/community/presentation/community_join_requests_page.h"
#include "features/community/presentation/community_public_application_page.h"
#include "features/community/presentation/forum_moderation_page.h"
#include "features/community/presentation/moderation_queue_page.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/controls/app_busy_indicator.h"
#include "shell/app_navigator.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quillory::community {

// What a page the console made itself sees as its navigator: going back
// closes it over the console; going elsewhere is the console's navigator's.
class ConsolePushedNavigator final : public app::AppNavigator {
public:
    // Keeps only a reference: the console owns this navigator, so it must not be used once the
    // console is gone.
    explicit ConsolePushedNavigator(CommunityConsolePage& console) : console_(console) {}
    bool canPop() const override { return console_.pushedPage() != nullptr; }
    // The result travels from the page through here into closePushed(), which hands it to the
    // page's close callback and the pushedClosed signal.
    bool pop(const QVariant& result) override { return console_.closePushed(result); }
    bool maybePop() override { return console_.closePushed(); }
    void go(const QString& location) override {
        if (outer_) {
            // The outer navigator is looked up at the moment of the call. With no function set, or
            // a null navigator returned, the location is dropped and the pushed page stays open.
            if (app::AppNavigator* navigator = outer_()) navigator->go(location);
        }
    }
    // Filled in by the console's constructor from its own page services. It is a function rather
    // than a pointer, so the console's navigator may change between calls.
    std::function<app::AppNavigator*()> outer_;

private:
    CommunityConsolePage& console_;
};

namespace {

using appearance::AppIconRole;

l10n::AppLocalizations consoleTexts() { return l10n::AppLocalizations::of(); }


// Must know the keys that communityConsoleGroups() emits. A key without a line here falls through
// to the trash icon, and "dissolve" is the one table key that relies on this.
AppIconRole consoleTileIcon(const QString& key) {
    if (key == u"review") return AppIconRole::checklist;
    if (key == u"store-ops") return AppIconRole::storefront;
    if (key == u"members") return AppIconRole::groups;
    if (key == u"join-requests") return AppIconRole::personAdd;
    if (key == u"edit") return AppIconRole::settings;
    if (key == u"verification") return AppIconRole::verifiedUser;
    if (key == u"public") return AppIconRole::globe;
    if (key == u"cooperation") return AppIconRole::campaign;
    if (key == u"master") return AppIconRole::academy;
    if (key == u"forum") return AppIconRole::forum;
    if (key == u"verification-review") return AppIconRole::verified;
    if (key == u"moderation-queue") return AppIconRole::flag;
    return AppIconRole::trash;
}

// A list row: the icon, the title over its subtitle, a chevron; the error colour when it warns.
class ConsoleTile final : public QFrame {
public:
    // Colours are read once, when the tile is made; without a current theme the
    // default-constructed scheme supplies them. The key ends up in the object name, so "edit"
    // gives "community-console-tile-edit".
    ConsoleTile(const CommunityConsoleTileSpec& spec, std::function<void()> tap) : tap_(std::move(tap)) {
        setObjectName(QStringLiteral("community-console-tile-") + spec.key);
        setCursor(Qt::PointingHandCursor);
        appearance::AppColorScheme scheme;
        if (const appearance::AppTheme* theme = appearance::AppTheme::current()) scheme = theme->scheme();
        const QColor tint = spec.danger ? scheme.error : scheme.primary;
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(14, 10, 10, 10);
        row->setSpacing(12);
        row->addWidget(communityIconLabel(consoleTileIcon(spec.key), tint, 22), 0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        QLabel* title = communityTextLabel(spec.title, "bodyMedium", QStringLiteral("community-console-tile-title"));
        if (spec.danger) {
            // The role's colour would win over the palette's.
            title->setProperty("appText", QVariant());
            communityPaintAsError(title);
        }
        texts->addWidget(title);
        // Several tiles, such as "review" and "edit", carry no subtitle. Skipping the label keeps
        // an empty line from pushing their title off centre.
        if (!spec.subtitle.isEmpty()) texts->addWidget(communityMuted(communityTextLabel(spec.subtitle, "bodySmall")));
        row->addLayout(texts, 1);
        row->addWidget(communityIconLabel(AppIconRole::chevronRight, scheme.onSurfaceVariant, 18), 0, Qt::AlignVCenter);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Acts on release, and only inside the tile, so sliding off before letting go cancels the
        // tap. Other mouse buttons are ignored.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && tap_) tap_();
    }

private:
    std::function<void()> tap_;
};

}  // namespace

// Works from its two arguments and the current texts alone, without touching the page. Permission
// flags, ownership and staff standing are separate grounds. For example, an owner of a
// "novel_circle" with no permission flag set still gets store-ops, verification, public,
// cooperation, master and dissolve, but not edit, members or forum.
QList<CommunityConsoleGroupSpec> communityConsoleGroups(const CommunityListItem& academy,
                                                        const social::CommunityPolicySnapshot& snapshot) {
    const l10n::AppLocalizations texts = consoleTexts();
    const social::CommunityActorSnapshot& actor = snapshot.actor;
    const social::CommunityPermissionSet& can = snapshot.permissions;
    // Either ground is enough: a matching owner id makes the user an owner even if the role says
    // something else. The isEmpty() test keeps a community without an owner id from matching a
    // user whose id is also empty.
    const bool owner = (!academy.ownerId.isEmpty() && actor.userId && academy.ownerId == *actor.userId) ||
                       actor.communityRole == u"owner";
    const bool staff = actor.isGlobalAdmin || actor.isElder;
    QList<CommunityConsoleGroupSpec> groups;
    // Drops a group with no tiles, so that a title is never shown over an empty card. The order of
    // the add() calls is the order on screen.
    const auto add = [&groups](CommunityConsoleGroupSpec group) {
        if (!group.tiles.isEmpty()) groups.append(std::move(group));
    };
    CommunityConsoleGroupSpec content{QStringLiteral("content"), texts.communityConsoleContentGroup(), {}};
    if (can.canReviewSubmission) content.tiles.append({QStringLiteral("review"), texts.communityActionReview(), {}});
    if (can.canRecommendWork || staff || owner) {
        content.tiles.append(
            {QStringLiteral("store-ops"), texts.communityConsoleStoreOps(), texts.communityConsoleStoreOpsHint()});
    }
    add(content);
    CommunityConsoleGroupSpec members{QStringLiteral("members"), texts.communityConsoleMembersGroup(), {}};
    if (can.canManageMembers) {
        members.tiles.append(
            {QStringLiteral("members"), texts.communityConsoleManageMembers(), texts.communityConsoleMembersHint()});
    }
    // This flag alone opens the join requests. The edit tile further down asks for the same flag
    // plus ownership or staff standing, so a user with only the flag sees one and not the other.
    if (can.canEditCommunity) {
        members.tiles.append({QStringLiteral("join-requests"), texts.communityConsoleJoinRequests(),
                              texts.communityConsoleJoinRequestsHint()});
    }
    add(members);
    CommunityConsoleGroupSpec settings{QStringLiteral("settings"), texts.communityConsoleSettingsGroup(), {}};
    if (can.canEditCommunity && (owner || staff)) settings.tiles.append({QStringLiteral("edit"), texts.communityActionEdit(), {}});
    if (owner || staff) settings.tiles.append({QStringLiteral("verification"), texts.communityActionVerification(), {}});
    if (owner && academy.kind == u"novel_circle") {
        // Both variants share the key "public", so openTile() opens the same page for either. Only
        // the wording depends on whether the community is already listed.
        settings.tiles.append(academy.isPublic
                                  ? CommunityConsoleTileSpec{QStringLiteral("public"), texts.communityConsolePublicListing(),
                                                             texts.communityConsolePublicListingHint()}
                                  : CommunityConsoleTileSpec{
                                        QStringLiteral("public"), texts.communityConsoleApplyPublic(),
                                        texts.communityConsoleApplyPublicHint()});
    }
    add(settings);
    if (owner || staff) {
        add({QStringLiteral("business"),
             texts.communityConsoleBusinessSection(),
             {{QStringLiteral("cooperation"), texts.communityConsoleCooperation(),
               texts.communityConsoleCooperationHint()}}});
    }
    if (owner) {
        add({QStringLiteral("promotion"),
             texts.communityConsolePromotionSection(),
             {{QStringLiteral("master"), texts.communityConsoleMaster(),
               texts.communityConsoleMasterHint()}}});
    }
    if (can.canManageForum) {
        add({QStringLiteral("forum"),
             texts.communityConsoleForumGroup(),
             {{QStringLiteral("forum"), texts.communityConsoleManageForum(), texts.communityConsoleForumModerationHint()}}});
    }
    // The two tiles have different grounds: staff standing gives the verification review, while
    // the queue needs its own permission. An elder without that permission gets a platform group
    // with one tile.
    if (can.canViewModerationQueue || staff) {
        CommunityConsoleGroupSpec platform{QStringLiteral("platform"), texts.communityConsolePlatformGroup(), {}};
        if (staff) platform.tiles.append({QStringLiteral("verification-review"), texts.communityActionVerificationReview(), {}});
        if (can.canViewModerationQueue) {
            platform.tiles.append({QStringLiteral("moderation-queue"), texts.communityConsoleModerationQueue(),
                                   texts.communityConsoleModerationQueueHint()});
        }
        add(platform);
    }
    if (!groups.isEmpty() && (owner || staff)) {
        // Added last so that dissolving sits below everything else. The trailing true sets danger,
        // which makes ConsoleTile use the error colour.
        add({QStringLiteral("danger"),
             texts.communityDangerGroup(),
             {{QStringLiteral("dissolve"), texts.communityActionDissolve(), texts.communityDissolveConsoleHint(), true}}});
    }
    return groups;
}

// Two stacks are nested. outer_ switches between the body and a pushed page, which therefore
// covers the console's app bar too; stack_ sits below that bar and switches between the busy,
// message and groups views. Only a reference to the console is taken while the navigator is being
// built, as the widgets don't exist yet at that point.
CommunityConsolePage::CommunityConsolePage(CommunityConsoleServices services, QString communityId, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      communityId_(std::move(communityId)),
      pushedNavigator_(std::make_unique<ConsolePushedNavigator>(*this)) {
    setObjectName(QStringLiteral("community-console-page"));
    setProperty("appRole", QStringLiteral("page"));
    pushedNavigator_->outer_ = services_.page.navigator;
    auto* outerColumn = new QVBoxLayout(this);
    outerColumn->setContentsMargins(0, 0, 0, 0);
    outer_ = new QStackedWidget;
    outerColumn->addWidget(outer_);
    body_ = new QWidget;
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new CommunityAppBar(consoleTexts().communityConsoleTitle(), services_.page.navigator));
    stack_ = new QStackedWidget;
    busy_ = new QWidget;
    (new QVBoxLayout(busy_))->addWidget(new controls::AppBusyIndicator(36), 0, Qt::AlignCenter);
    stack_->addWidget(busy_);
    messageView_ = new QWidget;
    messageView_->setObjectName(QStringLiteral("community-console-message"));
    auto* messageColumn = new QVBoxLayout(messageView_);
    messageColumn->setContentsMargins(24, 24, 24, 24);
    message_ = communityTextLabel(QString(), "bodyMedium", QStringLiteral("community-console-message-text"));
    message_->setAlignment(Qt::AlignCenter);
    messageColumn->addWidget(message_, 0, Qt::AlignCenter);
    stack_->addWidget(messageView_);
    groups_ = new QScrollArea;
    groups_->setObjectName(QStringLiteral("community-console-groups"));
    groups_->setWidgetResizable(true);
    groups_->setFrameShape(QFrame::NoFrame);
    groups_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    stack_->addWidget(groups_);
    column->addWidget(stack_, 1);
    outer_->addWidget(body_);
    // loading_ starts out true, so this shows the busy view. It has to follow the creation of all
    // three views, since showState() and the load after it use them.
    showState();
    reload();
}

// Defined here and not in the header, because the unique_ptr can only destroy
// ConsolePushedNavigator where that class is complete.
CommunityConsolePage::~CommunityConsolePage() = default;

QString CommunityConsolePage::shownState() const {
    // Tested first because the body keeps its own state underneath: it may be loading again while
    // a page covers it, and the page is what the user sees.
    if (pushed_ != nullptr) return QStringLiteral("pushed");
    if (loading_) return QStringLiteral("loading");
    if (error_) return QStringLiteral("error");
    if (!academy_ || !snapshot_) return QStringLiteral("missing");
    // Here the data has arrived, so a message view in front can only mean that buildGroups() found
    // no group to draw.
    return stack_->currentWidget() == groups_ ? QStringLiteral("groups") : QStringLiteral("empty");
}

void CommunityConsolePage::reload() { spawnReported(load(), QStringLiteral("community-console-load")); }

// Reads the community and the snapshot, then settles on exactly one outcome. The repository
// pointer is copied into the coroutine, so it outlives the console if that is closed during the
// wait.
QCoro::Task<void> CommunityConsolePage::load() {
    QPointer<CommunityConsolePage> self(this);
    loading_ = true;
    error_.reset();
    showState();
    const std::shared_ptr<CommunityRepository> repository = services_.repository;
    // Both tasks are created before either is awaited, so the two reads overlap instead of running
    // one after the other.
    QCoro::Task<CommunityListItem> academyReading = repository->getCommunity(communityId_);
    QCoro::Task<social::CommunityPolicySnapshot> snapshotReading = repository->getCommunityPolicySnapshot(communityId_);
    QCoro::Task<std::pair<CommunityListItem, social::CommunityPolicySnapshot>> reading =
        bothAwaited(std::move(academyReading), std::move(snapshotReading));
    std::exception_ptr failure;
    std::pair<CommunityListItem, social::CommunityPolicySnapshot> read;
    try {
        read = co_await reading;
    } catch (...) {
        // The exception is only kept here, so that the check for a destroyed console comes before
        // either outcome writes to a member.
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) {
        // Nothing of a half-finished load is shown.
        error_ = social::SocialErrorPresenter::line(failure);
    } else {
        academy_ = read.first;
        snapshot_ = read.second;
    }
    // Cleared before showState(), which tests this flag first and would otherwise stay on the busy
    // view. settled comes last and follows failures as well, so a listener sees the final state.
    loading_ = false;
    showState();
    Q_EMIT settled();
}

// The order of the tests matters, because a reload leaves the earlier academy_ and snapshot_ in
// place. If a second load fails, both still hold values, yet error_ is tested before them and the
// message wins over the old tiles.
void CommunityConsolePage::showState() {
    if (loading_) {
        stack_->setCurrentWidget(busy_);
    } else if (error_) {
        message_->setText(*error_);
        stack_->setCurrentWidget(messageView_);
    } else if (!academy_ || !snapshot_) {
        message_->setText(consoleTexts().communityDetailMissing());
        stack_->setCurrentWidget(messageView_);
    } else {
        buildGroups();
    }
}

// Needs academy_ and snapshot_ to hold values; showState() has checked both before calling. The
// list is rebuilt from scratch each time, so tiles whose right has gone disappear with the old
// holder.
void CommunityConsolePage::buildGroups() {
    const QList<CommunityConsoleGroupSpec> groups = communityConsoleGroups(*academy_, *snapshot_);
    if (groups.isEmpty()) {
        message_->setText(consoleTexts().communityConsoleEmpty());
        stack_->setCurrentWidget(messageView_);
        return;
    }
    auto* holder = new QWidget;
    holder->setProperty("appRole", QStringLiteral("page"));
    auto* list = new QVBoxLayout(holder);
    list->setContentsMargins(16, 12, 16, 24);
    list->setSpacing(8);
    for (const CommunityConsoleGroupSpec& group : groups) {
        QLabel* title = communityTextLabel(group.title, "bodyMedium", QStringLiteral("community-console-group-") + group.key);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        list->addSpacing(6);
        list->addWidget(title);
        auto* card = new QFrame;
        card->setProperty("appRole", QStringLiteral("card"));
        auto* tiles = new QVBoxLayout(card);
        tiles->setContentsMargins(0, 4, 0, 4);
        tiles->setSpacing(0);
        for (const CommunityConsoleTileSpec& tile : group.tiles) {
            // The specs live in a local list that ends with this function, so the callback carries
            // its own copy of the key.
            const QString key = tile.key;
            tiles->addWidget(new ConsoleTile(tile, [this, key] { openTile(key); }));
        }
        list->addWidget(card);
    }
    // The scroll area stretches its widget to the viewport; this takes up the spare height so that
    // a short list stays at the top.
    list->addStretch(1);
    // takeWidget() hands ownership back, so the old holder has to be deleted here, and its tiles
    // go with it. On the first build it returns null and the delete does nothing.
    delete groups_->takeWidget();
    groups_->setWidget(holder);
    stack_->setCurrentWidget(groups_);
}

// Does nothing until a community has loaded, and nothing for an unknown key. Some keys call a
// named route, others build a page here and push it. The caller's rights are not checked again, as
// the keys come from tiles that the rights table has already allowed.
void CommunityConsolePage::openTile(const QString& key) {
    if (!academy_) return;
    // A copy, so that a later load replacing academy_ cannot change the values used in this call.
    const CommunityListItem academy = *academy_;
    const auto route = [this](const QString& name, const QHash<QString, QString>& path,
                              const QList<std::pair<QString, QString>>& query = {}) {
        if (services_.page.openRoute) services_.page.openRoute(name, path, query);
    };
    // Pushed pages share the console's snack and routes but get a different navigator. Handing
    // them the console's own would make their back button leave the console instead of returning
    // to it.
    CommunityPageServices pushed;
    pushed.snack = services_.page.snack;
    pushed.openRoute = services_.page.openRoute;
    ConsolePushedNavigator* navigator = pushedNavigator_.get();
    pushed.navigator = [navigator]() -> app::AppNavigator* { return navigator; };
    if (key == u"review") {
        route(QStringLiteral("social-review-community"), {{QStringLiteral("communityId"), academy.id}});
    } else if (key == u"store-ops") {
        if (services_.storeOperationPage) pushPage(services_.storeOperationPage(academy.id, pushed));
    } else if (key == u"members") {
        route(QStringLiteral("community-detail"), {{QStringLiteral("id"), communityId_}},
              {{QStringLiteral("tab"), QStringLiteral("members")}});
    } else if (key == u"join-requests") {
        CommunityJoinRequestsServices services;
        services.page = pushed;
        services.repository = services_.repository;
        services.askNote = services_.askRejectNote;
        // The flag becomes the QVariant result of the close, so pushedClosed reports whether the
        // page says it changed something.
        services.leave = [navigator](bool changed) { navigator->pop(changed); };
        pushPage(new CommunityJoinRequestsPage(std::move(services), communityId_));
    } else if (key == u"edit") {
        route(QStringLiteral("community-add-edit"), {}, {{QStringLiteral("id"), academy.id}});
    } else if (key == u"verification") {
        route(QStringLiteral("community-verification"), {{QStringLiteral("id"), academy.id}});
    } else if (key == u"public") {
        CommunityPublicApplicationServices services;
        services.page = pushed;
        services.repository = services_.repository;
        QPointer<CommunityConsolePage> self(this);
        // The page's result is ignored: a reload follows whatever it was. Reading the community
        // again lets the "public" tile switch its wording when isPublic has changed.
        pushPage(new CommunityPublicApplicationPage(std::move(services), academy.id), [self](const QVariant&) {
            // The only page after which the console loads again.
            if (self) self->reload();
        });
    } else if (key == u"cooperation") {
        route(QStringLiteral("community-cooperation-console"), {{QStringLiteral("id"), academy.id}});
    } else if (key == u"master") {
        route(QStringLiteral("academy-master"), {});
    } else if (key == u"forum") {
        ForumModerationServices services;
        services.page = pushed;
        services.repository = services_.forum;
        // Without a repository the tile stays inert. The test comes before the move, which would
        // leave services.repository empty.
        if (services.repository) pushPage(new ForumModerationPage(std::move(services), academy.id));
    } else if (key == u"verification-review") {
        route(QStringLiteral("community-verification-review"), {});
    } else if (key == u"moderation-queue") {
        ModerationQueueServices services;
        services.page = pushed;
        services.repository = services_.moderation;
        if (services.repository) pushPage(new ModerationQueuePage(std::move(services), academy.id));
    } else if (key == u"dissolve") {
        spawnReported(dissolve(), QStringLiteral("community-console-dissolve"));
    }
}

// A null page is ignored and leaves any open page alone. An open page is closed first with an
// empty result, so its callback still runs; that has to happen before the new values are stored,
// because closePushed() clears both members.
void CommunityConsolePage::pushPage(QWidget* page, std::function<void(const QVariant&)> onClose) {
    if (page == nullptr) return;
    if (pushed_ != nullptr) closePushed();
    pushed_ = page;
    onPushedClose_ = std::move(onClose);
    outer_->addWidget(page);
    outer_->setCurrentWidget(page);
}

bool CommunityConsolePage::closePushed(const QVariant& result) {
    if (pushed_ == nullptr) return false;
    // Both members are emptied before any callback runs. A callback may then push another page
    // without having it wiped afterwards, and a second close during this one returns false.
    QWidget* page = std::exchange(pushed_, nullptr);
    const std::function<void(const QVariant&)> onClose = std::exchange(onPushedClose_, {});
    outer_->setCurrentWidget(body_);
    outer_->removeWidget(page);
    // The close often starts in the page's own code, through its navigator, so the page must
    // survive until control returns to the event loop. removeWidget() only takes it out of the
    // stack and does not delete it.
    page->deleteLater();
    // The callback comes before the signal, so after the "public" page the reload has already been
    // started when pushedClosed is heard.
    if (onClose) onClose(result);
    Q_EMIT pushedClosed(result);
    return true;
}

// Needs a loaded community, which openTile() has checked. The coroutine stays suspended while
// confirmAndDissolveCommunity() runs, and the console may be closed in that time.
QCoro::Task<void> CommunityConsolePage::dissolve() {
    QPointer<CommunityConsolePage> self(this);
    CommunityDissolution flow;
    flow.repository = services_.repository;
    flow.snack = services_.page.snack;
    flow.confirm = services_.confirmDissolve;
    QCoro::Task<bool> running = confirmAndDissolveCommunity(this, *academy_, flow);
    const bool gone = co_await running;
    if (gone && self && services_.goHome) services_.goHome();
    // Checked a second time because goHome() replaces the console and may have destroyed it. A
    // result of false also arrives here, so settled is sent without leaving the page.
    if (self) Q_EMIT settled();
}

}  // namespace quillory::community

#include "moc_community_console_page.cpp"
