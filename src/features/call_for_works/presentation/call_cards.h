#pragma once
// The three views of a call, drawn as delegates of one CallListModel so a
// long board never makes a widget per call: CallInfoRow (one line, for
// aggregated calls), CallPostCard (a post, for platform calls) and CallCard
// (a plain card for any other list). Each shows the item as given; the star
// is a hit area of its own, the rest of the card opens the call. Server
// texts are painted as plain text. CallSurfaceCard is the outlined surface
// the row and the post card are drawn on, also a widget for empty notes.

#include "features/call_for_works/domain/call_item.h"
#include "shared/appearance/app_icon.h"

#include <QFrame>
#include <QHash>
#include <QSet>
#include <QStyledItemDelegate>

#include <memory>

namespace quillory::images {
class ImageLoader;
}

namespace quillory::calls {

class CallSurfaceCard final : public QFrame {
    Q_OBJECT

public:
    static constexpr int kRadius = 24;
    // Not tappable; content is laid out inside the margins.
    explicit CallSurfaceCard(QMargins spacing, QWidget* parent = nullptr);
    static void paintSurface(QPainter& painter, const QRectF& rect);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The rectangles of one drawn call, in the delegate's item rectangle.
struct CallCardGeometry {
    QRect star;
    int height = 0;
};

class CallCardDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int kGap = 12;  // between cards

    explicit CallCardDelegate(std::shared_ptr<images::ImageLoader> images, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The star's rectangle of the call at rect, for the view's hit test.
    QRect starRect(const CallItem& item, const QRect& rect, const QFont& font) const;
    // Drops the measured heights: a list view asks for every row's at each layout.
    void forgetSizes() { sizes_.clear(); }

Q_SIGNALS:
    void openRequested(const CallItem& item);
    void favoriteRequested(const CallItem& item);
    // A logo arrived or failed; the view redraws.
    void repaintNeeded();

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    // Lays the call out in rect (its height ignored) and, with a painter, draws it.
    virtual CallCardGeometry layOut(const CallItem& item, const QRect& rect, const QFont& font,
                                    QPainter* painter) const = 0;
    // The logo of an organisation's badge when it is in memory; asks for it once otherwise.
    QImage badgeLogo(const CallPublisherOrganization& organization) const;

private:
    std::shared_ptr<images::ImageLoader> images_;
    mutable QSet<QString> requested_;
    // By call id and width.
    mutable QHash<QString, int> sizes_;
};

class CallInfoRow final : public CallCardDelegate {
    Q_OBJECT
public:
    using CallCardDelegate::CallCardDelegate;

protected:
    CallCardGeometry layOut(const CallItem& item, const QRect& rect, const QFont& font, QPainter* painter) const override;
};

class CallPostCard final : public CallCardDelegate {
    Q_OBJECT
public:
    using CallCardDelegate::CallCardDelegate;

protected:
    CallCardGeometry layOut(const CallItem& item, const QRect& rect, const QFont& font, QPainter* painter) const override;
};

class CallCard final : public CallCardDelegate {
    Q_OBJECT
public:
    using CallCardDelegate::CallCardDelegate;

protected:
    CallCardGeometry layOut(const CallItem& item, const QRect& rect, const QFont& font, QPainter* painter) const override;
};

// The base font at a pixel size and weight.
QFont callFont(const QFont& base, int pixels, QFont::Weight weight = QFont::Normal);
// The text in at most maxLines lines of width, the last elided; draws them when
// a painter is given. Returns the height taken.
int callTextBlock(QPainter* painter, const QString& text, const QFont& font, const QColor& colour, const QPoint& topLeft,
                  int width, int maxLines);
// The icon of the role in rect; nothing without a painter.
void paintCallIcon(QPainter* painter, appearance::AppIconRole role, const QRect& rect, const QColor& colour);

// The genres as pills, wrapping; the rectangles in order, placed from topLeft within width.
QList<QRect> callChipRects(const QStringList& genres, const QPoint& topLeft, int width, const QFont& font);

}  // namespace quillory::calls
