/*
 * Shows and edits the server-kept card of the signed-in user, switching between a sign-in form, a
 * progress form and the card itself. A session change runs loadFor(), which starts one fetch() per
 * new user; its answer goes through applyCard() into the fields. The fields hold the edited
 * values, and refresh() derives the preview, the visible form and the button states from them and
 * from the loading, saving and uploading flags. Code that changes a flag or the image address must
 * therefore call refresh() afterwards. The coroutines may outlive the page, so they check a
 * guarded pointer after each wait before touching it.
 */
#include "features/user/presentation/legacy_user_card_page.h"

#include "core/spawn_logged.h"
#include "core/text.h"
#include "features/user/domain/storage_quota_exceeded_exception.h"
#include "features/user/application/user_auth_repository.h"
#include "features/user/application/user_session_notifier.h"
#include "features/user/presentation/legacy_card_image.h"
#include "features/user/presentation/user_auth_page_frame.h"
#include "features/user/presentation/user_avatar_services.h"
#include "features/user/presentation/user_form_field.h"
#include "features/user/presentation/user_page_support.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/app_busy_indicator.h"
#include "shell/app_toast_service.h"
#include "shell/storage_quota_exceeded_dialog.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace quillory::user {
namespace {

// Starts the log prefix of each task the page spawns; the task adds its own word, such as "save:
// ".
const QString kLegacyCardLogTag = QStringLiteral("[LegacyUserCardPage] ");

QString legacyCardText(const char* key) { return l10n::textOf(QLatin1String(key)); }

// Trimmed, none when empty: what the server takes for a cleared value.
std::optional<QString> legacyCardValue(const QString& value) {
    // " Oslo " becomes "Oslo", while a value of spaces alone becomes none and so clears the stored
    // one.
    const QString trimmed = text::trimmed(value);
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

}  // namespace

// Takes 46 percent of the width, held between 120 and 260, and makes the height one and a half
// times that. A width of 500 gives 230 by 345; 600 would give 276, so it is cut to 260 by 390.
QSize LegacyUserCardPage::previewImageSize(int availableWidth) {
    const double width =
        std::clamp(availableWidth * kImageWidthShare, double(kImageMinWidth), double(kImageMaxWidth));
    return QSize(int(std::round(width)), int(std::round(width * 1.5)));
}

// Builds all three forms once, and later only their visibility changes. Edits in the card fields
// therefore survive while another form is showing.
LegacyUserCardPage::LegacyUserCardPage(LegacyUserCardPageServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    const UserAuthPageFrame frame = buildUserAuthPageFrame(
        *this, QStringLiteral("legacy-user-card"), legacyCardText("legacyUserCardTitle"),
        [this] { services_.navigation.popOrGoNamed(QStringLiteral("home")); });
    // One form shows at a time; each keeps its own height.
    forms_ = new QWidget(frame.body);
    auto* formColumn = new QVBoxLayout(forms_);
    formColumn->setContentsMargins(0, 0, 0, 0);
    frame.column->addWidget(forms_);

    auto* signIn = new UserPageCard(QStringLiteral("legacy-user-card-sign-in"), forms_);
    signIn->column()->addWidget(
        userAuthLabel(legacyCardText("legacyUserCardSignInTitle"), "titleMedium", signIn));
    signIn->column()->addWidget(
        userAuthLabel(legacyCardText("legacyUserCardSignInDescription"), "bodyMedium", signIn));
    auto* login = userAuthButton(legacyCardText("userGoToLogin"),
                                 QStringLiteral("legacy-user-card-go-to-login"), signIn);
    signIn->column()->addWidget(login);
    connect(login, &QPushButton::clicked, this,
            [this] { services_.navigation.push(QStringLiteral("login")); });
    signIn_ = signIn;
    formColumn->addWidget(signIn_);

    progress_ = new QWidget(forms_);
    progress_->setObjectName(QStringLiteral("legacy-user-card-progress"));
    auto* progressColumn = new QVBoxLayout(progress_);
    progressColumn->addWidget(new controls::AppBusyIndicator(32, progress_), 0, Qt::AlignCenter);
    formColumn->addWidget(progress_);

    content_ = new QWidget(forms_);
    auto* contentColumn = new QVBoxLayout(content_);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(16);

    auto* preview = new UserPageCard(QStringLiteral("legacy-user-card-preview"), content_);
    preview_ = preview;
    auto* previewRow = new QHBoxLayout;
    previewRow->setSpacing(16);
    image_ = new LegacyCardImage(services_.imageLoader.get(), preview);
    // The real width isn't known before the first layout. Zero gives the smallest frame, 120 by
    // 180, until eventFilter() sees the preview's first resize.
    image_->setFixedSize(previewImageSize(0));
    previewRow->addWidget(image_, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    name_ = userAuthLabel(QString(), "titleLarge", preview);
    name_->setObjectName(QStringLiteral("legacy-user-card-name"));
    texts->addWidget(name_);
    summary_ = userAuthLabel(QString(), "bodyMedium", preview);
    summary_->setObjectName(QStringLiteral("legacy-user-card-summary"));
    texts->addWidget(summary_);
    productId_ = userAuthLabel(QString(), "bodySmall", preview);
    productId_->setObjectName(QStringLiteral("legacy-user-card-product-id"));
    texts->addWidget(productId_);
    texts->addStretch(1);
    previewRow->addLayout(texts, 1);
    preview->column()->addLayout(previewRow);
    // Installed after image_ exists, because the filter uses it without a check.
    preview->installEventFilter(this);
    contentColumn->addWidget(preview);

    auto* editor = new UserPageCard(QStringLiteral("legacy-user-card-editor"), content_);
    editor->column()->setSpacing(12);
    editor->column()->addWidget(
        userAuthLabel(legacyCardText("legacyUserCardEditTitle"), "titleMedium", editor));
    editor->column()->addWidget(
        userAuthLabel(legacyCardText("legacyUserCardEditDescription"), "bodySmall", editor));
    imageBlock_ = new QWidget(editor);
    auto* imageColumn = new QVBoxLayout(imageBlock_);
    imageColumn->setContentsMargins(0, 0, 0, 0);
    imageColumn->setSpacing(4);
    auto* imageRow = new QHBoxLayout;
    imageButton_ = userAuthButton(legacyCardText("legacyUserCardImageChange"),
                                  QStringLiteral("legacy-user-card-image-change"), imageBlock_);
    imageButton_->setProperty("appButton", QStringLiteral("outlined"));
    imageButton_->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::addPhoto,
                                                    cards::cardTheme().scheme().primary, 18));
    imageBusy_ = new controls::AppBusyIndicator(18, imageBlock_);
    // Hidden at first; refresh() shows it in place of the button's icon during an upload.
    imageBusy_->hide();
    imageRow->addWidget(imageBusy_);
    imageRow->addWidget(imageButton_);
    imageRow->addStretch(1);
    imageColumn->addLayout(imageRow);
    imageColumn->addWidget(
        userAuthLabel(legacyCardText("legacyUserCardImageHint"), "bodySmall", imageBlock_));
    // Without the avatar services replaceImage() would return at once, so the whole block with its
    // hint is hidden.
    imageBlock_->setVisible(services_.avatars != nullptr);
    editor->column()->addWidget(imageBlock_);
    // A click handler can't wait for a coroutine, so the task is handed to spawnLogged() with a
    // prefix that tells it apart in the log.
    connect(imageButton_, &QPushButton::clicked, this,
            [this] { spawnLogged(replaceImage(), kLegacyCardLogTag + QStringLiteral("image: ")); });

