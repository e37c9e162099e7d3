/*
 * Builds the two pop-up menus as grids of self-painted tiles and carries out their edits on the
 * editor state. A tap on a list tile goes through toggleListType to formatNodes, then refresh
 * reads the document again to decide which tile is highlighted. A tap on a table tile goes to
 * insertTableBlock, which assembles the table with buildEmptyTableBlock and applies a single
 * transaction. The list menu works on the selection it was opened with, while the table menu uses
 * the caret the state has at the moment of the tap. Both hold the state through a QPointer, so a
 * tap after the state is destroyed does nothing.
 */
#include "features/editor/presentation/document/document_list_table_menus.h"

#include "features/editor/presentation/document/document_toolbar_icons.h"
#include "features/editor/presentation/document/document_toolbar_items.h"
#include "platform/editor/editor_state.h"
#include "platform/editor/format_commands.h"
#include "platform/editor/node_types.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGridLayout>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quillory::editor {
namespace {

constexpr int kListTableMenuSpacing = 8;
constexpr int kListTableIconSide = 18;
constexpr int kListTableTilePadding = 10;
// Width divided by height: a larger ratio gives a flatter tile.
constexpr double kListMenuCellRatio = 3.8;
constexpr double kTableMenuCellRatio = 2.6;
constexpr double kListTableCornerRadius = 6;

// An outlined, rounded tile with an 18-pixel icon, a gap of 8 and a label;
// selected: the highlight colour with a 2-pixel border. Its height follows
// its width by the grid's ratio, never less than its content.
class DocumentMenuTileButton : public QAbstractButton {
public:
    DocumentMenuTileButton(EditorToolbarIcon icon, QString assetFolder, const QString& label, double ratio,
                           bool semiBold, QWidget* parent)
        : QAbstractButton(parent), icon_(icon), assetFolder_(std::move(assetFolder)), ratio_(ratio) {
        setText(label);
        // A click flips the checked flag before clicked is emitted, so owners of a checkable tile
        // have to set the real state afterwards, as DocumentListMenu::refresh does.
        setCheckable(true);
        // Tapping a tile must not take the keyboard focus away from whatever holds it, such as the
        // editor's text.
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        if (semiBold) {
            QFont bolder = font();
            bolder.setWeight(QFont::DemiBold);
            setFont(bolder);
        }
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    QSize sizeHint() const override {
        const int width = contentWidth();
        return {width, heightForWidth(width)};
    }
    QSize minimumSizeHint() const override { return {contentWidth(), contentHeight()}; }
    bool hasHeightForWidth() const override { return true; }
    // With a ratio of 3.8 and a 16-pixel font height, a width of 152 gives 40, above the content's
    // 20 + 18 = 38. A width of 114 would give 30, so the content height of 38 wins.
    int heightForWidth(int width) const override {
        return std::max(contentHeight(), static_cast<int>(std::lround(width / ratio_)));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QColor ink = paintDocumentMenuButtonFrame(painter, *this, isChecked(), true, kListTableCornerRadius);
        const int textWidth = fontMetrics().horizontalAdvance(text());
        // Icon, gap and label are centred as one group: in a 160-pixel tile with a 74-pixel label,
        // left is (160 - 100) / 2 = 30 and the label starts at 56. A label too wide for the tile
        // makes left negative; the clamps below then keep the icon visible and let the right end
        // run out instead.
        const double left = (width() - (kListTableIconSide + kListTableMenuSpacing + textWidth)) / 2.0;
        const QPixmap pixmap =
            editorToolbarIconPixmap(icon_, assetFolder_, ink, kListTableIconSide, devicePixelRatioF());
        painter.drawPixmap(QPointF(std::max(0.0, left), (height() - kListTableIconSide) / 2.0), pixmap);
        painter.setPen(ink);
        painter.drawText(QRectF(std::max(0.0, left) + kListTableIconSide + kListTableMenuSpacing, 0,
                                textWidth + 1, height()),
                         Qt::AlignVCenter | Qt::AlignLeft, text());
    }

private:
    int contentWidth() const {
        return kListTableTilePadding * 2 + kListTableIconSide + kListTableMenuSpacing +
               fontMetrics().horizontalAdvance(text());
    }
    int contentHeight() const {
        return kListTableTilePadding * 2 + std::max(kListTableIconSide, fontMetrics().height());
    }

    EditorToolbarIcon icon_;
    QString assetFolder_;
    double ratio_;
};

QGridLayout* listTableMenuGrid(QWidget* menu) {
    auto* grid = new QGridLayout(menu);
    // No margins of its own, since buildMenuSurface already insets the content it wraps.
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(kListTableMenuSpacing);
    grid->setVerticalSpacing(kListTableMenuSpacing);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    return grid;
}

}  // namespace

Node buildEmptyTableBlock(int columns, int rows) {
    std::vector<Node> cells;
    // The clamp matters for a negative product, which would turn into a huge size_t. With zero or
    // negative counts the loops add nothing and the table has no cells.
    cells.reserve(static_cast<std::size_t>(std::max(0, columns * rows)));
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            // For 3 columns and 2 rows the (column, row) order is (0,0), (1,0), (2,0), (0,1),
            // (1,1), (2,1), so a cell's child index is row * columns + column. insertTableBlock
            // relies on child 0 being the top left cell.
            cells.push_back(Node::create(names::tableCell, {{names::colPosition, column}, {names::rowPosition, row}},
                                         std::nullopt, {Node::paragraph()}));
        }
    }
    return Node::create(names::table, {{names::colsLen, columns}, {names::rowsLen, rows}}, std::nullopt, cells);
}

