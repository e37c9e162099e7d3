#pragma once
// A filled icon button of the floating bottom bars (the chapter editor's and
// the reader's), which spread several of them evenly across the bar.

#include <QColor>
#include <QIcon>
#include <QToolButton>

#include <functional>

namespace quillory::controls {

class SharedIconActionBarButton : public QToolButton {
    Q_OBJECT

public:
    static constexpr int kMinHeight = 46;
    static constexpr int kRadius = 14;
    static constexpr int kIconSize = 18;

    struct Style {
        QColor foreground;
        QColor background;
    };

    // identityKey: the button's object name, so owners and tests find it.
    // icon: a monochrome icon, drawn in the foreground colour.
    SharedIconActionBarButton(const QString& identityKey, const QIcon& icon,
                              const QString& tooltip, Style style, std::function<void()> onPressed,
                              QWidget* parent = nullptr);

    const Style& style() const { return style_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Style style_;
};

}  // namespace quillory::controls
