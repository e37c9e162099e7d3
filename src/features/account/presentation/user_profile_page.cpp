/*
 * Shows the profile form and saves it: a signed-in user's name, picture and bio go to the session,
 * a guest's pen name goes to the settings. The constructor builds the widgets once; afterwards
 * refresh() alone decides what is visible, enabled or marked as an error, from the session state,
 * the settings and the page's own unsaved values. Session changes, settings changes and typing all
 * lead back to it. The saves and picture actions are coroutines during which the page may be
 * deleted, so they hold a QPointer to it and test that before using members again.
 */
#include "features/account/presentation/user_profile_page.h"

#include "core/app_error.h"
#include "core/spawn_logged.h"
#include "core/text.h"
#include "features/user/domain/storage_quota_exceeded_exception.h"
#include "features/settings/application/app_settings_notifier.h"
#include "features/story/data/story_workspace_repository.h"
#include "features/user/application/user_session_notifier.h"
#include "features/user/presentation/user_auth_page_frame.h"
#include "features/user/presentation/user_avatar_services.h"
#include "features/user/presentation/user_form_field.h"
#include "features/user/presentation/user_page_support.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_tap_surface.h"
#include "shared/cards/card_theme.h"
#include "shared/cards/user_avatar.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/forms/form_input_rules.h"
#include "shell/app_clipboard_service.h"
#include "shell/app_toast_service.h"
#include "shell/storage_quota_exceeded_dialog.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>

namespace quillory::user {
namespace {

const QString kProfileLogTag = QStringLiteral("[UserProfilePage] ");

// The key is read as Latin-1, so it has to be a plain ASCII literal.
QString profileText(const char* key) { return l10n::textOf(QLatin1String(key)); }

// Folds missing, empty and blank values into "none" and trims the rest: "  " gives none, " a "
// gives "a". The picture addresses pass through here before they are compared, so a blank address
// and a missing one don't count as a change.
std::optional<QString> profileTrimmedOrNone(const std::optional<QString>& value) {
    if (!value) return std::nullopt;
    const QString trimmed = text::trimmed(*value);
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

// Takes the exception as a pointer because the callers sit in catch (...) blocks and hand over
// std::current_exception(), which is only set while the exception is being handled.
QString profileErrorText(const std::exception_ptr& error) { return describeException(error).text; }

}  // namespace

// Builds every card for every state, even those that start out hidden, so that refresh() can
// address any widget without a null check. The parameter is moved into services_ first; the body
// and the lambdas must read the member, never the emptied parameter.
UserProfilePage::UserProfilePage(UserProfilePageServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    const UserAuthPageFrame frame =
        buildUserAuthPageFrame(*this, QStringLiteral("user-profile"), profileText("userProfileTitle"),
                               [this] { services_.navigation.popOrGoNamed(QStringLiteral("home")); });
    const QColor ink = cards::cardTheme().scheme().onSurfaceVariant;
    // The frame has no slot of its own for this button, so it is appended to the layout of the row
    // that holds the title. Its parent is that row, not the page.
    shareButton_ = new QToolButton(frame.title->parentWidget());
    shareButton_->setObjectName(QStringLiteral("user-profile-share-button"));
    shareButton_->setToolTip(profileText("communityShareAction"));
    shareButton_->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::share, ink, 22));
    shareButton_->setIconSize(QSize(22, 22));
    shareButton_->setAutoRaise(true);
    shareButton_->setCursor(Qt::PointingHandCursor);
    frame.title->parentWidget()->layout()->addWidget(shareButton_);
    connect(shareButton_, &QToolButton::clicked, this, [this] { share(); });

    // Shown alone while the session is still being restored; the editor and account cards are
    // hidden meanwhile. Its column needs no place for the picture: showAvatar() inserts it above
    // the title.
    auto* restoring = new UserPageCard(QStringLiteral("user-profile-restoring"), frame.body);
    restoring->column()->setSpacing(10);
    QLabel* restoringTitle = userAuthLabel(profileText("userSessionRestoring"), "titleMedium", restoring);
    restoringTitle->setAlignment(Qt::AlignHCenter);
    restoring->column()->addWidget(restoringTitle);
    QLabel* restoringHint = userAuthLabel(profileText("userSessionRestoringHint"), "bodyMedium", restoring);
    restoringHint->setAlignment(Qt::AlignHCenter);
    restoring->column()->addWidget(restoringHint);
    restoring_ = restoring;
    frame.column->addWidget(restoring_);

