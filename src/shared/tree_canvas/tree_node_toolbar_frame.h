#pragma once
// The floating bar of a tree map's toolbar node: 48 high on the surface
// colour with corners of 16 and a soft shadow, a row of compact icon buttons
// (icon 22, target 36) with the adding ones at the start and the others at
// the end. Each workspace decides which buttons its node gets.

#include "shared/appearance/app_icon.h"

#include <QWidget>

class QHBoxLayout;
class QToolButton;

namespace quillory::tree_canvas {

class TreeNodeToolbarFrame : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 48;

    explicit TreeNodeToolbarFrame(const QString& objectName, QWidget* parent = nullptr);

    QToolButton* addButton(const QString& key, const QString& tooltip, appearance::AppIconRole icon,
                           const QColor& colour);
    // What follows stands at the end of the bar.
    void addStretch();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QHBoxLayout* row_;
};

}  // namespace quillory::tree_canvas
