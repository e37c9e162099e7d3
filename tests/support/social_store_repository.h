#pragma once
// The store repository over a test's social client, with its history and
// package cache in memory: what the academy pages that run store works need.

#include "memory_publication_package_store.h"

#include "features/online_store/data/community_read_history_store.h"
#include "features/online_store/data/online_store_publication_package_cache.h"
#include "features/online_store/data/quillory_online_store_repository.h"
#include "platform/preferences/preference_store.h"

#include <memory>

namespace quillory::test {

inline std::shared_ptr<online_store::QuilloryOnlineStoreRepository> socialStoreRepository(
    std::shared_ptr<social::QuillorySocialClient> client, std::shared_ptr<social::SocialSession> session,
    bool mock = false) {
    auto preferences = std::make_shared<platform::MemoryPreferenceStore>();
    auto packages = std::make_shared<online_store::OnlineStorePublicationPackageCache>(
        std::make_shared<MemoryPublicationPackageStore>(), preferences);
    return std::make_shared<online_store::QuilloryOnlineStoreRepository>(
        std::move(client), std::move(session),
        online_store::SharedPreferencesCommunityReadHistoryStore::create(preferences), std::move(packages),
        social::SocialMockMode{mock});
}

}  // namespace quillory::test
