#pragma once
// The sections of the cash wallet: stateless views of what the page hands
// them; none requests anything, the page passes its actions in. The
// settlements are a list model painted by one delegate; the ledger's card
// opens and closes around the painted rows of the page's one list
// (CashLedgerList), its head above them and its foot below.

#include "features/wallet/domain/cash_money.h"
#include "features/wallet/domain/cash_types.h"
#include "shared/appearance/app_icon_role.h"
#include "shared/panels/shared_feature_section_card.h"

#include <QAbstractListModel>
#include <QColor>
#include <QListView>
#include <QStyledItemDelegate>

#include <functional>

namespace quillory::controls {
class AppPillLabel;
}

namespace quillory::wallet {

// One painted row: a month header, or a tile with icon, title, subtitle and amount.
struct CashRow {
    bool header = false;
    QString id;
    QString title;
    QString subtitle;
    QString amount;
    QColor tone;
    appearance::AppIconRole icon = appearance::AppIconRole::listAlt;
};

class CashRowsModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { IdRole = Qt::UserRole + 1, SubtitleRole, AmountRole, HeaderRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    // DisplayRole: the header's or the tile's title.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    const QList<CashRow>& rows() const { return rows_; }
    void setRows(QList<CashRow> rows);
    void appendRows(const QList<CashRow>& rows);

private:
    QList<CashRow> rows_;
};

class CashRowsDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int kTileHeight = 68;
    static constexpr int kHeaderHeight = 32;

    using QStyledItemDelegate::QStyledItemDelegate;

    // One header or tile in box, as both the settlements and the ledger paint it.
    static void paintRow(QPainter* painter, const QRect& box, const QFont& font, const CashRow& row);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// As tall as its rows: the page's scroll area scrolls it.
class CashRowsView final : public QListView {
    Q_OBJECT

public:
    CashRowsView(QList<CashRow> rows, const QString& name, QWidget* parent = nullptr);

    CashRowsModel* rowsModel() const { return model_; }
    // A further page's rows, without laying out the rows already there again.
    void appendRows(const QList<CashRow>& rows);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    static int heightOf(const QList<CashRow>& rows);

    CashRowsModel* model_;
    int rowsHeight_ = 0;
};

// The texts and looks the sections derive from the server's values.
struct CashLook {
    QString title;
    appearance::AppIconRole icon = appearance::AppIconRole::listAlt;
    QColor tone;
};
CashLook cashSettlementLook(const CashSettlementItem& item);
QString cashSettlementAmount(const CashSettlementItem& item);
QString cashSettlementDescription(const CashSettlementItem& item);
QString cashLedgerTileTitle(const CashLedgerItem& item);
QString cashLedgerTileSubtitle(const CashLedgerItem& item, const QString& languageCode);
QString cashLedgerTileAmount(const CashLedgerItem& item);
// One ledger entry's tile and month, formatted once so a filter change only picks among them.
struct CashLedgerEntry {
    CashLedgerItem item;
    CashRow tile;
    QString monthKey;
};
CashLedgerEntry cashLedgerEntry(const CashLedgerItem& item, const QString& languageCode);
// The filtered items in server order, a month header before each change of month.
QList<CashRow> cashLedgerRows(const QList<CashLedgerItem>& items, CashLedgerFilter filter, const QString& languageCode);
// The same for entries after rows whose last month key was month; month moves on.
void appendCashLedgerRows(QList<CashRow>& rows, std::optional<QString>& month, const QList<CashLedgerEntry>& entries,
                          CashLedgerFilter filter);
// Title, description and colour of this month's withdrawal state.
CashLook cashWithdrawStateLook(const CashWithdrawPlan& plan, QString* description);
// The history without the current month's request, which the status section shows.
QList<CashWithdrawRequest> cashHistoryShown(const QList<CashWithdrawRequest>& history,
                                            const std::optional<CashWithdrawRequest>& current);

// "¥" and the yuan.
QString cashYuan(qint64 fen);

controls::AppPillLabel* cashStatusChip(CashWithdrawStatus status);

class CashOverviewSection final : public panels::SharedFeatureSectionCard {
    Q_OBJECT

public:
    // No action: the withdraw button shows disabled.
    CashOverviewSection(const CashSummary& summary, std::function<void()> onWithdraw, QWidget* parent = nullptr);
};

// The page leaves it out when the summary has no role shares.
class CashRoleSection final : public panels::SharedFeatureSectionCard {
    Q_OBJECT

public:
    explicit CashRoleSection(const CashSummary& summary, QWidget* parent = nullptr);
};

class CashSettlementSection final : public panels::SharedFeatureSectionCard {
    Q_OBJECT

public:
    CashSettlementSection(const QList<CashSettlementItem>& items, bool hasMore, bool loadingMore, bool truncated,
                          std::function<void()> onLoadMore, QWidget* parent = nullptr);
};

// The ledger card's head: its title, the filter chips and, while nothing matches, the empty
// tile. Open at the bottom, where the ledger's rows go on in the list.
class CashLedgerHead final : public panels::SharedFeatureSectionCard {
    Q_OBJECT

public:
    CashLedgerHead(bool hasRows, CashLedgerFilter filter, std::function<void(CashLedgerFilter)> onFilter,
                   QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The ledger card's foot below its rows: the load-more button or busy ring while more pages
// follow, and the filter hint while a filter is on. Open at the top.
class CashLedgerFoot final : public panels::SharedPanelSectionCard {
    Q_OBJECT

public:
    CashLedgerFoot(CashLedgerFilter filter, bool hasMore, bool loadingMore, std::function<void()> onLoadMore,
                   QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

class CashWithdrawStatusSection final : public panels::SharedFeatureSectionCard {
    Q_OBJECT

public:
    // The button is enabled only when the plan allows a request.
    CashWithdrawStatusSection(const CashSummary& summary, std::function<void()> onWithdraw, QWidget* parent = nullptr);
};

class CashWithdrawHistorySection final : public panels::SharedFeatureSectionCard {
    Q_OBJECT

public:
    CashWithdrawHistorySection(const QList<CashWithdrawRequest>& history,
                               const std::optional<CashWithdrawRequest>& current, QWidget* parent = nullptr);
};

}  // namespace quillory::wallet
