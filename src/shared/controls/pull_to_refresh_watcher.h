#pragma once
// Pull-to-refresh for a scroll area on the desktop: a drag that moves 64
// pixels down while the area is at its top, or wheel and touchpad turns
// towards the top that add up to 64 pixels there, report one pull.

#include <QObject>

#include <optional>

class QAbstractScrollArea;

namespace quillory::controls {

class PullToRefreshWatcher final : public QObject {
    Q_OBJECT

public:
    static constexpr int kPullDistance = 64;

    // Watches area's viewport; lives as long as area.
    explicit PullToRefreshWatcher(QAbstractScrollArea* area);

Q_SIGNALS:
    void pulled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void add(int distance);

    QAbstractScrollArea* area_;
    int pull_ = 0;
    std::optional<int> dragStartY_;
};

}  // namespace quillory::controls
