/*
 * Builds the user's own page: an identity card, a card of content entries and a menu card in one
 * scrolling column, under a glass bar while the page is outside a utility panel. A change signal
 * from the session, settings, unread or update object runs refresh, which reads them all into one
 * LibraryMineView and hands it, or just its signedIn flag, to the cards. Their show methods
 * rewrite labels, trailing widgets and tap actions in place, so a tap on a card acts on the state
 * of the last refresh. Taps leave through open or openUntilClosed, which forward to callbacks in
 * the services. A missing state object leaves its part of the view at the defaults.
 */
#include "features/library/presentation/library_mine_page.h"
#include "shared/appearance/app_icon.h"

#include "features/library/presentation/library_bar_button.h"

#include "core/text.h"
#include "core/uncaught_failure.h"
#include "features/invite/presentation/growth_mine_preview.h"
#include "features/library/presentation/library_page_metrics.h"
#include "features/message/application/message_unread_controller.h"
#include "features/message/application/message_unread_notifier.h"
#include "features/settings/application/app_settings_notifier.h"
#include "features/settings/application/app_update_notifier.h"
#include "features/user/application/user_session_controller.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_tap_surface.h"
#include "shared/cards/card_theme.h"
#include "shared/cards/elided_label.h"
#include "shared/cards/user_avatar.h"
#include "shared/controls/app_glass_surface.h"
#include "shared/controls/shared_app_bar_back_button.h"
#include "shell/app_clipboard_service.h"
#include "shell/app_toast_service.h"
#include "shell/desktop_utility_dialog_scope.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace quillory::library {
namespace {

// Space above the first card; relayout adds the bar's height to it while there is a bar.
constexpr int kMineListTop = 12;
constexpr int kMineCardGap = 16;
constexpr int kMineSectionGap = 20;
constexpr int kMineAvatarRadius = 28;
constexpr int kMineRowIconSide = 24;
// Shared by the chevron and the lock, so a row keeps its text width when one replaces the other.
constexpr int kMineTrailingSide = 20;

// Paint handlers read the scheme at each paint, while icons and label colours take their value
// once, when they are built or set.
const appearance::AppColorScheme& mineScheme() { return cards::cardTheme().scheme(); }
QColor mineMutedColour() { return mineScheme().onSurfaceVariant; }

// What the page shows, read from the four shared states.
struct LibraryMineView {
    // A copy of the session state, so one refresh hands the same snapshot to all three cards.
    user::UserSessionState session;
    // The identity is an account's, also while it is being restored.
    bool shownAsUser = false;
    // An account identity with an access token.
    bool signedIn = false;
    QString penName;
    // Stays 0 without an unread controller, and then no badge is made.
    qint64 unread = 0;
    bool showsDot = false;

