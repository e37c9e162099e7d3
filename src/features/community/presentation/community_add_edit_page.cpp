/*
 * Runs the form that creates an academy, or edits one when it is given an id that is not blank.
 * The constructor builds the loading, signed-out and form panes and then starts the coroutines
 * that fetch the categories and either the academy or the stored draft. These change the page's
 * fields and call the show methods, which redraw the widgets from those fields. Typing saves a
 * draft while creating. submit() leads to runSubmit(), which validates, writes through the
 * repository and opens the saved academy. The page may be destroyed during an await, so the
 * coroutines hold a QPointer to it and test that before touching members again.
 */
#include "features/community/presentation/community_add_edit_page.h"

#include "features/community/application/community_category_catalog.h"
#include "features/community/application/community_category_label.h"
#include "features/community/data/community_category_repository.h"
#include "features/community/data/community_editor_draft_store.h"
#include "features/community/data/community_repository.h"
#include "features/community/domain/community_upsert_draft.h"
#include "features/social_core/domain/social_api_exception.h"
#include "features/social_core/domain/social_error_presenter.h"
#include "features/user/application/user_session_controller.h"
#include "features/user/domain/storage_quota_exceeded_exception.h"
#include "core/text.h"
#include "core/uncaught_failure.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/forms/form_input_rules.h"
#include "shell/app_navigator.h"
#include "shell/controls/shared_setting_select_tile.h"

#include <QDateTime>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace quillory::community {
namespace {

// These go to the form fields alone. validate() asks FormInputRules, which does not see these
// constants, so changing a limit here does not change what is accepted on submit.
constexpr int kNameLimit = 8;
constexpr int kDescriptionLimit = 48;

// The equal stretches above and below keep the child at its own height in the middle of the pane.
QWidget* communityCentred(QWidget* child, const QString& objectName) {
    auto* host = new QWidget;
    host->setObjectName(objectName);
    auto* column = new QVBoxLayout(host);
    column->addStretch(1);
    column->addWidget(child, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return host;
}

}  // namespace

// Sorts a failure by rethrowing it. A full storage gives the flag and no text, since a dialog
// speaks for it; everything else becomes one line for the form. The pointer must not be null, as
// rethrowing a null one is undefined.
CommunityEditorFailure communityEditorFailure(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const cloud_backup::StorageQuotaExceededException&) {
        return {true, QString()};
    } catch (...) {
        return {false, social::SocialErrorPresenter::line(error)};
    }
}

