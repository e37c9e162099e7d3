#pragma once
// A work of the online store read as a book: its verified publication
// package (cached for the account, else downloaded, verified and cached),
// else the store's read surface when the store has no package, else — when
// the store cannot be reached or answers with a fault — the last package this
// account cached for the item, labelled as read offline. Being signed out,
// lacking rights and an unknown item are never hidden by the cache.
//
// The package cache is made for each load over the given package files and
// preferences, so it sees the entries the store's own cache object made.

#include "features/reader/application/reader_content_source.h"

#include <memory>

namespace quillory::platform {
class PreferenceStore;
}

namespace quillory::online_store {
class OnlineStoreRepository;
class PublicationPackageCacheStore;
}  // namespace quillory::online_store

namespace quillory::reader {

class RemoteStoreReaderContentSource final : public ReaderContentSource {
public:
    RemoteStoreReaderContentSource(std::shared_ptr<online_store::OnlineStoreRepository> store, QString storeItemId,
                                   std::shared_ptr<online_store::PublicationPackageCacheStore> packageFiles,
                                   std::shared_ptr<platform::PreferenceStore> preferences);

    QCoro::Task<ReaderBookSnapshot> loadBook(QString initialChapterId, QString workId) override;

private:
    std::shared_ptr<online_store::OnlineStoreRepository> store_;
    QString storeItemId_;
    std::shared_ptr<online_store::PublicationPackageCacheStore> packageFiles_;
    std::shared_ptr<platform::PreferenceStore> preferences_;
};

}  // namespace quillory::reader
