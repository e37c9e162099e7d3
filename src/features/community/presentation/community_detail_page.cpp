/*
 * Shows one academy under a scrolling cover with four tabs, and runs joining, leaving, posting,
 * submitting a work and changing the cover. loadData reads the records side by side and stores
 * them when the reads succeed; showAcademy then paints title and cover, and showState picks the
 * loading, error or loaded body and the buttons that go with it. The app bar, the tab bar and the
 * two round actions are children of the page itself, so layoutFloating and placeTabBar position
 * them by hand over the scroll area. Work that waits runs in coroutines, which hold a QPointer to
 * the page and test it after a wait before touching members. The settled signal tells listeners
 * that such a run has come to rest.
 */
#include "features/community/presentation/community_detail_page.h"

#include "core/text.h"
#include "core/uncaught_failure.h"
#include "features/community/application/community_membership_revision.h"
#include "features/community/data/community_repository.h"
#include "features/community/domain/community_membership_policy.h"
#include "features/community/presentation/community_detail_frame.h"
#include "features/community/presentation/community_member_actions.h"
#include "features/community/presentation/community_members_list.h"
#include "features/message/application/message_unread_notifier.h"
#include "features/social_core/domain/social_api_exception.h"
#include "features/social_core/domain/social_error_presenter.h"
#include "features/story/data/story_publication_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_workspace_repository.h"
#include "features/user/application/user_session_controller.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_icon_role.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/cards/elided_label.h"
#include "shared/controls/app_busy_indicator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

namespace quillory::community {

// The cover: the background, a shade for the white text, the name row, the
// meta line and the description.
class CommunityDetailCoverHeader final : public QWidget {
public:
    // Builds the cover once with empty texts; show() fills them later. The text column belongs to
    // the shade, not to the cover, so the words lie above both the picture and the darkening.
    CommunityDetailCoverHeader(cards::CommunityHeaderPictureSources pictures, QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("community-detail-cover"));
        // 56 + 132 = 188 pixels. The upper 56 lie under the floating app bar, and the other 132
        // are the distance the page scrolls before the tab bar pins.
        setFixedHeight(kCommunityDetailToolbarHeight + 132);
        // Created before the shade on purpose: later siblings stack on top, so swapping the two
        // would put the picture over the text.
        renderer_ = new cards::CommunityHeaderBackgroundRenderer(std::move(pictures), this);
        renderer_->setObjectName(QStringLiteral("community-detail-cover-background"));
        shade_ = new Shade(this);
        auto* column = new QVBoxLayout(shade_);
        column->setContentsMargins(16, 0, 16, 14);
        column->setSpacing(4);
        column->addStretch(1);
        name_ = new cards::ElidedLabel(QString(), 1);
        name_->setObjectName(QStringLiteral("community-detail-name"));
        QFont nameFont = name_->font();
        nameFont.setPixelSize(22);
        nameFont.setBold(true);
        name_->setFont(nameFont);
        name_->setColour(Qt::white);
        auto* nameRow = new QHBoxLayout;
        nameRow->setSpacing(10);
        nameRow->addWidget(name_, 1);
        membership_ = new CommunityMembershipButton;
        // Stays hidden until showMembershipAction has both records and can tell whether joining or
        // leaving is on offer.
        membership_->hide();
        nameRow->addWidget(membership_, 0, Qt::AlignVCenter);
        column->addLayout(nameRow);
        meta_ = new cards::ElidedLabel(QString(), 1);
        meta_->setObjectName(QStringLiteral("community-detail-meta"));
        QFont metaFont = meta_->font();
        metaFont.setPixelSize(13);
        meta_->setFont(metaFont);
        meta_->setColour(QColor(255, 255, 255, 230));
        column->addWidget(meta_);
        description_ = new cards::ElidedLabel(QString(), 2);
        description_->setObjectName(QStringLiteral("community-detail-description"));
        description_->setFont(metaFont);
        description_->setColour(QColor(255, 255, 255, 217));
        column->addWidget(description_);
    }

    // Refills the header from a record and may be called again after a reload or a new cover. The
    // name hides QWidget::show() for callers holding this type, so a plain show() without
    // arguments will not compile on a cover pointer.
    void show(const CommunityListItem& academy, const CommunityHeaderBackground& background) {
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        renderer_->setBackground(background, academy.name, academy.coverUrl, false);
        name_->setText(academy.name);
        const QString visibility = academy.isPublic ? texts.communityAlliancePublicBadge()
                                                    : l10n::textOf(QStringLiteral("communityPrivateBadge"));
        meta_->setText(visibility + QStringLiteral(" · ") + texts.communityAllianceMemberCount(int(academy.memberCount)) +
                       QStringLiteral(" · ") + texts.communityAllianceWorkCount(int(academy.articleCount)));
        // Trimmed first, so a description made of blanks gets the placeholder text just like an
        // empty one.
        const QString description = text::trimmed(academy.description);
        description_->setText(description.isEmpty() ? texts.communityNoDescription() : description);
    }

    cards::CommunityHeaderBackgroundRenderer* renderer() const { return renderer_; }
    CommunityMembershipButton* membership() const { return membership_; }

protected:
    // The cover has no layout of its own; without these two calls the picture and the shade would
    // keep their initial size. Both take the full box, so the shade covers the picture exactly.
    void resizeEvent(QResizeEvent*) override {
        renderer_->setGeometry(rect());
        shade_->setGeometry(rect());
    }

private:
    class Shade final : public QWidget {
    public:
        using QWidget::QWidget;

    protected:
        void paintEvent(QPaintEvent*) override {
            QPainter painter(this);
            // Runs from top to bottom, from alpha 0x14 (20 of 255, about 8 %) to 0xB3 (179 of 255,
            // about 70 %), so the darkest part lies behind the text, which the stretch pushes to
            // the bottom.
            QLinearGradient shade(QPointF(0, 0), QPointF(0, height()));
            shade.setColorAt(0, QColor::fromRgba(0x14000000));
            shade.setColorAt(1, QColor::fromRgba(0xB3000000));
            painter.fillRect(rect(), shade);
        }
    };

