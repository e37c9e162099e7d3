#pragma once
// A section of a settings panel: a rounded box in the outline colour with an
// optional header row (title and a trailing view) above its body.

#include "shared/controls/shared_panel_colors.h"
#include "shared/panels/panel_box.h"

#include <QLabel>

namespace quillory::panels {

struct SharedPanelSectionCardParams {
    controls::SharedPanelColors colors;
    QString title;
    QWidget* trailing = nullptr;
    bool showHeader = true;
    QWidget* body = nullptr;
};

class SharedPanelSectionCard : public PanelBox {
    Q_OBJECT

public:
    static constexpr double kRadius = 20;
    static constexpr double kFillOpacity = 0.26;
    static constexpr double kBorderOpacity = 0.84;
    static constexpr int kHeaderGap = 14;
    static constexpr int kPadding = 16;

    explicit SharedPanelSectionCard(const SharedPanelSectionCardParams& params, QWidget* parent = nullptr);

    // Null when the header is hidden.
    QLabel* titleLabel() const { return title_; }

private:
    QLabel* title_ = nullptr;
};

// A title inside a panel: 13 points, weight 700, in the text colour.
class SharedPanelSectionTitle : public QLabel {
    Q_OBJECT

public:
    SharedPanelSectionTitle(const QString& text, const controls::SharedPanelColors& colors, QWidget* parent = nullptr);
};

}  // namespace quillory::panels
