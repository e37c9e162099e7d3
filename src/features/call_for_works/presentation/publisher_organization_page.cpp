/*
 * Runs the page on which a signed-in user describes a publisher organisation and sends it in. The
 * session decides which page of a stack is visible, and a change of account empties the form and
 * starts a load. A load fetches the record with its draft, the past requests and the categories
 * together, then fills the widgets from them. Edits, uploads and the submission change member
 * fields and then call refresh, which derives the visible state from those fields. The long
 * operations are coroutines that test, after waiting, whether the page still exists and whether
 * the same account is signed in.
 */
#include "features/call_for_works/presentation/publisher_organization_page.h"

#include "features/call_for_works/presentation/call_page_parts.h"
#include "features/call_for_works/presentation/publisher_organization_parts.h"
#include "features/user/domain/storage_quota_exceeded_exception.h"
#include "features/user/application/user_session_controller.h"
#include "features/user/presentation/user_avatar_services.h"

#include "core/text.h"
#include "core/uncaught_failure.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_icon.h"
#include "shared/controls/shared_page_app_bar.h"
#include "shell/app_navigator.h"
#include "shell/storage_quota_exceeded_dialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quillory::calls {
namespace {

QString organizationText(const char* key) { return l10n::textOf(QString::fromLatin1(key)); }

// Text of only blanks counts as not given, so an optional field is sent as no value rather than as
// an empty string.
std::optional<QString> organizationTextOrNone(const QLineEdit* field) {
    const QString trimmed = text::trimmed(field->text());
    if (trimmed.isEmpty()) return std::nullopt;
    return trimmed;
}

// Turns the outcome of a task into either a value or a stored exception and does not throw itself,
// so one failed request cannot keep load() from waiting for the others. The three references point
// at the caller's locals, which must live until this coroutine has ended.
template <class T>
QCoro::Task<void> settleOrganization(QCoro::Task<T>& task, std::optional<T>& value, std::exception_ptr& error) {
    try {
        value = co_await task;
    } catch (...) {
        error = std::current_exception();
    }
}

}  // namespace

PublisherOrganizationPage::PublisherOrganizationPage(PublisherOrganizationServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("publisher-organization-page"));
    setProperty("appRole", QStringLiteral("page"));
    // Callbacks that were not supplied get defaults here, so the rest of the page calls them
    // without testing for empty ones.
    if (!services_.confirm) services_.confirm = app::confirmAppAction;
    if (!services_.snack) services_.snack = [](const QString&) {};
    if (!services_.showStorageFull) {
        services_.showStorageFull = [](QWidget* anchor) { return app::showStorageQuotaExceededDialog(anchor, {}); };
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new controls::SharedPageAppBar(QStringLiteral("publisher-organization"),
                                                     organizationText("publisherOrganizationTitle"),
                                                     [navigator = services_.navigator] { return app::popActionOf(navigator); }));
    // The order of the pages matters: refresh() selects by number, 0 for the sign-in panel and 1
    // for the form.
    stack_ = new QStackedWidget;
    auto* signIn = new CallStatePanel(QStringLiteral("publisher-organization-sign-in"));
    signIn->show(organizationText("publisherOrganizationSignInTitle"), organizationText("publisherOrganizationSignInDescription"));
    stack_->addWidget(signIn);
    stack_->addWidget(newCallScrollArea(QStringLiteral("publisher-organization-scroll"), buildForm()));
    column->addWidget(stack_, 1);
    // Without a session no user is ever found, and the page stays on the sign-in panel.
    if (services_.session) {
        connect(services_.session.get(), &user::UserSessionController::changed, this,
                &PublisherOrganizationPage::sessionChanged);
    }
    // Picks up the session as it already is, since the signal only tells of later changes. It has
    // to come after buildForm(), because refresh() uses the widgets created there.
    sessionChanged();
}

