#pragma once
// A card of a panel page in the theme's own colours: a row of a leading
// icon, the title with its subtitle and a trailing view, and an optional
// body below.

#include "shared/panels/panel_box.h"

#include <QIcon>

class QLabel;

namespace quillory::panels {

struct SharedPanelCardParams {
    QString title;
    QString subtitle;  // shown only when not empty
    QIcon leadingIcon;
    QWidget* trailing = nullptr;
    QWidget* body = nullptr;
};

class SharedPanelCard : public PanelBox {
    Q_OBJECT

public:
    static constexpr double kRadius = 20;
    static constexpr double kBorderOpacity = 0.5;
    static constexpr int kBodyGap = 14;
    static constexpr int kLeadingIconSize = 22;

    explicit SharedPanelCard(const SharedPanelCardParams& params, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return title_; }
    // Null when the subtitle is empty.
    QLabel* subtitleLabel() const { return subtitle_; }

private:
    QLabel* title_;
    QLabel* subtitle_ = nullptr;
};

}  // namespace quillory::panels
