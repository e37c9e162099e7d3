/*
 * Sorts the rhythm nodes of a story graph into acts with their beats and lets the user pick one of
 * them in a sheet. The groups reach a two-level model, a delegate paints each row from the model's
 * roles alone, and the tree view hands the id of a clicked row to a callback. That callback closes
 * the panel with the id, and the coroutine waiting on the sheet returns it to its caller. The
 * model never changes its groups after construction, which keeps row numbers and node pointers
 * valid for as long as it lives.
 */
#include "features/story/presentation/rhythm_node_picker_sheet.h"

#include "features/story/presentation/graph_sheet_form.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/panels/panel_text.h"
#include "shell/app_sheet.h"

#include <QHash>
#include <QHeaderView>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <memory>

namespace quillory::story {
namespace {

// The delegate's sizeHint and the sheet's sizeHint both count with these heights. A row height
// changed in one place only would leave the sheet too tall or too short for its rows.
constexpr int kTileHeight = 56;
constexpr int kHeadingHeight = 40;
constexpr int kNestIndent = 20;

bool chinese() { return l10n::AppLocalizations::of().languageCode() == u"zh"; }

bool bySortOrder(const database::StoryGraphNode& a, const database::StoryGraphNode& b) {
    return a.sortOrder < b.sortOrder;
}

// Non-finite values are turned away first because NaN would pass through the clamp. The clamp
// comes before the cast, since converting a double beyond the range of qint64 is undefined.
// Truncation goes towards zero: 3.9 gives 3 and -2.5 gives -2.
std::optional<qint64> chapterNumber(const json::Json& payload, std::string_view name) {
    const std::optional<double> number = sheetPayloadNumber(payload, name);
    if (!number || !std::isfinite(*number)) return std::nullopt;
    return qint64(std::trunc(std::clamp(*number, -1e15, 1e15)));
}

// Internal ids: 0 for a group row, group + 1 for its beats.
constexpr quintptr kGroupRow = 0;

}  // namespace

// Works in two passes over indexes into the sorted vectors: edges place beats first, then the
// payload's block reference places those that no edge reached. Nodes of other types are ignored.
std::vector<RhythmNodePickerGroup> buildRhythmPickerGroups(const StoryGraphBundle& bundle) {
    std::vector<database::StoryGraphNode> acts;
    std::vector<database::StoryGraphNode> beats;
    for (const database::StoryGraphNode& node : bundle.nodes) {
        if (node.nodeType == u"rhythm_major") acts.push_back(node);
        if (node.nodeType == u"rhythm_minor") beats.push_back(node);
    }
    // The stable sort keeps nodes of equal sortOrder in the order the bundle lists them.
    std::stable_sort(acts.begin(), acts.end(), bySortOrder);
    std::stable_sort(beats.begin(), beats.end(), bySortOrder);
    QHash<QString, std::size_t> actById;
    QHash<QString, std::size_t> actByBlock;
    for (std::size_t i = 0; i < acts.size(); ++i) {
        actById.insert(acts[i].id, i);
        // A QHash insert replaces an earlier entry, so when two acts name the same block, the
        // later one in sort order receives its beats.
        if (acts[i].blockId) actByBlock.insert(*acts[i].blockId, i);
    }
    QHash<QString, std::size_t> beatById;
    for (std::size_t i = 0; i < beats.size(); ++i) beatById.insert(beats[i].id, i);

    std::vector<std::vector<database::StoryGraphNode>> children(acts.size());
    std::vector<bool> placed(beats.size(), false);
    for (const database::StoryGraphEdge& edge : bundle.edges) {
        if (edge.edgeType != u"major_to_minor") continue;
        const auto act = actById.constFind(edge.fromNodeId);
        const auto beat = beatById.constFind(edge.toNodeId);
        // Edges whose ends are not a known act and a known beat are skipped, so a dangling edge
        // leaves its beat to the second pass.
        if (act == actById.cend() || beat == beatById.cend()) continue;
        // The beat is copied, not moved, because edges from two acts list it under both.
        children[*act].push_back(beats[*beat]);
        placed[*beat] = true;
    }
    std::vector<database::StoryGraphNode> unplaced;
    for (std::size_t i = 0; i < beats.size(); ++i) {
        if (placed[i]) continue;
        const std::optional<QString> parent = sheetPayloadText(decodeSheetPayload(beats[i].payloadJson), "parentBlockId");
        // A missing or empty parent goes straight to cend() without a lookup, which the next test
        // treats like an unknown block.
        const auto act = parent && !parent->isEmpty() ? actByBlock.constFind(*parent) : actByBlock.cend();
        if (act != actByBlock.cend()) {
            children[*act].push_back(beats[i]);
        } else {
            unplaced.push_back(beats[i]);
        }
    }
    std::vector<RhythmNodePickerGroup> groups;
    groups.reserve(acts.size() + 1);
    for (std::size_t i = 0; i < acts.size(); ++i) {
        // The children arrive in edge order with the second pass appended, so they need sorting
        // again. Edges giving sortOrder 5 and 2 and a block reference giving 3 end up as 2, 3, 5.
        std::stable_sort(children[i].begin(), children[i].end(), bySortOrder);
        // An act without beats still gets its group, so it can be picked itself.
        groups.push_back({acts[i], std::move(children[i])});
    }
    if (!unplaced.empty()) groups.push_back({std::nullopt, std::move(unplaced)});
    return groups;
}

// A startChapter of 3.7 and an endChapter of 9 give "3-9".
std::optional<QString> formatRhythmChapterLabel(const database::StoryGraphNode& node) {
    const json::Json payload = decodeSheetPayload(node.payloadJson);
    const std::optional<qint64> start = chapterNumber(payload, "startChapter");
    const std::optional<qint64> end = chapterNumber(payload, "endChapter");
    if (!start || !end) return std::nullopt;
    return QString::number(*start) + u'-' + QString::number(*end);
}

RhythmNodePickerModel::RhythmNodePickerModel(std::vector<RhythmNodePickerGroup> groups,
                                             std::optional<QString> selectedId, QObject* parent)
    : QAbstractItemModel(parent), groups_(std::move(groups)), selectedId_(std::move(selectedId)) {}

// The internal id carries the parent: 0 marks a group row, and a beat holds its group's row plus
// one. The third beat of the second group thus has row 2 and id 2. hasIndex checks the bounds
// through rowCount, so a beat asked for children yields an invalid index.
QModelIndex RhythmNodePickerModel::index(int row, int column, const QModelIndex& parent) const {
    if (!hasIndex(row, column, parent)) return {};
    if (!parent.isValid()) return createIndex(row, column, kGroupRow);
    return createIndex(row, column, quintptr(parent.row()) + 1);
}

// Undoes the offset of index(): id 2 leads back to group row 1. The parent is given in column 0,
// the one column whose rows have children in rowCount.
QModelIndex RhythmNodePickerModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == kGroupRow) return {};
    return createIndex(int(child.internalId() - 1), 0, kGroupRow);
}

int RhythmNodePickerModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) return int(groups_.size());
    if (parent.internalId() != kGroupRow || parent.column() != 0) return 0;
    return int(groups_.at(std::size_t(parent.row())).nodes.size());
}

int RhythmNodePickerModel::columnCount(const QModelIndex&) const { return 1; }

// Returns null both for an invalid index and for the group without a header, so callers that must
// tell these apart check the index first. The pointer leads into groups_ and is not owned by the
// caller.
const database::StoryGraphNode* RhythmNodePickerModel::nodeAt(const QModelIndex& index) const {
    if (!index.isValid()) return nullptr;
    if (index.internalId() == kGroupRow) {
        const RhythmNodePickerGroup& group = groups_.at(std::size_t(index.row()));
        return group.header ? &*group.header : nullptr;
    }
    return &groups_.at(std::size_t(index.internalId() - 1)).nodes.at(std::size_t(index.row()));
}

QVariant RhythmNodePickerModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
    const database::StoryGraphNode* node = nodeAt(index);
    const bool zh = chinese();
    // The index was checked above, so a missing node can here only mean the headerless group.
    if (!node) {
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
            return zh ? QStringLiteral("未归类小节奏") : QStringLiteral("Unlinked Minor Beats");
        }
        if (role == HeadingRole) return true;
        return {};
    }
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return node->label;
        case NodeIdRole:
            return node->id;
        case SelectedRole:
            // An empty optional equals no id, so without a selection no row is marked.
            return selectedId_ == node->id;
        case HeadingRole:
            return false;
        case KindLineRole: {
            QString line = node->nodeType == u"rhythm_major" ? (zh ? QStringLiteral("大节奏") : QStringLiteral("Major Beat"))
                                                             : (zh ? QStringLiteral("小节奏") : QStringLiteral("Minor Beat"));
            // With both chapters known the line reads like "Major Beat · 3-9"; otherwise the kind
            // stands alone.
            if (const std::optional<QString> chapters = formatRhythmChapterLabel(*node)) {
                line += QStringLiteral(" · ") + *chapters;
            }
            return line;
        }
        default:
            return {};
    }
}

