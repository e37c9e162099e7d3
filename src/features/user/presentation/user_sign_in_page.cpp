/*
 * Builds the sign-in page and runs the sign-ins started from it. The constructor creates the
 * widgets, then calls refresh(), which derives visibility, texts, enabled states and submit
 * handlers from the configuration, the session and the page's own flags. Typing, a tab click, the
 * code countdown and a session change all lead back to refresh(), so state is changed first and
 * drawn there. The sign-ins are coroutines that await the session, check through a QPointer that
 * the page still exists, and end in finishSignIn() or showSessionError(). services_.config must
 * not be null; without a session no sign-in is started.
 */
#include "features/user/presentation/user_sign_in_page.h"

#include "core/spawn_logged.h"
#include "core/text.h"
#include "features/user/application/user_session_notifier.h"
#include "features/user/domain/user_auth_error.h"
#include "features/user/presentation/legacy_ambrel_credentials_dialog.h"
#include "features/user/presentation/legacy_method_sheet.h"
#include "features/user/presentation/user_auth_page_frame.h"
#include "features/user/presentation/user_code_countdown.h"
#include "features/user/presentation/user_form_field.h"
#include "features/user/presentation/user_page_support.h"
#include "features/user/presentation/user_tap_target.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/app_primary_action_button.h"
#include "shared/controls/shared_agreement_checkbox.h"
#include "shared/controls/shared_app_bar_back_button.h"
#include "shared/controls/tinted_icon.h"
#include "shared/forms/form_input_rules.h"
#include "shell/app_panel.h"
#include "shell/app_popover.h"
#include "shell/app_surface.h"
#include "shell/app_toast_service.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>


