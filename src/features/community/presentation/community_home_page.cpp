/*
 * Builds the community home screen and runs its two longer flows as coroutines. The constructor
 * gives the body a copy of the alliance services whose invite callbacks lead back here, lays the
 * glass bar over it and starts loading the announcement channel. channel_ and publishing_ are the
 * state behind the announcement button, and renderBar() has to run after either changes. A
 * coroutine can resume after the page is destroyed, so each holds a QPointer to the page and tests
 * it before touching members again.
 */
#include "features/community/presentation/community_home_page.h"

#include "core/text.h"
#include "core/uncaught_failure.h"
#include "features/community/data/community_repository.h"
#include "features/community/data/forum_repository.h"
#include "features/community/domain/community_membership_policy.h"
#include "features/social_core/domain/social_api_exception.h"
#include "features/social_core/domain/social_error_presenter.h"
#include "features/user/application/user_session_controller.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_icon_role.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/controls/app_glass_surface.h"

#include <QCoroSignal>
#include <QHBoxLayout>
#include <QPointer>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace quillory::community {
namespace {

using appearance::AppIconRole;

// The button has no parent yet; addWidget() on the bar row's layout hands it to the row.
QToolButton* barButton(AppIconRole role, const QString& tooltip, const QString& objectName) {
    auto* button = new QToolButton;
    button->setObjectName(objectName);
    button->setIcon(appearance::AppIcon::icon(role));
    button->setIconSize(QSize(22, 22));
    button->setToolTip(tooltip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

}  // namespace

CommunityHomePage::CommunityHomePage(CommunityHomeServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("community-home-page"));
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    // A copy: the two callbacks set below exist only in what the body receives, while
    // services_.alliance keeps what the caller passed and serves push, openLogin and the
    // repositories.
    CommunityAllianceServices alliance = services_.alliance;
    QPointer<CommunityHomePage> self(this);
    alliance.openInviteCode = [self] {
        if (self) spawnReported(self->openInviteCode(), QStringLiteral("community-home-invite"));
    };
    // Captures of a coroutine lambda live in the closure and not in the coroutine frame, so self
    // is read only before the co_await; code is a parameter and is kept in the frame. A page that
    // is gone answers like a success, with no message.
    alliance.submitInviteCode = [self](QString code) -> QCoro::Task<std::optional<QString>> {
        if (!self) co_return std::nullopt;
        QCoro::Task<std::optional<QString>> submitting = self->submitInviteCode(code);
        std::optional<QString> message = co_await submitting;
        co_return message;
    };
    body_ = new CommunityAlliancePage(std::move(alliance), signedIn(), userId(), this);

    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("community-home-bar-row"));
    row->setFixedHeight(int(std::lround(controls::glassTopBarOffset({}))));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 0, 12, 0);
    QToolButton* search =
        barButton(AppIconRole::search, texts.writerSearch(), QStringLiteral("community-home-search-button"));
    // push is looked up at the click and may be unset, in which case the button does nothing.
    connect(search, &QToolButton::clicked, this, [this] {
        if (services_.alliance.push) {
            services_.alliance.push(QStringLiteral("community-search"), {},
                                    {{QStringLiteral("tab"), QStringLiteral("directory")}}, {});
        }
    });
    layout->addWidget(search);
    layout->addStretch(1);
    announce_ = barButton(AppIconRole::campaign, texts.communityPlatformAnnouncementEntry(),
                          QStringLiteral("community-home-announcement-button"));
    announceBusy_ = new controls::AppBusyIndicator(18, announce_);
    announceBusy_->hide();
    connect(announce_, &QToolButton::clicked, this,
            [this] { spawnReported(publishAnnouncement(), QStringLiteral("community-home-announcement")); });
    layout->addWidget(announce_);
    QToolButton* add = barButton(AppIconRole::add, texts.communityCreateAction(),
                                 QStringLiteral("community-home-create-button"));
    connect(add, &QToolButton::clicked, this, &CommunityHomePage::create);
    layout->addWidget(add);
    bar_ = new controls::AppGlassAppBar(row, this);
    bar_->setObjectName(QStringLiteral("community-home-app-bar"));
    // The body and the bar are overlapping siblings, so the bar must be on top to be seen and to
    // get the clicks.
    bar_->raise();

    if (services_.session) {
        connect(services_.session.get(), &user::UserSessionController::changed, this,
                [this] { body_->setViewer(signedIn(), userId()); });
    }
    // Draws the bar from the initial channel_; loadChannel() draws it again once an answer is in.
    renderBar();
    spawnReported(loadChannel(), QStringLiteral("community-home-channel"));
}

