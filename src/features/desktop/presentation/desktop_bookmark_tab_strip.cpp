/*
 * Draws and runs the row of open work tabs on top of QTabBar, which still does the layout and the
 * dragging. A proxy style hands the drawing of each tab back to the strip's paintTab. Tabs are
 * identified by the work id in their data, and the active one comes from setState, not from the
 * tab bar's current index. All saving tabs share one timer that turns their arcs. A click is
 * reported on release, once it has been told apart from a drag.
 */
#include "features/desktop/presentation/desktop_bookmark_tab_strip.h"

#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionTab>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

namespace quillory::desktop {
namespace {

using cloud_backup::CloudBackupEditorSaveStatus;

}  // namespace

// Leaves the painter without a pen and with a changed brush, and relies on the caller for
// antialiasing and for save and restore. Active wins over hovered, and a tab that is neither gets
// no fill.
void paintBookmarkTabBackdrop(QPainter& painter, const QRect& rect, bool active, bool hovered) {
    const appearance::AppColorScheme& scheme = bookmarkBarScheme();
    const QRectF box = QRectF(rect).adjusted(kBookmarkTabInset, 0, -kBookmarkTabInset, 0);
    painter.setPen(Qt::NoPen);
    if (active || hovered) {
        painter.setBrush(active ? appearance::withAlpha(scheme.primaryContainer, 0.45)
                                : appearance::withAlpha(scheme.onSurface, 0.05));
        painter.drawRoundedRect(box, kBookmarkTabRadius, kBookmarkTabRadius);
    }
    if (active) {
        // For a tab 96 px wide and 36 px high the box is 92 px wide, so the line starts at x = 12,
        // is 72 px long and covers y = 34 to 36.
        painter.setBrush(scheme.primary);
        painter.drawRoundedRect(QRectF(box.left() + kBookmarkUnderlineInset, box.bottom() - 2,
                                       box.width() - 2 * kBookmarkUnderlineInset, 2),
                                1, 1);
    }
}

namespace {

// Clean has no text and yields an empty string. There is no default case, so compilers that check
// enum switches can point out a status added later.
QString bookmarkStatusText(CloudBackupEditorSaveStatus status) {
    switch (status) {
        case CloudBackupEditorSaveStatus::dirty:
            return l10n::AppLocalizations::of().desktopTabStatusUnsavedChanges();
        case CloudBackupEditorSaveStatus::saving:
            return l10n::AppLocalizations::of().desktopTabStatusSaving();
        case CloudBackupEditorSaveStatus::failed:
            return l10n::AppLocalizations::of().desktopTabStatusSaveFailed();
        case CloudBackupEditorSaveStatus::clean:
            break;
    }
    return {};
}

class BookmarkTabCloseButton final : public QToolButton {
public:
    explicit BookmarkTabCloseButton(QWidget* parent) : QToolButton(parent) {
        setObjectName(QStringLiteral("desktop-work-tab-close"));
        setFixedSize(kBookmarkCloseSide, kBookmarkCloseSide);
        // A click on the cross must not take the keyboard focus from whatever the user is typing
        // in.
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        setAutoRaise(true);
        // Makes Qt repaint the button when the pointer enters or leaves; paintEvent depends on
        // that because it tests underMouse().
        setAttribute(Qt::WA_Hover);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const appearance::AppColorScheme& scheme = bookmarkBarScheme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (underMouse() || isDown()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(appearance::withAlpha(scheme.onSurface, isDown() ? 0.14 : 0.08));
            painter.drawEllipse(QRectF(rect()));
        }
        const int offset = (kBookmarkCloseSide - kBookmarkCloseIconSide) / 2;
        appearance::AppIcon::icon(appearance::AppIconRole::close, scheme.onSurfaceVariant, kBookmarkCloseIconSide)
            .paint(&painter, QRect(offset, offset, kBookmarkCloseIconSide, kBookmarkCloseIconSide));
    }
};

// Replaces the look and geometry of the strip's tabs. Each override acts only for that one widget
// and a matching element, and passes everything else to the proxied style.
class BookmarkTabStripStyle final : public QProxyStyle {
public:
    explicit BookmarkTabStripStyle(const DesktopBookmarkTabStrip* strip) : strip_(strip) {}

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
        if (element == CE_TabBarTab && tab != nullptr && widget == strip_) {
            // A dragged tab is drawn into a picture, not onto the strip.
            strip_->paintTab(*painter, *tab, painter->device() != widget);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget) const override {
        const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
        if (element == SE_TabBarTabRightButton && tab != nullptr && widget == strip_) {
            const QSize size = tab->rightButtonSize;
            // QRect::right() is the last pixel inside, hence the + 1. In a tab at x = 0 that is
            // 100 px wide, an 18 px button starts at 99 - 6 - 18 + 1 = 76 and leaves 6 px free to
            // its right.
            return {tab->rect.right() - kBookmarkTabPadRight - size.width() + 1,
                    tab->rect.center().y() - size.height() / 2 + 1, size.width(), size.height()};
        }
        return QProxyStyle::subElementRect(element, option, widget);
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        // Without overlap the tabs lie edge to edge, and the gap between them comes from the
        // painted inset alone.
        if (widget == strip_ && (metric == PM_TabBarTabOverlap || metric == PM_TabBarBaseOverlap)) return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_FrameTabBarBase && widget == strip_) return;
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

private:
    const DesktopBookmarkTabStrip* strip_;
};

}  // namespace

DesktopBookmarkTabStrip::DesktopBookmarkTabStrip(QWidget* parent)
    : QTabBar(parent), spinner_(new QTimer(this)) {
    auto* style = new BookmarkTabStripStyle(this);
    // QWidget::setStyle does not take ownership, so the strip is made the parent and the style is
    // deleted with it.
    style->setParent(this);
    setStyle(style);
    setObjectName(QStringLiteral("desktop-work-tabs"));
    setMovable(true);
    // Tabs keep the width from tabSizeHint instead of being stretched to fill the bar.
    setExpanding(false);
    setDrawBase(false);
    setDocumentMode(true);
    setElideMode(Qt::ElideRight);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    setFixedHeight(kBookmarkTabHeight);
    spinner_->setInterval(std::chrono::milliseconds(50));
    connect(spinner_, &QTimer::timeout, this, [this] {
        // Twelve steps of 30 degrees at 50 ms make one turn in 600 ms. The remainder keeps the
        // angle within 0 to 330.
        spinnerAngle_ = (spinnerAngle_ + 30) % 360;
        update();
    });
}

// The index must lie between 0 and count(), because the data and the button are set at the index
// passed in. The title starts empty, and the caller gets the close button to connect it; the tab
// bar owns the button and deletes it when the tab is removed.
QAbstractButton* DesktopBookmarkTabStrip::insertWorkTab(int index, const QString& workId) {
    insertTab(index, QString());
    setTabData(index, workId);
    auto* close = new BookmarkTabCloseButton(this);
    setTabButton(index, QTabBar::RightSide, close);
    return close;
}

// Call this once the tabs are in place: the spinner decision walks the existing tabs, and
// insertWorkTab does not repeat it. Without an active id no tab is drawn as active.
void DesktopBookmarkTabStrip::setState(std::optional<QString> activeWorkId,
                                       QHash<QString, CloudBackupEditorSaveStatus> statuses) {
    activeWorkId_ = std::move(activeWorkId);
    statuses_ = std::move(statuses);
    updateSpinner();
    update();
}

void DesktopBookmarkTabStrip::updateSpinner() {
    bool saving = false;
    for (int i = 0; i < count() && !saving; ++i) saving = statusAt(i) == CloudBackupEditorSaveStatus::saving;
    if (saving && isVisible()) {
        // Starting a running timer would begin its interval again, so frequent refreshes could
        // hold the arc still.
        if (!spinner_->isActive()) spinner_->start();
    } else {
        spinner_->stop();
    }
}

QSize DesktopBookmarkTabStrip::tabSizeHint(int index) const {
    // Measured bold, with room for a status, so a tab keeps its width when it turns active or dirty;
    // rounded up so a title that fits is never cut.
    const int title =
        int(std::ceil(QFontMetricsF(bookmarkBarFont(font(), true)).horizontalAdvance(tabText(index)))) + 1;
    // The fixed parts add up to 78 px. A title measured at 60.3 px counts as 62, which gives a tab
    // of 140 px; a 200 px title is held at 208 and gets elided when painted.
    const int content = kBookmarkTabPadLeft + kBookmarkBookSide + kBookmarkStatusGap + kBookmarkStatusSide +
                        kBookmarkTitleGap + title + kBookmarkTitleGap + kBookmarkCloseSide +
                        kBookmarkTabPadRight;
    return {std::clamp(content, kBookmarkTabMinWidth, kBookmarkTabMaxWidth), kBookmarkTabHeight};
}

void DesktopBookmarkTabStrip::paintTab(QPainter& painter, const QStyleOptionTab& option,
                                       bool floating) const {
    const appearance::AppColorScheme& scheme = bookmarkBarScheme();
    const QString workId = tabData(option.tabIndex).toString();
    // Compared by work id, so a press that changes QTabBar's current tab does not alter the look
    // until setState names that work.
    const bool active = activeWorkId_.has_value() && *activeWorkId_ == workId;
    const CloudBackupEditorSaveStatus status = statusAt(option.tabIndex);
    const QRect& rect = option.rect;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The backdrop is translucent when active and absent on a plain tab, so a dragged tab first
    // gets the bar's surface colour as its ground.
    if (floating) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(cards::cardTheme().chromeSurface());
        painter.drawRoundedRect(QRectF(rect).adjusted(kBookmarkTabInset, 0, -kBookmarkTabInset, 0),
                                kBookmarkTabRadius, kBookmarkTabRadius);
    }
    paintBookmarkTabBackdrop(painter, rect, active, (option.state & QStyle::State_MouseOver) != 0);

