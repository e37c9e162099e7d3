/*
 * Replaces one local work by a portable archive so that a failure at any step leaves the old rows
 * standing. The archive is checked, leftovers of an interrupted restore are swept, and an existing
 * work is first saved as a safety copy in the settings table. New files are then written beside
 * the ones in use, under names recorded beforehand, and one row transaction switches the work over
 * to them. State gathers in a single-use object: planning picks the names, staging fills the path
 * map and the rows, and clean-up deletes what was planned if a later step throws.
 */
#include "features/cloud_backup/data/portable_work_restore.h"

#include "core/fnv_hash.h"
#include "core/json.h"
#include "core/text.h"
#include "data/database/app_database.h"
#include "features/cloud_backup/data/portable_backup_rows.h"
#include "features/cloud_backup/data/portable_restore_staging.h"
#include "features/cloud_backup/domain/portable_backup_errors.h"
#include "features/story/data/cover_file_storage.h"
#include "features/story/data/chapter_document_errors.h"
#include "features/story/data/chapter_document_store.h"
#include "features/story/data/story_repository.h"

#include <QDateTime>
#include <QDebug>

#include <algorithm>

#include <utility>
#include <vector>

namespace quillory::cloud_backup {
namespace {

using database::Transaction;
using json::Json;
namespace code = portable_backup_code;
namespace objects = portable_backup_objects;

// Attachments must start with this prefix, and their staged copies keep it, with the restore's own
// folder put right after it.
const QString kRestoreAssetPrefix = QStringLiteral("chapter_assets/");

// Strict decoding fails on a bad byte. A lenient decoder would put replacement characters into the
// text, which would then be hashed and stored as if it were the backed-up content.
QString strictText(const QByteArray& bytes) {
    std::optional<QString> decoded = quillory::text::decodeUtf8Strict(bytes);
    if (!decoded) {
        throw AppError(QStringLiteral("format_error"), QStringLiteral("The backup holds malformed UTF-8 text."));
    }
    return std::move(*decoded);
}

// A list member of the payload that must hold objects.
const Json& objectList(const Json& payload, const char* key) {
    // A missing list is refused just like one of the wrong type, while an empty list passes. The
    // returned reference points into the payload, so it lives no longer than the archive.
    const Json* list = json::presentMember(payload, key);
    if (list == nullptr || !list->is_array()) {
        throw PortableBackupFormatError(code::kPayloadInvalid);
    }
    for (const Json& item : *list) {
        if (!item.is_object()) {
            throw PortableBackupFormatError(code::kPayloadInvalid);
        }
    }
    return *list;
}

// The id and format of a payload chapter, for the orphan check and clean-up.
std::optional<std::pair<QString, story::ChapterContentFormat>> chapterIdentity(const Json& chapter) {
    // A missing, non-string or empty id gives nothing instead of an error, because the callers
    // differ: the orphan check and the planning throw on it, the clean-up skips that chapter.
    const Json* id = json::presentMember(chapter, "id");
    if (id == nullptr || !id->is_string() || id->get_ref<const std::string&>().empty()) {
        return std::nullopt;
    }
    return std::pair{json::toQString(id->get<std::string>()),
                     portableChapterFormat(json::readString(chapter, "contentFormat"))};
}

// Every string equal to `from` becomes `to`, in lists and object values alike.
int replaceStrings(Json& value, const std::string& from, const std::string& to) {
    // Only a whole string counts as a match, so a longer string that merely contains the path
    // stays as it is. Object keys are not touched. With from "/old/bg.png", the value {"image":
    // "/old/bg.png", "layers": ["/old/bg.png", "x"]} has two strings changed and returns 2.
    if (value.is_string()) {
        if (value.get_ref<const std::string&>() == from) {
            value = to;
            return 1;
        }
        return 0;
    }
    int count = 0;
    if (value.is_array() || value.is_object()) {
        for (Json& item : value) {
            count += replaceStrings(item, from, to);
        }
    }
    return count;
}

// Points a cover design at the newly saved background. Zero replacements is an error, since the
// design would then not refer to the file that was just saved for it.
QString replaceBackgroundReference(const QString& design, const QString& oldPath, const QString& newPath) {
    std::optional<Json> parsed = json::parseOutside(design);
    if (!parsed) {
        throw AppError(QStringLiteral("format_error"), QStringLiteral("The cover design is not JSON."));
    }
    if (replaceStrings(*parsed, json::toUtf8(oldPath), json::toUtf8(newPath)) == 0) {
        throw PortableBackupStateError(code::kCoverBackgroundReferenceMissing);
    }
    return json::dumpCompactText(*parsed);
}

// What staging the cover leaves for the row transaction: the values read from the payload, the new
// cover id and the paths of the saved files.
struct RestoredCover {
    PortableCoverEntry entry;
    QString coverId;
    cover::CoverStorageBundle files;
};

// Companion comes first because it cannot be deduced and each call names it, while Row follows
// from the vector. The reference parameters stay valid since the callers await the task at once
// and the rows belong to the restore object.
template <class Companion, class Row>
QCoro::Task<void> insertRows(database::AppDatabase& db, const std::vector<Row>& rows, Transaction& tx) {
    if (rows.empty()) {
        co_return;
    }
    std::vector<Companion> values;
    values.reserve(rows.size());
    for (const Row& row : rows) {
        values.push_back(Companion::fromRow(row));
    }
    co_await db.insertAll(std::move(values), &tx);
}

// Good for one run: the staged names, the path map and the rows are appended to and never cleared.
// Staged names and payload lists are matched by index, so the planning and the staging must walk
// them in the same order.
class WorkRestore {
public:
    WorkRestore(PortableRestoreServices services, PortableWorkBackupArchive archive, PortableRestoreCheck check,
                QString workId)
        : services_(std::move(services)),
          db_(services_.stories->database()),
          files_(services_.stories->chapterFiles()),
          archive_(std::move(archive)),
          payload_(archive_.manifest().workPayload()),
          check_(std::move(check)),
          workId_(std::move(workId)) {}