    // The trimmed account id, or an empty string without an identity. It does not look at
    // signedIn, so callers that need a signed-in user test both.
    QString userId() const { return session.identity ? text::trimmed(session.identity->id) : QString(); }
};

// Counts from 1 to 99 as the number, above as "99+".
QString libraryMineUnreadText(qint64 count) {
    // 99 gives "99" and 100 gives "99+". Zero would give "0", but the menu makes a badge only from
    // 1 up.
    return count > 99 ? QStringLiteral("99+") : QString::number(count);
}

QIcon libraryMineIcon(appearance::AppIconRole icon, const QColor& colour, int side) {
    return appearance::AppIcon::icon(icon, colour, side);
}

// Takes size and colour from the style but the weight from the argument, and keeps the label's
// font family. Since it sets the colour too, a caller that wants the muted colour has to set it
// afterwards.
void styleLibraryMineText(cards::ElidedLabel* label, const appearance::AppTextStyle& style, int weight) {
    QFont font = label->font();
    font.setPixelSize(style.pixelSize);
    font.setWeight(QFont::Weight(weight));
    label->setFont(font);
    label->setColour(style.color);
}

// The label has no parent yet; the layout it is added to gives it one, and with it an owner.
QLabel* libraryMineIconLabel(const QString& key, const QIcon& icon, int side) {
    auto* label = new QLabel;
    label->setObjectName(key);
    label->setFixedSize(side, side);
    label->setPixmap(icon.pixmap(side, side));
    return label;
}

// Makes a new label at each call. MenuItem::show deletes the trailing widget it replaces, so one
// label must not be shared between rows or kept for later.
QLabel* libraryMineChevron() {
    return libraryMineIconLabel(
        QStringLiteral("mine-row-chevron"),
        libraryMineIcon(appearance::AppIconRole::chevronRight, mineMutedColour(), kMineTrailingSide),
        kMineTrailingSide);
}

QLabel* libraryMineLock() {
    return libraryMineIconLabel(
        QStringLiteral("mine-row-lock"),
        appearance::AppIcon::icon(appearance::AppIconRole::lock, mineMutedColour(), kMineTrailingSide),
        kMineTrailingSide);
}

// The unread count on a red pill in white 11-pixel text.
class LibraryMineUnreadBadge final : public QLabel {
public:
    // Text and size are fixed here, so a changed count needs a new badge; MenuSection::show makes
    // one at each refresh.
    explicit LibraryMineUnreadBadge(qint64 count) : QLabel(libraryMineUnreadText(count)) {
        setObjectName(QStringLiteral("mine-unread-badge"));
        QFont small = font();
        small.setPixelSize(11);
        small.setWeight(QFont::DemiBold);
        setFont(small);
        const QFontMetrics metrics(small);
        const int height = metrics.height() + 4;
        // The width never drops below the height, so a single digit sits in a circle and not in a
        // narrow upright pill. With a height of 17, a text 4 wide gives 17 by 17, and one 20 wide
        // gives 32 by 17.
        setFixedSize(std::max(height, metrics.horizontalAdvance(text()) + 12), height);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(mineScheme().error);
        // A radius of half the height makes the ends full half circles at whatever width the text
        // needed.
        painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

// A 1-pixel line in the divider colour, indented on both sides.
class LibraryMineDivider final : public QWidget {
public:
    explicit LibraryMineDivider(int indent) : indent_(indent) {
        setObjectName(QStringLiteral("mine-divider"));
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // At width 300 and indent 16 the line runs 268 pixels from x 16. Below twice the indent
        // the length is held at 0, so nothing is drawn instead of a rectangle of negative width.
        painter.fillRect(QRect(indent_, 0, std::max(0, width() - 2 * indent_), 1), cards::cardTheme().tokens().divider);
    }

private:
    int indent_;
};

// A rounded card: filled, and outlined when an outline colour is given.
class LibraryMineCard : public QWidget {
public:
    LibraryMineCard(QColor fill, QColor outline, int radius) : fill_(fill), outline_(outline), radius_(radius) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(fill_);
        // A default-made QColor is invalid, which is how a card asks for no outline; UserCard
        // passes one.
        if (outline_.isValid()) {
            painter.setPen(QPen(outline_, 1));
            // The pen is centred on its path, so the half-pixel inset keeps the whole 1-pixel
            // stroke within the widget. Without it the outer half would be cut off at the edges.
            painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
        } else {
            painter.setPen(Qt::NoPen);
            painter.drawRoundedRect(QRectF(rect()), radius_, radius_);
        }
    }

private:
    QColor fill_;
    QColor outline_;
    int radius_;
};

// Passing the host installs the layout on it, and a widget takes only one layout, so call this
// once per host. Spacing starts at 0 because the cards place their own gaps and dividers; a column
// that wants spacing sets it afterwards.
QVBoxLayout* libraryMineColumn(QWidget* host, const QMargins& margins = {}) {
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(margins);
    column->setSpacing(0);
    return column;
}

// The settings gear, with a small dot while an update waits to be seen.
class LibraryMineSettingsButton final : public QToolButton {
public:
    // The flag is kept as a dynamic property, which changes nothing on screen by itself, so a
    // repaint is asked for as well.
    void setDot(bool dot) {
        setProperty("showsDot", dot);
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QToolButton::paintEvent(event);
        if (!property("showsDot").toBool()) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(mineScheme().error);
        // The dot is placed from the button's centre, not its corner, so it stays at the icon when
        // the button grows. In a 48 by 48 button its centre is at 32, 16 and it spans 28 to 36
        // across and 12 to 20 down.
        painter.drawEllipse(QPointF(width() / 2.0 + 8, height() / 2.0 - 8), 4, 4);
    }
};

// The bar's row over the glass, in the chrome surface colour.
class LibraryMineBarRow final : public QWidget {
public:
    LibraryMineBarRow() {
        setObjectName(QStringLiteral("mine-app-bar-row"));
        // The same offset and rounding as in relayout, so the row fills the bar exactly.
        setFixedHeight(int(std::lround(controls::glassTopBarOffset({}))));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), cards::cardTheme().chromeSurface());
    }
};

// Everything is taken by value because the coroutine may outlive the card that started it: its
// frame then holds the services and the id. The toast comes after the await, so a copy that throws
// shows no message and its error goes to the caller's spawnReported. Without a toast service the
// copy still takes place.
QCoro::Task<void> copyLibraryMineUserId(std::shared_ptr<app::AppClipboardService> clipboard,
                                        std::shared_ptr<const app::AppToastService> toast, QString id) {
    QCoro::Task<void> copying = clipboard->copyText(std::move(id));
    co_await copying;
    if (toast) toast->showInfo(l10n::AppLocalizations::of().mineUserIdCopied());
}

}  // namespace