    // Each entry names the member to fill, the input's object name, the label key, an optional
    // hint key and the longest typed length, where 0 means no limit. The order here is the order
    // on screen.
    const struct {
        UserFormField** field;
        const char* name;
        const char* label;
        const char* hint;
        int maxLength;
    } fields[] = {{&age_, "legacy-user-card-age", "legacyUserCardAge", nullptr, 3},
                  {&occupation_, "legacy-user-card-occupation", "legacyUserCardOccupation", nullptr, 60},
                  {&location_, "legacy-user-card-location", "legacyUserCardLocation", nullptr, 60},
                  {&genre_, "legacy-user-card-genre", "legacyUserCardGenre", "legacyUserCardGenreHint", 40},
                  {&style_, "legacy-user-card-style", "legacyUserCardStyle", "legacyUserCardStyleHint", 40},
                  {&quilloryId_, "legacy-user-card-product-id-field", "legacyUserCardQuilloryId",
                   "legacyUserCardQuilloryIdHint", 0}};
    for (const auto& spec : fields) {
        auto* field = new UserFormField(legacyCardText(spec.label), editor);
        field->input()->setObjectName(QLatin1String(spec.name));
        if (spec.hint != nullptr) field->setHelperText(legacyCardText(spec.hint), 2);
        if (spec.maxLength > 0) {
            // Only typing is limited: a longer value from the server stays as it came.
            QLineEdit* input = field->input();
            const int limit = spec.maxLength;
            // textEdited comes from the user's edits and not from setText(), so applyCard() passes
            // by this limit and the setText() here doesn't call the handler again. With a limit of
            // 3, typing "1234" leaves "123". The limit is a copy because the table is gone once
            // the constructor ends.
            connect(input, &QLineEdit::textEdited, this, [input, limit](const QString& text) {
                if (text.size() > limit) input->setText(text.left(limit));
            });
        }
        editor->column()->addWidget(field);
        // The preview follows the fields live.
        connect(field->input(), &QLineEdit::textChanged, this, [this] { refresh(); });
        *spec.field = field;
    }
    // Only a hint for on-screen keyboards; other input can still hold letters, so save() checks
    // the age itself.
    age_->input()->setInputMethodHints(Qt::ImhDigitsOnly);
    // Shown but not editable, and save() doesn't send it.
    quilloryId_->input()->setReadOnly(true);