    // The pointers here are plain because the widget tree owns what they point to; they live as
    // long as the cover does.
    cards::CommunityHeaderBackgroundRenderer* renderer_;
    QWidget* shade_;
    cards::ElidedLabel* name_;
    cards::ElidedLabel* meta_;
    cards::ElidedLabel* description_;
    CommunityMembershipButton* membership_;
};

namespace {

QString communityDetailTitleText() { return l10n::AppLocalizations::of().communityDetailTitle(); }

// Takes the task by value, so the wrapper's own frame keeps it alive while it runs. QCoro tasks
// start when they are created, which lets a caller start several and await them one after another;
// an exception waits in the task and comes out at that co_await.
template <typename T>
QCoro::Task<T> awaitedDetail(QCoro::Task<T> task) {
    T value = co_await task;
    co_return value;
}

}  // namespace

// The order of the steps matters. The stack pages come first, then the floating bars and buttons,
// and last the first showState and loadData, which use nearly all of them. With no parent given,
// Qt ownership comes from the layouts and stacks the widgets are added to.
CommunityDetailPage::CommunityDetailPage(CommunityDetailServices services, QString communityId,
                                         CommunityDetailPageTab initialTab, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), communityId_(std::move(communityId)) {
    setObjectName(QStringLiteral("community-detail-page"));
    setProperty("appRole", QStringLiteral("page"));
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    body_ = new QStackedWidget;
    auto* busy = new QWidget;
    busy->setObjectName(QStringLiteral("community-detail-loading"));
    (new QVBoxLayout(busy))->addWidget(new controls::AppBusyIndicator(36), 0, Qt::AlignCenter);
    // The first page added, hence index 0, which showState uses by number for the loading state.
    body_->addWidget(busy);
    errorPanel_ = new CommunityStatePanel(QStringLiteral("community-detail-error"));
    body_->addWidget(errorPanel_);

    scroll_ = new QScrollArea;
    scroll_->setObjectName(QStringLiteral("community-detail-scroll"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setProperty("appRole", QStringLiteral("page"));
    auto* contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(0);
    // Given its parent directly and added above the tab slot, so the slot's y equals the cover's
    // height; placeTabBar depends on that.
    cover_ = new CommunityDetailCoverHeader(services_.pictures, content);
    contentColumn->addWidget(cover_);
    // Keeps the tab bar's place in the flow; the bar itself floats so it can pin.
    tabSlot_ = new QWidget(content);
    tabSlot_->setFixedHeight(54);
    contentColumn->addWidget(tabSlot_);
    tabPages_ = new QStackedWidget(content);
    tabPages_->setObjectName(QStringLiteral("community-detail-tab-pages"));
    // The order of the pages must match the numbers of CommunityDetailPageTab and the labels given
    // to the tab bar below: activity, works, featured, members. The code converts between tab and
    // index with plain casts. This first page is a placeholder until ensureForumTab replaces it.
    tabPages_->addWidget(communityEmptyTabPanel(QStringLiteral("community-activity-empty"),
                                                texts.communityForumEmptyTitle(),
                                                texts.communityForumEmptyBody()));
    // The factory gets the page, a way to reload it and the scroll area, so scroll_ must exist by
    // now. Without a factory two empty panels take the same places, which keeps the members tab at
    // its index.
    if (services_.workTabs) {
        workTabs_ = services_.workTabs({this, [this] { return loadData(); }, scroll_});
        tabPages_->addWidget(workTabs_->worksTab());
        tabPages_->addWidget(workTabs_->featuredTab());
    } else {
        tabPages_->addWidget(communityEmptyTabPanel(QStringLiteral("community-works-empty"),
                                                    texts.communityWorksEmptyTitle(),
                                                    texts.communityWorksEmptyBody()));
        tabPages_->addWidget(communityEmptyTabPanel(QStringLiteral("community-featured-empty"),
                                                    texts.communityFeaturedEmptyTitle(),
                                                    texts.communityFeaturedEmptyBody()));
    }
    membersList_ = new CommunityMembersList(
        [this](const QString& userId) {
            if (services_.push) {
                services_.push(QStringLiteral("community-author-profile"),
                               {{QStringLiteral("authorId"), userId}}, {});
            }
        },
        services_.pictures.loader);
    tabPages_->addWidget(membersList_);
    // Has to follow the creation of membersList_, because it ends by handing that list its
    // handlers.
    buildMemberActions();
    contentColumn->addWidget(tabPages_, 1);
    scroll_->setWidget(content);
    body_->addWidget(scroll_);
    column->addWidget(body_);

    // A child of the page and not of the scrolled content, so it can stay in place while the
    // content moves beneath it.
    tabs_ = new CommunitySegmentTabBar({texts.communityTabActivity(), texts.communityTabWorks(),
                                        texts.communityTabFeatured(), texts.communityTabMembers()},
                                       this);
    // The bar lies over the scrolled content; without a filled background that content would show
    // through around the segments.
    tabs_->setAutoFillBackground(true);
    tabPinBorder_ = new QWidget(this);
    tabPinBorder_->setAutoFillBackground(true);
    {
        QPalette palette = tabPinBorder_->palette();
        palette.setColor(QPalette::Window, appearance::withAlpha(cards::cardTheme().scheme().outlineVariant, 0.45));
        tabPinBorder_->setPalette(palette);
        QPalette surface = tabs_->palette();
        surface.setColor(QPalette::Window, cards::cardTheme().scheme().surface);
        tabs_->setPalette(surface);
    }
    // Set before the signal is connected, because the handler calls showState, which needs the app
    // bar and the buttons created further down. That is why the stack is set by hand on the next
    // line.
    tabs_->setCurrentIndex(int(initialTab));
    tabPages_->setCurrentIndex(int(initialTab));
    // The single path by which a tab change reaches the page: it switches the stack, and showState
    // then swaps the post and submit buttons.
    connect(tabs_, &CommunitySegmentTabBar::currentChanged, this, [this](int index) {
        tabPages_->setCurrentIndex(index);
        showState();
    });

    appBar_ = new CommunityImmersiveAppBar(this);
    auto* back = new CommunityImmersiveIcon(appearance::AppIconRole::back);
    back->setObjectName(QStringLiteral("community-detail-back"));
    back->setToolTip(tr("Back"));
    connect(back, &QToolButton::clicked, this, [this] {
        if (services_.back) services_.back();
    });
    appBar_->setLeading(back);
    bell_ = new CommunityImmersiveIcon(appearance::AppIconRole::notifications);
    bell_->setObjectName(QStringLiteral("community-detail-messages"));
    bell_->setToolTip(texts.communityMessageCenter());
    connect(bell_, &QToolButton::clicked, this, [this] {
        if (services_.push) services_.push(QStringLiteral("message-center"), {}, {});
    });
    appBar_->addAction(bell_);
    menuButton_ = new CommunityImmersiveIcon(appearance::AppIconRole::more);
    menuButton_->setObjectName(QStringLiteral("community-detail-menu"));
    connect(menuButton_, &QToolButton::clicked, this, &CommunityDetailPage::openMenu);
    appBar_->addAction(menuButton_);

    // Both action buttons are children of the page and share its lower right corner; showState
    // ties each to a different tab, so at most one is visible.
    postFab_ = new QPushButton(this);
    postFab_->setObjectName(QStringLiteral("community-post-fab"));
    postFab_->setProperty("appButton", QStringLiteral("fab"));
    postFab_->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::add, QPalette::ButtonText));
    postFab_->setIconSize(QSize(24, 24));
    postFab_->setFixedSize(56, 56);
    postFab_->setToolTip(texts.communityActionPost());
    connect(postFab_, &QPushButton::clicked, this,
            [this] { spawnReported(openPostComposer(), QStringLiteral("community-detail-post")); });
    submitFab_ = new QPushButton(texts.communityActionSubmit(), this);
    submitFab_->setObjectName(QStringLiteral("community-submit-fab"));
    submitFab_->setProperty("appButton", QStringLiteral("fab"));
    submitFab_->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::upload, QPalette::ButtonText));
    submitFab_->setFixedHeight(48);
    connect(submitFab_, &QPushButton::clicked, this,
            [this] { spawnReported(openSubmitWorkPicker(), QStringLiteral("community-detail-submit")); });

    connect(cover_->membership(), &QToolButton::clicked, this, [this] {
        spawnReported(handleMembershipAction(), QStringLiteral("community-detail-membership"));
    });
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, &CommunityDetailPage::onScrolled);
    if (services_.unread) {
        connect(services_.unread.data(), &message::MessageUnreadNotifier::changed, this,
                &CommunityDetailPage::updateBadge);
    }
    if (services_.session) {
        // Remembers the state at the start, so that onSessionChanged can tell a real sign-in from
        // any other change of the session.
        wasSignedIn_ = services_.session->isAuthenticated();
        connect(services_.session.get(), &user::UserSessionController::changed, this,
                &CommunityDetailPage::onSessionChanged);
    }
    updateBadge();
    showState();
    // Runs inside the constructor up to its first real wait, so everything loadData touches must
    // be set up before this line.
    spawnReported(loadData(), QStringLiteral("community-detail-load"));
}