    auto* editor = new UserPageCard(QStringLiteral("user-profile-editor"), frame.body);
    editor->column()->setSpacing(12);
    editor_ = editor;
    editor->column()->addWidget(userAuthLabel(profileText("userProfileEditSection"), "titleMedium", editor));

    // Holds the picture and, below it, the buttons. Only the buttons are added here, as
    // showAvatar() puts the picture in at index 0 later.
    avatarHolder_ = new QWidget(editor);
    avatarHolder_->setObjectName(QStringLiteral("user-profile-avatar-block"));
    auto* avatarColumn = new QVBoxLayout(avatarHolder_);
    avatarColumn->setContentsMargins(0, 0, 0, 0);
    avatarColumn->setSpacing(10);
    avatarActions_ = new QWidget(avatarHolder_);
    auto* actionRow = new QHBoxLayout(avatarActions_);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(8);
    actionRow->addStretch(1);
    libraryButton_ = userAuthButton(profileText("userProfileAvatarLibrary"),
                                   QStringLiteral("user-profile-avatar-library"), avatarActions_);
    libraryButton_->setProperty("appButton", QStringLiteral("outlined"));
    libraryButton_->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::gridView,
                                                      cards::cardTheme().scheme().primary, 18));
    uploadButton_ = userAuthButton(profileText("userProfileUploadAvatar"),
                                  QStringLiteral("user-profile-avatar-upload"), avatarActions_);
    uploadButton_->setProperty("appButton", QStringLiteral("outlined"));
    uploadButton_->setIcon(
        appearance::AppIcon::icon(appearance::AppIconRole::camera, cards::cardTheme().scheme().primary, 18));
    uploadBusy_ = new controls::AppBusyIndicator(18, avatarActions_);
    uploadBusy_->hide();
    actionRow->addWidget(libraryButton_);
    actionRow->addWidget(uploadBusy_);
    actionRow->addWidget(uploadButton_);
    actionRow->addStretch(1);
    avatarColumn->addWidget(avatarActions_);
    // Without the avatar services there is nothing to pick or upload with, so only the buttons go;
    // the holder still shows the current picture.
    avatarActions_->setVisible(services_.avatars != nullptr);
    editor->column()->addWidget(avatarHolder_);
    // The button handlers can't await, so each coroutine is handed to spawnLogged with a tag that
    // tells which action it belongs to.
    connect(libraryButton_, &QPushButton::clicked, this,
            [this] { spawnLogged(pickFromLibrary(), kProfileLogTag + QStringLiteral("avatar library: ")); });
    connect(uploadButton_, &QPushButton::clicked, this,
            [this] { spawnLogged(uploadAvatar(), kProfileLogTag + QStringLiteral("avatar upload: ")); });

    displayName_ = new UserFormField(profileText("userDisplayNameLabel"), editor);
    displayName_->input()->setObjectName(QStringLiteral("user-profile-display-name"));
    displayName_->input()->setMaxLength(kDisplayNameMaxLength);
    displayName_->setHelperText(profileText("userDisplayNameHint"));
    editor->column()->addWidget(displayName_);
    // textEdited, not textChanged: it fires for typing only, so the setText() calls made inside
    // refresh() don't come back here.
    connect(displayName_->input(), &QLineEdit::textEdited, this, [this] { refresh(); });

    email_ = userAuthLabel(QString(), "bodySmall", editor);
    email_->setObjectName(QStringLiteral("user-profile-email"));
    editor->column()->addWidget(email_);

    userIdRow_ = new QWidget(editor);
    userIdRow_->setObjectName(QStringLiteral("user-profile-user-id-row"));
    auto* idRow = new QHBoxLayout(userIdRow_);
    idRow->setContentsMargins(0, 0, 0, 0);
    idRow->setSpacing(10);
    auto* badge = new QLabel(userIdRow_);
    badge->setPixmap(appearance::AppIcon::icon(appearance::AppIconRole::badge, ink, 20).pixmap(20, 20));
    idRow->addWidget(badge);
    auto* idTexts = new QVBoxLayout;
    idTexts->setSpacing(0);
    idTexts->addWidget(userAuthLabel(profileText("communityAuthorProfileUserIdLabel"), "bodySmall", userIdRow_));
    userId_ = userAuthLabel(QString(), "bodyMedium", userIdRow_);
    userId_->setObjectName(QStringLiteral("user-profile-user-id"));
    userId_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    idTexts->addWidget(userId_);
    idRow->addLayout(idTexts, 1);
    auto* copy = new QToolButton(userIdRow_);
    copy->setObjectName(QStringLiteral("user-profile-copy-user-id"));
    copy->setToolTip(profileText("communityAuthorProfileUserIdCopy"));
    copy->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::copy, ink, 20));
    copy->setAutoRaise(true);
    copy->setCursor(Qt::PointingHandCursor);
    idRow->addWidget(copy);
    editor->column()->addWidget(userIdRow_);
    // Reads the label at the moment of the click, since refresh() may have replaced the id after
    // this connection was made.
    connect(copy, &QToolButton::clicked, this, [this] {
        spawnLogged(copyUserId(userId_->text()), kProfileLogTag + QStringLiteral("copy id: "));
    });

    bioBlock_ = new QWidget(editor);
    auto* bioColumn = new QVBoxLayout(bioBlock_);
    bioColumn->setContentsMargins(0, 0, 0, 0);
    bioColumn->setSpacing(6);
    bioColumn->addWidget(userAuthLabel(profileText("userBioLabel"), "bodyMedium", bioBlock_));
    bio_ = new QPlainTextEdit(bioBlock_);
    bio_->setObjectName(QStringLiteral("user-profile-bio"));
    // Tab moves on to the next field instead of putting a tab character into the bio.
    bio_->setTabChangesFocus(true);
    const int lineHeight = bio_->fontMetrics().lineSpacing();
    // Room for three lines, the document margin above and below, and 8 pixels more. With a line
    // spacing of 20 and a margin of 4 that is 60 + 8 + 8 = 76.
    bio_->setFixedHeight(lineHeight * 3 + 2 * static_cast<int>(bio_->document()->documentMargin()) + 8);
    bioColumn->addWidget(bio_);
    bioNote_ = userAuthLabel(profileText("userBioHint"), "bodySmall", bioBlock_);
    bioNote_->setObjectName(QStringLiteral("user-profile-bio-hint"));
    bioColumn->addWidget(bioNote_);
    bioError_ = userAuthErrorLabel(QStringLiteral("user-profile-bio-error"), bioBlock_);
    bioColumn->addWidget(bioError_);
    editor->column()->addWidget(bioBlock_);
    // Runs for typed text and also for setPlainText(), including the call in synchroniseForm();
    // the refreshing_ test keeps that one from asking for another refresh.
    connect(bio_, &QPlainTextEdit::textChanged, this, [this] {
        // The limit of a line field, for the many-line one.
        const QString text = bio_->toPlainText();
        // Setting the cut text fires textChanged again, and that inner run, now within the limit,
        // does the refresh; hence the return here. The cursor goes to the end because
        // setPlainText() moves it to the start. The size counts UTF-16 units, so most emoji use up
        // two or more.
        if (text.size() > kBioMaxLength) {
            bio_->setPlainText(text.left(kBioMaxLength));
            bio_->moveCursor(QTextCursor::End);
            return;
        }
        if (!refreshing_) refresh();
    });

    save_ = userAuthButton(profileText("userProfileSave"), QStringLiteral("user-profile-save"), editor);
    editor->column()->addWidget(save_);
    connect(save_, &QPushButton::clicked, this, [this] {
        // The state is read on each click, as the user may have signed in or out since the page
        // was built. It picks the target: the account's profile or just the locally stored pen
        // name.
        const UserSessionState state =
            services_.session != nullptr ? services_.session->state() : UserSessionState{};
        if (state.isAuthenticated()) {
            spawnLogged(saveProfile(), kProfileLogTag + QStringLiteral("save: "));
        } else {
            spawnLogged(saveGuest(), kProfileLogTag + QStringLiteral("save pen name: "));
        }
    });
    error_ = userAuthErrorLabel(QStringLiteral("user-profile-error"), editor);
    editor->column()->addWidget(error_);

    // Takes the place of the account parts for a guest: refresh() shows it exactly when the bio,
    // picture and account card are hidden for want of a sign-in.
    guestHint_ = new QWidget(editor);
    guestHint_->setObjectName(QStringLiteral("user-profile-guest-hint"));
    auto* guestColumn = new QVBoxLayout(guestHint_);
    guestColumn->setContentsMargins(0, 4, 0, 0);
    guestColumn->setSpacing(10);
    guestColumn->addWidget(
        userAuthLabel(profileText("userProfileSignInToSync"),
                      "bodySmall", guestHint_));
    auto* login =
        userAuthButton(profileText("userGoToLogin"), QStringLiteral("user-profile-go-to-login"), guestHint_);
    login->setProperty("appButton", QStringLiteral("outlined"));
    guestColumn->addWidget(login);
    editor->column()->addWidget(guestHint_);
    connect(login, &QPushButton::clicked, this,
            [this] { services_.navigation.push(QStringLiteral("login")); });
    frame.column->addWidget(editor_);

    auto* account = new UserPageCard(QStringLiteral("user-profile-account-card"), frame.body);
    account->column()->setContentsMargins(4, 4, 4, 4);
    auto* surface = new cards::HoverCardTapSurface(16, account);
    surface->setObjectName(QStringLiteral("user-profile-account-manage"));
    surface->setCursor(Qt::PointingHandCursor);
    surface->setOnTap([this] {
        services_.navigation.pushWithPath(QStringLiteral("settings-group"),
                                          {{QStringLiteral("groupId"), QStringLiteral("account")}});
    });
    auto* accountRow = new QHBoxLayout(surface);
    accountRow->setContentsMargins(12, 10, 8, 10);
    accountRow->setSpacing(12);
    auto* manageIcon = new QLabel(surface);
    manageIcon->setPixmap(
        appearance::AppIcon::icon(appearance::AppIconRole::manageAccounts, ink, 24).pixmap(24, 24));
    accountRow->addWidget(manageIcon);
    auto* accountTexts = new QVBoxLayout;
    accountTexts->setSpacing(2);
    accountTexts->addWidget(
        userAuthLabel(profileText("userProfileAccountManageTitle"), "titleMedium", surface));
    accountTexts->addWidget(
        userAuthLabel(profileText("userProfileAccountManageDescription"), "bodySmall", surface));
    accountRow->addLayout(accountTexts, 1);
    auto* chevron = new QLabel(surface);
    chevron->setPixmap(
        appearance::AppIcon::icon(appearance::AppIconRole::chevronRight, ink, 18).pixmap(18, 18));
    accountRow->addWidget(chevron);
    account->column()->addWidget(surface);
    accountCard_ = account;
    frame.column->addWidget(accountCard_);

    // Both sources are optional. With this page as the receiver, Qt drops the connections when the
    // page is deleted, so a longer-lived notifier can't call into a dead page.
    if (services_.session != nullptr)
        connect(services_.session, &UserSessionNotifier::changed, this, [this] { refresh(); });
    if (services_.settings) {
        connect(services_.settings.get(), &settings::AppSettingsNotifier::changed, this,
                [this] { refresh(); });
    }
    // Has to come last: it touches widgets from all the cards above, and until it has run no card
    // has the right visibility.
    refresh();
}

