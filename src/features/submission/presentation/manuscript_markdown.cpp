/*
 * Parses Markdown with cmark-gfm and replays the syntax tree into a QTextCursor as styled text
 * blocks. appendManuscriptMarkdown walks the tree with an iterator and hands nodes to a
 * ManuscriptWriter on the way in and on the way out; leaves have no way out. The writer keeps a
 * stack of character formats: entering a styled node pushes a changed copy of the top and leaving
 * it pops, so nested styles add up. Quote and list depth are counted alongside and become the
 * indent of each new block.
 */
#include "features/submission/presentation/manuscript_markdown.h"

#include <QFontDatabase>
#include <QTextBlock>
#include <QTextCursor>

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace quillory::submission {
namespace {

QString cmarkLiteral(cmark_node* node) {
    const char* literal = cmark_node_get_literal(node);
    return literal != nullptr ? QString::fromUtf8(literal) : QString();
}

// Extension nodes get their type numbers when they are registered at run time, so they cannot be
// case labels in enter and exit and are told apart by name.
bool cmarkIsType(cmark_node* node, const char* name) {
    const char* type = cmark_node_get_type_string(node);
    return type != nullptr && std::strcmp(type, name) == 0;
}

class ManuscriptWriter {
public:
    // The base format at the bottom of the stack is never popped, so formats_.back() is valid
    // throughout. The cursor is held by reference and must outlive the writer.
    ManuscriptWriter(QTextCursor& cursor, const ManuscriptInk& ink) : cursor_(cursor), ink_(ink) {
        QTextCharFormat base;
        base.setForeground(ink.text);
        formats_.push_back(base);
    }

    void enter(cmark_node* node) {
        switch (cmark_node_get_type(node)) {
            case CMARK_NODE_PARAGRAPH:
                // A tight list item's paragraph stays on the item's line.
                if (!inTightItem(node)) startBlock();
                return;
            case CMARK_NODE_HEADING: {
                startBlock();
                QTextCharFormat heading = formats_.back();
                heading.setFontWeight(QFont::Bold);
                heading.setFontPointSize(fontSizeFor(cmark_node_get_heading_level(node)));
                formats_.push_back(heading);
                return;
            }
            case CMARK_NODE_BLOCK_QUOTE: {
                // No block starts here: the paragraphs and lists inside the quote start their own
                // and pick up the depth as indent.
                ++quoteDepth_;
                QTextCharFormat quote = formats_.back();
                quote.setForeground(ink_.muted);
                formats_.push_back(quote);
                return;
            }
            case CMARK_NODE_LIST:
                ++listDepth_;
                return;
            case CMARK_NODE_ITEM: {
                startBlock();
                cmark_node* list = cmark_node_parent(node);
                QString marker = QStringLiteral("• ");
                if (list != nullptr && cmark_node_get_list_type(list) == CMARK_ORDERED_LIST) {
                    // The number is the list's start plus the count of earlier siblings: in a list
                    // starting at 3, the third item has two before it and gets "5. ".
                    int number = cmark_node_get_list_start(list);
                    for (cmark_node* before = cmark_node_previous(node); before; before = cmark_node_previous(before)) {
                        ++number;
                    }
                    marker = QString::number(number) + QStringLiteral(". ");
                }
                cursor_.insertText(marker, formats_.back());
                return;
            }
            case CMARK_NODE_CODE_BLOCK:
            case CMARK_NODE_HTML_BLOCK: {
                startBlock();
                QString literal = cmarkLiteral(node);
                while (literal.endsWith(u'\n')) literal.chop(1);
                // Code and HTML blocks are leaves with no exit event, so the changed format stays
                // local; if pushed, it would never be popped.
                QTextCharFormat code = formats_.back();
                code.setFontFamilies({QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
                insertLines(literal, code);
                return;
            }
            case CMARK_NODE_THEMATIC_BREAK: {
                startBlock();
                // The rule is a property of an otherwise empty block. startBlock builds a fresh
                // block format each time, so the next block does not inherit it.
                QTextBlockFormat rule = cursor_.blockFormat();
                rule.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth, QTextLength(QTextLength::PercentageLength, 100));
                cursor_.setBlockFormat(rule);
                return;
            }
            case CMARK_NODE_TEXT:
            case CMARK_NODE_HTML_INLINE:
                cursor_.insertText(cmarkLiteral(node), formats_.back());
                return;
            case CMARK_NODE_CODE: {
                QTextCharFormat code = formats_.back();
                code.setFontFamilies({QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
                cursor_.insertText(cmarkLiteral(node), code);
                return;
            }
            case CMARK_NODE_SOFTBREAK:
                cursor_.insertText(QStringLiteral(" "), formats_.back());
                return;
            case CMARK_NODE_LINEBREAK:
                // A line separator breaks the line within the block; a newline would start a new
                // block.
                cursor_.insertText(QString(QChar::LineSeparator), formats_.back());
                return;
            case CMARK_NODE_EMPH:
                pushFormat([](QTextCharFormat& format) { format.setFontItalic(true); });
                return;
            case CMARK_NODE_STRONG:
                pushFormat([](QTextCharFormat& format) { format.setFontWeight(QFont::Bold); });
                return;
            case CMARK_NODE_LINK:
                pushFormat([this](QTextCharFormat& format) {
                    format.setForeground(ink_.link);
                    format.setFontUnderline(true);
                });
                return;
            case CMARK_NODE_IMAGE:
                // The alternative text (the node's children), marked as a picture.
                pushFormat([this](QTextCharFormat& format) {
                    format.setForeground(ink_.muted);
                    format.setFontItalic(true);
                });
                cursor_.insertText(QStringLiteral("["), formats_.back());
                return;
            default:
                break;
        }
        if (cmarkIsType(node, "strikethrough")) {
            pushFormat([](QTextCharFormat& format) { format.setFontStrikeOut(true); });
        } else if (cmarkIsType(node, "table_row")) {
            startBlock();
        } else if (cmarkIsType(node, "table_cell") && cmark_node_previous(node) != nullptr) {
            cursor_.insertText(QStringLiteral(" | "), formats_.back());
        }
    }

    // Pops once for each format that enter pushed. An extra pop would strip an enclosing style,
    // and a missing one would let a style run on through the rest of the text.
    void exit(cmark_node* node) {
        switch (cmark_node_get_type(node)) {
            case CMARK_NODE_HEADING:
            case CMARK_NODE_BLOCK_QUOTE:
            case CMARK_NODE_EMPH:
            case CMARK_NODE_STRONG:
            case CMARK_NODE_LINK:
                popFormat();
                if (cmark_node_get_type(node) == CMARK_NODE_BLOCK_QUOTE) --quoteDepth_;
                return;
            case CMARK_NODE_IMAGE:
                // Written before the pop, so the closing bracket has the same muted italics as the
                // opening one.
                cursor_.insertText(QStringLiteral("]"), formats_.back());
                popFormat();
                return;
            case CMARK_NODE_LIST:
                --listDepth_;
                return;
            default:
                break;
        }
        if (cmarkIsType(node, "strikethrough")) popFormat();
    }

private:
    // True only for an item's first child: a paragraph that follows a nested list, say, starts its
    // own block even in a tight list.
    static bool inTightItem(cmark_node* paragraph) {
        cmark_node* item = cmark_node_parent(paragraph);
        if (item == nullptr || cmark_node_get_type(item) != CMARK_NODE_ITEM) return false;
        cmark_node* list = cmark_node_parent(item);
        return list != nullptr && cmark_node_get_list_tight(list) != 0 && cmark_node_previous(paragraph) == nullptr;
    }

    qreal fontSizeFor(int level) const {
        // pointSizeF is -1 for a font sized in pixels, hence the fallback of 11. With a 12 point
        // default, level 1 gives 12 × 1.6 = 19.2 and level 6 stays at 12.
        const qreal base = cursor_.document()->defaultFont().pointSizeF() > 0 ? cursor_.document()->defaultFont().pointSizeF() : 11;
        static constexpr qreal kScale[] = {1.6, 1.4, 1.25, 1.12, 1.05, 1.0};
        return base * kScale[std::clamp(level, 1, 6) - 1];
    }

    template <class Change>
    void pushFormat(Change change) {
        // Works on a copy of the top, so strong text inside emphasis comes out both bold and
        // italic.
        QTextCharFormat format = formats_.back();
        change(format);
        formats_.push_back(format);
    }
    void popFormat() {
        if (formats_.size() > 1) formats_.pop_back();
    }

    void startBlock() {
        QTextBlockFormat block;
        block.setTopMargin(6);
        block.setBottomMargin(6);
        // A list inside a quote gives 1 + 1 = 2 indent steps.
        block.setIndent(quoteDepth_ + listDepth_);
        if (first_ && cursor_.block().text().isEmpty()) {
            cursor_.setBlockFormat(block);
        } else {
            cursor_.insertBlock(block, formats_.front());
        }
        // Cleared even when the block stays empty: after an opening rule, the next block must be
        // inserted and not laid over the rule's own block.
        first_ = false;
    }

    // QTextCursor::insertText turns a newline into a new block, so the text is split and joined
    // with line separators. The code stays one block and keeps its inner blank lines.
    void insertLines(const QString& text, const QTextCharFormat& format) {
        const QStringList lines = text.split(u'\n');
        for (qsizetype at = 0; at < lines.size(); ++at) {
            if (at > 0) cursor_.insertText(QString(QChar::LineSeparator), format);
            cursor_.insertText(lines[at], format);
        }
    }

    QTextCursor& cursor_;
    ManuscriptInk ink_;
    std::vector<QTextCharFormat> formats_;
    int quoteDepth_ = 0;
    int listDepth_ = 0;
    bool first_ = true;
};

}  // namespace

void appendManuscriptMarkdown(QTextCursor& cursor, const QString& markdown, const ManuscriptInk& ink) {
    static std::once_flag registered;
    std::call_once(registered, [] { cmark_gfm_core_extensions_ensure_registered(); });
    // The default options keep raw HTML out of any HTML rendering; none is rendered here at all.
    std::unique_ptr<cmark_parser, decltype(&cmark_parser_free)> parser(cmark_parser_new(CMARK_OPT_DEFAULT),
                                                                       &cmark_parser_free);
    for (const char* name : {"table", "strikethrough"}) {
        // Extensions must be attached before any text is fed, since feeding already parses blocks.
        // One that is not found is skipped, and its syntax stays ordinary text.
        if (cmark_syntax_extension* extension = cmark_find_syntax_extension(name)) {
            cmark_parser_attach_syntax_extension(parser.get(), extension);
        }
    }
    const QByteArray source = markdown.toUtf8();
    cmark_parser_feed(parser.get(), source.constData(), static_cast<size_t>(source.size()));
    // The finished tree is the caller's to free. Locals are destroyed in reverse order, so the
    // iterator goes before the tree it walks.
    std::unique_ptr<cmark_node, decltype(&cmark_node_free)> root(cmark_parser_finish(parser.get()), &cmark_node_free);
    std::unique_ptr<cmark_iter, decltype(&cmark_iter_free)> iter(cmark_iter_new(root.get()), &cmark_iter_free);
    ManuscriptWriter writer(cursor, ink);
    for (cmark_event_type event = cmark_iter_next(iter.get()); event != CMARK_EVENT_DONE;
         event = cmark_iter_next(iter.get())) {
        cmark_node* node = cmark_iter_get_node(iter.get());
        if (event == CMARK_EVENT_ENTER) {
            writer.enter(node);
        } else if (event == CMARK_EVENT_EXIT) {
            writer.exit(node);
        }
    }
}

}  // namespace quillory::submission
