/*
 * Keeps a record of the files a restore puts in place before rows refer to them, and clears away
 * those that end up unused. The record is one settings row per work, holding JSON lists of
 * documents, images and covers. A sweep reads that row, sorts out the names that no row or chapter
 * text uses, deletes their files and writes back whatever could not be deleted, so that a later
 * sweep can try again. The sweep learns of files only through the record; a file that was never
 * recorded is not found.
 */
#include "features/cloud_backup/data/portable_restore_staging.h"

#include "core/app_error.h"
#include "core/json.h"
#include "core/path_guard.h"
#include "data/database/app_database.h"
#include "data/database/tables.h"
#include "features/story/data/cover_file_storage.h"
#include "features/story/data/chapter_document_errors.h"
#include "features/story/data/chapter_document_id.h"
#include "features/story/data/chapter_document_store.h"

#include <QDateTime>
#include <QDebug>
#include <QSet>

#include <algorithm>
#include <functional>

namespace quillory::cloud_backup {
namespace {

using json::Json;

// Marks by which a staged name is told from an ordinary one. The sweep picks only names that carry
// them, so changing a mark leaves names recorded under the old one behind.
const QString kStagedAssetPrefix = QStringLiteral("chapter_assets/restore-");
const QString kStagedCoverPrefix = QStringLiteral("restore-");
const QString kStagedDocumentMarker = QStringLiteral(".restore.");

// Gives for example "assets":["chapter_assets/restore-7/a.png"] and "covers":["restore-7"], next
// to a "documents" list of id and format. decodeStaging has to accept whatever is written here,
// including the format's storage name.
QString encodeStaging(const PortableRestoreStaging& staging) {
    Json documents = Json::array();
    for (const PortableStagedDocument& document : staging.documents) {
        Json item = Json::object();
        item["id"] = json::toUtf8(document.documentId);
        item["format"] = json::toUtf8(story::storageName(document.format));
        documents.push_back(std::move(item));
    }
    Json assets = Json::array();
    for (const QString& asset : staging.assets) {
        assets.push_back(json::toUtf8(asset));
    }
    Json record = Json::object();
    record["documents"] = std::move(documents);
    record["assets"] = std::move(assets);
    Json covers = Json::array();
    for (const QString& coverId : staging.coverIds) {
        covers.push_back(json::toUtf8(coverId));
    }
    record["covers"] = std::move(covers);
    return json::dumpCompactText(record);
}

// All or nothing: a single bad item makes the whole record unreadable. Skipping the item instead
// would let the sweep write the record back without it, and its file would be forgotten.
std::optional<PortableRestoreStaging> decodeStaging(const QString& text) {
    const std::optional<Json> record = json::parseOutside(text);
    const Json* documents = record ? json::presentMember(*record, "documents") : nullptr;
    const Json* assets = record ? json::presentMember(*record, "assets") : nullptr;
    if (documents == nullptr || !documents->is_array() || assets == nullptr || !assets->is_array()) {
        return std::nullopt;
    }
    PortableRestoreStaging staging;
    for (const Json& item : *documents) {
        const std::optional<QString> id = item.is_object() ? json::readString(item, "id") : std::nullopt;
        const std::optional<story::ChapterContentFormat> format =
            item.is_object() ? story::tryParseChapterContentFormat(json::readString(item, "format")) : std::nullopt;
        if (!id || !format) {
            return std::nullopt;
        }
        staging.documents.push_back(PortableStagedDocument{*id, *format});
    }
    for (const Json& item : *assets) {
        if (!item.is_string()) {
            return std::nullopt;
        }
        staging.assets.push_back(json::toQString(item.get<std::string>()));
    }
    const Json* covers = json::presentMember(*record, "covers");
    // Absent "covers" is not an error: {"documents":[],"assets":[],"cover":"restore-7"} yields the
    // one cover id "restore-7", and with neither key there are no covers. When "covers" is
    // present, "cover" is not looked at.
    if (covers == nullptr) {
        // A record of one restore may name its single cover only.
        if (const std::optional<QString> coverId = json::readString(*record, "cover")) {
            staging.coverIds.push_back(*coverId);
        }
        return staging;
    }
    if (!covers->is_array()) {
        return std::nullopt;
    }
    for (const Json& item : *covers) {
        if (!item.is_string()) {
            return std::nullopt;
        }
        staging.coverIds.push_back(json::toQString(item.get<std::string>()));
    }
    return staging;
}

// Stored paths may use either separator, and they are compared as text with a resolved path:
// "a\b.md" has to become "a/b.md" to match.
QString slashed(QString path) { return path.replace(u'\\', u'/'); }

// Logs a deletion that failed and tells whether it went. A name the store
// refuses as a path names no file it could have written.
bool attemptDeletion(const char* what, const std::function<void()>& step) {
    // No exception gets out, so one file that cannot be deleted does not keep the callers' loops
    // from trying the others. False tells them to keep the name on record.
    try {
        step();
        return true;
    } catch (const story::ChapterDocumentPathException&) {
        return true;
    } catch (...) {
        qWarning().noquote() << "Restore clean-up could not delete" << what << ":"
                             << failureText(std::current_exception());
        return false;
    }
}

// The staged names nothing refers to: a document no chapter or snapshot row
// points at, an image no chapter text mentions, a cover id no cover row holds.
QCoro::Task<PortableRestoreStaging> unreferencedPart(database::AppDatabase& db, story::ChapterDocumentStore& files,
                                                     PortableRestoreStaging staging, QString workId) {
    // The database and the file store are references and must outlive this coroutine; the staging
    // and the work id are copies in its frame.
    const database::SqlArgs work = database::sqlArgs(workId);
    const std::vector<database::StoryChapter> chapters =
        co_await db.selectRows<database::StoryChapter>(QStringLiteral("WHERE work_id = ?"), work);
    const std::vector<database::StoryContentSnapshot> snapshots =
        co_await db.selectRows<database::StoryContentSnapshot>(QStringLiteral("WHERE work_id = ?"), work);
    const std::vector<database::StoryWorkCover> coverRows =
        co_await db.selectRows<database::StoryWorkCover>(QStringLiteral("WHERE work_id = ?"), work);
    // Snapshots count as well as chapters: a document that no chapter uses any more may still be
    // the content of a snapshot.
    QSet<QString> referencedPaths;
    for (const database::StoryChapter& chapter : chapters) {
        if (chapter.contentPath) {
            referencedPaths.insert(slashed(*chapter.contentPath));
        }
    }
    for (const database::StoryContentSnapshot& snapshot : snapshots) {
        referencedPaths.insert(slashed(snapshot.snapshotPath));
    }
    PortableRestoreStaging unreferenced;
    for (const PortableStagedDocument& document : staging.documents) {
        if (!document.documentId.contains(kStagedDocumentMarker)) {
            continue;
        }
        // A name that cannot be resolved is neither deleted nor passed on, so it also drops out of
        // the record the sweep writes back.
        try {
            const story::ChapterDocumentRef ref = files.resolveRef(document.documentId, document.format, workId);
            if (!referencedPaths.contains(ref.relativePath)) {
                unreferenced.documents.push_back(document);
            }
        } catch (const AppError& error) {
            qWarning().noquote() << "Restore clean-up skips a staged name it cannot place:" << error.message();
        }
    }
    // A chapter text that cannot be read might mention any image: keep them all then.
    QStringList texts;
    // Cleared only by a failed read. A chapter that simply has no text leaves it true, since it
    // mentions no image.
    bool textsComplete = true;
    for (const database::StoryChapter& chapter : chapters) {
        const story::ChapterContentFormat format =
            story::tryParseChapterContentFormat(chapter.contentFormat).value_or(story::ChapterContentFormat::Markdown);
        try {
            const std::optional<QString> text = files.readChapterContent(
                story::chapterDocumentIdForRead(chapter.id, chapter.contentPath, format), workId, format);
            if (text) {
                texts << *text;
            }
        } catch (const AppError&) {
            textsComplete = false;
        }
    }
    for (const QString& asset : staging.assets) {
        // A plain substring search over the raw text: any occurrence of the path keeps the image,
        // even outside an image link.
        const bool mentioned = std::ranges::any_of(texts, [&](const QString& text) { return text.contains(asset); });
        // One unreadable chapter is enough to hold back every image, whatever the other texts say.
        if (textsComplete && isPortableStagedAssetPath(asset) && !mentioned) {
            unreferenced.assets.push_back(asset);
        }
    }
    for (const QString& coverId : staging.coverIds) {
        if (coverId.startsWith(kStagedCoverPrefix) &&
            std::ranges::none_of(coverRows, [&](const auto& row) { return row.coverId == coverId; })) {
            unreferenced.coverIds.push_back(coverId);
        }
    }
    co_return unreferenced;
}

}  // namespace

// The path needs a file below the staged folder: "chapter_assets/restore-7/a.png" has three
// segments and can pass, "chapter_assets/restore-7" has two and names the folder itself. Each
// segment, empty ones included, must also pass the path guard.
bool isPortableStagedAssetPath(const QString& asset) {
    const QStringList segments = asset.split(u'/');
    return asset.startsWith(kStagedAssetPrefix) && segments.size() >= 3 &&
           std::ranges::all_of(segments, [](const QString& segment) { return files::isSafePathSegment(segment); });
}

// One key per work, so a work has at most one record. It does not start with the prefix of the
// backup states, which keeps the record out of their listing.
QString portableRestoreStagingKey(const QString& workId) {
    return QStringLiteral("cloud_backup.restore_staging.") + workId;
}

// Recording replaces the work's row, so names still on record have to be joined with new ones
// before the next write or they are lost. Duplicates are kept.
void PortableRestoreStaging::append(const PortableRestoreStaging& other) {
    documents.insert(documents.end(), other.documents.begin(), other.documents.end());
    assets.insert(assets.end(), other.assets.begin(), other.assets.end());
    coverIds.insert(coverIds.end(), other.coverIds.begin(), other.coverIds.end());
}

QCoro::Task<void> recordPortableRestoreStaging(database::AppDatabase& db, QString workId,
                                               PortableRestoreStaging staging, database::Transaction* tx) {
    // Nothing staged means no row at all, not a row of empty lists. Both branches use the caller's
    // transaction, so the record changes together with the other writes made in it.
    if (staging.empty()) {
        co_await db.deleteWhere<database::AppSettingsEntry>(QStringLiteral("key = ?"),
                                                            database::sqlArgs(portableRestoreStagingKey(workId)), tx);
        co_return;
    }
    database::AppSettingsEntriesCompanion row;
    row.key = portableRestoreStagingKey(workId);
    row.valueJson = encodeStaging(staging);
    row.updatedAt = QDateTime::currentMSecsSinceEpoch();
    co_await db.insertOrReplace(row, tx);
}

// Returns what is still there. References are not checked, so the caller must pass only names that
// nothing uses: a document named here is deleted even if a chapter points at it.
PortableRestoreStaging deletePortableRestoreStaging(story::ChapterDocumentStore& files,
                                                    cover::CoverFileStorage* covers, const QString& workId,
                                                    const PortableRestoreStaging& staging) {
    PortableRestoreStaging left;
    for (const QString& asset : staging.assets) {
        // Such a name was never staged: the restore refuses it before writing.
        if (isPortableStagedAssetPath(asset) &&
            !attemptDeletion("a staged image", [&] { files.deleteWorkAsset(asset, workId); })) {
            left.assets.push_back(asset);
        }
    }
    for (const QString& coverId : staging.coverIds) {
        // An id that cannot be a folder or file name is dropped and not returned, because keeping
        // it would only repeat the same refusal at each sweep.
        if (!files::isSafePathSegment(coverId) || !files::isSafePathSegment(workId)) {
            continue;
        }
        // Without a cover storage nothing can be deleted, so the id stays on record for a sweep
        // that has one.
        if (covers == nullptr ||
            !attemptDeletion("the staged cover", [&] { covers->deleteCover(coverId, workId); })) {
            left.coverIds.push_back(coverId);
        }
    }
    for (const PortableStagedDocument& document : staging.documents) {
        if (!attemptDeletion("a staged chapter",
                             [&] { files.deleteChapterFile(document.documentId, workId, document.format); })) {
            left.documents.push_back(document);
        }
    }
    return left;
}

QCoro::Task<PortableRestoreStaging> sweepUnfinishedPortableRestore(database::AppDatabase& db,
                                                                   story::ChapterDocumentStore& files,
                                                                   cover::CoverFileStorage* covers, QString workId) {
    const std::optional<database::AppSettingsEntry> row = co_await db.selectFirst<database::AppSettingsEntry>(
        QStringLiteral("WHERE key = ?"), database::sqlArgs(portableRestoreStagingKey(workId)));
    PortableRestoreStaging none;
    if (!row) {
        co_return none;
    }
    const std::optional<PortableRestoreStaging> staging = decodeStaging(row->valueJson);
    // The row stays too, and the caller gets the same empty result as when there was nothing to
    // clean.
    if (!staging) {
        qWarning().noquote() << "An unfinished restore's record cannot be read; its files stay:" << workId;
        co_return none;
    }
    const PortableRestoreStaging unreferenced = co_await unreferencedPart(db, files, *staging, workId);
    // Files go first and the record is rewritten afterwards. If the run stops in between, the old
    // record still names them all and the next sweep goes over them again.
    PortableRestoreStaging left = deletePortableRestoreStaging(files, covers, workId, unreferenced);
    // An empty rest removes the row, which ends the clean-up for this work. Names found to be in
    // use are not in the rest, so they leave the record as well.
    co_await recordPortableRestoreStaging(db, workId, left);
    co_return left;
}

}  // namespace quillory::cloud_backup
