#pragma once
// The quiet text button of the library's action rows: transparent, in the
// secondary text colour, its one-line label cut with an ellipsis.

#include <QAbstractButton>

#include <functional>

namespace quillory::library {

class LibraryActionTabButton : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int kCompactMinimumHeight = 38;

    LibraryActionTabButton(const QString& label, std::function<void()> onPressed, bool compact,
                           QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool compact_;
    bool hovered_ = false;
};

}  // namespace quillory::library
