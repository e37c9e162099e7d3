/*
 * Shows the tickets without scrolling of its own by fixing its height to the sum of the card
 * heights. The height is worked out again when rows come, go or change and when the width changes,
 * since the width decides how texts wrap.
 */
#include "features/settings/presentation/feedback_ticket_list_view.h"

#include "features/settings/presentation/feedback_ticket_delegate.h"
#include "features/settings/presentation/feedback_ticket_list_model.h"

#include <QResizeEvent>
#include <QScrollBar>

namespace quillory::settings {

FeedbackTicketListView::FeedbackTicketListView(FeedbackTicketListModel* model, QWidget* parent) : QListView(parent) {
    setObjectName(QStringLiteral("feedback-ticket-list"));
    setModel(model);
    setItemDelegate(new FeedbackTicketDelegate(this));
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Connected after setModel, so the base view has handled a change of rows before the height is
    // fitted.
    connect(model, &QAbstractItemModel::rowsInserted, this, &FeedbackTicketListView::fitHeight);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &FeedbackTicketListView::fitHeight);
    connect(model, &QAbstractItemModel::dataChanged, this, &FeedbackTicketListView::fitHeight);
    fitHeight();
}

void FeedbackTicketListView::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    // fitHeight changes the height and so causes another resize; reacting to the width alone stops
    // that from repeating.
    if (event->size().width() != fittedWidth_) fitHeight();
}

void FeedbackTicketListView::fitHeight() {
    const int width = viewport()->width();
    // Noted before setFixedHeight, which can bring on a resize event that compares against it.
    fittedWidth_ = this->width();
    int height = 0;
    for (int row = 0; row < model()->rowCount(); ++row) {
        height += FeedbackTicketDelegate::cardHeight(model()->index(row, 0), width, font()) +
                  FeedbackTicketDelegate::kCardGap;
    }
    // Cards of 120 and 80 px give 120 + 12 + 80 + 12 + 88 = 312; an empty list keeps the 88.
    setFixedHeight(height + kBottomSpace);
    doItemsLayout();
}

}  // namespace quillory::settings

#include "moc_feedback_ticket_list_view.cpp"
