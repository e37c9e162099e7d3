#pragma once
// One row of a tree workspace's display-settings sheet: the label in the
// medium label style and, 6 below, its segmented choice aligned left.

#include <QWidget>

class QLabel;

namespace quillory::tree_canvas {

class TreeSettingsRow : public QWidget {
    Q_OBJECT

public:
    static constexpr int kGap = 6;

    // Takes the control as its child.
    TreeSettingsRow(const QString& label, QWidget* control, QWidget* parent = nullptr);

    QLabel* label() const { return label_; }
    QWidget* control() const { return control_; }

private:
    QLabel* label_;
    QWidget* control_;
};

}  // namespace quillory::tree_canvas