    save_ = userAuthButton(legacyCardText("userProfileSave"),
                           QStringLiteral("legacy-user-card-save"), editor);
    editor->column()->addWidget(save_);
    connect(save_, &QPushButton::clicked, this,
            [this] { spawnLogged(save(), kLegacyCardLogTag + QStringLiteral("save: ")); });
    contentColumn->addWidget(editor);
    formColumn->addWidget(content_);

    if (services_.session != nullptr) {
        // loadFor() runs first so that its loading flag is already set when refresh() picks the
        // form; in the other order the card would show until the next refresh.
        connect(services_.session, &UserSessionNotifier::changed, this, [this] {
            loadFor();
            refresh();
        });
    }
    // Comes after all widgets are built, since refresh() and applyCard() use them without null
    // checks.
    loadFor();
    refresh();
}

// Fits the picture to the preview's inner width, leaving out the margins of both the widget and
// its layout. The event is only observed and goes on to the preview as usual.
bool LegacyUserCardPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == preview_ && event->type() == QEvent::Resize) {
        const QMargins margins = preview_->contentsMargins() + preview_->layout()->contentsMargins();
        const QSize size = previewImageSize(preview_->width() - margins.left() - margins.right());
        // The size is set only when it differs, which spares a needless layout pass on resizes
        // that leave the frame unchanged, such as any beyond the maximum width.
        if (image_->size() != size) image_->setFixedSize(size);
    }
    return QWidget::eventFilter(watched, event);
}

// The toast service is optional; without it messages are dropped.
void LegacyUserCardPage::showMessage(const QString& text) const {
    if (services_.toast) services_.toast->showInfo(text);
}

// Starts a load when a signed-in user with an identity and a token appears who isn't the one
// loaded last. It is cheap to call on every session change.
void LegacyUserCardPage::loadFor() {
    if (services_.session == nullptr || !services_.account) return;
    const UserSessionState& state = services_.session->state();
    if (!state.isAuthenticated() || !state.identity || !state.jwt) return;
    // A change of the same user (a token refresh) keeps the card and its edits.
    if (loadedUserId_ == state.identity->id) return;
    // Both members are set before fetch() starts, because it compares its user with loadedUserId_
    // and clears loading_ when it ends.
    loadedUserId_ = state.identity->id;
    loading_ = true;
    spawnLogged(fetch(state.identity->id, *state.jwt), kLegacyCardLogTag + QStringLiteral("load: "));
}

// The user id and token are taken by value, since the session state they come from may change
// while the request is pending.
QCoro::Task<void> LegacyUserCardPage::fetch(QString userId, QString token) {
    QPointer<LegacyUserCardPage> self(this);
    // This copy keeps the account client alive for the request even if the page is destroyed
    // meanwhile.
    const std::shared_ptr<UserAuthRepository> account = services_.account;
    std::optional<LegacyAmbrelUserCard> card;
    QString failure;
    try {
        QCoro::Task<LegacyAmbrelUserCard> fetching = account->fetchLegacyAmbrelUserCard(std::move(token));
        card = co_await fetching;
    } catch (...) {
        // Only the text is kept here. It is shown after the check below, so a failure of an
        // outdated load stays silent.
        failure = describeException(std::current_exception()).text;
    }
    // An answer for another user's load, or after closing, is dropped.
    if (!self || loadedUserId_ != userId) co_return;
    if (card) {
        applyCard(*card);
    } else {
        showMessage(failure);
    }
    // Cleared after applyCard(), whose own refreshes thus keep the progress form up until the
    // fields are filled. An outdated load returns earlier and leaves the flag to the newer one.
    loading_ = false;
    refresh();
}

