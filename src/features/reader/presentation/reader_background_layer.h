#pragma once
// What lies behind the reader's pages: the page colour, the texture, the
// background picture (the style's, or the application's when the style
// follows it) and a dark veil that dims the page as the brightness drops.

#include "features/reader/domain/reader_style_state.h"

#include <QColor>
#include <QWidget>

#include <optional>

namespace quillory::appearance {
class AppBackgroundImages;
}

namespace quillory::reader {

// The veil's alpha: 1 - brightness, clamped to 0..0.65.
double readerBackgroundVeilAlpha(double pageBrightness);

struct ReaderBackgroundPicture {
    QString path;
    double opacity = 0.0;
};

// The picture to draw: the style's own path, or the application theme's
// picture and opacity for the follow-app marker; none without one.
std::optional<ReaderBackgroundPicture> readerBackgroundPicture(const ReaderStyleState& style);

class ReaderBackgroundLayer : public QWidget {
    Q_OBJECT

public:
    // images may be null: no picture is drawn then.
    explicit ReaderBackgroundLayer(appearance::AppBackgroundImages* images, QWidget* parent = nullptr);

    void setStyle(const ReaderStyleState& style, const QColor& pageColor);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    appearance::AppBackgroundImages* images_;
    ReaderStyleState style_;
    QColor pageColor_;
};

}  // namespace quillory::reader
