#include "features/submission/presentation/review_community_page.h"

#include "core/spawn_logged.h"
#include "core/text.h"
#include "features/community/data/community_repository.h"
#include "features/community/domain/community_list_item.h"
#include "features/social_core/domain/social_api_exception.h"
#include "features/submission/data/submission_repository.h"
#include "features/submission/presentation/review_submission_delegate.h"
#include "features/submission/presentation/review_submissions_model.h"
#include "features/submission/presentation/submission_failure_text.h"
#include "features/submission/presentation/submission_reading_preview_page.h"
#include "features/submission/presentation/submission_status_visuals.h"
#include "features/user/application/user_session_controller.h"
#include "l10n/app_localizations.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/controls/remote_list_body.h"
#include "shared/controls/shared_app_bar_back_button.h"
#include "shared/controls/shared_panel_colors.h"
#include "shared/panels/panel_segmented_control.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace quillory::submission {
namespace {

QLabel* reviewLabel(const QString& objectName, const char* style) {
    auto* label = new QLabel;
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setProperty("appText", QString::fromLatin1(style));
    return label;
}

QLabel* boldTitle(const QString& objectName) {
    // Not a sheet text style: those fix the weight, and this title is bold.
    QLabel* title = reviewLabel(objectName, "titleSmall");
    QFont bold = title->font();
    bold.setBold(true);
    if (bold.pixelSize() > 0) {
        bold.setPixelSize(qRound(bold.pixelSize() * 1.25));
    } else if (bold.pointSizeF() > 0) {
        bold.setPointSizeF(bold.pointSizeF() * 1.25);
    }
    title->setFont(bold);
    return title;
}

// A centred column at most 420 wide: the bold title, the text, the action.
QWidget* infoState(const QString& prefix, QLabel*& title, QLabel*& text, QPushButton* action) {
    auto* info = new QWidget;
    info->setObjectName(prefix);
    auto* outer = new QHBoxLayout(info);
    auto* box = new QWidget;
    box->setMaximumWidth(420);
    auto* column = new QVBoxLayout(box);
    column->setSpacing(12);
    column->addStretch(1);
    title = boldTitle(prefix + QStringLiteral("-title"));
    title->setAlignment(Qt::AlignCenter);
    text = reviewLabel(prefix + QStringLiteral("-text"), "bodyMedium");
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    column->addWidget(text);
    if (action != nullptr) column->addWidget(action, 0, Qt::AlignCenter);
    column->addStretch(1);
    // The box takes the width up to its limit; the sides take the rest.
    outer->addStretch(1);
    outer->addWidget(box, 20);
    outer->addStretch(1);
    return info;
}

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
        setMinimumSize(44, 32);
        setContentsMargins(12, 4, 12, 4);
    }

