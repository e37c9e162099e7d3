#pragma once
// Where the package cache keeps package bytes by storage key. The store's
// cache owns what the keys mean and verifies everything it reads; the
// reader implements the files (reader/data/publication_package_cache_store.h)
// and the composition root hands them in.

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>

namespace quillory::online_store {

class PublicationPackageCacheStore {
public:
    virtual ~PublicationPackageCacheStore() = default;
    // None when the file does not exist.
    virtual QCoro::Task<std::optional<QByteArray>> read(QString key) = 0;
    // Written to key + ".json.gz.tmp" and flushed, then renamed over the file;
    // a failure before the rename leaves the previous file as it was.
    virtual QCoro::Task<void> write(QString key, QByteArray bytes) = 0;
    // False when there was no file.
    virtual QCoro::Task<bool> remove(QString key) = 0;
    // Removes the folder; yields how many files it held in all its
    // subfolders, strays included (0 without a folder).
    virtual QCoro::Task<qint64> clear() = 0;
};

}  // namespace quillory::online_store