// Creates the form's widgets from top to bottom and stores those that are read or changed later in
// members. Values are not filled in here; that is left to applyValues() once a load has succeeded.
QWidget* PublisherOrganizationPage::buildForm() {
    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("publisher-organization-form"));
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(16, 16, 16, 32);
    column->setSpacing(12);
    status_ = new PublisherOrganizationStatusCard;
    column->addWidget(status_);
    draftNotice_ = new QWidget;
    draftNotice_->setObjectName(QStringLiteral("publisher-organization-draft"));
    auto* notice = new QHBoxLayout(draftNotice_);
    notice->setContentsMargins(12, 10, 12, 10);
    auto* info = new QLabel;
    info->setPixmap(appearance::AppIcon::icon(appearance::AppIconRole::info, QPalette::WindowText).pixmap(20, 20));
    notice->addWidget(info, 0, Qt::AlignTop);
    auto* noticeText = new QLabel(organizationText("publisherOrganizationDraftHint"));
    noticeText->setWordWrap(true);
    notice->addWidget(noticeText, 1);
    draftNotice_->setProperty("appRole", QStringLiteral("card"));
    draftNotice_->setAttribute(Qt::WA_StyledBackground);
    column->addWidget(draftNotice_);
    // Builds one titled input with a counter below it and appends it to the column, so the order
    // of the calls is the order on screen. The counter shows QString::size(), which counts UTF-16
    // units: a character outside the basic plane, such as many emoji, adds 2.
    const auto field = [column, this](const QString& objectName, const char* label, int limit) {
        auto* box = new QWidget;
        auto* lines = new QVBoxLayout(box);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(4);
        auto* title = new QLabel(organizationText(label));
        title->setProperty("appText", QStringLiteral("bodySmall"));
        lines->addWidget(title);
        auto* input = new QLineEdit;
        input->setObjectName(objectName);
        input->setMaxLength(limit);
        lines->addWidget(input);
        auto* counter = new QLabel(QStringLiteral("0/%1").arg(limit));
        counter->setObjectName(objectName + QStringLiteral("-counter"));
        counter->setProperty("appText", QStringLiteral("bodySmall"));
        counter->setAlignment(Qt::AlignRight);
        lines->addWidget(counter);
        connect(input, &QLineEdit::textChanged, counter,
                [counter, limit](const QString& text) { counter->setText(QStringLiteral("%1/%2").arg(text.size()).arg(limit)); });
        // textChanged also fires when code sets the text, so clearForm() and applyValues() run
        // refresh() through this connection as well, possibly while they have updated only some of
        // the fields.
        connect(input, &QLineEdit::textChanged, this, &PublisherOrganizationPage::refresh);
        column->addWidget(box);
        return input;
    };
    name_ = field(QStringLiteral("publisher-organization-name"), "publisherOrganizationName", 80);
    auto* categoryBox = new QWidget;
    auto* categoryLines = new QVBoxLayout(categoryBox);
    categoryLines->setContentsMargins(0, 0, 0, 0);
    categoryLines->setSpacing(4);
    auto* categoryTitle = new QLabel(organizationText("publisherOrganizationCategory"));
    categoryTitle->setProperty("appText", QStringLiteral("bodySmall"));
    categoryLines->addWidget(categoryTitle);
    categories_ = new QComboBox;
    categories_->setObjectName(QStringLiteral("publisher-organization-category"));
    categories_->setPlaceholderText(organizationText("publisherOrganizationCategory"));
    // activated fires for a choice by the user, not for setCurrentIndex(). Code that moves the
    // selection therefore has to set category_ itself, as clearForm() and applyValues() do.
    connect(categories_, &QComboBox::activated, this, [this](int index) {
        category_ = index >= 0 ? std::optional<QString>(categories_->itemData(index).toString()) : std::nullopt;
        refresh();
    });
    categoryLines->addWidget(categories_);
    column->addWidget(categoryBox);
    roleTitle_ = field(QStringLiteral("publisher-organization-role"), "publisherOrganizationRoleTitle", 40);
    contactName_ = field(QStringLiteral("publisher-organization-contact-name"), "publisherOrganizationContactName", 40);
    contactPhone_ = field(QStringLiteral("publisher-organization-contact-phone"), "publisherOrganizationContactPhone", 40);
    contactEmail_ = field(QStringLiteral("publisher-organization-contact-email"), "publisherOrganizationContactEmail", 120);
    logo_ = new PublisherOrganizationImageField(QStringLiteral("publisher-organization-logo"),
                                                organizationText("publisherOrganizationLogo"),
                                                organizationText("publisherOrganizationLogoHint"), services_.images);
    connect(logo_, &PublisherOrganizationImageField::uploadRequested, this, &PublisherOrganizationPage::pickLogo);
    column->addWidget(logo_);
    proof_ = new PublisherOrganizationImageField(QStringLiteral("publisher-organization-proof"),
                                                 organizationText("publisherOrganizationProof"),
                                                 organizationText("publisherOrganizationProofHint"), services_.images);
    connect(proof_, &PublisherOrganizationImageField::uploadRequested, this, &PublisherOrganizationPage::pickProof);
    column->addWidget(proof_);
    submit_ = new QPushButton(organizationText("publisherOrganizationSubmit"));
    submit_->setObjectName(QStringLiteral("publisher-organization-submit"));
    submit_->setProperty("appButton", QStringLiteral("filled"));
    submit_->setMinimumHeight(44);
    connect(submit_, &QPushButton::clicked, this, &PublisherOrganizationPage::submit);
    column->addWidget(submit_);
    submitHint_ = new QLabel(organizationText("publisherOrganizationSubmitHint"));
    submitHint_->setObjectName(QStringLiteral("publisher-organization-submit-hint"));
    submitHint_->setProperty("appText", QStringLiteral("bodySmall"));
    submitHint_->setWordWrap(true);
    column->addWidget(submitHint_);
    history_ = new QWidget;
    history_->setObjectName(QStringLiteral("publisher-organization-history"));
    auto* historyLines = new QVBoxLayout(history_);
    historyLines->setContentsMargins(0, 8, 0, 0);
    auto* heading = new QLabel(organizationText("publisherOrganizationHistory"));
    heading->setProperty("appText", QStringLiteral("titleMedium"));
    historyLines->addWidget(heading);
    requests_ = new CallRecordModel<PublisherOrganizationRequest>(this);
    auto* list = new QListView;
    list->setObjectName(QStringLiteral("publisher-organization-requests"));
    list->setModel(requests_);
    list->setItemDelegate(new PublisherOrganizationRequestDelegate(*requests_, list));
    list->setFrameShape(QFrame::NoFrame);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setFocusPolicy(Qt::NoFocus);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->viewport()->setAutoFillBackground(false);
    // The list gets its full height and leaves scrolling to the area around the form: 3 requests
    // give 3 * 52 + 4 = 160 pixels. The 52 has to agree with the row height the delegate draws.
    const auto fit = [list, this] { list->setFixedHeight(requests_->rowCount() * 52 + 4); };
    // setRecords() resets the model, so the height follows each new set of requests.
    connect(requests_, &QAbstractItemModel::modelReset, list, fit);
    historyLines->addWidget(list);
    column->addWidget(history_);
    column->addStretch(1);
    return form;
}

