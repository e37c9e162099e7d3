#pragma once
// One picture card of the appearance sheet: 96 by 68, rounded, its content
// drawn by the sheet, with a selection border and check badge.

#include "shared/appearance/app_icon_role.h"

#include <QAbstractButton>
#include <QColor>

#include <functional>

namespace quillory::appearance {

struct SharedAppearanceCardColors {
    QColor fill;
    QColor text;
    QColor outline;
};

class SharedAppearanceCard : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int kWidth = 96;
    static constexpr int kHeight = 68;
    static constexpr qreal kRadius = 16;

    // content draws inside the card's rounded area, already clipped to it.
    using ContentPainter = std::function<void(QPainter&, const QRectF&)>;

    SharedAppearanceCard(SharedAppearanceCardColors colors, ContentPainter content,
                         QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    void setColors(SharedAppearanceCardColors colors);
    void setContent(ContentPainter content);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SharedAppearanceCardColors colors_;
    ContentPainter content_;
    bool selected_ = false;
};

// The cards' icons in the given colour, centred in the rectangle.
namespace SharedAppearanceIcons {
void paint(QPainter& painter, const QRectF& area, AppIconRole role, const QColor& color);
// A filled round badge with a check mark.
void checkBadge(QPainter& painter, const QRectF& area, const QColor& fill, const QColor& mark);
}  // namespace SharedAppearanceIcons

}  // namespace quillory::appearance
