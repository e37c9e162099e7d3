/*
 * Supplies the building blocks of the invitation pages: language checks, failure texts, themed
 * labels and icons, the reward rule rows and the app bar. The create functions and label helpers
 * return widgets without a parent, so the caller must place them in a layout or delete them. Theme
 * colours are looked up once, while a widget is built, and written into its palette or pixmap; a
 * widget built earlier keeps its old colours until it is built again.
 */
#include "features/invite/presentation/invite_page_parts.h"

#include "core/app_error.h"
#include "features/wallet/domain/format_credits.h"
#include "l10n/app_language.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/controls/app_glass_surface.h"
#include "shared/controls/shared_app_bar_back_button.h"
#include "shell/app_navigator.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

namespace quillory::invite {

bool inviteLanguageIsZh() { return l10n::AppLanguage::current().language == u"zh"; }

bool inviteLanguageStartsWithZh() { return l10n::AppLanguage::current().language.startsWith(u"zh"); }

// Rethrows the stored exception to find its type. The AppError handler comes first so that its
// message() is preferred to what(). A null pointer or an exception of another type gives an empty
// string.
QString inviteFailureText(const std::exception_ptr& error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const AppError& failure) {
        return failure.message();
    } catch (const std::exception& failure) {
        return QString::fromUtf8(failure.what());
    } catch (...) {
    }
    return QString();
}

// Searches the lowered text for a known server code anywhere in it, so "Exception:
// INVITER_NOT_FOUND" gives the localized text for that code. If several codes occur, the first in
// the table wins. Other failures are shown in their own words.
QString mapInviterError(const QString& failureText) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const QString lowered = failureText.toLower();
    const std::array<std::pair<const char*, QString>, 5> known = {{
        {"inviter_already_set", texts.inviterAlreadySet()},
        {"inviter_not_found", texts.inviterNotFound()},
        {"cannot_invite_self", texts.inviterCannotSelf()},
        {"inviter_has_no_code", texts.inviterNoCode()},
        {"inviter_circular", texts.inviterCircular()},
    }};
    for (const auto& [code, shown] : known) {
        if (lowered.contains(QLatin1String(code))) return shown;
    }
    QString shown = failureText;
    const qsizetype prefix = shown.indexOf(QLatin1String("Exception: "));
    // 11 is the length of "Exception: " with its space: "Exception: Server busy" becomes "Server
    // busy".
    if (prefix >= 0) shown.remove(prefix, 11);
    return shown;
}

QString inviteRewardEventLabel(const QString& key) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    if (key == u"register") return texts.inviteRewardEventRegister();
    if (key == u"first_publish") return texts.inviteRewardEventFirstPublish();
    if (key == u"first_payment") return texts.inviteRewardEventFirstPayment();
    // An event key without a text of its own still gets a readable row instead of an empty label.
    return key;
}

// Takes a pointer to a member of the colour scheme, so the caller names the role and the current
// theme supplies the value. Black stands in while there is no theme.
QColor inviteColour(QColor appearance::AppColorScheme::*role) {
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) return theme->scheme().*role;
    return QColor(Qt::black);
}

QLabel* inviteLabel(const QString& text, const char* style, const QString& objectName) {
    auto* label = new QLabel(text);
    // QLabel would otherwise guess the format and render text that looks like markup; user and
    // server texts must appear as typed.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setProperty("appText", QString::fromLatin1(style));
    if (!objectName.isEmpty()) label->setObjectName(objectName);
    return label;
}

QLabel* inviteErrorLabel(const QString& text, const QString& objectName) {
    // No text style: the style's colour would cover the error colour.
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setObjectName(objectName);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, inviteColour(&appearance::AppColorScheme::error));
    label->setPalette(palette);
    return label;
}

QLabel* inviteIcon(appearance::AppIconRole role, const QColor& colour, int side) {
    auto* label = new QLabel;
    label->setFixedSize(side, side);
    label->setPixmap(appearance::AppIcon::icon(role, colour, side).pixmap(side, side));
    return label;
}

namespace {

// One line of icon, wrapping text and an optional value at the right. Icon and value are aligned
// to the top, so they stay beside the first line when the text wraps. The label and value take
// their object names from the row's.
QWidget* ruleRow(const QString& objectName, appearance::AppIconRole role, const QString& text, const QString& trailing) {
    auto* row = new QWidget;
    row->setObjectName(objectName);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(10);
    const QColor primary = inviteColour(&appearance::AppColorScheme::primary);
    layout->addWidget(inviteIcon(role, primary, 18), 0, Qt::AlignTop);
    layout->addWidget(inviteLabel(text, "bodyMedium", objectName + QStringLiteral("-label")), 1);
    if (!trailing.isEmpty()) {
        // No text style here: the style's colour would cover the primary one.
        auto* value = new QLabel(trailing);
        value->setObjectName(objectName + QStringLiteral("-value"));
        value->setTextFormat(Qt::PlainText);
        QPalette palette = value->palette();
        palette.setColor(QPalette::WindowText, primary);
        value->setPalette(palette);
        layout->addWidget(value, 0, Qt::AlignTop);
    }
    return row;
}

}  // namespace