CommunityDetailPage::~CommunityDetailPage() = default;

// Tells whether the records are there, not which panel shows: after a failed reload the earlier
// records are kept, so this is true while shownState says "error".
bool CommunityDetailPage::isLoaded() const { return !loading_ && academy_ && snapshot_; }

// Read back from the stack itself, so the answer cannot differ from what the body shows. Index 0,
// the busy page, is what remains after the two comparisons.
QString CommunityDetailPage::shownState() const {
    if (body_->currentWidget() == scroll_) return QStringLiteral("loaded");
    if (body_->currentWidget() == errorPanel_) return QStringLiteral("error");
    return QStringLiteral("loading");
}

CommunityDetailPageTab CommunityDetailPage::currentTab() const { return CommunityDetailPageTab(tabs_->currentIndex()); }

// Tells the tab bar alone; the page stack and the buttons follow in the currentChanged handler.
void CommunityDetailPage::setCurrentTab(CommunityDetailPageTab tab) { tabs_->setCurrentIndex(int(tab)); }

// Uses isVisibleTo, which ignores whether the page itself is on screen, so the answer is also
// right before the window is shown. Null when the current tab offers no action.
QPushButton* CommunityDetailPage::primaryAction() const {
    if (postFab_->isVisibleTo(this)) return postFab_;
    if (submitFab_->isVisibleTo(this)) return submitFab_;
    return nullptr;
}

