/*
 * Lists verification requests under one status filter and sends the reviewer's decision on them.
 * load() replaces page_, showCards() rebuilds the cards from it, and showState() picks the stack
 * page and enables the controls. A card writes nothing itself: its decided signal goes through
 * decide() to runDecision(), which asks for a note, writes the review and awaits load() so that
 * the list is read again under the current filter. While reviewing_ is set, chips and decision
 * buttons are disabled and chooseFilter() and decide() return at once. The coroutines check a
 * QPointer after their waits, because the page may be destroyed meanwhile.
 */
#include "features/community/presentation/community_verification_review_page.h"

#include "core/text.h"
#include "core/uncaught_failure.h"
#include "features/social_core/domain/social_error_presenter.h"
#include "features/community/data/community_repository.h"
#include "features/community/presentation/community_note_dialog.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_theme.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/controls/app_chips.h"
#include "shared/controls/flow_layout.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quillory::community {
namespace {

// Replaces the text of whatever the listing throws; a failed decision shows the presenter's line
// instead.
const char* const kReviewLoadFailed = "Failed to load verification requests.";

// Text is forced to plain because most of it comes from the request, and QLabel would otherwise
// render markup in it. An empty object name is simply not set.
QLabel* reviewLabel(const QString& text, const char* role, const QString& objectName = QString()) {
    auto* label = new QLabel(text);
    if (!objectName.isEmpty()) label->setObjectName(objectName);
    label->setProperty("appText", QString::fromLatin1(role));
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

appearance::AppColorScheme reviewScheme() {
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) return theme->scheme();
    return {};
}

}  // namespace

// Maps a request's status, not an academy's: "approved" borrows the verified badge, and anything
// unknown falls through to pending, where communityAcademyStatusLook() falls back to unverified.
CommunityStatusLook communityRequestStatusLook(const QString& status) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const appearance::AppColorScheme scheme = reviewScheme();
    if (status == u"approved") return {texts.communityVerificationBadgeVerified(), scheme.primary};
    if (status == u"rejected") return {texts.communityVerificationBadgeRejected(), scheme.error};
    if (status == u"needs_more_info") return {texts.communityVerificationBadgeNeedsMoreInfo(), scheme.secondary};
    // Without a valid tertiary colour, pending takes the tint of needs_more_info and differs by
    // label alone.
    return {texts.communityVerificationBadgePending(), scheme.tertiary.isValid() ? scheme.tertiary : scheme.secondary};
}

// Pads with zeros to a fixed width whatever the locale: 5 March 2024 gives "2024-03-05". An
// invalid time has a null date, whose parts are 0, and gives "0000-00-00".
QString communityReviewDate(const QDateTime& createdAt) {
    // The date is read in the time zone createdAt carries, with no conversion to local time, so
    // near midnight it can differ from the reader's own date.
    const QDate date = createdAt.date();
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

// The default for services_.askNote. An empty optional makes runDecision() give up the decision,
// while a note that is present but blank still goes ahead.
QCoro::Task<std::optional<QString>> askCommunityReviewNote(QWidget* anchor) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    return askCommunityNote(anchor, {.key = QStringLiteral("community-review-note"),
                                     .title = texts.communityVerificationReviewNoteLabel(),
                                     .label = texts.communityVerificationReviewNoteLabel(),
                                     .confirmText = texts.confirm(),
                                     .lines = 4});
}

