#pragma once
// The reports the server holds open for one academy (or for every academy
// the user may moderate, for an empty id), approved or ignored one by one.
// A decision under way disables its card's buttons; a decision that went
// through reloads the whole queue, a failed one leaves it as it was.

#include "features/community/presentation/community_page_parts.h"
#include "shared/controls/decision_queue_page.h"

#include <memory>

namespace quillory::community {

class ModerationQueueModel;
class ModerationQueueView;
class ModerationRepository;

struct ModerationQueueServices {
    CommunityPageServices page;
    std::shared_ptr<ModerationRepository> repository;
};

class ModerationQueuePage final : public controls::DecisionQueuePage {
    Q_OBJECT

public:
    ModerationQueuePage(ModerationQueueServices services, QString communityId, QWidget* parent = nullptr);
    ~ModerationQueuePage() override;

    ModerationQueueModel* model() const { return model_; }
    ModerationQueueView* view() const { return view_; }
    // "approve" or "ignore" on one entry, as its button does; nothing while that entry's decision runs.
    void act(const QString& itemId, const QString& action) { decide(itemId, action); }

protected:
    QCoro::Task<Outcome> readQueue() override;
    // The entries stay, unseen behind the failure.
    void showReadFailure(const std::exception_ptr& failure) override;
    QCoro::Task<Outcome> sendDecision(QString itemId, QString action) override;
    QString decisionFailureText(const std::exception_ptr& failure) const override;
    void showDeciding(const QString& itemId, bool deciding) override;

private:
    ModerationQueueServices services_;
    QString communityId_;

    ModerationQueueModel* model_;
    CommunityStatePanel* errorPanel_;
    ModerationQueueView* view_;
};

}  // namespace quillory::community