// Reads the academy, the policy snapshot, the members and, if present, the works, and stores them
// together or not at all. Failures of these reads do not leave the coroutine; they end up in
// error_ for showState to display.
QCoro::Task<void> CommunityDetailPage::loadData() {
    QPointer<CommunityDetailPage> self(this);
    // Numbers the call so that a newer load wins. If a sign-in starts load 2 while load 1 is
    // waiting, load 1 finds generation_ at 2, drops its results and leaves loading_ set for load 2
    // to clear.
    const int generation = ++generation_;
    loading_ = true;
    error_ = nullptr;
    showState();
    // Held in the coroutine's frame, because the page and its services may be gone while the
    // replies are still on their way.
    const std::shared_ptr<CommunityRepository> repository = services_.repository;
    const QString id = communityId_;
    // All at once; each is awaited so none outlives a failure unseen.
    QCoro::Task<CommunityListItem> academyReading = awaitedDetail(repository->getCommunity(id));
    QCoro::Task<social::CommunityPolicySnapshot> snapshotReading = awaitedDetail(repository->getCommunityPolicySnapshot(id));
    QCoro::Task<QList<CommunityMemberItem>> membersReading = awaitedDetail(repository->listMembers(id, 50));
    using ShowWorks = std::function<void(bool reviewer)>;
    // Optional because a page without work tabs has nothing to read here. The reading yields a
    // function and not a list: it is called later, once the snapshot tells whether the reader is a
    // reviewer.
    std::optional<QCoro::Task<ShowWorks>> worksReading;
    if (workTabs_) worksReading.emplace(awaitedDetail(workTabs_->fetch(id)));
    // Keeps the first failure in the order of awaiting, not of time: if the members fail early and
    // the academy fails late, the academy's error is the one shown.
    std::exception_ptr failure;
    CommunityListItem academy;
    social::CommunityPolicySnapshot snapshot;
    QList<CommunityMemberItem> members;
    try {
        academy = co_await academyReading;
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        snapshot = co_await snapshotReading;
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
    try {
        members = co_await membersReading;
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
    ShowWorks showWorks;
    if (worksReading) {
        try {
            showWorks = co_await *worksReading;
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    }
    // Until here the body uses locals after the waits; from here on it touches members, so the
    // page must still exist.
    if (!self) co_return;
    if (generation == generation_) {
        if (failure) {
            error_ = failure;
        } else {
            // Reached only when no reading failed, so academy_, snapshot_ and members_ come from
            // the same load.
            academy_ = academy;
            snapshot_ = snapshot;
            members_ = members;
            membersList_->setInput({members, academy.ownerId, snapshot.actor.userId,
                                    snapshot.permissions.canManageMembers,
                                    snapshot.permissions.canManageMembers});
            background_ = CommunityHeaderBackground::fromCommunityCover(academy.coverId, academy.coverSource,
                                                                        academy.coverUrl);
            // Runs in the same step as the other records, so the work tabs change along with the
            // rest of the page.
            if (showWorks) showWorks(snapshot.permissions.canReviewSubmission);
        }
        // Cleared before the calls below, since showState would otherwise keep the busy page.
        // ensureForumTab comes before showState so that the body appears with the real activity
        // tab in place.
        loading_ = false;
        showAcademy();
        ensureForumTab();
        showState();
        // Last, because it may start a join, which sets the busy state on a button that showState
        // has just arranged.
        if (!failure) checkAutoJoin();
    }
    // Also sent by a load that was overtaken, so one signal does not prove that the newest load is
    // done; isLoaded tells that.
    Q_EMIT settled();
}

// Wires two directions: the actions object gets services and callbacks into the page, and the
// members list gets handlers that forward to the actions object. The actions object is a child of
// the page, like the list, which is why the lambdas can hold plain pointers.
void CommunityDetailPage::buildMemberActions() {
    CommunityMemberActionServices actions;
    actions.repository = services_.repository;
    actions.snack = services_.page.snack;
    actions.push = services_.push;
    actions.confirm = services_.confirm;
    actions.signedIn = [this] { return isSignedIn(); };
    actions.openLogin = services_.openLogin;
    actions.setAuthorFollow = services_.setAuthorFollow;
    actions.clock = services_.clock;
    CommunityMemberActionPage page;
    page.widget = this;
    page.communityId = communityId_;
    // Reads academy_ at the time of the call, so the actions work with the record of the latest
    // load and not with the empty one present during construction.
    page.academy = [this] { return academy_; };
    page.reload = [this] { return loadData(); };
    // Updates the page's own copy and the visible list together, without a reload.
    page.setFollowed = [this](const QString& userId, bool followed) {
        for (CommunityMemberItem& member : members_) {
            if (member.userId == userId) member = member.copyWith(followed);
        }
        membersList_->setFollowed(userId, followed);
    };
    memberActions_ = new CommunityMemberActions(std::move(actions), std::move(page), this);
    CommunityMemberActions* handler = memberActions_;
    CommunityMemberHandlers handlers;
    handlers.openConversation = [handler](const CommunityMemberItem& member) {
        handler->openConversation(member);
    };
    handlers.changeRole = [handler](CommunityMemberItem member, QString role) {
        return handler->changeRole(std::move(member), std::move(role));
    };
    handlers.transferPrimaryOwner = [handler](CommunityMemberItem member) {
        return handler->transferPrimaryOwner(std::move(member));
    };
    handlers.remove = [handler](CommunityMemberItem member) { return handler->remove(std::move(member)); };
    handlers.toggleMute = [handler](CommunityMemberItem member, bool mute) {
        return handler->toggleMute(std::move(member), mute);
    };
    handlers.setFollow = [handler](CommunityMemberItem member, bool follow) {
        return handler->setFollow(std::move(member), follow);
    };
    handlers.chooseAction = services_.chooseMemberAction;
    membersList_->setHandlers(std::move(handlers));
}

CommunityMembershipButton* CommunityDetailPage::membershipButton() const { return cover_->membership(); }

// A page without a session counts as signed out.
bool CommunityDetailPage::isSignedIn() const {
    return services_.session && services_.session->isAuthenticated();
}

// Derives the whole button from the records, the busy flag and the session, so callers change
// those and call this instead of touching the button. A missing record hides it.
void CommunityDetailPage::showMembershipAction() {
    CommunityMembershipButton* button = cover_->membership();
    if (!academy_ || !snapshot_ || !membershipActionShown(*snapshot_, *academy_)) {
        button->hide();
        return;
    }
    button->setMember(academy_->isMember);
    button->setBusy(membershipBusy_);
    button->setEnabled(membershipActionEnabled(membershipBusy_, isSignedIn(), *snapshot_, *academy_));
    button->setToolTip(academy_->isMember ? l10n::AppLocalizations::of().communityLeaveAction()
                                          : l10n::textOf(joinActionLabelKey(*snapshot_, *academy_)));
    button->show();
}

// The flag and the button change together here; setting membershipBusy_ directly would leave the
// spinner and the enabled state behind.
void CommunityDetailPage::setMembershipBusy(bool busy) {
    membershipBusy_ = busy;
    showMembershipAction();
}

// Leaves, requests or joins depending on the record, then reloads the page so that the button and
// the permissions come from fresh data.
QCoro::Task<void> CommunityDetailPage::handleMembershipAction() {
    QPointer<CommunityDetailPage> self(this);
    if (!academy_ || !snapshot_) co_return;
    if (!isSignedIn()) {
        if (services_.openLogin) services_.openLogin();
        co_return;
    }
    // Covers a second click and a join already running from a link; both paths share this flag.
    if (membershipBusy_) co_return;
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    // Copies, because a reload during one of the waits below may replace academy_ and snapshot_.
    const CommunityListItem academy = *academy_;
    const social::CommunityPermissionSet can = snapshot_->permissions;
    // Falls back to the id the page was opened with when the record carries none.
    const QString id = academy.id.isEmpty() ? communityId_ : academy.id;
    const std::shared_ptr<CommunityRepository> repository = services_.repository;
    // Set before the first wait, so a second click made while the request runs finds the flag and
    // returns.
    setMembershipBusy(true);
    QString success;
    try {
        if (academy.isMember) {
            QCoro::Task<void> leaving = repository->leaveCommunity(id);
            co_await leaving;
            success = texts.communityLeaveSuccess();
        } else if (academy.joinType == u"review") {
            // An academy that reviews its members gets a request without any code, and the success
            // text speaks of a submitted request, not of membership.
            QCoro::Task<void> requesting = repository->joinCommunity(id, std::nullopt, std::nullopt);
            co_await requesting;
            success = texts.communityJoinRequestSubmitted();
        } else {
            // Stays empty for joins that need no code. For an invite academy the linked code is
            // used if something is left after normalising; otherwise the reader is asked, with the
            // raw linked text handed over.
            std::optional<QString> code;
            if (academy.joinType == u"invite" && can.canJoin) {
                const QString linked = services_.inviteCode.value_or(QString());
                code = normalizeInviteCodeInput(linked);
                if (code->isEmpty()) {
                    code.reset();
                    if (services_.askInviteCode) {
                        QCoro::Task<std::optional<QString>> asking = services_.askInviteCode(this, linked);
                        code = co_await asking;
                    }
                    if (!self) co_return;
                }
                // A cancelled question and an answer made of blanks end the same way: the button
                // is released, no message appears and nothing is sent.
                if (!code || text::trimmed(*code).isEmpty()) {
                    setMembershipBusy(false);
                    Q_EMIT settled();
                    co_return;
                }
            }
            QCoro::Task<void> joining = repository->joinCommunity(id, code, services_.inviterCode);
            co_await joining;
            success = texts.communityJoinSuccess();
        }
    } catch (const social::SocialApiException& failure) {
        // The request may have outlived the page; then there is neither a button to release nor a
        // place for the message.
        if (!self) co_return;
        QString shown = social::SocialErrorPresenter::present(failure).line();
        // These two error codes replace the general line with a more exact text; other codes keep
        // what the presenter made of them.
        if (failure.code().value_or(QString()) == u"owner_cannot_leave") shown = texts.communityOwnerCannotLeave();
        if (failure.code().value_or(QString()) == u"invite_code_not_found") shown = texts.communityInviteCodeNotFound();
        if (services_.page.snack) services_.page.snack(shown);
        setMembershipBusy(false);
        Q_EMIT settled();
        co_return;
    } catch (...) {
        // The button must be released before the exception goes on to whoever runs this coroutine,
        // or it would keep spinning.
        if (self) setMembershipBusy(false);
        throw;
    }
    if (!self) co_return;
    if (services_.page.snack) services_.page.snack(success);
    // Sent before the page's own reload, so others need not wait for it.
    notifyCommunityMembershipChanged();
    // The busy state lasts through the reload. Released earlier, the button would still show the
    // old membership and could send the wrong request.
    QCoro::Task<void> reloading = loadData();
    co_await reloading;
    if (!self) co_return;
    setMembershipBusy(false);
    Q_EMIT settled();
}

// Joins by itself when the page was opened with a code and the rules allow it. It runs after each
// successful load but starts at most one join per page.
void CommunityDetailPage::checkAutoJoin() {
    if (autoJoinAttempted_ || !academy_) return;
    // A set inviteCode wins even if it is blank; inviterCode is consulted when no inviteCode was
    // given at all.
    const QString code = normalizeInviteCodeInput(
        services_.inviteCode ? *services_.inviteCode : services_.inviterCode.value_or(QString()));
    if (!shouldAutoJoinAcademy(isSignedIn(), code, academy_->isMember, academy_->isPublic,
                               academy_->joinType))
        return;
    // Set only now, when a join really starts. A load while signed out returns above with the flag
    // still false, so the reload after signing in gets another try. Once set, it also keeps the
    // reload after the join from starting the next one.
    autoJoinAttempted_ = true;
    const QString id = academy_->id.isEmpty() ? communityId_ : academy_->id;
    // An empty code is sent as no code, not as an empty string.
    std::optional<QString> joinCode;
    if (!code.isEmpty()) joinCode = code;
    spawnReported(joinFromDeepLink(id, joinCode), QStringLiteral("community-detail-auto-join"));
}

// The parameters are taken by value because the caller's locals are gone by the time the reply
// arrives. A refusal is reported once and not tried again, since the caller has already marked the
// attempt.
QCoro::Task<void> CommunityDetailPage::joinFromDeepLink(QString id, std::optional<QString> code) {
    QPointer<CommunityDetailPage> self(this);
    if (membershipBusy_) co_return;
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const std::shared_ptr<CommunityRepository> repository = services_.repository;
    setMembershipBusy(true);
    try {
        QCoro::Task<void> joining = repository->joinCommunity(id, code, services_.inviterCode);
        co_await joining;
    } catch (const social::SocialApiException& failure) {
        if (!self) co_return;
        const bool wrongCode = failure.code().value_or(QString()) == u"invite_code_not_found";
        if (services_.page.snack)
            services_.page.snack(wrongCode ? texts.communityInviteCodeNotFound()
                                           : social::SocialErrorPresenter::present(failure).line());
        setMembershipBusy(false);
        Q_EMIT settled();
        co_return;
    } catch (...) {
        if (self) setMembershipBusy(false);
        throw;
    }
    if (!self) co_return;
    if (services_.page.snack) services_.page.snack(texts.communityJoinSuccess());
    // As in the manual join, the button stays busy until the new records are in place.
    QCoro::Task<void> reloading = loadData();
    co_await reloading;
    if (!self) co_return;
    setMembershipBusy(false);
    Q_EMIT settled();
}

// Needs both records, as the tab is built from the academy's name and the reader's permissions;
// until then the empty panel stays. Calls after the first do nothing.
void CommunityDetailPage::ensureForumTab() {
    if (forumTab_ || !services_.forum.repository || !academy_ || !snapshot_) return;
    // Made once: the tab keeps its feed while the page switches tabs and reloads.
    forumTab_ = new CommunityForumActivityTab(services_.forum, communityId_, academy_->name, snapshot_->permissions);
    QWidget* placeholder = tabPages_->widget(int(CommunityDetailPageTab::activity));
    // Inserting at 0 moves the placeholder to 1, and removing it brings the other tabs back to
    // their numbers. Removing first and appending would break the match between tab and index.
    tabPages_->insertWidget(int(CommunityDetailPageTab::activity), forumTab_);
    tabPages_->removeWidget(placeholder);
    // removeWidget takes the panel out of the stack but does not delete it.
    placeholder->deleteLater();
    // The swap can change which page is current, above all when the placeholder itself was
    // showing, so the choice is restored from the tab bar.
    tabPages_->setCurrentIndex(tabs_->currentIndex());
}

// Either sign is enough: the record's owner id equals the reader's, or the reader's role is
// "owner". An empty owner id is no match, even for a reader whose id is empty too.
bool CommunityDetailPage::isOwner() const {
    if (!academy_ || !snapshot_) return false;
    const social::CommunityActorSnapshot& actor = snapshot_->actor;
    return (actor.userId && !academy_->ownerId.isEmpty() && academy_->ownerId == *actor.userId) ||
           actor.communityRole == u"owner";
}

bool CommunityDetailPage::canManageCover() const { return isOwner() || (snapshot_ && snapshot_->actor.isGlobalAdmin); }

// Builds the menu afresh from the records in a fixed order: background, invite, console. showState
// uses the same list to decide whether the menu button appears, so a button without entries cannot
// show.
std::vector<CommunityOverflowEntry> CommunityDetailPage::overflowEntries() const {
    std::vector<CommunityOverflowEntry> entries;
    if (!academy_ || !snapshot_) return entries;
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const social::CommunityActorSnapshot& actor = snapshot_->actor;
    const social::CommunityPermissionSet& can = snapshot_->permissions;
    // The entries may be kept longer than the page, so their actions hold a guarded pointer. The
    // cast is needed because this method is const while the actions change the page.
    QPointer<CommunityDetailPage> self(const_cast<CommunityDetailPage*>(this));
    if (canManageCover()) {
        entries.push_back({QStringLiteral("header-background"), texts.communityHeaderBackgroundEntry(), [self] {
                               if (self) spawnReported(self->changeHeaderBackground(),
                                                       QStringLiteral("community-detail-background"));
                           }});
    }
    // Any community role is enough; a reader without one gets the entry when the record itself
    // carries an invite code that is not blank.
    if (actor.communityRole || !text::trimmed(academy_->inviteCode.value_or(QString())).isEmpty()) {
        const QString id = academy_->id.isEmpty() ? communityId_ : academy_->id;
        const QString name = academy_->name;
        entries.push_back({QStringLiteral("invite"), texts.communityInviteEntry(), [self, id, name] {
                               if (self && self->services_.push) {
                                   self->services_.push(QStringLiteral("invite-share"), {},
                                                        {{QStringLiteral("communityId"), id},
                                                         {QStringLiteral("communityName"), name}});
                               }
                           }});
    }
    // One of these signs suffices, so a member who may only review submissions reaches the console
    // as well.
    if (isOwner() || actor.isGlobalAdmin || actor.isElder || can.canReviewSubmission || can.canManageMembers ||
        can.canEditCommunity) {
        const QString id = communityId_;
        entries.push_back({QStringLiteral("console"), texts.communityConsoleEntry(), [self, id] {
                               if (self && self->services_.push) {
                                   self->services_.push(QStringLiteral("community-console"),
                                                        {{QStringLiteral("id"), id}}, {});
                               }
                           }});
    }
    return entries;
}

void CommunityDetailPage::openMenu() {
    const std::vector<CommunityOverflowEntry> entries = overflowEntries();
    if (entries.empty()) return;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("community-detail-menu-list"));
    // A new menu is made for each opening; without this they would pile up as children of the page
    // until it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const std::pair<const char*, appearance::AppIconRole> icons[] = {
        {"header-background", appearance::AppIconRole::image},
        {"invite", appearance::AppIconRole::personAdd},
        {"console", appearance::AppIconRole::apps}};
    for (const CommunityOverflowEntry& entry : entries) {
        QAction* action = menu->addAction(entry.label);
        action->setObjectName(QStringLiteral("community-detail-menu-") + entry.key);
        // Matches icons by key, so an entry with an unknown key still appears, just without an
        // icon.
        for (const auto& [key, role] : icons) {
            if (entry.key == QLatin1String(key)) action->setIcon(appearance::AppIcon::icon(role));
        }
        connect(action, &QAction::triggered, this, entry.action);
    }
    // Lines up the menu's right edge with the button's. With a button 48 wide and a menu 200 wide,
    // the menu starts 152 pixels left of the button, directly beneath it.
    menu->popup(menuButton_->mapToGlobal(QPoint(menuButton_->width(), menuButton_->height())) -
                QPoint(menu->sizeHint().width(), 0));
}

void CommunityDetailPage::showAcademy() {
    appBar_->setTitle(academy_ ? academy_->name : communityDetailTitleText());
    const CommunityHeaderBackgroundKind kind = background_.kind;
    // Colours, gradients and built-in images turn the light icons off; other kinds, such as the
    // theme or an uploaded image, keep them.
    appBar_->setImmersive(kind != CommunityHeaderBackgroundKind::Color &&
                          kind != CommunityHeaderBackgroundKind::Gradient &&
                          kind != CommunityHeaderBackgroundKind::BuiltInImage);
    // After a failed first load there is no record, and the cover keeps its empty texts behind the
    // error panel.
    if (academy_) cover_->show(*academy_, background_);
}

// The one place that turns loading_, error_, the records and the tab into what is visible; call it
// after changing any of them. Loading comes first, then a complete set of records without an
// error, and the rest goes to the error panel. Calling it repeatedly does no harm.
void CommunityDetailPage::showState() {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    if (!academy_) appBar_->setTitle(communityDetailTitleText());
    if (loading_) {
        body_->setCurrentIndex(0);
    } else if (!error_ && academy_ && snapshot_) {
        body_->setCurrentWidget(scroll_);
        // Until the first fade is set, the bar keeps its starting progress of 1, fully opaque, and
        // onScrolled leaves it alone.
        if (!fadeInitialised_) {
            // After the loaded page's first frame, from the real offset.
            QPointer<CommunityDetailPage> self(this);
            QTimer::singleShot(0, this, [self] {
                // Checked again because a reload may have begun before the timer fires, or an
                // earlier timer may already have done the work.
                if (!self || self->fadeInitialised_ || self->shownState() != u"loaded") return;
                self->fadeInitialised_ = true;
                const double offset = self->scroll_->verticalScrollBar()->value();
                // An offset of 28 gives 28 / 56 = 0.5, and anything from 56 on gives 1. The clamp
                // also catches offsets below 0.
                self->appBar_->setProgress(std::clamp(offset / kCommunityDetailToolbarHeight, 0.0, 1.0));
            });
        }
    } else {
        const auto retry = [this] { spawnReported(loadData(), QStringLiteral("community-detail-load")); };
        // An error shows its own text and may offer the login; without one, a finished load that
        // left a record missing gets the plain message. Both retry through loadData.
        if (error_) {
            errorPanel_->showFailure(error_, retry, services_.openLogin);
        } else {
            errorPanel_->show(texts.communityRetryTitle(), texts.communityDetailMissing(), texts.communityRetryAction(),
                              retry);
        }
        body_->setCurrentWidget(errorPanel_);
    }
    const bool showTabs = body_->currentWidget() == scroll_;
    tabs_->setVisible(showTabs);
    tabPinBorder_->setVisible(showTabs);
    // The menu and the actions follow the stored records only.
    const bool recordsLoaded = !loading_ && academy_ && snapshot_;
    // Asks for the entries only when the records are there, and the two buttons below read
    // snapshot_ behind the same test.
    menuButton_->setVisible(recordsLoaded && !overflowEntries().empty());
    showMembershipAction();
    const CommunityDetailPageTab tab = currentTab();
    postFab_->setVisible(recordsLoaded && tab == CommunityDetailPageTab::activity && snapshot_->permissions.canPost);
    submitFab_->setVisible(recordsLoaded && tab == CommunityDetailPageTab::works &&
                           snapshot_->permissions.canSubmitWork);
    // The buttons and bars may just have appeared, and the body may have switched pages, so
    // positions and stacking are set again.
    layoutFloating();
}

// The tab bar follows each change of the offset, while the fade moves in steps: from 0, an offset
// of 3 gives about 0.05 and is dropped, and 6 gives about 0.11 and is taken.
void CommunityDetailPage::onScrolled(int offset) {
    placeTabBar();
    if (!fadeInitialised_) return;
    if (const std::optional<double> next =
            communityAppBarFadeStep(appBar_->progress(), double(offset), kCommunityDetailToolbarHeight)) {
        appBar_->setProgress(*next);
    }
}

void CommunityDetailPage::placeTabBar() {
    const int offset = scroll_->verticalScrollBar()->value();
    const QPoint inPage = scroll_->viewport()->mapTo(this, QPoint(0, 0));
    // Where the slot in the content lies now, in page coordinates. With the viewport at 0 and the
    // slot at 188, offset 100 gives 88, offset 132 gives 56, and offset 200 gives -12, which the
    // next line holds at 56.
    const int natural = inPage.y() + tabSlot_->y() - offset;
    const int top = std::max(natural, kCommunityDetailToolbarHeight);
    // Ends before a visible scroll bar, which the floating bar would otherwise cover.
    tabs_->setGeometry(0, top, width() - (scroll_->verticalScrollBar()->isVisible() ? scroll_->verticalScrollBar()->width() : 0), 54);
    // One pixel high on the bar's last row, not beneath it, so the 54 pixels of the slot remain
    // the full height.
    tabPinBorder_->setGeometry(tabs_->x(), top + 54 - 1, tabs_->width(), 1);
    // The order of the three calls is the stacking order: the line above the tabs, and the app bar
    // above both.
    tabs_->raise();
    tabPinBorder_->raise();
    appBar_->raise();
}

// Sets whatever the layouts do not manage, so it must run after a change of size or visibility.
// The page's own size and the viewport's are its input.
void CommunityDetailPage::layoutFloating() {
    appBar_->setGeometry(0, 0, width(), kCommunityDetailToolbarHeight);
    // The tabs can always reach their pinned place: the tab page fills what is left under them.
    tabPages_->setMinimumHeight(std::max(0, scroll_->viewport()->height() - kCommunityDetailToolbarHeight - 54));
    placeTabBar();
    const int margin = 20;
    postFab_->move(width() - margin - postFab_->width(), height() - margin - postFab_->height());
    // Its width depends on the translated label, so it is measured before the button is placed
    // from the right edge.
    submitFab_->adjustSize();
    submitFab_->move(width() - margin - submitFab_->width(), height() - margin - submitFab_->height());
    // After placeTabBar, which raises the bars, so the buttons end up on top.
    postFab_->raise();
    submitFab_->raise();
}

void CommunityDetailPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutFloating();
}