// Tells three cases apart: no value when there is no session or the token is missing or blank, an
// empty string when there is a token but no identity, and otherwise the identity's id. Callers
// must test for a value and not for an empty string, since the second case counts as signed in.
std::optional<QString> PublisherOrganizationPage::currentUserId() const {
    if (!services_.session) return std::nullopt;
    const user::UserSessionState& state = services_.session->state();
    if (!state.jwt || text::trimmed(*state.jwt).isEmpty()) return std::nullopt;
    return state.identity ? state.identity->id : QString();
}

bool PublisherOrganizationPage::isSignedIn() const { return currentUserId().has_value(); }

// Empties what the user can enter, including the image addresses, which no widget here stores for
// the page. The category options stay in the box; only the selection goes.
void PublisherOrganizationPage::clearForm() {
    for (QLineEdit* field : {name_, roleTitle_, contactName_, contactPhone_, contactEmail_}) field->clear();
    category_.reset();
    logoUrl_.reset();
    proofUrl_.reset();
    categories_->setCurrentIndex(-1);
}

// Two ids are kept apart: formUserId_ is the account the form belongs to, loadedUserId_ the one
// whose data was last loaded with success. When A signs in, the form becomes A's and a load
// starts; once it has succeeded, further signals for A only refresh. When B follows, the form is
// emptied first and B's load begins.
void PublisherOrganizationPage::sessionChanged() {
    const std::optional<QString> user = currentUserId();
    if (!user) {
        organization_.reset();
        draft_.reset();
        loadedUserId_.reset();
        // Nothing typed for one account is left for the next one.
        formUserId_.reset();
        clearForm();
    } else {
        if (user != formUserId_) {
            // With no earlier account there is nothing to drop, so the first sign-in goes straight
            // on to the load.
            if (formUserId_) {
                organization_.reset();
                draft_.reset();
                clearForm();
            }
            formUserId_ = user;
        }
        // A failed load does not set loadedUserId_, so the next session signal tries again.
        if (user != loadedUserId_) spawnReported(load(), QStringLiteral("publisher-organization-load"));
    }
    refresh();
}

