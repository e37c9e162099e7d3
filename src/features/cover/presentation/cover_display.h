#pragma once
// Frames any cover view as a book: rounded corners whose radii follow the
// cover width and a spine effect along the left edge, both from the cover
// preferences, which are read again each time the frame is built or shown.

#include "features/cover/presentation/cover_display_settings.h"

#include <QWidget>

class QPainter;
class QPainterPath;
class QPixmap;
class QPointF;
class QRectF;
class QTransform;

namespace quillory::platform {
class PreferenceStore;
}

namespace quillory::cover {

class CoverFrameEffect;

class CoverDisplay : public QWidget {
public:
    // Takes ownership of cover and fills itself with it (the cover's own
    // graphics effect is replaced). store may be null: the defaults apply;
    // otherwise it must outlive the display.
    CoverDisplay(QWidget* cover, const platform::PreferenceStore* store, QWidget* parent = nullptr);

    QWidget* cover() const { return cover_; }
    CoverDisplaySettings settings() const { return settings_; }
    void reloadSettings();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The rounded outline of a cover of this size: left radii leftCornerRatio
    // × width, right radii rightCornerRatio × width.
    static QPainterPath clipPath(const QSizeF& size, const CoverDisplaySettings& settings);
    // Draws cover (a picture of the cover at the device's ratio, its top left
    // at coverAt in box) framed in box as the display frames its view.
    static void paintFramed(QPainter& painter, const QRectF& box, const CoverDisplaySettings& settings,
                            const QPixmap& cover, const QPointF& coverAt, qreal ratio);
    // The slight turn about the left edge drawn by the perspective spine.
    static QTransform perspectiveTransform(const QSizeF& size);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    const platform::PreferenceStore* store_;
    QWidget* cover_;
    CoverFrameEffect* effect_;
    CoverDisplaySettings settings_;
};

}  // namespace quillory::cover
