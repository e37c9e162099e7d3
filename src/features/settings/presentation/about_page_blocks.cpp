/*
 * Assembles the about pages' cards and rows from the shared panel widgets. A card stacks its child
 * widgets into one body, and a row turns its icon and trailing choice into glyph labels; both take
 * their colours from the theme at the moment they are built. The account card combines these
 * pieces with the session state and the version and device texts from its parameters. It reads the
 * session once and connects to nothing, so a sign-in or sign-out needs a newly built card.
 */
#include "features/settings/presentation/about_page_blocks.h"

#include "features/user/application/user_session_controller.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon.h"
#include "shared/cards/card_theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quillory::settings {
namespace {

constexpr int kAboutIconSide = 22;
constexpr int kAboutTrailingSide = 18;
constexpr int kAboutChildGap = 10;

// Adding a child to the layout makes the body its parent, so the children are deleted with it and
// must not be reused in another card.
QWidget* aboutStack(const QList<QWidget*>& children) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kAboutChildGap);
    for (QWidget* child : children) column->addWidget(child);
    return body;
}

// The colour is painted into the pixmap, so a later theme change does not recolour an existing
// glyph.
QLabel* aboutGlyph(appearance::AppIconRole glyph, const QColor& colour, int side) {
    auto* label = new QLabel;
    label->setPixmap(appearance::AppIcon::icon(glyph, colour, side).pixmap(side, side));
    label->setFixedSize(side, side);
    return label;
}

}  // namespace

controls::SharedPanelColors buildPanelColors() { return controls::SharedPanelColors::fromTheme(cards::cardTheme()); }

// The body is built before the base class is constructed, which works because aboutStack is a free
// function and touches no member of the card.
InfoSectionCard::InfoSectionCard(const QString& title, const QList<QWidget*>& children, QWidget* parent)
    : SharedPanelSectionCard({.colors = buildPanelColors(), .title = title, .body = aboutStack(children)}, parent) {
    setObjectName(QStringLiteral("about-info-card"));
}

QWidget* aboutDescription(const QString& text, bool mediumBody) {
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("about-description"));
    label->setWordWrap(true);
    // Without this the label would guess the format, and text that looks like HTML would be
    // rendered as markup.
    label->setTextFormat(Qt::PlainText);
    if (mediumBody) label->setProperty("appText", QStringLiteral("bodyMedium"));
    return label;
}

// A given trailing widget wins over the trailing kind, and no glyph is created in that case, since
// only the chosen branch is evaluated. Kind None without a widget passes null.
AboutActionTile::AboutActionTile(const AboutActionTileParams& params, QWidget* parent)
    : SharedFeatureActionTile({.leading = aboutGlyph(params.icon, buildPanelColors().accent, kAboutIconSide),
                               .title = params.title,
                               .subtitle = params.subtitle,
                               .trailing = params.trailingWidget != nullptr ? params.trailingWidget
                                           : params.trailing == AboutTileTrailing::Link
                                               ? aboutGlyph(appearance::AppIconRole::openElsewhere,
                                                            buildPanelColors().mutedText, kAboutTrailingSide)
                                           : params.trailing == AboutTileTrailing::Chevron
                                               ? aboutGlyph(appearance::AppIconRole::chevronRight,
                                                            buildPanelColors().mutedText, kAboutTrailingSide)
                                               : nullptr,
                               .onTap = params.onTap},
                              parent) {}

// Version "1.4.0" with build "27" gives "v1.4.0 (27)".
QString aboutVersionWithBuild(const QString& version, const QString& buildNumber) {
    return QStringLiteral("v%1 (%2)").arg(version, buildNumber);
}

InfoSectionCard* buildAccountAndDataScopeCard(const AccountAndDataScopeParams& params) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const user::UserSessionState* state = params.session ? &params.session->state() : nullptr;
    // The order of the checks matters: the state may be null without a session, and the identity
    // is optional, so each is tested before it is read. A session that claims to be authenticated
    // but has no identity, or one of another kind, is shown as guest mode.
    const bool signedIn = state != nullptr && state->isAuthenticated() && state->identity &&
                          state->identity->isAuthenticatedKind();
    AboutActionTileParams account{.icon = appearance::AppIconRole::person};
    if (signedIn) {
        const user::UserIdentity& identity = *state->identity;
        // The display name stands in when the email is unset or empty.
        const QString shown = identity.email && !identity.email->isEmpty() ? *identity.email : identity.displayName;
        account.title = texts.settingsAccountBoundarySignedInAs() + u' ' + shown;
        account.subtitle = texts.settingsAccountBoundarySignedInDescription();
    } else {
        account.title = texts.settingsAccountBoundaryGuestMode();
        account.subtitle = texts.settingsAccountBoundaryGuestDescription();
    }
    auto* accountTile = new AboutActionTile(account);
    accountTile->setObjectName(QStringLiteral("about-scope-account"));
    // The rows get no tap handler and no trailing glyph, so they only inform.
    const QList<QWidget*> children = {
        aboutDescription(texts.settingsAccountBoundaryPageDescription()),
        accountTile,
        new AboutActionTile({.icon = appearance::AppIconRole::storage,
                             .title = texts.settingsAccountBoundaryLocalDataTitle(),
                             .subtitle = texts.settingsAccountBoundaryLocalDataDescription()}),
        new AboutActionTile({.icon = appearance::AppIconRole::cloudFilled,
                             .title = texts.settingsAccountBoundaryRemoteAccountTitle(),
                             .subtitle = texts.settingsAccountBoundaryRemoteAccountDescription()}),
        new AboutActionTile({.icon = appearance::AppIconRole::phone,
                             .title = texts.settingsReportIssueDeviceLabel(),
                             .subtitle = params.platformLabel + QStringLiteral(" / ") + params.deviceLabel}),
        new AboutActionTile({.icon = appearance::AppIconRole::apps,
                             .title = texts.settingsAboutCurrentVersion(),
                             .subtitle = aboutVersionWithBuild(params.version, params.buildNumber)}),
    };
    auto* card = new InfoSectionCard(texts.settingsAccountBoundaryTitle(), children);
    // Replaces the name set by the InfoSectionCard constructor, so a lookup or style rule for
    // "about-info-card" does not match this card. The card has no parent yet; the caller has to
    // place it in a widget or delete it.
    card->setObjectName(QStringLiteral("about-account-scope-card"));
    return card;
}

}  // namespace quillory::settings

#include "moc_about_page_blocks.cpp"
