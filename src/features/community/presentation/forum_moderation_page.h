#pragma once
// The articles of an academy's forums, hidden ones included: those waiting
// for review with approve, hide and reject, then those handled. A decision
// replaces only its article; a decision under way disables its buttons.

#include "features/community/presentation/community_page_parts.h"
#include "shared/controls/decision_queue_page.h"

#include <memory>

namespace quillory::community {

class ForumModerationModel;
class ForumModerationOrder;
class ForumModerationView;
class ForumRepository;

struct ForumModerationServices {
    CommunityPageServices page;
    std::shared_ptr<ForumRepository> repository;
};

class ForumModerationPage final : public controls::DecisionQueuePage {
    Q_OBJECT

public:
    ForumModerationPage(ForumModerationServices services, QString communityId, QWidget* parent = nullptr);
    ~ForumModerationPage() override;

    ForumModerationModel* model() const { return model_; }
    // The pending articles, then the handled ones, in one list.
    ForumModerationView* view() const { return view_; }

protected:
    QCoro::Task<Outcome> readQueue() override;
    void showReadFailure(const std::exception_ptr& failure) override;
    // "approved", "hidden" or anything else for rejected.
    QCoro::Task<Outcome> sendDecision(QString articleId, QString decision) override;
    QString decisionFailureText(const std::exception_ptr& failure) const override;
    void showDeciding(const QString& articleId, bool deciding) override;

private:
    ForumModerationServices services_;
    QString communityId_;

    ForumModerationModel* model_;
    ForumModerationOrder* order_;
    ForumModerationView* view_;
};

}  // namespace quillory::community
