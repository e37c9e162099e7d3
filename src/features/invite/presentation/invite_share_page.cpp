/*
 * Shows the share page: a poster card with an invite link, copy buttons and, where supported, a
 * chat share. load() fills me_ and, in community mode, shareCode_; rebuild() then discards body_
 * and builds a new one from these fields, the options and the session, so a change of state shows
 * only after a rebuild. Session notices also end in rebuild(), which queues a load for a signed-in
 * user with nothing loaded. EntitySharePage checks a path from the route and wraps the same page
 * around it.
 */
#include "features/invite/presentation/invite_share_page.h"

#include "core/spawn_logged.h"
#include "core/text.h"
#include "features/invite/application/invite_session.h"
#include "features/invite/data/invite_repository.h"
#include "features/invite/presentation/invite_qr_card.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/panels/shared_feature_action_tile.h"
#include "shared/panels/shared_feature_page_body.h"
#include "shared/panels/shared_feature_section_card.h"
#include "shell/app_clipboard_service.h"
#include "shell/app_share_service.h"

#include <QFrame>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace quillory::invite {
namespace {

using appearance::AppColorScheme;
using appearance::AppIconRole;

QString zhOr(const char* english, const char* chinese) {
    return inviteText(inviteLanguageStartsWithZh(), QString::fromUtf8(english), QString::fromUtf8(chinese));
}

// Treats a blank value like a missing one, so callers can fall through to their next source: "  x
// " gives "x", while "   " and no value both give nullopt.
std::optional<QString> present(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    const QString trimmed = text::trimmed(*text);
    if (trimmed.isEmpty()) return std::nullopt;
    return trimmed;
}

QPushButton* shareFilledButton(const QString& text, AppIconRole icon, const QString& name) {
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    button->setProperty("appButton", QStringLiteral("filled"));
    button->setIcon(appearance::AppIcon::icon(icon, inviteColour(&AppColorScheme::onPrimary), 18));
    button->setMinimumHeight(40);
    return button;
}

QWidget* centredSpinner(const QString& name) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    auto* spinner = new controls::AppBusyIndicator(28);
    spinner->setObjectName(name);
    column->addWidget(spinner, 0, Qt::AlignCenter);
    return box;
}

}  // namespace