// Fetches everything the form needs and applies it only if all three requests succeed. It runs on
// a session change and again after a submission, and it writes over the fields with the loaded
// values.
QCoro::Task<void> PublisherOrganizationPage::load() {
    const std::optional<QString> user = currentUserId();
    if (!user) co_return;
    QPointer<PublisherOrganizationPage> self(this);
    loading_ = true;
    refresh();
    // The local copy keeps the repository alive while the requests run, even if the page is
    // destroyed meanwhile.
    const std::shared_ptr<PublisherOrganizationRepository> repository = services_.repository;
    // QCoro tasks start when they are created, so the three requests are under way together rather
    // than one after another.
    QCoro::Task<PublisherOrganizationState> stateTask = repository->fetchPublisherOrganization();
    QCoro::Task<QList<PublisherOrganizationRequest>> requestsTask = repository->listPublisherOrganizationRequests();
    QCoro::Task<QList<PublisherCategoryOption>> categoriesTask = repository->loadPublisherCategories();
    std::optional<PublisherOrganizationState> state;
    std::optional<QList<PublisherOrganizationRequest>> requests;
    std::optional<QList<PublisherCategoryOption>> categories;
    std::exception_ptr stateError;
    std::exception_ptr requestsError;
    std::exception_ptr categoriesError;
    QCoro::Task<void> first = settleOrganization(stateTask, state, stateError);
    QCoro::Task<void> second = settleOrganization(requestsTask, requests, requestsError);
    QCoro::Task<void> third = settleOrganization(categoriesTask, categories, categoriesError);
    // Each one is awaited even when an earlier one has failed, because the settling coroutines
    // write into locals of this frame. The page is not touched until the check that follows.
    co_await first;
    co_await second;
    co_await third;
    if (self.isNull()) co_return;
    // The answers belong to the account the load began for; another account's form is not theirs.
    if (currentUserId() != user) co_return;
    // One error is enough to discard all three answers: the form keeps its present values and the
    // account does not count as loaded.
    if (stateError || requestsError || categoriesError) {
        services_.snack(organizationText("publisherOrganizationLoadFailed"));
    } else {
        organization_ = state->organization;
        draft_ = state->draft;
        requests_->setRecords(*requests);
        categoryOptions_ = *categories;
        loadedUserId_ = user;
        applyValues();
    }
    loading_ = false;
    refresh();
    Q_EMIT settled();
}

// Fills the form from the stored record and draft, field by field with the record first. A record
// with a name but no role title, beside a draft whose role title is "Editor", shows the record's
// name and "Editor". Contact details and images come from the record alone.
void PublisherOrganizationPage::applyValues() {
    const std::optional<PublisherOrganization>& record = organization_;
    const std::optional<PublisherOrganizationDraft>& draft = draft_;
    // Returns the first value that is set, or an empty string if there is none. A value that is
    // set but empty still counts and keeps the draft's value out.
    const auto pick = [](std::initializer_list<std::optional<QString>> values) {
        for (const std::optional<QString>& value : values) {
            if (value) return *value;
        }
        return QString();
    };
    name_->setText(pick({record ? record->name : std::nullopt, draft ? draft->name : std::nullopt}));
    roleTitle_->setText(pick({record ? record->roleTitle : std::nullopt, draft ? draft->roleTitle : std::nullopt}));
    contactName_->setText(pick({record ? record->contactName : std::nullopt}));
    contactPhone_->setText(pick({record ? record->contactPhone : std::nullopt}));
    contactEmail_->setText(pick({record ? record->contactEmail : std::nullopt}));
    logoUrl_ = record ? record->logoUrl : std::nullopt;
    proofUrl_ = record ? record->proofUrl : std::nullopt;
    // The draft's category is used only when the record has none.
    std::optional<QString> code = record && record->categoryCode ? record->categoryCode : std::nullopt;
    if (!code && draft) code = draft->categoryCode;
    categories_->clear();
    // The title is what the user sees; the name is stored as item data and is the code that is
    // searched for below and later submitted.
    for (const PublisherCategoryOption& option : categoryOptions_) categories_->addItem(option.title, option.name);
    const int index = code ? categories_->findData(*code) : -1;
    // A code the loaded categories do not hold leaves none selected.
    category_ = index >= 0 ? code : std::nullopt;
    // Has to follow the filling of the box, since the index refers to the new items; -1 brings
    // back the placeholder.
    categories_->setCurrentIndex(index);
}