    const QRect book(rect.left() + kBookmarkTabPadLeft, rect.center().y() - kBookmarkBookSide / 2 + 1,
                     kBookmarkBookSide, kBookmarkBookSide);
    appearance::AppIcon::icon(appearance::AppIconRole::book,
                                  active ? scheme.primary : scheme.onSurfaceVariant, kBookmarkBookSide)
        .paint(&painter, book);
    // A clean tab gives the status space to its title, which therefore shifts right when a mark
    // appears although the tab keeps its width.
    int titleLeft = book.right() + 1 + kBookmarkTitleGap;
    if (status != CloudBackupEditorSaveStatus::clean) {
        const QRect mark = statusRect(rect);
        paintStatus(painter, mark, status);
        titleLeft = mark.right() + 1 + kBookmarkTitleGap;
    }
    const int titleRight =
        rect.right() - kBookmarkTabPadRight - option.rightButtonSize.width() - kBookmarkTitleGap;
    const QFont titleFont = bookmarkBarFont(font(), active);
    // The width is kept from going below zero in case the pieces on both sides leave no room.
    const QRect titleBox(titleLeft, rect.top(), std::max(0, titleRight - titleLeft + 1), rect.height());
    painter.setFont(titleFont);
    painter.setPen(active ? scheme.onSurface : scheme.onSurfaceVariant);
    painter.drawText(
        titleBox, Qt::AlignLeft | Qt::AlignVCenter,
        // The option's text comes cut to the base style's layout; ours is cut here.
        QFontMetrics(titleFont).elidedText(tabText(option.tabIndex), Qt::ElideRight, titleBox.width()));
    painter.restore();
}

