#pragma once
// A work's current cover: its files in the cover file storage under a cover
// id, its index row in story_work_covers (paths relative to the workspace
// root, storage type, free-form metadata) and the work's cover_uri, which
// names the thumbnail. Works without cover storage read no cover and cannot
// save one.

#include "data/database/tables.h"

#include <nlohmann/json_fwd.hpp>

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace quillory {
class Clock;
}

namespace quillory::database {
class AppDatabase;
}

namespace quillory::cover {
class CoverFileStorage;
}

namespace quillory::story {

class WorkspaceCoverStore {
public:
    static inline const QString kUnavailableMessage = QStringLiteral("CoverStorage unavailable on this platform");

    WorkspaceCoverStore(std::shared_ptr<database::AppDatabase> db, std::shared_ptr<cover::CoverFileStorage> covers,
                        const Clock& clock);

    bool hasStorage() const { return covers_ != nullptr; }

    QCoro::Task<std::optional<database::StoryWorkCover>> getWorkCoverIndex(QString workId);
    // Saves the bundle as the work's current cover and yields the stored row.
    // Re-saving under the current cover id writes under "<id>_<micros>", so
    // the current files are never overwritten. The metadata is merged into
    // the stored one. Without storage: StateError kUnavailableMessage.
    QCoro::Task<database::StoryWorkCover> saveWorkCover(QString coverId, QString designJson, QByteArray imagePng,
                                                        QByteArray thumbnailPng, QString workId,
                                                        nlohmann::ordered_json metadata);
    // An empty object for no row or metadata that is not a JSON object.
    QCoro::Task<nlohmann::ordered_json> readWorkCoverMetadata(QString workId);
    // Nothing for a work without a cover row.
    QCoro::Task<void> mergeWorkCoverMetadata(QString workId, nlohmann::ordered_json entries);
    QCoro::Task<std::optional<QString>> readWorkCoverDesignJson(QString workId);
    QCoro::Task<std::optional<QByteArray>> readWorkCoverImageBytes(QString workId);
    QCoro::Task<std::optional<QByteArray>> readWorkCoverThumbnailBytes(QString workId);
    // Files first (when there is storage), then cover_uri and the row.
    QCoro::Task<void> deleteWorkCover(QString workId);

    // "opfs" for a path beginning "opfs://", else "file".
    static QString storageTypeOf(const QString& designAbsolutePath);
    static nlohmann::ordered_json metadataOf(const std::optional<database::StoryWorkCover>& row);

private:
    QCoro::Task<std::optional<QByteArray>> readAsset(QString workId, int kind);

    std::shared_ptr<database::AppDatabase> db_;
    std::shared_ptr<cover::CoverFileStorage> covers_;
    const Clock& clock_;
};

}  // namespace quillory::story