// No id and a blank id both mean creating: "  " trims to nothing, so editing_ is false. editing_
// is worked out from the member communityId_, so that one has to be declared before it in the
// class.
CommunityAddEditPage::CommunityAddEditPage(CommunityAddEditServices services, std::optional<QString> communityId,
                                           QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      communityId_(communityId.value_or(QString())),
      editing_(!text::trimmed(communityId_).isEmpty()) {
    setObjectName(QStringLiteral("community-add-edit-page"));
    setProperty("appRole", QStringLiteral("page"));
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    // Provisional: restoreDraft() replaces it with the id of a stored draft if there is one.
    draftId_ = QStringLiteral("draft-") + QString::number(QDateTime::currentMSecsSinceEpoch() * 1000);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    bar_ = new CommunityAppBar(editing_ ? texts.communityActionEdit() : texts.communityCreateTitle(),
                               services_.page.navigator);
    column->addWidget(bar_);
    stack_ = new QStackedWidget;
    column->addWidget(stack_, 1);
    // Must be added first: showState() reaches this pane as widget 0, and shownState() reports
    // "loading" for whatever is neither the form nor the signed-out panel.
    stack_->addWidget(communityCentred(new controls::AppBusyIndicator(36), QStringLiteral("community-editor-loading")));
    signedOut_ = new CommunityStatePanel(QStringLiteral("community-editor-signed-out"));
    signedOut_->show(texts.communityAuthRequired(), texts.communityCreateLoginDescription());
    stack_->addWidget(signedOut_);
    // Creates name_ and description_, so it has to run before their signals are connected below.
    form_ = buildForm();
    stack_->addWidget(form_);

    toolbar_ = new QWidget;
    toolbar_->setObjectName(QStringLiteral("community-editor-submit-toolbar"));
    toolbar_->setProperty("appRole", QStringLiteral("bottomBar"));
    toolbar_->setAttribute(Qt::WA_StyledBackground);
    toolbar_->setFixedHeight(52);
    auto* toolRow = new QHBoxLayout(toolbar_);
    toolRow->setContentsMargins(16, 4, 16, 4);
    toolRow->addStretch(1);
    submitButton_ = new QToolButton;
    submitButton_->setObjectName(QStringLiteral("community-editor-submit-button"));
    submitButton_->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::check));
    submitButton_->setIconSize(QSize(24, 24));
    submitButton_->setToolTip(editing_ ? texts.save() : texts.communityCreateAction());
    submitButton_->setAccessibleName(submitButton_->toolTip());
    connect(submitButton_, &QToolButton::clicked, this, &CommunityAddEditPage::submit);
    toolRow->addWidget(submitButton_);
    column->addWidget(toolbar_);

    // Signing in or out while the page is open swaps the pane. The form is merely hidden, so text
    // already typed stays in it.
    if (services_.session) {
        connect(services_.session.get(), &user::UserSessionController::changed, this, &CommunityAddEditPage::showState);
    }
    connect(name_, &CommunityFormField::edited, this, [this] { spawnDraftSave(); });
    connect(description_, &CommunityFormField::edited, this, [this] { spawnDraftSave(); });
    // Started once the widgets exist, because a QCoro task runs at once up to its first
    // suspension: loadAcademy() already touches the stack, the toolbar and the button from inside
    // this constructor.
    spawnReported(loadCategories(), QStringLiteral("community-editor-categories"));
    if (editing_) {
        spawnReported(loadAcademy(), QStringLiteral("community-editor-load"));
    } else {
        spawnReported(restoreDraft(), QStringLiteral("community-editor-draft"));
        name_->input()->setFocus();
    }
    // Needed even after the loads have started: restoreDraft() returns without choosing a pane
    // when there is no draft store.
    showState();
}

CommunityAddEditPage::~CommunityAddEditPage() = default;

