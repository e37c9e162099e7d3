#pragma once
// The local history of the published works a reader opened, newest first,
// shared by every account on the machine: one preference value
// ("community.online_store.read_history.v1") holding the works' persisted
// forms, at most 40. A work's history key is its store item id, else its id.
// Reads never fail (an unreadable history is empty); a write that cannot
// be kept throws PreferenceWriteError.

#include "features/online_store/domain/online_store_work_item.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>

namespace quillory::platform {
class PreferenceStore;
}

namespace quillory::online_store {

class CommunityReadHistoryStore {
public:
    virtual ~CommunityReadHistoryStore() = default;
    // The work becomes the newest entry; an older entry of it goes.
    virtual QCoro::Task<void> recordItem(OnlineStoreWorkItem item) = 0;
    virtual QCoro::Task<QList<OnlineStoreWorkItem>> listItems() = 0;
    virtual QCoro::Task<void> clear() = 0;
};

class SharedPreferencesCommunityReadHistoryStore final : public CommunityReadHistoryStore {
public:
    static constexpr int kMaxEntries = 40;
    static QString key() { return QStringLiteral("community.online_store.read_history.v1"); }

    static std::shared_ptr<SharedPreferencesCommunityReadHistoryStore> create(
        std::shared_ptr<platform::PreferenceStore> preferences);
    explicit SharedPreferencesCommunityReadHistoryStore(std::shared_ptr<platform::PreferenceStore> preferences);

    QCoro::Task<void> recordItem(OnlineStoreWorkItem item) override;
    QCoro::Task<QList<OnlineStoreWorkItem>> listItems() override;
    QCoro::Task<void> clear() override;

private:
    QList<OnlineStoreWorkItem> readItems() const;

    std::shared_ptr<platform::PreferenceStore> preferences_;
};

}  // namespace quillory::online_store
