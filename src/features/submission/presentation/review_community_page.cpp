/*
 * Shows one academy's submissions as a filterable queue and carries a reviewer's decision to the
 * repository. fetchQueue() fills the model, and showState() then derives the title, the banner
 * counts and the visible parts from it, so it has to run after each change to the items, the
 * filter or the name. Card actions arrive in onAction(), which either stacks a reading preview
 * over the queue or starts review(). That asks for a decision and hands it to updateStatus(), with
 * busy_ held only while the change is being saved.
 */
#include "features/submission/presentation/review_community_page.h"

#include "core/spawn_logged.h"
#include "core/text.h"
#include "features/community/data/community_repository.h"
#include "features/community/domain/community_list_item.h"
#include "features/submission/data/submission_repository.h"
#include "features/submission/presentation/review_submission_delegate.h"
#include "features/submission/presentation/review_submissions_model.h"
#include "features/submission/presentation/submission_failure_text.h"
#include "features/submission/presentation/submission_page_parts.h"
#include "features/submission/presentation/submission_reading_preview_page.h"
#include "features/submission/presentation/submission_status_visuals.h"
#include "features/user/application/user_session_controller.h"
#include "l10n/app_localizations.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/remote_list_body.h"
#include "shared/controls/shared_panel_colors.h"
#include "shared/panels/panel_segmented_control.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace quillory::submission {
namespace {

// The switch has no default, so a compiler can warn when a new segment lacks a label. The empty
// string is reached only by a value outside the enum.
QString reviewFilterLabel(ReviewFilterSegment segment) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    switch (segment) {
        case ReviewFilterSegment::all: return texts.communityReviewFilterAll();
        case ReviewFilterSegment::pending: return texts.communityReviewFilterPending();
        case ReviewFilterSegment::revision: return texts.communityReviewFilterRevision();
        case ReviewFilterSegment::closed: return texts.communityReviewFilterClosed();
    }
    return {};
}