// Builds the scrolling form and stores the widgets that the show methods fill later. Runs once,
// from the constructor, before the toolbar exists.
QWidget* CommunityAddEditPage::buildForm() {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("community-editor-form"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    content->setProperty("appRole", QStringLiteral("page"));
    auto* outer = new QHBoxLayout(content);
    outer->setContentsMargins(16, 16, 16, 16);
    auto* body = new QWidget;
    body->setMaximumWidth(720);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    outer->addWidget(body, 1, Qt::AlignTop);

    auto* errorRow = new QHBoxLayout;
    errorLine_ = new QLabel;
    errorLine_->setObjectName(QStringLiteral("community-editor-error"));
    errorLine_->setWordWrap(true);
    // By default QLabel guesses the format, and an error line that happens to contain tags would
    // be rendered as rich text.
    errorLine_->setTextFormat(Qt::PlainText);
    errorRow->addWidget(errorLine_, 1);
    retry_ = new QPushButton(texts.communityRetryAction());
    retry_->setObjectName(QStringLiteral("community-editor-retry"));
    retry_->setFlat(true);
    connect(retry_, &QPushButton::clicked, this, &CommunityAddEditPage::retryLoad);
    errorRow->addWidget(retry_);
    column->addLayout(errorRow);

    name_ = new CommunityFormField(QStringLiteral("community-editor-name"), texts.communityNameLabel(),
                                   texts.communityNameHint(), kNameLimit, 1);
    column->addWidget(name_);

    // The loading row goes in first because showCategory() selects it by index 0. The picker joins
    // this stack later, once the categories are known.
    categoryStack_ = new QStackedWidget;
    auto* loadingRow = new QWidget;
    auto* loadingLayout = new QHBoxLayout(loadingRow);
    loadingLayout->setContentsMargins(0, 0, 0, 0);
    loadingLayout->addWidget(new controls::AppBusyIndicator(18));
    auto* loadingText = new QLabel(texts.communityCategoryLoading());
    loadingText->setProperty("appText", QStringLiteral("bodyMedium"));
    loadingLayout->addWidget(loadingText, 1);
    categoryStack_->addWidget(loadingRow);
    categoryRow_ = new QFrame;
    categoryRow_->setObjectName(QStringLiteral("community-editor-category-row"));
    categoryRow_->setProperty("appRole", QStringLiteral("card"));
    auto* row = new QHBoxLayout(categoryRow_);
    row->setContentsMargins(16, 12, 16, 12);
    auto* rowLabel = new QLabel(texts.communityCategoryLabel());
    rowLabel->setProperty("appText", QStringLiteral("titleMedium"));
    row->addWidget(rowLabel, 1);
    categoryValue_ = new QLabel;
    categoryValue_->setObjectName(QStringLiteral("community-editor-category-value"));
    categoryValue_->setProperty("appText", QStringLiteral("bodyMedium"));
    row->addWidget(categoryValue_);
    categoryStack_->addWidget(categoryRow_);
    categoryUnavailable_ = new QFrame;
    categoryUnavailable_->setObjectName(QStringLiteral("community-editor-category-unavailable"));
    categoryUnavailable_->setProperty("appRole", QStringLiteral("card"));
    auto* unavailableColumn = new QVBoxLayout(categoryUnavailable_);
    unavailableColumn->setContentsMargins(16, 12, 16, 12);
    auto* unavailableTitle = new QLabel(texts.communityCategoryUnavailableTitle());
    unavailableTitle->setProperty("appText", QStringLiteral("titleMedium"));
    unavailableColumn->addWidget(unavailableTitle);
    auto* unavailableHint = new QLabel(texts.communityCategoryUnavailableHint());
    unavailableHint->setObjectName(QStringLiteral("community-editor-category-unavailable-hint"));
    unavailableHint->setProperty("appText", QStringLiteral("bodySmall"));
    unavailableHint->setWordWrap(true);
    unavailableColumn->addWidget(unavailableHint);
    auto* categoryRetry = new QPushButton(texts.communityRetryAction());
    categoryRetry->setObjectName(QStringLiteral("community-editor-category-retry"));
    connect(categoryRetry, &QPushButton::clicked, this, &CommunityAddEditPage::retryCategories);
    unavailableColumn->addWidget(categoryRetry, 0, Qt::AlignLeft);
    categoryStack_->addWidget(categoryUnavailable_);
    // Keeps the category area from growing past its hint; spare height goes to the stretch at the
    // end of the form.
    categoryStack_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    column->addWidget(categoryStack_);

    description_ = new CommunityFormField(QStringLiteral("community-editor-description"),
                                          texts.communityDescriptionLabel(), texts.communityDescriptionHint(),
                                          kDescriptionLimit, 4);
    column->addWidget(description_);

    // Shows the join type without offering a control to change it; showJoinType() fills in icon,
    // label and hint.
    auto* joinCard = new QFrame;
    joinCard->setObjectName(QStringLiteral("community-editor-join-type"));
    joinCard->setProperty("appRole", QStringLiteral("card"));
    auto* joinColumn = new QVBoxLayout(joinCard);
    joinColumn->setContentsMargins(16, 12, 16, 12);
    auto* joinRow = new QHBoxLayout;
    joinIcon_ = new QLabel;
    joinRow->addWidget(joinIcon_);
    auto* joinTitle = new QLabel(texts.communityJoinTypeLabel());
    joinTitle->setProperty("appText", QStringLiteral("titleMedium"));
    joinRow->addWidget(joinTitle, 1);
    joinLabel_ = new QLabel;
    joinLabel_->setObjectName(QStringLiteral("community-editor-join-label"));
    QFont joinFont = joinLabel_->font();
    joinFont.setBold(true);
    joinLabel_->setFont(joinFont);
    // Without a current theme the label keeps its default colour.
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) {
        QPalette palette = joinLabel_->palette();
        palette.setColor(QPalette::WindowText, theme->scheme().primary);
        joinLabel_->setPalette(palette);
    }
    joinRow->addWidget(joinLabel_);
    joinColumn->addLayout(joinRow);
    joinHint_ = new QLabel;
    joinHint_->setObjectName(QStringLiteral("community-editor-join-hint"));
    joinHint_->setProperty("appText", QStringLiteral("bodySmall"));
    joinHint_->setWordWrap(true);
    joinColumn->addWidget(joinHint_);
    column->addWidget(joinCard);
    column->addStretch(1);

    scroll->setWidget(content);
    // These three use only widgets created above. showState() is not among them, since it needs
    // the toolbar and submit button, which the constructor makes after this method returns.
    showError();
    showCategory();
    showJoinType();
    return scroll;
}

