/*
 * Builds the novel toolbar's buttons as items whose icon, menu and action are callables that
 * receive the editor state when they run. The character and scene menus insert what is picked and
 * then ask their host to close; the punctuation and history buttons act on the state directly.
 * Text goes in only at a collapsed caret, so with a range or no selection the insert helpers
 * change nothing and return false. Punctuation width is decided at each tap from the text before
 * the caret, and inserting a scene tag may turn its paragraph into a scene paragraph.
 */
#include "features/editor/presentation/novel_toolbar/novel_toolbar_items.h"

#include "core/text.h"
#include "features/editor/domain/novel_paragraph_patterns.h"
#include "features/editor/presentation/novel_toolbar/novel_scene_insert_menu.h"
#include "l10n/app_language.h"
#include "platform/editor/editing_commands.h"
#include "platform/editor/editor_state.h"
#include "platform/editor/node_types.h"
#include "platform/editor/selection_queries.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>

#include <algorithm>

namespace quillory::editor {
namespace {

constexpr int kNovelToolbarIconSide = 24;
constexpr double kNovelToolbarEmptyStackOpacity = 0.3;

const QString kNovelFullWidthComma = QStringLiteral("\uFF0C");

// Inserts at a collapsed caret only; the caret ends after the text.
bool novelToolbarInsertAtCaret(EditorState& state, const QString& text) {
    if (!state.selection() || !state.selection()->isCollapsed()) {
        return false;
    }
    return insertTextAt(state, state.selection()->start, text);
}

bool novelToolbarIsAtParagraphStart(const EditorState& state) {
    return state.selection() && state.selection()->isCollapsed() && state.selection()->start.offset == 0;
}

MobileToolbarItem novelToolbarTextItem(const QString& id, const QString& label) {
    MobileToolbarItem item;
    item.id = id;
    item.icon = [label](const EditorState&, const QColor& iconColor) {
        return novelToolbarTextIcon(label, iconColor, kNovelToolbarIconSide);
    };
    return item;
}

MobileToolbarItem novelToolbarCharacterItem(NovelToolbarCallbacks::CharacterMenuBuilder builder) {
    MobileToolbarItem item = novelToolbarTextItem(novel_toolbar_item_ids::character, QStringLiteral("@"));
    // The builder moves into the lambda, ready for each opening. The name callback holds plain
    // pointers to the state and the menu host, so both must outlive the menu widget.
    item.menu = [builder = std::move(builder)](EditorState& state, MobileToolbarMenuHost& host,
                                               QWidget* parent) -> QWidget* {
        if (!builder) {
            return new QWidget(parent);
        }
        EditorState* target = &state;
        MobileToolbarMenuHost* menuHost = &host;
        return builder(
            state, host,
            [target, menuHost](const QString& name) {
                // The space keeps the mention apart from the text before it; at a paragraph's
                // start it is left out so that "@" opens the line. Picking "Lin" gives "@Lin "
                // there and " @Lin " elsewhere.
                const QString prefix = novelToolbarIsAtParagraphStart(*target) ? QString() : QStringLiteral(" ");
                novelToolbarInsertAtCaret(*target, prefix + QLatin1Char('@') + name + QLatin1Char(' '));
                menuHost->closeMenu();
            },
            parent);
    };
    return item;
}

// Inserts the tag with separators that suit the block, then tries the conversion. The order
// matters: the conversion tests the block's text, so the tag has to be in place already. With a
// range selected, neither step does anything.
void novelToolbarInsertSceneTag(EditorState& state, const QString& tag) {
    const Node block = nodeAtSelectionStart(state);
    const QString text = block.isValid() ? block.plainText() : QString();
    const int caret = state.selection() ? state.selection()->start.offset : static_cast<int>(text.size());
    const QString before = text.left(std::clamp(caret, 0, static_cast<int>(text.size())));
    const bool inScene = block.isValid() && block.type() == names::sceneParagraph;
    novelToolbarInsertAtCaret(state, buildSceneInsertionText(inScene, tag, before));
    convertToSceneParagraphIfMatched(state);
}

MobileToolbarItem novelToolbarSceneItem(QStringList sceneTags) {
    MobileToolbarItem item = novelToolbarTextItem(novel_toolbar_item_ids::scene, QStringLiteral("#"));
    item.menu = [sceneTags = std::move(sceneTags)](EditorState& state, MobileToolbarMenuHost& host,
                                                   QWidget* parent) -> QWidget* {
        EditorState* target = &state;
        MobileToolbarMenuHost* menuHost = &host;
        // The language, which picks the time presets, is read each time the menu opens, not when
        // the toolbar is built.
        return new NovelSceneInsertMenu(
            sceneTags,
            [target, menuHost](const QString& tag) {
                novelToolbarInsertSceneTag(*target, tag);
                menuHost->closeMenu();
            },
            l10n::AppLanguage::current().canonicalLanguage(), parent);
    };
    return item;
}

MobileToolbarItem novelToolbarColonItem() {
    MobileToolbarItem item = novelToolbarTextItem(novel_toolbar_item_ids::colon, QStringLiteral("\uFF1A"));
    item.action = [](EditorState& state) {
        novelToolbarInsertAtCaret(state, shouldUseHalfWidthPunctuation(state) ? QStringLiteral(":")
                                                                              : QStringLiteral("\uFF1A"));
    };
    return item;
}

MobileToolbarItem novelToolbarPairedItem(const QString& id, const QString& fullOpen, const QString& fullClose,
                                         const QString& halfOpen, const QString& halfClose) {
    MobileToolbarItem item = novelToolbarTextItem(id, fullOpen + fullClose);
    // Captured by value, because the four strings arrive as references that may end with this
    // call.
    item.action = [=](EditorState& state) {
        if (shouldUseHalfWidthPunctuation(state)) {
            insertPairedSymbol(state, halfOpen, halfClose);
        } else {
            insertPairedSymbol(state, fullOpen, fullClose);
        }
    };
    return item;
}

MobileToolbarItem novelToolbarHistoryItem(bool redo) {
    MobileToolbarItem item;
    item.id = redo ? novel_toolbar_item_ids::redo : novel_toolbar_item_ids::undo;
    item.icon = [redo](const EditorState& state, const QColor& iconColor) {
        const bool available = redo ? state.canRedo() : state.canUndo();
        // Dims the icon by scaling its own alpha: 1.0 becomes 0.3, and 0.5 becomes 0.15.
        const QColor colour =
            available ? iconColor : appearance::withAlpha(iconColor, iconColor.alphaF() * kNovelToolbarEmptyStackOpacity);
        return appearance::AppIcon::icon(redo ? appearance::AppIconRole::redo : appearance::AppIconRole::undo,
                                         colour, kNovelToolbarIconSide);
    };
    item.action = [redo](EditorState& state) {
        // The dimmed icon does not disable the item, so the stack is checked again here.
        if (redo ? state.canRedo() : state.canUndo()) {
            redo ? state.redo() : state.undo();
        }
    };
    return item;
}

}  // namespace

// Gives eight items with AI and seven without, in toolbar order. callbacks is taken by value so
// that its builders and tags can be moved into the items.
std::vector<MobileToolbarItem> buildNovelMobileToolbarItems(bool showAi, NovelToolbarCallbacks callbacks,
                                                            [[maybe_unused]] QString chapterId,
                                                            [[maybe_unused]] QString workId) {
    // The AI menu's builder carries the chapter and work it opens for.
    std::vector<MobileToolbarItem> items;
    items.push_back(novelToolbarCharacterItem(std::move(callbacks.characterMenuBuilder)));
    items.push_back(novelToolbarSceneItem(std::move(callbacks.sceneTags)));
    // Without a builder the AI button is left out, whereas the character button stays and opens a
    // blank widget.
    if (showAi && callbacks.aiMenuBuilder) {
        MobileToolbarItem ai = novelToolbarTextItem(novel_toolbar_item_ids::ai, QStringLiteral("/"));
        ai.menu = std::move(callbacks.aiMenuBuilder);
        items.push_back(std::move(ai));
    }
    items.push_back(novelToolbarColonItem());
    items.push_back(novelToolbarPairedItem(novel_toolbar_item_ids::quotes, QStringLiteral("\u201C"),
                                           QStringLiteral("\u201D"), QStringLiteral("\""), QStringLiteral("\"")));
    items.push_back(novelToolbarPairedItem(novel_toolbar_item_ids::parentheses, QStringLiteral("\uFF08"),
                                           QStringLiteral("\uFF09"), QStringLiteral("("), QStringLiteral(")")));
    items.push_back(novelToolbarHistoryItem(false));
    items.push_back(novelToolbarHistoryItem(true));
    return items;
}

// Walks back from the caret to the nearest character that is not whitespace and tests whether it
// is at most 0x7E, the end of printable ASCII. "Hello " stops at "o" (0x6F) and gives true; "你好 "
// stops at U+597D and gives false. Only the caret's own block is read, so with nothing but blanks
// before the caret the answer is false, meaning full width.
bool shouldUseHalfWidthPunctuation(const EditorState& state) {
    if (!state.selection() || !state.selection()->isCollapsed()) {
        return false;
    }
    const Position& caret = state.selection()->start;
    const Node block = state.document().nodeAt(caret.path);
    const QString text = block.isValid() ? block.plainText() : QString();
    for (int index = std::clamp(caret.offset, 0, static_cast<int>(text.size())) - 1; index >= 0; --index) {
        const QChar unit = text.at(index);
        if (!text::isWhitespace(unit.unicode())) {
            return unit.unicode() <= 0x7E;
        }
    }
    return false;
}

// The blanks are stripped from a copy, just to see what precedes the caret. In a plain paragraph
// an empty start gives "#Noon " and "abc" gives " #Noon ". In a scene paragraph, where commas
// separate the tags, "#Rain" gives "，#Noon，", while "#Rain，" or an empty start gives "#Noon，", so
// the comma is not doubled.
QString buildSceneInsertionText(bool inSceneParagraph, const QString& tag, const QString& textBeforeCaret) {
    static const QRegularExpression trailingBlanks(QStringLiteral("[ \\t\\x{3000}]+$"));
    const QString stripped = QString(textBeforeCaret).remove(trailingBlanks);
    const QString mark = QLatin1Char('#') + tag;
    if (!inSceneParagraph) {
        return stripped.isEmpty() ? mark + QLatin1Char(' ') : QLatin1Char(' ') + mark + QLatin1Char(' ');
    }
    if (stripped.isEmpty() || stripped.endsWith(kNovelFullWidthComma) || stripped.endsWith(QLatin1Char(','))) {
        return mark + kNovelFullWidthComma;
    }
    return kNovelFullWidthComma + mark + kNovelFullWidthComma;
}

// Swaps a plain paragraph for a scene paragraph when its text matches. Other block types are left
// alone, so a second call on the same block does nothing. True means that the change was applied.
bool convertToSceneParagraphIfMatched(EditorState& state) {
    if (!state.selection() || !state.selection()->isCollapsed()) {
        return false;
    }
    const Path path = state.selection()->start.path;
    const Node block = state.document().nodeAt(path);
    if (!block.isValid() || block.type() != names::paragraph || !isSceneParagraphText(block.plainText())) {
        return false;
    }
    Transaction transaction(TransactionOrigin::Program);
    transaction.replaceNode(path, block.withType(names::sceneParagraph));
    transaction.selectionAfter = state.selection();
    // The caret stays where it is; the input method keeps its connection.
    transaction.selectionExtra = {{selection_extra::doNotAttachTextService, true}};
    state.apply(transaction);
    return true;
}

bool insertPairedSymbol(EditorState& state, const QString& open, const QString& close) {
    if (!state.selection() || !state.selection()->isCollapsed()) {
        return false;
    }
    // Copied, since the insertion moves the caret and the final position counts from where the
    // pair starts. At offset 5 a one-character opener puts the caret at 6, between the two marks.
    const Position caret = state.selection()->start;
    if (!insertTextAt(state, caret, open + close)) {
        return false;
    }
    state.setSelection(Selection::collapsed(caret.path, caret.offset + static_cast<int>(open.size())),
                       SelectionReason::UiEvent);
    return true;
}

QIcon novelToolbarTextIcon(const QString& text, const QColor& colour, int side) {
    constexpr qreal kRatio = 2.0;  // sharp on high-density screens
    // A side of 24 gives a 48 by 48 bitmap that is still drawn in 24 by 24 coordinates, through
    // the device pixel ratio.
    QPixmap pixmap(side * static_cast<int>(kRatio), side * static_cast<int>(kRatio));
    pixmap.setDevicePixelRatio(kRatio);
    pixmap.fill(Qt::transparent);
    QFont font;
    font.setFamilies({QStringLiteral("Roboto Mono"), QStringLiteral("Noto Sans Symbols 2"), QStringLiteral("monospace")});
    font.setBold(true);
    // One character reads larger than a pair drawn side by side.
    const double pixelSize = side * (text.size() <= 1 ? 0.8 : 0.6);
    font.setPixelSize(std::max(1, qRound(pixelSize)));
    const double width = QFontMetricsF(font).horizontalAdvance(text);
    // Shrinks a wide label in proportion: at 14.4, a width of 30 in a side of 24 gives 14.4 * 24 /
    // 30 = 11.52, rounded to 12. The floor of 1 is needed because QFont takes only pixel sizes
    // above zero.
    if (width > side) {
        font.setPixelSize(std::max(1, qRound(pixelSize * side / width)));
    }
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(QRectF(0, 0, side, side), Qt::AlignCenter, text);
    // Ends the painting before the pixmap is copied into the icon.
    painter.end();
    return QIcon(pixmap);
}

}  // namespace quillory::editor
