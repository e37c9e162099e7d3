#pragma once
// A 40 by 40 tonal icon button of the floating action bars, for toggles such
// as pinning the editor's drawer: tinted by the foreground while active.

#include <QColor>
#include <QIcon>
#include <QToolButton>

#include <functional>

namespace quillory::controls {

class SharedActionBarTonalIconButton : public QToolButton {
    Q_OBJECT

public:
    static constexpr int kSide = 40;
    static constexpr int kIconSize = 20;

    // icon: a monochrome icon, drawn in the foreground colour.
    SharedActionBarTonalIconButton(const QString& tooltip, const QIcon& icon, QColor foreground, QColor base,
                                   bool active, std::function<void()> onPressed, QWidget* parent = nullptr);

    void setActive(bool active);
    bool isActive() const { return active_; }
    // The foreground at 14 % while active, else the base at 68 %.
    QColor fill() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor foreground_;
    QColor base_;
    bool active_;
};

}  // namespace quillory::controls
