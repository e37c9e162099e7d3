#pragma once
// The interactive page of the cover workbench: the controller's current page
// drawn at the largest size that fits, with the book's rounded corners, the
// spine shading and the guides as the cover preferences say; one tap box per
// layer, and the selected layer framed in a box that moves, resizes and turns.
// Every gesture ends in an operation of the controller; the canvas holds
// none of the document. The preferences are read once, when it is made.

#include "features/cover/presentation/cover_display_settings.h"
#include "features/cover/presentation/designer/cover_designer_page_layers.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QStringList>
#include <QWidget>

namespace quillory::platform {
class PreferenceStore;
}

namespace quillory::controls {
class TransformableBox;
}

namespace quillory::cover {

class CoverDesignerController;
class CoverDesignerLayerHitBox;
class CoverDesignerRotationHandle;
struct CoverDesignerLayerEntry;

class CoverDesignerCanvas : public QWidget {
    Q_OBJECT

public:
    static constexpr double kMinimumBoxWidth = 44;
    static constexpr double kMinimumBoxHeight = 32;

    // preferences may be null: the defaults apply. The controller must outlive the canvas.
    CoverDesignerCanvas(CoverDesignerController& controller, const platform::PreferenceStore* preferences,
                        QWidget* parent = nullptr);
    ~CoverDesignerCanvas() override;

    // The display scale s and the shown page inside the canvas.
    double displayScale() const { return scale_; }
    QRectF pageRect() const { return pageRect_; }
    double rightCornerRadius() const { return settings_.rightCornerRatio * pageRect_.width(); }
    double leftCornerRadius() const { return settings_.leftCornerRatio * pageRect_.width(); }
    bool drawsSpineStrip() const { return settings_.spineMode == CoverSpineMode::Gradient; }
    bool showsGuides() const { return showGuides_; }
    // How often the page picture was composed; the frame and handles repaint without it.
    int pageCompositions() const { return pageCompositions_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void fitPageSize();
    void rebuild();
    void placeActiveBox(const CoverDesignerLayerEntry& entry);
    // A layer's box in canvas coordinates (scaled, offset to the shown page).
    QRectF shownRect(const CoverDesignerLayerEntry& entry) const;
    const QImage& pageImage();
    void requestResources();
    void resourcesArrived();
    void showTextEditor(const QString& layerId);
    void onBoxChanged(const QRectF& rect);
    void beginGesture();
    void endGesture();

    CoverDesignerController& controller_;
    CoverDisplaySettings settings_;
    bool showGuides_ = false;
    double scale_ = 1;
    QRectF pageRect_;

    QList<CoverDesignerLayerHitBox*> hitBoxes_;
    controls::TransformableBox* activeBox_ = nullptr;
    CoverDesignerRotationHandle* rotationHandle_ = nullptr;
    bool pressedOnPage_ = false;

    // The page picture, composed again for a new revision, size or ratio.
    QImage page_;
    qint64 pageRevision_ = -1;
    int resourceGeneration_ = 0;
    int pageGeneration_ = -1;
    int pageCompositions_ = 0;
    QStringList resourceKeys_;
    // While a layer is dragged, only it is drawn again.
    CoverDesignerPageLayers gestureLayers_;
};

}  // namespace quillory::cover
