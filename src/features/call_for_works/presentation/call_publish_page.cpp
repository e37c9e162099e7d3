/*
 * Runs the form for a new or an existing call on a stack of four panels, of which showState picks
 * one from the sign-in, loading and error state. The constructor builds the whole form first, then
 * restores a kept draft or starts loading the call, so both can write straight into the inputs.
 * Submitting validates, saves a snapshot of the fields through the repository and asks for the
 * saved call's detail page in its place. The page may be gone when an awaited answer arrives, so
 * each coroutine checks a QPointer before touching members again.
 */
#include "features/call_for_works/presentation/call_publish_page.h"

#include "features/call_for_works/presentation/call_form_field.h"

#include "core/uncaught_failure.h"
#include "l10n/app_localizations.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/controls/shared_page_app_bar.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quillory::calls {
namespace {

// The values are the stack's page indexes, so their order must match the addWidget calls in the
// constructor.
enum PublishStateIndex { kPublishSignIn, kPublishBusy, kPublishError, kPublishForm };

// numeric is only a hint for input methods; it does not check the text, which fields() passes on
// as typed.
QLineEdit* lineInput(const QString& objectName, bool numeric = false) {
    auto* input = new QLineEdit;
    input->setObjectName(objectName);
    if (numeric) input->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return input;
}

// None becomes an empty field and so stays distinct from a real 0, which shows as "0".
QString joinedNumber(const std::optional<qint64>& value) { return value ? QString::number(*value) : QString(); }

// A failure is only logged because the call is already posted: passed on, it would reach
// handleSubmit's catch and be shown as a failed save.
void dropPublishedDraft(CallPublishDraftStore& drafts) {
    try {
        drafts.clear();
    } catch (const std::exception& error) {
        qWarning().noquote() << "[CallPublishPage] published draft not dropped:" << error.what();
    }
}

}  // namespace

CallPublishPage::CallPublishPage(CallPublishServices services, std::optional<QString> callId, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), callId_(std::move(callId)) {
    setObjectName(QStringLiteral("call-publish-page"));
    setProperty("appRole", QStringLiteral("page"));
    if (!services_.pickDate) services_.pickDate = askCallDeadline;
    if (!services_.now) services_.now = [] { return QDateTime::currentDateTime(); };
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(
        newCallAppBar(isEditing() ? texts.callPublishTitleEdit() : texts.callPublishTitleCreate(), services_.page, this));
    stack_ = new QStackedWidget;
    auto* signIn = new CallStatePanel(QStringLiteral("call-publish-sign-in"));
    signIn->show(QString(), texts.callPublishLoginRequired());
    stack_->addWidget(signIn);
    auto* busy = new QWidget;
    busy->setObjectName(QStringLiteral("call-publish-loading"));
    (new QVBoxLayout(busy))->addWidget(new controls::AppBusyIndicator(36), 0, Qt::AlignCenter);
    stack_->addWidget(busy);
    errorPanel_ = new CallStatePanel(QStringLiteral("call-publish-error"));
    stack_->addWidget(errorPanel_);
    stack_->addWidget(newCallScrollArea(QStringLiteral("call-publish-scroll"), buildForm()));
    column->addWidget(stack_, 1);
    // Has to follow buildForm, whose inputs it fills. It is skipped when editing, so the text
    // inputs are then not connected to keepDraft either.
    if (!isEditing()) restoreDraft();
    // Signed out, nothing is asked of the server.
    if (services_.page.repository->isAuthenticated()) {
        // A QCoro task runs at once up to its first real wait, so loading_ is already set when
        // showState is called below.
        if (callId_) spawnReported(loadExisting(), QStringLiteral("call-publish-load"));
        spawnReported(loadOrganizationSnapshot(), QStringLiteral("call-publish-organization"));
    }
    showState();
}