// One row of the two cards: icon, title, subtitle and a trailing control
// (a chevron when none is given), in a rounded tap area.
class LibraryMinePage::MenuItem final : public cards::CardTapSurface {
public:
    // Builds the fixed parts with empty texts and no trailing widget or action; the row is
    // complete only after its first show.
    MenuItem(const QString& key, QIcon icon) {
        setObjectName(key);
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 10, 12, 10);
        row->setSpacing(16);
        auto* iconLabel = libraryMineIconLabel(QStringLiteral("mine-row-icon"), icon, kMineRowIconSide);
        row->addWidget(iconLabel, 0, Qt::AlignVCenter);
        auto* texts = new QWidget;
        auto* column = libraryMineColumn(texts);
        column->setSpacing(2);
        const appearance::AppTextStyles& styles = cards::cardTheme().textStyles();
        title_ = new cards::ElidedLabel(QString(), 1);
        title_->setObjectName(QStringLiteral("mine-row-title"));
        styleLibraryMineText(title_, styles.titleMedium, QFont::DemiBold);
        // Two lines: the longer hints do not fit the narrowest panel on one.
        subtitle_ = new cards::ElidedLabel(QString(), 2);
        subtitle_->setObjectName(QStringLiteral("mine-row-subtitle"));
        styleLibraryMineText(subtitle_, styles.bodySmall, QFont::Normal);
        subtitle_->setColour(mineMutedColour());
        column->addWidget(title_);
        column->addWidget(subtitle_);
        row->addWidget(texts, 1, Qt::AlignVCenter);
        // The trailing widget is the last item of this row, so show can simply append its
        // replacement.
        trailingSlot_ = row;
    }

    // Fills the row anew and may be called any number of times. The row takes ownership of
    // trailing, and null stands for the chevron. This name hides QWidget::show, so the cards
    // switch a row on and off with setVisible.
    void show(const QString& title, const QString& subtitle, QWidget* trailing, std::function<void()> action) {
        title_->setText(title);
        subtitle_->setText(subtitle);
        setAccessibleName(title);
        // Deleting the widget also takes it out of the layout. Without this each refresh would add
        // one more chevron, lock or badge beside the last.
        delete trailing_;
        trailing_ = trailing != nullptr ? trailing : libraryMineChevron();
        trailingSlot_->addWidget(trailing_, 0, Qt::AlignVCenter);
        setOnTap(std::move(action));
    }

protected:
    void enterEvent(QEnterEvent* event) override {
        cards::CardTapSurface::enterEvent(event);
        // paintEvent draws the hover tint from underMouse, so entering and leaving must each ask
        // for a repaint, or the tint would come late or stay behind.
        update();
    }
    void leaveEvent(QEvent* event) override {
        cards::CardTapSurface::leaveEvent(event);
        update();
    }
    void paintEvent(QPaintEvent*) override {
        // The row draws nothing of its own when not hovered, and the card's fill shows through.
        if (!underMouse()) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(appearance::withAlpha(mineScheme().onSurface, 0.06));
        painter.drawRoundedRect(QRectF(rect()), 16, 16);
    }

private:
    cards::ElidedLabel* title_;
    cards::ElidedLabel* subtitle_;
    QHBoxLayout* trailingSlot_;
    QWidget* trailing_ = nullptr;
};

