/*
 * Shows the rules of a world graph by category, with a tile for each category and the details of
 * the selected one. The stored nodes are the source of everything: a rebuild filters and sorts
 * them, counts the rules per category, creates the tiles and then fills the details. Selecting a
 * category keeps the tiles and only changes their state and the details. A rule's category and
 * content are read from its payload whenever they are needed, so there is no second copy to keep
 * in step. Choosing a rule opens a sheet through a static coroutine that works on its own copy of
 * the node.
 */
#include "features/library/presentation/library_world_outline_preview.h"

#include "core/text.h"
#include "core/uncaught_failure.h"
#include "features/library/presentation/library_design_preview_detail.h"
#include "features/library/presentation/library_design_preview_panes.h"
#include "features/library/presentation/library_design_preview_payload.h"
#include "features/story_bible/presentation/library_localized_text.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/panels/panel_text.h"
#include "shell/app_sheet.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace quillory::library {
namespace {

constexpr int kWorldPreviewIconSide = 16;
constexpr int kWorldSheetBodyPixelSize = 16;
constexpr double kWorldSheetBodyLineHeight = 1.6;
constexpr double kWorldSheetHeightFraction = 0.6;

// Callers give both the English and the Chinese wording along with the key; args fill placeholders
// such as {count}.
QString worldPreviewText(const QString& key, const QString& english, const QString& chinese,
                         const l10n::TextArgs& args = {}) {
    return libraryLocalizedText(LibraryTextContext::current(), key, english, chinese, args);
}

// Shared by the rule rows and the rule sheet, so that a rule without content reads the same in
// both.
QString worldPreviewEmptyContent() {
    return worldPreviewText(QStringLiteral("workWorldRuleDetailEmpty"), QStringLiteral("No content yet"),
                            QStringLiteral("暂无设定内容"));
}

QIcon worldPreviewCategoryIcon(story::WorldEntryCategory category, const QColor& colour) {
    using appearance::AppIconRole;
    using story::WorldEntryCategory;
    // The start value is the icon for rules, which is why that case only breaks. A value outside
    // the cases below would get this icon too.
    AppIconRole role = AppIconRole::ruleList;
    switch (category) {
        case WorldEntryCategory::rule:
            break;
        case WorldEntryCategory::region:
            role = AppIconRole::map;
            break;
        case WorldEntryCategory::item:
            role = AppIconRole::box;
            break;
        case WorldEntryCategory::technique:
            role = AppIconRole::autoAwesome;
            break;
        case WorldEntryCategory::growth:
            role = AppIconRole::trendingUp;
            break;
        case WorldEntryCategory::faction:
            role = AppIconRole::groups;
            break;
    }
    return appearance::AppIcon::icon(role, colour, kWorldPreviewIconSide);
}

// The rule sheet's content, filling the sheet.
QWidget* worldPreviewRuleSheet(const database::StoryGraphNode& node) {
    const appearance::AppTheme& theme = cards::cardTheme();
    // The three parts belong together: widgets are added to the column, the column lays out the
    // body, and the scroll area is what the function returns.
    const auto [scroll, body, column] = designPreviewSheetColumn(QStringLiteral("world-preview-rule-sheet"));
    QLabel* title = panels::panelLabel(node.label, theme.textStyles().headlineMedium.pixelSize, QFont::Bold,
                                       theme.scheme().onSurface, body);
    title->setObjectName(QStringLiteral("world-preview-rule-title"));
    title->setWordWrap(true);
    column->addWidget(title);
    auto* chip = new BondDetailChip(worldOutlineCategoryLabel(WorldOutlinePreview::categoryOf(node)), body);
    chip->setObjectName(QStringLiteral("world-preview-rule-category"));
    column->addWidget(chip, 0, Qt::AlignLeft);
    // Tested twice below: an empty content is shown as the placeholder and in the dimmer variant
    // colour, so it doesn't look like text of the rule.
    const QString content = WorldOutlinePreview::ruleContent(node);
    // The label starts empty because its text may only be set once its format is.
    QLabel* text = panels::panelLabel({}, kWorldSheetBodyPixelSize, QFont::Normal,
                                      content.isEmpty() ? theme.scheme().onSurfaceVariant : theme.scheme().onSurface,
                                      body);
    text->setObjectName(QStringLiteral("world-preview-rule-content"));
    // Set before the text, so that Qt takes the text as rich text instead of guessing from its
    // content.
    text->setTextFormat(Qt::RichText);
    text->setText(designPreviewSpacedText(content.isEmpty() ? worldPreviewEmptyContent() : content,
                                          kWorldSheetBodyLineHeight));
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    column->addWidget(text);
    // Takes up the spare height, so that a short rule stays at the top of the sheet.
    column->addStretch(1);
    // The body goes in after its layout is filled, and from here on the scroll area owns it.
    scroll->setWidget(body);
    return scroll;
}

}  // namespace

