#include "features/cloud_backup/data/remote_storage_repository.h"

namespace quillory::cloud_backup {

QString uploadSceneName(UploadScene scene) {
    switch (scene) {
    case UploadScene::avatar:
        return QStringLiteral("avatar");
    case UploadScene::community:
        return QStringLiteral("community");
    case UploadScene::cover:
        return QStringLiteral("cover");
    case UploadScene::feedback:
        break;
    }
    return QStringLiteral("feedback");
}

}  // namespace quillory::cloud_backup