// Who is using the program: avatar, name, numeric id with its copy button
// and a subtitle; its tap opens the account settings or the profile.
class LibraryMinePage::UserCard final : public LibraryMineCard {
public:
    // Lays out the fixed widgets only. Avatar and growth preview depend on the view, so show makes
    // them later.
    explicit UserCard(const LibraryMinePage& page)
        : LibraryMineCard(mineScheme().surfaceContainerLow, QColor(), 16), page_(page) {
        setObjectName(QStringLiteral("mine-user-card"));
        auto* column = libraryMineColumn(this, QMargins(16, 16, 16, 16));
        upper_ = new cards::CardTapSurface;
        upper_->setObjectName(QStringLiteral("mine-user-card-upper"));
        upper_->setCursor(Qt::PointingHandCursor);
        column->addWidget(upper_);
        row_ = new QHBoxLayout(upper_);
        row_->setContentsMargins(0, 0, 0, 0);
        row_->setSpacing(14);

        auto* texts = new QWidget;
        auto* textColumn = libraryMineColumn(texts);
        textColumn->setSpacing(4);
        auto* nameRow = new QHBoxLayout;
        nameRow->setContentsMargins(0, 0, 0, 0);
        nameRow->setSpacing(8);
        const appearance::AppTextStyles& styles = cards::cardTheme().textStyles();
        name_ = new cards::ElidedLabel(QString(), 1);
        name_->setObjectName(QStringLiteral("mine-user-name"));
        styleLibraryMineText(name_, styles.titleMedium, QFont::DemiBold);
        // Its own width while there is room, elided when there is not.
        name_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        nameRow->addWidget(name_, 0, Qt::AlignVCenter);
        id_ = new cards::ElidedLabel(QString(), 1);
        id_->setObjectName(QStringLiteral("mine-user-id"));
        styleLibraryMineText(id_, styles.bodySmall, QFont::Normal);
        id_->setColour(mineMutedColour());
        id_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        nameRow->addWidget(id_, 0, Qt::AlignVCenter);
        copy_ = new QToolButton;
        copy_->setObjectName(QStringLiteral("mine-user-id-copy"));
        copy_->setAutoRaise(true);
        copy_->setCursor(Qt::PointingHandCursor);
        copy_->setMinimumSize(32, 32);
        copy_->setIconSize(QSize(14, 14));
        copy_->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::copy, mineMutedColour(), 14));
        // The button is also the connection's context, so the connection ends with the button.
        QObject::connect(copy_, &QToolButton::clicked, copy_, [this] { copyId(); });
        nameRow->addWidget(copy_, 0, Qt::AlignVCenter);
        nameRow->addStretch(1);
        textColumn->addLayout(nameRow);
        subtitle_ = new cards::ElidedLabel(QString(), 2);
        subtitle_->setObjectName(QStringLiteral("mine-user-subtitle"));
        styleLibraryMineText(subtitle_, styles.bodySmall, QFont::Normal);
        subtitle_->setColour(mineMutedColour());
        textColumn->addWidget(subtitle_);
        row_->addWidget(texts, 1, Qt::AlignVCenter);
        row_->addWidget(libraryMineChevron(), 0, Qt::AlignVCenter);
        // The growth preview goes into the card's outer column, below the upper part, and so lies
        // outside the tap area that opens the account.
        growthSlot_ = column;
    }

    // The identity is dereferenced only behind shownAsUser, which refresh sets only when there is
    // an identity. A new use of it here needs the same guard.
    void show(const LibraryMineView& view) {
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        const std::optional<user::UserIdentity>& identity = view.session.identity;
        QString name = view.shownAsUser ? text::trimmed(identity->displayName) : QString();
        // The first name that is not blank wins: the account's display name, then the pen name
        // from the settings, then the localized anonymous name. A display name of two spaces with
        // the pen name "Lee" shows "Lee"; a guest starts at the pen name.
        if (name.isEmpty()) name = text::trimmed(view.penName);
        if (name.isEmpty()) name = l10n::textOf(QStringLiteral("userAnonymousDisplayName"));
        name_->setText(name);

        // Kept in a field because the copy button reads it later, so what is copied is what the
        // label shows. When it is empty, label and button are both hidden.
        numericId_ = view.shownAsUser ? text::trimmed(identity->quilloryNumericId.value_or(QString())) : QString();
        id_->setText(numericId_);
        id_->setVisible(!numericId_.isEmpty());
        copy_->setVisible(!numericId_.isEmpty());
        copy_->setToolTip(texts.mineUserIdCopied());
        copy_->setAccessibleName(texts.mineUserIdCopied());

        QString subtitle;
        // Restoring is tested first, since an account identity can already be there at that point
        // and its bio would otherwise show as if the session were ready.
        if (view.shownAsUser && view.session.status == user::UserSessionStatus::bootstrapping) {
            subtitle = texts.userSessionRestoring();
        } else if (!view.shownAsUser) {
            subtitle = texts.userContinueAsGuest();
        } else {
            subtitle = text::trimmed(identity->bio.value_or(QString()));
            // Not the bio field's length hint: under a name it read as the bio itself.
            if (subtitle.isEmpty()) subtitle = texts.mineUserNoBio();
        }
        subtitle_->setText(subtitle);

        // A guest's avatar gets no name, even when the card shows a pen name, so a new pen name
        // does not rebuild it.
        showAvatar(view.shownAsUser ? name : QString(),
                   view.shownAsUser ? identity->avatarUrl.value_or(QString()) : QString(), view.shownAsUser);

        showGrowth(view);
        const bool signedIn = view.signedIn;
        // The action captures signedIn by value and is set again at each show. An account identity
        // that is not signed in, as shownAsUser allows, goes to the profile and not to the account
        // settings.
        upper_->setOnTap([this, signedIn] {
            if (signedIn) {
                page_.open(QStringLiteral("settings-group"), {{QStringLiteral("groupId"), QStringLiteral("account")}});
            } else {
                page_.open(QStringLiteral("user-profile"));
            }
        });
    }

