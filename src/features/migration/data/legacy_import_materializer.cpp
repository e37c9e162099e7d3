/*
 * Writes a legacy import plan into the story tables and the chapter file store, and records it as
 * a receipt in the settings table. An import or replacement first validates its plan, takes the
 * workspace turn, settles leftovers, and reads the receipt to decide whether to import, replace,
 * accept or refuse. File work comes before the transaction, and the receipt is inserted inside
 * that transaction, so its presence is the sign that the rows were committed. If the transaction
 * fails, the published files are rolled back. The remaining queries answer from the same receipt
 * and from counts of the rows it names.
 */
#include "features/migration/data/legacy_import_materializer.h"

#include "core/clock.h"
#include "core/diagnostic_log.h"
#include "core/fnv_hash.h"
#include "core/text.h"
#include "core/thread_pool_future.h"
#include "data/database/app_database.h"
#include "data/database/tables.h"
#include "features/migration/data/legacy_import_file_store_io.h"
#include "features/migration/data/legacy_remote_image_reference.h"
#include "features/migration/data/legacy_rhythm_tree_rows.h"
#include "features/story/domain/mixed_language_word_count.h"
#include "features/story/domain/rhythm_tree_schema.h"
#include "features/story/domain/work_tags.h"

#include <QCoroFuture>
#include <QFuture>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <exception>

