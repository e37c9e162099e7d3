#pragma once
// The world outline in a drawer for narrow screens: a modal layer over the
// workspace whose dimmed barrier closes it when tapped, with the outline
// panel sliding in from the left over 84 % of the width.

#include <QPointer>
#include <QWidget>

class QPropertyAnimation;

namespace quillory::story_bible {

class WorldOutlinePanel;

class WorldOutlineDrawer final : public QWidget {
    Q_OBJECT

public:
    static constexpr double kWidthFraction = 0.84;
    static constexpr int kSlideMs = 220;
    static constexpr double kBarrierOpacity = 0.32;

    // Covers host; the drawer owns the panel.
    WorldOutlineDrawer(QWidget* host, WorldOutlinePanel* panel);

    WorldOutlinePanel* panel() const { return panel_; }
    void open();
    // Slides out and deletes itself.
    void close();
    bool isClosing() const { return closing_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRect panelRect(double progress) const;

    WorldOutlinePanel* panel_;
    QPointer<QPropertyAnimation> slide_;
    bool closing_ = false;
};

}  // namespace quillory::story_bible
