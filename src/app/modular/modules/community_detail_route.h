#pragma once
// The academy page as the router builds it: the repositories, the session,
// the unread counts and the workspace from the registry, the background
// sheet over the cover picker with uploads through the registered storage,
// and the detail return to "/community-home".

#include "shell/app_route.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace quillory::cloud_backup {
class UploadOrchestrator;
}

namespace quillory::app {

// "community-detail": the academy of the path parameter "id".
QWidget* buildCommunityDetailRoute(const AppRouteBuildContext& context);

// Prepared as the header's JPEG and uploaded with the scene "community": the
// trimmed address, or none on any failure or without an orchestrator.
QCoro::Task<std::optional<QString>> uploadAcademyHeaderBytes(std::shared_ptr<cloud_backup::UploadOrchestrator> uploads,
                                                             QByteArray bytes, QString fileName);
// The same for a file on this device; none when it does not exist.
QCoro::Task<std::optional<QString>> uploadAcademyHeaderFile(std::shared_ptr<cloud_backup::UploadOrchestrator> uploads,
                                                            QString path);

}  // namespace quillory::app
