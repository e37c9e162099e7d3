#pragma once
// The articles of an academy's forums, hidden ones included: those waiting
// for review with approve, hide and reject, then those handled. A decision
// replaces only its article; a decision under way disables its buttons.

#include "features/community/presentation/community_page_parts.h"

#include <QCoroTask>
#include <QWidget>

#include <memory>

class QStackedWidget;

namespace quillory::community {

class ForumModerationModel;
class ForumModerationOrder;
class ForumModerationView;
class ForumRepository;

struct ForumModerationServices {
    CommunityPageServices page;
    std::shared_ptr<ForumRepository> repository;
};

class ForumModerationPage final : public QWidget {
    Q_OBJECT

public:
    ForumModerationPage(ForumModerationServices services, QString communityId, QWidget* parent = nullptr);
    ~ForumModerationPage() override;

    bool isLoading() const { return loading_; }
    // "loading", "failed", "empty" or "list".
    QString shownState() const;
    ForumModerationModel* model() const { return model_; }
    // The pending articles, then the handled ones, in one list.
    ForumModerationView* view() const { return view_; }

    void reload();
    // "approved", "hidden" or anything else for rejected; nothing while that article's decision runs.
    void decide(const QString& articleId, const QString& decision);

Q_SIGNALS:
    void settled();

private:
    QCoro::Task<void> load();
    QCoro::Task<void> runDecision(QString articleId, QString decision);
    void showState();

    ForumModerationServices services_;
    QString communityId_;
    bool loading_ = true;
    bool failed_ = false;
    int loads_ = 0;

    ForumModerationModel* model_;
    ForumModerationOrder* order_;
    QStackedWidget* outer_;
    QWidget* busyView_;
    QWidget* content_;
    QStackedWidget* body_;
    QWidget* failedView_;
    QWidget* emptyView_;
    ForumModerationView* view_;
};

}  // namespace quillory::community