// A catalogue passed in with the services wins over the shared instance. Loading and label lookup
// both come through here, so they use the same one.
CommunityCategoryCatalog& CommunityAddEditPage::catalog() const {
    return services_.catalog != nullptr ? *services_.catalog : CommunityCategoryCatalog::instance();
}

QString CommunityAddEditPage::shownState() const {
    if (stack_->currentWidget() == form_) return QStringLiteral("form");
    if (stack_->currentWidget() == signedOut_) return QStringLiteral("signed-out");
    return QStringLiteral("loading");
}

void CommunityAddEditPage::showState() {
    const bool signedIn = services_.session && services_.session->isAuthenticated();
    // Being signed out outranks loading, and loading outranks the form. Without a session object
    // the page counts as signed out.
    QWidget* shown = !signedIn ? static_cast<QWidget*>(signedOut_) : loading_ ? stack_->widget(0) : form_;
    stack_->setCurrentWidget(shown);
    toolbar_->setVisible(shown == form_);
    // After a failed load in edit mode the fields do not hold the academy's values, so saving
    // stays off until a retry succeeds. submit() makes the same test for callers that do not use
    // the button.
    submitButton_->setEnabled(!submitting_ && !(editing_ && loadFailed_));
    submitButton_->setIcon(appearance::AppIcon::icon(submitting_ ? appearance::AppIconRole::hourglass
                                                                 : appearance::AppIconRole::check));
}

void CommunityAddEditPage::showError() {
    errorLine_->setText(error_.value_or(QString()));
    errorLine_->setVisible(error_.has_value());
    communityPaintAsError(errorLine_);
    // Retry repeats the load of the academy, so it is offered after a failed load and not after a
    // refused save.
    retry_->setVisible(editing_ && loadFailed_);
}

// Picks one of four views: the fixed row when editing, otherwise the loading row, the unavailable
// card or the picker. It is called again whenever one of the values behind that choice changes.
void CommunityAddEditPage::showCategory() {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    if (editing_) {
        const QString code = academy_ ? academy_->category : QString();
        // Until the academy is there the row shows the general category label. loadCategories()
        // also runs in edit mode and calls this again, so the code can then be shown by its name
        // from the catalogue.
        categoryValue_->setText(code.isEmpty() ? texts.communityCategoryLabel() : communityCategoryLabel(texts, code, catalog()));
        categoryStack_->setCurrentWidget(categoryRow_);
        return;
    }
    if (categoriesLoading_) {
        categoryStack_->setCurrentIndex(0);
        return;
    }
    if (categories_.isEmpty()) {
        // An empty picker would only refuse the save later: say why and offer a way on.
        categoryStack_->setCurrentWidget(categoryUnavailable_);
        return;
    }
    // Built on first need, when categories_ is filled. Later calls only set the value, so the
    // options remain those of the first build.
    if (categoryTile_ == nullptr) {
        QVariantList options;
        for (const QString& code : categories_) options.append(code);
        categoryTile_ = new controls::SharedSettingSelectTile(
            texts.communityCategoryLabel(),
            category_.isEmpty() ? std::nullopt : std::optional<QVariant>(category_), options,
            [this](const QVariant& value) {
                return communityCategoryLabel(l10n::AppLocalizations::of(), value.toString(), catalog());
            });
        categoryTile_->setObjectName(QStringLiteral("community-editor-category"));
        connect(categoryTile_, &controls::SharedSettingSelectTile::changed, this,
                [this](const QVariant& value) { chooseCategory(value.toString()); });
        categoryStack_->addWidget(categoryTile_);
    }
    // An empty code is passed as no value, which stands for nothing chosen yet, rather than as an
    // option named "".
    categoryTile_->setValue(category_.isEmpty() ? std::nullopt : std::optional<QVariant>(category_));
    categoryStack_->setCurrentWidget(categoryTile_);
}