// Sizes known before the first showing may be provisional, the viewport's above all, so the
// floating parts are placed again.
void CommunityDetailPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    layoutFloating();
}

// Without a notifier the count is 0, which shows no badge.
void CommunityDetailPage::updateBadge() {
    bell_->setBadgeCount(services_.unread ? services_.unread->value().allCount : 0);
}

// Reloads when a signed-out reader signs in, since permissions and a pending automatic join depend
// on it. Signing out, or a change while signed in, only updates the remembered state, and once an
// automatic join was started no reload happens here.
void CommunityDetailPage::onSessionChanged() {
    const bool signedIn = services_.session && services_.session->isAuthenticated();
    const bool becameSignedIn = signedIn && !wasSignedIn_;
    wasSignedIn_ = signedIn;
    if (becameSignedIn && !autoJoinAttempted_) spawnReported(loadData(), QStringLiteral("community-detail-load"));
}

QCoro::Task<void> CommunityDetailPage::openPostComposer() {
    setCurrentTab(CommunityDetailPageTab::activity);
    // Without the forum's tab only the tab is shown.
    if (!forumTab_) co_return;
    // The tab is guarded separately from the page and used only before the wait; nothing is
    // touched after it.
    QPointer<CommunityForumActivityTab> tab = forumTab_;
    QCoro::Task<void> creating = tab->handleCreateArticle();
    co_await creating;
}

