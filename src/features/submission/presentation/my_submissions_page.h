#pragma once
// The signed-in author's own submissions, newest update first: each card
// shows the work (the local copy while it stands in the library, else the
// submission's snapshot), the academy, the status and the note history. From
// a card the author opens the local work in the reader, the academy's works
// once approved, and withdraws a submission still waiting for or under review.

#include "features/submission/domain/submission_item.h"

#include <QCoroTask>
#include <QHash>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace quillory::controls {
class HitAreaListView;
class RemoteListBody;
}

namespace quillory::community {
class CommunityRepository;
}
namespace quillory::story {
class StoryWorkspaceRepository;
}
namespace quillory::user {
class UserSessionController;
}

namespace quillory::submission {

class MySubmissionsModel;
struct MySubmissionRow;
class SubmissionRepository;
enum class MySubmissionAction;

struct MySubmissionsServices {
    std::shared_ptr<community::CommunityRepository> communities;
    std::shared_ptr<SubmissionRepository> submissions;
    std::shared_ptr<story::StoryWorkspaceRepository> workspace;
    std::shared_ptr<user::UserSessionController> session;
    std::function<void(const QString&)> snack;
    // A named route with its path and query parameters.
    std::function<void(const QString&, const QHash<QString, QString>&, const QHash<QString, QString>&)> push;
    std::function<void()> back;
};

class MySubmissionsPage final : public QWidget {
    Q_OBJECT

public:
    // Both ids are trimmed; empty counts as absent.
    MySubmissionsPage(MySubmissionsServices services, std::optional<QString> workId,
                      std::optional<QString> communityId, QWidget* parent = nullptr);
    ~MySubmissionsPage() override;

    MySubmissionsModel* model() const { return model_; }
    controls::HitAreaListView* list() const { return list_; }

Q_SIGNALS:
    // A load, withdrawal or reader lookup finished.
    void settled();

private:
    void reload();
    // The author's submissions as rows; none asked for while signed out.
    static QCoro::Task<std::optional<std::vector<MySubmissionRow>>> fetchRows(
        MySubmissionsServices services, bool signedIn, std::optional<QString> workId,
        std::optional<QString> communityId);
    QCoro::Task<void> withdraw(SubmissionItem submission);
    QCoro::Task<void> openWorkReader(SubmissionItem submission);
    void onAction(int row, MySubmissionAction action);
    void showState();
    bool signedIn() const;
    void snack(const QString& text) const;

    MySubmissionsServices services_;
    std::optional<QString> workId_;
    std::optional<QString> communityId_;
    controls::RemoteListBody* body_ = nullptr;
    MySubmissionsModel* model_ = nullptr;
    controls::HitAreaListView* list_ = nullptr;
};

}  // namespace quillory::submission
