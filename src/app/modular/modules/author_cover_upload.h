#pragma once
// A new author profile cover into the account's upload storage: the picked
// picture as a JPEG of at most 2 MiB and 800 × 450 (20 MiB accepted in),
// named "author-cover-<ms>.jpg", uploaded with the cover scene. A full
// storage shows its dialog and answers none; other failures go to the caller.

#include <QByteArray>
#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace quillory {
class Clock;
}
namespace quillory::cloud_backup {
class RemoteStorageRepository;
}

namespace quillory::app {

struct AuthorCoverUploadServices {
    std::shared_ptr<cloud_backup::RemoteStorageRepository> storage;
    std::shared_ptr<const Clock> clock;
    // The storage-full dialog over the page, awaited until it closes.
    std::function<QCoro::Task<void>(QWidget* anchor)> storageFull;
};

QString authorCoverFileName(qint64 nowMs);

QCoro::Task<std::optional<QString>> uploadAuthorCoverBytes(QPointer<QWidget> page,
                                                           AuthorCoverUploadServices services,
                                                           QByteArray bytes);

}  // namespace quillory::app
