#pragma once
// The on/off control of every setting: a pill with a round knob, in the
// accent while on. Space or Enter toggles it when focused, focus draws a
// ring, and screen readers meet it as a check box with its checked state.
// Colours come from the applied theme unless a surface with its own palette
// gives them.

#include "shared/controls/shared_panel_colors.h"

#include <QAbstractButton>

#include <optional>

namespace quillory::controls {

class Switch final : public QAbstractButton {
    Q_OBJECT

public:
    explicit Switch(QWidget* parent = nullptr);

    // For surfaces drawn in their own palette (the reading page's colours).
    void setColors(const SharedPanelColors& colors);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    SharedPanelColors colors() const;

    std::optional<SharedPanelColors> colors_;
};

}  // namespace quillory::controls
