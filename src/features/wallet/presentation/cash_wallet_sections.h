#pragma once
// The sections of the cash wallet: stateless views of what the page hands
// them; none requests anything, the page passes its actions in. The
// settlements and the ledger (its month headers as rows) are list models
// painted by one delegate, so a long ledger makes no widget per entry.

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
// The filtered items in server order, a month header before each change of month.
QList<CashRow> cashLedgerRows(const QList<CashLedgerItem>& items, CashLedgerFilter filter, const QString& languageCode);
// The same for a further page after rows whose last month key was month; month moves on.
void appendCashLedgerRows(QList<CashRow>& rows, std::optional<QString>& month, const QList<CashLedgerItem>& items,
                          CashLedgerFilter filter, const QString& languageCode);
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

class CashLedgerSection final : public panels::SharedFeatureSectionCard {
    Q_OBJECT

public:
    // rows: cashLedgerRows of the items loaded so far, which the page keeps across further pages.
    CashLedgerSection(const QList<CashRow>& rows, CashLedgerFilter filter,
                      std::function<void(CashLedgerFilter)> onFilter, bool hasMore, bool loadingMore,
                      std::function<void()> onLoadMore, QWidget* parent = nullptr);

    // A further page in place: its rows added to the list and the load-more footer (button,
    // busy ring or none) for the paging state. False while the section shows no list (nothing
    // matched the filter yet): the page builds the section again.
    bool showFurtherPage(const QList<CashRow>& rows, bool hasMore, bool loadingMore);

private:
    CashRowsView* list_ = nullptr;
    QWidget* footer_ = nullptr;
    std::function<void()> onLoadMore_;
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
