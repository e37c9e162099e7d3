#pragma once
// The user's invitation centre: the reward rules, the own code and its
// status with the way to share it, the rewards earned, the inviter (bound,
// or a form to bind one) with the settlement retry, and the way to the people
// invited. A pending invite from a link is bound while the data loads. Every
// update after a wait is dropped once the page is gone.

#include "features/invite/presentation/invite_page_parts.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace quillory::invite {

class InviteCodeField;

class InviteCenterPage final : public QWidget {
    Q_OBJECT

public:
    InviteCenterPage(InvitePageServices services, QWidget* parent = nullptr);
    ~InviteCenterPage() override;

    bool isLoading() const { return loading_; }
    bool isBinding() const { return binding_; }
    bool isRetrying() const { return retrying_; }
    bool isRewardPending() const { return rewardPending_; }
    const std::optional<InviteMeData>& data() const { return me_; }
    const std::optional<InviteRewardPolicy>& policy() const { return policy_; }
    const std::optional<InviterInfo>& inviter() const { return inviter_; }
    InviteCodeField* inviterField() const { return inviterField_; }

    QCoro::Task<void> loadInviteMe();
    QCoro::Task<void> loadRewardPolicy();
    QCoro::Task<void> bindInviter();
    QCoro::Task<void> retryInviteRewards();

Q_SIGNALS:
    // After every change of what the page shows.
    void rendered();

private:
    QCoro::Task<void> loadRewardPolicyFallback(QString token);
    QCoro::Task<void> loadRewardSummary(QString token);
    void render();
    void start(QCoro::Task<void> task);
    QWidget* ruleCard();
    QWidget* invitationCard();
    QWidget* summaryCard();
    QWidget* backfillCard();
    QWidget* inviterCard();
    QWidget* relationsCard();
    QWidget* signedOutCard();
    QWidget* errorCard();

    InvitePageServices services_;
    int listener_ = 0;
    QToolButton* refresh_ = nullptr;
    QVBoxLayout* sections_ = nullptr;
    QWidget* content_ = nullptr;
    InviteCodeField* inviterField_ = nullptr;
    QPushButton* bindButton_ = nullptr;

    std::optional<InviteMeData> me_;
    bool loading_ = false;
    std::optional<QString> loadError_;
    std::optional<InviteRewardSummary> summary_;
    std::optional<InviteRewardPolicy> policy_;
    bool policyLoading_ = false;
    std::optional<QString> policyError_;
    std::optional<InviterInfo> inviter_;
    bool binding_ = false;
    QString inviterError_;
    bool rewardPending_ = false;
    bool retrying_ = false;
    bool loadScheduled_ = false;
};

}  // namespace quillory::invite