namespace quillory::migration {

using database::AppDatabase;
using database::ChangeKind;
using database::sqlArgs;
using database::TableChanges;
using database::Transaction;
using Code = LegacyImportMaterializationException;

// Made once per chapter from its markdown, before the transaction opens; the hash goes to the
// chapter row, and the count to both the chapter row and its work's total.
struct LegacyImportMaterializer::ChapterMeasure {
    QString contentHash;
    qint64 wordCount = 0;
};

struct LegacyImportMaterializer::ImportRows {
    std::vector<database::StoryWorksCompanion> works;
    std::vector<database::StoryChaptersCompanion> chapters;
    std::vector<database::StoryBlocksCompanion> blocks;
    std::vector<database::StoryGraphsCompanion> graphs;
    std::vector<database::StoryGraphNodesCompanion> nodes;
    std::vector<database::StoryGraphEdgesCompanion> edges;
};

struct LegacyImportMaterializer::Receipt {
    LegacyImportReceipt value;
    // The stored text, to tell whether the row changed in between.
    QString text;
};

namespace {

[[noreturn]] void failImport(const QString& code) { throw LegacyImportMaterializationException(code); }

// Turns a list of any length into one bound parameter for json_each. An empty list becomes an
// empty array, which matches no row.
QString idList(const QStringList& ids) {
    Json array = Json::array();
    for (const QString& id : ids) array.push_back(json::toUtf8(id));
    return json::dumpCompactText(array);
}

// Reads a COUNT or EXISTS result. No row, no column or a value that is not an integer all read as
// 0.
qint64 firstInteger(const database::SqlResult& result) {
    if (result.rows.empty() || result.rows.front().empty()) return 0;
    const auto* value = std::get_if<qint64>(&result.rows.front().front());
    return value != nullptr ? *value : 0;
}

QStringList firstColumn(const database::SqlResult& result) {
    QStringList values;
    for (const database::SqlRow& row : result.rows) {
        if (const auto* text = std::get_if<QString>(&row.front())) values.append(*text);
    }
    return values;
}

// The pointers lead into the plan's own list of works, so the plan must outlive the result and
// must not be moved or changed while it is in use.
QList<const LegacyWorkImportPlan*> readyWorksOf(const LegacyImportPlan& plan) {
    QList<const LegacyWorkImportPlan*> ready;
    for (const LegacyWorkImportPlan& work : plan.works()) {
        if (work.status == LegacyImportWorkStatus::ready) ready.append(&work);
    }
    return ready;
}

// Runs before the workspace turn is taken, so a bad plan fails without waiting or touching
// anything. Ids must be unique over all ready works together: two works that each hold a chapter
// "c1" are refused, since both would claim the same row. Works that are not ready are not checked,
// as they are not imported.
void validatePlan(const LegacyImportPlan& plan) {
    if (!plan.conservation().balances()) {
        throw LegacyImportPreflightException(QStringLiteral("Legacy import conservation counters do not balance."));
    }
    const QList<const LegacyWorkImportPlan*> ready = readyWorksOf(plan);
    if (ready.isEmpty()) failImport(Code::kNoReadyWorks);
    QSet<QString> works;
    QSet<QString> chapters;
    for (const LegacyWorkImportPlan* work : ready) {
        if (works.contains(work->targetWorkId)) failImport(Code::kDuplicateTargetWorkId);
        works.insert(work->targetWorkId);
        for (const LegacyChapterImportPlan& chapter : work->chapters) {
            if (chapters.contains(chapter.targetChapterId)) failImport(Code::kDuplicateTargetChapterId);
            chapters.insert(chapter.targetChapterId);
        }
    }
}

// The legacy id is stored beside the preserved metadata because readCompletedWorkMapping() later
// reads it back from the receipt to map old works to new ones.
Json metadataOf(const LegacyWorkImportPlan& work) {
    Json metadata = Json::object();
    appendMember(metadata, "legacyWorkId", json::toUtf8(work.legacyWorkId));
    const Json preserved = work.preservedMetadata.toJson();
    for (const auto& [key, value] : preserved.items()) appendMember(metadata, key, value);
    return metadata;
}

// Tables with a work_id column that the import does not fill, so any row here for an imported work
// was added by something else. A table the import begins to write must leave this list, or its own
// rows would block every replacement.
const QStringList kAddedTables = {
    QStringLiteral("story_work_covers"),     QStringLiteral("story_chapter_cards"),
    QStringLiteral("story_projections"),     QStringLiteral("story_suggestions"),
    QStringLiteral("story_content_snapshots"), QStringLiteral("story_published_works"),
    QStringLiteral("story_published_revisions"), QStringLiteral("ai_analysis_runs"),
    QStringLiteral("reader_annotations"),
};

}  // namespace

// The settler is built from the members, not the parameters, which have been moved from by then;
// db_ and files_ must therefore be declared before settler_.
LegacyImportMaterializer::LegacyImportMaterializer(std::shared_ptr<AppDatabase> db,
                                                   std::shared_ptr<LegacyImportFileStoreIo> files, const Clock& clock,
                                                   QString receiptKey)
    : db_(std::move(db)), files_(std::move(files)), clock_(clock), receiptKey_(std::move(receiptKey)), settler_(db_, files_) {
    // Surrounding whitespace is refused rather than trimmed, so " key" throws instead of silently
    // becoming a different settings key.
    if (receiptKey_.isEmpty() || text::trimmed(receiptKey_) != receiptKey_) {
        throw LegacyArgumentError(QStringLiteral("receiptKey"), QStringLiteral("must be a non-empty key"));
    }
}

// Gives each plan its own receipt row, so several such imports can stand side by side. The shared
// prefix is what the settler and pendingPeopleImportCount() search by.
QString LegacyImportMaterializer::legacyCloudFileWorkReceiptKey(const QString& planFingerprint) {
    static const QRegularExpression kDigest(QStringLiteral("^[0-9a-f]{64}$"));
    if (!kDigest.match(planFingerprint).hasMatch()) {
        throw LegacyArgumentError(QStringLiteral("planFingerprint"), QStringLiteral("must be a lowercase SHA-256 digest"));
    }
    return kCloudFileWorkReceiptPrefix + planFingerprint;
}

// Gives nothing when the key has no row, but throws when the row's text cannot be parsed. With a
// transaction it reads that transaction's view, which importPlan() needs for its check against
// concurrent changes.
QCoro::Task<std::optional<LegacyImportMaterializer::Receipt>> LegacyImportMaterializer::readReceipt(Transaction* tx) {
    const std::optional<database::AppSettingsEntry> row =
        co_await db_->selectFirst<database::AppSettingsEntry>(QStringLiteral("WHERE key = ?"), sqlArgs(receiptKey_), tx);
    if (!row) co_return std::nullopt;
    // A whole book's receipt names thousands of files: it is read on the pool.
    QFuture<LegacyImportReceipt> parsing = runOnThreadPool<LegacyImportReceipt>(
        [text = row->valueJson] { return LegacyImportReceipt::fromJson(text.toUtf8()); });
    LegacyImportReceipt value = co_await parsing;
    Receipt receipt{std::move(value), row->valueJson};
    co_return receipt;
}

// Counts how many of the receipt's works and chapters still exist, as (works, chapters). Chapters
// are looked up by id and not through their work, so one whose work row is gone still counts. An
// empty list skips its query and counts 0.
QCoro::Task<std::pair<qint64, qint64>> LegacyImportMaterializer::presentRows(const LegacyImportReceipt& receipt,
                                                                             Transaction* tx) {
    qint64 works = 0;
    qint64 chapters = 0;
    if (!receipt.workIds.isEmpty()) {
        const database::SqlResult result = co_await db_->select(
            QStringLiteral("SELECT COUNT(*) FROM story_works WHERE id IN (SELECT value FROM json_each(?))"),
            sqlArgs(idList(receipt.workIds)), tx);
        works = firstInteger(result);
    }
    if (!receipt.files.isEmpty()) {
        const database::SqlResult result = co_await db_->select(
            QStringLiteral("SELECT COUNT(*) FROM story_chapters WHERE id IN (SELECT value FROM json_each(?))"),
            sqlArgs(idList(receipt.chapterIds())), tx);
        chapters = firstInteger(result);
    }
    co_return std::pair<qint64, qint64>(works, chapters);
}

namespace {

// True when the receipt names something and none of it exists any more, which lets the plan be
// imported again. For 2 works and 30 files, (0, 0) is stale while (0, 1) is not. A receipt that
// names nothing is never stale.
bool isStale(const LegacyImportReceipt& receipt, std::pair<qint64, qint64> present) {
    return present.first == 0 && present.second == 0 && (!receipt.workIds.isEmpty() || !receipt.files.isEmpty());
}

// Both counts must match exactly: for 2 works and 30 files only (2, 30) is complete. A receipt can
// thus be neither stale nor complete, as with (2, 29), and callers must handle that middle state.
bool rowsComplete(const LegacyImportReceipt& receipt, std::pair<qint64, qint64> present) {
    return present.first == receipt.workIds.size() && present.second == receipt.files.size();
}

LegacyPublishedImportFiles filesOf(const LegacyImportReceipt& receipt) {
    LegacyPublishedImportFiles files;
    files.files = receipt.files;
    return files;
}

}  // namespace

// Throws unless every named row exists and the files still match. Rows are checked first, so a
// missing row is reported as such even when files differ too.
QCoro::Task<void> LegacyImportMaterializer::verifyReceipt(const LegacyImportReceipt& receipt) {
    const std::pair<qint64, qint64> present = co_await presentRows(receipt, nullptr);
    if (!rowsComplete(receipt, present)) failImport(Code::kReceiptRowsMissing);
    const bool match = co_await files_->canonicalFilesMatch(filesOf(receipt));
    if (!match) failImport(Code::kReceiptFilesMissingOrChanged);
}

// importPlan() calls this twice: before the file work, to fail early, and inside the transaction,
// where the answer still holds when the rows are inserted. A replacement skips the first call,
// since its old rows may hold the very same ids.
QCoro::Task<void> LegacyImportMaterializer::assertTargetIdsAvailable(const LegacyImportPlan& plan, Transaction* tx) {
    QStringList workIds;
    QStringList chapterIds;
    for (const LegacyWorkImportPlan* work : readyWorksOf(plan)) {
        workIds.append(work->targetWorkId);
        for (const LegacyChapterImportPlan& chapter : work->chapters) chapterIds.append(chapter.targetChapterId);
    }
    if (!workIds.isEmpty()) {
        const database::SqlResult result = co_await db_->select(
            QStringLiteral("SELECT 1 FROM story_works WHERE id IN (SELECT value FROM json_each(?)) LIMIT 1"),
            sqlArgs(idList(workIds)), tx);
        if (!result.rows.empty()) failImport(Code::kTargetWorkIdCollision);
    }
    if (!chapterIds.isEmpty()) {
        const database::SqlResult result = co_await db_->select(
            QStringLiteral("SELECT 1 FROM story_chapters WHERE id IN (SELECT value FROM json_each(?)) LIMIT 1"),
            sqlArgs(idList(chapterIds)), tx);
        if (!result.rows.empty()) failImport(Code::kTargetChapterIdCollision);
    }
}

// The comparison is strict. With a receipt time of 1000, a row stamped 1000 is the import's own,
// and one stamped 1001 is a later change. Rows the import stamps with its completion time rely on
// this.
QCoro::Task<bool> LegacyImportMaterializer::changedSinceImport(const LegacyImportReceipt& receipt) {
    // Rows the import writes count when created or updated after it; rows of
    // the tables it never writes count by being there at all.
    QString sql = QStringLiteral(
        "WITH ids(id) AS (SELECT value FROM json_each(?)) SELECT "
        "EXISTS (SELECT 1 FROM story_works WHERE id IN ids AND (created_at > ?1 OR updated_at > ?1)) "
        "OR EXISTS (SELECT 1 FROM story_chapters WHERE work_id IN ids AND (created_at > ?1 OR updated_at > ?1)) "
        "OR EXISTS (SELECT 1 FROM story_blocks WHERE work_id IN ids AND (created_at > ?1 OR updated_at > ?1)) "
        "OR EXISTS (SELECT 1 FROM story_graphs WHERE work_id IN ids AND (created_at > ?1 OR updated_at > ?1)) "
        "OR EXISTS (SELECT 1 FROM story_graph_nodes WHERE graph_id IN (SELECT id FROM story_graphs WHERE work_id IN ids) "
        "AND (created_at > ?1 OR updated_at > ?1)) "
        "OR EXISTS (SELECT 1 FROM story_graph_edges WHERE graph_id IN (SELECT id FROM story_graphs WHERE work_id IN ids) "
        "AND (created_at > ?1 OR updated_at > ?1))");
    // Table names cannot be bound as parameters, so they are joined into the text; they come only
    // from the fixed list above.
    for (const QString& table : kAddedTables) {
        sql += QStringLiteral(" OR EXISTS (SELECT 1 FROM ") + table + QStringLiteral(" WHERE work_id IN ids)");
    }
    // "?" is parameter 1 and "?1" names it again; the time is parameter 2.
    sql.replace(QStringLiteral("?1"), QStringLiteral("?2"));
    const database::SqlResult result =
        co_await db_->select(sql, sqlArgs(idList(receipt.workIds), receipt.completedAtMillis));
    co_return firstInteger(result) != 0;
}

// A receipt that still has rows decides the outcome: with the same fingerprint it is verified and
// reported as already completed, with another one the call fails. No receipt, or a stale one,
// leads to a fresh import.
QCoro::Task<LegacyImportMaterializationResult> LegacyImportMaterializer::materialize(LegacyImportPlan plan,
                                                                                     QString peopleReceiptKey) {
    validatePlan(plan);
    // The order matters: the hold's destructor unlocks, so it may be created only once the lock
    // has been obtained. As a local of this coroutine it then lasts through the whole awaited
    // import, and releases the turn on a return or an exception alike.
    co_await LegacyImportLeftoverSettler::workspaceTurn().lock();
    const LegacyImportWorkspaceHold hold;
    // Must come before the receipt and files are looked at, so that what follows does not meet the
    // half-done files of an interrupted import.
    co_await settler_.settle();
    std::optional<Receipt> receipt = co_await readReceipt(nullptr);
    if (receipt) {
        const std::pair<qint64, qint64> present = co_await presentRows(receipt->value, nullptr);
        if (!isStale(receipt->value, present)) {
            if (receipt->value.fingerprint != plan.fingerprint()) failImport(Code::kDifferentImportCompleted);
            co_await verifyReceipt(receipt->value);
            co_return LegacyImportMaterializationResult{LegacyImportMaterializationStatus::alreadyCompleted};
        }
    }
    // The stale receipt is handed on, not dropped: the transaction has to find that same row again
    // and delete it before a new one can take its key.
    co_return co_await importPlan(std::move(plan), std::nullopt, std::move(receipt), std::move(peopleReceiptKey));
}

// Fingerprints are not compared here, so the same plan can also be run again over its own result.
// Without a live receipt this is a plain import; with one, its rows must be complete and unchanged
// and its files must match before anything is deleted.
QCoro::Task<LegacyImportMaterializationResult> LegacyImportMaterializer::replaceCompletedImport(LegacyImportPlan plan) {
    validatePlan(plan);
    co_await LegacyImportLeftoverSettler::workspaceTurn().lock();
    const LegacyImportWorkspaceHold hold;
    co_await settler_.settle();
    std::optional<Receipt> receipt = co_await readReceipt(nullptr);
    if (!receipt) co_return co_await importPlan(std::move(plan), std::nullopt, std::nullopt, QString());
    const std::pair<qint64, qint64> present = co_await presentRows(receipt->value, nullptr);
    if (isStale(receipt->value, present)) {
        co_return co_await importPlan(std::move(plan), std::nullopt, std::move(receipt), QString());
    }
    if (!rowsComplete(receipt->value, present)) failImport(Code::kReceiptRowsMissing);
    // The author's later writing is never deleted.
    const bool changed = co_await changedSinceImport(receipt->value);
    if (changed) failImport(Code::kReplacedWorkChanged);
    // Row times would not show a chapter file that was altered on disk alone, so the files are
    // compared as well, under the same error code.
    const bool match = co_await files_->canonicalFilesMatch(filesOf(receipt->value));
    if (!match) failImport(Code::kReplacedWorkChanged);
    // The receipt now goes in as the replaced one, which makes importPlan() delete its rows and
    // pass its files to the publish.
    co_return co_await importPlan(std::move(plan), std::move(receipt), std::nullopt, QString());
}

// Maps each legacy work id to the id of the imported work. No receipt or a stale one gives
// nothing, while a partly deleted import or changed files throw through verifyReceipt().
QCoro::Task<std::optional<LegacyCompletedWorkMapping>> LegacyImportMaterializer::readCompletedWorkMapping() {
    co_await LegacyImportLeftoverSettler::workspaceTurn().lock();
    const LegacyImportWorkspaceHold hold;
    co_await settler_.settle();
    const std::optional<Receipt> receipt = co_await readReceipt(nullptr);
    if (!receipt) co_return std::nullopt;
    const LegacyImportReceipt& value = receipt->value;
    const std::pair<qint64, qint64> present = co_await presentRows(value, nullptr);
    if (isStale(value, present)) co_return std::nullopt;
    co_await verifyReceipt(value);
    // Equal sizes here, together with the lookup of each work id below, leave no room for metadata
    // about a work the receipt does not list.
    if (qsizetype(value.metadataByWorkId.size()) != value.workIds.size()) failImport(Code::kReceiptInvalid);
    LegacyCompletedWorkMapping mapping;
    for (const QString& workId : value.workIds) {
        const auto metadata = value.metadataByWorkId.find(json::toUtf8(workId));
        if (metadata == value.metadataByWorkId.end()) failImport(Code::kReceiptInvalid);
        const std::optional<QString> legacyId = json::readString(*metadata, "legacyWorkId");
        // A repeated legacy id is refused because the later work would overwrite the earlier one
        // in the mapping: two works that both carry "7" would leave only one entry.
        if (!legacyId || legacyId->isEmpty() || mapping.contains(*legacyId)) failImport(Code::kReceiptInvalid);
        mapping.insert(*legacyId, workId);
    }
    co_return mapping;
}

// A light status query: it neither takes the workspace turn nor settles, and it does not compare
// files. completed therefore rests on the fingerprint and on at least one named row still being
// there.
QCoro::Task<LegacyImportPresence> LegacyImportMaterializer::presenceOf(LegacyImportPlan plan) {
    LegacyImportPresence presence;
    QStringList workIds;
    for (const LegacyWorkImportPlan* work : readyWorksOf(plan)) workIds.append(work->targetWorkId);
    if (!workIds.isEmpty()) {
        const database::SqlResult result = co_await db_->select(
            QStringLiteral("SELECT COUNT(*) FROM story_works WHERE id IN (SELECT value FROM json_each(?))"),
            sqlArgs(idList(workIds)));
        presence.worksPresent = firstInteger(result);
    }
    std::optional<Receipt> receipt;
    // An unreadable receipt is not an error for a status query; the answer then carries just the
    // number of works found.
    try {
        receipt = co_await readReceipt(nullptr);
    } catch (const LegacyImportMaterializationException&) {
        co_return presence;
    }
    if (!receipt || receipt->value.fingerprint != plan.fingerprint()) co_return presence;
    const std::pair<qint64, qint64> present = co_await presentRows(receipt->value, nullptr);
    if (isStale(receipt->value, present)) co_return presence;
    presence.completed = true;
    // The works receipt names the key under which a people receipt is expected; until a row with
    // that key exists, the people part counts as pending.
    if (!receipt->value.peopleReceiptKey.isEmpty()) {
        const std::optional<database::AppSettingsEntry> people = co_await db_->selectFirst<database::AppSettingsEntry>(
            QStringLiteral("WHERE key = ?"), sqlArgs(receipt->value.peopleReceiptKey));
        presence.peoplePending = !people.has_value();
    }
    co_return presence;
}

// Does in one query, over all works receipts, what presenceOf() does for one plan: it counts
// receipts that name a people key with no row behind it. Receipts whose works have all been
// deleted are left out, so they do not stay pending for ever.
QCoro::Task<qint64> LegacyImportMaterializer::pendingPeopleImportCount(std::shared_ptr<AppDatabase> db) {
    const database::SqlResult result = co_await db->select(
        QStringLiteral("SELECT COUNT(*) FROM app_settings_entries AS works "
                       "WHERE (works.key = ? OR substr(works.key, 1, ?) = ?) AND json_valid(works.value_json) "
                       "AND json_type(works.value_json, '$.peopleReceiptKey') = 'text' "
                       "AND NOT EXISTS (SELECT 1 FROM app_settings_entries AS people "
                       "WHERE people.key = json_extract(works.value_json, '$.peopleReceiptKey')) "
                       "AND EXISTS (SELECT 1 FROM story_works WHERE id IN "
                       "(SELECT value FROM json_each(works.value_json, '$.workIds')))"),
        sqlArgs(kLocalReceiptKey, qint64(kCloudFileWorkReceiptPrefix.size()), kCloudFileWorkReceiptPrefix));
    co_return firstInteger(result);
}

// The caller must hold the workspace turn and have settled. At most one of replaced and stale is
// set: replaced means live rows to delete first, stale means just an old receipt row to remove.
// Files are published before the transaction, so a process that ends in between leaves files
// without a matching receipt, which the next settling undoes.
QCoro::Task<LegacyImportMaterializationResult> LegacyImportMaterializer::importPlan(LegacyImportPlan plan,
                                                                                    std::optional<Receipt> replaced,
                                                                                    std::optional<Receipt> stale,
                                                                                    QString peopleReceiptKey) {
    const QList<const LegacyWorkImportPlan*> ready = readyWorksOf(plan);
    if (!replaced) co_await assertTargetIdsAvailable(plan, nullptr);

    std::vector<LegacyImportChapterFileDraft> drafts;
    for (const LegacyWorkImportPlan* work : ready) {
        for (const LegacyChapterImportPlan& chapter : work->chapters) {
            drafts.push_back({work->targetWorkId, chapter.targetChapterId, chapter.markdown});
        }
    }
    // Hashes and word counts of a whole book are made on the pool.
    auto texts = std::make_shared<std::vector<LegacyImportChapterFileDraft>>(drafts);
    QFuture<QHash<QString, ChapterMeasure>> measuring =
        runOnThreadPool<QHash<QString, ChapterMeasure>>([texts] {
            QHash<QString, ChapterMeasure> measures;
            for (const LegacyImportChapterFileDraft& draft : *texts) {
                measures.insert(draft.chapterId,
                                {fnv::contentHash(draft.markdown), story::countMixedLanguageWords(draft.markdown)});
            }
            return measures;
        });
    const QHash<QString, ChapterMeasure> measures = co_await measuring;

    const LegacyPreparedImportFiles prepared = co_await files_->stage(std::move(drafts), plan.fingerprint());
    // The publish is told the receipt key because the settler later decides, from the key and
    // fingerprint in a journal, whether that import was committed.
    LegacyPublishIntent intent{receiptKey_, {}};
    if (replaced) intent.replacedFiles = replaced->value.files;
    std::optional<LegacyPublishedImportFiles> published;
    // C++ does not allow co_await inside a catch handler, so the exception is stored here and the
    // cleanup that has to be awaited runs after the try block.
    std::exception_ptr failure;
    try {
        published = co_await files_->publish(prepared, intent);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // A failed cleanup is swallowed so that the caller gets the publish's own exception; a
        // stage left behind is removed by a later settling.
        try {
            co_await files_->discardStage(prepared);
        } catch (...) {
        }
        std::rethrow_exception(failure);
    }

    LegacyImportReceipt receipt;
    receipt.fingerprint = plan.fingerprint();
    // One clock reading serves the receipt, its settings row and the rhythm tree rows. Separate
    // readings could stamp a row later than the receipt, and changedSinceImport() would then take
    // it for an edit.
    receipt.completedAtMillis = clock_.nowMs();
    receipt.peopleReceiptKey = peopleReceiptKey;
    for (const LegacyWorkImportPlan* work : ready) {
        receipt.workIds.append(work->targetWorkId);
        receipt.metadataByWorkId[json::toUtf8(work->targetWorkId)] = metadataOf(*work);
    }
    for (const LegacyPublishedChapterFile& file : std::as_const(published->files)) {
        LegacyPublishedChapterFile entry = file;
        // The flag tells about this one publish, so it is cleared in the stored entry. The change
        // is made on a copy, and published stays as it was for a possible rollback.
        entry.createdByPublish = false;
        receipt.files.append(entry);
    }
    // Encoded before the transaction opens, so that the transaction does not have to wait for it.
    QFuture<QString> encoding =
        runOnThreadPool<QString>([receipt] { return QString::fromUtf8(receipt.toJson()); });
    const QString receiptText = co_await encoding;
    // What the transaction must find again under the receipt key: the replaced receipt, the stale
    // one, or no row at all for a first import.
    const std::optional<Receipt>& expected = replaced ? replaced : stale;

    // A coroutine lambda reaches its captures through the closure object, so it is a named local
    // that lives until the transaction has been awaited. The captured references point at locals
    // of this coroutine, which stay alive just as long.
    auto write = [&](Transaction& tx) -> QCoro::Task<void> {
        const std::optional<Receipt> current = co_await readReceipt(&tx);
        // Compares the full stored text and not just the fingerprint, so a rerun of the same plan
        // with another completion time is noticed too. A receipt that appeared, vanished or
        // changed since the first read stops the import before any row is touched.
        if (current.has_value() != expected.has_value() || (current && current->text != expected->text)) {
            failImport(Code::kCompletedConcurrently);
        }
        // The old rows and the local people receipt go in the same transaction that inserts the
        // new rows, so a failure later on leaves the earlier import's rows intact.
        if (replaced) {
            co_await deleteImportRows(replaced->value.workIds, tx);
            const TableChanges settings{{QStringLiteral("app_settings_entries"), ChangeKind::Delete}};
            co_await db_->execute(QStringLiteral("DELETE FROM app_settings_entries WHERE key = ?"),
                                  sqlArgs(kLocalPeopleReceiptKey), settings, &tx);
        }
        // Covers both a replaced and a stale receipt; the row must be gone before the new receipt
        // is inserted under the same key.
        if (current) {
            co_await db_->deleteWhere<database::AppSettingsEntry>(QStringLiteral("key = ?"), sqlArgs(receiptKey_), &tx);
        }
        // Runs after the deletion, so a replacement may reuse its own ids, and a collision found
        // here is with a row that belongs to something else.
        co_await assertTargetIdsAvailable(plan, &tx);
        co_await insertPlan(plan, *published, measures, receipt.completedAtMillis, tx);
        const database::AppSettingsEntriesCompanion row{
            .key = receiptKey_, .valueJson = receiptText, .updatedAt = receipt.completedAtMillis};
        // Committed together with the story rows, this row is what lets the settler tell a
        // finished import from an interrupted one.
        co_await db_->insert(row, &tx);
    };
    try {
        co_await db_->transaction(write);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The transaction has failed, so the published files have no rows to refer to them and are
        // taken back before the stage is discarded. If the rollback fails as well, the caller gets
        // a code of its own in place of the transaction's exception, because files may remain.
        bool rolledBack = true;
        try {
            co_await files_->rollbackPublished(*published);
        } catch (const std::exception& error) {
            rolledBack = false;
            writeDiagnosticLine(QStringLiteral("migration: an import's files were not rolled back: %1")
                                    .arg(QString::fromUtf8(error.what())));
        }
        try {
            co_await files_->discardStage(prepared);
        } catch (...) {
        }
        if (!rolledBack) failImport(Code::kCommitAndRollbackFailed);
        std::rethrow_exception(failure);
    }
    // Committed: the replaced files nothing names any more and the plan's
    // folder go. A failure leaves only unreferenced files, which the next
    // operation's settling removes.
    try {
        co_await settler_.settle();
    } catch (const std::exception& error) {
        writeDiagnosticLine(
            QStringLiteral("migration: a committed import was not tidied: %1").arg(QString::fromUtf8(error.what())));
    }
    co_return LegacyImportMaterializationResult{LegacyImportMaterializationStatus::materialized};
}

// Builds all rows in memory without touching the database, which is why it can run on a pool
// thread. It throws when the published files do not pair up one to one with the planned chapters.
LegacyImportMaterializer::ImportRows LegacyImportMaterializer::importRows(
    const LegacyImportPlan& plan, const LegacyPublishedImportFiles& published,
    const QHash<QString, ChapterMeasure>& measures, qint64 completedAt, const QStringList& haveRhythm) {
    const QList<const LegacyWorkImportPlan*> ready = readyWorksOf(plan);
    qsizetype chapterTotal = 0;
    for (const LegacyWorkImportPlan* work : ready) chapterTotal += work->chapters.size();
    QHash<QString, const LegacyPublishedChapterFile*> byChapter;
    for (const LegacyPublishedChapterFile& file : published.files) byChapter.insert(file.chapterId, &file);
    // Both sizes are needed. For chapters a, b and c, the files a, a and b number 3 but leave only
    // 2 entries in the hash, so the duplicate is caught. A wrong id in a set of the right size is
    // caught at the lookup below.
    if (byChapter.size() != chapterTotal || published.files.size() != chapterTotal) failImport(Code::kPublishedFileSetInvalid);

    ImportRows rows;
    // The names bind by position, so they must follow the order in which ImportRows declares its
    // fields.
    auto& [works, chapters, blocks, graphs, nodes, edges] = rows;
    for (const LegacyWorkImportPlan* work : ready) {
        qint64 words = 0;
        // The work's total is the sum of its chapters' counts: 1200 and 800 words give 2000. An id
        // without a measure would add 0.
        for (const LegacyChapterImportPlan& chapter : work->chapters) words += measures.value(chapter.targetChapterId).wordCount;
        Json tags = Json::array();
        // A tag of nothing but whitespace is dropped, while the automatic numbering tag is added
        // for every work. " noir " thus gives two tags, "noir" first.
        const QString tag = text::trimmed(work->preservedMetadata.tag);
        if (!tag.isEmpty()) tags.push_back(json::toUtf8(tag));
        tags.push_back(json::toUtf8(story::kAutoChapterNumberingTag.toString()));
        const std::optional<QString> cover = legacyRemoteImageReference(work->preservedMetadata.coverReference);
        works.push_back(database::StoryWorksCompanion{
            .id = work->targetWorkId,
            .title = work->title,
            .author = work->author,
            .subtitle = work->preservedMetadata.shortSummary,
            .summary = work->summary,
            .coverUri = cover,
            .status = QStringLiteral("draft"),
            .primaryGenre = work->genre ? legacyGenreStorageValue(*work->genre) : QString(),
            .tagsJson = json::dumpCompactText(tags),
            .wordCount = words,
            .chapterCount = qint64(work->chapters.size()),
            .sourceType = QStringLiteral("user"),
            .createdAt = work->createdAt,
            .updatedAt = work->updatedAt});
        for (const LegacyChapterImportPlan& chapter : work->chapters) {
            const LegacyPublishedChapterFile* file = byChapter.value(chapter.targetChapterId);
            const ChapterMeasure measure = measures.value(chapter.targetChapterId);
            // The work is compared too, so a file published for a chapter of another work is not
            // attached here.
            if (file == nullptr || file->workId != work->targetWorkId) failImport(Code::kPublishedFileMissing);
            // The path comes from the publish and the hash from the markdown measured earlier. The
            // settler reads this same pair back from the table to decide which files must be kept.
            chapters.push_back(database::StoryChaptersCompanion{
                .id = chapter.targetChapterId,
                .workId = work->targetWorkId,
                .parentId = nullptr,
                .kind = legacyChapterKindStorageValue(chapter.kind),
                .title = chapter.title,
                .sortOrder = chapter.sortOrder,
                .status = QStringLiteral("draft"),
                .contentPath = file->relativePath,
                .contentFormat = QStringLiteral("markdown"),
                .contentHash = measure.contentHash,
                .wordCount = measure.wordCount,
                .summary = chapter.summary,
                .summarySource = QStringLiteral("import"),
                .summaryUpdatedAt = chapter.updatedAt,
                .lastEditedAt = chapter.updatedAt,
                .createdAt = chapter.createdAt,
                .updatedAt = chapter.updatedAt});
        }
        // An idea becomes a block of the work with no chapter. Its origin is kept twice, in the
        // payload and in the source reference: work 12 and topic 5 give "legacy_work:12" and
        // "legacy_topic:5".
        for (const LegacyIdeaImportPlan& idea : work->ideas) {
            Json migrationNote = Json::object();
            appendMember(migrationNote, "legacyTopicId", json::toUtf8(idea.sourceTopicId));
            appendMember(migrationNote, "sortOrder", idea.sortOrder);
            Json payload = Json::object();
            appendMember(payload, "content", json::toUtf8(idea.content));
            appendMember(payload, "legacyMigration", std::move(migrationNote));
            Json sourceRef = Json::array({json::toUtf8(QStringLiteral("legacy_work:") + work->legacyWorkId),
                                          json::toUtf8(QStringLiteral("legacy_topic:") + idea.sourceTopicId)});
            blocks.push_back(database::StoryBlocksCompanion{.id = idea.targetBlockId,
                                                            .workId = work->targetWorkId,
                                                            .chapterId = nullptr,
                                                            .kind = QStringLiteral("idea"),
                                                            .title = idea.title,
                                                            .summary = idea.summary,
                                                            .payloadJson = json::dumpCompactText(payload),
                                                            .sourceType = QStringLiteral("legacy_import"),
                                                            .sourceRefJson = json::dumpCompactText(sourceRef),
                                                            .createdAt = idea.createdAt,
                                                            .updatedAt = idea.updatedAt});
        }
        // A work that already has a rhythm graph keeps it and gets no second one. This must stay
        // the last part of the loop, since the continue skips whatever follows.
        if (haveRhythm.contains(work->targetWorkId)) continue;
        // The receipt's time: a replacement then finds no row of the import newer than its receipt.
        std::optional<LegacyRhythmTreeRows> rhythm = legacyRhythmTreeRows(*work, completedAt);
        if (!rhythm) continue;
        graphs.push_back(std::move(rhythm->graph));
        // These blocks join the same list as the ideas, so the single insert of blocks covers
        // both.
        for (auto& block : rhythm->blocks) blocks.push_back(std::move(block));
        for (auto& node : rhythm->nodes) nodes.push_back(std::move(node));
        for (auto& edge : rhythm->edges) edges.push_back(std::move(edge));
    }
    return rows;
}

// Runs inside the caller's transaction, after a replacement's old rows are gone, so a graph that
// was just deleted does not count as an existing one.
QCoro::Task<void> LegacyImportMaterializer::insertPlan(const LegacyImportPlan& plan,
                                                       const LegacyPublishedImportFiles& published,
                                                       const QHash<QString, ChapterMeasure>& measures,
                                                       qint64 completedAt, Transaction& tx) {
    QStringList workIds;
    for (const LegacyWorkImportPlan* work : readyWorksOf(plan)) workIds.append(work->targetWorkId);
    const database::SqlResult rhythmOwners =
        co_await db_->select(QStringLiteral("SELECT work_id FROM story_graphs WHERE kind = ? AND work_id IN "
                                            "(SELECT value FROM json_each(?))"),
                             sqlArgs(story::kRhythmGraphKind, idList(workIds)), &tx);
    // The rows of a whole book are made on the pool, from copies.
    QFuture<ImportRows> building =
        runOnThreadPool<ImportRows>([plan = std::make_shared<const LegacyImportPlan>(plan), published,
                                     measures, completedAt, haveRhythm = firstColumn(rhythmOwners)] {
            return importRows(*plan, published, measures, completedAt, haveRhythm);
        });
    ImportRows rows = co_await building;
    // Parents go in before the rows that refer to them: works before their chapters and blocks,
    // and graphs and blocks before nodes and edges.
    co_await db_->insertAll(std::move(rows.works), &tx);
    co_await db_->insertAll(std::move(rows.chapters), &tx);
    if (!rows.blocks.empty()) co_await db_->insertAll(std::move(rows.blocks), &tx);
    if (!rows.graphs.empty()) co_await db_->insertAll(std::move(rows.graphs), &tx);
    if (!rows.nodes.empty()) co_await db_->insertAll(std::move(rows.nodes), &tx);
    if (!rows.edges.empty()) co_await db_->insertAll(std::move(rows.edges), &tx);
}

// Removes all that hangs on the given works, including rows the import did not write. The order of
// the table list carries meaning: rows reached through a graph, a revision or a run come before
// that parent, because their condition looks the parent up. With the parent deleted first, the
// condition would match nothing and the rows would stay behind.
QCoro::Task<void> LegacyImportMaterializer::deleteImportRows(const QStringList& workIds, Transaction& tx) {
    if (workIds.isEmpty()) co_return;
    static const char* const kByWork[] = {
        "story_graph_edges", "story_graph_nodes", "story_published_assets", "story_published_units",
        "ai_analysis_run_items", "ai_analysis_runs", "story_published_revisions", "story_published_works",
        "story_projections", "story_suggestions", "story_content_snapshots", "story_chapter_cards",
        "story_chapters", "story_work_covers", "story_graphs", "story_blocks", "reader_annotations", "story_works",
    };
    const QString ids = idList(workIds);
    std::vector<AppDatabase::BatchStatement> statements;
    TableChanges changes;
    for (const char* name : kByWork) {
        const QString table = QString::fromLatin1(name);
        // The usual condition, which the branches below wrap or replace. Each form keeps exactly
        // one placeholder, so the same single argument fits every statement.
        QString condition = QStringLiteral("work_id IN (SELECT value FROM json_each(?))");
        if (table == QStringLiteral("story_graph_edges") || table == QStringLiteral("story_graph_nodes")) {
            // Graph rows have no work_id to filter on here, so the condition becomes graph_id IN
            // (SELECT id FROM story_graphs WHERE work_id IN (...)). The two branches after it do
            // the same through revisions and analysis runs.
            condition = QStringLiteral("graph_id IN (SELECT id FROM story_graphs WHERE ") + condition + u')';
        } else if (table == QStringLiteral("story_published_assets") || table == QStringLiteral("story_published_units")) {
            condition = QStringLiteral("revision_id IN (SELECT id FROM story_published_revisions WHERE ") + condition + u')';
        } else if (table == QStringLiteral("ai_analysis_run_items")) {
            condition = QStringLiteral("run_id IN (SELECT id FROM ai_analysis_runs WHERE ") + condition + u')';
        } else if (table == QStringLiteral("story_works")) {
            condition = QStringLiteral("id IN (SELECT value FROM json_each(?))");
        }
        statements.push_back({QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + condition, sqlArgs(ids)});
        changes.add({table, ChangeKind::Delete});
    }
    // The batch runs in the caller's transaction, so the deletions are undone together with
    // everything else if a later insert fails.
    co_await db_->executeBatch(std::move(statements), std::move(changes), &tx);
}

}  // namespace quillory::migration
