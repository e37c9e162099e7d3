#pragma once
// Shrinks a picked screenshot so its longer side is at most maxDimension and
// re-encodes it as JPEG, quality 82, drawn on white (JPEG has no alpha).
//
//     const ProcessedFeedbackScreenshot shot = SettingsFeedbackImagePreprocessor(800).prepare(file);

#include <QByteArray>
#include <QSize>
#include <QString>

class QImage;

namespace quillory::app {
struct PickedFile;
}

namespace quillory::settings {

struct ProcessedFeedbackScreenshot {
    QString fileName;
    QString mimeType = QStringLiteral("image/jpeg");
    QByteArray bytes;
    int width = 0;
    int height = 0;
};

class SettingsFeedbackImagePreprocessor {
public:
    static constexpr int kJpegQuality = 82;

    explicit SettingsFeedbackImagePreprocessor(int maxDimension) : maxDimension_(maxDimension) {}

    int maxDimension() const { return maxDimension_; }

    // StateError when the file has no bytes or they decode to no picture.
    ProcessedFeedbackScreenshot prepare(const app::PickedFile& file) const;

    // The size the picture is scaled to: unchanged when it fits, else the
    // longer side becomes maxDimension (halves rounded away from zero).
    QSize targetSize(QSize original) const;
    // The picked name's last segment without its extension, trimmed, with
    // ".jpg"; "feedback-image.jpg" when nothing is left.
    static QString jpegFileName(const QString& pickedName);

private:
    int maxDimension_;
};

}  // namespace quillory::settings
