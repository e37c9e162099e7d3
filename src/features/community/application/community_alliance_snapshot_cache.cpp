#include "features/community/application/community_alliance_snapshot_cache.h"

#include "core/clock.h"

namespace quillory::community {

CommunityAllianceSnapshotCache& CommunityAllianceSnapshotCache::instance() {
    // Leaked on purpose: pages may still read it while the process ends.
    static auto* cache = new CommunityAllianceSnapshotCache(SystemClock::instance());
    return *cache;
}

CommunityAllianceSnapshotCache::CommunityAllianceSnapshotCache(const Clock& clock) : clock_(clock) {}

std::shared_ptr<const CommunityAllianceSnapshot> CommunityAllianceSnapshotCache::read(const QString& key) {
    const auto entry = entries_.constFind(key);
    if (entry == entries_.constEnd()) return nullptr;
    const QDateTime& fetchedAt = (*entry)->fetchedAt;
    // The clock counts milliseconds, so the age is whole milliseconds in microseconds.
    if (fetchedAt.isValid() && (clock_.nowMs() - fetchedAt.toMSecsSinceEpoch()) * 1000 <= kFreshForUs) {
        return *entry;
    }
    entries_.erase(entry);
    return nullptr;
}

void CommunityAllianceSnapshotCache::write(const QString& key,
                                           std::shared_ptr<const CommunityAllianceSnapshot> snapshot) {
    if (!snapshot) {
        entries_.remove(key);
        return;
    }
    entries_.insert(key, std::move(snapshot));
}

void CommunityAllianceSnapshotCache::invalidate(const QString& key) { entries_.remove(key); }

}  // namespace quillory::community
