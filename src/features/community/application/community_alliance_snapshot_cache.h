#pragma once
// The community home's last snapshot per viewer key, in memory for the
// process. An entry is served while it is at most 10 minutes old (a time in
// the future counts as fresh); an older one is dropped on reading.
//
//     auto& cache = CommunityAllianceSnapshotCache::instance();
//     if (auto snapshot = cache.read(key)) show(*snapshot);
//     cache.write(key, std::make_shared<const CommunityAllianceSnapshot>(loaded));

#include "features/community/domain/community_alliance_snapshot.h"

#include <QHash>
#include <QString>

#include <memory>

namespace quillory {
class Clock;
}  // namespace quillory

namespace quillory::community {

class CommunityAllianceSnapshotCache {
public:
    static constexpr qint64 kFreshForUs = 600'000'000;

    // The one cache of the process, on the system clock; never destroyed.
    static CommunityAllianceSnapshotCache& instance();

    // clock must outlive the cache.
    explicit CommunityAllianceSnapshotCache(const Clock& clock);

    // The entry while fresh; none otherwise (a stale entry is removed).
    std::shared_ptr<const CommunityAllianceSnapshot> read(const QString& key);
    // Replaces any earlier entry; a null snapshot removes it.
    void write(const QString& key, std::shared_ptr<const CommunityAllianceSnapshot> snapshot);
    void invalidate(const QString& key);

private:
    const Clock& clock_;
    QHash<QString, std::shared_ptr<const CommunityAllianceSnapshot>> entries_;
};

}  // namespace quillory::community