// Creates the inputs the other methods read and write, so it runs before any of them. Only the
// title and summary wrappers are kept, since validate puts errors on no other field.
QWidget* CallPublishPage::buildForm() {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("call-publish-form"));
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(16, 16, 16, 32);
    column->setSpacing(14);
    // An empty layout holds the banner's place at the top; the organisation is read only after the
    // form is built.
    bannerSlot_ = new QVBoxLayout;
    bannerSlot_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(bannerSlot_);
    title_ = lineInput(QStringLiteral("call-publish-title"));
    titleField_ = new CallFormField(texts.callPublishFieldTitle(), title_);
    column->addWidget(titleField_);
    summary_ = newCallTextArea(QStringLiteral("call-publish-summary"), 2, 4);
    summaryField_ = new CallFormField(texts.callPublishFieldSummary(), summary_);
    column->addWidget(summaryField_);
    content_ = newCallTextArea(QStringLiteral("call-publish-content"), 4, 10);
    column->addWidget(new CallFormField(texts.callPublishFieldContent(), content_));
    genres_ = lineInput(QStringLiteral("call-publish-genres"));
    column->addWidget(new CallFormField(texts.callPublishFieldGenres(), genres_));
    auto* counts = new QHBoxLayout;
    counts->setSpacing(12);
    minWords_ = lineInput(QStringLiteral("call-publish-min-words"), true);
    maxWords_ = lineInput(QStringLiteral("call-publish-max-words"), true);
    counts->addWidget(new CallFormField(texts.callPublishFieldMinWordCount(), minWords_), 1);
    counts->addWidget(new CallFormField(texts.callPublishFieldMaxWordCount(), maxWords_), 1);
    column->addLayout(counts);
    compensation_ = lineInput(QStringLiteral("call-publish-compensation"));
    column->addWidget(new CallFormField(texts.callPublishFieldCompensationKind(), compensation_));
    contract_ = lineInput(QStringLiteral("call-publish-contract"));
    column->addWidget(new CallFormField(texts.callPublishFieldContractKind(), contract_));
    extraNote_ = newCallTextArea(QStringLiteral("call-publish-extra-note"), 2, 4);
    column->addWidget(new CallFormField(texts.callPublishFieldExtraNote(), extraNote_));
    deadline_ = new CallDeadlineField;
    column->addWidget(new CallFormField(texts.callPublishFieldDeadline(), deadline_));
    connect(deadline_, &CallDeadlineField::pickRequested, this, &CallPublishPage::pickDate);
    // The field only reports the click. The page empties it and, as setDeadline emits nothing, has
    // to keep the draft itself.
    connect(deadline_, &CallDeadlineField::cleared, this, [this] {
        deadline_->setDeadline(std::nullopt);
        keepDraft();
    });
    submit_ = new QPushButton(isEditing() ? texts.callPublishActionSave() : texts.callPublishActionPublish());
    submit_->setObjectName(QStringLiteral("call-publish-submit"));
    submit_->setProperty("appButton", QStringLiteral("filled"));
    submit_->setMinimumHeight(44);
    connect(submit_, &QPushButton::clicked, this, &CallPublishPage::submit);
    column->addWidget(submit_);
    column->addStretch(1);
    return form;
}

// The raw texts serve both the kept draft and callDraftOf. They are given by position, so their
// order has to follow the members of CallPublishFields.
CallPublishFields CallPublishPage::fields() const {
    return CallPublishFields{title_->text(),        summary_->toPlainText(), content_->toPlainText(),
                             genres_->text(),       minWords_->text(),       maxWords_->text(),
                             compensation_->text(), contract_->text(),       extraNote_->toPlainText(),
                             deadline_->deadline()};
}

void CallPublishPage::submit() { spawnReported(handleSubmit(), QStringLiteral("call-publish-submit")); }
void CallPublishPage::pickDate() { spawnReported(runPickDate(), QStringLiteral("call-publish-date")); }
void CallPublishPage::retryLoad() { spawnReported(loadExisting(), QStringLiteral("call-publish-load")); }