bool CommunityHomePage::signedIn() const { return services_.session && services_.session->isAuthenticated(); }

// None also when the session is authenticated but its state carries no identity yet, so a
// signed-in viewer may come without an id.
std::optional<QString> CommunityHomePage::userId() const {
    if (!signedIn() || !services_.session->state().identity) return std::nullopt;
    return services_.session->state().identity->id;
}

// No layout manages the two children. The body fills the whole page and the bar covers its top
// strip, which lets content pass beneath the glass.
void CommunityHomePage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    body_->setGeometry(rect());
    bar_->setGeometry(0, 0, width(), bar_->sizeHint().height());
}

// Derives the whole look of the announcement button from channel_ and publishing_. While
// publishing, the icon is emptied and the spinner takes its place.
void CommunityHomePage::renderBar() {
    announce_->setVisible(channel_.canPost);
    announce_->setEnabled(!publishing_);
    announce_->setIcon(publishing_ ? QIcon() : appearance::AppIcon::icon(AppIconRole::campaign));
    announceBusy_->setVisible(publishing_);
    // Centres the 18-pixel spinner: a button 40 wide gives (40 - 18) / 2 = 11. The position is
    // worked out only here, from the button's size at the time of the call.
    announceBusy_->move((announce_->width() - 18) / 2, (announce_->height() - 18) / 2);
}

// Signed out or without a forum repository it ends at once and channelSettled is not emitted.
// Otherwise the signal follows success and failure alike, provided the page still exists.
QCoro::Task<void> CommunityHomePage::loadChannel() {
    QPointer<CommunityHomePage> self(this);
    const std::shared_ptr<ForumRepository> forums = services_.alliance.forums;
    if (!signedIn() || !forums) co_return;
    try {
        QCoro::Task<PlatformAnnouncementChannel> fetching = forums->fetchPlatformAnnouncementChannel();
        const PlatformAnnouncementChannel channel = co_await fetching;
        if (!self) co_return;
        channel_ = channel;
        renderBar();
    } catch (...) {
        // The channel keeps its last value.
    }
    if (self) Q_EMIT channelSettled();
}

void CommunityHomePage::create() {
    if (signedIn()) {
        if (services_.alliance.push)
            services_.alliance.push(QStringLiteral("community-add-edit"), {}, {}, {});
    } else if (services_.alliance.openLogin) {
        services_.alliance.openLogin(QStringLiteral("/community-add-edit"));
    }
}

// The flag goes up only when a draft has come back, so the spinner stands for sending and
// reloading, not for editing. Closing the editor without a draft changes nothing.
QCoro::Task<void> CommunityHomePage::publishAnnouncement() {
    QPointer<CommunityHomePage> self(this);
    if (publishing_ || !services_.editArticle || !services_.alliance.forums) co_return;
    QCoro::Task<std::optional<ForumArticleDraft>> editing =
        services_.editArticle(this, ForumArticleDraft{}, false);
    const std::optional<ForumArticleDraft> draft = co_await editing;
    if (!draft || !self) co_return;
    // Local copies stay valid for the rest of the coroutine even if the page and its services_ are
    // destroyed while the request is under way.
    const std::shared_ptr<ForumRepository> forums = services_.alliance.forums;
    const auto snack = services_.snack;
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    publishing_ = true;
    renderBar();
    try {
        QCoro::Task<ForumArticleItem> sending =
            forums->createPlatformAnnouncement(draft->title, draft->content, draft->tags);
        co_await sending;
        if (self) {
            if (snack) snack(texts.communityPlatformAnnouncementPublished());
            // loadChannel() swallows its own failures, so a failed reload is not reported as a
            // failed announcement.
            QCoro::Task<void> reloading = loadChannel();
            co_await reloading;
        }
    } catch (...) {
        if (self && snack) snack(social::SocialErrorPresenter::line(std::current_exception()));
    }
    if (!self) co_return;
    // Reached after success and failure. loadChannel() may already have redrawn the bar, but with
    // the flag still up, so it is drawn once more here.
    publishing_ = false;
    renderBar();
    Q_EMIT publishSettled();
}

