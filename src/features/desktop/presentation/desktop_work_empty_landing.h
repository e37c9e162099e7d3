#pragma once
// What a work's editor area shows while no chapter is open: an invitation to
// create the first chapter in the outline.

#include <QWidget>

namespace quillory::desktop {

class DesktopWorkEmptyLanding final : public QWidget {
    Q_OBJECT

public:
    explicit DesktopWorkEmptyLanding(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace quillory::desktop