// The banner's count on a rounded plate of the primary container colour.
class CountBadge final : public QLabel {
public:
    CountBadge() {
        setTextFormat(Qt::PlainText);
        setAlignment(Qt::AlignCenter);
        QFont bold = font();
        bold.setBold(true);
        setFont(bold);
        // The badge is at least 44 wide, and the margins add 24 to the text's width: a 10 pixel
        // digit asks for 34 and gets 44, while a 30 pixel number asks for 54.
        setMinimumSize(44, 32);
        setContentsMargins(12, 4, 12, 4);
    }

protected:
    // Draws the text itself instead of calling QLabel's painting, with the plate first so that the
    // number lies on top. The colours are read at each paint, so a repaint after a theme change
    // picks up the new scheme.
    void paintEvent(QPaintEvent*) override {
        const appearance::AppColorScheme scheme = submissionScheme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(scheme.primaryContainer);
        painter.drawRoundedRect(QRectF(rect()), 14, 14);
        painter.setPen(scheme.onPrimaryContainer);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

}  // namespace

ReviewCommunityPage::ReviewCommunityPage(ReviewCommunityServices services, QString communityId, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), communityId_(std::move(communityId)) {
    setObjectName(QStringLiteral("review-community-page"));
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    layers_ = new QStackedWidget;
    outer->addWidget(layers_);
    auto* queue = new QWidget;
    auto* column = new QVBoxLayout(queue);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    title_ = submissionLabel(QStringLiteral("review-community-title"), "titleLarge");
    title_->setWordWrap(false);
    column->addWidget(submissionAppBar(QStringLiteral("review-community-app-bar"), services_.back, title_));

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("review-community-scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    auto* contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(16, 16, 16, 24);
    contentColumn->setSpacing(12);

    auto* banner = new QFrame;
    banner->setObjectName(QStringLiteral("review-community-banner"));
    banner->setProperty("appRole", QStringLiteral("card"));
    auto* bannerRow = new QHBoxLayout(banner);
    bannerRow->setContentsMargins(16, 14, 16, 14);
    auto* bannerText = new QVBoxLayout;
    bannerText->setSpacing(4);
    bannerTitle_ = submissionBoldTitle(QStringLiteral("review-community-banner-title"));
    bannerSummary_ = submissionLabel(QStringLiteral("review-community-banner-summary"), "bodyMedium");
    bannerText->addWidget(bannerTitle_);
    bannerText->addWidget(bannerSummary_);
    bannerRow->addLayout(bannerText, 1);
    bannerBadge_ = new CountBadge;
    bannerBadge_->setObjectName(QStringLiteral("review-community-banner-badge"));
    bannerRow->addWidget(bannerBadge_, 0, Qt::AlignVCenter);
    contentColumn->addWidget(banner);

    QStringList labels;
    // Labels are added in the order of kReviewFilterSegments, because chooseFilter() uses the
    // control's index directly as an index into that array.
    for (ReviewFilterSegment segment : kReviewFilterSegments) labels << reviewFilterLabel(segment);
    auto* filterScroll = new QScrollArea;
    filterScroll->setObjectName(QStringLiteral("review-community-filter-scroll"));
    filterScroll->setFrameShape(QFrame::NoFrame);
    filterScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    filterScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The control keeps the natural size given by adjustSize() below, so in a narrow window it
    // scrolls sideways instead of being squeezed.
    filterScroll->setWidgetResizable(false);
    filter_ = new panels::PanelSegmentedControl(controls::SharedPanelColors::fromTheme(cards::cardTheme()), labels, 0,
                                                [this](int index) { chooseFilter(index); });
    filter_->setObjectName(QStringLiteral("review-community-filter"));
    filter_->adjustSize();
    filterScroll->setWidget(filter_);
    // The height is fixed at 14 pixels above the control's hint, so a hint of 36 gives 50.
    // Vertical scrolling is off, which means a control taller than this would be cut.
    filterScroll->setFixedHeight(filter_->sizeHint().height() + 14);
    filterScroll->viewport()->setAutoFillBackground(false);
    contentColumn->addWidget(filterScroll);

    // Stands in for the list when the model shows no rows. The body has its own empty state,
    // decided by items() instead of rowCount().
    filteredEmpty_ = SubmissionNotice(QStringLiteral("review-community-filtered-empty"))
                         .fill(texts.communityReviewEmptyTitle(), texts.communityReviewEmptyBody());
    filteredEmpty_->setMinimumHeight(200);
    contentColumn->addWidget(filteredEmpty_);
    model_ = new ReviewSubmissionsModel(this);
    list_ = submissionCardList<ReviewSubmissionDelegate>(
        model_, QStringLiteral("review-submissions-list"), this,
        [this](int card, ReviewCardAction action) { onAction(card, action); });
    contentColumn->addWidget(list_);
    contentColumn->addStretch(1);
    scroll->setWidget(content);

    body_ = submissionListBody(QStringLiteral("review-community"), scroll,
                               {.signedOutTitle = &l10n::AppLocalizations::communityReviewLoginTitle,
                                .signedOutText = &l10n::AppLocalizations::communityReviewLoginDescription,
                                .emptyTitle = &l10n::AppLocalizations::communityReviewEmptyTitle,
                                .emptyText = &l10n::AppLocalizations::communityReviewEmptyBody},
                               [this] { return signedIn(); }, [this] { return !model_->items().empty(); });
    column->addWidget(body_, 1);
    // The queue must be the first layer: closePreview() returns to it by index 0.
    layers_->addWidget(queue);
    // Labels and visibility are brought up to date before the signal goes out, so a listener that
    // reads title() sees the loaded name.
    connect(body_, &controls::RemoteListBody::settled, this, [this] {
        showState();
        Q_EMIT settled();
    });

    if (services_.session) {
        connect(services_.session.get(), &user::UserSessionController::changed, this, [this] { showState(); });
    }
    // Fills the labels before the first answer arrives. With communityName_ still unset, the title
    // is the general one without a name.
    showState();
    body_->setSource<Queue>([this](int) { return fetchQueue(services_, communityId_); },
                            [this](Queue answer, int) {
                                // The name and the items come in one answer, but the labels change
                                // only when the body settles and showState() runs.
                                communityName_ = answer.communityName;
                                model_->setItems(std::move(answer.items));
                                return false;
                            });
}

ReviewCommunityPage::~ReviewCommunityPage() = default;

QString ReviewCommunityPage::title() const { return title_->text(); }

bool ReviewCommunityPage::signedIn() const { return services_.session && services_.session->isAuthenticated(); }

void ReviewCommunityPage::snack(const QString& text) const {
    if (services_.snack) services_.snack(text);
}

bool ReviewCommunityPage::isLoading() const { return body_->isLoading(); }

void ReviewCommunityPage::reload() { body_->reload(); }

// Asks for the academy first and the submissions second. If the academy request throws, the
// listing is not sent and the load fails as a whole. Being static with its arguments held by
// value, the coroutine does not depend on the page while it waits.
QCoro::Task<ReviewCommunityPage::Queue> ReviewCommunityPage::fetchQueue(ReviewCommunityServices services,
                                                                        QString communityId) {
    QCoro::Task<community::CommunityListItem> fetching = services.communities->getCommunity(communityId);
    const community::CommunityListItem academy = co_await fetching;
    QCoro::Task<social::SocialPagedResponse<SubmissionItem>> listing =
        services.submissions->listSubmissions(communityId, 100, false);
    const social::SocialPagedResponse<SubmissionItem> page = co_await listing;
    Queue queue;
    queue.communityName = academy.name;
    queue.items.assign(page.items.begin(), page.items.end());
    // Newest update first; the stable sort leaves items with equal times in the order they were
    // received.
    std::stable_sort(
        queue.items.begin(), queue.items.end(),
        [](const SubmissionItem& a, const SubmissionItem& b) { return a.updatedAt > b.updatedAt; });
    co_return queue;
}

void ReviewCommunityPage::showState() {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const QString name = text::trimmed(communityName_.value_or(QString()));
    // The trimmed name decides: "  Elm " gives a title with "Elm", while a name of spaces counts
    // as none.
    title_->setText(name.isEmpty() ? texts.communityReviewPageTitle() : texts.communityReviewPageTitleWithName(name));
    const ReviewQueueCounts counts = model_->counts();
    bannerTitle_->setText(title_->text());
    bannerSummary_->setText(texts.communityReviewQueueSummary(counts.pending, counts.total));
    bannerBadge_->setText(QString::number(counts.total));
    // The notice and the list use opposite tests on the same count, so exactly one of them is set
    // visible.
    filteredEmpty_->setVisible(model_->rowCount() == 0);
    list_->setVisible(model_->rowCount() > 0);
    body_->showState();
}

void ReviewCommunityPage::chooseFilter(int index) {
    // This is public, so the index can come from a caller as well as from the control. An index
    // out of range changes nothing.
    if (index < 0 || index >= int(std::size(kReviewFilterSegments))) return;
    // Set here explicitly so that a call from code also moves the control's selection, keeping it
    // in step with the model's filter.
    filter_->setSelectedIndex(index);
    model_->setFilter(kReviewFilterSegments[index]);
    showState();
}

void ReviewCommunityPage::setBusy(bool busy) {
    // Two copies of one state: busy_ blocks new reviews in onAction(), and the model has its own
    // for the cards. Change them only through this method.
    busy_ = busy;
    model_->setBusy(busy);
}

void ReviewCommunityPage::onAction(int row, ReviewCardAction action) {
    // Copied out of the model, because review() waits for a person and the rows may be replaced
    // meanwhile.
    const SubmissionItem item = model_->rowAt(row);
    switch (action) {
        case ReviewCardAction::open:
        case ReviewCardAction::read:
            openPreview(item);
            return;
        case ReviewCardAction::review:
            // A save is under way, so a further review request is dropped, not queued. Opening a
            // manuscript stays possible.
            if (busy_) return;
            spawnLogged(review(item), QStringLiteral("[ReviewCommunityPage] review failed: "));
            return;
    }
}

void ReviewCommunityPage::openPreview(const SubmissionItem& submission) {
    // Closing first keeps at most one preview in the stack; otherwise the pointer to the earlier
    // one would be overwritten and its layer left behind.
    closePreview();
    preview_ = new SubmissionReadingPreviewPage(submission, services_.submissions, [this] { closePreview(); });
    layers_->addWidget(preview_);
    layers_->setCurrentWidget(preview_);
}

// Does nothing when no preview is open, so openPreview() can call it unconditionally.
void ReviewCommunityPage::closePreview() {
    if (preview_.isNull()) return;
    layers_->setCurrentIndex(0);
    layers_->removeWidget(preview_);
    // Deletion waits for the event loop because this can run from the callback given to the
    // preview, when one of the preview's own methods may still be on the call stack.
    preview_->deleteLater();
    // Cleared by hand, since a QPointer becomes null only on actual deletion; until then preview()
    // would still return the closed page.
    preview_.clear();
}

QCoro::Task<void> ReviewCommunityPage::review(SubmissionItem submission) {
    QPointer<ReviewCommunityPage> self(this);
    // The function is copied into the coroutine, so what it captures outlives the wait even if the
    // page and its services are destroyed.
    const auto decide = services_.decide ? services_.decide
                                         : std::function<QCoro::Task<std::optional<ReviewDecision>>(QWidget*)>(
                                               &showReviewDecisionSheet);
    QCoro::Task<std::optional<ReviewDecision>> deciding = decide(this);
    const std::optional<ReviewDecision> decision = co_await deciding;
    // No decision means nothing is sent. Busy was not set yet, so there is nothing to undo.
    if (self.isNull() || !decision) co_return;
    QCoro::Task<void> updating = updateStatus(std::move(submission), *decision);
    co_await updating;
}

// Saves the decision and replaces the item with the one the server returns. The repository pointer
// is copied because the request may outlast the page.
QCoro::Task<void> ReviewCommunityPage::updateStatus(SubmissionItem submission, ReviewDecision decision) {
    QPointer<ReviewCommunityPage> self(this);
    const std::shared_ptr<SubmissionRepository> repository = services_.submissions;
    setBusy(true);
    try {
        QCoro::Task<SubmissionItem> updating =
            repository->updateSubmissionStatus(submission.id, decision.status, decision.note, decision.note);
        const SubmissionItem updated = co_await updating;
        if (self.isNull()) co_return;
        model_->replaceItem(updated);
        // The new status can alter the counts and which rows pass the filter, so the banner and
        // the notice are worked out again.
        showState();
        snack(l10n::AppLocalizations::of().communityReviewSaved(
            submissionStatusLabel(l10n::AppLocalizations::of(), decision.status)));
    } catch (...) {
        // Said, and the submission keeps its status.
        if (self.isNull()) co_return;
        snack(submissionWriteFailureText(std::current_exception()));
    }
    if (self.isNull()) co_return;
    // Reached after success and after a handled failure. Without it onAction() would go on
    // dropping review requests.
    setBusy(false);
    // Sent after busy is cleared, so a listener sees isBusy() as false.
    Q_EMIT settled();
}

}  // namespace quillory::submission

#include "moc_review_community_page.cpp"
