#pragma once
// The XP history as a list model and the view that shows it inside the
// growth page's scrolling column: rows are painted by a delegate, never
// made as widgets, and a further page is inserted as rows, so a history of
// a thousand entries scrolls like one of a screenful.

#include "features/invite/domain/growth_models.h"
#include "shared/controls/ledger_entries_model.h"
#include "shared/controls/ledger_row_delegate.h"
#include "shared/controls/ledger_rows_view.h"

namespace quillory::invite {

// The local short date and "HH:mm" of an ISO-8601 date-time; text that does
// not parse comes back as it came.
QString growthLedgerTimeText(const QString& occurredAt);

class GrowthLedgerModel : public controls::LedgerEntriesModel<GrowthLedgerEntry> {
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        TimeRole,       // growthLedgerTimeText of occurredAt
        XpRole,         // growthSignedXp of xpDelta
        NegativeRole,   // the XP is drawn in the error colour
        ReversedRole,   // "growth.reversed" follows the time, in the error colour
    };

    using LedgerEntriesModel::LedgerEntriesModel;

    // DisplayRole: the translated description, as plain text.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};

class GrowthLedgerDelegate : public controls::LedgerRowDelegate {
    Q_OBJECT

public:
    static constexpr int kRowHeight = 60;

    explicit GrowthLedgerDelegate(QObject* parent = nullptr) : LedgerRowDelegate(kRowHeight, parent) {}

protected:
    void paintEntry(QPainter* painter, const QRect& box, const QStyleOptionViewItem& option,
                    const QModelIndex& index) const override;
};

// The shared ledger rows with the XP history's delegate.
class GrowthLedgerView : public controls::LedgerRowsView {
    Q_OBJECT

public:
    explicit GrowthLedgerView(GrowthLedgerModel* model, QWidget* parent = nullptr);
};

}  // namespace quillory::invite