private:
    // The growth preview of a signed-in user with an id, made anew for another user.
    void showGrowth(const LibraryMineView& view) {
        const LibraryMinePageServices& services = page_.services_;
        const QString userId = view.userId();
        const bool shown = view.signedIn && services.growthRepository && !userId.isEmpty();
        // growthUserId_ is compared only while a preview exists, so the id left behind after a
        // sign-out has no effect.
        if (!shown || (growth_ != nullptr && growthUserId_ != userId)) {
            delete growth_;
            growth_ = nullptr;
        }
        if (!shown || growth_ != nullptr) return;
        growthUserId_ = userId;
        // The callback holds the page and not this card, as opening the route is the page's work.
        const LibraryMinePage* page = &page_;
        growth_ = new invite::GrowthMinePreview(
            services.growthRepository, userId,
            [page]() -> QCoro::Task<void> { return page->openUntilClosed(QStringLiteral("growth-home")); },
            services.lifecycle);
        growthSlot_->addWidget(growth_);
    }

    // Replaces the avatar only when name, address or kind differ from the last one. Refresh also
    // runs for unread counts and updates, and without the check each of those would build the
    // avatar anew.
    void showAvatar(const QString& name, const QString& url, bool asUser) {
        const AvatarKey key{name, url, asUser};
        if (avatar_ != nullptr && key == avatarKey_) return;
        avatarKey_ = key;
        delete avatar_;
        const QColor ink = mineScheme().onPrimaryContainer;
        const QIcon icon = asUser ? libraryMineIcon(appearance::AppIconRole::personFilled, ink, 28)
                                  : appearance::AppIcon::icon(appearance::AppIconRole::person, ink, 28);
        avatar_ = cards::createUserCircleAvatar(name, url, kMineAvatarRadius, icon, page_.services_.imageLoader.get());
        avatar_->setObjectName(QStringLiteral("mine-user-avatar"));
        avatar_->setProperty("guest", !asUser);
        // Index 0 keeps a rebuilt avatar to the left of the texts; adding it at the end would put
        // it after the chevron.
        row_->insertWidget(0, avatar_, 0, Qt::AlignVCenter);
    }

    // Does nothing without an id or a clipboard. The shared pointers and the id are copied into
    // the coroutine, which uses nothing of this card afterwards.
    void copyId() const {
        if (numericId_.isEmpty() || !page_.services_.clipboard) return;
        spawnReported(copyLibraryMineUserId(page_.services_.clipboard, page_.services_.toast, numericId_),
                      QStringLiteral("library-mine-copy-id"));
    }

    // All that decides how the avatar looks here. The defaulted comparison covers every field, so
    // one added later takes part in the rebuild check by itself.
    struct AvatarKey {
        QString name;
        QString url;
        bool asUser = false;
        bool operator==(const AvatarKey&) const = default;
    };

    const LibraryMinePage& page_;
    cards::CardTapSurface* upper_;
    QHBoxLayout* row_;
    QVBoxLayout* growthSlot_ = nullptr;
    // Null while no preview is shown; showGrowth relies on that to tell whether to make one.
    invite::GrowthMinePreview* growth_ = nullptr;
    QString growthUserId_;
    QWidget* avatar_ = nullptr;
    AvatarKey avatarKey_;
    cards::ElidedLabel* name_;
    cards::ElidedLabel* id_;
    QToolButton* copy_;
    cards::ElidedLabel* subtitle_;
    QString numericId_;
};

// The content entries: submissions, calls for works and cloud space.
class LibraryMinePage::ContentOpportunitySection final : public LibraryMineCard {
public:
    explicit ContentOpportunitySection(const LibraryMinePage& page)
        : LibraryMineCard(mineScheme().surface, mineScheme().outlineVariant, 20), page_(page) {
        setObjectName(QStringLiteral("mine-content-section"));
        auto* column = libraryMineColumn(this);
        submissions_ = new MenuItem(
            QStringLiteral("mine-submissions-entry"),
            libraryMineIcon(appearance::AppIconRole::uploadFile, mineMutedColour(), kMineRowIconSide));
        cloudSpace_ = new MenuItem(
            QStringLiteral("mine-cloud-space-entry"),
            libraryMineIcon(appearance::AppIconRole::cloud, mineMutedColour(), kMineRowIconSide));
        calls_ = new MenuItem(
            QStringLiteral("mine-calls-entry"),
            libraryMineIcon(appearance::AppIconRole::campaign, mineMutedColour(), kMineRowIconSide));
        column->addWidget(submissions_);
        column->addWidget(new LibraryMineDivider(16));
        column->addWidget(calls_);
        column->addWidget(new LibraryMineDivider(16));
        column->addWidget(cloudSpace_);
    }

    // Sets all three rows for the given state. For guests, submissions and cloud space carry a
    // lock and their tap opens the login with the entry's own path as "from"; calls for works
    // behave the same for both.
    void show(bool signedIn) {
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        const bool zh = texts.languageCode() == u"zh";
        // The actions capture the page pointer and the flag by value, never the locals of this
        // method by reference, because they run long after it has returned.
        const LibraryMinePage* page = &page_;
        submissions_->show(texts.mineMenuSubmissions(),
                           signedIn ? texts.mineMenuSubmissionsHint() : texts.mineMenuSubmissionsGuestHint(),
                           signedIn ? nullptr : libraryMineLock(), [page, signedIn] {
                               if (signedIn) {
                                   page->open(QStringLiteral("mine-submissions"));
                               } else {
                                   page->open(QStringLiteral("user-login"), {},
                                             {{QStringLiteral("from"), QStringLiteral("/mine/submissions")}});
                               }
                           });
        // The board's reads are open, so guests go straight in.
        calls_->show(texts.callListTitle(), texts.mineMenuCallsHint(), nullptr,
                     [page] { page->open(QStringLiteral("mine-calls")); });
        // These texts stand in the code and not in the localizations: Chinese for the language
        // code "zh", English for all others.
        cloudSpace_->show(zh ? QStringLiteral("云空间") : QStringLiteral("Cloud space"),
                          zh ? QStringLiteral("管理作品云端备份与空间用量")
                             : QStringLiteral("Manage cloud backups and storage usage"),
                          signedIn ? nullptr : libraryMineLock(), [page, signedIn] {
                              if (signedIn) {
                                  page->open(QStringLiteral("cloud-space"));
                              } else {
                                  page->open(QStringLiteral("user-login"), {},
                                            {{QStringLiteral("from"), QStringLiteral("/cloud-space")}});
                              }
                          });
    }

private:
    const LibraryMinePage& page_;
    MenuItem* submissions_;
    MenuItem* calls_;
    MenuItem* cloudSpace_;
};