// Everything shown is taken from the request here and the request is not kept, so a changed
// request needs a new card, which showCards() provides.
CommunityVerificationReviewCard::CommunityVerificationReviewCard(const CommunityVerificationRequest& request,
                                                                 QWidget* parent)
    : QFrame(parent) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    setObjectName(QStringLiteral("community-review-card-") + request.id);
    setProperty("appRole", QStringLiteral("card"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);
    auto* header = new QHBoxLayout;
    QLabel* subject = reviewLabel(request.subjectName, "titleMedium", QStringLiteral("community-review-subject"));
    QFont bold = subject->font();
    bold.setBold(true);
    subject->setFont(bold);
    // The stretch gives the subject the spare width, so a long one wraps while the pill keeps its
    // size at the top right.
    header->addWidget(subject, 1);
    const CommunityStatusLook look = communityRequestStatusLook(request.status);
    auto* pill = new controls::AppPillLabel(look.label);
    pill->setObjectName(QStringLiteral("community-review-status"));
    QColor fill = look.tint;
    // A 14 percent fill under text of the same colour, as on the owner's page.
    fill.setAlphaF(0.14);
    pill->setColours(fill, look.tint);
    header->addWidget(pill, 0, Qt::AlignTop);
    column->addLayout(header);
    column->addWidget(reviewLabel(texts.communityVerificationReviewSubmittedAt(communityReviewDate(request.createdAt)),
                                  "bodySmall", QStringLiteral("community-review-date")));

    details_ = new QWidget;
    details_->setObjectName(QStringLiteral("community-review-details"));
    auto* detailColumn = new QVBoxLayout(details_);
    detailColumn->setContentsMargins(0, 0, 0, 0);
    detailColumn->setSpacing(4);
    // Adds a caption and its value to the hidden details. The value can be selected with the
    // mouse, so a contact or proof address can be copied out.
    const auto pair = [detailColumn](const QString& label, const QString& value, const QString& name) {
        detailColumn->addWidget(reviewLabel(label, "bodySmall"));
        QLabel* shown = reviewLabel(value, "bodyMedium", name);
        shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
        detailColumn->addWidget(shown);
    };
    pair(texts.communityVerificationContactLabel(), request.contact, QStringLiteral("community-review-contact"));
    pair(texts.communityVerificationPlanLabel(), request.plan, QStringLiteral("community-review-plan"));
    // The proof row is left out when the field is absent or empty, whereas contact and plan always
    // get a row.
    if (request.proofUrl && !request.proofUrl->isEmpty()) {
        pair(texts.communityVerificationProofUrlLabel(), *request.proofUrl, QStringLiteral("community-review-proof"));
    }
    // Trimmed first, so a note of only spaces leaves no empty row.
    const QString note = request.note ? text::trimmed(*request.note) : QString();
    if (!note.isEmpty()) {
        pair(texts.communityVerificationReviewNoteLabel(), note, QStringLiteral("community-review-note-line"));
    }
    // The hidden details and the button's first text have to agree with detailsShown_, since
    // toggleDetails() flips that flag and sets both from it.
    details_->hide();
    column->addWidget(details_);
    toggle_ = new QPushButton(texts.communityVerificationReviewShowDetails());
    toggle_->setObjectName(QStringLiteral("community-review-toggle"));
    toggle_->setFlat(true);
    connect(toggle_, &QPushButton::clicked, this, &CommunityVerificationReviewCard::toggleDetails);
    column->addWidget(toggle_, 0, Qt::AlignLeft);

    auto* buttons = new QWidget;
    auto* flow = new controls::FlowLayout(8, buttons);
    flow->setContentsMargins(0, 0, 0, 0);
    // The first strings are sent to the repository unchanged and are also the words
    // communityRequestStatusLook() reads, so they must stay untranslated. The flag marks the
    // buttons drawn as outlined.
    const std::tuple<const char*, QString, bool> choices[] = {
        {"approved", texts.communityVerificationReviewApprove(), false},
        {"needs_more_info", texts.communityVerificationReviewNeedsMoreInfo(), true},
        {"rejected", texts.communityVerificationReviewReject(), true}};
    for (const auto& [decision, label, outlined] : choices) {
        auto* button = new QPushButton(label);
        button->setObjectName(QStringLiteral("community-review-") + QString::fromLatin1(decision));
        if (outlined) button->setProperty("appButton", QStringLiteral("outlined"));
        // Each button keeps its own QString copy, as the loop's variables and the array are gone
        // by the time of a click.
        connect(button, &QPushButton::clicked, this, [this, value = QString::fromLatin1(decision)] {
            Q_EMIT decided(value);
        });
        flow->addWidget(button);
        decisions_.append(button);
    }
    column->addWidget(buttons);
}

void CommunityVerificationReviewCard::toggleDetails() {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    detailsShown_ = !detailsShown_;
    details_->setVisible(detailsShown_);
    toggle_->setText(detailsShown_ ? texts.communityVerificationReviewHideDetails()
                                   : texts.communityVerificationReviewShowDetails());
}

// Covers the decision buttons only; the details can still be opened while a review is being saved.
void CommunityVerificationReviewCard::setDecisionsEnabled(bool enabled) {
    for (QPushButton* button : decisions_) button->setEnabled(enabled);
}

