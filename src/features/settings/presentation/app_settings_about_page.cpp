/*
 * Turns a page kind into an app bar over one scrolling column, with the sections built once, in
 * the constructor, by a switch on kind_. Most sections are cards of tiles that come from three
 * helpers: one opens a web or mail address through the launcher, one pushes a route, and one shows
 * the application itself. The services struct is kept for the life of the page, and its optional
 * parts decide whether a tap has an effect and whether the update tile appears. The feedback page
 * also remembers its section, because a button floating above the layout acts on it.
 */
#include "features/settings/presentation/app_settings_about_page.h"

#include "features/settings/presentation/about_page_blocks.h"
#include "features/settings/presentation/about_support_links.h"
#include "features/settings/presentation/about_update_tile.h"
#include "features/settings/presentation/feedback_center_section.h"
#include "features/settings/presentation/settings_changelog_section.h"
#include "features/settings/presentation/settings_feedback_reward_section.h"
#include "features/settings/presentation/settings_page_layout.h"
#include "features/user/application/user_session_controller.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/app_glass_surface.h"
#include "shared/controls/app_primary_action_button.h"
#include "shared/controls/shared_app_bar_back_button.h"
#include "shell/app_navigator.h"
#include "shell/app_toast_service.h"
#include "shell/app_url_launcher.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace quillory::settings {
namespace {

// The description always comes first and the given tiles follow in list order. Widgets are handed
// over without a parent, so a caller only creates them and names them.
InfoSectionCard* aboutCard(const QString& objectName, const QString& title, const QString& description,
                           const QList<QWidget*>& tiles, bool mediumBody = true) {
    QList<QWidget*> children{aboutDescription(description, mediumBody)};
    children.append(tiles);
    auto* card = new InfoSectionCard(title, children);
    card->setObjectName(objectName);
    return card;
}

}  // namespace

AppSettingsAboutPage::AppSettingsAboutPage(SettingsAboutPageKind kind, AppSettingsAboutPageServices services,
                                           QWidget* parent)
    : QWidget(parent), kind_(kind), services_(std::move(services)) {
    setObjectName(QStringLiteral("settings-about-page"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildAppBar());
    // buildSections() has to run before the button below is set up, since it is what fills in
    // feedbackCenter_. The stretch of 1 gives the scroll area all the height that the app bar
    // leaves.
    layout->addWidget(settingsScroll(QStringLiteral("about-page-scroll"), settingsCardColumn(buildSections(), 16)), 1);
    if (kind_ == SettingsAboutPageKind::Feedback) {
        // The button is a direct child of the page and is in no layout, so it stays put while the
        // sections scroll beneath it. Its position therefore has to be set by hand.
        auto* add = new QPushButton(this);
        add->setObjectName(QStringLiteral("about-feedback-add-button"));
        add->setToolTip(l10n::textOf(QStringLiteral("settingsFeedbackAddAction")));
        // The button has an icon and no text, so the tooltip is reused as the name that assistive
        // technology reads.
        add->setAccessibleName(add->toolTip());
        add->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::add,
                                               cards::cardTheme().scheme().onPrimary, 24));
        add->setIconSize(QSize(24, 24));
        add->setFixedSize(56, 56);
        connect(add, &QPushButton::clicked, this, [this] {
            // The pointer is read at click time through this, not copied when the connection is
            // made.
            if (feedbackCenter_ != nullptr) feedbackCenter_->openComposer();
        });
        feedbackAddButton_ = add;
        placeFeedbackAddButton();
    }
}

void AppSettingsAboutPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // No layout moves the floating button, so each resize has to put it back into its corner. On
    // the other kinds of page the call returns at once.
    placeFeedbackAddButton();
}

void AppSettingsAboutPage::placeFeedbackAddButton() {
    if (feedbackAddButton_ == nullptr) return;
    constexpr int kMargin = 24;
    // Keeps the button 24 from the right and bottom edges. On a page of 800 by 600 the 56 wide
    // button goes to x = 800 - 56 - 24 = 720 and y = 600 - 56 - 24 = 520.
    feedbackAddButton_->move(width() - feedbackAddButton_->width() - kMargin,
                             height() - feedbackAddButton_->height() - kMargin);
    // Siblings overlap in stacking order, so the button is lifted above the scroll area to stay
    // visible and clickable.
    feedbackAddButton_->raise();
}