protected:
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
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("review-community-app-bar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 4, 8, 4);
    if (services_.back) row->addWidget(new controls::SharedAppBarBackButton(services_.back));
    title_ = reviewLabel(QStringLiteral("review-community-title"), "titleLarge");
    title_->setWordWrap(false);
    row->addWidget(title_, 1);
    column->addWidget(bar);

    auto* loading = new QWidget;
    auto* loadingColumn = new QVBoxLayout(loading);
    auto* spinner = new controls::AppBusyIndicator(32);
    spinner->setObjectName(QStringLiteral("review-community-loading"));
    loadingColumn->addStretch(1);
    loadingColumn->addWidget(spinner, 0, Qt::AlignCenter);
    loadingColumn->addStretch(1);
    retry_ = new QPushButton(texts.communityRetryAction());
    retry_->setObjectName(QStringLiteral("review-community-retry"));
    retry_->setProperty("appButton", QStringLiteral("filled"));
    connect(retry_, &QPushButton::clicked, this, [this] { reload(); });
    info_ = infoState(QStringLiteral("review-community-info"), infoTitle_, infoText_, retry_);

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
    bannerTitle_ = boldTitle(QStringLiteral("review-community-banner-title"));
    bannerSummary_ = reviewLabel(QStringLiteral("review-community-banner-summary"), "bodyMedium");
    bannerText->addWidget(bannerTitle_);
    bannerText->addWidget(bannerSummary_);
    bannerRow->addLayout(bannerText, 1);
    bannerBadge_ = new CountBadge;
    bannerBadge_->setObjectName(QStringLiteral("review-community-banner-badge"));
    bannerRow->addWidget(bannerBadge_, 0, Qt::AlignVCenter);
    contentColumn->addWidget(banner);

    QStringList labels;
    for (ReviewFilterSegment segment : kReviewFilterSegments) labels << reviewFilterLabel(segment);
    auto* filterScroll = new QScrollArea;
    filterScroll->setObjectName(QStringLiteral("review-community-filter-scroll"));
    filterScroll->setFrameShape(QFrame::NoFrame);
    filterScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    filterScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    filterScroll->setWidgetResizable(false);
    filter_ = new panels::PanelSegmentedControl(controls::SharedPanelColors::fromTheme(cards::cardTheme()), labels, 0,
                                                [this](int index) { chooseFilter(index); });
    filter_->setObjectName(QStringLiteral("review-community-filter"));
    filter_->adjustSize();
    filterScroll->setWidget(filter_);
    filterScroll->setFixedHeight(filter_->sizeHint().height() + 14);
    filterScroll->viewport()->setAutoFillBackground(false);
    contentColumn->addWidget(filterScroll);

    QLabel* emptyTitle = nullptr;
    QLabel* emptyText = nullptr;
    filteredEmpty_ = infoState(QStringLiteral("review-community-filtered-empty"), emptyTitle, emptyText, nullptr);
    emptyTitle->setText(texts.communityReviewEmptyTitle());
    emptyText->setText(texts.communityReviewEmptyBody());
    filteredEmpty_->setMinimumHeight(200);
    contentColumn->addWidget(filteredEmpty_);
    model_ = new ReviewSubmissionsModel(this);
    list_ = new controls::HitAreaListView(model_, new ReviewSubmissionDelegate);
    list_->setObjectName(QStringLiteral("review-submissions-list"));
    list_->fitRows(0);
    connect(list_, &controls::HitAreaListView::areaPressed, this, [this](int card, const QString& name) {
        const std::optional<ReviewCardAction> action = ReviewSubmissionDelegate::actionNamed(*model_, card, name);
        if (action) onAction(card, *action);
    });
    contentColumn->addWidget(list_);
    contentColumn->addStretch(1);
    scroll->setWidget(content);

    controls::RemoteListBody::Parts parts;
    parts.content = scroll;
    parts.loading = loading;
    parts.signedIn = [this] { return signedIn(); };
    parts.signedOutPanel = [this] {
        const l10n::AppLocalizations shown = l10n::AppLocalizations::of();
        return showInfo(shown.communityReviewLoginTitle(), shown.communityReviewLoginDescription(), false);
    };
    parts.hasContent = [this] { return !model_->items().empty(); };
    parts.contentStaysThroughReload = false;
    parts.failurePanel = [this](const std::exception_ptr& failure) {
        return showInfo(l10n::AppLocalizations::of().communityRetryTitle(), submissionFailureText(failure),
                        true);
    };
    parts.emptyPanel = [this] {
        const l10n::AppLocalizations shown = l10n::AppLocalizations::of();
        return showInfo(shown.communityReviewEmptyTitle(), shown.communityReviewEmptyBody(), false);
    };
    body_ = new controls::RemoteListBody(std::move(parts));
    body_->setObjectName(QStringLiteral("review-community-body"));
    column->addWidget(body_, 1);
    layers_->addWidget(queue);
    connect(body_, &controls::RemoteListBody::settled, this, [this] {
        showState();
        Q_EMIT settled();
    });

    if (services_.session) {
        connect(services_.session.get(), &user::UserSessionController::changed, this, [this] { showState(); });
    }
    showState();
    body_->setSource<Queue>([this](int) { return fetchQueue(services_, communityId_); },
                            [this](Queue answer, int) {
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
    std::stable_sort(
        queue.items.begin(), queue.items.end(),
        [](const SubmissionItem& a, const SubmissionItem& b) { return a.updatedAt > b.updatedAt; });
    co_return queue;
}

QWidget* ReviewCommunityPage::showInfo(const QString& title, const QString& message, bool retry) {
    infoTitle_->setText(title);
    infoText_->setText(message);
    retry_->setVisible(retry);
    return info_;
}

void ReviewCommunityPage::showState() {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const QString name = text::trimmed(communityName_.value_or(QString()));
    title_->setText(name.isEmpty() ? texts.communityReviewPageTitle() : texts.communityReviewPageTitleWithName(name));
    const ReviewQueueCounts counts = model_->counts();
    bannerTitle_->setText(title_->text());
    bannerSummary_->setText(texts.communityReviewQueueSummary(counts.pending, counts.total));
    bannerBadge_->setText(QString::number(counts.total));
    filteredEmpty_->setVisible(model_->rowCount() == 0);
    list_->setVisible(model_->rowCount() > 0);
    body_->showState();
}

void ReviewCommunityPage::chooseFilter(int index) {
    if (index < 0 || index >= int(std::size(kReviewFilterSegments))) return;
    filter_->setSelectedIndex(index);
    model_->setFilter(kReviewFilterSegments[index]);
    showState();
}

void ReviewCommunityPage::setBusy(bool busy) {
    busy_ = busy;
    model_->setBusy(busy);
}

void ReviewCommunityPage::onAction(int row, ReviewCardAction action) {
    const SubmissionItem item = model_->rowAt(row);
    switch (action) {
        case ReviewCardAction::open:
        case ReviewCardAction::read:
            openPreview(item);
            return;
        case ReviewCardAction::review:
            if (busy_) return;
            spawnLogged(review(item), QStringLiteral("[ReviewCommunityPage] review failed: "));
            return;
    }
}

void ReviewCommunityPage::openPreview(const SubmissionItem& submission) {
    closePreview();
    preview_ = new SubmissionReadingPreviewPage(submission, services_.submissions, [this] { closePreview(); });
    layers_->addWidget(preview_);
    layers_->setCurrentWidget(preview_);
}

void ReviewCommunityPage::closePreview() {
    if (preview_.isNull()) return;
    layers_->setCurrentIndex(0);
    layers_->removeWidget(preview_);
    preview_->deleteLater();
    preview_.clear();
}

QCoro::Task<void> ReviewCommunityPage::review(SubmissionItem submission) {
    QPointer<ReviewCommunityPage> self(this);
    const auto decide = services_.decide ? services_.decide
                                         : std::function<QCoro::Task<std::optional<ReviewDecision>>(QWidget*)>(
                                               &showReviewDecisionSheet);
    QCoro::Task<std::optional<ReviewDecision>> deciding = decide(this);
    const std::optional<ReviewDecision> decision = co_await deciding;
    if (self.isNull() || !decision) co_return;
    QCoro::Task<void> updating = updateStatus(std::move(submission), *decision);
    co_await updating;
}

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
        showState();
        snack(l10n::AppLocalizations::of().communityReviewSaved(
            submissionStatusLabel(l10n::AppLocalizations::of(), decision.status)));
    } catch (const social::SocialApiException& failure) {
        if (self.isNull()) co_return;
        snack(text::isBlank(failure.message()) ? l10n::AppLocalizations::of().communityRetryTitle()
                                               : failure.message());
    } catch (...) {
        // Any other failure is still said: the submission keeps its status.
        if (self.isNull()) co_return;
        snack(l10n::AppLocalizations::of().communityRetryTitle());
    }
    if (self.isNull()) co_return;
    setBusy(false);
    Q_EMIT settled();
}

}  // namespace quillory::submission

#include "moc_review_community_page.cpp"