// The administration row, shown only once the access check allowed it.
class LibraryMinePage::CallAdminMenuEntry final : public QWidget {
public:
    // Takes a parent at once, so it is never a window of its own. The row's texts are set once
    // here; a later refresh of the menu does not touch them.
    CallAdminMenuEntry(const LibraryMinePage& page, QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("mine-call-admin"));
        auto* column = libraryMineColumn(this);
        column->addWidget(new LibraryMineDivider(0));
        auto* row = new MenuItem(
            QStringLiteral("mine-call-admin-entry"),
            libraryMineIcon(appearance::AppIconRole::accountShield, mineMutedColour(), kMineRowIconSide));
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        const LibraryMinePage* owner = &page;
        row->show(texts.mineMenuCallAdmin(), texts.mineMenuCallAdminHint(), nullptr,
                  [owner] { owner->open(QStringLiteral("call-admin-console")); });
        column->addWidget(row);
        // Hidden explicitly, which also keeps the layout from showing it with its card. The check
        // alone turns it visible, divider included.
        setVisible(false);
    }

    // Once the entry sits in its card: a quick answer may show it at once.
    void startCheck(const LibraryMineCallAdminAccess& access) {
        spawnReported(check(QPointer<CallAdminMenuEntry>(this), access), QStringLiteral("library-mine-call-admin"));
    }

private:
    // Static, with a guarded pointer in place of this, because the menu may delete the entry while
    // the answer is pending. The access function is a copy in the coroutine's frame, so it lasts
    // until the answer is there.
    static QCoro::Task<void> check(QPointer<CallAdminMenuEntry> self, LibraryMineCallAdminAccess access) {
        bool allowed = false;
        try {
            QCoro::Task<bool> asking = access();
            allowed = co_await asking;
        } catch (...) {
            // A refused or failed check keeps the row hidden, without a message.
            co_return;
        }
        // The pointer is null if the entry was deleted during the await, for example by a
        // sign-out. This test must stay between the await and the first use of self.
        if (self.isNull()) co_return;
        self->hasAccess_ = allowed;
        self->setVisible(allowed);
    }

    bool hasAccess_ = false;
};

// The menu: messages, invitations, the two wallets and the administration.
class LibraryMinePage::MenuSection final : public LibraryMineCard {
public:
    explicit MenuSection(const LibraryMinePage& page)
        : LibraryMineCard(mineScheme().surface, mineScheme().outlineVariant, 20), page_(page) {
        setObjectName(QStringLiteral("mine-menu-section"));
        column_ = libraryMineColumn(this);
        const QColor muted = mineMutedColour();
        messages_ = new MenuItem(QStringLiteral("mine-messages-entry"),
                                 libraryMineIcon(appearance::AppIconRole::mail, muted, kMineRowIconSide));
        invites_ = new MenuItem(QStringLiteral("mine-invites-entry"),
                                libraryMineIcon(appearance::AppIconRole::personAdd, muted, kMineRowIconSide));
        wallet_ = new MenuItem(QStringLiteral("mine-wallet-entry"),
                               libraryMineIcon(appearance::AppIconRole::coins, muted, kMineRowIconSide));
        // Kept in a field, unlike the other dividers, because it is hidden and shown together with
        // the cash wallet row.
        cashDivider_ = new LibraryMineDivider(0);
        cashWallet_ = new MenuItem(QStringLiteral("mine-cash-wallet-entry"),
                                   libraryMineIcon(appearance::AppIconRole::wallet, muted, kMineRowIconSide));
        column_->addWidget(messages_);
        column_->addWidget(new LibraryMineDivider(0));
        column_->addWidget(invites_);
        column_->addWidget(new LibraryMineDivider(0));
        column_->addWidget(wallet_);
        column_->addWidget(cashDivider_);
        column_->addWidget(cashWallet_);
    }

