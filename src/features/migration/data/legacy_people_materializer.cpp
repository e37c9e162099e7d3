#include "features/migration/data/legacy_people_materializer.h"

#include "core/clock.h"
#include "core/text.h"
#include "data/database/app_database.h"
#include "data/database/tables.h"
#include "features/migration/data/legacy_people_rows.h"

#include <QRegularExpression>
#include <QSet>

namespace quillory::migration {

using database::AppDatabase;
using database::sqlArgs;
using database::Transaction;
using PeopleCode = LegacyPeopleMaterializationException;

namespace {

[[noreturn]] void failPeopleImport(const QString& code) { throw LegacyPeopleMaterializationException(code); }

QString peopleIdList(const QStringList& ids) {
    Json array = Json::array();
    for (const QString& id : ids) array.push_back(json::toUtf8(id));
    return json::dumpCompactText(array);
}

qint64 peopleCount(const database::SqlResult& result) {
    if (result.rows.empty() || result.rows.front().empty()) return 0;
    const auto* value = std::get_if<qint64>(&result.rows.front().front());
    return value != nullptr ? *value : 0;
}

bool hasDuplicateId(const QStringList& ids) { return QSet<QString>(ids.cbegin(), ids.cend()).size() != ids.size(); }

void validatePeoplePlan(const LegacyPeopleImportPlan& plan, const LegacyPeopleWorkLinks& links, const LegacyPeopleRowIds& ids) {
    const LegacyPeopleImportConservation& counts = plan.conservation();
    if (counts.mappedActorCount + counts.retainedActorCount != counts.sourceActorCount ||
        counts.mappedRelationshipCount + counts.retainedRelationshipCount != counts.sourceRelationshipCount) {
        throw LegacyPeoplePreflightException(QStringLiteral("Legacy people conservation counters do not balance."));
    }
    QSet<QString> legacyIds;
    for (const LegacyPeopleWorkImportPlan& work : plan.works()) {
        if (legacyIds.contains(work.legacyWorkId) || !links.contains(work.legacyWorkId)) failPeopleImport(PeopleCode::kWorkMappingInvalid);
        legacyIds.insert(work.legacyWorkId);
    }
    if (links.size() != plan.works().size()) failPeopleImport(PeopleCode::kWorkMappingInvalid);
    QSet<QString> targets;
    for (const QString& workId : links) {
        if (workId.isEmpty()) failPeopleImport(PeopleCode::kWorkMappingInvalid);
        targets.insert(workId);
    }
    if (targets.size() != links.size()) failPeopleImport(PeopleCode::kTargetWorkMappingDuplicate);
    if (hasDuplicateId(ids.characterIds) || hasDuplicateId(ids.graphIds) || hasDuplicateId(ids.nodeIds) ||
        hasDuplicateId(ids.edgeIds) || hasDuplicateId(ids.bondBlockIds) ||
        hasDuplicateId(ids.characterIds + ids.bondBlockIds)) {
        failPeopleImport(PeopleCode::kTargetIdDuplicate);
    }
}

// One list and the table its rows live in.
struct IdTable {
    const QStringList* ids;
    const char* table;
};

std::vector<IdTable> tablesOf(const LegacyPeopleRowIds& ids) {
    return {{&ids.characterIds, "story_blocks"},
            {&ids.graphIds, "story_graphs"},
            {&ids.nodeIds, "story_graph_nodes"},
            {&ids.edgeIds, "story_graph_edges"},
            {&ids.bondBlockIds, "story_blocks"}};
}

}  // namespace

LegacyPeopleMaterializer::LegacyPeopleMaterializer(std::shared_ptr<AppDatabase> db, const Clock& clock, QString receiptKey)
    : db_(std::move(db)), clock_(clock), receiptKey_(std::move(receiptKey)) {
    if (receiptKey_.isEmpty() || text::trimmed(receiptKey_) != receiptKey_) {
        throw LegacyArgumentError(QStringLiteral("receiptKey"), QStringLiteral("must be a non-empty key"));
    }
}

QString LegacyPeopleMaterializer::legacyCloudFilePeopleReceiptKey(const QString& planFingerprint) {
    static const QRegularExpression kDigest(QStringLiteral("^[0-9a-f]{64}$"));
    if (!kDigest.match(planFingerprint).hasMatch()) {
        throw LegacyArgumentError(QStringLiteral("planFingerprint"), QStringLiteral("must be a lowercase SHA-256 digest"));
    }
    return QStringLiteral("migration.legacy.ambrel.cloud-file.people.") + planFingerprint;
}

QCoro::Task<std::optional<LegacyPeopleMaterializer::StoredReceipt>> LegacyPeopleMaterializer::readReceipt() {
    const std::optional<database::AppSettingsEntry> row =
        co_await db_->selectFirst<database::AppSettingsEntry>(QStringLiteral("WHERE key = ?"), sqlArgs(receiptKey_));
    if (!row) co_return std::nullopt;
    StoredReceipt receipt{LegacyPeopleImportReceipt::fromJson(row->valueJson.toUtf8()), row->valueJson};
    co_return receipt;
}

QCoro::Task<std::pair<qint64, bool>> LegacyPeopleMaterializer::presentRows(const LegacyPeopleRowIds& ids) {
    qint64 present = 0;
    bool complete = true;
    for (const IdTable& list : tablesOf(ids)) {
        if (list.ids->isEmpty()) continue;
        const database::SqlResult result = co_await db_->select(
            QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(list.table) +
                QStringLiteral(" WHERE id IN (SELECT value FROM json_each(?))"),
            sqlArgs(peopleIdList(*list.ids)));
        const qint64 count = peopleCount(result);
        present += count;
        if (count != list.ids->size()) complete = false;
    }
    co_return std::pair<qint64, bool>(present, complete);
}

QCoro::Task<void> LegacyPeopleMaterializer::assertTargetRowsAvailable(const LegacyPeopleRowIds& ids) {
    const std::pair<qint64, bool> present = co_await presentRows(ids);
    if (present.first != 0) failPeopleImport(PeopleCode::kTargetIdCollision);
}

QCoro::Task<void> LegacyPeopleMaterializer::assertTargetWorksExist(const LegacyPeopleWorkLinks& links) {
    const QStringList workIds = links.values();
    const database::SqlResult result =
        co_await db_->select(QStringLiteral("SELECT COUNT(*) FROM story_works WHERE id IN (SELECT value FROM json_each(?))"),
                             sqlArgs(peopleIdList(workIds)));
    if (peopleCount(result) != links.size()) failPeopleImport(PeopleCode::kTargetWorkMissing);
}

QCoro::Task<LegacyPeopleMaterializationResult> LegacyPeopleMaterializer::materialize(LegacyPeopleImportPlan plan,
                                                                                   LegacyPeopleWorkLinks links) {
    const LegacyPeopleRowIds ids = LegacyPeopleRows::idsOf(plan);
    if (ids.characterIds.isEmpty() && ids.edgeIds.isEmpty()) {
        co_return LegacyPeopleMaterializationResult{LegacyPeopleMaterializationStatus::nothingToMaterialize};
    }
    validatePeoplePlan(plan, links, ids);

    const std::optional<StoredReceipt> receipt = co_await readReceipt();
    std::optional<QString> staleText;
    if (receipt) {
        const std::pair<qint64, bool> present = co_await presentRows(receipt->value.rows);
        if (present.first == 0 && !receipt->value.rows.isEmpty()) {
            staleText = receipt->text;
        } else if (receipt->value.fingerprint != plan.fingerprint() || receipt->value.workLinks != links) {
            failPeopleImport(PeopleCode::kDifferentImportCompleted);
        } else {
            if (!present.second) failPeopleImport(PeopleCode::kReceiptRowsMissing);
            co_return LegacyPeopleMaterializationResult{LegacyPeopleMaterializationStatus::alreadyCompleted};
        }
    }

    co_await assertTargetRowsAvailable(ids);
    co_await assertTargetWorksExist(links);
    const qint64 at = clock_.nowMs();
    LegacyPeopleRows rows = LegacyPeopleRows::fromPlan(plan, links, at);
    const LegacyPeopleImportReceipt written{plan.fingerprint(), links, ids};
    const QString receiptText = QString::fromUtf8(written.toJson());

    auto write = [&](Transaction& tx) -> QCoro::Task<void> {
        if (staleText) {
            co_await db_->deleteWhere<database::AppSettingsEntry>(QStringLiteral("key = ? AND value_json = ?"),
                                                                  sqlArgs(receiptKey_, *staleText), &tx);
        }
        if (!rows.blocks.empty()) co_await db_->insertAll(std::move(rows.blocks), &tx);
        if (!rows.graphs.empty()) co_await db_->insertAll(std::move(rows.graphs), &tx);
        if (!rows.nodes.empty()) co_await db_->insertAll(std::move(rows.nodes), &tx);
        if (!rows.edges.empty()) co_await db_->insertAll(std::move(rows.edges), &tx);
        const database::AppSettingsEntriesCompanion row{.key = receiptKey_, .valueJson = receiptText, .updatedAt = at};
        co_await db_->insert(row, &tx);
    };
    co_await db_->transaction(write);
    co_return LegacyPeopleMaterializationResult{LegacyPeopleMaterializationStatus::materialized};
}

}  // namespace quillory::migration
