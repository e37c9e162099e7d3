/*
 * Shows a scrolling list whose first and last rows hold real widgets while the rows between them
 * are painted from the model. The model shifts ledger rows by one to make room for the upper
 * widget, the delegate paints them and gives their heights, and the list fills the two widget
 * columns. When a column's layout changes, an event filter has its row measured again.
 */
#include "features/wallet/presentation/cash_ledger_list.h"

#include "shared/appearance/app_color_scheme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/shared_panel_colors.h"
#include "shared/panels/panel_frame.h"
#include "shared/panels/shared_feature_page_body.h"
#include "shared/panels/shared_panel_section_card.h"

#include <QEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

namespace quillory::wallet {
namespace {

// The page's margins and the gap between its sections, as a scrolled column would have them.
constexpr int kPageMargin = 16;
constexpr int kPageBottomMargin = 24;
constexpr int kSectionGap = 16;
// The wheel's and arrows' step, as the page's scroll area had it.
constexpr int kScrollStep = 20;

// Out of the list at once, deleted once its events are done: a button of it may still be in its click.
void retire(QWidget* widget) {
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

// A widget without height-for-width, or one that answers with a negative height, is measured by
// its size hint.
int heightIn(const QWidget* widget, int width) {
    const int height = widget->hasHeightForWidth() ? widget->heightForWidth(width) : -1;
    return height >= 0 ? height : widget->sizeHint().height();
}

}  // namespace

void paintCardSlice(QPainter& painter, const QRect& slice, bool roundTop, bool roundBottom, double radius,
                    const QColor& fill, const QColor& border) {
    // More than a corner's height: with a radius of 12 the shape runs 26 pixels past each open
    // edge, so its curves and its closing border line fall outside the clip.
    const int reach = int(2 * radius) + 2;
    const QRect whole = slice.adjusted(0, roundTop ? 0 : -reach, 0, roundBottom ? 0 : reach);
    painter.save();
    painter.setClipRect(slice);
    panels::paintPanelFrame(painter, whole, radius, fill, border);
    painter.restore();
}

int CashLedgerModel::rowCount(const QModelIndex& parent) const {
    // Two more than the entries: 3 ledger rows make 5 list rows, 0 and 4 being the widgets. An
    // entry has no children, hence 0 under a valid parent.
    return parent.isValid() ? 0 : int(rows_.size()) + 2;
}

const CashRow* CashLedgerModel::rowAt(int row) const {
    // List row 1 is rows_[0]. The pointer holds only until the rows next change.
    return row >= 1 && row <= rows_.size() ? &rows_[row - 1] : nullptr;
}

QVariant CashLedgerModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const CashRow* row = rowAt(index.row());
    // Answered before the null check below, since this role is the one that the widget rows do
    // answer.
    if (role == WidgetRowRole) return row == nullptr;
    if (row == nullptr) return {};
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole: return row->title;
        case IdRole: return row->id;
        case SubtitleRole: return row->subtitle;
        case AmountRole: return row->amount;
        case HeaderRole: return row->header;
        default: return {};
    }
}

void CashLedgerModel::setRows(QList<CashRow> rows) {
    // Empty ranges are skipped because Qt's begin calls need a last row no smaller than the first.
    // The old rows go completely before the new ones come, so the lower widget row moves to 1 and
    // then to its new place.
    if (!rows_.isEmpty()) {
        beginRemoveRows({}, 1, int(rows_.size()));
        rows_.clear();
        endRemoveRows();
    }
    if (rows.isEmpty()) return;
    beginInsertRows({}, 1, int(rows.size()));
    rows_ = std::move(rows);
    endInsertRows();
}

void CashLedgerModel::appendRows(const QList<CashRow>& rows) {
    if (rows.isEmpty()) return;
    // In front of the lower widget row: with 3 rows held and 2 new ones, rows 4 to 5 are
    // announced.
    const int first = int(rows_.size()) + 1;
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    rows_.append(rows);
    endInsertRows();
}

CashLedgerDelegate::CashLedgerDelegate(QAbstractItemView* view) : QStyledItemDelegate(view), view_(view) {}

QRect CashLedgerDelegate::cardSpan(const QRect& row) {
    // contentRect gets only a size, so its result counts from zero and is shifted by the row's
    // left edge. The height stays the row's own, which lets neighbouring slices meet without a
    // gap.
    const QRect body = panels::SharedFeaturePageBody::contentRect(row.size(), panels::SharedFeaturePageBody::kDefaultMaximumWidth);
    return QRect(row.left() + body.left(), row.top(), body.width(), row.height()).adjusted(kPageMargin, 0, -kPageMargin, 0);
}

QRect CashLedgerDelegate::entrySpan(const QRect& row) {
    constexpr int kPadding = panels::SharedPanelSectionCard::kPadding;
    return cardSpan(row).adjusted(kPadding, 0, -kPadding, 0);
}

void CashLedgerDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto* model = qobject_cast<const CashLedgerModel*>(index.model());
    const CashRow* row = model != nullptr ? model->rowAt(index.row()) : nullptr;
    if (row == nullptr) return;
    const QColor outline = controls::SharedPanelColors::fromTheme(cards::cardTheme()).outline;
    // Both edges stay open, so consecutive rows read as one card.
    paintCardSlice(*painter, cardSpan(option.rect), false, false, panels::SharedPanelSectionCard::kRadius,
                   appearance::withAlpha(outline, panels::SharedPanelSectionCard::kFillOpacity),
                   appearance::withAlpha(outline, panels::SharedPanelSectionCard::kBorderOpacity));
    CashRowsDelegate::paintRow(painter, entrySpan(option.rect), option.font, *row);
}

// Ledger rows have one of two fixed heights and need no text measuring. A widget row takes its
// widget's height at the viewport's width, and 0 as long as no widget is set.
QSize CashLedgerDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int width = view_->viewport()->width();
    const auto* model = qobject_cast<const CashLedgerModel*>(index.model());
    const CashRow* row = model != nullptr ? model->rowAt(index.row()) : nullptr;
    if (row != nullptr) {
        return {width, row->header ? CashRowsDelegate::kHeaderHeight : CashRowsDelegate::kTileHeight};
    }
    const QWidget* shown = view_->indexWidget(index);
    Q_UNUSED(option);
    return {width, shown != nullptr ? heightIn(shown, width) : 0};
}

CashLedgerList::CashLedgerList(QWidget* parent)
    : StackedRowsView(parent), model_(new CashLedgerModel(this)) {
    setItemDelegate(new CashLedgerDelegate(this));
    // The model has to be set before placeRows, which needs its indexes to attach the widgets.
    setModel(model_);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(false);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    above_ = sectionRow(&aboveColumn_, kPageMargin, 0);
    below_ = sectionRow(&belowColumn_, 0, kPageBottomMargin);
    placeRows();
}

QWidget* CashLedgerList::sectionRow(QVBoxLayout** column, int top, int bottom) {
    auto* content = new QWidget;
    *column = new QVBoxLayout(content);
    (*column)->setContentsMargins(kPageMargin, top, kPageMargin, bottom);
    (*column)->setSpacing(kSectionGap);
    auto* row = new panels::SharedFeaturePageBody(content);
    row->setProperty("appRole", QStringLiteral("page"));
    // Lets eventFilter see the layout requests that reach this row.
    row->installEventFilter(this);
    return row;
}

void CashLedgerList::placeRows() {
    // The view ties each widget to a persistent index, so the lower one moves along when rows are
    // inserted or removed before it. One call from the constructor is therefore enough.
    setIndexWidget(model_->index(0), above_);
    setIndexWidget(model_->index(model_->belowRow()), below_);
}

// The columns become the parents of the widgets passed in. Taking an item out of a layout leaves
// its widget alive, so the widget is retired and the item deleted separately; the old stretch goes
// the same way.
void CashLedgerList::setSections(const QList<QWidget*>& above, const QList<QWidget*>& below) {
    for (QVBoxLayout* column : {aboveColumn_, belowColumn_}) {
        while (QLayoutItem* item = column->takeAt(0)) {
            if (QWidget* widget = item->widget()) retire(widget);
            delete item;
        }
    }
    for (QWidget* widget : above) aboveColumn_->addWidget(widget);
    for (QWidget* widget : below) belowColumn_->addWidget(widget);
    // Takes up spare height, so that the sections keep to the top of their row.
    belowColumn_->addStretch(1);
}

void CashLedgerList::replaceSection(QWidget* old, QWidget* made) {
    for (QVBoxLayout* column : {aboveColumn_, belowColumn_}) {
        if (column->indexOf(old) < 0) continue;
        // replaceWidget hands back the old widget's layout item, which the caller has to delete.
        // If the old widget is in neither column, nothing is replaced and the new one stays with
        // the caller.
        delete column->replaceWidget(old, made);
        retire(old);
        return;
    }
}

bool CashLedgerList::eventFilter(QObject* watched, QEvent* event) {
    // A section grew or shrank: its row takes its new height.
    if (event->type() == QEvent::LayoutRequest && (watched == above_ || watched == below_)) {
        remeasureRow(watched == above_ ? 0 : model_->belowRow());
    }
    // The event is passed on, so the row still lays itself out.
    return StackedRowsView::eventFilter(watched, event);
}

void CashLedgerList::updateGeometries() {
    StackedRowsView::updateGeometries();
    // Set after the base class has updated the scroll bar, so that this step is the one that
    // stays.
    verticalScrollBar()->setSingleStep(kScrollStep);
}

}  // namespace quillory::wallet

#include "moc_cash_ledger_list.cpp"
