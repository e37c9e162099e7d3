#include "shared/controls/incremental_list.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace quillory::controls {

IncrementalList::IncrementalList(QScrollArea* scroll, int firstRows, int moreRows)
    : QObject(scroll), scroll_(scroll), firstRows_(firstRows), moreRows_(moreRows) {
    QScrollBar* bar = scroll_->verticalScrollBar();
    // Queued: the layout settles the range before the view is measured again.
    connect(bar, &QScrollBar::valueChanged, this, &IncrementalList::makeNearView, Qt::QueuedConnection);
    connect(bar, &QScrollBar::rangeChanged, this, &IncrementalList::makeNearView, Qt::QueuedConnection);
    connect(bar, &QScrollBar::rangeChanged, this, [this](int, int maximum) { restoreScroll(maximum); });
}

void IncrementalList::replace(QVBoxLayout* layout, std::vector<Row> rows) {
    const int kept = layout_ != nullptr ? made_ : 0;
    const int scrolled = restoreTo_ > 0 ? restoreTo_ : scroll_->verticalScrollBar()->value();
    layout_ = layout;
    rows_ = layout != nullptr ? std::move(rows) : std::vector<Row>{};
    made_ = 0;
    restoreTo_ = 0;
    if (layout == nullptr) return;
    make(std::max(kept, firstRows_));
    // Restored once the new list is in the scroll area, which starts it at the
    // top: at the next turn if its range is already as long (no range change
    // follows then), else as the range grows back.
    restoreTo_ = kept > 0 ? scrolled : 0;
    if (restoreTo_ > 0) {
        QMetaObject::invokeMethod(
            this, [this] { restoreScroll(scroll_->verticalScrollBar()->maximum()); }, Qt::QueuedConnection);
    }
}

void IncrementalList::make(int count) {
    const int end = std::min<int>(made_ + count, static_cast<int>(rows_.size()));
    QWidget* list = layout_->parentWidget();
    for (; made_ < end; ++made_) layout_->insertWidget(layout_->count() - 1, rows_[made_](list));
    // A view not yet filled asks again once the new rows are laid out.
    if (made_ < static_cast<int>(rows_.size())) {
        QMetaObject::invokeMethod(this, &IncrementalList::makeNearView, Qt::QueuedConnection);
    }
}

void IncrementalList::makeNearView() {
    if (layout_ == nullptr || made_ >= static_cast<int>(rows_.size())) return;
    const QScrollBar* bar = scroll_->verticalScrollBar();
    if (bar->maximum() - bar->value() > scroll_->viewport()->height()) return;
    make(moreRows_);
}

void IncrementalList::restoreScroll(int maximum) {
    if (restoreTo_ <= 0) return;
    scroll_->verticalScrollBar()->setValue(std::min(maximum, restoreTo_));
    if (maximum >= restoreTo_) restoreTo_ = 0;
}

}  // namespace quillory::controls

#include "moc_incremental_list.cpp"
