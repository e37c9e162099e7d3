#pragma once
// A row of a feature page: a leading view, the title with its subtitle and
// a trailing view on a rounded glass box. With a tap action the box answers
// presses with a ripple; without one it is inert.

#include "shared/panels/panel_box.h"

#include <functional>

class QLabel;

namespace quillory::panels {

struct SharedFeatureActionTileParams {
    QWidget* leading = nullptr;
    QString title;
    QString subtitle;  // shown only when not blank after trimming
    QWidget* trailing = nullptr;
    std::function<void()> onTap;
};

class SharedFeatureActionTile : public PanelBox {
    Q_OBJECT

public:
    static constexpr double kRadius = 16;

    explicit SharedFeatureActionTile(SharedFeatureActionTileParams params, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return title_; }
    // Null when the subtitle is blank.
    QLabel* subtitleLabel() const { return subtitle_; }

private:
    QLabel* title_;
    QLabel* subtitle_ = nullptr;
};

}  // namespace quillory::panels
