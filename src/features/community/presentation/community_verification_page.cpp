/*
 * Runs the verification form as two coroutines over one widget. load() reads the academy and its
 * latest request, fills the fields and stores both; runSubmit() validates, sends a draft and then
 * awaits load() again, so that the form shows what the repository now returns. showState() turns
 * loading_, error_ and academy_ into the visible stack page and sets the submit button from
 * canSubmit(). The page can be destroyed while a request is in flight, so both coroutines check a
 * QPointer after their waits before touching a member. A successful submission emits settled()
 * twice: once from the inner load(), while submitting_ is still true, and once at its own end.
 */
#include "features/community/presentation/community_verification_page.h"

#include "features/social_core/domain/social_error_presenter.h"
#include "features/community/data/community_repository.h"
#include "core/both_awaited.h"
#include "core/text.h"
#include "core/uncaught_failure.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_theme.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/controls/app_chips.h"

#include <QCoroTask>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quillory::community {
namespace {

// Shown for whatever the load throws; the exception's own text is not used here, unlike in
// runSubmit().
const char* const kVerificationLoadFailed = "Failed to load community verification.";
// The fields' only rule is "not blank".
constexpr int kVerificationFieldLimit = 0;

// Both parameters are taken by value, so the coroutine frame owns a share of the repository and
// its own id, and the read can finish after the page is gone.
QCoro::Task<CommunityListItem> awaitedCommunity(std::shared_ptr<CommunityRepository> repository, QString id) {
    QCoro::Task<CommunityListItem> reading = repository->getCommunity(id);
    CommunityListItem academy = co_await reading;
    co_return academy;
}

// An empty result is a normal answer, not a failure: load() then starts the form from the
// academy's name.
QCoro::Task<std::optional<CommunityVerificationRequest>> awaitedVerification(
    std::shared_ptr<CommunityRepository> repository, QString id) {
    QCoro::Task<std::optional<CommunityVerificationRequest>> reading = repository->getCommunityVerification(id);
    std::optional<CommunityVerificationRequest> latest = co_await reading;
    co_return latest;
}

}  // namespace

// Reads the academy's status words, which differ from those of a request: an academy is "verified"
// where a request is "approved".
CommunityAcademyStatusLook communityAcademyStatusLook(const QString& verificationStatus) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    // Stays default-constructed when no theme is current, so the label is still right even though
    // the tint is not a themed one.
    appearance::AppColorScheme scheme;
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) scheme = theme->scheme();
    if (verificationStatus == u"verified") return {texts.communityVerificationBadgeVerified(), scheme.primary};
    if (verificationStatus == u"pending") {
        // If the theme has no valid tertiary colour, pending shares its tint with needs_more_info
        // and only the label tells them apart.
        return {texts.communityVerificationBadgePending(), scheme.tertiary.isValid() ? scheme.tertiary : scheme.secondary};
    }
    if (verificationStatus == u"rejected") return {texts.communityVerificationBadgeRejected(), scheme.error};
    if (verificationStatus == u"needs_more_info") {
        return {texts.communityVerificationBadgeNeedsMoreInfo(), scheme.secondary};
    }
    // An empty or unknown status ends here too, so a new status word reads as unverified until it
    // gets a branch.
    return {texts.communityVerificationBadgeUnverified(), scheme.outline};
}

