/*
 * Joins the server's records, this device's backup states and the story_works table into one row
 * per work id, and separately compares the chapters of a single work. Loading collects the cloud
 * records first, then sorts out the local works, and finally merges the ids in a fixed order,
 * using hashes for lookup and lists for order. Both functions take the sources by value, so the
 * coroutine frame keeps the database and repositories alive across the waits.
 */
#include "features/cloud_backup/application/cloud_space_listing.h"

#include "data/database/app_database.h"
#include "features/cloud_backup/data/cloud_backup_network_preferences.h"
#include "features/cloud_backup/data/cloud_backup_remote_repository.h"
#include "features/cloud_backup/data/cloud_backup_state_store.h"
#include "features/cloud_backup/domain/portable_work_backup_manifest.h"
#include "features/story/data/story_workspace_repository.h"
#include "core/json.h"

#include <QHash>
#include <QSet>

#include <cmath>

namespace quillory::cloud_backup {
namespace {

struct LocalWork {
    QString id;
    QString title;
};

const QString* textAt(const database::SqlRow& row, int column) { return std::get_if<QString>(&row[column]); }

// A stored double is cut toward zero, 12.9 giving 12; null or text counts as 0.
qint64 integerAt(const database::SqlRow& row, int column) {
    if (const qint64* value = std::get_if<qint64>(&row[column])) return *value;
    if (const double* value = std::get_if<double>(&row[column])) return qint64(std::trunc(*value));
    return 0;
}

// A missing or non-numeric wordCount counts as 0 rather than throwing, so one odd chapter does not
// fail the whole comparison.
qint64 truncatedWordCount(const nlohmann::ordered_json& chapter) {
    const auto found = chapter.find("wordCount");
    if (found == chapter.end()) return 0;
    if (found->is_number_integer()) return found->get<qint64>();
    if (found->is_number_float()) return qint64(std::trunc(found->get<double>()));
    return 0;
}

}  // namespace

QCoro::Task<CloudSpaceListing> loadCloudSpaceListing(CloudSpaceSources sources, QString accountId) {
    QCoro::Task<std::vector<CloudBackupRemoteWork>> listing = sources.remote->listWorks();
    const std::vector<CloudBackupRemoteWork> listed = co_await std::move(listing);
    QCoro::Task<std::vector<CloudBackupWorkState>> reading = sources.states->listForAccount(accountId);
    const std::vector<CloudBackupWorkState> states = co_await std::move(reading);

    QHash<QString, CloudBackupRemoteWork> cloud;
    // QHash keeps no insertion order, so this list remembers the order in which the works were
    // first met.
    QStringList cloudOrder;
    for (const CloudBackupRemoteWork& record : listed) {
        QCoro::Task<std::optional<CloudBackupRemoteWork>> asking = sources.remote->getWork(record.workId);
        const std::optional<CloudBackupRemoteWork> fresh = co_await std::move(asking);
        // An id listed twice keeps its first position, while the later answer replaces the record.
        if (!cloud.contains(record.workId)) cloudOrder.append(record.workId);
        // When the single request returns nothing, the listed record is kept and the work still
        // appears.
        cloud.insert(record.workId, fresh.value_or(record));
    }
    for (const CloudBackupWorkState& state : states) {
        if (cloud.contains(state.workId)) continue;
        // With neither a token nor the remote-deletion reason no request is made, and the work's
        // row carries no cloud record.
        if (!state.revisionToken && state.pausedReason != kCloudSpaceDeletedRemotely) continue;
        QCoro::Task<std::optional<CloudBackupRemoteWork>> asking = sources.remote->getWork(state.workId);
        const std::optional<CloudBackupRemoteWork> fresh = co_await std::move(asking);
        // The work can still get a row through its state below, just without a cloud record.
        if (!fresh) continue;
        cloudOrder.append(state.workId);
        cloud.insert(state.workId, *fresh);
    }

    QCoro::Task<database::SqlResult> selecting =
        sources.db->select(QStringLiteral("SELECT id, title, source_type FROM story_works ORDER BY rowid"));
    const database::SqlResult works = co_await std::move(selecting);
    QSet<QString> excluded;
    std::vector<LocalWork> local;
    for (const database::SqlRow& row : works.rows) {
        const QString* id = textAt(row, 0);
        if (id == nullptr) continue;
        const QString* sourceType = textAt(row, 2);
        const QString type = sourceType != nullptr ? *sourceType : QString();
        if (!story::isCloudBackupEligibleSourceType(type)) {
            // The id has to be remembered: merely leaving it out of local would let the same work
            // come back through the cloud records or the states.
            excluded.insert(*id);
            continue;
        }
        const QString* title = textAt(row, 1);
        local.push_back({*id, title != nullptr ? *title : QString()});
    }
    QCoro::Task<bool> cellular = sources.preferences->allowsCellular(accountId);
    const bool allowsCellular = co_await std::move(cellular);

    QHash<QString, QString> titles;
    QStringList order;
    QSet<QString> seen;
    // The first placement wins. Local works A and B, cloud works B and C and states for C and D
    // give the order A, B, C, D.
    const auto place = [&order, &seen, &excluded](const QString& id) {
        if (seen.contains(id) || excluded.contains(id)) return;
        seen.insert(id);
        order.append(id);
    };
    for (const LocalWork& work : local) {
        titles.insert(work.id, work.title);
        place(work.id);
    }
    for (const QString& id : cloudOrder) place(id);
    QHash<QString, CloudBackupWorkState> stateOf;
    for (const CloudBackupWorkState& state : states) {
        stateOf.insert(state.workId, state);
        place(state.workId);
    }

    CloudSpaceListing result;
    result.allowsCellular = allowsCellular;
    result.rows.reserve(std::size_t(order.size()));
    for (const QString& id : order) {
        CloudSpaceWorkRow row;
        row.workId = id;
        // Each part is set only when its lookup succeeds, so a cloud-only work gets no title and a
        // work known from its state alone gets just localState.
        if (const auto title = titles.constFind(id); title != titles.cend()) row.localTitle = *title;
        if (const auto record = cloud.constFind(id); record != cloud.cend()) row.cloudRecord = *record;
        if (const auto state = stateOf.constFind(id); state != stateOf.cend()) row.localState = *state;
        result.rows.push_back(std::move(row));
    }
    co_return result;
}

QCoro::Task<CloudSpaceConflictCounts> readCloudSpaceConflictCounts(CloudSpaceSources sources, QString workId) {
    QCoro::Task<PortableWorkBackupManifest> reading = sources.remote->readManifest(workId);
    const PortableWorkBackupManifest manifest = co_await std::move(reading);
    QCoro::Task<database::SqlResult> selecting = sources.db->select(
        QStringLiteral("SELECT id, word_count FROM story_chapters WHERE work_id = ?"), database::sqlArgs(workId));
    const database::SqlResult chapters = co_await std::move(selecting);

    CloudSpaceConflictCounts counts;
    QSet<QString> localIds;
    for (const database::SqlRow& row : chapters.rows) {
        // Counted before the id is looked at, so a row without a text id adds to chapters and
        // words but not to the id comparison.
        ++counts.localChapters;
        counts.localWords += integerAt(row, 1);
        if (const QString* id = textAt(row, 0)) localIds.insert(*id);
    }
    QSet<QString> cloudIds;
    // A reference into manifest, which lives in this frame until the counts are returned.
    const nlohmann::ordered_json& payload = manifest.workPayload();
    // When the payload is no object or has no chapters array, the cloud counts stay 0 and every
    // local id counts as one-sided.
    if (payload.is_object()) {
        const auto list = payload.find("chapters");
        if (list != payload.end() && list->is_array()) {
            for (const nlohmann::ordered_json& chapter : *list) {
                if (!chapter.is_object()) continue;
                // A chapter repeated under the same id counts twice here but only once in
                // cloudIds.
                ++counts.cloudChapters;
                counts.cloudWords += truncatedWordCount(chapter);
                const auto id = chapter.find("id");
                if (id != chapter.end() && id->is_string()) {
                    cloudIds.insert(QString::fromStdString(id->get<std::string>()));
                }
            }
        }
    }
    // Both directions are needed: local ids a, b, c against cloud ids b, c, d, e give 1 in this
    // loop and 2 in the next, so 3.
    for (const QString& id : localIds) {
        if (!cloudIds.contains(id)) ++counts.oneSideOnly;
    }
    for (const QString& id : cloudIds) {
        if (!localIds.contains(id)) ++counts.oneSideOnly;
    }
    co_return counts;
}

}  // namespace quillory::cloud_backup