namespace quillory::user {
namespace {

// Pixel sizes of a provider entry: the outlined circle, and the mark centred inside it.
constexpr int kSignInProviderTarget = 52;
constexpr int kSignInProviderMark = 28;
constexpr int kSignInProviderSpacing = 28;
constexpr int kSignInProviderRowSpacing = 18;
// An entry is at least 52 + 8 = 60 pixels wide, so a full row needs at least 5 * 60 + 4 * 28 = 412
// pixels. Raising this number or the spacing widens that minimum.
constexpr int kSignInProvidersPerRow = 5;
constexpr int kSignInLegacyButtonHeight = 48;

QString signInText(const char* key) { return l10n::textOf(QLatin1String(key)); }

// The providers the page draws as an entry, in the configuration's order.
QList<UserLoginMethod> signInProviderMethods(const QList<UserLoginMethod>& effective) {
    QList<UserLoginMethod> providers;
    for (const UserLoginMethod method : effective) {
        // These two have a form of their own on the page, so an entry would offer them twice. For
        // example emailPassword, wechat, phoneOtp, github gives wechat, github.
        if (method != UserLoginMethod::emailPassword && method != UserLoginMethod::phoneOtp) providers.append(method);
    }
    return providers;
}

// The asset of a method's mark; empty for those drawn as an icon.
QString signInProviderAsset(UserLoginMethod method) {
    // The returned name is also the file name of the SVG that signInProviderMark() looks for, so
    // the two must change together. GitHub has no asset here and is drawn with the login icon.
    switch (method) {
    case UserLoginMethod::wechat: return QStringLiteral("wechat");
    case UserLoginMethod::google: return QStringLiteral("google");
    case UserLoginMethod::apple: return QStringLiteral("apple");
    case UserLoginMethod::huawei: return QStringLiteral("huawei");
    case UserLoginMethod::qq: return QStringLiteral("qq");
    case UserLoginMethod::emailPassword:
    case UserLoginMethod::phoneOtp:
    case UserLoginMethod::github: break;
    }
    return {};
}

// Apple takes the scheme's onSurface, which lets its mark follow the light or dark theme. A method
// without a colour of its own falls through to the scheme's primary.
QColor signInProviderTint(UserLoginMethod method, const appearance::AppColorScheme& scheme) {
    switch (method) {
    case UserLoginMethod::wechat: return QColor(0x07, 0xC1, 0x60);
    case UserLoginMethod::google: return QColor(0x42, 0x85, 0xF4);
    case UserLoginMethod::huawei: return QColor(0xCE, 0x0E, 0x2D);
    case UserLoginMethod::qq: return QColor(0x12, 0xB7, 0xF5);
    case UserLoginMethod::phoneOtp:
    case UserLoginMethod::apple: return scheme.onSurface;
    case UserLoginMethod::emailPassword:
    case UserLoginMethod::github: break;
    }
    return scheme.primary;
}

// Picks between an icon from the app's icon set and an SVG below the asset folder. A method
// without an asset gets the tinted icon and never touches the disk.
QIcon signInProviderMark(UserLoginMethod method, const QString& assetFolder, const QColor& tint) {
    const QString asset = signInProviderAsset(method);
    if (asset.isEmpty()) {
        return appearance::AppIcon::icon(method == UserLoginMethod::phoneOtp
                                             ? appearance::AppIconRole::smartphone
                                             : appearance::AppIconRole::login,
                                         tint, kSignInProviderMark);
    }
    const QString path = QDir(assetFolder).filePath(QStringLiteral("icon/auth_providers/%1.svg").arg(asset));
    // An empty folder would make the path relative to the working directory, so it is ruled out
    // explicitly. The null icon returned for a missing file paints nothing; the entry then still
    // shows its circle and label and stays clickable.
    if (assetFolder.isEmpty() || !QFileInfo::exists(path)) return {};
    const QIcon drawn(path);
    // The marks whose tint follows the theme are repainted in it.
    return method == UserLoginMethod::apple ? controls::tintedIcon(drawn, tint, kSignInProviderMark) : drawn;
}

// A round outlined target with the method's mark, and its label below.
class UserSignInProviderEntry final : public UserTapTarget {
public:
    UserSignInProviderEntry(QIcon mark, const QString& label, QWidget* parent)
        : UserTapTarget(label, parent), mark_(std::move(mark)) {
        const int labelHeight = fontMetrics().height();
        // The width follows the label but never drops below the circle plus 8 pixels: a 40 pixel
        // label gives max(60, 48) = 60, a 90 pixel label gives 98. The height is the circle, a gap
        // of 6 and one line of text. paintEvent() relies on the same 6.
        setFixedSize(std::max(kSignInProviderTarget + 8, fontMetrics().horizontalAdvance(label) + 8),
                     kSignInProviderTarget + 6 + labelHeight);
    }

protected:
    // Draws everything itself from the current scheme, so a repaint picks up a changed outline or
    // text colour. The mark is different: its tint was fixed when the entry was built.
    void paintEvent(QPaintEvent*) override {
        const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The half pixel offset and the size reduced by one keep the 1 pixel outline on whole
        // pixels and inside the widget. In a 60 pixel wide entry the circle starts at x = 4.5 and
        // is 51 wide, so its centre is at 30 and the mark starts at 30 - 14 = 16.
        const QRectF circle((width() - kSignInProviderTarget) / 2.0 + 0.5, 0.5, kSignInProviderTarget - 1,
                            kSignInProviderTarget - 1);
        painter.setPen(QPen(isEnabled() ? scheme.outlineVariant : appearance::withAlpha(scheme.outlineVariant, 0.5), 1));
        painter.setBrush(isHighlighted() ? appearance::withAlpha(scheme.onSurface, 0.06) : QColor(Qt::transparent));
        painter.drawEllipse(circle);
        const QRect markRect(int(circle.center().x()) - kSignInProviderMark / 2,
                             int(circle.center().y()) - kSignInProviderMark / 2, kSignInProviderMark,
                             kSignInProviderMark);
        mark_.paint(&painter, markRect, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
        painter.setPen(isEnabled() ? scheme.onSurface : appearance::withAlpha(scheme.onSurface, 0.38));
        painter.drawText(QRect(0, kSignInProviderTarget + 6, width(), height() - kSignInProviderTarget - 6),
                         Qt::AlignHCenter | Qt::AlignTop, text());
    }

private:
    QIcon mark_;
};

}  // namespace

// The agreement flag is computed from services_, so services_ has to be initialised before it. It
// starts false on Android only; on iOS the box is shown already ticked, and elsewhere there is no
// box and ensureAgreement() does not ask.
UserSignInPage::UserSignInPage(UserSignInPageServices services, std::optional<QString> from, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      from_(std::move(from)),
      agreementAccepted_(!services_.platform.isAndroid) {
    setObjectName(QStringLiteral("user-sign-in-page"));
    setProperty("appRole", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    // Has to exist before the first refresh(), which reads the remaining seconds. Its callback
    // redraws the page, so the text and state of the send button follow the count.
    countdown_ = new UserCodeCountdown(services_.timers, [this] { refresh(); }, this);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(buildAppBar());

    const UserAuthPageFrame frame = addUserAuthScrollBody(*this, *root, QStringLiteral("user-login"));
    QWidget* body = frame.body;
    QVBoxLayout* column = frame.column;

    auto* subtitle = userAuthLabel(signInText("userLoginSubtitle"), "bodyMedium", body);
    subtitle->setObjectName(QStringLiteral("user-login-subtitle"));
    column->addWidget(subtitle);

    tabSelector_ = new QWidget(body);
    tabSelector_->setObjectName(QStringLiteral("user-login-tab-selector"));
    auto* segments = new QHBoxLayout(tabSelector_);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(8);
    tabs_ = new QButtonGroup(tabSelector_);
    tabs_->setExclusive(true);
    const std::pair<SignInTab, const char*> segmentKeys[] = {{SignInTab::account, "userLoginSectionAccount"},
                                                             {SignInTab::fast, "userLoginTabFast"}};
    for (const auto& [tab, key] : segmentKeys) {
        auto* segment = new QPushButton(signInText(key), tabSelector_);
        segment->setObjectName(tab == SignInTab::account ? QStringLiteral("user-login-tab-account")
                                                         : QStringLiteral("user-login-tab-fast"));
        segment->setCheckable(true);
        segment->setCursor(Qt::PointingHandCursor);
        // The tab's enum value is the button's id. The click handler below turns the id back into
        // a SignInTab, and refresh() finds the button by it.
        tabs_->addButton(segment, int(tab));
        segments->addWidget(segment, 1);
    }
    // idClicked comes from a user's click and not from setChecked(), so refresh() can check a
    // segment without ending up here again.
    connect(tabs_, &QButtonGroup::idClicked, this, [this](int id) {
        selectedTab_ = SignInTab(id);
        refresh();
    });
    column->addWidget(tabSelector_);

    // Both forms are built once and stay alive; refresh() only shows one and hides the other. What
    // was typed in one tab is therefore still there after switching to the other and back.
    accountForm_ = buildAccountForm();
    column->addWidget(accountForm_);
    phoneForm_ = buildPhoneForm();
    column->addWidget(phoneForm_);

    accountLinks_ = new QWidget(body);
    auto* links = new QHBoxLayout(accountLinks_);
    links->setContentsMargins(0, 0, 0, 0);
    forgotPassword_ = userAuthTextButton(signInText("userForgotPasswordTitle"), QStringLiteral("user-login-forgot-password"),
                                       accountLinks_);
    register_ = userAuthTextButton(signInText("userRegisterSubmit"), QStringLiteral("user-login-register"), accountLinks_);
    links->addWidget(forgotPassword_);
    links->addStretch(1);
    links->addWidget(register_);
    connect(forgotPassword_, &QPushButton::clicked, this,
            [this] { services_.navigation.push(QStringLiteral("user-forgot-password")); });
    // The return location travels along to registration, so that it is not lost when the user goes
    // there first.
    connect(register_, &QPushButton::clicked, this,
            [this] { services_.navigation.push(QStringLiteral("user-register"), userAuthFromQuery(from_)); });
    column->addWidget(accountLinks_);

    legacy_ = userAuthButton(signInText("migrationLegacyAccountSignIn"),
                             QStringLiteral("user-login-legacy-account"), body);
    legacy_->setProperty("appButton", QStringLiteral("outlined"));
    legacy_->setFixedHeight(kSignInLegacyButtonHeight);
    connect(legacy_, &QPushButton::clicked, this,
            [this] { spawnLogged(signInWithLegacyAccount(), QStringLiteral("[UserSignInPage] legacy sign-in: ")); });
    column->addWidget(legacy_);

    providerSection_ = new QWidget(body);
    providerSection_->setObjectName(QStringLiteral("user-login-providers"));
    auto* providers = new QVBoxLayout(providerSection_);
    providers->setContentsMargins(0, 8, 0, 0);
    providers->setSpacing(14);
    auto* caption = userAuthLabel(signInText("userLoginSectionThirdParty"), "bodySmall", providerSection_);
    caption->setAlignment(Qt::AlignHCenter);
    providers->addWidget(caption);
    // Left empty here. rebuildProviders() fills it during refresh(), because the configured
    // providers decide how many rows there are.
    providerRows_ = new QVBoxLayout;
    providerRows_->setSpacing(kSignInProviderRowSpacing);
    providers->addLayout(providerRows_);
    column->addWidget(providerSection_);

    // The box exists on Android and iOS only, the same platforms on which ensureAgreement() may
    // ask.
    if (services_.platform.isAndroid || services_.platform.isIOS) {
        agreement_ = new controls::SharedAgreementCheckbox(
            agreementAccepted_,
            controls::SharedAgreementTexts{signInText("userRegisterAgreementPrefix"),
                                           signInText("userRegisterAgreementTermsLabel"),
                                           signInText("userRegisterAgreementConnector"),
                                           signInText("userRegisterAgreementPrivacyLabel")},
            body);
        agreement_->setObjectName(QStringLiteral("user-login-agreement"));
        const auto openTerms = [this] { services_.navigation.push(QStringLiteral("settings-about-terms")); };
        agreement_->setLinkActions(openTerms, openTerms);
        connect(agreement_, &controls::SharedAgreementCheckbox::changed, this,
                [this](bool ticked) { agreementAccepted_ = ticked; });
        column->addWidget(agreement_);
    }

    // The page is the context object of the connection, so Qt drops it when the page is destroyed
    // and the lambda cannot run on a dead page.
    if (services_.session != nullptr) connect(services_.session, &UserSessionNotifier::changed, this, [this] { refresh(); });
    // Must stay the last step: refresh() touches the widgets created above without testing them
    // for null.
    refresh();
}

UserSignInPage::~UserSignInPage() = default;

// Decides whether the page may send the user back to where they came from. A blank location gives
// none, and neither does a sign-in address, which would lead straight back to this page:
// "/login?x=1" is dropped, while " /notes " is returned as "/notes". The test is on the prefix, so
// every path that begins with one of the two strings is dropped.
std::optional<QString> UserSignInPage::returnLocation(const std::optional<QString>& from) {
    const QString target = from.value_or(QString()).trimmed();
    if (target.isEmpty() || target.startsWith(u"/login") || target.startsWith(u"/user/login")) return std::nullopt;
    return target;
}

QWidget* UserSignInPage::buildAppBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("user-login-app-bar"));
    bar->setProperty("appRole", QStringLiteral("topBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setFixedHeight(56);
    auto* row = new QHBoxLayout(bar);
    // The surface decides how the page is left: a close button at the end of the bar on a desktop
    // surface, a back button at its start otherwise. With nothing to pop, back goes to the profile
    // and close goes to the home page.
    const bool desktopSurface = services_.platform.isDesktopSurfaceOf(app::AppSurfaceContext::of(this).themeTarget);
    row->setContentsMargins(desktopSurface ? 16 : 4, 0, 8, 0);
    row->setSpacing(4);
    if (!desktopSurface) {
        auto* back = new controls::SharedAppBarBackButton([this] { services_.navigation.popOrGoNamed(QStringLiteral("user-profile")); },
                                                          std::nullopt, 0, bar);
        back->setObjectName(QStringLiteral("user-login-back"));
        row->addWidget(back, 0, Qt::AlignVCenter);
    }
    title_ = userAuthLabel(signInText("userLoginTitle"), "titleMedium", bar);
    title_->setObjectName(QStringLiteral("user-login-title"));
    title_->setWordWrap(false);
    row->addWidget(title_, 1, Qt::AlignVCenter);
    if (desktopSurface) {
        auto* close = new QToolButton(bar);
        close->setObjectName(QStringLiteral("desktop-auth-close"));
        close->setAutoRaise(true);
        close->setCursor(Qt::PointingHandCursor);
        close->setFixedSize(40, 40);
        close->setIconSize(QSize(20, 20));
        close->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::close,
                                                 cards::cardTheme().scheme().onSurface, 20));
        // The text is looked up in Qt's own translation context, so it follows Qt's installed
        // catalogue and not the app's localisation keys. Without a matching translation it stays
        // "Close".
        close->setToolTip(QCoreApplication::translate("QPlatformTheme", "Close"));
        close->setAccessibleName(close->toolTip());
        connect(close, &QToolButton::clicked, this, [this] { closePage(); });
        row->addWidget(close, 0, Qt::AlignVCenter);
    }
    return bar;
}

// The form is created as a child of the page; adding it to the column in the constructor moves it
// under the widget that the column lays out.
QWidget* UserSignInPage::buildAccountForm() {
    auto* form = new QWidget(this);
    form->setObjectName(QStringLiteral("user-login-account-form"));
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    email_ = new UserFormField(signInText("userEmailLabel"), form);
    email_->input()->setObjectName(QStringLiteral("user-login-email"));
    // The hint only shapes on-screen keyboards. It does not check what is typed or pasted;
    // emailSubmittable() does that.
    email_->input()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    password_ = new UserFormField(signInText("userPasswordLabel"), form);
    password_->input()->setObjectName(QStringLiteral("user-login-password"));
    password_->setObscured();
    emailSubmit_ = new controls::AppPrimaryActionButton(signInText("userLoginSubmit"), {},
                                                        controls::AppPrimaryActionButton::kDefaultHeight, form);
    emailSubmit_->setObjectName(QStringLiteral("user-login-email-submit"));
    column->addWidget(email_);
    column->addWidget(password_);
    column->addSpacing(4);
    column->addWidget(emailSubmit_);
    // Each keystroke runs refresh(), since the format error and the submit handler both depend on
    // the current text.
    for (UserFormField* field : {email_, password_}) {
        connect(field->input(), &QLineEdit::textChanged, this, [this] { refresh(); });
    }
    // The e-mail's next action is the password.
    connect(email_->input(), &QLineEdit::returnPressed, this, [this] { password_->input()->setFocus(); });
    // Return does not go through the submit button, so the condition that refresh() applies to the
    // button has to be tested here as well. Otherwise Return could start a second sign-in while
    // one is running.
    connect(password_->input(), &QLineEdit::returnPressed, this, [this] {
        if (emailSubmittable()) submitEmail();
    });
    return form;
}

QWidget* UserSignInPage::buildPhoneForm() {
    auto* form = new QWidget(this);
    form->setObjectName(QStringLiteral("user-login-phone-form"));
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    phone_ = new UserFormField(signInText("userPhoneLabel"), form);
    phone_->input()->setObjectName(QStringLiteral("user-login-phone"));
    phone_->input()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    phoneCode_ = new UserFormField(signInText("userPhoneCodeLabel"), form);
    phoneCode_->input()->setObjectName(QStringLiteral("user-login-phone-code"));
    phoneCode_->input()->setInputMethodHints(Qt::ImhDigitsOnly);
    sendCode_ = userAuthTextButton(signInText("userPhoneSendCode"), QStringLiteral("user-login-send-code"), form);
    QFont small = sendCode_->font();
    small.setPixelSize(12);
    sendCode_->setFont(small);
    // Reserves room for the countdown text at its full starting value, measured in the smaller
    // font that was set just before. The button then need not grow when "send" turns into the
    // longer countdown text. The font has to be set first, or the width is measured for the wrong
    // size.
    sendCode_->setMinimumWidth(sendCode_->fontMetrics().horizontalAdvance(
                                   l10n::textOf(QStringLiteral("userPhoneResendCodeIn"),
                                                {{QStringLiteral("seconds"), QString::number(kCountdownSeconds)}})) +
                               20);
    phoneCode_->setTrailing(sendCode_);
    connect(sendCode_, &QPushButton::clicked, this,
            [this] { spawnLogged(sendCode(), QStringLiteral("[UserSignInPage] send code: ")); });
    phoneSubmit_ = new controls::AppPrimaryActionButton(signInText("userLoginSubmit"), {},
                                                        controls::AppPrimaryActionButton::kDefaultHeight, form);
    phoneSubmit_->setObjectName(QStringLiteral("user-login-phone-submit"));
    column->addWidget(phone_);
    column->addWidget(phoneCode_);
    column->addSpacing(4);
    column->addWidget(phoneSubmit_);
    for (UserFormField* field : {phone_, phoneCode_}) {
        connect(field->input(), &QLineEdit::textChanged, this, [this] { refresh(); });
    }
    return form;
}

// Creates one entry and records it in providerEntries_, through which refresh() enables or
// disables it and rebuildProviders() later removes it. The method is captured by value, so the
// handler does not depend on the list it came from.
QWidget* UserSignInPage::buildProviderEntry(UserLoginMethod method) {
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    auto* entry = new UserSignInProviderEntry(
        signInProviderMark(method, services_.assetFolder, signInProviderTint(method, scheme)), methodLabel(method),
        providerSection_);
    // Keeps what follows the first dot of the method's text: "a.b" gives "b". A text without a dot
    // would give an empty suffix, and the entries would share one object name.
    entry->setObjectName(QStringLiteral("user-login-provider-") +
                         userLoginMethodText(method).section(QLatin1Char('.'), 1));
    connect(entry, &QAbstractButton::clicked, this, [this, method] {
        spawnLogged(signInWithProvider(method), QStringLiteral("[UserSignInPage] provider sign-in: "));
    });
    providerEntries_.push_back(entry);
    return entry;
}

// Lays the entries out in centred rows of at most five: seven providers give one row of five and
// one of two.
void UserSignInPage::rebuildProviders(const QList<UserLoginMethod>& providers) {
    // refresh() runs on every keystroke, so an unchanged list must leave the entries alone.
    // Recreating them each time would also discard their hover and focus state.
    if (providers == shownProviders_) return;
    shownProviders_ = providers;
    // Deletion is deferred because a refresh can be triggered while an entry's own click handler
    // is still running. The entries belong to providerSection_, so deleting the row layouts below
    // frees the layouts only and not these widgets.
    for (QAbstractButton* entry : providerEntries_) entry->deleteLater();
    providerEntries_.clear();
    while (QLayoutItem* item = providerRows_->takeAt(0)) delete item;
    for (int start = 0; start < providers.size(); start += kSignInProvidersPerRow) {
        auto* row = new QHBoxLayout;
        row->setSpacing(kSignInProviderSpacing);
        // A stretch at each end centres the row, also when it holds fewer than five entries.
        row->addStretch(1);
        for (int i = start; i < std::min<int>(providers.size(), start + kSignInProvidersPerRow); ++i) {
            row->addWidget(buildProviderEntry(providers.at(i)));
        }
        row->addStretch(1);
        providerRows_->addLayout(row);
    }
}

bool UserSignInPage::isBusy() const {
    return userSessionBusy(services_.session);
}

// The e-mail is judged by the shared format rule. The password only has to be non-empty and is not
// trimmed, since spaces may be part of it.
bool UserSignInPage::emailSubmittable() const {
    return !isBusy() && forms::FormInputRules::isEmail(email_->text()) && !password_->text().isEmpty();
}

// submittingPhone_ closes the form for the whole of a phone sign-in, whatever the session reports
// as busy. Both fields are judged after trimming, the way signInWithPhone() sends them.
bool UserSignInPage::phoneSubmittable() const {
    return !isBusy() && !submittingPhone_ && !phone_->text().trimmed().isEmpty() &&
           !phoneCode_->text().trimmed().isEmpty();
}

// Returns the tab to draw, which can differ from the one the user chose: without e-mail sign-in
// but with phone codes the fast tab is forced. selectedTab_ is left as it is, so the user's choice
// counts again if the configuration changes.
UserSignInPage::SignInTab UserSignInPage::shownTab(const QList<UserLoginMethod>& effective) const {
    if (!services_.config->supportsEmailPassword() && effective.contains(UserLoginMethod::phoneOtp)) {
        return SignInTab::fast;
    }
    return selectedTab_;
}

QString UserSignInPage::methodLabel(UserLoginMethod method) const {
    switch (method) {
    case UserLoginMethod::emailPassword: return signInText("userEmailLabel");
    case UserLoginMethod::phoneOtp: return signInText("userLoginMethodPhoneOtp");
    case UserLoginMethod::wechat: return signInText("userLoginMethodWechat");
    case UserLoginMethod::google: return signInText("userLoginMethodGoogle");
    case UserLoginMethod::github: return QStringLiteral("GitHub");
    case UserLoginMethod::apple: return signInText("userLoginMethodApple");
    case UserLoginMethod::huawei: return signInText("userLoginMethodHuawei");
    case UserLoginMethod::qq: return signInText("userLoginMethodQq");
    }
    // Reached only for a value outside the enumerators above. A new method needs a case here, or
    // its entry has an empty label.
    return {};
}

// Brings every widget in line with the current state and starts no sign-in itself. It can be
// called at any time after construction and repeated freely.
void UserSignInPage::refresh() {
    const QList<UserLoginMethod> effective = services_.config->effectiveLoginMethods();
    const bool emailOffered = services_.config->loginMethods().contains(UserLoginMethod::emailPassword);
    const bool phoneOffered = effective.contains(UserLoginMethod::phoneOtp);
    const SignInTab tab = shownTab(effective);
    const bool busy = isBusy();

    // Choosing makes sense only when there are two forms to choose between.
    tabSelector_->setVisible(emailOffered && phoneOffered);
    // The group is exclusive, so checking this segment unchecks the other. The shown tab is used
    // and not selectedTab_, so a forced tab is marked as well.
    tabs_->button(int(tab))->setChecked(true);
    // The chosen segment is filled, the other outlined; the theme has no checked look for buttons.
    for (QAbstractButton* segment : tabs_->buttons()) {
        const QString look = segment->isChecked() ? QString() : QStringLiteral("outlined");
        // Skips segments that already look right, since restyling on every keystroke or tick would
        // be wasted work. An unset property reads as an empty string, so a segment that starts out
        // filled needs no restyling either.
        if (segment->property("appButton").toString() == look) continue;
        segment->setProperty("appButton", look);
        // Changing a property does not make Qt apply its style sheet rules again. Without this
        // pair the segment would keep its old look.
        segment->style()->unpolish(segment);
        segment->style()->polish(segment);
    }
    accountForm_->setVisible(tab == SignInTab::account);
    phoneForm_->setVisible(tab == SignInTab::fast);
    accountLinks_->setVisible(tab == SignInTab::account);
    legacy_->setVisible(tab == SignInTab::account);

    const QString email = email_->text();
    // A blank field shows no error, so the page does not open with a complaint; the message
    // appears once something is typed that is not yet an address.
    email_->setErrorText(!email.trimmed().isEmpty() && !forms::FormInputRules::isEmail(email)
                             ? std::optional<QString>(signInText("userRegisterEmailFormatInvalid"))
                             : std::nullopt);
    // The handler is replaced on each refresh and is an empty function while the form is
    // incomplete or the session is busy, so a press starts nothing then.
    emailSubmit_->setOnPressed(emailSubmittable() ? std::function<void()>([this] { submitEmail(); })
                                                  : std::function<void()>());
    phoneSubmit_->setOnPressed(phoneSubmittable() ? std::function<void()>([this] {
        spawnLogged(signInWithPhone(), QStringLiteral("[UserSignInPage] phone sign-in: "));
    })
                                                  : std::function<void()>());
    phoneCode_->setHelperText(phoneHelper_, 2);
    const int countdown = countdown_->remaining();
    sendCode_->setText(countdown > 0 ? l10n::textOf(QStringLiteral("userPhoneResendCodeIn"),
                                                    {{QStringLiteral("seconds"), QString::number(countdown)}})
                                     : signInText("userPhoneSendCode"));
    // Three independent locks: the session is busy, a code request is under way, or the wait after
    // the last code has not run out.
    sendCode_->setEnabled(!busy && !sendingCode_ && countdown == 0);
    forgotPassword_->setEnabled(!busy);
    register_->setEnabled(!busy);
    legacy_->setEnabled(!busy);

    const QList<UserLoginMethod> providers = signInProviderMethods(effective);
    rebuildProviders(providers);
    providerSection_->setVisible(!providers.isEmpty());
    // Has to follow rebuildProviders(), so that entries created just now also get the busy state.
    for (QAbstractButton* entry : providerEntries_) entry->setEnabled(!busy);
}

void UserSignInPage::submitEmail() {
    spawnLogged(signInWithEmail(), QStringLiteral("[UserSignInPage] e-mail sign-in: "));
}

QCoro::Task<void> UserSignInPage::signInWithEmail() {
    // E-mail sign-in asks for no agreement.
    if (services_.session == nullptr || !forms::FormInputRules::isEmail(email_->text())) co_return;
    // The page can be closed while the sign-in is under way, which leaves the coroutine with a
    // dangling this. The QPointer turns null in that case, and settle() is skipped. The other
    // coroutines here use the same guard after their awaits.
    QPointer<UserSignInPage> self(this);
    QCoro::Task<bool> signingIn = services_.session->signInWithPassword(email_->text(), password_->text());
    const bool signedIn = co_await signingIn;
    if (self) settle(signedIn);
}

int UserSignInPage::countdownSeconds() const { return countdown_->remaining(); }

// Requests a login code and ends with either result or failure set, never both. Errors are shown
// as the field's helper text and not as a toast.
QCoro::Task<void> UserSignInPage::sendCode() {
    if (services_.session == nullptr) co_return;
    QPointer<UserSignInPage> self(this);
    // Set and drawn before the request starts, so a second click cannot send another code in the
    // meantime. The old helper text goes too, as it speaks of the previous attempt.
    sendingCode_ = true;
    phoneHelper_.reset();
    refresh();
    std::optional<QString> failure;
    std::optional<UserPhoneBindCodeResult> result;
    try {
        QCoro::Task<UserPhoneBindCodeResult> sending = services_.session->sendPhoneLoginCode(phone_->text().trimmed());
        result = co_await sending;
    } catch (const UserAuthError& error) {
        failure = error.displayText();
    } catch (...) {
        failure = signInText("userPhoneCodeSendFailed");
    }
    if (!self) co_return;
    if (result) {
        QString helper = signInText("userPhoneCodeSent");
        if (result->debugCode) {
            helper += QLatin1Char('\n') + signInText("userPhoneCodeLabel") + QStringLiteral(": ") + *result->debugCode;
        }
        phoneHelper_ = helper;
        // The countdown starts while sendingCode_ is still true, so the button has no moment
        // between the two locks in which it is enabled.
        countdown_->start(kCountdownSeconds);
    } else {
        phoneHelper_ = failure;
    }
    sendingCode_ = false;
    refresh();
}

// Asks for the agreement first, then signs in with the typed code. It does its own finishing
// instead of calling settle(), because the flag and the countdown have to be cleared too.
QCoro::Task<void> UserSignInPage::signInWithPhone() {
    QPointer<UserSignInPage> self(this);
    QCoro::Task<bool> agreeing = ensureAgreement();
    const bool agreed = co_await agreeing;
    if (!self || !agreed || services_.session == nullptr) co_return;
    submittingPhone_ = true;
    refresh();
    // The code is the first argument and the phone number the second. Both are strings, so the
    // compiler would not notice a swap.
    QCoro::Task<bool> signingIn =
        services_.session->signInWithPhone(phoneCode_->text().trimmed(), phone_->text().trimmed());
    const bool signedIn = co_await signingIn;
    if (!self) co_return;
    // Cleared and redrawn before anything else, because finishSignIn() navigates away and the page
    // should not be used after that. On failure this makes the form usable again for another
    // attempt.
    submittingPhone_ = false;
    refresh();
    if (signedIn) {
        countdown_->stop();
        finishSignIn();
    } else {
        showSessionError();
    }
}

QCoro::Task<void> UserSignInPage::signInWithProvider(UserLoginMethod method) {
    QPointer<UserSignInPage> self(this);
    QCoro::Task<bool> agreeing = ensureAgreement();
    const bool agreed = co_await agreeing;
    if (!self || !agreed || services_.session == nullptr) co_return;
    UserSessionNotifier& session = *services_.session;
    const bool desktop = services_.platform.isMacOS || services_.platform.isWindows || services_.platform.isLinux;
    // Empty until the switch picks a way to sign in. Each case has to either fill it or leave with
    // co_return, since it is dereferenced after the switch without a test.
    std::optional<QCoro::Task<bool>> signingIn;
    switch (method) {
    case UserLoginMethod::wechat:
        // On the three desktop systems the sign-in goes through the session's desktop flow, told
        // apart by name; elsewhere the provider's own call is used, here with the web view
        // launcher.
        signingIn = desktop ? session.signInWithDesktopSocial(QStringLiteral("wechat"))
                            : session.signInWithWechat(services_.webViewLauncher);
        break;
    case UserLoginMethod::google:
        signingIn = services_.platform.isDesktopBuild() ? session.signInWithDesktopSocial(QStringLiteral("google"))
                                                        : session.signInWithGoogle(services_.webViewLauncher);
        break;
    case UserLoginMethod::qq:
        signingIn = desktop ? session.signInWithDesktopSocial(QStringLiteral("qq")) : session.signInWithQQ();
        break;
    case UserLoginMethod::apple: signingIn = session.signInWithApple(); break;
    case UserLoginMethod::huawei: signingIn = session.signInWithHuawei(); break;
    case UserLoginMethod::phoneOtp:
        selectedTab_ = SignInTab::fast;
        refresh();
        co_return;
    case UserLoginMethod::emailPassword:
    case UserLoginMethod::github:
        // No sign-in is started for these; a toast names the method, if there is a toast service.
        // Leaving here also skips settle(), so no older session error is shown.
        if (services_.toast) {
            services_.toast->showInfo(l10n::textOf(QStringLiteral("userLoginMethodComingSoon"),
                                                   {{QStringLiteral("methodLabel"), methodLabel(method)}}));
        }
        co_return;
    }
    // The await consumes the task, so it is moved out of the optional; a task cannot be copied.
    const bool signedIn = co_await std::move(*signingIn);
    if (self) settle(signedIn);
}

QCoro::Task<void> UserSignInPage::signInWithLegacyAccount() {
    QPointer<UserSignInPage> self(this);
    QCoro::Task<std::optional<QString>> choosing = LegacyMethodSheet::show(this);
    const std::optional<QString> method = co_await choosing;
    // Closing the sheet without a choice ends here without a message.
    if (!self || !method || services_.session == nullptr) co_return;
    UserSessionNotifier* session = services_.session;
    bool signedIn = false;
    if (*method == u"email") {
        // Captures the session and not the page, so the dialog's submit does not depend on the
        // page still being there. The e-mail is trimmed, the password is passed on as typed.
        const LegacyAmbrelCredentialsSubmit submit = [session](QString email, QString password) {
            return session->signInWithLegacyAmbrel(email.trimmed(), std::move(password));
        };
        QCoro::Task<bool> asking = showLegacyAmbrelCredentialsDialog(this, submit);
        signedIn = co_await asking;
    } else if (*method == u"wechat") {
        QCoro::Task<bool> signingIn = session->signInWithLegacyAmbrelWechat();
        signedIn = co_await signingIn;
    } else if (*method == u"qq") {
        QCoro::Task<bool> signingIn = session->signInWithLegacyAmbrelQQ();
        signedIn = co_await signingIn;
    }
    // All branches meet here. signedIn is still false if no branch matched the chosen method, and
    // settle() then shows a message only if the session holds one.
    if (self) settle(signedIn);
}

// Yields true when the sign-in may go on: at once on a platform that does not ask or after an
// earlier agreement, otherwise according to the dialog. Callers must await it before they contact
// the session, and check the page again afterwards.
QCoro::Task<bool> UserSignInPage::ensureAgreement() {
    if (!(services_.platform.isAndroid || services_.platform.isIOS) || agreementAccepted_) co_return true;
    QPointer<UserSignInPage> self(this);
    app::AppPopoverConfig config;
    config.title = signInText("userLoginAgreementDialogTitle");
    app::AppPanelOptions options = app::AppPopover::optionsFor(app::AppSurfaceContext::of(this), config, true);
    options.name = QStringLiteral("user-login-agreement-dialog");
    // Builds the dialog's content without capturing the page. The button handlers use body as
    // their context object, so they are disconnected with it and cannot reach the panel through
    // handle after body is gone.
    const app::AppPanelContent content = [](app::AppPanel& panel) -> QWidget* {
        app::AppPanel* handle = &panel;
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(16);
        column->addWidget(userAuthLabel(signInText("userLoginAgreementDialogBody"), "bodyMedium", body));
        auto* actions = new QHBoxLayout;
        actions->addStretch(1);
        auto* cancel = userAuthTextButton(signInText("cancel"), QStringLiteral("user-login-agreement-cancel"), body);
        auto* confirm = userAuthButton(signInText("userLoginAgreementDialogConfirm"),
                                       QStringLiteral("user-login-agreement-confirm"), body);
        actions->addWidget(cancel);
        actions->addWidget(confirm);
        column->addLayout(actions);
        QObject::connect(cancel, &QPushButton::clicked, body, [handle] { handle->close(QVariant(false)); });
        QObject::connect(confirm, &QPushButton::clicked, body, [handle] { handle->close(QVariant(true)); });
        return body;
    };
    QCoro::Task<std::optional<QVariant>> asking = app::AppPanel::open(this, std::move(options), content);
    const std::optional<QVariant> answer = co_await asking;
    // Only an explicit true counts. A panel closed without an answer gives no value, and a value
    // of another type is refused too, as toBool() alone would accept a number such as 1.
    const bool confirmed = answer && answer->typeId() == QMetaType::Bool && answer->toBool();
    if (!self) co_return false;
    if (confirmed) {
        // Remembered for the life of the page, so the next sign-in does not ask again. The box is
        // ticked along with it to keep both in step.
        agreementAccepted_ = true;
        if (agreement_ != nullptr) agreement_->setTicked(true);
    }
    co_return confirmed;
}

// The common end of the e-mail, provider and legacy sign-ins. The caller must already have checked
// that the page still exists.
void UserSignInPage::settle(bool signedIn) {
    if (signedIn) {
        finishSignIn();
    } else {
        showSessionError();
    }
}

// Leaves the page by the first way that applies: back to the page below, else to the return
// location, else to the profile. With nothing to pop, "/notes" opens that path, while "/login" or
// no location opens the profile.
void UserSignInPage::finishSignIn() {
    const UserAuthNavigation& navigation = services_.navigation;
    if (navigation.canPop()) {
        navigation.pop();
    } else if (const std::optional<QString> target = returnLocation(from_)) {
        navigation.go(*target);
    } else {
        navigation.goTo(QStringLiteral("user-profile"));
    }
}

// The sign-in calls report failure only as false; the reason is read from the session's state. An
// absent or blank message shows nothing, so a failed sign-in can end silently.
void UserSignInPage::showSessionError() {
    if (services_.session == nullptr || !services_.toast) return;
    const std::optional<QString>& message = services_.session->state().errorMessage;
    if (message && !text::isBlank(*message)) services_.toast->showError(*message);
}

// Leaves without signing in, so the return location is not used here: that page may be the one
// that asked for a sign-in. The home page is the fallback.
void UserSignInPage::closePage() {
    if (services_.navigation.canPop()) {
        services_.navigation.pop();
    } else {
        services_.navigation.go(QStringLiteral("/home"));
    }
}

}  // namespace quillory::user

#include "moc_user_sign_in_page.cpp"
