/*
 * Stores a work's cover as files, an index row and the work's cover uri. Saving writes the files
 * first, under an id other than the current row's, then changes both tables in one transaction and
 * removes the new files if that fails. Reads find the row by work id and take the file id from it.
 * The times in the rows come from clock_, while the suffix of a renewed cover id comes from the
 * system clock.
 */
#include "features/story/data/workspace_cover_store.h"

#include "data/database/app_database.h"
#include "features/story/data/cover_file_storage.h"
#include "core/app_error.h"
#include "core/clock.h"
#include "core/json.h"
#include "core/text.h"

#include <QRegularExpression>

#include <chrono>

namespace quillory::story {
namespace {

using cover::CoverAssetKind;
using database::sqlArgs;
using database::StoryWorkCover;
using database::Transaction;

const QString kByWork = QStringLiteral("WHERE work_id = ?");

// Merges the top level only: stored a=1, b=2 with entries b=3, c=4 gives a=1, b=3, c=4. A nested
// object is replaced whole, and a null entry is stored as null and does not remove its key.
// Entries that are not an object change nothing.
void mergeInto(json::Json& stored, const json::Json& entries) {
    if (!entries.is_object()) {
        return;
    }
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        stored[it.key()] = it.value();
    }
}

}  // namespace

WorkspaceCoverStore::WorkspaceCoverStore(std::shared_ptr<database::AppDatabase> db,
                                         std::shared_ptr<cover::CoverFileStorage> covers, const Clock& clock)
    : db_(std::move(db)), covers_(std::move(covers)), clock_(clock) {}

QString WorkspaceCoverStore::storageTypeOf(const QString& designAbsolutePath) {
    return designAbsolutePath.startsWith(u"opfs://") ? QStringLiteral("opfs") : QStringLiteral("file");
}

// Unreadable metadata counts as empty, so the next merge starts from nothing and its result
// replaces the old text.
json::Json WorkspaceCoverStore::metadataOf(const std::optional<StoryWorkCover>& row) {
    if (!row || text::isBlank(row->metadataJson)) {
        return json::Json::object();
    }
    std::optional<json::Json> parsed = json::parse(row->metadataJson);
    if (!parsed || !parsed->is_object()) {
        return json::Json::object();
    }
    return std::move(*parsed);
}

QCoro::Task<std::optional<StoryWorkCover>> WorkspaceCoverStore::getWorkCoverIndex(QString workId) {
    co_return co_await db_->selectFirst<StoryWorkCover>(kByWork, sqlArgs(workId));
}

QCoro::Task<StoryWorkCover> WorkspaceCoverStore::saveWorkCover(QString coverId, QString designJson,
                                                               QByteArray imagePng, QByteArray thumbnailPng,
                                                               QString workId, json::Json metadata) {
    if (!covers_) {
        throw StateError(kUnavailableMessage);
    }
    const std::optional<StoryWorkCover> current = co_await getWorkCoverIndex(workId);
    QString usedId = coverId;
    // Saving under the current id would write over the files that the row still names. With a new
    // id the previous cover stays readable until the transaction commits.
    if (current && current->coverId == coverId) {
        const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::system_clock::now().time_since_epoch());
        // The time replaces an earlier one, so an id does not grow with every save
        // until its file name is too long to write.
        static const QRegularExpression earlierTimes(QStringLiteral("(_\\d+)+$"));
        QString base = coverId;
        // Strips the whole run of numeric suffixes at the end: "cover_1200_1" becomes "cover", and
        // the new time is then added to that.
        base.remove(earlierTimes);
        usedId = base + u'_' + QString::number(qint64(micros.count()));
        // A clock that stands or went back must not give the current files' id.
        if (usedId == coverId) usedId += QStringLiteral("_1");
    }
    // The files lie outside the transaction and come first, so an exception here leaves both
    // tables as they were.
    const cover::CoverStorageBundle bundle =
        covers_->saveCoverBundle(usedId, designJson, imagePng, thumbnailPng, workId);
    const qint64 now = clock_.nowMs();
    // This second read, made once the files are written, decides between insert and update and
    // supplies the metadata to merge into.
    const std::optional<StoryWorkCover> existing = co_await getWorkCoverIndex(workId);
    json::Json merged = existing ? metadataOf(existing) : json::Json::object();
    mergeInto(merged, metadata);
    const QString metadataText = json::dumpCompactText(merged);
    // The row keeps only relative paths, so the storage type has to be derived here from the
    // absolute one.
    const QString storageType = storageTypeOf(bundle.design.absolutePath);

    database::AppDatabase& db = *db_;
    const bool insertRow = !existing.has_value();
    // Captures locals by reference, which holds because this coroutine awaits the transaction
    // before it leaves their scope.
    auto store = [&](Transaction& tx) -> QCoro::Task<void> {
        // The work gets the absolute thumbnail path, unlike the index row, whose paths are
        // relative.
        const database::StoryWorksCompanion work{.coverUri = bundle.thumbnail.absolutePath, .updatedAt = now};
        co_await db.update(work, QStringLiteral("id = ?"), sqlArgs(workId), &tx);
        if (insertRow) {
            const database::StoryWorkCoversCompanion row{.workId = workId,
                                                         .coverId = usedId,
                                                         .designPath = bundle.design.relativePath,
                                                         .imagePath = bundle.image.relativePath,
                                                         .thumbnailPath = bundle.thumbnail.relativePath,
                                                         .storageType = storageType,
                                                         .metadataJson = metadataText,
                                                         .createdAt = now,
                                                         .updatedAt = now};
            co_await db.insert(row, &tx);
        } else {
            // createdAt is left out, so a replaced cover keeps the time at which the work's row
            // was first made.
            const database::StoryWorkCoversCompanion row{.coverId = usedId,
                                                         .designPath = bundle.design.relativePath,
                                                         .imagePath = bundle.image.relativePath,
                                                         .thumbnailPath = bundle.thumbnail.relativePath,
                                                         .storageType = storageType,
                                                         .metadataJson = metadataText,
                                                         .updatedAt = now};
            co_await db.update(row, QStringLiteral("work_id = ?"), sqlArgs(workId), &tx);
        }
    };
    std::exception_ptr failure;
    try {
        co_await db.transaction(store);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        try {
            // usedId differs from the id in the row read at the start, so this removes the files
            // just written and not those of the previous cover.
            covers_->deleteCover(usedId, workId);
        } catch (...) {
            // The transaction's failure is the one the caller needs.
        }
        std::rethrow_exception(failure);
    }
    co_return co_await db.selectSingle<StoryWorkCover>(kByWork, sqlArgs(workId));
}