// Missing values become empty text, so nothing of an earlier card stays in a field. fetch() uses
// this for a loaded card and save() for the stored one.
void LegacyUserCardPage::applyCard(const LegacyAmbrelUserCard& card) {
    age_->input()->setText(card.age.value_or(QString()));
    occupation_->input()->setText(card.occupation.value_or(QString()));
    location_->input()->setText(card.location.value_or(QString()));
    // These two have no field on the page. They are kept so that save() can send them back.
    writingPreference_ = card.writingPreference.value_or(QString());
    organization_ = card.organization.value_or(QString());
    quilloryId_->input()->setText(card.quilloryId.value_or(QString()));
    genre_->input()->setText(card.genreLabel.value_or(QString()));
    style_->input()->setText(card.styleLabel.value_or(QString()));
    imageUrl_ = card.imageUrl;
    // Needed although field changes refresh too: a field set to the text it already has emits
    // nothing, and the image address has no field at all.
    refresh();
}

void LegacyUserCardPage::showForm(QWidget* form) {
    // Looks at direct children only. A deeper search would also hide the widgets inside the chosen
    // form.
    for (QWidget* candidate : forms_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        candidate->setVisible(candidate == form);
    }
}

// Derives everything shown from the current state and starts no work on the card, so it can run
// after each keystroke.
void LegacyUserCardPage::refresh() {
    const UserSessionState state =
        services_.session != nullptr ? services_.session->state() : UserSessionState{};
    // Being signed out comes before loading, so the sign-in form shows even if a load is still
    // pending.
    if (!state.isAuthenticated()) {
        showForm(signIn_);
    } else if (loading_) {
        showForm(progress_);
    } else {
        showForm(content_);
    }
    image_->setImageUrl(imageUrl_);
    const QString displayName = state.identity ? text::trimmed(state.identity->displayName) : QString();
    name_->setText(displayName.isEmpty() ? legacyCardText("legacyUserCardDefaultName") : displayName);
    QStringList parts;
    // Empty parts are left out before joining: "Editor" and "Oslo" give "Editor · Oslo", and one
    // alone gets no separator.
    for (const UserFormField* field : {occupation_, location_}) {
        const QString part = text::trimmed(field->text());
        if (!part.isEmpty()) parts.append(part);
    }
    summary_->setText(parts.isEmpty() ? legacyCardText("legacyUserCardSummaryEmpty")
                                      : parts.join(QStringLiteral(" · ")));
    const QString productId = text::trimmed(quilloryId_->text());
    productId_->setVisible(!productId.isEmpty());
    productId_->setText(legacyCardText("legacyUserCardQuilloryId") + QStringLiteral(": ") + productId);
    imageButton_->setEnabled(!uploadingImage_);
    imageButton_->setIcon(uploadingImage_
                              ? QIcon()
                              : appearance::AppIcon::icon(appearance::AppIconRole::addPhoto,
                                                          cards::cardTheme().scheme().primary, 18));
    imageBusy_->setVisible(uploadingImage_);
    save_->setText(legacyCardText(saving_ ? "legacyUserCardSaving" : "userProfileSave"));
    // Saving also waits for an upload, as it would otherwise send the previous image address.
    save_->setEnabled(!saving_ && !uploadingImage_);
}