// Empty both when no name is stored and when there are no settings; callers treat the two alike.
QString UserProfilePage::storedPenName() const {
    return services_.settings ? services_.settings->value().penName : QString();
}

bool UserProfilePage::isBusy() const {
    return userSessionBusy(services_.session);
}

void UserProfilePage::showMessage(const QString& text) const {
    if (services_.toast) services_.toast->showInfo(text);
}

// Replaces the picture only when its address, initial or radius changed, so that the refresh on
// every keystroke doesn't build the widget and load the image anew. The host must have a
// QVBoxLayout, as the layout is cast without a check.
void UserProfilePage::showAvatar(QWidget* host, const std::optional<QString>& url, const QString& initial,
                                 double radius) {
    // An address of none, initial "A" and radius 56 give an empty line, "A" and "56". The host
    // isn't part of the key: the restoring card uses radius 28 and the editor 56, and that
    // difference is what moves the picture from one to the other. Give both the same radius and it
    // could stay in the hidden card.
    const QString key = url.value_or(QString()) + u'\n' + initial + u'\n' + QString::number(radius);
    if (avatar_ != nullptr && key == avatarShown_) return;
    delete avatar_;
    avatarShown_ = key;
    cards::UserAvatar* avatar = cards::createUserCircleAvatar(
        initial, url.value_or(QString()), radius, std::nullopt, services_.imageLoader.get(), host);
    avatar->setObjectName(QStringLiteral("user-profile-avatar"));
    auto* column = static_cast<QVBoxLayout*>(host->layout());
    // Index 0 keeps the picture above whatever the host already holds: the restoring title or the
    // avatar buttons.
    column->insertWidget(0, avatar, 0, Qt::AlignHCenter);
    avatar_ = avatar;
}