void CommunityAddEditPage::showJoinType() {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    // A join type counts only for a public academy: a private one stored as "open" is still shown
    // as invite. A new academy has no academy_ and shows invite as well, as does a mode not listed
    // below.
    const QString mode = academy_ && academy_->isPublic ? academy_->joinType : QStringLiteral("invite");
    appearance::AppIconRole icon = appearance::AppIconRole::lock;
    if (mode == u"open") {
        joinLabel_->setText(texts.communityJoinOpenLabel());
        joinHint_->setText(texts.communityJoinOpenHint());
        icon = appearance::AppIconRole::globe;
    } else if (mode == u"review") {
        joinLabel_->setText(texts.communityJoinReviewLabel());
        joinHint_->setText(texts.communityJoinReviewHint());
        icon = appearance::AppIconRole::verifiedUser;
    } else {
        joinLabel_->setText(texts.communityJoinInviteLabel());
        joinHint_->setText(texts.communityJoinInviteModeHint());
    }
    joinIcon_->setPixmap(appearance::AppIcon::icon(icon).pixmap(20, 20));
}

void CommunityAddEditPage::chooseCategory(const QString& code) {
    // Ignored while a save is running and in edit mode, where the category is fixed.
    if (submitting_ || editing_) return;
    category_ = code;
    showCategory();
    spawnDraftSave();
}

QCoro::Task<void> CommunityAddEditPage::loadCategories() {
    QPointer<CommunityAddEditPage> self(this);
    QCoro::Task<std::vector<CommunityCategoryOption>> loading =
        catalog().ensureLoaded(services_.categories);
    const std::vector<CommunityCategoryOption> options = co_await loading;
    // The page may have been closed during the await; from here on its members could be gone.
    if (!self) co_return;
    categories_.clear();
    for (const CommunityCategoryOption& option : options) categories_.append(option.value);
    // Cleared before showCategory(), which would otherwise keep the loading row. An empty result
    // then leads to the unavailable card with its own retry.
    categoriesLoading_ = false;
    showCategory();
    Q_EMIT settled();
}

void CommunityAddEditPage::retryCategories() {
    // One load at a time. The flag is set before showCategory(), so the loading row replaces the
    // retry button at once.
    if (categoriesLoading_) return;
    categoriesLoading_ = true;
    showCategory();
    spawnReported(loadCategories(), QStringLiteral("community-editor-categories"));
}

void CommunityAddEditPage::retryLoad() {
    if (editing_) spawnReported(loadAcademy(), QStringLiteral("community-editor-load"));
}

// Serves the first load and each retry. The old error is cleared and the loading pane covers the
// form until the answer is in, so nobody types into fields that are about to be overwritten.
QCoro::Task<void> CommunityAddEditPage::loadAcademy() {
    QPointer<CommunityAddEditPage> self(this);
    loading_ = true;
    error_.reset();
    showError();
    showState();
    // A copy of its own, so that the repository outlives the await even if the page and its
    // services do not.
    const std::shared_ptr<CommunityRepository> repository = services_.repository;
    try {
        QCoro::Task<CommunityListItem> reading = repository->getCommunity(communityId_);
        const CommunityListItem academy = co_await reading;
        if (!self) co_return;
        name_->setText(academy.name);
        description_->setText(academy.description);
        // Kept whole, not just the fields on the form: runSubmit() starts its draft from this
        // item, and showJoinType() reads its mode.
        academy_ = academy;
        category_ = academy.category;
        loadFailed_ = false;
    } catch (...) {
        // A failure arrives after the await as well, so the page needs the same check here as on
        // success.
        if (!self) co_return;
        error_ = social::SocialErrorPresenter::line(std::current_exception());
        loadFailed_ = true;
    }
    // Success and failure meet here. loading_ must be false before showState(), or the loading
    // pane would stay; after a failure the form appears with the error line and retry.
    loading_ = false;
    showError();
    showCategory();
    showJoinType();
    showState();
    Q_EMIT settled();
}