    void show(const LibraryMineView& view) {
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        const bool signedIn = view.signedIn;
        const LibraryMinePage* page = &page_;
        // Makes the tap action for a row that needs an account: signed in it opens the route,
        // otherwise the login with the given path as "from". The inner lambda copies both strings,
        // since the parameters are gone by the time of the tap.
        const auto lockedOr = [page, signedIn](const QString& route, const QString& from) {
            return [page, signedIn, route, from] {
                if (signedIn) {
                    page->open(route);
                } else {
                    page->open(QStringLiteral("user-login"), {}, {{QStringLiteral("from"), from}});
                }
            };
        };
        // A count comes before the other two choices. With 120 unread the row shows "99+", also
        // for a guest; with none it shows the chevron when signed in, through the null, and the
        // lock when not.
        QWidget* messagesTrailing = view.unread >= 1 ? new LibraryMineUnreadBadge(view.unread)
                                    : signedIn       ? nullptr
                                                     : libraryMineLock();
        messages_->show(texts.mineMenuMessages(),
                        signedIn ? texts.mineMenuMessagesHint() : texts.mineMenuMessagesGuestHint(), messagesTrailing,
                        lockedOr(QStringLiteral("message-center"), QStringLiteral("/messages")));
        invites_->show(texts.mineMenuInvites(), signedIn ? texts.mineMenuInviteHint() : texts.mineMenuInviteGuestHint(),
                       signedIn ? nullptr : libraryMineLock(),
                       lockedOr(QStringLiteral("invite-center"), QStringLiteral("/invite")));
        wallet_->show(texts.walletSettingsTitle(), texts.walletSettingsDescription(),
                      signedIn ? nullptr : libraryMineLock(),
                      lockedOr(QStringLiteral("wallet-home"), QStringLiteral("/wallet")));

        // The identity is tested first, as a guest may have none. The row then needs all of a
        // signed-in session, an eligible identity and a platform other than iOS.
        const bool cashEligible = view.session.identity && view.session.identity->cashWalletEligible;
        const bool cash = signedIn && cashEligible && !page->services_.platform.isIOS;
        // Both change together, or a hidden row would leave its divider at the card's lower edge.
        cashDivider_->setVisible(cash);
        cashWallet_->setVisible(cash);
        // Needs no login branch, as the row is visible only when signed in.
        cashWallet_->show(texts.cashWalletPageTitle(), texts.cashWalletSettingsDescription(), nullptr,
                          [page] { page->open(QStringLiteral("cash-wallet-home")); });

        // A new entry, and so a new access check, each time the row comes back.
        const bool admin = signedIn && static_cast<bool>(page->services_.callAdminAccess);
        if (!admin) {
            // Deleting the entry also ends the effect of a check still under way, because its
            // guarded pointer turns null. Setting the field to null lets the next sign-in make a
            // new entry; while one exists, a refresh neither replaces it nor asks again.
            delete callAdmin_;
            callAdmin_ = nullptr;
        } else if (callAdmin_ == nullptr) {
            callAdmin_ = new CallAdminMenuEntry(*page, this);
            column_->addWidget(callAdmin_);
            callAdmin_->startCheck(page->services_.callAdminAccess);
        }
    }

private:
    const LibraryMinePage& page_;
    QVBoxLayout* column_;
    MenuItem* messages_;
    MenuItem* invites_;
    MenuItem* wallet_;
    QWidget* cashDivider_;
    MenuItem* cashWallet_;
    CallAdminMenuEntry* callAdmin_ = nullptr;
};

LibraryMinePage::LibraryMinePage(LibraryMinePageServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("library-mine-page"));
    markLibraryHost(this);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("mine-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    scroll_ = scroll;
    list_ = new QWidget;
    list_->setObjectName(QStringLiteral("mine-list"));
    list_->setAutoFillBackground(false);
    auto* column = libraryMineColumn(list_);
    // The cards keep a reference to this page and read its services, so services_ has to be set
    // before they are made, as the initializer list does.
    userCard_ = new UserCard(*this);
    content_ = new ContentOpportunitySection(*this);
    menu_ = new MenuSection(*this);
    column->addWidget(userCard_);
    column->addSpacing(kMineCardGap);
    column->addWidget(content_);
    column->addSpacing(kMineSectionGap);
    column->addWidget(menu_);
    // On a tall page the spare height goes below the cards and does not stretch them.
    column->addStretch(1);
    scroll->setWidget(list_);

    if (services_.session) {
        // All four signals lead to the same refresh, which reads everything again and so does not
        // need to know what changed. With the page as receiver, the connections end when it is
        // destroyed.
        connect(services_.session.get(), &user::UserSessionController::changed, this, &LibraryMinePage::refresh);
    }
    if (services_.settings) {
        connect(services_.settings.get(), &settings::AppSettingsNotifier::changed, this, &LibraryMinePage::refresh);
    }
    if (services_.unread) {
        connect(&services_.unread->notifier(), &message::MessageUnreadNotifier::changed, this,
                &LibraryMinePage::refresh);
    }
    if (services_.updates) {
        connect(services_.updates.get(), &settings::AppUpdateNotifier::changed, this, &LibraryMinePage::refresh);
    }
    // Must come after the scroll area, list and cards exist, as it may run refresh and relayout
    // itself. Both still follow here because inside a panel syncChrome finds nothing to do and
    // returns early, which would leave the cards empty and without margins.
    syncChrome();
    refresh();
    relayout();
}

LibraryMinePage::~LibraryMinePage() = default;

bool LibraryMinePage::event(QEvent* event) {
    // The base class handles the event first, so syncChrome looks at the page in its new place.
    const bool handled = QWidget::event(event);
    // The route builder makes the page before its stack places it in a panel.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) syncChrome();
    return handled;
}

void LibraryMinePage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