// Copies the account's values into the form, but each only when it differs from the value copied
// last. If the account says "Ann" and the user types "Anna", the next refresh finds "Ann"
// unchanged and leaves the typing alone; once the account says "Bea", the field is overwritten.
// Needs a state that has an identity, as it is dereferenced at once.
void UserProfilePage::synchroniseForm(const UserSessionState& state) {
    const UserIdentity& identity = *state.identity;
    const QString name = identity.displayName;
    if (lastSyncedDisplayName_ != name) {
        displayName_->input()->setText(name);
        displayName_->input()->end(false);
        lastSyncedDisplayName_ = name;
    }
    // The account's name fills in a missing pen name but never replaces a stored one. The write
    // isn't awaited; should the settings report the change while refresh() is still running, its
    // guard ignores the call.
    if (!text::isBlank(name) && text::isBlank(storedPenName()) && services_.settings) {
        spawnLogged(services_.settings->updatePenName(text::trimmed(name)),
                    kProfileLogTag + QStringLiteral("pen name from the account: "));
    }
    const std::optional<QString> avatar = profileTrimmedOrNone(identity.avatarUrl);
    // A picture that was chosen but not yet saved lives in pendingAvatarUrl_ and survives
    // refreshes as long as the account's own address stays the same; a new address from the
    // account takes its place.
    if (avatar != lastSyncedAvatarUrl_) {
        pendingAvatarUrl_ = avatar;
        lastSyncedAvatarUrl_ = avatar;
    }
    const QString bio = identity.bio.value_or(QString());
    if (lastSyncedBio_ != bio) {
        bio_->setPlainText(bio);
        // Remembers the account's full text, not the field's. If the text handler cut a bio that
        // was too long, the field stays cut, and the next refresh doesn't see a difference and
        // write it again.
        lastSyncedBio_ = bio;
    }
}