bool insertTableBlock(EditorState& state, int columns, int rows) {
    if (!state.selection() || !state.selection()->isCollapsed()) {
        return false;
    }
    const Path caretPath = state.selection()->start.path;
    const Node block = state.document().nodeAt(caretPath);
    if (!block.isValid()) {
        return false;
    }
    Transaction transaction;
    Path tablePath = caretPath;
    if (block.hasDelta() && block.delta().isEmpty()) {
        // Inserting first moves the empty block one place on: with the caret at [2], the table
        // lands at [2], the old block becomes [3], and that is the one deleted. Swapping the two
        // steps would need different paths.
        transaction.insertNode(caretPath, buildEmptyTableBlock(columns, rows));
        transaction.deleteNode(paths::next(caretPath));
    } else {
        tablePath = paths::next(caretPath);
        transaction.insertNode(tablePath, buildEmptyTableBlock(columns, rows));
    }
    // The path goes down from the table to its first cell and then to that cell's paragraph, for
    // example [2, 0, 0]. It needs at least one column and one row to exist.
    transaction.selectionAfter = Selection::collapsed(tablePath + Path{0, 0}, 0);
    state.apply(transaction);
    return true;
}

DocumentListMenu::DocumentListMenu(EditorState& state, Selection selection, QString assetFolder, QWidget* parent)
    : QWidget(parent), state_(&state), selection_(selection) {
    setObjectName(QStringLiteral("documentListMenu"));
    QGridLayout* grid = listTableMenuGrid(this);
    struct Choice {
        EditorToolbarIcon icon;
        const char* label;
        QString type;
    };
    // The labels are translation keys, looked up in the "EditorToolbar" context when the tile is
    // built.
    const Choice choices[] = {
        {EditorToolbarIcon::bulletedList, "Bulleted List", names::bulletedList},
        {EditorToolbarIcon::numberedList, "Numbered List", names::numberedList},
        {EditorToolbarIcon::todoList, "Checkbox", names::todoList},
    };
    int index = 0;
    for (const Choice& choice : choices) {
        auto* button = new DocumentMenuTileButton(choice.icon, assetFolder,
                                                  QCoreApplication::translate("EditorToolbar", choice.label),
                                                  kListMenuCellRatio, false, this);
        button->setObjectName(QStringLiteral("documentList_") + choice.type);
        // Fills the two columns row by row, so the third choice sits alone at row 1, column 0.
        grid->addWidget(button, index / 2, index % 2, Qt::AlignTop);
        ++index;
        const QString type = choice.type;
        // The type is captured by value because the connection outlives the choices array.
        // Refreshing after the toggle also puts right the checked flag that the click itself
        // flipped.
        connect(button, &QAbstractButton::clicked, this, [this, type] {
            toggleListType(type);
            refresh();
        });
        buttons_.emplace_back(button, type);
    }
    refresh();
}

bool DocumentListMenu::toggleListType(const QString& listType) {
    if (!state_) {
        return false;
    }
    // Decided once, from the first block, before anything changes. If the selection starts in a
    // bulleted item and goes on into paragraphs, choosing bulleted turns the whole range into
    // paragraphs; starting in a paragraph, it turns the range into bullets.
    const QString target = isSelected(listType) ? names::paragraph : listType;
    return formatNodes(
        *state_, selection_.normalized(),
        [&](const Node& node) {
            // The new attributes replace the old set, so a former to-do item doesn't carry
            // "checked" into another type.
            const Attributes attributes =
                target == names::todoList ? Attributes{{names::checked, false}} : Attributes();
            // A block without text gets an empty delta, since the target types are text blocks.
            return node.withType(target).withAttributes(attributes).withDelta(node.hasDelta() ? node.delta()
                                                                                                : TextDelta());
        },
        documentToolbarSelectionExtra());
}

bool DocumentListMenu::isSelected(const QString& listType) const {
    if (!state_) {
        return false;
    }
    const Node node = state_->document().nodeAt(selection_.start.path);
    // The stored path may no longer exist after other edits; an invalid node counts as not
    // selected.
    return node.isValid() && node.type() == listType;
}

void DocumentListMenu::refresh() {
    for (const auto& [button, type] : buttons_) {
        button->setChecked(isSelected(type));
    }
}

DocumentTableMenu::DocumentTableMenu(EditorState& state, QString assetFolder, QWidget* parent)
    : QWidget(parent), state_(&state) {
    setObjectName(QStringLiteral("documentTableMenu"));
    QGridLayout* grid = listTableMenuGrid(this);
    const std::pair<int, int> presets[] = {{2, 2}, {3, 2}, {3, 3}, {4, 3}};
    int index = 0;
    for (const auto& [columns, rows] : presets) {
        const QString label = QStringLiteral("%1 x %2").arg(columns).arg(rows);
        auto* button = new DocumentMenuTileButton(EditorToolbarIcon::table, assetFolder, label, kTableMenuCellRatio,
                                                  true, this);
        // Inserting a table is a one-off action, so the tile must not stay highlighted after a
        // tap.
        button->setCheckable(false);
        button->setObjectName(QStringLiteral("documentTable_%1x%2").arg(columns).arg(rows));
        grid->addWidget(button, index / 2, index % 2, Qt::AlignTop);
        ++index;
        // The init-captures copy the structured bindings, which C++17 doesn't allow a lambda to
        // capture by name.
        connect(button, &QAbstractButton::clicked, this, [this, columns = columns, rows = rows] {
            if (state_) {
                // The result is ignored: without a collapsed caret the tap leaves the document as
                // it was.
                insertTableBlock(*state_, columns, rows);
            }
        });
    }
}

}  // namespace quillory::editor

#include "moc_document_list_table_menus.cpp"