// Collects the works that have a published revision, lets the reader pick one and opens the submit
// page for it. No member is read between the first wait and the check of the page further down.
QCoro::Task<void> CommunityDetailPage::openSubmitWorkPicker() {
    QPointer<CommunityDetailPage> self(this);
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    std::vector<library::NouvraWork> ready;
    // Keeps the workspace alive during the waits, even if the page goes away.
    const std::shared_ptr<story::StoryWorkspaceRepository> workspace = services_.workspace;
    if (workspace) {
        try {
            QCoro::Task<std::vector<library::NouvraWork>> listing = workspace->listActiveWorks();
            const std::vector<library::NouvraWork> works = co_await listing;
            story::StoryPublicationStore& publications = workspace->storyRepository()->publications();
            // Asked all at once; a work whose revision cannot be read is not offered.
            std::vector<QCoro::Task<std::optional<story::StoryPublishedRevisionRecord>>> checks;
            checks.reserve(works.size());
            for (const library::NouvraWork& work : works) {
                checks.push_back(awaitedDetail(publications.getCurrentPublishedRevisionForWork(work.id)));
            }
            // checks[index] belongs to works[index], so the works are offered in the order in
            // which they were listed, whichever answer comes first.
            for (size_t index = 0; index < works.size(); ++index) {
                try {
                    const std::optional<story::StoryPublishedRevisionRecord> current = co_await checks[index];
                    if (current) ready.push_back(works[index]);
                } catch (const std::exception& failure) {
                    qWarning().noquote() << "[CommunityDetailPage] no revision for" << works[index].id << failure.what();
                }
            }
        } catch (const std::exception& failure) {
            qWarning().noquote() << "[CommunityDetailPage] the works could not be read:" << failure.what();
            // Drops what was gathered before the failure, so the reader gets the empty notice and
            // not part of a list.
            ready.clear();
        }
    }
    if (!self) co_return;
    if (ready.empty()) {
        if (services_.snackWithAction) {
            // A copy, because the message's button may be pressed after the page has closed.
            const auto go = services_.go;
            services_.snackWithAction(texts.communitySubmitWorkPickerEmptyDescription(),
                                      texts.communitySubmitWorkPickerGoToLibrary(), [go] {
                                          if (go) go(QStringLiteral("/home"));
                                      });
        }
        Q_EMIT settled();
        co_return;
    }
    std::optional<QString> chosen;
    if (services_.pickWork) {
        QCoro::Task<std::optional<QString>> picking = services_.pickWork(this, std::move(ready));
        chosen = co_await picking;
    }
    if (!self) co_return;
    // A cancelled choice opens nothing. The work travels in the second argument and the academy in
    // the third.
    if (chosen && services_.push) {
        services_.push(QStringLiteral("social-submit-work"), {{QStringLiteral("workId"), *chosen}},
                       {{QStringLiteral("communityId"), communityId_}});
    }
    Q_EMIT settled();
}