// Brings the whole page in line with the current state. It can be called at any time and any
// number of times; the order inside matters, since the fields are filled first and then validated.
void UserProfilePage::refresh() {
    // Filling the fields can fire signals that lead back here; without this the form would be
    // refreshed again while half updated. Every way out below must clear the flag, or the page
    // would never refresh again.
    if (refreshing_) return;
    refreshing_ = true;
    const UserSessionState state =
        services_.session != nullptr ? services_.session->state() : UserSessionState{};
    const bool bootstrapping = state.status == UserSessionStatus::bootstrapping;
    const bool signedIn = !bootstrapping && state.isAuthenticated();
    restoring_->setVisible(bootstrapping);
    editor_->setVisible(!bootstrapping);
    accountCard_->setVisible(signedIn);
    // signedIn is tested first, as only then may the identity be dereferenced.
    shareButton_->setVisible(signedIn && !text::isBlank(state.identity->id));

    if (bootstrapping) {
        // While restoring, a remembered account already supplies its picture and initial; any
        // other identity gets the picture for an empty name.
        const bool remembered = state.identity && state.identity->isAuthenticatedKind();
        showAvatar(restoring_, remembered ? profileTrimmedOrNone(state.identity->avatarUrl) : std::nullopt,
                   cards::avatarInitial(remembered ? text::trimmed(state.identity->displayName) : QString()),
                   28);
        refreshing_ = false;
        return;
    }

    const QString stored = storedPenName();
    if (signedIn) {
        synchroniseForm(state);
    } else if (displayName_->text().isEmpty() && !stored.isEmpty()) {
        // On every rebuild, so an emptied field shows the stored name again.
        displayName_->input()->setText(stored);
    }
    displayName_->input()->setPlaceholderText(signedIn ? QString()
                                                       : profileText("settingsPenNamePlaceholder"));
    // Read from the field, not from the state, so the check covers what the user has typed as well
    // as what was filled in just above.
    const QString nameText = displayName_->text();
    const bool nameValid = forms::FormInputRules::isPenName(nameText);
    // An empty field gets no error text, only the placeholder; the save button below still follows
    // the outcome of the name check.
    displayName_->setErrorText(!nameText.isEmpty() && !nameValid
                                   ? std::optional<QString>(profileText("userDisplayNameInvalid"))
                                   : std::nullopt);
    const bool bioValid = forms::FormInputRules::isBio(bio_->toPlainText());
    bioNote_->setVisible(bioValid);
    showUserAuthError(bioError_,
                      bioValid ? std::nullopt : std::optional<QString>(profileText("userBioInvalid")));

    avatarHolder_->setVisible(signedIn);
    if (signedIn) {
        // The unsaved choice wins over the account's picture, so a new picture is visible before
        // and while it is sent.
        const std::optional<QString> shown =
            pendingAvatarUrl_ ? pendingAvatarUrl_ : profileTrimmedOrNone(state.identity->avatarUrl);
        // The initial follows the name being typed, not the saved one.
        showAvatar(avatarHolder_, shown,
                   cards::avatarInitial(text::isBlank(nameText) ? QString() : text::trimmed(nameText)), 56);
        libraryButton_->setEnabled(!avatarBusy_);
        uploadButton_->setEnabled(!avatarBusy_);
        uploadBusy_->setVisible(avatarBusy_);
        // The ring takes the camera's place while a picture is on its way.
        uploadButton_->setIcon(avatarBusy_
                                   ? QIcon()
                                   : appearance::AppIcon::icon(appearance::AppIconRole::camera,
                                                               cards::cardTheme().scheme().primary, 18));
    }
    // When there is no identity the expression makes a temporary, which the const reference keeps
    // alive to the end of the function.
    const std::optional<QString>& email = state.identity ? state.identity->email : std::nullopt;
    email_->setVisible(signedIn && email && !text::isBlank(*email));
    email_->setText(email.value_or(QString()));
    const std::optional<QString> numericId =
        state.identity ? state.identity->quilloryNumericId : std::nullopt;
    // This is the numeric id, shown and copied only when the account has one; the share link is
    // built from the identity's other id.
    userIdRow_->setVisible(signedIn && numericId.has_value());
    userId_->setText(numericId.value_or(QString()));
    bioBlock_->setVisible(signedIn);
    // A guest saves nothing but the pen name, so a hidden bio or a busy session doesn't hold the
    // button back. For an account the name and the bio must both be valid and no session work may
    // be running.
    save_->setEnabled(signedIn ? !isBusy() && nameValid && bioValid : nameValid);
    showUserAuthError(error_, signedIn ? state.errorMessage : std::nullopt);
    guestHint_->setVisible(!signedIn);
    refreshing_ = false;
}