void DesktopBookmarkTabStrip::paintStatus(QPainter& painter, const QRect& box,
                                          CloudBackupEditorSaveStatus status) const {
    const appearance::AppColorScheme& scheme = bookmarkBarScheme();
    const QPointF centre = QRectF(box).center();
    switch (status) {
        case CloudBackupEditorSaveStatus::dirty:
            painter.setPen(Qt::NoPen);
            painter.setBrush(scheme.tertiary);
            painter.drawEllipse(centre, 3.5, 3.5);
            return;
        case CloudBackupEditorSaveStatus::saving: {
            QPen pen(scheme.primary, 1.8);
            pen.setCapStyle(Qt::RoundCap);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            // Qt counts angles in sixteenths of a degree, counter-clockwise.
            painter.drawArc(QRectF(box).adjusted(1.5, 1.5, -1.5, -1.5), -spinnerAngle_ * 16, 270 * 16);
            return;
        }
        case CloudBackupEditorSaveStatus::failed: {
            painter.setPen(Qt::NoPen);
            painter.setBrush(scheme.error);
            painter.drawEllipse(QRectF(box));
            QPen mark(scheme.onError, 1.6);
            mark.setCapStyle(Qt::RoundCap);
            painter.setPen(mark);
            painter.drawLine(QPointF(centre.x(), box.top() + 3), QPointF(centre.x(), centre.y() + 1));
            // The round cap turns this single point into the dot of the exclamation mark.
            painter.drawPoint(QPointF(centre.x(), box.bottom() - 2.5));
            return;
        }
        case CloudBackupEditorSaveStatus::clean:
            return;
    }
}