// The single way state reaches the widgets. The view lives only for this call, so a card copies
// what its tap actions need. Without a session the page is a guest's; without settings, unread or
// updates the pen name is empty, the count 0 and the dot off.
void LibraryMinePage::refresh() {
    LibraryMineView view;
    if (services_.session) view.session = services_.session->state();
    view.shownAsUser = view.session.identity && view.session.identity->isAuthenticatedKind();
    view.signedIn = view.session.isAuthenticated();
    if (services_.settings) view.penName = services_.settings->value().penName;
    if (services_.unread) view.unread = services_.unread->notifier().value().allCount;
    view.showsDot = services_.updates && services_.updates->value().showsDot();

    // The bar's buttons are null inside a panel. The home button needs a user id as well, since
    // its route carries that id.
    if (homeButton_ != nullptr) homeButton_->setVisible(view.signedIn && !view.userId().isEmpty());
    // The cast relies on syncChrome, which makes this button as a LibraryMineSettingsButton;
    // another type there would break it.
    if (settingsButton_ != nullptr) static_cast<LibraryMineSettingsButton*>(settingsButton_)->setDot(view.showsDot);
    userCard_->show(view);
    content_->show(view.signedIn);
    menu_->show(view);
}

// Called on construction, on each change of parent and on each show, so it has to do nothing when
// the bar already fits the place.
void LibraryMinePage::syncChrome() {
    // The bar exists exactly while the page is outside a panel.
    const bool inside = app::DesktopUtilityDialogScope::isInside(this);
    // Inside without a bar compares true with true, outside with a bar false with false, and both
    // return. The two mixed cases go on: inside with a bar deletes it, outside without one builds
    // it.
    if (inside == (bar_ == nullptr)) return;
    if (inside) {
        delete bar_;
        // The buttons are descendants of the bar and go with it, so their pointers are cleared in
        // the same step; refresh tests them before use.
        bar_ = homeButton_ = settingsButton_ = nullptr;
    } else {
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        const QColor ink = mineScheme().onSurface;
        auto* row = new LibraryMineBarRow;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(4, 0, 4, 0);
        layout->setSpacing(0);
        // The tap reads the session as it is then, not the id from the last refresh. It needs the
        // session object, and refresh keeps the button hidden until there is one with a signed-in
        // user.
        homeButton_ = styleLibraryBarButton(
            new QToolButton, QStringLiteral("mine-author-home-button"), texts.communityAuthorProfileTitle(),
            appearance::AppIcon::icon(appearance::AppIconRole::home, ink, 24), [this] {
                const std::optional<user::UserIdentity>& identity = services_.session->state().identity;
                open(QStringLiteral("community-author-profile"),
                     {{QStringLiteral("authorId"), identity ? text::trimmed(identity->id) : QString()}});
            });
        settingsButton_ = styleLibraryBarButton(
            new LibraryMineSettingsButton, QStringLiteral("mine-settings-button"), texts.settingsTitle(),
            appearance::AppIcon::icon(appearance::AppIconRole::settings, ink, 24),
            [this] { open(QStringLiteral("settings")); });
        layout->addWidget(homeButton_, 0, Qt::AlignVCenter);
        layout->addStretch(1);
        layout->addWidget(settingsButton_, 0, Qt::AlignVCenter);
        auto* bar = new controls::AppGlassAppBar(row, this);
        bar->setObjectName(QStringLiteral("mine-app-bar"));
        // A child added to a page that is already visible stays hidden until it is shown
        // explicitly.
        bar->show();
        bar_ = bar;
        // New buttons start out visible and without a dot, so the current state is applied to them
        // at once and not only with the next change signal.
        refresh();
    }
    relayout();
}

// The scroll area takes the whole page, also under the bar, and the bar's height becomes part of
// the list's top margin. The first card thus starts below the glass, while scrolled content passes
// beneath it. With a bar 56 high the top is 12 + 56 = 68; in a panel it is 12.
void LibraryMinePage::relayout() {
    scroll_->setGeometry(rect());
    int top = kMineListTop;
    if (bar_ != nullptr) {
        const int barHeight = int(std::lround(controls::glassTopBarOffset({})));
        bar_->setGeometry(0, 0, width(), barHeight);
        // Keeps the bar above the scroll area, which covers the same strip.
        bar_->raise();
        top += barHeight;
    }
    list_->layout()->setContentsMargins(libraryPageBodyPadding(this, top));
}

// Finishes when the opened route is closed, which the growth preview awaits. The name is taken by
// value because a reference could dangle while the coroutine is suspended. After the await nothing
// of the page is read.
QCoro::Task<void> LibraryMinePage::openUntilClosed(QString routeName) const {
    // Without the awaiting callback the route is merely pushed, and the task completes at once,
    // not when the route closes.
    if (!services_.pushUntilClosed) {
        open(routeName);
        co_return;
    }
    QCoro::Task<void> opening = services_.pushUntilClosed(routeName);
    co_await opening;
}

void LibraryMinePage::open(const QString& routeName, const QHash<QString, QString>& pathParameters,
                           const QList<std::pair<QString, QString>>& queryParameters) const {
    // Without a push callback a tap has no effect.
    if (services_.push) services_.push(routeName, pathParameters, queryParameters);
}

}  // namespace quillory::library

#include "moc_library_mine_page.cpp"
