#pragma once
// The screenshots of one feedback submission, shrunk and stored one after
// another under the upload scene "feedback", as the ticket's attachments.

#include "features/settings/application/settings_feedback_image_preprocessor.h"
#include "features/settings/domain/settings_feedback_ticket.h"

#include <QCoroTask>
#include <QList>

#include <memory>
#include <vector>

namespace quillory::app {
struct PickedFile;
}
namespace quillory::cloud_backup {
class RemoteStorageRepository;
}

namespace quillory::settings {

// In file order. No files: nothing is needed. The first failure ends it and
// is passed on; objects stored before it stay on the server. Without an
// upload client there are StateErrors.
QCoro::Task<QList<SettingsFeedbackAttachment>> uploadFeedbackScreenshots(
    std::vector<app::PickedFile> files, std::shared_ptr<cloud_backup::RemoteStorageRepository> uploads,
    SettingsFeedbackImagePreprocessor preprocessor);

}  // namespace quillory::settings
