#pragma once
// Crops a picked picture to a fixed aspect ratio and returns it as PNG bytes
// of a fixed size. The character sheets crop before uploading an avatar; the
// account pages crop their avatar and the legacy card's portrait.

#include "shell/app_surface.h"

#include <QByteArray>
#include <QCoroTask>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;

namespace quillory::story_bible {

class AvatarCropArea;
class AvatarCropPicture;

struct StoryCharacterAvatarCropOptions {
    double aspectRatio = 1.0;  // width over height
    std::optional<QString> hintOverride;
    int outputHeight = 200;
    int outputWidth = 200;
    std::optional<QString> titleOverride;
};

// The sheet's content: hint, crop area, and "Cancel" / "Confirm crop".
class StoryCharacterAvatarCropView final : public QWidget {
    Q_OBJECT

public:
    // available is the room the sheet gives its content.
    StoryCharacterAvatarCropView(const QByteArray& bytes, StoryCharacterAvatarCropOptions options, QSizeF available,
                                 QWidget* parent = nullptr);
    ~StoryCharacterAvatarCropView() override;

    // The crop area's size for the room: 320 high at most for ratios of 1 or
    // more, 420 for taller frames, never below 200 high.
    static QSize cropAreaSize(QSizeF available, double aspectRatio);
    // PNG bytes of the picture's region at the output size (box-filtered
    // when resized); empty when the picture does not decode.
    static QByteArray convertCrop(const AvatarCropPicture& picture, const QRect& region, QSize output);

    bool isBusy() const { return busy_; }
    AvatarCropArea* cropArea() const { return area_; }

Q_SIGNALS:
    void cancelled();
    void cropped(const QByteArray& png);

private:
    QCoro::Task<void> confirm();
    void setBusy(bool busy);

    StoryCharacterAvatarCropOptions options_;
    AvatarCropArea* area_ = nullptr;
    QLabel* failure_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* confirm_ = nullptr;
    bool busy_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

namespace StoryCharacterAvatarCropSheet {
// The PNG bytes, or none when cancelled or dismissed.
QCoro::Task<std::optional<QByteArray>> show(app::AppSurfaceContext context, QByteArray bytes,
                                            StoryCharacterAvatarCropOptions options = {});
}  // namespace StoryCharacterAvatarCropSheet

}  // namespace quillory::story_bible