// Reads the call into the form, at opening and on retry. A failed request ends in loadError_ and
// the error panel; without an id nothing happens, not even settled.
QCoro::Task<void> CallPublishPage::loadExisting() {
    if (!callId_) co_return;
    QPointer<CallPublishPage> self(this);
    loading_ = true;
    // Cleared before each attempt, or a successful retry would still end on the error panel.
    loadError_.reset();
    showState();
    // This share keeps the repository alive during the request even if the page and its services
    // go.
    const std::shared_ptr<CallRepository> repository = services_.page.repository;
    try {
        QCoro::Task<CallItem> reading = repository->getCall(*callId_);
        const CallItem item = co_await reading;
        if (self.isNull()) co_return;
        const std::optional<CallRequirement>& requirement = item.requirement;
        title_->setText(item.title);
        summary_->setPlainText(item.summary);
        content_->setPlainText(item.content.value_or(QString()));
        // Genres "poetry" and "essay" become "poetry, essay". A call without a requirement leaves
        // this and the five fields below empty.
        genres_->setText(requirement ? requirement->genres.join(QStringLiteral(", ")) : QString());
        minWords_->setText(requirement ? joinedNumber(requirement->minWordCount) : QString());
        maxWords_->setText(requirement ? joinedNumber(requirement->maxWordCount) : QString());
        compensation_->setText(requirement ? requirement->compensationKind.value_or(QString()) : QString());
        contract_->setText(requirement ? requirement->contractKind.value_or(QString()) : QString());
        extraNote_->setPlainText(requirement ? requirement->extraNote.value_or(QString()) : QString());
        deadline_->setDeadline(item.deadline ? std::optional<QDate>(item.deadline->date()) : std::nullopt);
    } catch (...) {
        if (self.isNull()) co_return;
        loadError_ = callFailureText(repository->normalizeError(std::current_exception()));
    }
    // Reached after success and failure alike. The flag has to fall before showState, which would
    // otherwise stay on the busy panel.
    loading_ = false;
    showState();
    Q_EMIT settled();
}

// Fetches the standing for the banner without holding up the form. With no organisation there is
// no banner but still settled; with no repository there is neither.
QCoro::Task<void> CallPublishPage::loadOrganizationSnapshot() {
    if (!services_.organizations) co_return;
    QPointer<CallPublishPage> self(this);
    try {
        QCoro::Task<PublisherOrganizationState> reading = services_.organizations->fetchPublisherOrganization();
        const PublisherOrganizationState state = co_await reading;
        if (self.isNull()) co_return;
        if (const std::optional<PublisherOrganization>& organization = state.organization) {
            organizationStatus_ = organization->status;
            organizationSnapshot_ =
                CallPublisherOrganization{organization->name, organization->categoryLabel, organization->roleTitle,
                                          organization->logoUrl};
            showBanner();
        }
    } catch (...) {
        // The standing is information only: a failed read shows no banner and says nothing.
        if (self.isNull()) co_return;
    }
    Q_EMIT settled();
}

// Replaces the banner as a whole, since its look is fixed when it is built. Deleting the old one
// also takes it out of the slot's layout.
void CallPublishPage::showBanner() {
    delete banner_;
    banner_ = nullptr;
    if (!organizationStatus_) return;
    banner_ = new CallOrganizationBanner(*organizationStatus_, organizationSnapshot_, services_.page.images, [this] {
        services_.page.push(QStringLiteral("call-publisher-organization"), {}, {});
    });
    bannerSlot_->addWidget(banner_);
}

// Both fields are checked before returning, so one press can mark both. A field that passes gets
// an empty error in place of an earlier one.
bool CallPublishPage::validate() {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const bool titleMissing = callFieldMissing(title_->text());
    const bool summaryMissing = callFieldMissing(summary_->toPlainText());
    titleField_->setError(titleMissing ? texts.callPublishTitleRequired() : QString());
    summaryField_->setError(summaryMissing ? texts.callPublishSummaryRequired() : QString());
    return !titleMissing && !summaryMissing;
}