    // A failure before the try block needs no clean-up, as this restore has not staged a file by
    // then. From replace() on, a failure goes through cleanUp() and is then thrown again
    // unchanged.
    QCoro::Task<void> run() {
        // Comes first, so that a damaged archive is refused before the database or a file is
        // touched.
        archive_.verify();
        if (archive_.manifest().workId() != workId_) {
            throw PortableBackupStateError(code::kWorkMismatch);
        }
        // Names that the sweep could not delete are carried along in earlier_, so that writing
        // this restore's record does not lose them.
        earlier_ = co_await sweepUnfinishedPortableRestore(db_, files_, services_.covers.get(), workId_);
        const std::optional<database::StoryWork> existing = co_await db_.selectFirst<database::StoryWork>(
            QStringLiteral("WHERE id = ?"), database::sqlArgs(workId_));
        std::optional<QByteArray> safetyManifest;
        if (existing) {
            const PortableWorkBackupArchive safety = co_await services_.capture(workId_);
            // Must succeed before anything is replaced. If the copy cannot be stored or read back,
            // the restore ends here with the work as it was.
            co_await saveSafetyBackup(safety);
            safetyManifest = safety.manifest().encode();
        } else {
            // Without a work row there is nothing to copy, but chapter files may still lie under
            // its id.
            assertNoOrphanChapters();
        }
        // Set before replace() because cleanUp() uses it to decide whether the plain chapter files
        // may be deleted.
        hadWork_ = existing.has_value();
        // C++ does not allow co_await inside a catch handler, so the exception is kept and the
        // clean-up awaited after the block.
        std::exception_ptr failure;
        try {
            co_await replace(safetyManifest);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            co_await cleanUp();
            std::rethrow_exception(failure);
        }
    }

private:
    // The second capture catches an edit made while the safety copy was being saved. Such an edit
    // would be in neither the safety copy nor the archive, so replacing the work would lose it.
    QCoro::Task<void> replace(std::optional<QByteArray> safetyManifest) {
        if (safetyManifest) {
            const PortableWorkBackupArchive current = co_await services_.capture(workId_);
            if (current.manifest().encode() != *safetyManifest) {
                throw PortableBackupStateError(code::kRestoreTargetChanged);
            }
        }
        planStaging();
        // Works on a copy: the record needs the earlier names too, but staging_ must hold just
        // this restore's names, because cleanUp() deletes what it lists and adds the earlier ones
        // itself.
        PortableRestoreStaging record = staging_;
        record.append(earlier_);
        co_await recordPortableRestoreStaging(db_, workId_, std::move(record));
        // Set after the write has succeeded, and before the first file is staged. If the write
        // throws, cleanUp() leaves the stored record alone.
        recorded_ = true;
        stageChapterAssets();
        writeChapterObjects();
        stageCover();
        check_();
        co_await replaceWorkRows();
    }