QCoro::Task<json::Json> WorkspaceCoverStore::readWorkCoverMetadata(QString workId) {
    const std::optional<StoryWorkCover> row = co_await getWorkCoverIndex(workId);
    co_return metadataOf(row);
}

QCoro::Task<void> WorkspaceCoverStore::mergeWorkCoverMetadata(QString workId, json::Json entries) {
    const std::optional<StoryWorkCover> row = co_await getWorkCoverIndex(workId);
    if (!row) {
        co_return;
    }
    json::Json merged = metadataOf(row);
    mergeInto(merged, entries);
    // Only the metadata and its time are set; the cover id and the paths stay, as no file changes
    // here.
    const database::StoryWorkCoversCompanion values{.metadataJson = json::dumpCompactText(merged),
                                                    .updatedAt = clock_.nowMs()};
    co_await db_->update(values, QStringLiteral("work_id = ?"), sqlArgs(workId));
}

QCoro::Task<std::optional<QString>> WorkspaceCoverStore::readWorkCoverDesignJson(QString workId) {
    const std::optional<StoryWorkCover> row = co_await getWorkCoverIndex(workId);
    if (!row || !covers_) {
        co_return std::nullopt;
    }
    // The id must come from the row, since saveWorkCover may have put the files under a suffixed
    // id and not the one its caller passed.
    co_return covers_->readDesignJson(row->coverId, workId);
}

// Shared by the image and thumbnail readers. kind carries a CoverAssetKind as an int, so callers
// must pass a value converted from that enum.
QCoro::Task<std::optional<QByteArray>> WorkspaceCoverStore::readAsset(QString workId, int kind) {
    const std::optional<StoryWorkCover> row = co_await getWorkCoverIndex(workId);
    if (!row || !covers_) {
        co_return std::nullopt;
    }
    co_return covers_->readBinaryAsset(row->coverId, CoverAssetKind(kind), workId);
}

QCoro::Task<std::optional<QByteArray>> WorkspaceCoverStore::readWorkCoverImageBytes(QString workId) {
    co_return co_await readAsset(std::move(workId), int(CoverAssetKind::ImagePng));
}

QCoro::Task<std::optional<QByteArray>> WorkspaceCoverStore::readWorkCoverThumbnailBytes(QString workId) {
    co_return co_await readAsset(std::move(workId), int(CoverAssetKind::ThumbnailPng));
}

QCoro::Task<void> WorkspaceCoverStore::deleteWorkCover(QString workId) {
    const std::optional<StoryWorkCover> row = co_await getWorkCoverIndex(workId);
    if (!row) {
        co_return;
    }
    // If removing the files throws, the row still names them and the deletion can be tried again.
    // Without storage only the database part is done.
    if (covers_) {
        covers_->deleteCover(row->coverId, workId);
    }
    const qint64 now = clock_.nowMs();
    database::AppDatabase& db = *db_;
    // Both changes share one transaction, so the work cannot keep a cover uri while its index row
    // is gone, or the reverse.
    auto clear = [&](Transaction& tx) -> QCoro::Task<void> {
        const database::StoryWorksCompanion work{.coverUri = nullptr, .updatedAt = now};
        co_await db.update(work, QStringLiteral("id = ?"), sqlArgs(workId), &tx);
        co_await db.deleteWhere<StoryWorkCover>(QStringLiteral("work_id = ?"), sqlArgs(workId), &tx);
    };
    co_await db.transaction(clear);
}

}  // namespace quillory::story