Qt::ItemFlags RhythmNodePickerModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // The heading is enabled but not selectable. Its clicks still reach pickRow, which drops them
    // because the heading has no node id.
    return nodeAt(index) ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsEnabled;
}

// Paints the whole row without calling the base class, so the style adds no selection or focus
// marks of its own. The chosen row shows through SelectedRole instead.
void RhythmNodePickerTileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    const bool nested = index.parent().isValid();
    const bool heading = index.data(RhythmNodePickerModel::HeadingRole).toBool();
    const QFont base = option.widget ? option.widget->font() : option.font;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QRect box = option.rect;
    painter->fillRect(box, scheme.surfaceContainerLow);
    if (nested) {
        painter->fillRect(QRect(box.left() + 16, box.top(), 2, box.height()), scheme.outlineVariant);
        // Moves the content of a beat to 36 pixels from the row's edge (16 + 20). The separator
        // and the hover tint below start there too, leaving the vertical line uncovered.
        box.setLeft(box.left() + 16 + kNestIndent);
        // The first beat gets no separator, as it follows its act directly.
        if (index.row() > 0) painter->fillRect(QRect(box.left(), box.top(), box.width() - 12, 1), scheme.outlineVariant);
    } else {
        box.setLeft(box.left() + 12);
    }
    if (option.state & QStyle::State_MouseOver && !heading) {
        painter->fillRect(box, appearance::withAlpha(scheme.primary, 0.06));
    }
    if (heading) {
        painter->setFont(panels::panelFont(base, 14, 600));
        painter->setPen(scheme.onSurfaceVariant);
        painter->drawText(box.adjusted(0, 0, -12, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data(Qt::DisplayRole).toString());
        // The early return needs its own restore to match the save above.
        painter->restore();
        return;
    }
    const bool selected = index.data(RhythmNodePickerModel::SelectedRole).toBool();
    const QColor mark = selected ? scheme.primary : scheme.onSurfaceVariant;
    const QRect radio(box.left(), box.center().y() - 10, 20, 20);
    appearance::AppIcon::icon(selected ? appearance::AppIconRole::radioChecked : appearance::AppIconRole::radioUnchecked,
                              mark, 20)
        .paint(painter, radio);
    // The 24 pixels cover the gap of 12 after the radio mark and a margin of about 12 at the
    // right.
    const QRect text(radio.right() + 12, box.top(), box.right() - radio.right() - 24, box.height());
    const QFont titleFont = panels::panelFont(base, 15, selected ? 600 : 500);
    const QFont lineFont = panels::panelFont(base, 12, 400);
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics lineMetrics(lineFont);
    // Centres title, gap and kind line as one block: heights of 18 and 14 make 34 with the gap, so
    // the title starts 17 above the centre.
    const int top = text.center().y() - (titleMetrics.height() + 2 + lineMetrics.height()) / 2;
    painter->setFont(titleFont);
    painter->setPen(selected ? scheme.primary : scheme.onSurface);
    painter->drawText(QRect(text.left(), top, text.width(), titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      titleMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, text.width()));
    painter->setFont(lineFont);
    painter->setPen(scheme.onSurfaceVariant);
    painter->drawText(QRect(text.left(), top + titleMetrics.height() + 2, text.width(), lineMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      lineMetrics.elidedText(index.data(RhythmNodePickerModel::KindLineRole).toString(),
                                             Qt::ElideRight, text.width()));
    painter->restore();
}

QSize RhythmNodePickerTileDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const bool heading = index.data(RhythmNodePickerModel::HeadingRole).toBool();
    return {option.rect.width(), heading ? kHeadingHeight : kTileHeight};
}