// Stays suspended until the opened academy page closes, and so does whoever awaits it. None covers
// success, an empty code, a page that is gone and a missing push; callers can't tell these apart.
QCoro::Task<std::optional<QString>> CommunityHomePage::submitInviteCode(QString input) {
    QPointer<CommunityHomePage> self(this);
    const QString code = normalizeInviteCodeInput(input);
    if (code.isEmpty()) co_return std::nullopt;
    const std::shared_ptr<CommunityRepository> repository = services_.alliance.repository;
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    try {
        QCoro::Task<CommunityListItem> resolving = repository->resolveInviteCode(code);
        const CommunityListItem academy = co_await resolving;
        if (!self || !services_.alliance.push) co_return std::nullopt;
        // Waits until the academy's page is closed.
        auto* latch = new CommunityPageClosedLatch(this);
        // The push callback may outlive this page, which owns the latch; the guard then reads null
        // and the callback does nothing.
        const QPointer<CommunityPageClosedLatch> guard(latch);
        services_.alliance.push(QStringLiteral("community-detail"), {{QStringLiteral("id"), academy.id}},
                                {{QStringLiteral("inviteCode"), code}}, [guard] {
                                    if (guard) guard->close();
                                });
        // The latch stores no state, so only a closed() emitted after this wait has begun resumes
        // it.
        co_await qCoro(latch, &CommunityPageClosedLatch::closed);
        // Deletion is left to the event loop, as the latch may still be inside its own signal
        // here.
        if (guard) guard->deleteLater();
        co_return std::nullopt;
    } catch (const social::SocialApiException& failure) {
        // This code gets its own wording; other failures go through the presenter. Both handlers
        // use no member of the page, so they work without testing self.
        if (failure.code() == QStringLiteral("invite_code_not_found"))
            co_return texts.communityInviteCodeNotFound();
        co_return social::SocialErrorPresenter::present(failure).line();
    } catch (...) {
        co_return social::SocialErrorPresenter::line(std::current_exception());
    }
}

QCoro::Task<void> CommunityHomePage::openInviteCode() {
    QPointer<CommunityHomePage> self(this);
    std::optional<QString> typed;
    if (services_.askInviteCode) {
        QCoro::Task<std::optional<QString>> asking = services_.askInviteCode(this);
        typed = co_await asking;
    } else {
        CommunityInviteCodeDialogOptions options;
        options.confirmLabel = l10n::AppLocalizations::of().communityOpenAction();
        options.enterConfirms = false;
        QCoro::Task<std::optional<QString>> asking =
            askCommunityInviteCode(this, QString(), services_.readClipboard, options);
        typed = co_await asking;
    }
    // Needed before submitInviteCode(), which is a member call and would run on a destroyed page.
    if (!self) co_return;
    // A cancelled dialog becomes an empty string, which submitInviteCode() answers with none, so
    // cancelling ends without a snack.
    QCoro::Task<std::optional<QString>> submitting = submitInviteCode(typed.value_or(QString()));
    const std::optional<QString> message = co_await submitting;
    if (self && message && services_.snack) services_.snack(*message);
}

}  // namespace quillory::community

#include "moc_community_home_page.cpp"