    // Stores manifest and objects as one JSON text in a settings row. The key depends on the work
    // id alone, so a new safety copy replaces the last one.
    QCoro::Task<void> saveSafetyBackup(const PortableWorkBackupArchive& safety) {
        safety.verify();
        Json objectsJson = Json::object();
        for (const QString& path : safety.paths()) {
            // JSON strings cannot carry arbitrary image bytes, hence Base64: the three bytes "abc"
            // are stored as "YWJj".
            objectsJson[json::toUtf8(path)] = safety.read(path).toBase64().toStdString();
        }
        Json document = Json::object();
        document["manifest"] = safety.manifest().encode().toStdString();
        document["objects"] = std::move(objectsJson);
        database::AppSettingsEntriesCompanion row;
        row.key = portableSafetyBackupKey(workId_);
        row.valueJson = json::dumpCompactText(document);
        row.updatedAt = QDateTime::currentMSecsSinceEpoch();
        co_await db_.insertOrReplace(row);
        // Reads the copy through the function that a later recovery would use, so a copy that
        // cannot be read is noticed while the work is still whole. An AppError on the way becomes
        // the verification failure, and other exceptions pass through.
        std::optional<PortableWorkBackupArchive> readBack;
        try {
            readBack = co_await readPortableSafetyBackup(db_, workId_);
        } catch (const AppError&) {
            throw PortableBackupStateError(code::kSafetyVerificationFailed);
        }
        if (!readBack || readBack->manifest().encode() != safety.manifest().encode()) {
            throw PortableBackupStateError(code::kSafetyVerificationFailed);
        }
    }

    // For a work without a row, cleanUp() later deletes the files under the plain chapter ids.
    // Finding none of them here is what makes sure that it cannot delete a file that was there
    // before the restore.
    void assertNoOrphanChapters() {
        for (const Json& chapter : objectList(payload_, "chapters")) {
            const auto identity = chapterIdentity(chapter);
            if (!identity) {
                throw PortableBackupFormatError(code::kPayloadInvalid);
            }
            if (files_.chapterExists(identity->first, identity->second, workId_)) {
                throw PortableBackupStateError(code::kOrphanChapterExists);
            }
        }
    }

    // Every staged name, chosen and recorded before the first file is
    // written, so a restore killed on the way leaves a list of its files. A
    // name that cleaning would take out of its staging folder could land on
    // an image in use, which the clean-up would then delete.
    void planStaging() {
        if (const Json* attachments = json::presentMember(payload_, "attachments")) {
            if (!attachments->is_array()) {
                throw PortableBackupFormatError(code::kAttachmentsInvalid);
            }
            // One folder serves the whole restore. With the uuid U1, "chapter_assets/img/a.png" is
            // staged as "chapter_assets/restore-U1/img/a.png", so it does not overwrite the image
            // at the old path.
            const QString folder = kRestoreAssetPrefix + QStringLiteral("restore-") + services_.newUuid() + u'/';
            for (const Json& entry : *attachments) {
                // The three texts are checked here because stageChapterAssets() takes them with
                // value() and relies on their being present.
                const std::optional<QString> asset = json::readString(entry, "assetPath");
                if (!entry.is_object() || !asset || !asset->startsWith(kRestoreAssetPrefix) ||
                    !json::readString(entry, "sourcePath") || !json::readString(entry, "logicalPath")) {
                    throw PortableBackupFormatError(code::kAttachmentsInvalid);
                }
                QString staged = folder + asset->mid(kRestoreAssetPrefix.size());
                if (!isPortableStagedAssetPath(staged)) {
                    throw story::ChapterDocumentPathException(story::ChapterDocumentPathException::kInvalidAssetPath,
                                                              *asset);
                }
                // One name for each attachment, in payload order: stageChapterAssets() finds the
                // name of attachment 2 at index 2.
                staging_.assets.push_back(std::move(staged));
            }
        }
        for (const Json& chapter : objectList(payload_, "chapters")) {
            const auto identity = chapterIdentity(chapter);
            if (!identity) {
                throw PortableBackupFormatError(code::kPayloadInvalid);
            }
            // Chapter "c1" with the uuid U2 is written as "c1.restore.U2", so the document in use
            // stays untouched until the rows switch. The order is that of the payload's chapters,
            // which writeChapterObjects() relies on.
            staging_.documents.push_back(PortableStagedDocument{
                identity->first + QStringLiteral(".restore.") + services_.newUuid(), identity->second});
        }
        const Json* coverObject = json::presentMember(payload_, "cover");
        // A cover that is not an object gets no id here. stageCover() refuses it before it would
        // look for one.
        if (coverObject != nullptr && coverObject->is_object()) {
            staging_.coverIds.push_back(QStringLiteral("restore-") + services_.newUuid());
        }
    }

