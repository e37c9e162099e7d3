#pragma once
// A small turning arc: the progress indicator of pages and pickers. It
// turns only while shown.

#include <QColor>
#include <QWidget>

class QTimer;

namespace quillory::controls {

class AppBusyIndicator : public QWidget {
    Q_OBJECT

public:
    explicit AppBusyIndicator(int side, QWidget* parent = nullptr);

    bool isTurning() const;
    // The arc's colour; the theme's primary colour until set (a spinner on a filled button takes its text colour).
    void setColour(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer* timer_;
    int angle_ = 0;
    QColor colour_;
};

}  // namespace quillory::controls