// Checks the age, sends all editable values as one update and then shows the card the server
// returns. Without an account client, a session or a usable token it ends silently.
QCoro::Task<void> LegacyUserCardPage::save() {
    if (!services_.account || services_.session == nullptr) co_return;
    const std::optional<QString> token = services_.session->state().jwt;
    if (!token || text::isBlank(*token)) co_return;
    const QString age = text::trimmed(age_->text());
    static const QRegularExpression kAgePattern(QStringLiteral("^[0-9]{1,3}$"));
    // An empty age is allowed and clears the value. Otherwise one to three digits pass, so "42" is
    // accepted while "4a" and "1000" are refused before anything is sent.
    if (!age.isEmpty() && !kAgePattern.match(age).hasMatch()) {
        showMessage(legacyCardText("legacyUserCardAgeInvalid"));
        co_return;
    }
    saving_ = true;
    // Disables the save button before the first wait, so a second click can't start another save.
    refresh();
    LegacyAmbrelUserCardUpdate update;
    update.age = legacyCardValue(age);
    update.occupation = legacyCardValue(occupation_->text());
    update.location = legacyCardValue(location_->text());
    // Sent back from the loaded card although they can't be edited here; leaving them empty would
    // clear them on the server.
    update.writingPreference = legacyCardValue(writingPreference_);
    update.organization = legacyCardValue(organization_);
    update.imageUrl = imageUrl_ ? legacyCardValue(*imageUrl_) : std::nullopt;
    update.genreLabel = legacyCardValue(genre_->text());
    update.styleLabel = legacyCardValue(style_->text());
    QPointer<LegacyUserCardPage> self(this);
    const std::shared_ptr<UserAuthRepository> account = services_.account;
    try {
        QCoro::Task<LegacyAmbrelUserCard> updating =
            account->updateLegacyAmbrelUserCard(*token, std::move(update));
        const LegacyAmbrelUserCard stored = co_await updating;
        if (self) {
            // The fields take the server's version, which may differ from what was typed.
            applyCard(stored);
            showMessage(legacyCardText("saved"));
        }
    } catch (...) {
        // The fields keep the author's edits.
        if (self) showMessage(legacyCardText("legacyUserCardSaveFailed"));
    }
    // Reached after success and failure alike, so the button is enabled again in both cases.
    if (!self) co_return;
    saving_ = false;
    refresh();
}

// Picks, crops and uploads a picture in turn. Cancelling the picker or the crop ends it with
// nothing changed.
QCoro::Task<void> LegacyUserCardPage::replaceImage() {
    if (uploadingImage_ || !services_.avatars) co_return;
    const std::shared_ptr<UserAvatarServices> avatars = services_.avatars;
    QPointer<LegacyUserCardPage> self(this);
    QCoro::Task<std::optional<UserPickedImage>> picking = avatars->pickImage(this);
    const std::optional<UserPickedImage> picked = co_await picking;
    if (!picked || !self) co_return;
    UserAvatarCropRequest request;
    // The same 2:3 shape as previewImageSize(), with 800 by 1200 pixels of output, so the crop
    // matches the preview's frame.
    request.aspectRatio = 2.0 / 3.0;
    request.outputWidth = 800;
    request.outputHeight = 1200;
    request.title = legacyCardText("legacyUserCardImageCropTitle");
    request.hint = legacyCardText("legacyUserCardImageCropHint");
    QCoro::Task<std::optional<QByteArray>> cropping =
        avatars->cropImage(this, picked->bytes, std::move(request));
    const std::optional<QByteArray> cropped = co_await cropping;
    if (!cropped || !self) co_return;
    // Set only now, so the busy indicator stands for the upload and not for the time spent
    // choosing and cropping.
    uploadingImage_ = true;
    refresh();
    try {
        QCoro::Task<QString> uploading = avatars->uploadAccountAvatarImage(*cropped, picked->name);
        const QString url = co_await uploading;
        // Shown at once; the server's card changes only with the next save.
        if (self) imageUrl_ = url;
    } catch (const cloud_backup::StorageQuotaExceededException&) {
        if (self) {
            // A catch block can't contain co_await, so the dialog runs as its own task and the
            // upload state below is reset without waiting for it. The navigation is captured as a
            // copy, so the dialog's action doesn't reach through the page.
            spawnLogged(
                app::showStorageQuotaExceededDialog(
                    this,
                    [navigation = services_.navigation] { navigation.push(QStringLiteral("cloud-space")); }),
                kLegacyCardLogTag + QStringLiteral("quota dialog: "));
        }
    } catch (...) {
        if (self) showMessage(legacyCardText("legacyUserCardImageFailed"));
    }
    if (!self) co_return;
    // Every outcome of the upload ends here, which brings back the button's icon and lets the card
    // be saved again.
    uploadingImage_ = false;
    refresh();
}

}  // namespace quillory::user

#include "moc_legacy_user_card_page.cpp"
