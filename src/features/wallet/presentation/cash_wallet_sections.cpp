/*
 * Turns the wallet's data into localised texts, tones and icons, and builds the cards of the cash
 * page from them. Free helpers make the child widgets, and the section constructors pass these to
 * their base card, so a section shows the data as it was when built and changed data needs a new
 * section. Settlements and ledger entries become plain CashRow values instead of widgets; a model
 * holds them and one delegate paints them. The ledger card comes in two slices, a head and a foot,
 * with room for rows between them. Ledger rows can be added page by page, as long as the caller
 * keeps the last month shown and passes it back in.
 */
#include "features/wallet/presentation/cash_wallet_sections.h"

#include "core/text.h"
#include "features/wallet/domain/wallet_note_template.h"
#include "features/wallet/presentation/cash_ledger_list.h"
#include "features/wallet/presentation/wallet_widgets.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "l10n/money_format.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/controls/app_chips.h"
#include "shared/controls/ledger_timestamp.h"
#include "shared/controls/shared_panel_colors.h"
#include "shared/panels/panel_theme.h"
#include "shared/panels/shared_feature_action_tile.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillory::wallet {
namespace {

using appearance::AppIconRole;
using Values = QList<std::pair<QString, QString>>;

const QString kJoin = QStringLiteral(" · ");

// These three tones are fixed, so they stay the same whatever theme cardTheme() returns.
QColor orange() { return QColor(0xEF, 0x6C, 0x00); }
QColor deepOrange() { return QColor(0xE6, 0x4A, 0x19); }
QColor blue() { return QColor(0x1E, 0x88, 0xE5); }

// Looks up the localised text for the key and fills its named placeholders; the names in values
// must match those the text uses.
QString filled(const char* key, const Values& values) { return fillTemplate(walletText(key), values); }

// An empty string counts as missing, so callers can dereference after this test and know there is
// text to show.
bool present(const std::optional<QString>& text) { return text && !text->isEmpty(); }

// A missing or empty community name falls back to a localised text. The role goes in as given, so
// the caller picks what stands there when no role is known.
QString communityRole(const std::optional<QString>& community, const QString& role) {
    return filled("cashRoleCommunityTemplate",
                  {{QStringLiteral("community"), present(community) ? *community : walletText("cashRoleUnknownCommunity")},
                   {QStringLiteral("role"), role}});
}

QLabel* noteLine(const QString& text, const QString& name) { return walletLabel(text, "bodySmall", name); }

// The tile has no parent yet; the caller has to place it in a parent, which then owns it. A null
// trailing widget means the tile has nothing at its end.
QWidget* tile(AppIconRole icon, const QColor& tone, const QString& title, const QString& subtitle, QWidget* trailing,
              const QString& name) {
    auto* made = new panels::SharedFeatureActionTile(
        {.leading = walletIcon(icon, tone), .title = title, .subtitle = subtitle, .trailing = trailing});
    made->setObjectName(name);
    return made;
}

// Wrapping is off so that an amount stays on one line beside a long title.
QWidget* boldEnd(const QString& text, const QColor& colour, const QString& name) {
    QLabel* label = walletToneLabel(text, "titleMedium", colour, true, name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setWordWrap(false);
    return label;
}

// The busy indicator while a further page loads, else the load-more button.
QWidget* loadMoreFooter(bool loadingMore, std::function<void()> onLoadMore, const QString& name) {
    // The host carries the name with "-footer", while the button has the plain name and the
    // indicator "-busy". While a page loads there is no button at all, so this footer cannot ask
    // for the same page twice.
    auto* host = new QWidget;
    host->setObjectName(name + QStringLiteral("-footer"));
    auto* row = new QHBoxLayout(host);
    row->setContentsMargins(0, 4, 0, 4);
    if (loadingMore) {
        auto* busy = new controls::AppBusyIndicator(22);
        busy->setObjectName(name + QStringLiteral("-busy"));
        row->addWidget(busy, 0, Qt::AlignCenter);
    } else {
        auto* button = new QPushButton(walletText("walletLoadMore"));
        button->setObjectName(name);
        button->setProperty("appButton", QStringLiteral("outlined"));
        // The button is also the context object, so the connection ends with it. The inner test
        // matters because calling an empty std::function throws.
        QObject::connect(button, &QPushButton::clicked, button, [action = std::move(onLoadMore)] {
            if (action) action();
        });
        row->addWidget(button, 0, Qt::AlignCenter);
    }
    return host;
}

// The value label gets the tile's name with "-value" added, for example cash-metric-earned-value,
// so it can be found apart from its caption.
QWidget* metricTile(const char* labelKey, const QString& value, const QString& name) {
    const appearance::AppTheme& theme = cards::cardTheme();
    auto* box = new panels::PanelBox(12, panels::featureTileFill(theme), panels::panelOutlineVariant(theme));
    box->setObjectName(name);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(4);
    column->addWidget(walletLabel(walletText(labelKey), "bodySmall"));
    column->addWidget(walletToneLabel(value, "titleMedium", theme.scheme().onSurface, true, name + QStringLiteral("-value")));
    return box;
}

// The order of the list is the order on the card: balance, withdraw button, dividing line, then
// the grid of figures.
QList<QWidget*> overviewChildren(const CashSummary& summary, std::function<void()> onWithdraw) {
    QList<QWidget*> children;
    children.append(walletLabel(walletText("cashBalance"), "bodyMedium"));
    children.append(walletToneLabel(cashYuan(summary.balanceFen), "titleLarge", cards::cardTheme().scheme().onSurface,
                                    true, QStringLiteral("cash-overview-balance")));
    auto* withdraw = new QPushButton(appearance::AppIcon::icon(AppIconRole::wallet, cards::cardTheme().scheme().onPrimary, 18),
                                     walletText("cashWithdrawAction"));
    withdraw->setObjectName(QStringLiteral("cash-overview-withdraw"));
    // Must run before the callback is moved into the lambda below, since a moved-from
    // std::function has no specified content. Here just the callback decides; the button in
    // statusChildren also asks the plan.
    withdraw->setEnabled(bool(onWithdraw));
    QObject::connect(withdraw, &QPushButton::clicked, withdraw, [action = std::move(onWithdraw)] {
        if (action) action();
    });
    children.append(withdraw);
    auto* divider = new QWidget;
    divider->setFixedHeight(1);
    // A plain QWidget paints no background of its own. With auto-fill on, Qt fills the one-pixel
    // strip with the palette's Window colour, which is set to the divider colour below.
    divider->setAutoFillBackground(true);
    QPalette line = divider->palette();
    line.setColor(QPalette::Window, cards::cardTheme().tokens().divider);
    divider->setPalette(line);
    children.append(divider);
    auto* metrics = new QWidget;
    auto* grid = new QGridLayout(metrics);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(12);
    grid->addWidget(metricTile("cashEarnedTotal", cashYuan(summary.lifetimeEarnedFen), QStringLiteral("cash-metric-earned")), 0, 0);
    grid->addWidget(metricTile("cashPendingSettlement", cashYuan(summary.pendingShareFen), QStringLiteral("cash-metric-pending")), 0, 1);
    grid->addWidget(metricTile("cashMonthShare", cashYuan(summary.monthShareFen), QStringLiteral("cash-metric-month")), 1, 0);
    grid->addWidget(metricTile("cashLocked", cashYuan(summary.lockedFen), QStringLiteral("cash-metric-locked")), 1, 1);
    // Shown just for an amount above zero, and the minus is put in front by hand because the
    // stored figure is positive: 300 fen shows as a minus followed by the text for 300. The tile
    // starts a third row in the left column.
    if (summary.openRefundAdjustmentFen > 0) {
        grid->addWidget(metricTile("cashRefundAdjustment", u'-' + cashYuan(summary.openRefundAdjustmentFen),
                                   QStringLiteral("cash-metric-refund")),
                        2, 0);
    }
    // Equal stretch keeps both columns the same width, so a lone refund tile fills half the row
    // and lines up with those above it.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    children.append(metrics);
    return children;
}

QList<QWidget*> roleChildren(const CashSummary& summary) {
    QList<QWidget*> children;
    int n = 0;
    for (const CashRoleShare& share : summary.byRole) {
        // The object names count from cash-role-0 in the order of byRole, so they tell a position
        // and not a particular community or role.
        children.append(tile(AppIconRole::groups, walletPrimary(), communityRole(share.communityName, share.roleLabel),
                             walletText("cashLifetimeShare"),
                             boldEnd(cashYuan(share.amountFen), cards::cardTheme().scheme().onSurface, {}),
                             QStringLiteral("cash-role-%1").arg(n++)));
    }
    // The limit in this note is the fixed text 5000 and is not read from the summary, so it has to
    // be changed here by hand if the limit ever differs.
    if (summary.attributionTruncated) {
        // The English text counts the limit in a plural form, which the localisation writes.
        children.append(noteLine(l10n::textOf(QStringLiteral("cashRoleAttributionTruncated"),
                                              {{QStringLiteral("limit"), QStringLiteral("5000")}}),
                                 QStringLiteral("cash-role-truncated")));
    }
    return children;
}

// The truncation note and the footer do not depend on items: with an empty list and hasMore set,
// the card shows the empty tile and still offers a further page.
QList<QWidget*> settlementChildren(const QList<CashSettlementItem>& items, bool hasMore, bool loadingMore,
                                   bool truncated, std::function<void()> onLoadMore) {
    QList<QWidget*> children;
    if (items.isEmpty()) {
        children.append(tile(AppIconRole::schedule, walletMuted(), walletText("walletNoRecord"), {}, nullptr,
                             QStringLiteral("cash-settlement-empty")));
    } else {
        QList<CashRow> rows;
        rows.reserve(items.size());
        for (const CashSettlementItem& item : items) {
            const CashLook look = cashSettlementLook(item);
            // The values go in by position, so their order must follow the fields of CashRow. The
            // leading false marks an ordinary tile and not a month header.
            rows.append({false, item.id, look.title, cashSettlementDescription(item), cashSettlementAmount(item),
                         look.tone, look.icon});
        }
        children.append(new CashRowsView(std::move(rows), QStringLiteral("cash-settlement-list")));
    }
    if (truncated) children.append(noteLine(walletText("cashSettlementTruncated"), QStringLiteral("cash-settlement-truncated")));
    if (hasMore) children.append(loadMoreFooter(loadingMore, std::move(onLoadMore), QStringLiteral("cash-settlement-more")));
    return children;
}

// Builds what stands above the ledger rows. The caller tells through hasRows whether any row
// follows; the empty tile takes their place when none does.
QList<QWidget*> ledgerHeadChildren(bool hasRows, CashLedgerFilter filter,
                                   std::function<void(CashLedgerFilter)> onFilter) {
    QList<QWidget*> children;
    auto* chips = new controls::AppChipRow(8);
    chips->setObjectName(QStringLiteral("cash-ledger-filters"));
    // A QButtonGroup is exclusive by default, so checking one chip unchecks the others. As a child
    // of the chip row it is deleted together with it.
    auto* group = new QButtonGroup(chips);
    const std::array<std::pair<CashLedgerFilter, const char*>, 4> kChips{{
        {CashLedgerFilter::all, "cashLedgerFilterAll"},
        {CashLedgerFilter::share, "cashLedgerFilterShare"},
        {CashLedgerFilter::withdraw, "cashLedgerFilterWithdraw"},
        {CashLedgerFilter::adjust, "cashLedgerFilterAdjust"},
    }};
    for (const auto& [value, key] : kChips) {
        auto* chip = new controls::AppChip(controls::AppChipKind::Choice, walletText(key));
        // The name ends in the number behind the enum value, so reordering CashLedgerFilter
        // changes the names.
        chip->setObjectName(QStringLiteral("cash-ledger-filter-%1").arg(int(value)));
        chip->setChecked(value == filter);
        group->addButton(chip);
        // The callback is copied, not moved, because each of the four chips needs its own. The
        // form value = value makes a real copy, as a C++17 lambda cannot capture a structured
        // binding by name. Listening to clicked means that setChecked above does not call the
        // callback.
        QObject::connect(chip, &QAbstractButton::clicked, chip, [onFilter, value = value] {
            if (onFilter) onFilter(value);
        });
        chips->addChip(chip);
    }
    children.append(chips);
    if (!hasRows) {
        children.append(tile(AppIconRole::listAlt, walletMuted(), walletText("walletNoRecord"), {}, nullptr,
                             QStringLiteral("cash-ledger-empty")));
    }
    return children;
}

// Returns one stacked widget instead of a list, because the foot hands a single content widget to
// its base card. The spacing is the section card's child gap, so the foot is spaced like the other
// sections. The stack stays empty when there is no further page and no filter, which
// CashLedgerFoot allows for in its margins.
QWidget* ledgerFootChildren(CashLedgerFilter filter, bool hasMore, bool loadingMore, std::function<void()> onLoadMore) {
    auto* stack = new QWidget;
    stack->setObjectName(QStringLiteral("featureSectionChildren"));
    auto* column = new QVBoxLayout(stack);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(panels::SharedFeatureSectionCard::kChildGap);
    if (hasMore) column->addWidget(loadMoreFooter(loadingMore, std::move(onLoadMore), QStringLiteral("cash-ledger-more")));
    if (filter != CashLedgerFilter::all) {
        column->addWidget(noteLine(walletText("cashLedgerFilterHint"), QStringLiteral("cash-ledger-filter-hint")));
    }
    return stack;
}

// Paints one part of a card with rounded corners just at the asked ends, so that head, rows and
// foot can join into one outline. Qt lets a QPainter work on a widget only during its paint event,
// so call this from paintEvent.
void paintLedgerCardSlice(panels::PanelBox& card, bool roundTop, bool roundBottom) {
    QPainter painter(&card);
    paintCardSlice(painter, card.rect(), roundTop, roundBottom, card.radius(), card.fill(), card.border());
}

// Shows the state of this month's withdrawal in words, with a status chip if a request exists, and
// the button below it.
QList<QWidget*> statusChildren(const CashSummary& summary, std::function<void()> onWithdraw) {
    const CashWithdrawPlan& plan = summary.withdraw;
    QString description;
    // Fills description as well as returning the look, so it has to come before the labels are
    // made.
    const CashLook look = cashWithdrawStateLook(plan, &description);
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("cash-withdraw-state"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    line->addWidget(walletIcon(AppIconRole::wallet, look.tone), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(walletToneLabel(look.title, "bodyMedium", look.tone, true, QStringLiteral("cash-withdraw-state-title")));
    texts->addWidget(walletLabel(description, "bodySmall", QStringLiteral("cash-withdraw-state-description")));
    line->addLayout(texts, 1);
    if (plan.currentMonthRequest) line->addWidget(cashStatusChip(plan.currentMonthRequest->status), 0, Qt::AlignTop);
    // Filled: the outlined style draws a disabled button like an enabled one.
    auto* button = new QPushButton(appearance::AppIcon::icon(AppIconRole::wallet, cards::cardTheme().scheme().onPrimary, 18),
                                   walletText("cashWithdrawAction"));
    button->setObjectName(QStringLiteral("cash-status-withdraw"));
    // Needs both the plan's consent and a callback: with canSubmit false the button stays disabled
    // even when onWithdraw is set. As in the overview, the test comes before the callback is moved
    // away.
    button->setEnabled(plan.canSubmit && bool(onWithdraw));
    QObject::connect(button, &QPushButton::clicked, button, [action = std::move(onWithdraw)] {
        if (action) action();
    });
    return {row, button};
}

// Emptiness is judged after the current request has been taken out. A history holding just that
// one request therefore shows the empty tile, and the closing hint is left out too.
QList<QWidget*> historyChildren(const QList<CashWithdrawRequest>& history,
                                const std::optional<CashWithdrawRequest>& current) {
    const QList<CashWithdrawRequest> shown = cashHistoryShown(history, current);
    if (shown.isEmpty()) {
        return {tile(AppIconRole::history, walletMuted(), walletText("cashWithdrawNoHistory"), {}, nullptr,
                     QStringLiteral("cash-history-empty"))};
    }
    QList<QWidget*> children;
    for (const CashWithdrawRequest& request : shown) {
        QString subtitle = request.createdAt;
        // Trimmed before the test, so a note made of blanks adds neither text nor a dangling
        // separator.
        const QString note = request.reviewNote ? text::trimmed(*request.reviewNote) : QString();
        if (!note.isEmpty()) subtitle += kJoin + note;
        children.append(tile(AppIconRole::history, walletPrimary(), cashYuan(request.amountFen), subtitle,
                             cashStatusChip(request.status), QStringLiteral("cash-history-") + request.id));
    }
    children.append(noteLine(walletText("cashWithdrawHistoryHint"), QStringLiteral("cash-history-hint")));
    return children;
}

// The switch names each status and has no default, so a compiler can warn when a new one is added.
// The return after it serves values outside the enum and treats them as pending.
QColor statusColour(CashWithdrawStatus status) {
    switch (status) {
        case CashWithdrawStatus::pending: return orange();
        case CashWithdrawStatus::approved: return blue();
        case CashWithdrawStatus::rejected: return walletError();
        case CashWithdrawStatus::paid: return walletSuccess();
    }
    return orange();
}

// Falls back to pending just as statusColour does; keep the two in step, or a chip's text and
// colour would tell different things.
const char* statusKey(CashWithdrawStatus status) {
    switch (status) {
        case CashWithdrawStatus::pending: return "cashWithdrawStatusPending";
        case CashWithdrawStatus::approved: return "cashWithdrawStatusApproved";
        case CashWithdrawStatus::rejected: return "cashWithdrawStatusRejected";
        case CashWithdrawStatus::paid: return "cashWithdrawStatusPaid";
    }
    return "cashWithdrawStatusPending";
}

}  // namespace

QString cashYuan(qint64 fen) { return l10n::formatMoneyFen(fen); }

// The list is flat. Qt asks for the children of a row by passing that row as the parent, and the
// answer must be 0, or the rows would seem to nest.
int CashRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

// Gives the texts and the header flag by role. Tone and icon have no role here; the delegate reads
// them from the rows themselves. An index past the end yields an empty value instead of reading
// outside the list.
QVariant CashRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size()) return {};
    const CashRow& row = rows_[index.row()];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole: return row.title;
        case IdRole: return row.id;
        case SubtitleRole: return row.subtitle;
        case AmountRole: return row.amount;
        case HeaderRole: return row.header;
        default: return {};
    }
}

