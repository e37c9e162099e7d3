#pragma once
// The menus of the background, the banner and the free layers, and the
// sheets they open: gradients and solid colours, pictures, a layer's colour
// and its filter. Each edit is one controller operation; a picture picked
// from the disk is stored through the host's picture-storing operation.

#include "features/cover/presentation/designer/menus/cover_menu_controls.h"

#include <QCoroTask>
#include <QPointer>

namespace quillory::cover {

// The filter sheet's body, 220 high: opacity, stroke width and shadow blur,
// starting at 1, 0 and 0 each time whatever the layer holds.
class CoverFilterSheet final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 220;

    CoverFilterSheet(CoverDesignerController& controller, const controls::SharedPanelColors& colors,
                     QWidget* parent = nullptr);

    // By style key: "opacity", "strokeWidth", "shadowBlur".
    CoverTextValueSlider* slider(const QString& key) const;

private:
    QList<QPair<QString, CoverTextValueSlider*>> sliders_;
};

// The sheets; anchor is the menu that opens them.
void showCoverGradientSheet(QWidget* anchor, const CoverMenuServices& services);
// On the built-in pictures; background: applied with its credit, else as the selected layer's picture.
void showCoverPictureSheet(QWidget* anchor, const CoverMenuServices& services, bool background);
void showCoverLayerColorSheet(QWidget* anchor, const CoverMenuServices& services);
void showCoverFilterSheet(QWidget* anchor, const CoverMenuServices& services);
// One picture from the disk, stored, then applied to the background or the
// selected layer; a failure shows "coverWorkPickImageFailed" while the menu is shown.
QCoro::Task<void> pickCoverMenuImage(QPointer<QWidget> menu, CoverMenuServices services, bool background);

class CoverBackgroundMenu final : public CoverMenuRow {
    Q_OBJECT

public:
    explicit CoverBackgroundMenu(CoverMenuServices services, QWidget* parent = nullptr);

private:
    CoverMenuServices services_;
};

class CoverBannerMenu final : public CoverMenuRow {
    Q_OBJECT

public:
    explicit CoverBannerMenu(CoverMenuServices services, QWidget* parent = nullptr);

private:
    CoverMenuServices services_;
};

// Chips by the selected free layer's kind: a text's four, a picture's
// picture, colour and filter, a shape's colour and filter.
class CoverBgItemMenu final : public CoverMenuRow {
    Q_OBJECT

public:
    explicit CoverBgItemMenu(CoverMenuServices services, QWidget* parent = nullptr);

private:
    CoverMenuServices services_;
};

}  // namespace quillory::cover