AppSettingsAboutPage::~AppSettingsAboutPage() = default;

QString AppSettingsAboutPage::titleOf(SettingsAboutPageKind kind) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    // Without a default label the compiler can warn when a new kind has no title here. A value
    // that matches no case gets an empty string.
    switch (kind) {
    case SettingsAboutPageKind::Help:
        return texts.settingsHelpCenter();
    case SettingsAboutPageKind::Share:
        return texts.settingsShareWithFriends();
    case SettingsAboutPageKind::FeedbackReward:
        return texts.settingsFeedbackReward();
    case SettingsAboutPageKind::CreativeTools:
        return texts.settingsCreativeTools();
    case SettingsAboutPageKind::Feedback:
        return texts.settingsReportIssue();
    case SettingsAboutPageKind::Contact:
        return texts.settingsContactUs();
    case SettingsAboutPageKind::Terms:
        return texts.settingsTerms();
    case SettingsAboutPageKind::Changelog:
        return texts.settingsWhatsNew();
    case SettingsAboutPageKind::AboutUs:
        return texts.settingsAboutUs();
    }
    return {};
}

QWidget* AppSettingsAboutPage::buildAppBar() {
    // The lambda copies the navigator finder instead of capturing this, so it does not depend on
    // the page, and the stack is looked up when the lambda runs rather than now.
    return controls::titledGlassAppBar(titleOf(kind_), [navigator = services_.navigator] { return app::popActionOf(navigator); },
                                       {QStringLiteral("about-app-bar"), QStringLiteral("about-back-button"),
                                        QStringLiteral("about-app-bar-title")});
}

void AppSettingsAboutPage::openLink(const QUrl& address) {
    const std::shared_ptr<const app::AppUrlLauncher> launcher = services_.urlLauncher;
    // Without a launcher a tap on a link tile does nothing and shows no message.
    if (!launcher) return;
    // The launcher and the toasts live as long as the task.
    [](QUrl link, std::shared_ptr<const app::AppUrlLauncher> urls,
       std::shared_ptr<const app::AppToastService> toasts) -> QCoro::Task<void> {
        QCoro::Task<void> opening = openSupportLink(std::move(link), *urls, toasts.get());
        co_await opening;
    }(address, launcher, services_.toasts);
}

QWidget* AppSettingsAboutPage::linkTile(const QString& objectName, appearance::AppIconRole icon,
                                        const QString& title, const QString& subtitle, const QUrl& address) {
    auto* tile = new AboutActionTile({.icon = icon,
                                      .title = title,
                                      .subtitle = subtitle,
                                      .trailing = AboutTileTrailing::Link,
                                      .onTap = [this, address] { openLink(address); }});
    tile->setObjectName(objectName);
    // Publishes the target on the widget in fully encoded form, so it can be read without tapping
    // the tile.
    tile->setProperty("aboutLink", address.toString(QUrl::FullyEncoded));
    return tile;
}

QWidget* AppSettingsAboutPage::routeTile(const QString& objectName, appearance::AppIconRole icon,
                                         const QString& title, const QString& subtitle,
                                         const QString& routeName) {
    // The callback is copied into the tap handler, so unlike a link tile this one does not refer
    // back to the page. With no callback set the tap does nothing.
    const AppSettingsPush push = services_.push;
    auto* tile = new AboutActionTile({.icon = icon,
                                      .title = title,
                                      .subtitle = subtitle,
                                      .trailing = AboutTileTrailing::Chevron,
                                      .onTap = [push, routeName] {
                                          if (push) push(routeName, {});
                                      }});
    tile->setObjectName(objectName);
    return tile;
}

QWidget* AppSettingsAboutPage::applicationTile() const {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    // The version sits at the trailing end in place of a link or chevron mark, and no tap handler
    // is given. A version of "3.2.0" reads "v3.2.0".
    auto* version = new QLabel(QStringLiteral("v") + services_.version);
    version->setObjectName(QStringLiteral("about-application-version"));
    version->setProperty("appText", QStringLiteral("bodySmall"));
    auto* tile = new AboutActionTile({.icon = appearance::AppIconRole::apps,
                                      .title = texts.appTitle(),
                                      .subtitle = texts.settingsAboutDescription(),
                                      .trailingWidget = version});
    tile->setObjectName(QStringLiteral("about-application-tile"));
    return tile;
}