QCoro::Task<void> CommunityAddEditPage::restoreDraft() {
    QPointer<CommunityAddEditPage> self(this);
    const std::shared_ptr<SharedPreferencesCommunityEditorDraftStore> drafts = services_.drafts;
    // No store means nothing to restore; the coroutine ends without emitting settled().
    if (!drafts) co_return;
    loading_ = true;
    showState();
    std::optional<CommunityEditorDraftSnapshot> draft;
    try {
        QCoro::Task<std::optional<CommunityEditorDraftSnapshot>> reading = drafts->load();
        draft = co_await reading;
    } catch (...) {
        // A draft that cannot be read counts as none: the form opens empty instead of showing an
        // error.
        draft.reset();
    }
    if (!self) co_return;
    if (draft) {
        // Takes over the stored id, so that later saves go on under the same draft id.
        draftId_ = draft->draftId;
        name_->setText(draft->name);
        description_->setText(draft->description);
    }
    loading_ = false;
    showState();
    Q_EMIT settled();
}

void CommunityAddEditPage::spawnDraftSave() {
    // Drafts belong to new academies. Editing writes none, so it cannot overwrite the draft of an
    // academy still being created.
    if (editing_ || !services_.drafts) return;
    spawnReported(saveDraft(), QStringLiteral("community-editor-draft-save"));
}

QCoro::Task<void> CommunityAddEditPage::saveDraft() {
    QPointer<CommunityAddEditPage> self(this);
    CommunityEditorDraftSnapshot snapshot;
    // The snapshot is filled before the first suspension, so it holds the text as it was at this
    // edit and nothing typed while the save is running.
    snapshot.draftId = draftId_;
    snapshot.name = text::trimmed(name_->text());
    snapshot.description = text::trimmed(description_->text());
    const std::shared_ptr<SharedPreferencesCommunityEditorDraftStore> drafts = services_.drafts;
    try {
        QCoro::Task<void> saving = drafts->save(std::move(snapshot));
        co_await saving;
    } catch (const std::exception& error) {
        // Losing a draft must not disturb typing, so the failure is logged and the form shows
        // nothing.
        qWarning().noquote() << "[CommunityAddEditPage] draft not kept:" << error.what();
    }
    if (self) Q_EMIT self->settled();
}

// Checks both fields even when the first one fails, so that both errors appear together. An empty
// error clears the one before, and the result is read back from the fields.
bool CommunityAddEditPage::validate() {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const QString name = name_->text();
    // Tested on the trimmed text, so a name of blanks is reported as missing rather than as
    // invalid. The rule below gets the text as typed.
    if (text::trimmed(name).isEmpty()) {
        name_->setError(texts.communityNameRequired());
    } else if (!forms::FormInputRules::isCommunityName(name)) {
        name_->setError(texts.communityNameInvalid());
    } else {
        name_->setError(QString());
    }
    description_->setError(forms::FormInputRules::isCommunityDescription(description_->text())
                               ? QString()
                               : texts.communityDescriptionInvalid());
    return name_->error().isEmpty() && description_->error().isEmpty();
}

void CommunityAddEditPage::submit() {
    // runSubmit() sets submitting_ before its first await and starts running at once, so a second
    // click already finds it set and is dropped.
    if (submitting_ || (editing_ && loadFailed_)) return;
    spawnReported(runSubmit(), QStringLiteral("community-editor-submit"));
}

