#pragma once
// Where the picker's built-in pictures come from: the feature that owns a
// catalogue fills it, so the picker knows nothing of covers.

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace quillory::image_picker {

struct PresetPicture {
    QString name;
    // Absent: shown as a picture that cannot be picked.
    std::optional<QString> previewAssetPath;
};

class PresetPictureSource {
public:
    virtual ~PresetPictureSource() = default;
    // Fails with an AppError when the catalogue cannot be read.
    virtual QCoro::Task<QList<PresetPicture>> loadPresetPictures() = 0;
};

}  // namespace quillory::image_picker
