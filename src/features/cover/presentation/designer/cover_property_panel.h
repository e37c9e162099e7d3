#pragma once
// The refine mode's property panel: the menu of the layer the controller's
// current menu designates (background, banner, a free layer or a text
// slot), else a line naming the menu. It follows the controller; the menus
// themselves follow the layer's values.

#include "features/cover/presentation/designer/menus/cover_menu_controls.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace quillory::cover {

class CoverPropertyPanel final : public QWidget {
    Q_OBJECT

public:
    explicit CoverPropertyPanel(CoverMenuServices services, QWidget* parent = nullptr);

    // The menu shown, or the placeholder line.
    QWidget* content() const { return content_; }

private:
    // The menu id and, for free layers, the selected kind: what decides the block.
    QString blockKey() const;
    void showBlock();

    CoverMenuServices services_;
    QVBoxLayout* column_ = nullptr;
    QPointer<QWidget> content_;
    QString shownKey_;
};

}  // namespace quillory::cover