QCoro::Task<void> CommunityAddEditPage::runSubmit() {
    QPointer<CommunityAddEditPage> self(this);
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    if (!validate()) {
        Q_EMIT settled();
        co_return;
    }
    // Asked for only when creating: edit mode has no picker, and its category comes from the
    // loaded academy.
    if (!editing_ && category_.isEmpty()) {
        error_ = texts.communityCategoryRequired();
        showError();
        Q_EMIT settled();
        co_return;
    }
    // Set before showState(), which then disables the button and turns its icon into an hourglass.
    submitting_ = true;
    error_.reset();
    showError();
    showState();
    CommunityUpsertDraft draft;
    if (editing_ && academy_) {
        // The academy's own join type and public flag: the public application page decides those.
        draft = CommunityUpsertDraft::fromItem(*academy_).copyWith(category_, text::trimmed(name_->text()),
                                                                   text::trimmed(description_->text()),
                                                                   academy_->joinType, academy_->isPublic);
    } else {
        // Editing without a loaded academy sends the id with the form's three values; a new
        // academy leaves the id at its default.
        if (editing_) draft.id = communityId_;
        draft.category = category_;
        draft.name = text::trimmed(name_->text());
        draft.description = text::trimmed(description_->text());
    }
    // From here on the work may outlast the page, so what the write needs is copied into locals
    // first instead of being read through the page after an await.
    const std::shared_ptr<CommunityRepository> repository = services_.repository;
    const std::shared_ptr<SharedPreferencesCommunityEditorDraftStore> drafts = services_.drafts;
    const bool editing = editing_;
    const std::function<QCoro::Task<void>(QWidget*)> storageFull = services_.storageFull;
    std::exception_ptr failure;
    try {
        CommunityListItem saved;
        // The branch uses the local copy, and both writes return the stored academy, whose id the
        // navigation below needs.
        if (editing) {
            QCoro::Task<CommunityListItem> writing = repository->updateCommunity(draft);
            saved = co_await writing;
        } else {
            QCoro::Task<CommunityListItem> writing = repository->createCommunity(draft);
            saved = co_await writing;
            // The draft goes even when the page has closed meanwhile.
            if (drafts) {
                QCoro::Task<void> clearing = drafts->clear();
                co_await clearing;
            }
        }
        // With the page closed the write still stands, but there is no message and no navigation.
        if (!self) co_return;
        submitting_ = false;
        if (services_.page.snack) services_.page.snack(texts.communitySavedSuccess());
        Q_EMIT settled();
        // Navigation comes last because it may take this page down; nothing after it touches a
        // member.
        if (services_.page.navigator) {
            if (app::AppNavigator* navigator = services_.page.navigator()) {
                // Encoded so that the id stays one path segment: "a/b" becomes "a%2Fb". The
                // encoded form is plain ASCII, so fromLatin1() loses nothing.
                navigator->go(QStringLiteral("/community/") + QString::fromLatin1(QUrl::toPercentEncoding(saved.id)));
            }
        }
        co_return;
    } catch (...) {
        // Kept for later because C++ does not allow co_await inside a catch handler, and the
        // storage dialog has to be awaited.
        failure = std::current_exception();
    }
    const CommunityEditorFailure shown = communityEditorFailure(failure);
    // A full storage opens the dialog and leaves the error line empty; other failures go to the
    // error line. submitting_ stays true while the dialog is open, so no second save can start
    // behind it.
    if (shown.storageFull && self && storageFull) {
        QCoro::Task<void> dialog = storageFull(self);
        co_await dialog;
    } else if (self && !shown.storageFull) {
        error_ = shown.text;
    }
    // Tested again because the page may also have closed while the dialog was open.
    if (!self) co_return;
    // Gives the button back with the typed text still in the fields, so the save can be tried
    // again.
    submitting_ = false;
    showError();
    showState();
    Q_EMIT settled();
}

}  // namespace quillory::community

#include "moc_community_add_edit_page.cpp"
