#pragma once
// The frame of a tabbed side drawer: an optional top gap, a tab bar and the
// selected tab's body. The set of tabs is fixed when the scaffold is made;
// a different number of tabs needs a new scaffold. A horizontal swipe (a
// sideways wheel or touchpad turn the body leaves unused) moves one tab.

#include "shared/panels/shared_drawer_colors.h"

#include <QList>
#include <QMargins>
#include <QWidget>

class QStackedWidget;
class QTabBar;

namespace quillory::panels {

// Draws a tab bar as text tabs, muted until selected, when an underline in
// the accent marks the selected one.
void styleUnderlinedTabBar(QTabBar& tabBar, const QColor& mutedText, const QColor& accent);

struct SharedDrawerTabSpec {
    QString label;
    QWidget* body = nullptr;
};

struct SharedDrawerTabScaffoldParams {
    int initialIndex = 0;
    SharedDrawerColors colors;
    QList<SharedDrawerTabSpec> tabs;
    // 12 or 0.
    int topGap = 12;
    // Keep clear of the system's bottom inset.
    bool bottomInset = false;
    // The insets of the system around the drawer (none on a desktop window).
    QMargins systemInsets;
};

class SharedDrawerTabScaffold : public QWidget {
    Q_OBJECT

public:
    static constexpr int kIndicatorHeight = 2;
    // The sideways turn, in wheel eighths of a degree, that moves one tab.
    static constexpr int kSwipeDistance = 120;

    // Throws StateError without tabs.
    explicit SharedDrawerTabScaffold(SharedDrawerTabScaffoldParams params, QWidget* parent = nullptr);

    // The initial index within 0 .. count - 1.
    static int clampedIndex(int initialIndex, int count);

    int count() const;
    int currentIndex() const;
    void setCurrentIndex(int index);
    QTabBar* tabBar() const { return tabBar_; }
    QWidget* currentBody() const;

Q_SIGNALS:
    void currentChanged(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int swipeTurn_ = 0;
    QTabBar* tabBar_;
    QStackedWidget* bodies_;
};

}  // namespace quillory::panels