// Chooses, uploads if needed, saves and then shows the saved cover. Until the save has succeeded
// the page keeps its old background, so there is nothing to undo after a failure.
QCoro::Task<void> CommunityDetailPage::changeHeaderBackground() {
    QPointer<CommunityDetailPage> self(this);
    if (!academy_ || !services_.chooseHeaderBackground) co_return;
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    QCoro::Task<std::optional<CommunityHeaderBackground>> choosing = services_.chooseHeaderBackground(this, background_);
    std::optional<CommunityHeaderBackground> chosen = co_await choosing;
    // A cancelled choice still reports settled, provided the page exists to send it.
    if (!self || !chosen) {
        if (self) Q_EMIT settled();
        co_return;
    }
    std::optional<QString> address;
    // Only the two image kinds carry an address; for the others it stays empty and the preset id
    // goes with the save.
    if (chosen->kind == CommunityHeaderBackgroundKind::LocalImage ||
        chosen->kind == CommunityHeaderBackgroundKind::OnlineImage) {
        address = chosen->value;
        // A network address is used as it is; any other value is taken as a file to upload. A
        // missing upload service ends like a failed upload, with the message and no save.
        if (!cards::isCommunityHeaderNetworkUrl(*address)) {
            std::optional<QString> uploaded;
            if (services_.uploadCoverFile) {
                QCoro::Task<std::optional<QString>> uploading = services_.uploadCoverFile(*address);
                uploaded = co_await uploading;
            }
            if (!self) co_return;
            if (!uploaded) {
                if (services_.page.snack) services_.page.snack(texts.communityHeaderBackgroundSaveFailed());
                Q_EMIT settled();
                co_return;
            }
            address = uploaded;
        }
    }
    // The theme is saved as "default" with neither preset nor address, which drops a custom cover.
    // An online image is saved as "custom" together with its address.
    const bool theme = chosen->kind == CommunityHeaderBackgroundKind::Theme;
    const std::shared_ptr<CommunityRepository> repository = services_.repository;
    try {
        QCoro::Task<CommunityListItem> saving = repository->updateCommunityCover(
            communityId_, theme ? std::nullopt : chosen->communityCoverPresetId(),
            theme ? QStringLiteral("default") : QStringLiteral("custom"), theme ? std::nullopt : address);
        const CommunityListItem saved = co_await saving;
        if (!self) co_return;
        // The saved record replaces the old one, and the background is rebuilt from it and not
        // from the choice, so the page shows what was stored. The snapshot stays, as permissions
        // do not depend on the cover.
        academy_ = saved;
        background_ = CommunityHeaderBackground::fromCommunityCover(saved.coverId, saved.coverSource, saved.coverUrl);
        showAcademy();
        showState();
    } catch (...) {
        if (!self) co_return;
        if (services_.page.snack) services_.page.snack(texts.communityHeaderBackgroundSaveFailed());
    }
    Q_EMIT settled();
}

}  // namespace quillory::community

#include "moc_community_detail_page.cpp"