CommunityVerificationPage::CommunityVerificationPage(CommunityVerificationServices services, QString communityId,
                                                     QWidget* parent)
    : QWidget(parent), services_(std::move(services)), communityId_(std::move(communityId)) {
    setObjectName(QStringLiteral("community-verification-page"));
    setProperty("appRole", QStringLiteral("page"));
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new CommunityAppBar(texts.communityVerificationPageTitle(), services_.page.navigator));
    // The busy widget must be added first, because showState() selects it by index 0. The error
    // panel and the form are selected by pointer, so their order is free.
    stack_ = new QStackedWidget;
    auto* busy = new QWidget;
    busy->setObjectName(QStringLiteral("community-verification-loading"));
    (new QVBoxLayout(busy))->addWidget(new controls::AppBusyIndicator(36), 0, Qt::AlignCenter);
    stack_->addWidget(busy);
    errorPanel_ = new CommunityStatePanel(QStringLiteral("community-verification-error"));
    stack_->addWidget(errorPanel_);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("community-verification-form"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setProperty("appRole", QStringLiteral("page"));
    auto* body = new QVBoxLayout(content);
    body->setContentsMargins(16, 16, 16, 16);
    body->setSpacing(16);

    auto* summary = new QFrame;
    summary->setObjectName(QStringLiteral("community-verification-summary"));
    summary->setProperty("appRole", QStringLiteral("card"));
    auto* summaryColumn = new QVBoxLayout(summary);
    summaryColumn->setContentsMargins(16, 14, 16, 14);
    summaryColumn->setSpacing(8);
    academyName_ = new QLabel;
    academyName_->setObjectName(QStringLiteral("community-verification-academy"));
    academyName_->setProperty("appText", QStringLiteral("titleMedium"));
    // QLabel would otherwise detect markup by itself; a name containing tags is shown as typed.
    academyName_->setTextFormat(Qt::PlainText);
    QFont bold = academyName_->font();
    bold.setBold(true);
    academyName_->setFont(bold);
    summaryColumn->addWidget(academyName_);
    // The host keeps the pill's place in the card, while showSummary() swaps the pill inside
    // pillRow_ after a load.
    pillHost_ = new QWidget;
    pillRow_ = new QVBoxLayout(pillHost_);
    pillRow_->setContentsMargins(0, 0, 0, 0);
    summaryColumn->addWidget(pillHost_, 0, Qt::AlignLeft);
    auto* hint = new QLabel(texts.communityVerificationOwnerHint());
    hint->setProperty("appText", QStringLiteral("bodySmall"));
    hint->setWordWrap(true);
    summaryColumn->addWidget(hint);
    note_ = new QLabel;
    note_->setObjectName(QStringLiteral("community-verification-note"));
    note_->setProperty("appText", QStringLiteral("bodyMedium"));
    note_->setWordWrap(true);
    note_->setTextFormat(Qt::PlainText);
    summaryColumn->addWidget(note_);
    body->addWidget(summary);

    subject_ = new CommunityFormField(QStringLiteral("community-verification-subject"),
                                      texts.communityVerificationSubjectLabel(), QString(), kVerificationFieldLimit, 1);
    contact_ = new CommunityFormField(QStringLiteral("community-verification-contact"),
                                      texts.communityVerificationContactLabel(), QString(), kVerificationFieldLimit, 1);
    plan_ = new CommunityFormField(QStringLiteral("community-verification-plan"), texts.communityVerificationPlanLabel(),
                                   QString(), kVerificationFieldLimit, 5);
    proofUrl_ = new CommunityFormField(QStringLiteral("community-verification-proof"),
                                       texts.communityVerificationProofUrlLabel(), QString(), kVerificationFieldLimit, 1);
    for (CommunityFormField* field : {subject_, contact_, plan_, proofUrl_}) body->addWidget(field);
    submitButton_ = new QPushButton(texts.communityVerificationSubmitAction());
    submitButton_->setObjectName(QStringLiteral("community-verification-submit"));
    connect(submitButton_, &QPushButton::clicked, this, &CommunityVerificationPage::submit);
    body->addWidget(submitButton_);
    body->addStretch(1);
    scroll->setWidget(content);
    form_ = scroll;
    stack_->addWidget(form_);
    column->addWidget(stack_, 1);
    // These two calls come last: showState() uses stack_, errorPanel_ and submitButton_, and
    // load() starts at once, as QCoro tasks do, and runs up to its first wait inside this
    // constructor.
    showState();
    reload();
}

// Only a pending latest request closes the form. With no request yet, or with one that is
// "rejected" or "needs_more_info", the owner may send again once no submission is running.
bool CommunityVerificationPage::canSubmit() const {
    return !submitting_ && !(latest_ && latest_->status == u"pending");
}

// Read from the stack rather than from the flags, so the answer is what is on screen.
QString CommunityVerificationPage::shownState() const {
    if (stack_->currentWidget() == form_) return QStringLiteral("form");
    if (stack_->currentWidget() == errorPanel_) return QStringLiteral("error");
    return QStringLiteral("loading");
}

// Used by the constructor and the retry button; runSubmit() awaits load() directly instead,
// because it has work left to do afterwards.
void CommunityVerificationPage::reload() { spawnReported(load(), QStringLiteral("community-verification-load")); }

// The guard is needed besides the disabled button, since this method is public and can be called
// without a click.
void CommunityVerificationPage::submit() {
    if (!canSubmit()) return;
    spawnReported(runSubmit(), QStringLiteral("community-verification-submit"));
}

QCoro::Task<void> CommunityVerificationPage::load() {
    QPointer<CommunityVerificationPage> self(this);
    loading_ = true;
    // showState() tests error_ before it shows the form, so an error left from an earlier attempt
    // would hide the data of a successful retry.
    error_.reset();
    showState();
    const std::shared_ptr<CommunityRepository> repository = services_.repository;
    // QCoro tasks start when they are created, so both reads are under way before either is
    // awaited. With reads of 200 ms and 300 ms the wait is about 300 ms, not 500.
    QCoro::Task<CommunityListItem> academyReading = awaitedCommunity(repository, communityId_);
    QCoro::Task<std::optional<CommunityVerificationRequest>> latestReading =
        awaitedVerification(repository, communityId_);
    QCoro::Task<std::pair<CommunityListItem, std::optional<CommunityVerificationRequest>>> reading =
        bothAwaited(std::move(academyReading), std::move(latestReading));
    try {
        const std::pair<CommunityListItem, std::optional<CommunityVerificationRequest>> read = co_await reading;
        if (!self) co_return;
        const CommunityListItem& academy = read.first;
        const std::optional<CommunityVerificationRequest>& latest = read.second;
        // The latest request wins over the academy. With no request, an academy named "Ink House"
        // gives the subject "Ink House" and three empty fields. A successful load replaces
        // whatever has been typed.
        subject_->setText(latest ? latest->subjectName : academy.name);
        contact_->setText(latest ? latest->contact : QString());
        plan_->setText(latest ? latest->plan : QString());
        proofUrl_->setText(latest ? latest->proofUrl.value_or(QString()) : QString());
        // Stored only once both reads have succeeded, so academy_ and latest_ come from the same
        // load. A failed load leaves the former pair in place.
        academy_ = academy;
        latest_ = latest;
    } catch (...) {
        if (!self) co_return;
        error_ = QString::fromLatin1(kVerificationLoadFailed);
    }
    // Success and failure meet here, so the busy page is left in both cases.
    loading_ = false;
    showSummary();
    showState();
    Q_EMIT settled();
}