    // Writes the images before the chapters, since the chapter texts need the new absolute paths.
    // Runs after planStaging(), which has checked the list and filled staging_.assets.
    void stageChapterAssets() {
        const Json* attachments = json::presentMember(payload_, "attachments");
        if (attachments == nullptr) {
            return;
        }
        for (std::size_t index = 0; index < attachments->size(); ++index) {
            const Json& entry = (*attachments)[index];
            const QString source = json::readString(entry, "sourcePath").value();
            const QString& staged = staging_.assets[index];
            const QByteArray bytes = archive_.read(json::readString(entry, "logicalPath").value());
            const QString absolute = files_.writeWorkAsset(bytes, staged, workId_);
            // Keeps one target for each source path. If a source comes twice, the later file takes
            // over and the entry keeps its place, so the replacements run in order of first
            // appearance.
            auto known = std::find_if(imageMap_.begin(), imageMap_.end(),
                                      [&](const auto& pair) { return pair.first == source; });
            if (known != imageMap_.end()) {
                known->second = absolute;
            } else {
                imageMap_.emplace_back(source, absolute);
            }
        }
    }

    // Builds the chapter rows along with their files. A row keeps its original id, and only its
    // content path leads to the staged document.
    void writeChapterObjects() {
        const Json& chapters = objectList(payload_, "chapters");
        for (std::size_t index = 0; index < chapters.size(); ++index) {
            const Json& object = chapters[index];
            database::StoryChapter row = portable_rows::readChapter(object, workId_);
            const story::ChapterContentFormat format = portableChapterFormat(row.contentFormat);
            QString text = strictText(archive_.read(portableChapterObjectPath(row.id, format)));
            // Replaces the path wherever it occurs inside the text, unlike the cover design, where
            // a whole string must match.
            for (const auto& [source, target] : imageMap_) {
                text.replace(source, target);
            }
            const story::ChapterDocumentRef document =
                files_.writeChapterContent(staging_.documents[index].documentId, text, workId_, format);
            row.contentPath = document.relativePath;
            // Hashes the text after the replacement, as it was handed to the store. The hash from
            // the archive would no longer fit once an image path has changed, and the next capture
            // would refuse the chapter.
            row.contentHash = fnv::contentHash(text);
            rows_.chapters.push_back(std::move(row));
        }
    }

    void stageCover() {
        const Json* coverObject = json::presentMember(payload_, "cover");
        if (coverObject == nullptr) {
            return;
        }
        if (!coverObject->is_object()) {
            throw PortableBackupFormatError(code::kCoverInvalid);
        }
        if (!services_.covers) {
            throw PortableBackupStateError(code::kCoverStorageUnavailable);
        }
        PortableCoverEntry entry = portable_rows::readCover(*coverObject);
        // planStaging() added exactly one id for a cover that is an object, and other values have
        // been turned away above.
        const QString coverId = staging_.coverIds.at(0);
        QString design = strictText(archive_.read(objects::kCoverDesign));
        // The background is saved before the bundle because the design has to name its new
        // absolute path.
        if (entry.hasBackground) {
            const cover::CoverAssetRef background = services_.covers->saveBinaryAsset(
                archive_.read(objects::kCoverBackground), coverId, cover::CoverAssetKind::BackgroundImage, workId_);
            design = replaceBackgroundReference(design, *entry.backgroundSourcePath, background.absolutePath);
        }
        const cover::CoverStorageBundle files = services_.covers->saveCoverBundle(
            coverId, design, archive_.read(objects::kCoverImage), archive_.read(objects::kCoverThumbnail), workId_);
        // Set last, once the files are saved, so the row steps see either a complete cover or
        // none.
        cover_ = RestoredCover{std::move(entry), coverId, files};
    }

