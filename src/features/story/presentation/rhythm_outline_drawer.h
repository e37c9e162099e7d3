#pragma once
// The outline in a drawer for narrow windows: a modal layer over a dimmed
// barrier with the outline panel sliding in from the left. A tap on the
// barrier keeps it open; Back (or Escape) closes it.

#include <QPointer>
#include <QWidget>

class QPropertyAnimation;

namespace quillory::story {

class RhythmOutlinePanel;

class RhythmOutlineDrawer final : public QWidget {
    Q_OBJECT

public:
    static constexpr double kWidthFraction = 0.84;
    static constexpr int kSlideMs = 220;
    static constexpr double kBarrierOpacity = 0.32;

    // Covers host; the drawer owns the panel.
    RhythmOutlineDrawer(QWidget* host, RhythmOutlinePanel* panel);

    RhythmOutlinePanel* panel() const { return panel_; }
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

    RhythmOutlinePanel* panel_;
    QPointer<QPropertyAnimation> slide_;
    bool closing_ = false;
};

}  // namespace quillory::story