// One event can give two rows: inviterAmount 10 and inviteeAmount 5 under "register" give
// "invite-reward-inviter-register" and "invite-reward-invitee-register". With inviteeAmount 0 only
// the first is made.
QWidget* createInviteRewardRuleRows(const InviteRewardPolicy& policy) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    auto* rows = new QWidget;
    rows->setObjectName(QStringLiteral("invite-reward-rows"));
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    for (const auto& [key, rule] : policy.events) {
        if (!rule.hasReward()) continue;
        const QString label = inviteRewardEventLabel(key);
        if (rule.inviterAmount > 0) {
            column->addWidget(ruleRow(QStringLiteral("invite-reward-inviter-") + key, appearance::AppIconRole::personAdd,
                                      texts.inviteRewardInviterRow(label, wallet::formatCredits(rule.inviterAmount)),
                                      QString()));
        }
        if (rule.inviteeAmount > 0) {
            column->addWidget(ruleRow(QStringLiteral("invite-reward-invitee-") + key, appearance::AppIconRole::gift,
                                      texts.inviteRewardInviteeRow(label, wallet::formatCredits(rule.inviteeAmount)),
                                      QString()));
        }
    }
    // An unset cap and a cap of 0 both leave the row out. The test does not depend on the events
    // above, so the cap can be the only row.
    if (const std::optional<double> cap = policy.registerCap(); cap && *cap > 0) {
        column->addWidget(ruleRow(QStringLiteral("invite-reward-cap"), appearance::AppIconRole::trendingUp,
                                  texts.inviteRewardCapRow(),
                                  wallet::formatCredits(*cap) + QStringLiteral(" ") + texts.walletCurrencyName()));
    }
    return rows;
}

namespace {

// The back arrow only while there is a page to go back to. Asked each time
// the bar shows: a page is placed in its router after it is built.
class InviteBackWhenPoppable final : public QObject {
public:
    // Parented to the back arrow, so the filter is deleted along with it, and Qt then drops it
    // from the row it watches.
    InviteBackWhenPoppable(QWidget* back, QWidget* gap, std::function<app::AppNavigator*()> navigator)
        : QObject(back), back_(back), gap_(gap), navigator_(std::move(navigator)) {}

    // Reacts to the Show event of the row and shows either the arrow or the gap, so the title
    // keeps a left inset in both cases. Without a navigator the gap is shown. Between two Show
    // events the choice stands, even if the navigator changes. The event itself is passed on.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            const app::AppNavigator* current = navigator_ ? navigator_() : nullptr;
            const bool canGoBack = current != nullptr && current->canPop();
            back_->setVisible(canGoBack);
            gap_->setVisible(!canGoBack);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Neither widget is owned here; both are children of the watched row.
    QWidget* back_;
    QWidget* gap_;
    std::function<app::AppNavigator*()> navigator_;
};

}  // namespace

QWidget* createInviteAppBar(const QString& objectPrefix, const QString& title,
                            const std::function<app::AppNavigator*()>& navigator, QToolButton** refresh) {
    auto* row = new QWidget;
    row->setObjectName(objectPrefix + QStringLiteral("-app-bar-row"));
    row->setFixedHeight(56);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 0, 8, 0);
    layout->setSpacing(8);
    // The navigator is asked again at each click, since it may be null or another one than when
    // the bar was built.
    auto* back = new controls::SharedAppBarBackButton([navigator] {
        if (app::AppNavigator* above = navigator ? navigator() : nullptr) above->maybePop();
    });
    back->setObjectName(objectPrefix + QStringLiteral("-back"));
    layout->addWidget(back, 0, Qt::AlignVCenter);
    auto* gap = new QWidget;
    gap->setFixedWidth(12);
    layout->addWidget(gap);
    // The filter must watch the row and not the arrow: a hidden arrow gets no Show event and could
    // not bring itself back.
    row->installEventFilter(new InviteBackWhenPoppable(back, gap, navigator));
    QLabel* heading = inviteLabel(title, "titleMedium", objectPrefix + QStringLiteral("-title"));
    // inviteLabel() turns wrapping on; the bar has a fixed height, so the title stays on one line.
    heading->setWordWrap(false);
    layout->addWidget(heading, 1, Qt::AlignVCenter);
    // The caller gets a pointer to connect to but not ownership: the button belongs to the row.
    // With a null refresh no button is made.
    if (refresh != nullptr) {
        auto* button = new QToolButton;
        button->setObjectName(objectPrefix + QStringLiteral("-refresh"));
        button->setAutoRaise(true);
        button->setIconSize(QSize(22, 22));
        button->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::refresh));
        layout->addWidget(button, 0, Qt::AlignVCenter);
        *refresh = button;
    }
    auto* bar = new controls::AppGlassAppBar(row);
    bar->setObjectName(objectPrefix + QStringLiteral("-app-bar"));
    return bar;
}

}  // namespace quillory::invite
