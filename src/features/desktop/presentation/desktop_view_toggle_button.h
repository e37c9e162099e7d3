#pragma once
// One of the chapter tree's two view switches: a 34 by 30 icon button whose
// selected state is tinted with the primary container colour.

#include "features/desktop/presentation/desktop_tree_glyphs.h"

#include <QAbstractButton>

namespace quillory::desktop {

class DesktopViewToggleButton final : public QAbstractButton {
    Q_OBJECT

public:
    DesktopViewToggleButton(DesktopTreeGlyph icon, const QString& tooltip, QWidget* parent = nullptr);

    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DesktopTreeGlyph icon_;
    bool selected_ = false;
};

}  // namespace quillory::desktop