// For a full replacement. The change must lie between the begin and end calls, because views drop
// their old indexes during a reset.
void CashRowsModel::setRows(QList<CashRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

// Announces just the new rows, so views keep what they have, unlike after a reset.
void CashRowsModel::appendRows(const QList<CashRow>& rows) {
    // beginInsertRows needs a last row not below the first. With 5 rows held, adding 3 announces
    // rows 5 to 7, but adding none would announce 5 to 4.
    if (rows.isEmpty()) return;
    beginInsertRows({}, int(rows_.size()), int(rows_.size() + rows.size() - 1));
    rows_.append(rows);
    endInsertRows();
}

void CashRowsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The delegate needs the concrete model to reach the whole CashRow. With another model, a
    // proxy for instance, the cast gives null and the row stays blank.
    const auto* model = qobject_cast<const CashRowsModel*>(index.model());
    if (model == nullptr) return;
    paintRow(painter, option.rect, option.font, model->rows()[index.row()]);
}

// Paints from a row value alone, without needing an index or a model. The amount is measured first
// and gets its full width; title and subtitle share what is left and are shortened with an
// ellipsis, so a long title cannot push the amount out.
void CashRowsDelegate::paintRow(QPainter* painter, const QRect& rect, const QFont& font, const CashRow& row) {
    const appearance::AppTheme& theme = cards::cardTheme();
    const appearance::AppColorScheme& scheme = theme.scheme();
    const appearance::AppTextStyles& styles = theme.textStyles();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect box = rect.adjusted(4, 0, -4, 0);
    // A month header has just its title. This early return needs its own restore, to balance the
    // save above.
    if (row.header) {
        QFont headerFont = font;
        headerFont.setPixelSize(styles.bodyMedium.pixelSize);
        headerFont.setWeight(QFont::DemiBold);
        painter->setFont(headerFont);
        painter->setPen(scheme.onSurfaceVariant);
        // Lowering the top by 8 pixels moves the centred text down by 4, nearer to the tiles of
        // its month.
        painter->drawText(box.adjusted(0, 8, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, row.title);
        painter->restore();
        return;
    }
    constexpr int kIcon = 24;
    // Centres the icon vertically: in a box 56 high it starts (56 - 24) / 2 = 16 below the top.
    const QRect iconBox(box.left(), box.top() + (box.height() - kIcon) / 2, kIcon, kIcon);
    appearance::AppIcon::icon(row.icon, row.tone, kIcon).paint(painter, iconBox);
    QFont amountFont = font;
    amountFont.setPixelSize(styles.titleMedium.pixelSize);
    amountFont.setWeight(QFont::Bold);
    const QFontMetrics amountMetrics(amountFont);
    const int amountWidth = amountMetrics.horizontalAdvance(row.amount);
    painter->setFont(amountFont);
    painter->setPen(row.tone);
    painter->drawText(QRect(box.right() - amountWidth, box.top(), amountWidth, box.height()),
                      Qt::AlignRight | Qt::AlignVCenter, row.amount);
    // QRect::right() is the last pixel inside, left + width - 1. An icon at 4 with width 24 has
    // right() 27, so the text starts at 40, leaving 12 free pixels between them.
    const int left = iconBox.right() + 13;
    // Keeps 12 pixels clear before the amount. In a row 300 wide starting at 0, box.right() is
    // 295; with an amount of 80 the text gets 295 - 80 - 12 - 40 = 163. In a very narrow row the
    // result would be negative, hence the floor of 0.
    const int width = std::max(0, box.right() - amountWidth - 12 - left);
    QFont titleFont = font;
    titleFont.setPixelSize(styles.bodyMedium.pixelSize);
    titleFont.setWeight(QFont::DemiBold);
    QFont smallFont = font;
    smallFont.setPixelSize(styles.bodySmall.pixelSize);
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics smallMetrics(smallFont);
    const bool sub = !row.subtitle.isEmpty();
    // Centres title and subtitle as one block with 2 pixels between them. For a box 56 high, a
    // title of 20 and a subtitle of 16, top is (56 - 20 - 18) / 2 = 9 and the subtitle starts at
    // 31. Without a subtitle the title alone is centred, at 18.
    int top = box.top() + (box.height() - titleMetrics.height() - (sub ? smallMetrics.height() + 2 : 0)) / 2;
    painter->setFont(titleFont);
    painter->setPen(scheme.onSurface);
    painter->drawText(QRect(left, top, width, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      titleMetrics.elidedText(row.title, Qt::ElideRight, width));
    if (sub) {
        top += titleMetrics.height() + 2;
        painter->setFont(smallFont);
        painter->setPen(scheme.onSurfaceVariant);
        painter->drawText(QRect(left, top, width, smallMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          smallMetrics.elidedText(row.subtitle, Qt::ElideRight, width));
    }
    painter->restore();
}

// Uses the same two constants as CashRowsView::heightOf. If they differed, the view's fixed height
// would cut off rows or leave a gap, as its scroll bars are off.
QSize CashRowsDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    return {option.rect.width(), index.data(CashRowsModel::HeaderRole).toBool() ? kHeaderHeight : kTileHeight};
}

// A list that shows all its rows at full height and leaves scrolling to whatever holds it. Model
// and delegate are children of the view and go with it, which the delegate needs because
// setItemDelegate does not take ownership.
CashRowsView::CashRowsView(QList<CashRow> rows, const QString& name, QWidget* parent)
    : QListView(parent), model_(new CashRowsModel(this)) {
    setObjectName(name);
    model_->setRows(std::move(rows));
    setModel(model_);
    setItemDelegate(new CashRowsDelegate(this));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    // With neither the viewport nor the view filling its background, the card behind shows through
    // between the painted rows.
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Measured from the model, because rows has been moved from by now.
    rowsHeight_ = heightOf(model_->rows());
    setFixedHeight(rowsHeight_);
}

// Adds the height of the new rows alone, without going over the old ones: a header and two tiles
// add kHeaderHeight + 2 * kTileHeight. rowsHeight_ must stay the sum over all the model's rows, so
// rows have to be added here and not directly in the model.
void CashRowsView::appendRows(const QList<CashRow>& rows) {
    model_->appendRows(rows);
    rowsHeight_ += heightOf(rows);
    setFixedHeight(rowsHeight_);
}

int CashRowsView::heightOf(const QList<CashRow>& rows) {
    int height = 0;
    for (const CashRow& row : rows) height += row.header ? CashRowsDelegate::kHeaderHeight : CashRowsDelegate::kTileHeight;
    return height;
}

// QListView's own hint does not follow the total height of its rows, so the height comes from
// rowsHeight_ and just the width from the base.
QSize CashRowsView::sizeHint() const { return {QListView::sizeHint().width(), rowsHeight_}; }

// A minimum width of 0 lets a layout make the list as narrow as it likes; the delegate then
// shortens the texts.
QSize CashRowsView::minimumSizeHint() const { return {0, rowsHeight_}; }

// The kind is tested first, since refund adjustments read the status in their own way: "applied"
// is done, and any other status counts as open and takes the error tone.
CashLook cashSettlementLook(const CashSettlementItem& item) {
    if (item.kind == CashSettlementKind::refundAdjustment) {
        if (item.status == u"applied") return {walletText("cashSettlementAdjustmentApplied"), AppIconRole::restore, walletMuted()};
        return {walletText("cashSettlementAdjustmentOpen"), AppIconRole::restore, walletError()};
    }
    if (item.status == u"pending_settlement") return {walletText("cashSettlementPending"), AppIconRole::schedule, orange()};
    if (item.status == u"partial") return {walletText("cashSettlementPartial"), AppIconRole::sync, deepOrange()};
    if (item.status == u"settled") return {walletText("cashSettlementSettled"), AppIconRole::checkCircleOutline, walletSuccess()};
    if (item.status == u"reversed") return {walletText("cashSettlementReversed"), AppIconRole::undo, walletError()};
    // A status not listed above is shown as it came, in a muted tone, so the row still says
    // something.
    return {item.status, AppIconRole::listAlt, walletMuted()};
}

// A refund adjustment of 500 fen and one of -500 both come out as -500, and 0 stays 0. A share
// keeps the sign it came with.
QString cashSettlementAmount(const CashSettlementItem& item) {
    if (item.kind == CashSettlementKind::refundAdjustment) {
        // Always a deduction; negating only a positive amount, so the minimum never overflows.
        return l10n::formatMoneyFen(item.amountFen < 0 ? item.amountFen : -item.amountFen);
    }
    return cashYuan(item.amountFen);
}

// Collects just the parts that apply and joins them at the end, so a missing part leaves no stray
// separator.
QString cashSettlementDescription(const CashSettlementItem& item) {
    QStringList parts;
    // Either one is enough. A missing role becomes an empty text, while a missing community gets
    // its fallback inside communityRole.
    if (present(item.communityName) || present(item.roleLabel)) {
        parts.append(communityRole(item.communityName, item.roleLabel.value_or(QString())));
    }
    if (!item.orderNo.isEmpty()) parts.append(filled("cashLedgerOrderLabel", {{QStringLiteral("orderNo"), item.orderNo}}));
    // The time from which a share is eligible is of use just while the item is pending, so it is
    // dropped later even if still set.
    if (item.isPending() && present(item.eligibleAt)) {
        parts.append(filled("cashSettlementEligibleAt", {{QStringLiteral("time"), controls::formatLedgerTimestamp(*item.eligibleAt)}}));
    }
    // A missing remainder counts as 0 and fails the test, so the dereference below has a value to
    // read.
    if (item.kind == CashSettlementKind::refundAdjustment && item.remainingFen.value_or(0) > 0) {
        parts.append(filled("cashSettlementRemaining", {{QStringLiteral("amount"), fenToYuan(*item.remainingFen)}}));
    }
    // The payable amount appears just when something is deducted from the share; with an
    // adjustment of 0 it is left out even if payableFen is set.
    if (item.kind == CashSettlementKind::share && item.adjustmentFen > 0 && item.payableFen) {
        parts.append(filled("cashSettlementPayable", {{QStringLiteral("amount"), fenToYuan(*item.payableFen)}}));
    }
    if (!item.createdAt.isEmpty()) parts.append(controls::formatLedgerTimestamp(item.createdAt));
    return parts.join(kJoin);
}

// A source not listed here is shown by its raw name, so its row is not left without a title.
QString cashLedgerTileTitle(const CashLedgerItem& item) {
    if (item.source == u"revenue_share") return walletText("cashLedgerSourceRevenueShare");
    if (item.source == u"withdraw") return walletText("cashLedgerSourceWithdraw");
    if (item.source == u"refund_reversal") return walletText("cashLedgerSourceRefundReversal");
    if (item.source == u"admin_adjust") return walletText("cashLedgerSourceAdminAdjust");
    return item.source;
}

// The note and the general label are fallbacks. An entry with an order number and a note shows the
// order and the time, and the note is dropped; an entry with neither attribution, order nor usable
// note shows the label before its time.
QString cashLedgerTileSubtitle(const CashLedgerItem& item, const QString& languageCode) {
    QStringList parts;
    if (item.hasAttribution()) {
        parts.append(communityRole(item.communityName,
                                   item.roleLabel ? *item.roleLabel : walletText("cashRoleUnknownCommunity")));
    }
    if (present(item.orderNo)) parts.append(filled("cashLedgerOrderLabel", {{QStringLiteral("orderNo"), *item.orderNo}}));
    // The dereference relies on showServerWalletNote returning true just when a note exists.
    if (parts.isEmpty() && showServerWalletNote(item.note, languageCode)) parts.append(text::trimmed(*item.note));
    if (parts.isEmpty()) parts.append(walletText("walletLedgerCreatedAt"));
    parts.append(controls::formatLedgerTimestamp(item.createdAt));
    return parts.join(kJoin);
}

// The sign comes from isCredit alone, so amountFen has to be the size of the entry without a sign;
// a negative one would end up with two.
QString cashLedgerTileAmount(const CashLedgerItem& item) {
    return (item.isCredit() ? u'+' : u'-') + cashYuan(item.amountFen);
}

// Formats an entry once, so that a change of filter can regroup the rows without formatting again.
// The texts are bound to the language passed in, so a change of language needs new entries. Sign,
// tone and icon all follow isCredit and so agree with one another.
CashLedgerEntry cashLedgerEntry(const CashLedgerItem& item, const QString& languageCode) {
    return {item,
            {false, item.id, cashLedgerTileTitle(item), cashLedgerTileSubtitle(item, languageCode),
             cashLedgerTileAmount(item), item.isCredit() ? walletSuccess() : walletError(),
             item.isCredit() ? AppIconRole::addCircleOutline : AppIconRole::removeCircleOutline},
            cashMonthKeyOf(item.createdAt)};
}

// The way to build rows from scratch: month starts out empty, so the first matching entry gets a
// header. All items are formatted, even those the filter then leaves out.
QList<CashRow> cashLedgerRows(const QList<CashLedgerItem>& items, CashLedgerFilter filter, const QString& languageCode) {
    QList<CashLedgerEntry> entries;
    entries.reserve(items.size());
    for (const CashLedgerItem& item : items) entries.append(cashLedgerEntry(item, languageCode));
    QList<CashRow> rows;
    std::optional<QString> month;
    appendCashLedgerRows(rows, month, entries, filter);
    return rows;
}

// Appends tiles to rows and puts a header in front wherever the month changes. month is both input
// and output: it holds the month of the last header, so pass it on unchanged for a further page
// and clear it whenever rows is cleared.
void appendCashLedgerRows(QList<CashRow>& rows, std::optional<QString>& month, const QList<CashLedgerEntry>& entries,
                          CashLedgerFilter filter) {
    const QString header = walletText("cashLedgerMonthHeader");
    for (const CashLedgerEntry& entry : entries) {
        // Must come before the month test, or a month whose entries are all filtered out would
        // leave a header with no tiles.
        if (!matches(filter, entry.item)) continue;
        // If the last page ended in month A and the next brings A, A, B, this adds two tiles, a
        // header for B and one tile. An empty month differs from any key, even an empty one.
        // Entries must come grouped by month, since a month that returns later gets a second
        // header.
        if (month != entry.monthKey) {
            month = entry.monthKey;
            CashRow made;
            made.header = true;
            made.title = formatMonthKey(header, entry.monthKey);
            rows.append(std::move(made));
        }
        rows.append(entry.tile);
    }
}

// Picks title, icon and tone for the plan's state and writes the longer text to description, which
// must not be null. Each reason handled in the switch sets it.
CashLook cashWithdrawStateLook(const CashWithdrawPlan& plan, QString* description) {
    const QString month = formatMonthKey(walletText("cashLedgerMonthHeader"), plan.monthKey.value_or(QString()));
    const std::optional<CashWithdrawRequest>& request = plan.currentMonthRequest;
    // Without a request the amount is 0, so the texts can be filled without a further test.
    const QString amount = cashYuan(request ? request->amountFen : 0);
    const Values monthAmount{{QStringLiteral("month"), month}, {QStringLiteral("amount"), amount}};
    switch (plan.blockedReason) {
        case CashWithdrawBlockedReason::none:
            *description = walletText("cashWithdrawHistoryHint");
            return {filled("cashWithdrawReadyHint", {{QStringLiteral("minimum"), fenToYuan(plan.minAmountFen)}}),
                    AppIconRole::wallet, walletSuccess()};
        case CashWithdrawBlockedReason::belowMinimum:
            *description = walletText("cashWithdrawHistoryHint");
            // Takes the neutral outline colour rather than the error tone: too small a balance is
            // no failure.
            return {filled("cashWithdrawShortfallHint", {{QStringLiteral("shortfall"), fenToYuan(plan.shortfallFen)}}),
                    AppIconRole::wallet, cards::cardTheme().scheme().outline};
        // Paid and approved have their own texts. What remains is shown as pending, including a
        // plan that gives this reason but carries no request.
        case CashWithdrawBlockedReason::alreadyRequested:
            if (request && request->status == CashWithdrawStatus::paid) {
                *description = filled("cashWithdrawPaidHint", monthAmount);
                return {walletText("cashWithdrawStatusPaid"), AppIconRole::wallet, walletSuccess()};
            }
            if (request && request->status == CashWithdrawStatus::approved) {
                *description = filled("cashWithdrawApprovedHint", monthAmount);
                return {walletText("cashWithdrawStatusApproved"), AppIconRole::wallet, blue()};
            }
            *description = filled("cashWithdrawPendingHint", monthAmount);
            return {walletText("cashWithdrawStatusPending"), AppIconRole::wallet, orange()};
        case CashWithdrawBlockedReason::rejectedThisMonth: {
            // Safe to read without a request or a note; both cases give an empty text, as does a
            // note of blanks, and the fallback reason is then used.
            const QString note = request && request->reviewNote ? text::trimmed(*request->reviewNote) : QString();
            Values values = monthAmount;
            values.append({QStringLiteral("reason"), note.isEmpty() ? walletText("cashWithdrawRejectedReasonFallback") : note});
            *description = filled("cashWithdrawRejectedHint", values) + u' ' +
                           walletText(plan.canSubmit ? "cashWithdrawRejectedCanRetry" : "cashWithdrawRejectedMonthLocked");
            return {walletText("cashWithdrawStatusRejected"), AppIconRole::wallet, walletError()};
        }
    }
    // Reached just by a value outside the enum; description is then left as the caller had it.
    return {};
}

// Leaves out the request with the same id as the current one, which the status card already shows,
// and keeps the order of the rest. Without a current request the whole history comes back.
QList<CashWithdrawRequest> cashHistoryShown(const QList<CashWithdrawRequest>& history,
                                            const std::optional<CashWithdrawRequest>& current) {
    QList<CashWithdrawRequest> shown;
    for (const CashWithdrawRequest& request : history) {
        if (!current || request.id != current->id) shown.append(request);
    }
    return shown;
}

// The background is the status colour at 12 percent opacity, with the full colour for the text, so
// one colour per status serves both.
controls::AppPillLabel* cashStatusChip(CashWithdrawStatus status) {
    auto* chip = new controls::AppPillLabel(walletText(statusKey(status)));
    chip->setObjectName(QStringLiteral("cash-status-chip"));
    QColor background = statusColour(status);
    background.setAlphaF(0.12f);
    chip->setColours(background, statusColour(status));
    return chip;
}

// The children are made in the argument list, before the base card exists. This is why the
// builders are free functions and do not touch the object.
CashOverviewSection::CashOverviewSection(const CashSummary& summary, std::function<void()> onWithdraw, QWidget* parent)
    : SharedFeatureSectionCard(walletText("cashOverviewTitle"), nullptr, overviewChildren(summary, std::move(onWithdraw)),
                               parent) {
    setObjectName(QStringLiteral("cash-overview-section"));
}

CashRoleSection::CashRoleSection(const CashSummary& summary, QWidget* parent)
    : SharedFeatureSectionCard(walletText("cashRoleSectionTitle"), nullptr, roleChildren(summary), parent) {
    setObjectName(QStringLiteral("cash-role-section"));
}

CashSettlementSection::CashSettlementSection(const QList<CashSettlementItem>& items, bool hasMore, bool loadingMore,
                                             bool truncated, std::function<void()> onLoadMore, QWidget* parent)
    : SharedFeatureSectionCard(walletText("cashSettlementTitle"), nullptr,
                               settlementChildren(items, hasMore, loadingMore, truncated, std::move(onLoadMore)), parent) {
    setObjectName(QStringLiteral("cash-settlement-section"));
}

// hasRows must agree with the rows really shown below: it decides both whether the empty tile
// appears and how much space is left at the bottom.
CashLedgerHead::CashLedgerHead(bool hasRows, CashLedgerFilter filter, std::function<void(CashLedgerFilter)> onFilter,
                               QWidget* parent)
    : SharedFeatureSectionCard(walletText("cashLedgerTitle"), nullptr,
                               ledgerHeadChildren(hasRows, filter, std::move(onFilter)), parent) {
    setObjectName(QStringLiteral("cash-ledger-section"));
    // The rows follow a child gap below; without rows the foot goes on at once.
    layout()->setContentsMargins(kPadding, kPadding, kPadding, hasRows ? kChildGap : 0);
}

// Replaces the base's painting without calling it. The top corners are round and the bottom stays
// square, to meet the rows or the foot.
void CashLedgerHead::paintEvent(QPaintEvent*) { paintLedgerCardSlice(*this, true, false); }

// Closes the ledger card below the rows. It is needed even with nothing to show, because it brings
// the bottom padding and the round lower corners.
CashLedgerFoot::CashLedgerFoot(CashLedgerFilter filter, bool hasMore, bool loadingMore,
                               std::function<void()> onLoadMore, QWidget* parent)
    : SharedPanelSectionCard({controls::SharedPanelColors::fromTheme(cards::cardTheme()), {}, nullptr, false,
                              ledgerFootChildren(filter, hasMore, loadingMore, std::move(onLoadMore))},
                             parent) {
    setObjectName(QStringLiteral("cash-ledger-foot"));
    // Must mirror the two conditions in ledgerFootChildren. With no further page and no filter the
    // stack is empty, and a gap above it would be blank space; with a filter set the hint is there
    // and the gap sets it off from the rows.
    const bool empty = !hasMore && filter == CashLedgerFilter::all;
    layout()->setContentsMargins(kPadding, empty ? 0 : panels::SharedFeatureSectionCard::kChildGap, kPadding, kPadding);
}

// The counterpart of the head: square at the top, where the rows end, and round at the bottom.
void CashLedgerFoot::paintEvent(QPaintEvent*) { paintLedgerCardSlice(*this, false, true); }

CashWithdrawStatusSection::CashWithdrawStatusSection(const CashSummary& summary, std::function<void()> onWithdraw,
                                                     QWidget* parent)
    : SharedFeatureSectionCard(walletText("cashWithdrawSectionTitleStatus"), nullptr,
                               statusChildren(summary, std::move(onWithdraw)), parent) {
    setObjectName(QStringLiteral("cash-withdraw-status-section"));
}

CashWithdrawHistorySection::CashWithdrawHistorySection(const QList<CashWithdrawRequest>& history,
                                                       const std::optional<CashWithdrawRequest>& current,
                                                       QWidget* parent)
    : SharedFeatureSectionCard(walletText("cashWithdrawHistoryTitle"), nullptr, historyChildren(history, current),
                               parent) {
    setObjectName(QStringLiteral("cash-withdraw-history-section"));
}

}  // namespace quillory::wallet

#include "moc_cash_wallet_sections.cpp"