CommunityVerificationReviewPage::CommunityVerificationReviewPage(CommunityVerificationReviewServices services,
                                                                 QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("community-verification-review-page"));
    setProperty("appRole", QStringLiteral("page"));
    // Filled in only when the caller gave none, which lets a caller supply the note without a
    // dialog. runDecision() calls askNote without a check, so this must happen before any card
    // exists.
    if (!services_.askNote) services_.askNote = askCommunityReviewNote;
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new CommunityAppBar(texts.communityVerificationReviewPageTitle(), services_.page.navigator));

    auto* chipRow = new QWidget;
    auto* flow = new controls::FlowLayout(8, chipRow);
    flow->setContentsMargins(16, 8, 16, 8);
    auto* group = new QButtonGroup(this);
    // Exclusive, so checking one chip unchecks the other. A click on the chip already checked
    // still reaches chooseFilter() and reloads the list.
    group->setExclusive(true);
    // The empty optional stands for no filter and reaches the repository as such; "all" is used
    // only in the chip's object name.
    const std::pair<std::optional<QString>, QString> chips[] = {
        {QStringLiteral("pending"), texts.communityVerificationBadgePending()},
        {QStringLiteral("needs_more_info"), texts.communityVerificationBadgeNeedsMoreInfo()},
        {QStringLiteral("approved"), texts.communityVerificationBadgeVerified()},
        {QStringLiteral("rejected"), texts.communityVerificationBadgeRejected()},
        {std::nullopt, texts.communityAllAction()}};
    for (const auto& [value, label] : chips) {
        auto* chip = new controls::AppChip(controls::AppChipKind::Choice, label);
        chip->setObjectName(QStringLiteral("community-review-filter-") + value.value_or(QStringLiteral("all")));
        // Compares optionals, so the chip without a status would be checked when filter_ is empty.
        chip->setChecked(value == filter_);
        group->addButton(chip);
        connect(chip, &QAbstractButton::clicked, this, [this, value = value] { chooseFilter(value); });
        flow->addWidget(chip);
        chips_.append(chip);
    }
    column->addWidget(chipRow);

    // The order of adding is a contract with showState() and shownState(): 0 loading, 1 error, 2
    // empty, 3 list. A page inserted between them shifts the indices in both.
    stack_ = new QStackedWidget;
    auto* busy = new QWidget;
    busy->setObjectName(QStringLiteral("community-review-loading"));
    (new QVBoxLayout(busy))->addWidget(new controls::AppBusyIndicator(36), 0, Qt::AlignCenter);
    stack_->addWidget(busy);
    errorPanel_ = new CommunityStatePanel(QStringLiteral("community-review-error"));
    stack_->addWidget(errorPanel_);
    emptyPanel_ = new CommunityStatePanel(QStringLiteral("community-review-empty"));
    // Set once, as this text never changes and offers no action; the error panel is filled anew
    // for each failure.
    emptyPanel_->show(QString(), texts.communityVerificationReviewEmptyTitle());
    stack_->addWidget(emptyPanel_);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("community-review-list"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_ = new QWidget;
    list_->setProperty("appRole", QStringLiteral("page"));
    cards_ = new QVBoxLayout(list_);
    cards_->setContentsMargins(16, 8, 16, 16);
    cards_->setSpacing(12);
    scroll->setWidget(list_);
    stack_->addWidget(scroll);
    column->addWidget(stack_, 1);
    // Both calls need the chips, panels and list built above, and load() already runs up to its
    // first wait before the constructor returns.
    showState();
    reload();
}

QString CommunityVerificationReviewPage::shownState() const {
    switch (stack_->currentIndex()) {
    case 0:
        return QStringLiteral("loading");
    case 1:
        return QStringLiteral("error");
    case 2:
        return QStringLiteral("empty");
    default:
        return QStringLiteral("list");
    }
}

// filter_ is set before reload(), because load() reads it when it starts the listing. During a
// review the filter stays as it is.
void CommunityVerificationReviewPage::chooseFilter(std::optional<QString> status) {
    if (reviewing_) return;
    filter_ = std::move(status);
    reload();
}

void CommunityVerificationReviewPage::reload() { spawnReported(load(), QStringLiteral("community-review-load")); }

void CommunityVerificationReviewPage::decide(const QString& requestId, const QString& decision) {
    if (reviewing_) return;
    spawnReported(runDecision(requestId, decision), QStringLiteral("community-review-decision"));
}

