#pragma once
// An academy's submissions as review cards: all of them as loaded, the
// filter's cards in queue order as rows. A decision replaces its submission
// in place and the order is taken again.

#include "features/submission/domain/submission_review_queue.h"

#include <QAbstractListModel>

#include <vector>

namespace quillory::submission {

// The hit areas of a card, in focus order.
enum class ReviewCardAction { open, read, review };

class ReviewSubmissionsModel final : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void setItems(std::vector<SubmissionItem> items);
    const std::vector<SubmissionItem>& items() const { return items_; }
    void setFilter(ReviewFilterSegment filter);
    ReviewFilterSegment filter() const { return filter_; }
    void replaceItem(const SubmissionItem& item);
    const SubmissionItem& rowAt(int row) const { return visible_[std::size_t(row)]; }
    ReviewQueueCounts counts() const { return reviewQueueCounts(items_); }

    // While a decision is saved the review buttons are off.
    void setBusy(bool busy);
    bool busy() const { return busy_; }
    std::vector<ReviewCardAction> actions(int row) const;

private:
    void refilter();

    std::vector<SubmissionItem> items_;
    std::vector<SubmissionItem> visible_;
    ReviewFilterSegment filter_ = ReviewFilterSegment::all;
    bool busy_ = false;
};

}  // namespace quillory::submission
