/*
 * Turns a cover upload's error code into its text and gives that text to AppError for both
 * arguments, while the exception keeps the code itself.
 */
#include "features/submission/application/submission_cover_uploader.h"

namespace quillory::submission {
namespace {

QString codeText(SubmissionCoverUploadErrorCode code) {
    switch (code) {
        case SubmissionCoverUploadErrorCode::uploadUnavailable:
            return QStringLiteral("submission_cover_upload_unavailable");
        case SubmissionCoverUploadErrorCode::localImageMissing:
            return QStringLiteral("submission_cover_local_image_missing");
        case SubmissionCoverUploadErrorCode::localImageUnusable:
            return QStringLiteral("submission_cover_local_image_unusable");
    }
    // Without a default case, a compiler that checks enum switches can point out a code added
    // without its text.
    return {};
}

}  // namespace

SubmissionCoverUploadException::SubmissionCoverUploadException(SubmissionCoverUploadErrorCode code)
    : AppError(codeText(code), codeText(code)), code_(code) {}

}  // namespace quillory::submission