RhythmNodePickerSheet::RhythmNodePickerSheet(std::vector<RhythmNodePickerGroup> groups,
                                             std::optional<QString> selectedId,
                                             std::function<void(const QString&)> onPick, QWidget* parent)
    : QTreeView(parent), onPick_(std::move(onPick)) {
    setObjectName(QStringLiteral("rhythm-node-picker"));
    setHeaderHidden(true);
    setRootIsDecorated(false);
    // The delegate draws the nesting itself, so the view must not indent the beats a second time.
    setIndentation(0);
    // The user cannot fold a group; together with expandAll below this keeps the beats in view, as
    // sizeHint assumes.
    setItemsExpandable(false);
    setUniformRowHeights(false);
    setFrameShape(QFrame::NoFrame);
    // The view keeps no selection of its own: a pick closes the sheet, and the mark comes from the
    // model.
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    model_ = new RhythmNodePickerModel(std::move(groups), std::move(selectedId), this);
    setModel(model_);
    setItemDelegate(new RhythmNodePickerTileDelegate(this));
    // Must follow setModel, because it expands the rows the view has at that moment.
    expandAll();
    setMaximumHeight(kMaxHeight);
    connect(this, &QTreeView::clicked, this, &RhythmNodePickerSheet::pickRow);
    // activated brings keyboard picks to the same handler as clicks.
    connect(this, &QTreeView::activated, this, &RhythmNodePickerSheet::pickRow);
}

// Adds up the row heights from the model, without waiting for a layout. Two acts with three beats
// in all make 5 × 56 = 280, and one unlinked beat adds 40 + 56 for 376. Above kMaxHeight the rows
// scroll.
QSize RhythmNodePickerSheet::sizeHint() const {
    int height = 0;
    for (int group = 0; group < model_->rowCount(); ++group) {
        const QModelIndex head = model_->index(group, 0);
        height += head.data(RhythmNodePickerModel::HeadingRole).toBool() ? kHeadingHeight : kTileHeight;
        height += model_->rowCount(head) * kTileHeight;
    }
    return {520, std::min(height + 2 * frameWidth(), kMaxHeight)};
}

void RhythmNodePickerSheet::pickRow(const QModelIndex& index) {
    const QString id = index.data(RhythmNodePickerModel::NodeIdRole).toString();
    if (!id.isEmpty() && onPick_) onPick_(id);
}

QCoro::Task<std::optional<QString>> showRhythmNodePickerSheet(QWidget* context,
                                                              std::vector<RhythmNodePickerGroup> groups,
                                                              std::optional<QString> selectedId) {
    const QPointer<QWidget> owner(context);
    if (owner.isNull()) co_return std::nullopt;
    app::AppSheetConfig config;
    config.title = l10n::textOf(QStringLiteral("bondInspectorRhythmPickerTitle"));
    config.showHeader = true;
    config.maxWidth = 560;
    config.showDragHandle = true;
    config.contentTopPadding = 12;
    config.contentKey = QStringLiteral("bond-rhythm-picker-sheet");
    // The content callable may be copied, and the copies share these groups. Each sheet gets its
    // own copy of them, so building the content again would find them intact.
    const auto held = std::make_shared<std::vector<RhythmNodePickerGroup>>(std::move(groups));
    const app::AppPanelContent content = [held, selectedId](app::AppPanel& panel) -> QWidget* {
        app::AppPanel* handle = &panel;
        return new RhythmNodePickerSheet(*held, selectedId, [handle](const QString& id) { handle->close(id); });
    };
    QCoro::Task<std::optional<QVariant>> shown =
        app::AppSheet::show(app::AppSurfaceContext::of(owner.data()), std::move(config), content);
    const std::optional<QVariant> closed = co_await shown;
    // A result with an empty id counts as a dismissal, so the caller never receives an empty
    // string as a choice.
    if (!closed || closed->toString().isEmpty()) co_return std::nullopt;
    co_return closed->toString();
}

}  // namespace quillory::story

#include "moc_rhythm_node_picker_sheet.cpp"
