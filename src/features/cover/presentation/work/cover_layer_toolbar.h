#pragma once
// The refine mode's layer toolbar: a button per layer of the controller's
// toolbar order (a press selects its menu, a long press or a right click
// opens the layer's context menu) and the add button with its sheet of text,
// picture and shape layers; the context menu's rename dialog.

#include "features/cover/application/cover_designer_layers.h"
#include "shared/appearance/app_icon_role.h"

#include <QAbstractButton>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>

class QHBoxLayout;

namespace quillory::cover {

class CoverDesignerController;

// One shape of the add sheet.
struct CoverShapeDef {
    const char* id;
    const char* labelKey;
    appearance::AppIconRole icon;
};
const std::array<CoverShapeDef, 10>& coverAddSheetShapes();

// By the layer's id, then its kind.
appearance::AppIconRole coverLayerIcon(const CoverDesignerLayerEntry& entry);
// The slot's localised name; a free layer's own name, or the numbered
// default while it still carries one.
QString coverLayerLabel(const CoverDesignerLayerEntry& entry);
// "bg-<shape>-<index>" for a free layer, else the layer's id.
QString coverLayerMenu(const CoverDesignerLayerEntry& entry);

// At least 54 wide: a 19-unit icon over a one-line label at 9.5 units,
// cut with an ellipsis; highlighted in the primary colour on a tint.
class CoverToolbarButton final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int kMinimumWidth = 54;
    static constexpr int kIconSize = 19;

    CoverToolbarButton(appearance::AppIconRole icon, const QString& label, bool highlighted,
                       QWidget* parent = nullptr);

    bool isHighlighted() const { return highlighted_; }
    QSize sizeHint() const override;

Q_SIGNALS:
    // Held down past the platform's press-and-hold time, or a right click.
    void longPressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    appearance::AppIconRole icon_;
    bool highlighted_;
    QTimer hold_;
    bool held_ = false;
};

// A 72 x 72 tile of the add sheet: a 28-unit icon over an 11-unit label.
class CoverAddItemTile final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int kSide = 72;

    CoverAddItemTile(appearance::AppIconRole icon, const QString& label, int labelPixelSize, int iconSize,
                     QWidget* parent = nullptr);

    QSize sizeHint() const override { return {kSide, kSide}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    appearance::AppIconRole icon_;
    int labelPixelSize_;
    int iconSize_;
};

// A bar 64 high inset 8: the layer buttons in a row that scrolls sideways,
// then the add button outside it. Follows the controller.
class CoverBottomToolbar final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 64;

    explicit CoverBottomToolbar(CoverDesignerController& controller, QWidget* parent = nullptr);

    CoverToolbarButton* button(const QString& layerId) const;
    QStringList layerIds() const;

private:
    void rebuild();
    void pressLayer(const CoverDesignerLayerEntry& entry);

    CoverDesignerController& controller_;
    QHBoxLayout* row_ = nullptr;
    QList<CoverToolbarButton*> buttons_;
    QString shownKey_;
};

// The sheets; anchor is the widget that opens them.
void showCoverAddSheet(QWidget* anchor, CoverDesignerController& controller);
void showCoverLayerContextMenu(QWidget* anchor, CoverDesignerController& controller, const QString& layerId,
                               const QString& label);
void showCoverRenameDialog(QWidget* anchor, CoverDesignerController& controller, const QString& layerId,
                           const QString& label);

}  // namespace quillory::cover
