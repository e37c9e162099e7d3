/*
 * Builds the read-only view of one world node and runs it as a sheet. showWorldReaderSheet keeps
 * its own copies of the node and the tree, and the sheet's content builder makes the widget from
 * them, so later changes to the caller's tree don't reach an open reader. The widget copies the
 * strings it shows while it is being built and keeps no pointer to a node. Closing runs from the
 * button through onClose to the panel, after which the awaiting coroutine ends.
 */
#include "features/story_bible/presentation/world_reader_sheet.h"

#include "features/story_bible/presentation/library_localized_text.h"
#include "features/story_bible/presentation/world_entry_category_label.h"
#include "features/story_bible/presentation/world_workspace_texts.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/app_chips.h"
#include "shared/controls/flow_layout.h"
#include "shared/panels/panel_box.h"
#include "shared/panels/panel_text.h"
#include "shared/tree_canvas/tree_reader_breadcrumb.h"
#include "shell/app_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace quillory::story_bible {
namespace {

constexpr double kReaderHeightFraction = 0.7;

}  // namespace

// A node without an entry is a collection, so its text is computed from its children. For an
// entry, empty content is replaced by the hint, so the sheet doesn't open on a blank card.
QString worldReaderBody(const WorldOutlineNode& node) {
    if (!node.entry) return worldCollectionSummary(node);
    const QString text = worldEntryContent(*node.entry);
    return text.isEmpty() ? worldEmptyEntryText() : text;
}

// The node and the path pointers are read only during construction, so they need to stay valid
// just that long. body_ and highlighted_ are set in the initialiser list because the card below
// takes its text and colours from them.
WorldOutlineReaderSheet::WorldOutlineReaderSheet(const WorldOutlineNode& node,
                                                 const std::vector<const WorldOutlineNode*>& path,
                                                 std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), body_(worldReaderBody(node)), highlighted_(node.entry.has_value()) {
    setObjectName(QStringLiteral("world-outline-reader-surface"));
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(10);

    auto* head = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(6);
    // A path of one holds only the root, whose crumb would repeat the title below it. breadcrumb_
    // then stays empty and no crumb widget is made; a path of three gives three crumbs.
    if (path.size() >= 2) {
        for (const WorldOutlineNode* each : path) breadcrumb_ << each->title;
        QWidget* crumbs = tree_canvas::treeReaderBreadcrumb(breadcrumb_, QStringLiteral("world-reader-breadcrumb"), this);
        titles->addWidget(crumbs);
    }
    QLabel* title = panels::panelLabel(node.title, 20, 700, scheme.onSurface, this);
    title->setObjectName(QStringLiteral("world-reader-title"));
    title->setWordWrap(true);
    titles->addWidget(title);
    head->addLayout(titles, 1);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("world-reader-close"));
    close->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::close));
    close->setAutoRaise(true);
    close->setToolTip(library::libraryLocalizedText(library::LibraryTextContext::current(),
                                                    QStringLiteral("worldWorkspaceReaderClose"), QStringLiteral("Close"),
                                                    QStringLiteral("关闭")));
    // Calling an empty std::function throws, so a sheet built without onClose has a button that
    // does nothing.
    connect(close, &QToolButton::clicked, this, [onClose = std::move(onClose)] {
        if (onClose) onClose();
    });
    head->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(head);

    // The level chip is always first. A group skips the category chip even when its category is
    // set, and the entry count is added only at category level.
    chips_ << worldLevelLabel(node.level);
    if (node.category && !node.isGroup) chips_ << worldEntryCategoryLabel(*node.category);
    if (node.level == WorldNodeLevel::category) chips_ << worldEntryBadgeLabel(node.entryCount());
    auto* chipRow = new QWidget(this);
    chipRow->setObjectName(QStringLiteral("world-reader-chips"));
    auto* chipFlow = new controls::FlowLayout(6, chipRow);
    for (const QString& chip : chips_) chipFlow->addWidget(new controls::AppPillLabel(chip, chipRow));
    column->addWidget(chipRow);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("world-reader-content"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    // Made without a parent because setWidget below hands it to the scroll area, which then owns
    // it. As the area is resizable, this widget follows the viewport's width and long text wraps
    // instead of needing the hidden horizontal bar.
    auto* inner = new QWidget;
    inner->setAutoFillBackground(false);
    auto* innerColumn = new QVBoxLayout(inner);
    innerColumn->setContentsMargins(0, 0, 0, 0);
    auto* card = new panels::PanelBox(16, highlighted_ ? scheme.primaryContainer : scheme.surfaceContainerHigh,
                                      scheme.outlineVariant, inner);
    card->setObjectName(QStringLiteral("world-reader-section"));
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(16, 14, 16, 14);
    QLabel* text = panels::panelLabel(body_, 14, 400,
                                      highlighted_ ? scheme.onPrimaryContainer : scheme.onSurface, card);
    text->setObjectName(QStringLiteral("world-reader-text"));
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    cardColumn->addWidget(text);
    innerColumn->addWidget(card);
    // Takes up the spare height, so a short text keeps its card at the top instead of stretching
    // it.
    innerColumn->addStretch(1);
    scroll->setWidget(inner);
    column->addWidget(scroll, 1);
}

// Node and tree are taken by value since the coroutine outlives the call that started it. A null
// context ends it at once without a sheet.
QCoro::Task<void> showWorldReaderSheet(QWidget* context, WorldOutlineNode node, WorldOutlineNode tree) {
    const QPointer<QWidget> owner(context);
    if (owner.isNull()) co_return;
    // The path handed to the widget points into this tree copy, so the builder shares ownership of
    // it. Copying the std::function then copies one pointer and not the whole tree.
    const auto held = std::make_shared<std::pair<WorldOutlineNode, WorldOutlineNode>>(std::move(node), std::move(tree));
    const app::AppPanelContent content = [held](app::AppPanel& panel) -> QWidget* {
        app::AppPanel* handle = &panel;
        return new WorldOutlineReaderSheet(held->first, worldPathWithin(held->second, held->first.id),
                                           [handle] { handle->close(); });
    };
    QCoro::Task<std::optional<QVariant>> shown =
        app::AppSheet::showContent(app::AppSurfaceContext::of(owner.data()), content,
                                   QStringLiteral("world-outline-reader-sheet"), kReaderHeightFraction);
    // Waits for the sheet to close and drops its result, as reading gives nothing back.
    co_await shown;
}

}  // namespace quillory::story_bible

#include "moc_world_reader_sheet.cpp"
