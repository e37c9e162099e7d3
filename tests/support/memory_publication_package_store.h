#pragma once
// Package files kept in memory for the package cache's tests: the keys
// written and removed, and how many reads came in.

#include "features/online_store/data/publication_package_cache_store.h"

#include <QHash>

namespace quillory::test {

class MemoryPublicationPackageStore final : public online_store::PublicationPackageCacheStore {
public:
    QCoro::Task<std::optional<QByteArray>> read(QString key) override {
        ++reads;
        const auto it = files.constFind(key);
        if (it == files.constEnd()) co_return std::nullopt;
        co_return *it;
    }
    QCoro::Task<void> write(QString key, QByteArray bytes) override {
        files.insert(key, std::move(bytes));
        co_return;
    }
    QCoro::Task<bool> remove(QString key) override { co_return files.remove(key) > 0; }
    QCoro::Task<qint64> clear() override {
        const qint64 count = files.size();
        files.clear();
        co_return count;
    }

    QHash<QString, QByteArray> files;
    int reads = 0;
};

}  // namespace quillory::test
