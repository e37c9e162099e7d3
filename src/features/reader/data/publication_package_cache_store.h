#pragma once
// Downloaded publication packages kept on disk by key, so a store work reads
// again without a download and offline: one file key + ".json.gz" in
// "online_publications" under the standard cache folder, the folder that
// clearing the data caches removes. Which keys exist and how packages are
// verified belong to the online store's package cache.
//
//     auto store = createPlatformPublicationPackageCacheStore();
//     co_await store->write(key, bytes);
//     const std::optional<QByteArray> bytes = co_await store->read(key);
//
// A key must be one file name segment; any other key is refused with a
// StateError before anything is touched. File-system failures propagate.

#include "features/online_store/data/publication_package_cache_store.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace quillory::files {
class FileOperations;
}

namespace quillory::reader {

using online_store::PublicationPackageCacheStore;

class IoPublicationPackageCacheStore final : public PublicationPackageCacheStore {
public:
    static inline const QString kFolderName = QStringLiteral("online_publications");
    static inline const QString kFileSuffix = QStringLiteral(".json.gz");

    // `folder` is the package folder itself; no file operations means the
    // real ones.
    explicit IoPublicationPackageCacheStore(QString folder, std::shared_ptr<files::FileOperations> files = nullptr);

    QCoro::Task<std::optional<QByteArray>> read(QString key) override;
    QCoro::Task<void> write(QString key, QByteArray bytes) override;
    QCoro::Task<bool> remove(QString key) override;
    QCoro::Task<qint64> clear() override;

    const QString& folder() const { return folder_; }

private:
    QString pathOf(const QString& key) const;

    QString folder_;
    std::shared_ptr<files::FileOperations> files_;
};

// The store of this platform, over "online_publications" in the standard
// cache folder. Instances share nothing but the folder.
std::unique_ptr<PublicationPackageCacheStore> createPlatformPublicationPackageCacheStore();

}  // namespace quillory::reader
