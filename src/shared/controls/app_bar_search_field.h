#pragma once
// The one-line search field of app bars: borderless, dense, unfilled, with a
// search icon in front. Every edit is reported at once (no debounce); the
// enter key submits. The field is its own text controller and focus node.

#include <QLineEdit>

namespace quillory::controls {

class AppBarSearchField : public QLineEdit {
    Q_OBJECT

public:
    static constexpr int kIconSize = 18;

    explicit AppBarSearchField(const QString& hint, QWidget* parent = nullptr);

Q_SIGNALS:
    void changed(const QString& text);
    void submitted(const QString& text);

protected:
    // Takes the focus the first time it is shown.
    void showEvent(QShowEvent* event) override;

private:
    bool focusedOnce_ = false;
};

}  // namespace quillory::controls