// Needs a name that is not blank, a category and both images, with no submission or upload
// running. Role title and contact details may stay empty. The button state and runSubmit() both
// rely on this one test.
bool PublisherOrganizationPage::canSubmit() const {
    return !submitting_ && !uploadingLogo_ && !uploadingProof_ && !text::trimmed(name_->text()).isEmpty() &&
           category_.has_value() && logoUrl_.has_value() && proofUrl_.has_value();
}

// Brings the widgets into line with the member fields and changes none of those fields, so it can
// be called after any change. Code that alters one of them must call it, or the screen keeps
// showing the old state.
void PublisherOrganizationPage::refresh() {
    stack_->setCurrentIndex(isSignedIn() ? 1 : 0);
    status_->show(organization_, loading_);
    // The draft hint is for users without a record; once one exists it stays hidden, even if the
    // draft is still there.
    draftNotice_->setVisible(draft_.has_value() && !organization_.has_value());
    logo_->setAddress(logoUrl_);
    proof_->setAddress(proofUrl_);
    logo_->setUploading(uploadingLogo_);
    proof_->setUploading(uploadingProof_);
    const bool ready = canSubmit();
    submit_->setEnabled(ready);
    submit_->setText(organizationText(submitting_ ? "publisherOrganizationSubmitting" : "publisherOrganizationSubmit"));
    // canSubmit() is also false while a submission runs, so that case is left out here: the hint
    // is about missing entries, not about waiting.
    submitHint_->setVisible(!ready && !submitting_);
    history_->setVisible(requests_->rowCount() > 0);
}

void PublisherOrganizationPage::submit() { spawnReported(runSubmit(), QStringLiteral("publisher-organization-submit")); }
void PublisherOrganizationPage::pickLogo() {
    // Logo and proof have flags of their own, so one can be chosen while the other is still
    // uploading.
    if (!uploadingLogo_) spawnReported(pickAndUpload(Image::logo), QStringLiteral("publisher-organization-logo"));
}
void PublisherOrganizationPage::pickProof() {
    if (!uploadingProof_) spawnReported(pickAndUpload(Image::proof), QStringLiteral("publisher-organization-proof"));
}

// Sends the form, after a question if the organisation is already verified, and then reloads the
// page's data. submitting_ stays set through the reload, which keeps the button disabled until the
// new values are in.
QCoro::Task<void> PublisherOrganizationPage::runSubmit() {
    if (!canSubmit()) co_return;
    QPointer<PublisherOrganizationPage> self(this);
    if (organization_ && organization_->status == PublisherOrganizationStatus::verified) {
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        app::AppConfirmation question{QStringLiteral("publisher-organization-rereview"),
                                      organizationText("publisherOrganizationTitle"),
                                      organizationText("publisherOrganizationRereviewHint"),
                                      texts.cancel(),
                                      texts.confirm(),
                                      QStringLiteral("publisher-organization-rereview-body"),
                                      QStringLiteral("publisher-organization-rereview-cancel"),
                                      QStringLiteral("publisher-organization-rereview-ok")};
        QCoro::Task<bool> asking = services_.confirm(this, question);
        const bool yes = co_await asking;
        // The conditions are tested again because the session, the fields or an upload may have
        // changed while the question was open.
        if (self.isNull() || !yes || !canSubmit()) co_return;
    }
    submitting_ = true;
    refresh();
    // The values are copied before the request is awaited, so later typing does not alter what is
    // sent.
    PublisherOrganizationSubmission submission;
    submission.name = text::trimmed(name_->text());
    submission.categoryCode = category_;
    submission.logoUrl = logoUrl_;
    submission.proofUrl = proofUrl_;
    submission.roleTitle = organizationTextOrNone(roleTitle_);
    submission.contactName = organizationTextOrNone(contactName_);
    submission.contactPhone = organizationTextOrNone(contactPhone_);
    submission.contactEmail = organizationTextOrNone(contactEmail_);
    // Remembers who is sending; an answer that arrives after a change of account is not put into
    // the other account's form.
    const std::optional<QString> user = currentUserId();
    const std::shared_ptr<PublisherOrganizationRepository> repository = services_.repository;
    try {
        QCoro::Task<PublisherOrganization> sending = repository->submitPublisherOrganization(submission);
        PublisherOrganization record = co_await sending;
        if (self.isNull()) co_return;
        if (currentUserId() == user) {
            organization_ = std::move(record);
            services_.snack(organizationText("publisherOrganizationSubmitted"));
            // load() does not look at this id itself. Clearing it matters if the reload fails: the
            // next session signal then sees the account as not loaded and fetches again.
            loadedUserId_.reset();
            // load() handles failed requests with its own message, so they do not end up in the
            // handler for a failed submission. It also emits settled(), so a successful submission
            // can emit that signal twice.
            QCoro::Task<void> reloading = load();
            co_await reloading;
            if (self.isNull()) co_return;
        }
    } catch (...) {
        if (self.isNull()) co_return;
        // The server's message is not shown.
        services_.snack(organizationText("publisherOrganizationSubmitFailed"));
    }
    submitting_ = false;
    refresh();
    Q_EMIT settled();
}

