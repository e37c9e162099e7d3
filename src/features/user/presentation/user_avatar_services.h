#pragma once
// What the account pages need for pictures: picking an image file, cropping
// it, uploading it as the account's avatar and choosing from the avatar
// library. Registered only where an implementation exists; without one the
// pages offer no picture actions.

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>

class QWidget;

namespace quillory::user {

struct UserPickedImage {
    QString name;
    QByteArray bytes;
};

// Defaults: a square frame, 200 by 200 pixels, the sheet's own title and no hint.
struct UserAvatarCropRequest {
    double aspectRatio = 1.0;  // width over height
    int outputWidth = 200;
    int outputHeight = 200;
    std::optional<QString> title;
    std::optional<QString> hint;
};

class UserAvatarServices {
public:
    virtual ~UserAvatarServices() = default;

    // One image file, or none when cancelled or the file is empty.
    virtual QCoro::Task<std::optional<UserPickedImage>> pickImage(QWidget* anchor) = 0;
    // The crop as PNG bytes of the output size, or none when cancelled.
    virtual QCoro::Task<std::optional<QByteArray>> cropImage(QWidget* anchor, QByteArray bytes,
                                                             UserAvatarCropRequest request) = 0;
    // The remote address of the uploaded picture. Throws
    // cloud_backup::StorageQuotaExceededException when storage is full, a
    // StateError for an empty address or another refusal.
    virtual QCoro::Task<QString> uploadAccountAvatarImage(QByteArray bytes, QString fileName) = 0;
    // The chosen library avatar's address, or none.
    virtual QCoro::Task<std::optional<QString>> pickLibraryAvatar(QWidget* anchor,
                                                                  std::optional<QString> currentUrl) = 0;
};

}  // namespace quillory::user