QList<QWidget*> AppSettingsAboutPage::buildSections() {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const QString language = texts.languageCode();
    const app::ProductLinks& links = services_.links;
    switch (kind_) {
    case SettingsAboutPageKind::Help: {
        // The reference captures are fine because every call happens while the list is being
        // built; the tiles store the finished address, not this lambda.
        const auto help = [&](const QString& page) { return localizedHelpUrl(links, language, page); };
        return {aboutCard(
            QStringLiteral("about-help-card"), texts.settingsHelpCenter(),
            texts.settingsHelpCenterDescription(),
            {linkTile(QStringLiteral("about-help-home"), appearance::AppIconRole::search,
                      texts.settingsHelpCenter(), texts.settingsHelpCenterDescription(), help({})),
             linkTile(QStringLiteral("about-help-start"), appearance::AppIconRole::editNote,
                      texts.settingsHelpStart(), {}, help(QStringLiteral("start/first-chapter.html"))),
             linkTile(QStringLiteral("about-help-longform"), appearance::AppIconRole::accountTree,
                      texts.settingsHelpLongform(), {}, help(QStringLiteral("writing/rhythm-tree.html"))),
             linkTile(QStringLiteral("about-help-publish"), appearance::AppIconRole::bookStack,
                      texts.settingsHelpPublish(), {}, help(QStringLiteral("publish/submission.html"))),
             linkTile(QStringLiteral("about-help-tools"), appearance::AppIconRole::autoAwesome,
                      texts.settingsHelpTools(), {}, help(QStringLiteral("tools/ai-analysis.html")))},
            false)};
    }
    case SettingsAboutPageKind::Share: {
        // The platform changes only the button's label. Phones and desktops push the same route.
        const bool phone = services_.platform.isAndroid || services_.platform.isIOS;
        const AppSettingsPush push = services_.push;
        auto* share = new controls::AppPrimaryActionButton(
            phone ? texts.settingsSharePrimaryAction() : texts.settingsShareDesktopAction(), [push] {
                if (push) push(QStringLiteral("invite-share"), {});
            });
        share->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::share,
                                                 cards::cardTheme().scheme().onPrimary, 18));
        share->setObjectName(QStringLiteral("about-share-button"));
        return {aboutCard(QStringLiteral("about-share-card"), texts.settingsShareWithFriends(),
                          texts.settingsSharePageDescription(), {applicationTile(), share})};
    }
    case SettingsAboutPageKind::CreativeTools:
        return {aboutCard(
            QStringLiteral("about-creative-tools-card"), texts.settingsCreativeTools(),
            texts.settingsCreativeToolsPageDescription(),
            {linkTile(QStringLiteral("about-tool-novel"), appearance::AppIconRole::openBook,
                      texts.settingsCreativeToolNovelTitle(), texts.settingsCreativeToolNovelDescription(),
                      links.webSite),
             linkTile(QStringLiteral("about-tool-script"), appearance::AppIconRole::videocam,
                      texts.settingsCreativeToolScriptTitle(), texts.settingsCreativeToolScriptDescription(),
                      scriptToolUrl(links, language))})};
    case SettingsAboutPageKind::Contact: {
        // This tile has no tap handler and only informs. It is made first because it needs an
        // object name, yet it is listed after the mail tile.
        auto* response = new AboutActionTile({.icon = appearance::AppIconRole::schedule,
                                              .title = texts.settingsContactResponseTime(),
                                              .subtitle = texts.settingsContactResponseTimeDescription()});
        response->setObjectName(QStringLiteral("about-contact-response"));
        return {aboutCard(QStringLiteral("about-contact-card"), texts.settingsContactUs(),
                          texts.settingsContactPageDescription(),
                          {linkTile(QStringLiteral("about-contact-email"), appearance::AppIconRole::mail,
                                    texts.settingsContactEmail(), links.supportEmail,
                                    contactEmailUrl(links, texts.appTitle())),
                           response})};
    }
    case SettingsAboutPageKind::Terms:
        return {aboutCard(
            QStringLiteral("about-terms-card"), texts.settingsTerms(), texts.settingsTermsPageDescription(),
            {linkTile(QStringLiteral("about-terms-agreement"), appearance::AppIconRole::document,
                      texts.settingsTermsUserAgreement(), texts.settingsTermsAgreementSummary(),
                      localizedLegalUrl(termsOfUseUrl(links), language)),
             linkTile(QStringLiteral("about-terms-privacy"), appearance::AppIconRole::privacyTip,
                      texts.settingsTermsPrivacyPolicy(), texts.settingsTermsPrivacySummary(),
                      localizedLegalUrl(privacyPolicyUrl(links), language))})};
    case SettingsAboutPageKind::Changelog:
        // The section stands directly in the column without a card around it, and it receives the
        // update service even when that is null.
        return {new SettingsChangelogSection(services_.version, services_.buildNumber, services_.updateService)};
    case SettingsAboutPageKind::AboutUs: {
        QList<QWidget*> tiles{applicationTile()};
        // Both are required: the service does the check, and the notifier is dereferenced below
        // because the tile takes it by reference. If either is null the list simply goes from the
        // application tile to the route tiles.
        if (services_.updateService && services_.updates) {
            tiles.append(new AboutUpdateTile(services_.version,
                                             {.updateService = services_.updateService,
                                              .toasts = services_.toasts,
                                              .urlLauncher = services_.urlLauncher,
                                              .installer = services_.installer},
                                             *services_.updates));
        }
        // The remaining rows lead to other kinds of this same page. Their route names come from
        // the kind, so a renamed route needs no change here.
        tiles.append(routeTile(QStringLiteral("about-us-whats-new"), appearance::AppIconRole::newReleases,
                               texts.settingsWhatsNew(), texts.settingsAboutWhatsNewSummary(),
                               settingsAboutRouteName(SettingsAboutPageKind::Changelog)));
        tiles.append(routeTile(QStringLiteral("about-us-creative-tools"), appearance::AppIconRole::apps,
                               texts.settingsCreativeTools(), {},
                               settingsAboutRouteName(SettingsAboutPageKind::CreativeTools)));
        tiles.append(routeTile(QStringLiteral("about-us-contact"), appearance::AppIconRole::mail,
                               texts.settingsContactUs(), {},
                               settingsAboutRouteName(SettingsAboutPageKind::Contact)));
        return {aboutCard(QStringLiteral("about-us-card"), texts.settingsAboutUs(), texts.settingsAboutPageDescription(),
                          tiles)};
    }
    case SettingsAboutPageKind::Feedback: {
        // Works on a copy and overwrites platform, version, build number and toasts with the
        // page's own values. Whatever a caller put into those four fields of services_.feedback is
        // ignored; the rest, such as the session, is passed through.
        SettingsFeedbackServices feedback = services_.feedback;
        feedback.platform = services_.platform;
        feedback.version = services_.version;
        feedback.buildNumber = services_.buildNumber;
        feedback.toasts = services_.toasts;
        // Kept in a member as well as returned, because the floating button opens the composer
        // through it.
        feedbackCenter_ = new FeedbackCenterSection(std::move(feedback));
        return {feedbackCenter_};
    }
    case SettingsAboutPageKind::FeedbackReward: {
        SettingsFeedbackServices feedback = services_.feedback;
        feedback.platform = services_.platform;
        feedback.version = services_.version;
        feedback.buildNumber = services_.buildNumber;
        feedback.toasts = services_.toasts;
        // Read in its own statement before the move: function arguments are evaluated in no fixed
        // order, so reading the session inside the call below could find it already moved out. The
        // value is taken once, when the page is built, and a missing session counts as signed out.
        const bool signedIn = feedback.session && feedback.session->state().isAuthenticated();
        return {new SettingsFeedbackRewardSection(std::move(feedback), signedIn)};
    }
    }
    return {};
}

}  // namespace quillory::settings

#include "moc_app_settings_about_page.cpp"