// The button is hidden for guests, but the state is read anew and checked, since the identity is
// dereferenced below.
void UserProfilePage::share() {
    const UserSessionState state =
        services_.session != nullptr ? services_.session->state() : UserSessionState{};
    if (!state.isAuthenticated()) return;
    const UserIdentity& identity = *state.identity;
    // The id is percent-encoded so that it stays one path segment: "a/b" becomes "a%2Fb". The
    // subtitle is left out altogether when the bio is blank.
    UserAuthQuery query{{QStringLiteral("title"), identity.displayName},
                        {QStringLiteral("path"),
                         QStringLiteral("/community-author/") +
                             QString::fromLatin1(QUrl::toPercentEncoding(text::trimmed(identity.id)))}};
    const QString bio = text::trimmed(identity.bio.value_or(QString()));
    if (!bio.isEmpty()) query.append({QStringLiteral("subtitle"), bio});
    services_.navigation.push(QStringLiteral("entity-share"), query);
}

// Passes the old name as the one to be replaced by the new. Both are taken by value, as a
// reference could dangle once the coroutine is suspended. Members are used only before the wait,
// so the page may close while the works are being updated.
QCoro::Task<void> UserProfilePage::syncAuthors(QString previous, QString next) {
    if (!services_.workspace) co_return;
    try {
        QCoro::Task<qint64> renaming =
            services_.workspace->syncLocalWorkAuthors(std::move(next), QStringList{previous});
        co_await renaming;
    } catch (...) {
        // Never blocks a save: the works keep their author until the next rename.
    }
}

// Stores the pen name locally and starts the author change beside it. Only the storing decides
// which message appears; the author change is neither awaited nor reported to the user.
QCoro::Task<void> UserProfilePage::saveGuest() {
    const QString next = text::trimmed(displayName_->text());
    if (!forms::FormInputRules::isPenName(next) || !services_.settings) co_return;
    // Has to be read before updatePenName() is called: QCoro tasks start running at once, so the
    // old name could be gone afterwards. It is empty when no name was stored before, and
    // syncAuthors() is still called with it.
    const QString previous = storedPenName();
    QPointer<UserProfilePage> self(this);
    QCoro::Task<void> storing = services_.settings->updatePenName(next);
    spawnLogged(syncAuthors(previous, next), kProfileLogTag + QStringLiteral("author sync: "));
    try {
        co_await storing;
    } catch (...) {
        if (self) showMessage(profileErrorText(std::current_exception()));
        co_return;
    }
    // Said once the name is stored, not before.
    if (self) showMessage(QStringLiteral("笔名已保存"));
}

