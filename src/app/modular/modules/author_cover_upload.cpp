/*
 * Prepares a picked cover, obtains an upload ticket under a time-stamped name and uploads the
 * result, answering its URL. The steps run strictly in that order, and the page may close during
 * any wait, so it is held weakly and used only for the storage-full dialog at the end.
 */
#include "app/modular/modules/author_cover_upload.h"

#include "core/clock.h"
#include "features/cloud_backup/data/remote_storage_repository.h"
#include "features/cover/data/cover_image_preprocessor.h"
#include "features/user/domain/storage_quota_exceeded_exception.h"

namespace quillory::app {

QString authorCoverFileName(qint64 nowMs) {
    return cover::kAuthorProfileCoverFileName + u'-' + QString::number(nowMs) + QStringLiteral(".jpg");
}

QCoro::Task<std::optional<QString>> uploadAuthorCoverBytes(QPointer<QWidget> page,
                                                           AuthorCoverUploadServices services,
                                                           QByteArray bytes) {
    QCoro::Task<cover::ProcessedCoverImage> preparing =
        cover::kAuthorProfileCoverPreprocessor.prepare(std::move(bytes), cover::kAuthorProfileCoverFileName);
    const cover::ProcessedCoverImage prepared = co_await preparing;
    // An injected clock fixes the file name; without one the system clock is used.
    const qint64 now = services.clock ? services.clock->nowMs() : SystemClock::instance().nowMs();
    const cloud_backup::UploadTicket ticket =
        services.storage->createUploadTicket(authorCoverFileName(now), cloud_backup::UploadScene::cover);
    bool full = false;
    try {
        QCoro::Task<cloud_backup::RemoteObjectDescriptor> uploading =
            services.storage->uploadFile(prepared.bytes, QStringLiteral("image/jpeg"), ticket);
        const cloud_backup::RemoteObjectDescriptor uploaded = co_await uploading;
        co_return uploaded.url;
    } catch (const cloud_backup::StorageQuotaExceededException&) {
        // C++ forbids co_await inside a catch handler, so the handler only sets a flag and the
        // dialog is awaited after it.
        full = true;
    }
    // The page may have been destroyed during the upload; the dialog is then skipped and the
    // answer is still nullopt.
    if (full && page && services.storageFull) {
        QCoro::Task<void> telling = services.storageFull(page.data());
        co_await telling;
    }
    co_return std::nullopt;
}

}  // namespace quillory::app
