#pragma once
// Stores a picture file in the device's picture gallery. The answer is a map
// whose "isSuccess" says whether it did. The desktop has no gallery: its
// saver copies the file into the user's Pictures folder.

#include <QCoroTask>
#include <QString>
#include <QVariantMap>

namespace quillory::platform {

class PictureGallerySaver {
public:
    virtual ~PictureGallerySaver() = default;
    virtual QCoro::Task<QVariantMap> saveFile(QString filePath) = 0;
};

// Copies into a folder, never over a file there: a taken name gets " (n)"
// before its suffix. Answers {"isSuccess": true, "filePath": the copy} or
// {"isSuccess": false, "errorMessage": why}.
class PicturesFolderGallerySaver final : public PictureGallerySaver {
public:
    // The user's Pictures folder, subfolder "Quillory".
    static QString defaultFolder();

    explicit PicturesFolderGallerySaver(QString folder = defaultFolder());

    const QString& folder() const { return folder_; }
    QCoro::Task<QVariantMap> saveFile(QString filePath) override;

private:
    QString folder_;
};

}  // namespace quillory::platform