// Takes one image through choosing, cropping and uploading, and stores the resulting address in
// the form; the record itself changes only when the form is submitted. Cancelling either dialog,
// or picking an image without data, ends it with nothing changed.
QCoro::Task<void> PublisherOrganizationPage::pickAndUpload(Image image) {
    const std::shared_ptr<user::UserAvatarServices> avatars = services_.avatars;
    if (!avatars) co_return;
    QPointer<PublisherOrganizationPage> self(this);
    QCoro::Task<std::optional<user::UserPickedImage>> picking = avatars->pickImage(this);
    const std::optional<user::UserPickedImage> picked = co_await picking;
    if (self.isNull() || !picked || picked->bytes.isEmpty()) co_return;
    QCoro::Task<std::optional<QByteArray>> cropping = avatars->cropImage(this, picked->bytes, user::UserAvatarCropRequest{});
    const std::optional<QByteArray> cropped = co_await cropping;
    if (self.isNull() || !cropped) co_return;
    // The flag is set only now, so the field shows an upload while data is being sent and not
    // while the dialogs are open.
    bool& uploading = image == Image::logo ? uploadingLogo_ : uploadingProof_;
    uploading = true;
    refresh();
    const std::optional<QString> user = currentUserId();
    const QString prefix = image == Image::logo ? QStringLiteral("org-logo") : QStringLiteral("org-proof");
    std::optional<QString> url;
    try {
        // The prefix tells the two kinds apart by file name: a logo picked as "a.png" is uploaded
        // as "org-logo-a.png".
        QCoro::Task<QString> sending = avatars->uploadAccountAvatarImage(*cropped, prefix + u'-' + picked->name);
        url = co_await sending;
    } catch (const cloud_backup::StorageQuotaExceededException&) {
        if (self.isNull()) co_return;
        // The dialog is started but not awaited, so the upload flag is cleared below while the
        // dialog may still be open.
        spawnReported(services_.showStorageFull(this), QStringLiteral("publisher-organization-storage-full"));
    } catch (...) {
        if (self.isNull()) co_return;
        services_.snack(organizationText("publisherOrganizationImageFailed"));
    }
    // Also covers the path without an exception; the members used below exist only as long as the
    // page does.
    if (self.isNull()) co_return;
    bool& done = image == Image::logo ? uploadingLogo_ : uploadingProof_;
    // Cleared after success and failure alike, and also when the account has changed, since the
    // flag would otherwise block the button and further uploads. After a failure url is empty and
    // the earlier image address stays.
    done = false;
    // An upload made for another account does not join this one's form.
    if (url && currentUserId() == user) (image == Image::logo ? logoUrl_ : proofUrl_) = url;
    refresh();
    Q_EMIT settled();
}

}  // namespace quillory::calls

#include "moc_publisher_organization_page.cpp"
