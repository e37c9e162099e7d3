#pragma once
// How the rhythm map is drawn, chosen in a sheet: the growth direction and
// line style as segmented choices, and switches for node summaries and for
// opening one major rhythm at a time. Every change applies at once; there is
// nothing to confirm.

#include "features/story/domain/rhythm_tree_view_preferences.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QButtonGroup;

namespace quillory::controls {
class Switch;
}

namespace quillory::story {

class RhythmDisplaySettingsForm final : public QWidget {
    Q_OBJECT

public:
    RhythmDisplaySettingsForm(RhythmTreeViewPreferences preferences,
                              std::function<void(const RhythmTreeViewPreferences&)> onChanged,
                              QWidget* parent = nullptr);

    const RhythmTreeViewPreferences& preferences() const { return preferences_; }
    QAbstractButton* orientationButton(tree_canvas::TreeOrientation orientation) const;
    QAbstractButton* edgeStyleButton(tree_canvas::TreeEdgeStyle style) const;
    controls::Switch* summarySwitch() const { return summary_; }
    controls::Switch* singleExpandSwitch() const { return singleExpand_; }

private:
    void apply(const RhythmTreeViewPreferences& next);
    void redraw();

    RhythmTreeViewPreferences preferences_;
    std::function<void(const RhythmTreeViewPreferences&)> onChanged_;
    QButtonGroup* orientations_ = nullptr;
    QButtonGroup* edgeStyles_ = nullptr;
    controls::Switch* summary_ = nullptr;
    controls::Switch* singleExpand_ = nullptr;
};

// Opens the sheet ("rhythm-display-settings-sheet"); completes when it closes.
QCoro::Task<void> showRhythmDisplaySettingsSheet(QWidget* context, RhythmTreeViewPreferences preferences,
                                                 std::function<void(const RhythmTreeViewPreferences&)> onChanged);

}  // namespace quillory::story
