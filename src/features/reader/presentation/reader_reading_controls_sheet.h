#pragma once
// The reading controls: a label of how far through its chapter the reader
// is, a slider that seeks within the chapter when it is released, and the
// previous and next chapter buttons, each disabled without its action. The
// sheet stays open while seeking.

#include "features/reader/domain/reader_style_state.h"
#include "shared/controls/shared_panel_colors.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QSlider;

namespace quillory::reader {

struct ReaderReadingControlsParams {
    controls::SharedPanelColors colors;
    double progress = 0;
    ReaderProgressMode mode = ReaderProgressMode::percentage;
    int pageCount = 1;
    std::function<void(double)> seek;
    // Each may be absent: its button is then disabled.
    std::function<void()> previousChapter;
    std::function<void()> nextChapter;
};

class ReaderReadingControlsSheet final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSliderSteps = 1000;

    explicit ReaderReadingControlsSheet(ReaderReadingControlsParams params, QWidget* parent = nullptr);

    double draftProgress() const { return draft_; }
    QLabel* progressLabel() const { return label_; }
    QSlider* slider() const { return slider_; }
    QPushButton* previousButton() const { return previous_; }
    QPushButton* nextButton() const { return next_; }
    // What moving the slider to progress and letting go does.
    void moveDraft(double progress);
    void release();

private:
    ReaderReadingControlsParams params_;
    double draft_;
    QLabel* label_;
    QSlider* slider_;
    QPushButton* previous_;
    QPushButton* next_;
};

}  // namespace quillory::reader