    // Reads the remaining lists before the transaction opens, so a malformed one fails before a
    // row is deleted.
    QCoro::Task<void> replaceWorkRows() {
        const Json* workObject = json::presentMember(payload_, "work");
        if (workObject == nullptr || !workObject->is_object()) {
            throw PortableBackupFormatError(code::kPayloadInvalid);
        }
        const Json* id = json::presentMember(*workObject, "id");
        if (id == nullptr || !id->is_string() || id->get_ref<const std::string&>().empty()) {
            throw PortableBackupFormatError(code::kPayloadInvalid);
        }
        // The payload names its work separately from the manifest, so it is compared too. A
        // mismatch would write another work's data under this id.
        if (json::toQString(id->get<std::string>()) != workId_) {
            throw PortableBackupStateError(code::kWorkMismatch);
        }
        rows_.work = portable_rows::readWork(*workObject, workId_);
        if (cover_) {
            // The work row takes the absolute thumbnail path, while the cover row written later
            // takes relative ones.
            rows_.work.coverUri = cover_->files.thumbnail.absolutePath;
        }
        for (const Json& object : objectList(payload_, "chapterCards")) {
            rows_.chapterCards.push_back(portable_rows::readChapterCard(object, workId_));
        }
        for (const Json& object : objectList(payload_, "blocks")) {
            rows_.blocks.push_back(portable_rows::readBlock(object, workId_));
        }
        for (const Json& object : objectList(payload_, "graphs")) {
            rows_.graphs.push_back(portable_rows::readGraph(object, workId_));
        }
        for (const Json& object : objectList(payload_, "graphNodes")) {
            // Nodes and edges are read without the work id: they belong to the work through their
            // graph, as the sub-selects in writeRows() show.
            rows_.graphNodes.push_back(portable_rows::readGraphNode(object));
        }
        for (const Json& object : objectList(payload_, "graphEdges")) {
            rows_.graphEdges.push_back(portable_rows::readGraphEdge(object));
        }
        // The lambda is not a coroutine itself. It hands back the task of writeRows() and captures
        // just this, which outlives the awaited transaction.
        auto body = [this](Transaction& tx) { return writeRows(tx); };
        co_await db_.transaction(body);
    }

