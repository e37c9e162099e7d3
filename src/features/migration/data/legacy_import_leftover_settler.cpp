/*
 * Compares the journals that imports left in the workspace with the receipts in the settings
 * table, and has the file store finish or undo each one. Control runs from the cheap folder
 * listing, through removal of bare stages, to the database reads, which happen only when a journal
 * exists. The reads yield two things: which plan each receipt key committed, and the set of file
 * texts that must survive. Both must be complete before the first journal is handled, because one
 * journal's paths may also belong to another import.
 */
#include "features/migration/data/legacy_import_leftover_settler.h"

#include "core/diagnostic_log.h"
#include "core/json.h"
#include "core/thread_pool_future.h"
#include "data/database/app_database.h"
#include "data/database/tables.h"
#include "features/migration/data/legacy_import_file_store_io.h"
#include "features/migration/data/legacy_import_materializer.h"
#include "features/migration/data/legacy_import_receipt.h"

#include <QCoroFuture>
#include <QFuture>
#include <QHash>
#include <QSet>

#include <exception>

namespace quillory::migration {
namespace {

// What the stored work receipts say: per key its plan's fingerprint (empty
// for a receipt that cannot be read), and every chapter file they name.
struct StoredReceipts {
    QHash<QString, QString> fingerprintByKey;
    LegacyKeptFiles named;
};

// An unreadable receipt does not stop the run: its key goes in with an empty fingerprint, which
// lets settle() tell it from a key that has no receipt at all. Other exception types pass through
// to the caller.
StoredReceipts storedReceiptsOf(const std::vector<database::AppSettingsEntry>& rows) {
    StoredReceipts stored;
    for (const database::AppSettingsEntry& row : rows) {
        try {
            const LegacyImportReceipt receipt = LegacyImportReceipt::fromJson(row.valueJson.toUtf8());
            stored.fingerprintByKey.insert(row.key, receipt.fingerprint);
            for (const LegacyPublishedChapterFile& file : receipt.files) {
                // One path can gather several hashes, since two receipts may name the same path
                // with different text; each of those texts is kept.
                stored.named.sha256ByPath[file.relativePath].insert(file.contentSha256);
            }
        } catch (const LegacyImportMaterializationException&) {
            stored.fingerprintByKey.insert(row.key, QString());
        }
    }
    return stored;
}

// Packs the paths into one JSON text, so that a single bound parameter serves json_each however
// many files there are. A path listed twice does no harm, as the result is used with IN.
QString journalPathList(const std::vector<LegacyImportJournal>& journals) {
    Json array = Json::array();
    for (const LegacyImportJournal& journal : journals) {
        for (const LegacyMovedAsideFile& file : journal.created) array.push_back(json::toUtf8(file.relativePath));
        for (const LegacyMovedAsideFile& file : journal.deleteAfterCommit) array.push_back(json::toUtf8(file.relativePath));
    }
    return json::dumpCompactText(array);
}

}  // namespace

LegacyImportLeftoverSettler::LegacyImportLeftoverSettler(std::shared_ptr<database::AppDatabase> db,
                                                         std::shared_ptr<LegacyImportFileStoreIo> files)
    : db_(std::move(db)), files_(std::move(files)) {}

AsyncFifoMutex& LegacyImportLeftoverSettler::workspaceTurn() {
    static AsyncFifoMutex turn;
    return turn;
}

QCoro::Task<void> LegacyImportLeftoverSettler::settle() {
    const LegacyImportLeftovers found = co_await files_->leftovers();
    if (found.isEmpty()) co_return;
    for (const QString& fingerprint : found.stagedOnly) co_await files_->removeStagedOnly(fingerprint);
    if (found.journals.empty()) co_return;

    // Reads every receipt under the local key or the cloud prefix, not just those the journals
    // name, because a file may be claimed by an import that left no journal.
    const std::vector<database::AppSettingsEntry> rows = co_await db_->selectRows<database::AppSettingsEntry>(
        QStringLiteral("WHERE key = ? OR substr(key, 1, ?) = ?"),
        database::sqlArgs(LegacyImportMaterializer::kLocalReceiptKey,
                          qint64(LegacyImportMaterializer::kCloudFileWorkReceiptPrefix.size()),
                          LegacyImportMaterializer::kCloudFileWorkReceiptPrefix));
    // A whole book's receipt names thousands of files: they are read on the pool.
    QFuture<StoredReceipts> reading = runOnThreadPool<StoredReceipts>([rows] { return storedReceiptsOf(rows); });
    const StoredReceipts stored = co_await reading;
    const database::SqlResult referenced = co_await db_->select(
        QStringLiteral("SELECT content_path, content_hash FROM story_chapters "
                       "WHERE content_path IN (SELECT value FROM json_each(?)) AND content_hash IS NOT NULL"),
        database::sqlArgs(journalPathList(found.journals)));

    LegacyKeptFiles keep = stored.named;
    for (const database::SqlRow& row : referenced.rows) {
        const auto* path = std::get_if<QString>(&row[0]);
        const auto* hash = std::get_if<QString>(&row[1]);
        if (path != nullptr && hash != nullptr) keep.contentHashByPath[*path].insert(*hash);
    }
    // The fingerprint must match as well as the key: a journal of plan A whose key now holds the
    // receipt of plan B counts as uncommitted.
    const auto committed = [&stored](const LegacyImportJournal& journal) {
        const auto receipt = stored.fingerprintByKey.constFind(journal.receiptKey);
        return receipt != stored.fingerprintByKey.cend() && *receipt == journal.fingerprint;
    };
    // This pass stands apart from the next one so that an uncommitted journal early in the list
    // already sees what a committed journal later in the list adopted.
    for (const LegacyImportJournal& journal : found.journals) {
        if (!committed(journal)) continue;
        for (const LegacyMovedAsideFile& file : journal.adopted) keep.sha256ByPath[file.relativePath].insert(file.contentSha256);
    }
    for (const LegacyImportJournal& journal : found.journals) {
        const auto receipt = stored.fingerprintByKey.constFind(journal.receiptKey);
        if (receipt != stored.fingerprintByKey.cend() && receipt->isEmpty()) {
            // Whether this import committed cannot be told: its files stay.
            writeDiagnosticLine(QStringLiteral("migration: an import journal under an unreadable receipt was left alone: %1")
                                    .arg(journal.fingerprint));
            continue;
        }
        // The receipt of the journal's plan is there only when its transaction committed.
        if (committed(journal)) {
            co_await files_->finishCommitted(journal, keep);
        } else {
            co_await files_->undoUncommitted(journal, keep);
        }
    }
}

}  // namespace quillory::migration