QCoro::Task<void> CallPublishPage::handleSubmit() {
    // A second press during a save ends here; submitting_ is set before the first wait, so the
    // page's saves do not overlap.
    if (submitting_ || !validate()) co_return;
    QPointer<CallPublishPage> self(this);
    // Taken before the wait, so typing during the save does not alter what is sent.
    const CallDraft draft = callDraftOf(fields());
    submitting_ = true;
    submit_->setEnabled(false);
    const std::shared_ptr<CallRepository> repository = services_.page.repository;
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    try {
        QCoro::Task<CallItem> saving = callId_ ? repository->updateCall(*callId_, draft) : repository->createCall(draft);
        const CallItem saved = co_await saving;
        if (self.isNull()) co_return;
        // Only a new call has a draft; saving an edit must leave alone the one kept for an
        // unposted call.
        if (!callId_ && services_.drafts) dropPublishedDraft(*services_.drafts);
        services_.page.snack(callId_ ? texts.callPublishSuccessEdit() : texts.callPublishSuccessCreate());
        submitting_ = false;
        Q_EMIT settled();
        // Comes last because the replacement may destroy the page; no member is touched
        // afterwards. A new call's id is known only from the saved answer.
        if (services_.replace) services_.replace(QStringLiteral("call-detail"), {{QStringLiteral("callId"), saved.id}});
        co_return;
    } catch (...) {
        if (self.isNull()) co_return;
        const social::SocialApiException failure = repository->normalizeError(std::current_exception());
        // A failure with a retry time shows that number, so 30 appears as "30" in the rate-limit
        // text; others get the general wording. The inputs keep their text for another try.
        services_.page.snack(failure.retryAfter() ? texts.callDetailRateLimited(QString::number(*failure.retryAfter()))
                                                  : callFailureText(failure));
    }
    submitting_ = false;
    submit_->setEnabled(true);
    Q_EMIT settled();
}

QCoro::Task<void> CallPublishPage::runPickDate() {
    QPointer<CallPublishPage> self(this);
    // Read once, so the range and the starting day agree even around midnight.
    const QDateTime now = services_.now();
    const CallDeadlineRange range = CallDeadlineRange::around(now);
    QCoro::Task<std::optional<QDate>> asking =
        services_.pickDate(this, range.startFor(deadline_->deadline(), now.date()), range);
    const std::optional<QDate> chosen = co_await asking;
    if (self.isNull() || !chosen) co_return;
    deadline_->setDeadline(*chosen);
    keepDraft();
}

// Fills a new call's form from the kept draft, then starts keeping changes, even when nothing was
// kept before. The deadline has no change signal, so runPickDate and the clear handler call
// keepDraft themselves.
void CallPublishPage::restoreDraft() {
    if (!services_.drafts) return;
    if (const std::optional<CallPublishFields> kept = services_.drafts->load()) {
        title_->setText(kept->title);
        summary_->setPlainText(kept->summary);
        content_->setPlainText(kept->content);
        genres_->setText(kept->genres);
        minWords_->setText(kept->minWordCount);
        maxWords_->setText(kept->maxWordCount);
        compensation_->setText(kept->compensationKind);
        contract_->setText(kept->contractKind);
        extraNote_->setPlainText(kept->extraNote);
        deadline_->setDeadline(kept->deadline);
    }
    // Connected after the restore, so filling the form does not write it back.
    for (QLineEdit* line : {title_, genres_, minWords_, maxWords_, compensation_, contract_}) {
        connect(line, &QLineEdit::textChanged, this, &CallPublishPage::keepDraft);
    }
    for (QPlainTextEdit* area : {summary_, content_, extraNote_}) {
        connect(area, &QPlainTextEdit::textChanged, this, &CallPublishPage::keepDraft);
    }
}

void CallPublishPage::keepDraft() {
    // Picking or clearing a day leads here while editing too; this check stops an edited call from
    // overwriting the new call's draft.
    if (isEditing() || !services_.drafts) return;
    try {
        services_.drafts->save(fields());
    } catch (const std::exception& error) {
        // The text is still in the form; only the copy for a restart is missing.
        qWarning().noquote() << "[CallPublishPage] draft not kept:" << error.what();
    }
}

// The order of the checks decides: signed out wins over everything, loading over an error, and the
// form is what remains. Changing loading_ or loadError_ does not switch the panel until this is
// called.
void CallPublishPage::showState() {
    if (!services_.page.repository->isAuthenticated()) {
        stack_->setCurrentIndex(kPublishSignIn);
    } else if (loading_) {
        stack_->setCurrentIndex(kPublishBusy);
    } else if (loadError_) {
        errorPanel_->show(QString(), *loadError_, l10n::AppLocalizations::of().callRetryAction(), [this] { retryLoad(); });
        stack_->setCurrentIndex(kPublishError);
    } else {
        stack_->setCurrentIndex(kPublishForm);
    }
}

}  // namespace quillory::calls

#include "moc_call_publish_page.cpp"
