#pragma once
// The submissions of the social service: an author's own or an academy's
// review queue, creating one from a draft (its package uploaded once), the
// author's withdrawal, a reviewer's decision, and the submitted package read
// back for the reading preview. Server failures arrive as
// social::SocialApiException.

#include "core/json.h"
#include "features/social_core/domain/social_paged_response.h"
#include "features/submission/domain/submission_create_draft.h"
#include "features/submission/domain/submission_item.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace quillory::submission {

class SubmissionRepository {
public:
    virtual ~SubmissionRepository() = default;

    // communityId: none lists across academies. mine: only the signed-in
    // user's, which needs sign-in. Every caller asks for 100.
    virtual QCoro::Task<social::SocialPagedResponse<SubmissionItem>> listSubmissions(
        std::optional<QString> communityId, int pageSize = 100, bool mine = false) = 0;
    virtual QCoro::Task<SubmissionItem> createSubmission(SubmissionCreateDraft draft) = 0;
    virtual QCoro::Task<SubmissionItem> withdrawSubmission(QString submissionId) = 0;
    virtual QCoro::Task<SubmissionItem> updateSubmissionStatus(QString submissionId, SubmissionStatus status,
                                                               QString reason, QString reviewNote) = 0;
    // {"title", "summary", "coverUrl", "publishedRevision": {"units"}}; none
    // for a blank id.
    virtual QCoro::Task<std::optional<json::Json>> fetchReadingSnapshot(QString submissionId) = 0;
};

}  // namespace quillory::submission
