#pragma once
// Puts a work's local cover picture online for a submission. The submit page
// owns the rule (an address is used as it is; a local picture is uploaded);
// the upload itself (shrinking the picture and the cached upload) belongs to
// features above this one, so the composition root implements it and hands
// it in. A page without one cannot upload a local cover.

#include "core/app_error.h"

#include <QCoroTask>
#include <QString>

namespace quillory::submission {

enum class SubmissionCoverUploadErrorCode { uploadUnavailable, localImageMissing, localImageUnusable };

class SubmissionCoverUploadException : public AppError {
public:
    explicit SubmissionCoverUploadException(SubmissionCoverUploadErrorCode code);
    SubmissionCoverUploadErrorCode errorCode() const { return code_; }

private:
    SubmissionCoverUploadErrorCode code_;
};

class SubmissionCoverUploader {
public:
    virtual ~SubmissionCoverUploader() = default;
    // The address of the work's local cover once online. Fails with
    // localImageMissing when the work has no cover bytes and
    // localImageUnusable when the picture cannot be decoded or shrunk; the
    // storage-quota and network failures pass unchanged.
    virtual QCoro::Task<QString> uploadLocalCover(QString workId) = 0;
};

}  // namespace quillory::submission
