#pragma once
// The bookshelf's horizontal pager: pages a quarter of its width each, the
// page under the centre current, the others drawn smaller, turned towards
// the centre and faded as the pager moves. Only the pages near the centre
// exist; they are built on demand. Mouse drags move it and snap to a page.
//
// The page resting at the centre is a live widget. The others are drawn from
// a picture of their widget (covers carry graphics effects of their own, and
// Qt cannot draw one effect inside another); a tap on a picture clicks the
// button under it. A page that changes its looks by itself reports it through
// refreshPicture().

#include <QPixmap>
#include <QPoint>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>

class QAbstractButton;
class QVariantAnimation;

namespace quillory::desktop {

class DesktopShelfPager final : public QWidget {
    Q_OBJECT

public:
    // The widget of the page at index. reuse is what that page showed so
    // far, or null: return it brought up to date, or a new widget (the old
    // one is then deleted).
    using PageBuilder = std::function<QWidget*(int index, QWidget* reuse)>;

    static constexpr double kViewportFraction = 0.25;
    static constexpr int kMoveDurationMs = 360;

    explicit DesktopShelfPager(PageBuilder builder, QWidget* parent = nullptr);
    ~DesktopShelfPager() override;

    // Clamps the position to the new range and builds every shown page anew.
    void setPageCount(int count);
    int pageCount() const { return count_; }
    void rebuildPages();

    // Fractional while moving.
    double position() const { return position_; }
    // The page nearest the centre.
    int currentPage() const { return current_; }
    void jumpTo(int page);
    // Eases out over kMoveDurationMs.
    void animateTo(int page);
    // Pages drawn flat, and drags that snap without easing.
    void setReduceMotion(bool reduce);

    // The widget shown for the page, null when the page is not built.
    QWidget* pageWidget(int index) const;
    // The page's widget looks different now; its picture is taken again
    // before it is next drawn.
    void refreshPicture(QWidget* content);

Q_SIGNALS:
    void currentPageChanged(int page);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Page {
        QWidget* content = nullptr;
        QPixmap picture;
        bool stale = true;
    };
    struct Press {
        QPointF origin;
        double position = 0;
        quint64 timestamp = 0;
        bool dragging = false;
    };

    void setPosition(double position);
    void layoutPages();
    void build(int index, Page& page);
    void watchPointer(QWidget* widget);
    void placeContent(int index, const Page& page) const;
    // Live: drawn as the widget itself, flat.
    bool isLive(int index) const;
    // Maps the page's picture onto the pager.
    QTransform depthTransform(int index) const;
    void takePicture(Page& page) const;
    // The enabled button drawn under the point on a picture, if any.
    QAbstractButton* pictureButtonAt(QPointF at) const;
    // Each returns true when the event was taken by a drag.
    bool pressed(const QMouseEvent& event);
    bool moved(const QMouseEvent& event, QObject* receiver);
    bool released(const QMouseEvent& event);

    PageBuilder builder_;
    int count_ = 0;
    double position_ = 0;
    int current_ = 0;
    bool reduceMotion_ = false;
    std::map<int, Page> pages_;
    // Content heights of the pages built: they share one top line.
    int contentHeight_ = 0;
    std::optional<Press> press_;
    QVariantAnimation* animation_;
};

}  // namespace quillory::desktop