QString worldOutlineCategoryLabel(story::WorldEntryCategory category) {
    using story::WorldEntryCategory;
    switch (category) {
        case WorldEntryCategory::rule:
            return worldPreviewText(QStringLiteral("workWorldCategoryRule"), QStringLiteral("Rules"),
                                    QStringLiteral("基础规则"));
        case WorldEntryCategory::region:
            return worldPreviewText(QStringLiteral("workWorldCategoryRegion"), QStringLiteral("Regions"),
                                    QStringLiteral("地域"));
        case WorldEntryCategory::item:
            return worldPreviewText(QStringLiteral("workWorldCategoryItem"), QStringLiteral("Items"),
                                    QStringLiteral("物品"));
        case WorldEntryCategory::technique:
            return worldPreviewText(QStringLiteral("workWorldCategoryTechnique"), QStringLiteral("Techniques"),
                                    QStringLiteral("功法"));
        case WorldEntryCategory::growth:
            return worldPreviewText(QStringLiteral("workWorldCategoryGrowth"), QStringLiteral("Progression"),
                                    QStringLiteral("成长体系"));
        case WorldEntryCategory::faction:
            return worldPreviewText(QStringLiteral("workWorldCategoryFaction"), QStringLiteral("Factions"),
                                    QStringLiteral("势力"));
    }
    // Reached only by a value outside the cases above, since each of them returns.
    return {};
}