InviteSharePage::InviteSharePage(InviteShareServices services, InviteShareOptions options, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), options_(std::move(options)) {
    setObjectName(QStringLiteral("invite-share-page"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(createInviteAppBar(QStringLiteral("invite-share"), l10n::AppLocalizations::of().inviteShareTitle(),
                                        services_.page.navigator));
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("invite-share-scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(16, 16, 16, 16);
    column_->setSpacing(0);
    scroll->setWidget(new panels::SharedFeaturePageBody(content));
    outer->addWidget(scroll, 1);
    if (services_.page.session) {
        // The callback holds a guarded pointer instead of this, so a notice arriving after the
        // page is destroyed does nothing.
        QPointer<InviteSharePage> self(this);
        listener_ = services_.page.session->addListener([self] {
            if (!self.isNull()) self->rebuild();
        });
    }
    // The load comes first because a QCoro task runs at once up to its first suspension. With a
    // usable token loading_ is then already set, and the rebuild below shows the spinner, not the
    // blank body that would also queue another load.
    if (services_.page.session && services_.page.session->isAuthenticated()) loadData();
    rebuild();
}

InviteSharePage::~InviteSharePage() {
    if (services_.page.session && listener_ != 0) services_.page.session->removeListener(listener_);
}

bool InviteSharePage::isCommunityMode() const { return present(options_.communityId).has_value(); }

// The context's own path wins, then the community's page, then an empty string for a link without
// a target. The id is percent-encoded so that it stays one path segment: "a/b" becomes
// "/community/a%2Fb".
QString InviteSharePage::targetPath() const {
    if (options_.context) {
        if (const std::optional<QString> path = present(options_.context->targetPath)) return *path;
    }
    if (const std::optional<QString> id = present(options_.communityId)) {
        return QStringLiteral("/community/") + QString::fromLatin1(QUrl::toPercentEncoding(*id));
    }
    return {};
}

// Collects what a link or poster may carry. An empty path leaves targetPath unset, while an empty
// code is still stored, which is how callers ask for a link without a code. The avatar given with
// the context wins over the session's.
ShareContext InviteSharePage::shareContextFor(const QString& code) const {
    ShareContext context;
    const QString path = targetPath();
    if (!path.isEmpty()) context.targetPath = path;
    context.inviteCode = code;
    if (options_.context) {
        context.title = options_.context->title;
        context.subtitle = options_.context->subtitle;
        context.avatarUrl = options_.context->avatarUrl;
    }
    if (!context.avatarUrl && services_.page.session) context.avatarUrl = services_.page.session->posterAvatarUrl();
    return context;
}

QString InviteSharePage::publicLink(const QString& code) const { return shareContextFor(code).publicUrl(services_.webSite); }

// The code in the link depends on the mode: the community's share code, else the code given in the
// options, else the user's own. Until the load it needs has finished, the code is empty and the
// link is built without waiting.
QString InviteSharePage::effectiveLink() const {
    if (isCommunityMode()) return publicLink(shareCode_ ? shareCode_->code : QString());
    if (const std::optional<QString> code = present(options_.communityInviteCode)) return publicLink(*code);
    return publicLink(me_ ? me_->code : QString());
}

QString InviteSharePage::posterCommunityName() const {
    if (shareCode_) {
        if (const std::optional<QString> name = present(shareCode_->communityName)) return *name;
    }
    if (const std::optional<QString> name = present(options_.communityName)) return *name;
    return zhOr("Community", "书院");
}

// Follows the same order as effectiveLink(), with one more step: if the chosen source has no code
// yet, the user's own code is shown, and an empty string when that is not loaded either.
QString InviteSharePage::shownCode() const {
    QString code;
    if (isCommunityMode()) {
        code = shareCode_ ? shareCode_->code : QString();
    } else if (const std::optional<QString> given = present(options_.communityInviteCode)) {
        code = *given;
    } else {
        code = me_ ? me_->code : QString();
    }
    if (code.isEmpty()) code = me_ ? me_->code : QString();
    return code;
}

QString InviteSharePage::posterInviterLabel() const {
    const QString name =
        text::trimmed(services_.page.session ? services_.page.session->displayName().value_or(QString()) : QString());
    if (!name.isEmpty()) return zhOr("Invited by ", "邀请人：") + name;
    return zhOr("Inviter code: ", "邀请人邀请码：") + shownCode();
}

// Looks for the code words anywhere in the text, so a failure text that wraps them in other words
// still matches. If both were present, the first test would decide.
QString InviteSharePage::mapShareCodeError(const QString& failureText) {
    if (failureText.contains(u"not_a_member")) {
        return zhOr("You must join this community before generating your invite code.",
                    "你还不是该书院成员，加入后才能生成专属邀请码。");
    }
    if (failureText.contains(u"share_code_disabled")) {
        return zhOr("Sharing is disabled for this community.", "该书院的邀请码已被停用。");
    }
    return l10n::AppLocalizations::of().inviteLoadError();
}

InviteQrCard* InviteSharePage::card() const { return body_ != nullptr ? body_->findChild<InviteQrCard*>() : nullptr; }

// Replaces the whole body from the current fields. It can be reached from a click on a button
// inside the old body, through loadData(), so that body is released with deleteLater() and stays
// valid until the handler has returned.
void InviteSharePage::rebuild() {
    if (body_ != nullptr) {
        column_->removeWidget(body_);
        body_->deleteLater();
    }
    const bool signedIn = services_.page.session && services_.page.session->isAuthenticated();
    body_ = signedIn ? signedInBody() : signedOutBody();
    column_->insertWidget(0, body_);
    // Only the first build adds the stretch. Later the old body is taken out but the stretch
    // stays, so the count is 2 after the insert, and inserting at 0 keeps the body above it.
    if (column_->count() == 1) column_->addStretch(1);
    // Signed in with nothing loaded and nothing running or failed: load after this frame.
    if (signedIn && !me_ && !loading_ && !loadError_) {
        QTimer::singleShot(0, this, [this] {
            // Tested again because the state can change before the timer fires. If two session
            // notices queue two timers, the second does nothing once the first has set loading_.
            if (!me_ && !loading_ && !loadError_ && services_.page.session && services_.page.session->isAuthenticated()) {
                loadData();
            }
        });
    }
}

// Makes the card for both audiences. Title and subtitle from the share context win over the
// built-in texts; the code, the inviter and the avatar are filled in only when signed in.
QWidget* InviteSharePage::posterSection(bool signedIn) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    InviteQrCardServices cardServices{services_.share,         services_.gallery,     services_.page.snack,
                                      services_.pictureFolder, services_.assetFolder, services_.images};
    auto* card = new InviteQrCard(cardServices);
    const ShareContext given = options_.context.value_or(ShareContext{});
    const QString title = text::trimmed(given.title.value_or(QString()));
    const QString subtitle = text::trimmed(given.subtitle.value_or(QString()));
    InvitePosterContent poster;
    poster.appTitle = texts.appTitleDual();
    InviteQrCardTexts cardTexts;
    cardTexts.shareLabel = zhOr("Share QR code", "分享二维码");
    cardTexts.shareSubject = texts.inviteShareSubject();
    cardTexts.failureMessage = zhOr("Failed to generate QR code. Please try again.", "二维码生成失败，请重试。");
    cardTexts.copyLinkLabel = zhOr("Copy download link", "复制下载链接");
    std::function<void()> copyCode;
    if (!signedIn) {
        poster.link = publicLink(QString());
        cardTexts.description = zhOr("Generate a QR share image with the download link — friends can scan it to install the app.",
                                     "生成含官网下载链接的二维码分享图，好友扫码即可安装应用。");
        poster.title = title.isEmpty() ? QStringLiteral("Quillory") : title;
        poster.subtitle = subtitle.isEmpty() ? zhOr("Smart novel and e-book writing tool", "智能小说电子书创作工具") : subtitle;
    } else {
        // The community wording needs the loaded share code and not just the mode; otherwise the
        // poster is a friend invitation.
        const bool community = isCommunityMode() && shareCode_.has_value();
        poster.link = effectiveLink();
        poster.inviteCode = shownCode();
        poster.type = community ? InviteSharePosterType::community : InviteSharePosterType::friendInvite;
        cardTexts.description = zhOr("Generate a QR share image with your invite code — friends can scan it to open the app and register.",
                                     "生成含邀请码的二维码分享图，好友扫码即可进入应用完成注册。");
        if (!title.isEmpty()) {
            poster.title = title;
        } else if (community) {
            poster.title = inviteLanguageStartsWithZh() ? QStringLiteral("「%1」邀请你加入").arg(posterCommunityName())
                                                        : QStringLiteral("Join “%1”").arg(posterCommunityName());
        } else {
            poster.title = QStringLiteral("Quillory");
        }
        if (!subtitle.isEmpty()) {
            poster.subtitle = subtitle;
        } else {
            poster.subtitle = community ? zhOr("Create, exchange ideas, and find inspiration with fellow writers.",
                                               "和同频写作者一起创作、交流、发现灵感。")
                                        : zhOr("Smart novel and e-book writing tool", "智能小说电子书创作工具");
        }
        poster.inviterLabel = posterInviterLabel();
        poster.avatarUrl = shareContextFor(poster.inviteCode).avatarUrl;
        poster.codeLabel = zhOr("Invite code · ", "邀请码 · ");
        cardTexts.copyCodeLabel = zhOr("Copy invite code", "复制邀请码");
        // The copy button keeps the code printed on this poster. The link button instead calls
        // copyDownloadLink(), which works the link out at the time of the click.
        const QString code = poster.inviteCode;
        copyCode = [this, code] { copyInviteCode(code); };
    }
    card->setContent(poster, cardTexts, copyCode, [this] { copyDownloadLink(); });
    return new panels::SharedFeatureSectionCard(zhOr("QR code share", "二维码分享"), nullptr, {card});
}

QWidget* InviteSharePage::signedOutBody() {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("invite-share-signed-out"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(posterSection(false));
    const QString link = publicLink(QString());
    auto* copy = new QToolButton;
    copy->setObjectName(QStringLiteral("invite-share-site-link-copy"));
    copy->setIcon(appearance::AppIcon::icon(AppIconRole::copy));
    copy->setToolTip(texts.copy());
    connect(copy, &QToolButton::clicked, this, [this, link] { copyText(link, l10n::AppLocalizations::of().copied()); });
    auto* siteLink = new panels::SharedFeatureActionTile(
        {inviteIcon(AppIconRole::link, inviteColour(&AppColorScheme::primary)), texts.inviteShareSiteLinkLabel(), link,
         copy, [this, link] { copyText(link, l10n::AppLocalizations::of().copied()); }});
    siteLink->setObjectName(QStringLiteral("invite-share-site-link"));
    QPushButton* signIn = shareFilledButton(texts.userGoToLogin(), AppIconRole::login, QStringLiteral("invite-share-sign-in"));
    connect(signIn, &QPushButton::clicked, this, [this] {
        if (services_.page.push) services_.page.push(QStringLiteral("user-login"), {}, {{QStringLiteral("from"), QStringLiteral("/invite")}});
    });
    QLabel* hint = inviteLabel(texts.inviteShareGuestHint(), "bodySmall", QStringLiteral("invite-share-guest-hint"));
    column->addWidget(new panels::SharedFeatureSectionCard(texts.inviteShareTitle(), nullptr, {hint, siteLink, signIn}));
    return body;
}

QWidget* InviteSharePage::signedInBody() {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    // Spinner, error card and blank body apply only while me_ is missing; once it is loaded, a
    // later load keeps the page in view. The blank body is the short state before the load queued
    // by rebuild() has started.
    if (!me_) {
        if (loading_) return centredSpinner(QStringLiteral("invite-share-loading"));
        if (loadError_) {
            QPushButton* retry = shareFilledButton(texts.inviteRetry(), AppIconRole::refresh, QStringLiteral("invite-share-retry"));
            connect(retry, &QPushButton::clicked, this, [this] { loadData(); });
            auto* card = new panels::SharedFeatureSectionCard(
                texts.inviteShareTitle(), nullptr, {inviteErrorLabel(*loadError_, QStringLiteral("invite-share-error")), retry});
            card->setObjectName(QStringLiteral("invite-share-error-card"));
            return card;
        }
        return new QWidget;
    }
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("invite-share-signed-in"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    const QString link = effectiveLink();
    const bool community = isCommunityMode();
    // Personal mode needs an active code; community mode needs the loaded share code and ignores
    // the status of the user's own. With an inactive own code and a loaded share code this is
    // (false or true) and (false or true), so the poster appears if there is a link.
    if ((me_->status == InviteCodeStatus::active || community) && (!community || shareCode_) && !link.isEmpty()) {
        column->addWidget(posterSection(true));
    }
    if (!link.isEmpty() && services_.share && services_.share->supportsWeChatSessionShare()) {
        QPushButton* weChat = shareFilledButton(zhOr("Share with WeChat friends", "分享给微信好友"), AppIconRole::chatBubble,
                                                QStringLiteral("invite-share-wechat-session"));
        connect(weChat, &QPushButton::clicked, this, [this, link] {
            spawnLogged(shareToWeChat(link), QStringLiteral("[InviteSharePage] chat share failed: "));
        });
        column->addWidget(weChat);
    }
    if (community && !shareCode_) {
        if (shareCodeError_) {
            column->addWidget(inviteErrorLabel(*shareCodeError_, QStringLiteral("invite-share-code-error")));
        } else {
            column->addWidget(centredSpinner(QStringLiteral("invite-share-code-loading")));
        }
    }
    return body;
}

void InviteSharePage::loadData() { spawnLogged(load(), QStringLiteral("[InviteSharePage] load failed: ")); }

// Runs the two fetches in turn and rebuilds between them, so each result or error shows as soon as
// it is known. Without a usable token it clears the user's data and goes straight to the end.
QCoro::Task<void> InviteSharePage::load() {
    QPointer<InviteSharePage> self(this);
    // A local copy keeps the repository alive while the coroutine waits, even if the page and its
    // services_ are destroyed meanwhile.
    const std::shared_ptr<InviteRepository> repository = services_.page.repository;
    const std::optional<QString> token = services_.page.session ? services_.page.session->usableToken() : std::nullopt;
    if (!token) {
        loadError_.reset();
        me_.reset();
        loading_ = false;
    } else {
        loading_ = true;
        loadError_.reset();
        rebuild();
        try {
            QCoro::Task<InviteMeData> fetching = repository->fetchInviteMe(*token);
            const InviteMeData data = co_await fetching;
            // Members may be touched only after this test, on the normal path as well as in the
            // handler, because the page can be destroyed during the wait.
            if (self.isNull()) co_return;
            me_ = data;
        } catch (...) {
            if (self.isNull()) co_return;
            // me_ is left as it was, so data from an earlier successful load survives a failed
            // one.
            loadError_ = l10n::AppLocalizations::of().inviteLoadError();
        }
        loading_ = false;
    }
    // Runs even when the first fetch failed, as it needs only the token and the id.
    if (isCommunityMode() && token) {
        shareCodeError_.reset();
        rebuild();
        try {
            QCoro::Task<CommunityShareCodeData> fetching =
                repository->fetchCommunityShareCode(*token, *present(options_.communityId));
            const CommunityShareCodeData data = co_await fetching;
            if (self.isNull()) co_return;
            shareCode_ = data;
        } catch (...) {
            if (self.isNull()) co_return;
            shareCodeError_ = mapShareCodeError(inviteFailureText(std::current_exception()));
        }
    }
    // Counted and drawn before settled() goes out, so a receiver sees the finished page. A load
    // whose page was destroyed during a wait does not get here.
    ++finishedLoads_;
    rebuild();
    Q_EMIT settled();
}

void InviteSharePage::copyText(const QString& text, const QString& notice) {
    if (services_.clipboard) spawnLogged(services_.clipboard->copyText(text), QStringLiteral("[InviteSharePage] copy failed: "));
    if (services_.page.snack) services_.page.snack(notice);
}

void InviteSharePage::copyInviteCode(const QString& code) {
    if (text::isBlank(code)) return;
    copyText(code, zhOr("Invitation code copied", "已复制邀请码"));
}

void InviteSharePage::copyDownloadLink() {
    const QString link = effectiveLink();
    if (link.isEmpty()) return;
    copyText(link, zhOr("Download link copied", "已复制下载链接"));
}

// The link is taken by value because the coroutine outlives the click handler, whose captured copy
// goes away with the button after a rebuild. services_.share is set here, since the button is
// built only when it is.
QCoro::Task<void> InviteSharePage::shareToWeChat(QString link) {
    QPointer<InviteSharePage> self(this);
    app::SharePayload payload;
    payload.type = app::SharePayloadType::Link;
    if (options_.context) payload.text = options_.context->title;
    payload.subject = l10n::AppLocalizations::of().inviteShareSubject();
    payload.url = link;
    QCoro::Task<std::optional<app::ShareResult>> sharing = services_.share->shareToWeChatSession(std::move(payload));
    const std::optional<app::ShareResult> result = co_await sharing;
    // No result and Unavailable both fall through to copying the link, so the user still has
    // something to paste; other results end here.
    if (self.isNull() || (result && *result != app::ShareResult::Unavailable)) co_return;
    copyText(link, l10n::AppLocalizations::of().copied());
}

// With path "/community/7" and id "7" this gives "unified-share-/community/7-7"; without an id the
// dash stays at the end.
QString EntitySharePage::innerKey(const Arguments& arguments) {
    return QStringLiteral("unified-share-") + arguments.path + u'-' + arguments.communityId.value_or(QString());
}

EntitySharePage::EntitySharePage(InviteShareServices services, Arguments arguments, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("entity-share-page"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    bool accepted = true;
    try {
        // Built only to see whether the path is accepted; the link itself is thrown away. Only the
        // unsupported-path error is caught, and other exceptions leave the constructor.
        buildEntityShareLink(services.webSite, QString(), arguments.path);
    } catch (const UnsupportedSharePathError&) {
        accepted = false;
    }
    if (!accepted) {
        // The route's query is outside input: a path the links do not lead to gets no poster.
        column->addWidget(createInviteAppBar(QStringLiteral("entity-share"), l10n::AppLocalizations::of().inviteShareTitle(),
                                             services.page.navigator));
        QLabel* error = inviteErrorLabel(UnsupportedSharePathError(arguments.path).message(), QStringLiteral("entity-share-error"));
        error->setContentsMargins(16, 16, 16, 16);
        column->addWidget(error);
        column->addStretch(1);
        return;
    }
    ShareContext context;
    context.targetPath = arguments.path;
    context.title = arguments.title;
    context.subtitle = arguments.subtitle;
    InviteShareOptions options{arguments.communityId, std::nullopt, arguments.communityName, context};
    // The services are moved only now, after their last use above. The arguments are copied into
    // the options, not moved, because innerKey() still reads them below.
    inner_ = new InviteSharePage(std::move(services), std::move(options));
    inner_->setProperty("shareKey", innerKey(arguments));
    column->addWidget(inner_);
}

}  // namespace quillory::invite

#include "moc_invite_share_page.cpp"