// Sends the profile, then renames the author of local works, then stores the pen name, each step
// waiting for the one before. Needs a session, which is used without a check; the save button
// calls this only for an authenticated state.
QCoro::Task<void> UserProfilePage::saveProfile() {
    const QString nameText = displayName_->text();
    const QString bioText = bio_->toPlainText();
    // The button is already disabled for invalid input; the checks are repeated here so that
    // nothing invalid is sent, whoever calls this.
    if (!forms::FormInputRules::isPenName(nameText)) {
        showMessage(profileText("userDisplayNameInvalid"));
        co_return;
    }
    if (!forms::FormInputRules::isBio(bioText)) {
        showMessage(profileText("userBioInvalid"));
        co_return;
    }
    UserSessionNotifier* session = services_.session;
    const UserSessionState state = session->state();
    // Taken before the update, because the session may hold the new name afterwards. Both names
    // are trimmed, so adding or removing outer spaces alone doesn't set off a rename of the works.
    const QString previous = state.identity ? text::trimmed(state.identity->displayName) : QString();
    const QString next = text::trimmed(nameText);
    QPointer<UserProfilePage> self(this);
    // The page may close while the profile is sent; the pen name is stored all the same.
    const std::shared_ptr<settings::AppSettingsNotifier> penNames = services_.settings;
    try {
        UserProfileUpdate update;
        update.displayName = nameText;
        update.avatarUrl = pendingAvatarUrl_;
        update.bio = bioText;
        QCoro::Task<bool> updating = session->updateProfile(std::move(update));
        co_await updating;
        // syncAuthors() reads services_, so it needs a living page; storing the pen name below
        // works from the copied pointer and doesn't.
        if (self && !previous.isEmpty() && previous != next) {
            QCoro::Task<void> renaming = syncAuthors(previous, next);
            co_await renaming;
        }
        if (!next.isEmpty() && penNames) {
            QCoro::Task<void> storing = penNames->updatePenName(next);
            co_await storing;
        }
    } catch (...) {
        // Any of the three steps can end up here, so the profile may already have been sent when
        // the message appears. The session's own error text is preferred; the exception's text is
        // used when that is missing or blank. The page stays open with the input kept.
        if (!self) co_return;
        const std::optional<QString> sessionError = session->state().errorMessage;
        showMessage(sessionError && !text::isBlank(*sessionError)
                        ? *sessionError
                        : profileErrorText(std::current_exception()));
        co_return;
    }
    if (!self) co_return;
    showMessage(profileText("saved"));
    // Comes last, since leaving the page may lead to its deletion. When there is nothing to go
    // back to, the page just stays.
    if (services_.navigation.canPop()) services_.navigation.pop();
}

// The id is taken by value so that it belongs to the coroutine and not to the label. The message
// follows only a finished copy; an exception skips it and passes on to spawnLogged.
QCoro::Task<void> UserProfilePage::copyUserId(QString id) {
    if (!services_.clipboard) co_return;
    QPointer<UserProfilePage> self(this);
    QCoro::Task<void> copying = services_.clipboard->copyText(std::move(id));
    co_await copying;
    if (self) showMessage(profileText("communityAuthorProfileUserIdCopied"));
}

QCoro::Task<void> UserProfilePage::pickFromLibrary() {
    if (avatarBusy_ || !services_.avatars) co_return;
    QPointer<UserProfilePage> self(this);
    QCoro::Task<std::optional<QString>> picking =
        services_.avatars->pickLibraryAvatar(this, pendingAvatarUrl_);
    const std::optional<QString> chosen = co_await picking;
    // Closing the picker without a choice, or a blank address, leaves picture and profile as they
    // were.
    if (!self || !chosen || text::isBlank(*chosen)) co_return;
    QCoro::Task<void> applying = applyAvatar(text::trimmed(*chosen));
    co_await applying;
}