WorldOutlinePreview::WorldOutlinePreview(std::vector<database::StoryGraphNode> nodes, QString emptyMessage,
                                         QWidget* parent)
    : QWidget(parent), nodes_(std::move(nodes)), emptyMessage_(std::move(emptyMessage)) {
    setObjectName(QStringLiteral("world-outline-preview"));
    // The layout must exist before rebuild(), which adds the content through layout().
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

// Discards all tiles and rows and makes new ones. The selected category is kept even if the new
// nodes have no rule in it; its details then show the empty message.
void WorldOutlinePreview::setNodes(std::vector<database::StoryGraphNode> nodes) {
    nodes_ = std::move(nodes);
    rebuild();
}

// Returns copies, so the result doesn't depend on nodes_ afterwards, but pointers or references
// into it last only as long as the returned vector.
std::vector<database::StoryGraphNode> WorldOutlinePreview::sortedRules() const {
    std::vector<database::StoryGraphNode> rules;
    std::ranges::copy_if(nodes_, std::back_inserter(rules),
                         [](const database::StoryGraphNode& node) { return node.nodeType == u"world_rule"; });
    // The sort is stable, so rules with equal sort order stay in the order of nodes_: A, B and C
    // with orders 2, 1 and 1 come out as B, C, A.
    std::ranges::stable_sort(rules, {}, &database::StoryGraphNode::sortOrder);
    return rules;
}

// A payload without a readable category is passed on as an empty string, so
// worldEntryCategoryFromPayload decides where such a rule belongs.
story::WorldEntryCategory WorldOutlinePreview::categoryOf(const database::StoryGraphNode& node) {
    const json::Json payload = designPreviewPayloadOf(node);
    return story::worldEntryCategoryFromPayload(json::readString(payload, "category").value_or(QString()));
}

QString WorldOutlinePreview::ruleContent(const database::StoryGraphNode& node) {
    const json::Json payload = designPreviewPayloadOf(node);
    std::optional<QString> content = designPreviewValueText(payload, "content");
    // The summary is read only if the content yields no value at all. Trimming comes after that
    // choice, so a chosen text of nothing but blanks ends up empty and does not lead to another
    // attempt.
    if (!content) content = designPreviewValueText(payload, "summary");
    return text::trimmed(content.value_or(QString()));
}

// Replaces whatever is shown, in the constructor and for new nodes. Afterwards content_ is either
// the empty label or the same widget as panes_.
void WorldOutlinePreview::rebuild() {
    if (content_ != nullptr) designPreviewDiscard(content_);
    // The panes and the tiles belong to the content just discarded, so these pointers are reset
    // before the early return below can leave them stale.
    panes_ = nullptr;
    categoryTiles_.clear();
    const std::vector<database::StoryGraphNode> rules = sortedRules();
    // Nodes of other types don't count here: a graph without a single rule gets the message
    // instead of six zeros. panes_ stays null, so showSelectedRules() must not be called in this
    // branch.
    if (rules.empty()) {
        content_ = designPreviewEmptyLabel(emptyMessage_, this);
        content_->setObjectName(QStringLiteral("world-preview-empty"));
        layout()->addWidget(content_);
        return;
    }
    // The fixed height makes room for the six categories: 6 * 38 + 40 = 268.
    panes_ = new DesignPreviewPanes(kHeight, this);
    content_ = panes_;
    // Tiles are appended in the order of kWorldEntryCategories, which selectCategory() relies on
    // to match them by index. A category without rules gets a tile as well.
    for (const story::WorldEntryCategory category : story::kWorldEntryCategories) {
        // With two rules in one category and one in another, the counts are 2, 1 and four times 0.
        const auto count = std::ranges::count_if(
            rules, [category](const database::StoryGraphNode& node) { return categoryOf(node) == category; });
        DesignPreviewItemTile* tile = buildCategoryRow(category, static_cast<int>(count));
        tile->setSelected(category == selectedCategory_);
        categoryTiles_ << tile;
        panes_->addItem(tile);
    }
    // Needs panes_ to be set already, as it writes the details into it.
    showSelectedRules();
    layout()->addWidget(content_);
}

void WorldOutlinePreview::selectCategory(story::WorldEntryCategory category) {
    // Stored first, because showSelectedRules() reads the member and not the parameter.
    selectedCategory_ = category;
    for (int index = 0; index < categoryTiles_.size(); ++index) {
        // The tile at an index stands for the category at the same index, so skipping or
        // reordering tiles in rebuild() would mark the wrong one.
        categoryTiles_[index]->setSelected(story::kWorldEntryCategories[index] == category);
    }
    showSelectedRules();
}

void WorldOutlinePreview::showSelectedRules() {
    DesignPreviewDetail detail;
    detail.title = worldOutlineCategoryLabel(selectedCategory_);
    // The filter keeps the sorted order, so the rows of a category follow the rules' sort order.
    for (const database::StoryGraphNode& node : sortedRules()) {
        if (categoryOf(node) == selectedCategory_) detail.rows << buildRuleRow(node);
    }
    // Must follow the loop, since the number is that of the rows just added; three rows give
    // "Rules: 3" in English.
    detail.count = worldPreviewText(QStringLiteral("workWorldRulesCount"), QStringLiteral("Rules: {count}"),
                                    QStringLiteral("共 {count} 条"),
                                    {{QStringLiteral("count"), QString::number(detail.rows.size())}});
    // Set in either case, with or without rows; showDetail() gets both and decides.
    detail.emptyMessage = worldPreviewText(QStringLiteral("workWorldNoCategoryRules"),
                                           QStringLiteral("No rules in this category"),
                                           QStringLiteral("该分类暂无规则"));
    panes_->showDetail(detail);
}

DesignPreviewItemTile* WorldOutlinePreview::buildCategoryRow(story::WorldEntryCategory category, int ruleCount) {
    const appearance::AppTheme& theme = cards::cardTheme();
    auto* tile = new DesignPreviewItemTile(worldOutlineCategoryLabel(category), {});
    tile->setObjectName(QStringLiteral("world-preview-category-") + story::worldEntryCategoryName(category));
    auto* icon = new QLabel;
    icon->setFixedSize(kWorldPreviewIconSide, kWorldPreviewIconSide);
    tile->setLeading(icon);
    // The icon label gets its pixmap only here, in the primary colour when selected and in the
    // variant colour otherwise. The scheme is fetched on each call, so a change of selection uses
    // the colours that are current then.
    tile->setOnSelectedChanged([icon, category](bool selected) {
        const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
        icon->setPixmap(worldPreviewCategoryIcon(category, selected ? scheme.primary : scheme.onSurfaceVariant)
                            .pixmap(QSize(kWorldPreviewIconSide, kWorldPreviewIconSide)));
    });
    QLabel* count = panels::panelLabel(QString::number(ruleCount), theme.textStyles().bodySmall.pixelSize,
                                       QFont::Normal, theme.scheme().onSurfaceVariant, nullptr);
    count->setObjectName(QStringLiteral("world-preview-category-count"));
    tile->setTrailing(count);
    // The guard makes a tap do nothing once the preview has been destroyed.
    const QPointer<WorldOutlinePreview> self(this);
    tile->setOnTap([self, category] {
        if (self) self->selectCategory(category);
    });
    return tile;
}

QWidget* WorldOutlinePreview::buildRuleRow(const database::StoryGraphNode& node) {
    const QString content = ruleContent(node);
    const QPointer<QWidget> anchor(this);
    // The callback holds the node by value. The reference given to this method points into the
    // temporary list of showSelectedRules(), which is gone before the row can be used.
    auto* row = new DesignPreviewDetailRow(node.label, content.isEmpty() ? worldPreviewEmptyContent() : content,
                                           [anchor, node] {
                                               spawnReported(openRuleDetailSheet(anchor, node),
                                                             QStringLiteral("world-preview-rule-sheet"));
                                           });
    row->setObjectName(QStringLiteral("world-preview-rule-") + node.id);
    return row;
}

// Static and with by-value parameters, so the coroutine uses neither the row nor the preview
// itself, both of which can disappear while the sheet is open.
QCoro::Task<void> WorldOutlinePreview::openRuleDetailSheet(QPointer<QWidget> anchor, database::StoryGraphNode node) {
    // Without the preview there is no widget to take the sheet's surface context from, so nothing
    // opens.
    if (anchor.isNull()) co_return;
    // Builds the widget only when the sheet asks for it, from a copy of the node, so later changes
    // to the preview's nodes don't reach an open sheet.
    const app::AppPanelContent content = [node](app::AppPanel&) -> QWidget* { return worldPreviewRuleSheet(node); };
    QCoro::Task<std::optional<QVariant>> showing =
        app::AppSheet::showContent(app::AppSurfaceContext::of(anchor.data()), content,
                                   QStringLiteral("world-preview-sheet-surface"), kWorldSheetHeightFraction);
    // The result is not used. Waiting keeps content alive in the coroutine's frame and lets a
    // failure reach spawnReported().
    co_await showing;
}

}  // namespace quillory::library

#include "moc_library_world_outline_preview.cpp"
