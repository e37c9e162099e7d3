#pragma once
// The 38 by 38 badges that lead drawer rows: an icon, or a short text.

#include "shared/panels/panel_box.h"
#include "shared/panels/shared_drawer_colors.h"

#include <QIcon>

class QLabel;

namespace quillory::panels {

inline constexpr int kDrawerBadgeSize = 38;
inline constexpr double kDrawerBadgeRadius = 14;

class SharedDrawerIconBadge : public PanelBox {
    Q_OBJECT

public:
    static constexpr int kIconSize = 20;
    static constexpr double kEmphasisedOpacity = 0.14;
    static constexpr double kPlainOpacity = 0.10;

    SharedDrawerIconBadge(const SharedDrawerColors& colors, const QIcon& icon, bool emphasised,
                          QWidget* parent = nullptr);

    // The colour the icon is drawn in.
    const QColor& iconColor() const { return iconColor_; }

private:
    QColor iconColor_;
};

class SharedDrawerTextBadge : public PanelBox {
    Q_OBJECT

public:
    // fillOpacity is 0.16 in every caller.
    SharedDrawerTextBadge(const QString& text, const QColor& color, double fillOpacity = 0.16,
                          QWidget* parent = nullptr);

    QLabel* textLabel() const { return text_; }

private:
    QLabel* text_;
};

}  // namespace quillory::panels
