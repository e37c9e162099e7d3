#pragma once
// The submission pages as the router builds them, and the cover upload the
// submit page is handed: the work's local cover shrunk for submissions and
// uploaded once through the cached upload record kept in its cover metadata.

#include "features/submission/application/submission_cover_uploader.h"
#include "shell/app_route.h"

#include <memory>

namespace quillory::cloud_backup {
class UploadOrchestrator;
}

namespace quillory::story {
class StoryWorkspaceRepository;
}

namespace quillory::app {

class AppSubmissionCoverUploader final : public submission::SubmissionCoverUploader {
public:
    static inline const QString kRecordKey = QStringLiteral("submissionCoverUpload");

    AppSubmissionCoverUploader(std::shared_ptr<story::StoryWorkspaceRepository> workspace,
                               std::shared_ptr<cloud_backup::UploadOrchestrator> orchestrator);
    QCoro::Task<QString> uploadLocalCover(QString workId) override;

private:
    std::shared_ptr<story::StoryWorkspaceRepository> workspace_;
    std::shared_ptr<cloud_backup::UploadOrchestrator> orchestrator_;
};

// "social-submit-work": the work of the path parameter "workId", the academy
// of the query parameter "communityId". Inside the desktop's submit dialog
// the page is embedded, uploads no cover and preselects no academy.
QWidget* buildSubmitWorkRoute(const AppRouteBuildContext& context);
// "social-my-submissions" (the query parameters "workId" and "communityId")
// and "mine-submissions" (no filter): the author's own submissions.
QWidget* buildMySubmissionsRoute(const AppRouteBuildContext& context, bool filtered);
// "social-review-community": the review queue of the path parameter "communityId".
QWidget* buildReviewCommunityRoute(const AppRouteBuildContext& context);

}  // namespace quillory::app
