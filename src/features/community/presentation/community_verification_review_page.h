#pragma once
// The platform reviewers' queue of academy verification requests: the first
// 20 of one status (pending at first, or all), each card with its facts
// and the three decisions, each with an optional note. It checks no right
// of its own: the server's 403 is its answer. A failed decision shows its
// text in a snack bar and leaves the list as it was.

#include "features/community/domain/community_verification_request.h"
#include "features/community/presentation/community_page_parts.h"
#include "features/social_core/domain/social_paged_response.h"

#include <QCoroTask>
#include <QFrame>
#include <QWidget>

#include <memory>
#include <optional>

class QButtonGroup;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace quillory::community {

class CommunityRepository;

// The reviewer's note for a decision: the text typed (maybe empty), or none when cancelled.
QCoro::Task<std::optional<QString>> askCommunityReviewNote(QWidget* anchor);

// The pill of a request's status: its label and tint.
struct CommunityStatusLook {
    QString label;
    QColor tint;
};
CommunityStatusLook communityRequestStatusLook(const QString& status);
// The request's creation date as year-month-day, from the time as parsed.
QString communityReviewDate(const QDateTime& createdAt);

struct CommunityVerificationReviewServices {
    CommunityPageServices page;
    std::shared_ptr<CommunityRepository> repository;
    std::function<QCoro::Task<std::optional<QString>>(QWidget* anchor)> askNote;
};

class CommunityVerificationReviewCard final : public QFrame {
    Q_OBJECT

public:
    explicit CommunityVerificationReviewCard(const CommunityVerificationRequest& request, QWidget* parent = nullptr);
    bool detailsShown() const { return detailsShown_; }
    void setDecisionsEnabled(bool enabled);
    void toggleDetails();

Q_SIGNALS:
    void decided(const QString& decision);

private:
    QWidget* details_;
    QPushButton* toggle_;
    QList<QPushButton*> decisions_;
    bool detailsShown_ = false;
};

class CommunityVerificationReviewPage final : public QWidget {
    Q_OBJECT

public:
    CommunityVerificationReviewPage(CommunityVerificationReviewServices services, QWidget* parent = nullptr);

    const std::optional<QString>& filter() const { return filter_; }
    bool isLoading() const { return loading_; }
    bool isReviewing() const { return reviewing_; }
    // "loading", "error", "empty" or "list".
    QString shownState() const;

    void chooseFilter(std::optional<QString> status);
    void reload();
    void decide(const QString& requestId, const QString& decision);

Q_SIGNALS:
    void settled();

private:
    QCoro::Task<void> load();
    QCoro::Task<void> runDecision(QString requestId, QString decision);
    void showState();
    void showCards();

    CommunityVerificationReviewServices services_;
    std::optional<QString> filter_ = QStringLiteral("pending");
    bool loading_ = true;
    bool reviewing_ = false;
    std::optional<QString> error_;
    social::SocialPagedResponse<CommunityVerificationRequest> page_;
    QList<QWidget*> chips_;
    QStackedWidget* stack_;
    CommunityStatePanel* errorPanel_;
    CommunityStatePanel* emptyPanel_;
    QWidget* list_;
    QVBoxLayout* cards_;
};

}  // namespace quillory::community