QCoro::Task<void> CommunityVerificationReviewPage::load() {
    QPointer<CommunityVerificationReviewPage> self(this);
    loading_ = true;
    error_.reset();
    showState();
    const std::shared_ptr<CommunityRepository> repository = services_.repository;
    try {
        QCoro::Task<social::SocialPagedResponse<CommunityVerificationRequest>> listing =
            repository->listCommunityVerificationRequests(filter_);
        social::SocialPagedResponse<CommunityVerificationRequest> page = co_await listing;
        if (!self) co_return;
        // Replaced only on success. After a failure the former page_ is kept, but the error panel
        // hides it.
        page_ = std::move(page);
    } catch (...) {
        if (!self) co_return;
        error_ = QString::fromLatin1(kReviewLoadFailed);
    }
    loading_ = false;
    // The cards must be rebuilt before showState(): new buttons start enabled, and inside
    // runDecision() reviewing_ is still true, so showState() has to find and disable them.
    showCards();
    showState();
    Q_EMIT settled();
}

// Takes its strings by value so that the coroutine frame owns them. The id passed in lives in a
// card's connection, and the inner load() deletes that card before this coroutine ends.
QCoro::Task<void> CommunityVerificationReviewPage::runDecision(QString requestId, QString decision) {
    QPointer<CommunityVerificationReviewPage> self(this);
    QCoro::Task<std::optional<QString>> asking = services_.askNote(this);
    const std::optional<QString> note = co_await asking;
    // A cancelled note ends here with nothing changed: reviewing_ is not yet set and settled() is
    // not emitted.
    if (!note || !self) co_return;
    reviewing_ = true;
    showState();
    const std::shared_ptr<CommunityRepository> repository = services_.repository;
    try {
        QCoro::Task<CommunityVerificationRequest> writing =
            repository->reviewCommunityVerification(requestId, decision, *note);
        co_await writing;
        if (!self) co_return;
        // Told before the reload, because the decision is saved even if reading the list then
        // fails, which load() handles itself.
        if (services_.page.snack) services_.page.snack(l10n::AppLocalizations::of().communityVerificationReviewSaved());
        // Awaited rather than spawned, so reviewing_ holds until the list has been replaced and
        // the old cards cannot be decided on meanwhile.
        QCoro::Task<void> loading = load();
        co_await loading;
    } catch (...) {
        // Shown, not left to the uncaught-failure log: the reviewer would see nothing.
        if (self && services_.page.snack) services_.page.snack(social::SocialErrorPresenter::line(std::current_exception()));
    }
    if (!self) co_return;
    reviewing_ = false;
    // The inner load() ran showState() while reviewing_ was still true, so without this second
    // call the chips and buttons would stay disabled.
    showState();
    Q_EMIT settled();
}

void CommunityVerificationReviewPage::showCards() {
    // Clears the closing stretch along with the cards; its item has no widget, and deleting null
    // does nothing.
    while (QLayoutItem* item = cards_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const CommunityVerificationRequest& request : page_.items) {
        auto* card = new CommunityVerificationReviewCard(request);
        // Copies the id because request refers into page_, which a later load replaces.
        connect(card, &CommunityVerificationReviewCard::decided, this,
                [this, id = request.id](const QString& decision) { decide(id, decision); });
        cards_->addWidget(card);
    }
    // Takes the spare height, so that a few cards stay at the top instead of spreading out.
    cards_->addStretch(1);
}

void CommunityVerificationReviewPage::showState() {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    for (QWidget* chip : chips_) chip->setEnabled(!reviewing_);
    // Looked up afresh, since showCards() deletes the cards and a stored list of them would need
    // the same upkeep.
    for (CommunityVerificationReviewCard* card : list_->findChildren<CommunityVerificationReviewCard*>()) {
        card->setDecisionsEnabled(!reviewing_);
    }
    // Loading comes before error, and error before the item count, so a failed reload with three
    // old items shows the error and not the outdated list.
    if (loading_) {
        stack_->setCurrentIndex(0);
    } else if (error_) {
        errorPanel_->show(QString(), *error_, texts.communityRetryAction(), [this] { reload(); });
        stack_->setCurrentIndex(1);
    } else if (page_.items.isEmpty()) {
        stack_->setCurrentIndex(2);
    } else {
        stack_->setCurrentIndex(3);
    }
}

}  // namespace quillory::community

#include "moc_community_verification_review_page.cpp"