bool DesktopBookmarkTabStrip::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        // Off the tabs this is -1; the status then counts as clean, and the event goes on to
        // QTabBar.
        const int index = tabAt(help->pos());
        const CloudBackupEditorSaveStatus status =
            index >= 0 ? statusAt(index) : CloudBackupEditorSaveStatus::clean;
        // The status mark explains itself; the rest of the tab shows its full title.
        if (const QRect mark = statusRect(tabRect(index).adjusted(-2, -2, 2, 2));
            status != CloudBackupEditorSaveStatus::clean && mark.contains(help->pos())) {
            // Passing the mark's rectangle makes Qt hide the tip once the pointer leaves the mark.
            QToolTip::showText(help->globalPos(), bookmarkStatusText(status), this, mark);
            return true;
        }
    }
    return QTabBar::event(event);
}

void DesktopBookmarkTabStrip::mousePressEvent(QMouseEvent* event) {
    const QPoint position = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        // The work id is kept rather than the index, which may name another tab by the time of the
        // release. Beside the tabs the data is empty, and so is the id. This is recorded before
        // the base class runs, since its press handling can change the current tab and emit
        // signals.
        pressedWork_ = tabData(tabAt(position)).toString();
        pressedAt_ = position;
        movedSincePress_ = false;
    }
    QTabBar::mousePressEvent(event);
}

void DesktopBookmarkTabStrip::mouseReleaseEvent(QMouseEvent* event) {
    QTabBar::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton) return;
    // Taking the id out here means that one press can lead to at most one click.
    const QString pressed = std::exchange(pressedWork_, QString());
    const QPoint position = event->position().toPoint();
    // A drag is not a click, even when the tab lands where it started.
    if (pressed.isEmpty() || movedSincePress_ ||
        (position - pressedAt_).manhattanLength() > QApplication::startDragDistance()) {
        return;
    }
    if (tabData(tabAt(position)).toString() != pressed) return;
    // The copy keeps the callable alive even if the call replaces onClicked_ while it runs.
    const auto onClicked = onClicked_;
    if (onClicked) onClicked(pressed);
}

void DesktopBookmarkTabStrip::showEvent(QShowEvent* event) {
    QTabBar::showEvent(event);
    // A save that began while the strip was hidden did not start the timer, so the check is made
    // again.
    updateSpinner();
}

void DesktopBookmarkTabStrip::hideEvent(QHideEvent* event) {
    QTabBar::hideEvent(event);
    // Stopped without asking isVisible(), which stays true for a minimised window although a hide
    // event arrives.
    spinner_->stop();
}

}  // namespace quillory::desktop