// Visits all three required fields even after a blank one, so their errors appear together, and
// clears the error of a field that has since been filled. Subject "Ink", contact "  " and an empty
// plan give two errors and false. The proof address is optional and not checked.
bool CommunityVerificationPage::validate() {
    const QString required = l10n::AppLocalizations::of().communityVerificationFieldRequired();
    bool valid = true;
    for (CommunityFormField* field : {subject_, contact_, plan_}) {
        const bool blank = text::trimmed(field->text()).isEmpty();
        field->setError(blank ? required : QString());
        valid = valid && !blank;
    }
    return valid;
}

QCoro::Task<void> CommunityVerificationPage::runSubmit() {
    QPointer<CommunityVerificationPage> self(this);
    if (!validate()) {
        // Emitted although nothing was sent, so that whoever waits for the attempt to end is told.
        Q_EMIT settled();
        co_return;
    }
    // Set before the first wait, so a second click during the write finds canSubmit() false.
    submitting_ = true;
    showState();
    // Taken before the wait: typing that goes on during the request does not change what is sent.
    const CommunityVerificationDraft draft{subject_->text(), contact_->text(), plan_->text(), proofUrl_->text()};
    const std::shared_ptr<CommunityRepository> repository = services_.repository;
    try {
        QCoro::Task<CommunityVerificationRequest> writing = repository->submitCommunityVerification(communityId_, draft);
        co_await writing;
        if (!self) co_return;
        // Reported before the reload, since the write has succeeded whatever the reload brings;
        // load() catches a failed read itself and shows the error panel.
        if (services_.page.snack) services_.page.snack(l10n::AppLocalizations::of().communityVerificationSuccess());
        // Awaiting here keeps submitting_ true until the fields and latest_ are fresh. If the new
        // latest request is pending, the button then stays disabled without a gap.
        QCoro::Task<void> loading = load();
        co_await loading;
    } catch (...) {
        // Shown, not left to the uncaught-failure log: the owner would see nothing.
        if (self && services_.page.snack) services_.page.snack(social::SocialErrorPresenter::line(std::current_exception()));
    }
    // Also covers a page destroyed during the inner load(), which returns quietly in that case.
    if (!self) co_return;
    submitting_ = false;
    showState();
    Q_EMIT settled();
}

void CommunityVerificationPage::showSummary() {
    // After a failed first load there is no academy to describe, and the error panel covers the
    // form anyway.
    if (!academy_) return;
    academyName_->setText(academy_->name);
    // takeAt() hands over the layout item but does not delete its widget, so both are deleted;
    // otherwise the old pill would stay beside the new one.
    while (QLayoutItem* item = pillRow_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const CommunityAcademyStatusLook look = communityAcademyStatusLook(academy_->verificationStatus);
    auto* pill = new controls::AppPillLabel(look.label);
    pill->setObjectName(QStringLiteral("community-verification-status"));
    QColor fill = look.tint;
    // The fill is the text's own colour at 14 percent, an alpha of about 36 out of 255, so one
    // tint serves both.
    fill.setAlphaF(0.14);
    pill->setColours(fill, look.tint);
    pillRow_->addWidget(pill);
    // The pill follows the academy while the note belongs to the latest request. A missing or
    // whitespace-only note hides the label, so it takes no room in the card.
    const QString note = latest_ && latest_->note ? text::trimmed(*latest_->note) : QString();
    note_->setText(note);
    note_->setVisible(!note.isEmpty());
}

// The order of the branches is the rule: loading hides an earlier result, and an error hides a
// form that still holds older data.
void CommunityVerificationPage::showState() {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    submitButton_->setEnabled(canSubmit());
    if (loading_) {
        stack_->setCurrentIndex(0);
    } else if (error_ || !academy_) {
        errorPanel_->show(QString(), error_.value_or(texts.communityRetryTitle()), texts.communityRetryAction(),
                          [this] { reload(); });
        stack_->setCurrentWidget(errorPanel_);
    } else {
        stack_->setCurrentWidget(form_);
    }
}

}  // namespace quillory::community

#include "moc_community_verification_page.cpp"