    // The graphs' rows go by sub-selects on the work's graph ids, as the
    // capture reads them. Content snapshots stay: they are chapter history.
    QCoro::Task<void> writeRows(Transaction& tx) {
        const database::SqlArgs work = database::sqlArgs(workId_);
        const database::SqlArgs workTwice = database::sqlArgs(workId_, workId_);
        const QString graphsOfWork = QStringLiteral("SELECT id FROM story_graphs WHERE work_id = ?");
        const QString nodesOfWork =
            QStringLiteral("SELECT id FROM story_graph_nodes WHERE graph_id IN (%1)").arg(graphsOfWork);
        // arg() fills both places marked %1, and each copy of the sub-select brings its own
        // question mark. That is why this condition needs the work id bound twice.
        const QString edgesOfWork = QStringLiteral("from_node_id IN (%1) OR to_node_id IN (%1)").arg(nodesOfWork);
        const QString nodesCondition = QStringLiteral("graph_id IN (%1)").arg(graphsOfWork);
        const QString ofWork = QStringLiteral("work_id = ?");
        // Edges, then nodes, then graphs: each condition looks up the rows of the next level. With
        // the graphs gone first, the sub-selects would find nothing and the old nodes and edges
        // would stay.
        co_await db_.deleteWhere<database::StoryGraphEdge>(edgesOfWork, workTwice, &tx);
        co_await db_.deleteWhere<database::StoryGraphNode>(nodesCondition, work, &tx);
        co_await db_.deleteWhere<database::StoryGraph>(ofWork, work, &tx);
        co_await db_.deleteWhere<database::StoryChapterCard>(ofWork, work, &tx);
        co_await db_.deleteWhere<database::StoryBlock>(ofWork, work, &tx);
        co_await db_.deleteWhere<database::StoryChapter>(ofWork, work, &tx);
        co_await db_.deleteWhere<database::StoryWorkCover>(ofWork, work, &tx);
        const database::StoryWorksCompanion workValues = database::StoryWorksCompanion::fromRow(rows_.work);
        const QString byId = QStringLiteral("id = ?");
        // An existing work row is updated in place and not deleted. Zero updated rows means that
        // the work is new here, and it is inserted.
        const qint64 updated = co_await db_.update(workValues, byId, work, &tx);
        if (updated == 0) {
            co_await db_.insert(workValues, &tx);
        }
        co_await insertRows<database::StoryChaptersCompanion>(db_, rows_.chapters, tx);
        co_await insertRows<database::StoryChapterCardsCompanion>(db_, rows_.chapterCards, tx);
        co_await insertRows<database::StoryBlocksCompanion>(db_, rows_.blocks, tx);
        // The reverse of the deletion order: a graph goes in before its nodes, and the nodes
        // before the edges that name them.
        co_await insertRows<database::StoryGraphsCompanion>(db_, rows_.graphs, tx);
        co_await insertRows<database::StoryGraphNodesCompanion>(db_, rows_.graphNodes, tx);
        co_await insertRows<database::StoryGraphEdgesCompanion>(db_, rows_.graphEdges, tx);
        // This restore's names are in use from the commit on; an earlier one's
        // leftovers wait for the next sweep.
        co_await recordPortableRestoreStaging(db_, workId_, earlier_, &tx);
        if (cover_) {
            database::StoryWorkCoversCompanion coverRow;
            coverRow.workId = workId_;
            coverRow.coverId = cover_->coverId;
            coverRow.designPath = std::optional<QString>(cover_->files.design.relativePath);
            coverRow.imagePath = std::optional<QString>(cover_->files.image.relativePath);
            coverRow.thumbnailPath = std::optional<QString>(cover_->files.thumbnail.relativePath);
            coverRow.storageType = cover_->entry.storageType;
            coverRow.metadataJson = cover_->entry.metadataJson;
            coverRow.createdAt = cover_->entry.createdAt;
            coverRow.updatedAt = cover_->entry.updatedAt;
            co_await db_.insert(coverRow, &tx);
        }
        // A throw here comes before the commit, so the deletions and insertions above do not take
        // effect.
        check_();
    }

    // Runs every step whatever fails: one undeletable file must not leave the
    // others behind, and the caller learns the failure that started it. The
    // record keeps the names whose files are still there, so the next restore
    // retries them.
    QCoro::Task<void> cleanUp() {
        PortableRestoreStaging left = deletePortableRestoreStaging(files_, services_.covers.get(), workId_, staging_);
        // Allowed just for a work that had no row at the start, for which the orphan check found
        // no chapter files. For an existing work these ids may name chapters in use.
        if (!hadWork_) {
            deleteChaptersOfNewWork();
        }
        if (!recorded_) {
            co_return;
        }
        // The names still undeleted are joined with the earlier ones, so that the rewritten record
        // keeps both for the next sweep.
        left.append(earlier_);
        std::exception_ptr failure;
        try {
            co_await recordPortableRestoreStaging(db_, workId_, std::move(left));
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            // Logged and not thrown, so that the caller still gets the failure that stopped the
            // restore.
            qWarning().noquote() << "Restore clean-up could not update its staging record:" << failureText(failure);
        }
    }

    void deleteChaptersOfNewWork() {
        // Looks at the list directly and not through objectList(), whose exception would take the
        // place of the failure being cleaned up after.
        const Json* chapters = json::presentMember(payload_, "chapters");
        if (chapters == nullptr || !chapters->is_array()) {
            return;
        }
        for (const Json& chapter : *chapters) {
            const auto identity = chapterIdentity(chapter);
            if (!identity) {
                continue;
            }
            try {
                files_.deleteChapterFile(identity->first, workId_, identity->second);
            } catch (...) {
                qWarning().noquote() << "Restore clean-up could not delete a chapter:"
                                     << failureText(std::current_exception());
            }
        }
    }