// Goes through picking, cropping and uploading, then hands the address to applyAvatar(), which
// puts it into the profile. Giving up in either dialog ends it without a message. The busy flag is
// raised only after cropping, when there is something to send.
QCoro::Task<void> UserProfilePage::uploadAvatar() {
    if (avatarBusy_ || !services_.avatars) co_return;
    // An own reference keeps the services alive for the rest of the upload even if the page, and
    // its services_ with it, is deleted.
    const std::shared_ptr<UserAvatarServices> avatars = services_.avatars;
    QPointer<UserProfilePage> self(this);
    QCoro::Task<std::optional<UserPickedImage>> picking = avatars->pickImage(this);
    const std::optional<UserPickedImage> picked = co_await picking;
    if (!picked || !self) co_return;
    QCoro::Task<std::optional<QByteArray>> cropping =
        avatars->cropImage(this, picked->bytes, UserAvatarCropRequest{});
    const std::optional<QByteArray> cropped = co_await cropping;
    if (!cropped || !self) co_return;
    avatarBusy_ = true;
    refresh();
    QString url;
    try {
        QCoro::Task<QString> uploading = avatars->uploadAccountAvatarImage(*cropped, picked->name);
        url = co_await uploading;
    } catch (const cloud_backup::StorageQuotaExceededException&) {
        // Each way out while the page lives has to lower the flag and refresh, or the buttons
        // would stay disabled and the ring visible.
        if (!self) co_return;
        avatarBusy_ = false;
        refresh();
        // The callback captures its own copy of the navigation, not the page, so it doesn't depend
        // on the page still being there when the user chooses to go on.
        spawnLogged(app::showStorageQuotaExceededDialog(this,
                                                        [navigation = services_.navigation] {
                                                            navigation.push(QStringLiteral("cloud-space"));
                                                        }),
                    kProfileLogTag + QStringLiteral("quota dialog: "));
        co_return;
    } catch (...) {
        if (!self) co_return;
        avatarBusy_ = false;
        refresh();
        showMessage(l10n::AppLocalizations::of().userProfileAvatarUploadFailed(
            profileErrorText(std::current_exception())));
        co_return;
    }
    if (!self) co_return;
    // applyAvatar() raises the flag again before it refreshes, so the buttons stay disabled from
    // the upload through to the end of the profile update.
    avatarBusy_ = false;
    QCoro::Task<void> applying = applyAvatar(url);
    co_await applying;
}

// Saves a new picture right away, without waiting for the save button. The address becomes the
// pending one before the first refresh, so the page shows it while the update is still on its way.
QCoro::Task<void> UserProfilePage::applyAvatar(QString url) {
    if (services_.session == nullptr) co_return;
    UserSessionNotifier* session = services_.session;
    pendingAvatarUrl_ = url;
    avatarBusy_ = true;
    refresh();
    const UserSessionState state = session->state();
    // Sends the account's name rather than the typed one, so choosing a picture doesn't save an
    // unfinished name edit along with it. The field is used only if the account has no name.
    const QString name = state.identity && !text::isBlank(state.identity->displayName)
                             ? state.identity->displayName
                             : displayName_->text();
    QPointer<UserProfilePage> self(this);
    try {
        UserProfileUpdate update;
        update.displayName = name;
        update.avatarUrl = url;
        QCoro::Task<bool> updating = session->updateProfile(std::move(update));
        co_await updating;
        if (!self) co_return;
        const UserSessionState refreshed = session->state();
        // Takes the address the session reports after the update, which may differ from the one
        // sent. Recording it as synced keeps the next synchroniseForm() from seeing a change; if
        // the session reports none, the sent address stays pending and on show.
        lastSyncedAvatarUrl_ =
            refreshed.identity ? profileTrimmedOrNone(refreshed.identity->avatarUrl) : std::nullopt;
        pendingAvatarUrl_ = lastSyncedAvatarUrl_ ? lastSyncedAvatarUrl_ : std::optional<QString>(url);
        showMessage(profileText("userProfileAvatarUpdated"));
    } catch (...) {
        // The attempted picture stays pending, so the next save sends it again.
        if (self) {
            showMessage(l10n::AppLocalizations::of().userProfileAvatarUpdateFailed(
                profileErrorText(std::current_exception())));
        }
    }
    // Reached after failure as well as success, so the buttons come back in both cases.
    if (!self) co_return;
    avatarBusy_ = false;
    refresh();
}

}  // namespace quillory::user

#include "moc_user_profile_page.cpp"
