/*
 * Takes each picked file through shrinking, an upload ticket and the upload, then builds the
 * attachment from the server's answer, with local values where that answer has gaps. A file is
 * prepared only after the one before it is stored, so one processed picture is held at a time.
 */
#include "features/settings/application/feedback_screenshot_upload.h"

#include "features/cloud_backup/data/remote_storage_repository.h"
#include "features/settings/application/settings_feedback_image_preprocessor.h"
#include "core/app_error.h"
#include "shell/app_file_picker.h"

namespace quillory::settings {

QCoro::Task<QList<SettingsFeedbackAttachment>> uploadFeedbackScreenshots(
    std::vector<app::PickedFile> files, std::shared_ptr<cloud_backup::RemoteStorageRepository> uploads,
    SettingsFeedbackImagePreprocessor preprocessor) {
    QList<SettingsFeedbackAttachment> attachments;
    // Tested ahead of the upload client; in the other order, feedback without screenshots would
    // fail where there is no client.
    if (files.empty()) co_return attachments;
    if (!uploads) throw StateError(QStringLiteral("Remote storage is unavailable for feedback uploads."));
    for (const app::PickedFile& file : files) {
        const ProcessedFeedbackScreenshot processed = preprocessor.prepare(file);
        // The ticket is made for the processed file name, the same one the attachment later
        // carries.
        const cloud_backup::UploadTicket ticket =
            uploads->createUploadTicket(processed.fileName, cloud_backup::UploadScene::feedback);
        QCoro::Task<cloud_backup::RemoteObjectDescriptor> uploading =
            uploads->uploadFile(processed.bytes, QStringLiteral("image/jpeg"), ticket);
        const cloud_backup::RemoteObjectDescriptor stored = co_await uploading;
        SettingsFeedbackAttachment attachment;
        attachment.url = stored.url;
        attachment.objectKey = stored.objectKey;
        // The server's type and size win over the local ones. If it reports no size for a picture
        // of 48210 processed bytes, the attachment says 48210; width and height come from the
        // preprocessor.
        attachment.mimeType = stored.mimeType.value_or(QStringLiteral("image/jpeg"));
        attachment.fileName = processed.fileName;
        attachment.size = stored.size.value_or(processed.bytes.size());
        attachment.width = processed.width;
        attachment.height = processed.height;
        attachments.append(std::move(attachment));
    }
    co_return attachments;
}

}  // namespace quillory::settings
