#pragma once
// The reader's drawer when it is not docked: it slides in from the left over
// the page, min(0.8 x width, 420) wide, above a dim. A click beside it or
// Escape closes it; it then hands the panel back to the host, hidden. An
// edge drag does not open it.

#include <QPointer>
#include <QWidget>

class QVariantAnimation;

namespace quillory::reader {

class ReaderSlideDrawer final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSlideMs = 220;

    // Covers host and slides panel in at its left edge.
    ReaderSlideDrawer(QWidget* host, QWidget* panel);

    QWidget* panel() const { return panel_; }
    bool isClosing() const { return closing_; }
    void close();

Q_SIGNALS:
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QPointer<QWidget> panel_;
    QVariantAnimation* slide_;
    double shown_ = 0;
    bool closing_ = false;
};

}  // namespace quillory::reader
