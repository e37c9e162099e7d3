#pragma once
// One of the chapter tree's two view switches: a 34 by 30 icon button whose
// selected state is tinted with the primary container colour.

#include "shared/appearance/app_icon.h"

#include <QAbstractButton>

namespace quillory::desktop {

class DesktopViewToggleButton final : public QAbstractButton {
    Q_OBJECT

public:
    DesktopViewToggleButton(appearance::AppIconRole icon, const QString& tooltip, QWidget* parent = nullptr);

    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    appearance::AppIconRole icon_;
    bool selected_ = false;
};

}  // namespace quillory::desktop
