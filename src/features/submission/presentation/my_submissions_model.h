#pragma once
// The author's submissions as list rows: the submission, the academy name to
// show and the work the card shows. A withdrawal replaces its row in place.

#include "features/story/domain/nouvra_work.h"
#include "features/submission/domain/submission_item.h"

#include <QAbstractListModel>

#include <vector>

namespace quillory::submission {

struct MySubmissionRow {
    SubmissionItem item;
    QString communityName;
    library::NouvraWork work;
};

// The buttons a card offers, in focus order.
enum class MySubmissionAction { open, viewApproved, withdraw };

class MySubmissionsModel final : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void setRows(std::vector<MySubmissionRow> rows);
    const MySubmissionRow& rowAt(int row) const { return rows_[std::size_t(row)]; }
    // Every row of that submission id takes the item.
    void replaceItem(const SubmissionItem& item);

    // While a withdrawal runs no card offers the button.
    void setWithdrawing(bool withdrawing);
    bool withdrawing() const { return withdrawing_; }
    // The card's buttons besides the tile itself.
    std::vector<MySubmissionAction> actions(int row) const;

private:
    std::vector<MySubmissionRow> rows_;
    bool withdrawing_ = false;
};

}  // namespace quillory::submission
