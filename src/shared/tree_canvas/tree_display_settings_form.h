#pragma once
// The display settings of a tree map: the growth direction and the line
// style as segmented choices, a switch for summaries on the cards and, where
// the workspace has one, a switch for opening one branch at a time. Every
// change goes to the workspace's apply step at once; the form then shows the
// workspace's current choices again.

#include "shared/tree_canvas/tree_canvas_types.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QButtonGroup;

namespace quillory::controls {
class Switch;
}

namespace quillory::tree_canvas {

struct TreeDisplayChoices {
    std::optional<TreeOrientation> orientation;
    TreeEdgeStyle edgeStyle = TreeEdgeStyle::Curve;
    bool showSummary = false;
    bool singleExpand = false;
    friend bool operator==(const TreeDisplayChoices&, const TreeDisplayChoices&) = default;
};

struct TreeDisplaySettingsLabels {
    // "rhythm" names the parts "rhythm-orientation-topBottom", "rhythm-edge-curve",
    // "rhythm-summary-switch" and "rhythm-single-expand-switch".
    QString keyPrefix;
    QString summaryLabel;
    // Empty: no single-expansion switch.
    QString singleExpandLabel;
    QString singleExpandHint;
};

class TreeDisplaySettingsForm : public QWidget {
    Q_OBJECT

public:
    TreeDisplaySettingsForm(const TreeDisplaySettingsLabels& labels, std::function<TreeDisplayChoices()> current,
                            std::function<void(const TreeDisplayChoices&)> apply, QWidget* parent = nullptr);

    QAbstractButton* orientationButton(TreeOrientation orientation) const;
    QAbstractButton* edgeStyleButton(TreeEdgeStyle style) const;
    controls::Switch* summarySwitch() const { return summary_; }
    // Null when the workspace has none.
    controls::Switch* singleExpandSwitch() const { return singleExpand_; }

private:
    void choose(const TreeDisplayChoices& next);
    void redraw();

    std::function<TreeDisplayChoices()> current_;
    std::function<void(const TreeDisplayChoices&)> apply_;
    QButtonGroup* orientations_ = nullptr;
    QButtonGroup* edgeStyles_ = nullptr;
    controls::Switch* summary_ = nullptr;
    controls::Switch* singleExpand_ = nullptr;
};

}  // namespace quillory::tree_canvas