    // Members are initialised in the order of declaration, and this order matters: db_ and files_
    // are reached through services_, and payload_ refers into archive_. For the same reason
    // archive_ must not be moved from or replaced during the run.
    PortableRestoreServices services_;
    database::AppDatabase& db_;
    story::ChapterDocumentStore& files_;
    PortableWorkBackupArchive archive_;
    const Json& payload_;
    PortableRestoreCheck check_;
    QString workId_;
    // Whether the work had a row when the restore began, not whether it has one now.
    bool hadWork_ = false;
    PortableRestoreStaging staging_;
    // What an unfinished restore staged that the sweep could not delete.
    PortableRestoreStaging earlier_;
    bool recorded_ = false;
    // Pairs of the image path in the backed-up texts and the absolute path of its staged copy.
    std::vector<std::pair<QString, QString>> imageMap_;
    std::optional<RestoredCover> cover_;
    PortableWorkRows rows_;
};

}  // namespace

// Shared by the writer and the reader of the safety copy, so both find the same row: work "w1"
// gives "cloud_backup.safety.w1".
QString portableSafetyBackupKey(const QString& workId) { return QStringLiteral("cloud_backup.safety.") + workId; }

// Nothing means that no copy is stored. A stored copy that is damaged throws instead, so the
// caller can tell the two apart. The work id is taken by value, because the coroutine still needs
// it after it has been suspended.
QCoro::Task<std::optional<PortableWorkBackupArchive>> readPortableSafetyBackup(database::AppDatabase& db,
                                                                               QString workId) {
    const std::optional<database::AppSettingsEntry> row = co_await db.selectFirst<database::AppSettingsEntry>(
        QStringLiteral("WHERE key = ?"), database::sqlArgs(portableSafetyBackupKey(workId)));
    if (!row) {
        co_return std::nullopt;
    }
    const std::optional<Json> document = json::parse(row->valueJson);
    const Json* manifestText = document ? json::presentMember(*document, "manifest") : nullptr;
    const Json* objectsJson = document ? json::presentMember(*document, "objects") : nullptr;
    if (manifestText == nullptr || !manifestText->is_string() || objectsJson == nullptr ||
        !objectsJson->is_object()) {
        throw PortableBackupFormatError(code::kManifestInvalid);
    }
    const std::string& manifestUtf8 = manifestText->get_ref<const std::string&>();
    PortableWorkBackupManifest manifest =
        PortableWorkBackupManifest::decode(QByteArrayView(manifestUtf8.data(), qsizetype(manifestUtf8.size())));
    // The manifest must name the work whose key it was found under, or a restore from it would
    // bring back another work.
    if (manifest.workId() != workId) {
        throw PortableBackupFormatError(code::kSafetyWorkMismatch);
    }
    PortableWorkBackupArchive::Entries entries;
    entries.reserve(objectsJson->size());
    for (auto item = objectsJson->begin(); item != objectsJson->end(); ++item) {
        if (!item.value().is_string()) {
            throw PortableBackupFormatError(code::kManifestInvalid);
        }
        const std::string& base64 = item.value().get_ref<const std::string&>();
        // Without the abort option Qt skips characters that are not Base64 and returns what is
        // left, so a damaged object would come out as different bytes and no error.
        QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
            QByteArray(base64.data(), qsizetype(base64.size())),
            QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) {
            throw PortableBackupFormatError(code::kManifestInvalid);
        }
        entries.emplace_back(json::toQString(item.key()), std::move(decoded.decoded));
    }
    PortableWorkBackupArchive archive(std::move(manifest), entries);
    // Checks the rebuilt archive as a whole, as a text can be valid Base64 and still not be what
    // the manifest describes.
    archive.verify();
    co_return archive;
}

// Takes its arguments by value and keeps the restore object in its own coroutine frame, so both
// last until run() has finished. It takes no mutex: the caller must already hold the work's turn.
QCoro::Task<void> restorePortableBackup(PortableRestoreServices services, PortableWorkBackupArchive archive,
                                        PortableRestoreCheck check, QString workId) {
    WorkRestore restore(std::move(services), std::move(archive), std::move(check), std::move(workId));
    co_await restore.run();
}

}  // namespace quillory::cloud_backup
