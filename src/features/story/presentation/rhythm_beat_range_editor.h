#pragma once
// The box in a beat's reader where the author moves the beat's chapter
// range between the bounds of its parent. Values are storage numbers; what
// it shows are display numbers, so a work with a preface reads the same
// numbers here as everywhere else.

#include "features/story/application/rhythm_tree_outline.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace quillory::controls {
class AppRangeSlider;
}

namespace quillory::story {

struct RhythmRangeBounds {
    int low = 1;
    int high = 1;
    friend bool operator==(const RhythmRangeBounds&, const RhythmRangeBounds&) = default;
};

// Low: the parent's start, at least 1. High: the parent's end, or, when that
// lies below the low bound, the larger of the beat's own end and the low bound.
RhythmRangeBounds rhythmRangeBounds(const RhythmTreeOutlineNode& beat, const RhythmTreeOutlineNode& parent);

// The display number of a storage number by the node's numbering; the
// storage number when it has no display number.
int rhythmRangeDisplayNumber(const RhythmTreeOutlineNode& node, int storageNumber);

class RhythmBeatRangeEditor final : public QWidget {
    Q_OBJECT

public:
    RhythmBeatRangeEditor(const RhythmTreeOutlineNode& beat, const RhythmTreeOutlineNode& parent,
                          QWidget* parent_ = nullptr);

    // Shows the chosen range (storage numbers), clamped into the bounds.
    void setRange(int start, int end);
    // Save is offered only for a changed range that is not being stored.
    void setSaveState(bool changed, bool saving);
    // Empty clears the error line.
    void setError(const QString& error);

    const RhythmRangeBounds& bounds() const { return bounds_; }
    controls::AppRangeSlider* slider() const { return slider_; }

Q_SIGNALS:
    void rangeMoved(int start, int end);
    void saveRequested();

private:
    RhythmTreeOutlineNode beat_;
    RhythmRangeBounds bounds_;
    controls::AppRangeSlider* slider_ = nullptr;
    QLabel* summary_ = nullptr;
    QPushButton* save_ = nullptr;
    QLabel* error_ = nullptr;
};

}  // namespace quillory::story
