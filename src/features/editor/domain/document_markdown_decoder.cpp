#include "features/editor/domain/document_markdown_decoder.h"

#include "platform/editor/document.h"
#include "platform/editor/node_types.h"
#include "core/text.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>

#include <memory>
#include <mutex>

namespace quillory::editor {

namespace {

// Limits how deep the resulting nodes nest, not how deep the walk goes: item() still visits
// everything below this depth but puts it out flat.
constexpr int kMaxDepth = 64;

// Escaped delimiters are hidden from the parser's output behind rare
// punctuation marks (so the flanking rules see punctuation, as they would
// the escaped character): U+2E18 for '*', U+2E19 for '_', U+2E1B for '~'.
// A mark of the source itself, or the quote U+2E1E, goes in behind the quote.
constexpr char16_t kHidden[] = {0x2E18, 0x2E19, 0x2E1B};
// Must keep the order of kHidden, since an index found there is used here.
constexpr char16_t kEscaped[] = {u'*', u'_', u'~'};
constexpr char16_t kQuote = 0x2E1E;

int hiddenIndex(char16_t c) {
    for (int k = 0; k < 3; ++k) {
        if (kHidden[k] == c) {
            return k;
        }
    }
    return -1;
}

// Works on the whole source before it is known what is code, which is why restore needs its
// literal mode. The three characters of "\*" and "a" become U+2E18 and "a"; a U+2E18 of the source
// becomes U+2E1E, U+2E18.
QString hideEscapes(QStringView source) {
    QString out;
    out.reserve(source.size());
    for (qsizetype i = 0; i < source.size(); ++i) {
        const QChar c = source[i];
        if (hiddenIndex(c.unicode()) >= 0 || c.unicode() == kQuote) {
            out += QChar(kQuote);
            out += c;
            continue;
        }
        if (c == u'\\' && i + 1 < source.size()) {
            const QChar next = source[i + 1];
            bool hidden = false;
            for (int k = 0; k < 3; ++k) {
                if (next == kEscaped[k]) {
                    out += QChar(kHidden[k]);
                    hidden = true;
                }
            }
            if (hidden) {
                ++i;
                continue;
            }
            out += c;
            // An escaped backslash is copied as a pair, so its second half cannot escape what
            // follows: in "\\*" the star stays a live delimiter.
            if (next == u'\\') {
                out += next;
                ++i;
            }
            continue;
        }
        out += c;
    }
    return out;
}

// literal: code, HTML and the like, where the backslash was not an escape.
QString restore(const QString& text, bool literal) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        const int k = hiddenIndex(u);
        if (k >= 0) {
            // In literal text the backslash was content, so "\*" comes back as two characters
            // instead of a bare star.
            if (literal) {
                out += u'\\';
            }
            out += QChar(kEscaped[k]);
        } else if (u == kQuote && i + 1 < text.size()) {
            // The character behind a quote is copied unread, so a mark that stood in the source
            // does not turn into a delimiter. A quote that ends the text has nothing to protect
            // and is kept by the last branch.
            out += text[i + 1];
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

QString fromCmark(const char* text) { return text ? QString::fromUtf8(text) : QString(); }

// Extension node types get their values at run time and cannot be case labels, so they are told
// apart by name.
bool isType(cmark_node* node, const char* name) { return qstrcmp(cmark_node_get_type_string(node), name) == 0; }

// Builds a block's text from its inline nodes.
class InlineBuilder {
public:
    explicit InlineBuilder(UnpairedUnderscores underscores) : underscores_(underscores) {}

    // Receives finished paragraphs' deltas and lifted images in order.
    struct Piece {
        // Set for a text piece; when unset, the piece is an image and imageUrl holds its address.
        std::optional<TextDelta> text;
        QString imageUrl;
    };

    // One builder serves one block, as the pieces are moved out and the underline count is not
    // reset. The flush picks up the text behind the last image.
    std::vector<Piece> build(cmark_node* block) {
        visit(block);
        flush();
        return std::move(pieces_);
    }

private:
    // kPlain text still needs restore; kDelimiter is an unescaped "*", "_" or "~" that repair may
    // pair; kFinal is finished text that neither step may touch.
    enum Mask : char { kPlain = 0, kDelimiter = 1, kFinal = 2 };

    void add(const QString& text, Mask mask) {
        if (text.isEmpty()) {
            return;
        }
        Attributes attributes = attributes_;
        if (underline_ > 0) {
            attributes = attributes.with(names::underline, true);
        }
        runs_.push_back({text, attributes});
        for (const QChar c : text) {
            const bool delimiter = mask == kPlain && (c == u'*' || c == u'_' || c == u'~');
            mask_.push_back(delimiter ? kDelimiter : mask);
        }
    }

    // Puts back the saved set instead of removing the key, so an outer node that set the same key
    // keeps its style after this one ends.
    void withAttribute(cmark_node* node, const QString& key, json::Json value) {
        const Attributes saved = attributes_;
        attributes_ = attributes_.with(key, std::move(value));
        visitChildren(node);
        attributes_ = saved;
    }

    void visitChildren(cmark_node* node) {
        for (cmark_node* child = cmark_node_first_child(node); child; child = cmark_node_next(child)) {
            visit(child);
        }
    }

    void visit(cmark_node* node) {
        switch (cmark_node_get_type(node)) {
        case CMARK_NODE_TEXT:
            add(fromCmark(cmark_node_get_literal(node)), kPlain);
            return;
        case CMARK_NODE_SOFTBREAK:
        case CMARK_NODE_LINEBREAK:
            // A single line break in the source stays a line break in the block; it is not folded
            // into a space.
            add(QStringLiteral("\n"), kFinal);
            return;
        case CMARK_NODE_CODE: {
            const Attributes saved = attributes_;
            attributes_ = attributes_.with(names::inlineCode, true);
            // Restored here with literal rules, because the restore in flush would drop the
            // backslash of a "\*" in code. kFinal keeps it out of that second pass.
            add(restore(fromCmark(cmark_node_get_literal(node)), true), kFinal);
            attributes_ = saved;
            return;
        }
        case CMARK_NODE_HTML_INLINE: {
            const QString html = fromCmark(cmark_node_get_literal(node));
            const QString tag = html.trimmed().toLower();
            // The tags arrive as siblings of the text they enclose, not as its parent, so a
            // counter styles what is added between them. It stops at zero, which makes a stray
            // closing tag harmless to later ones.
            if (tag == u"<u>") {
                ++underline_;
            } else if (tag == u"</u>") {
                underline_ = std::max(0, underline_ - 1);
            } else if (tag == u"<br>" || tag == u"<br/>" || tag == u"<br />") {
                add(QStringLiteral("\n"), kFinal);
            } else {
                add(restore(html, true), kFinal);
            }
            return;
        }
        case CMARK_NODE_EMPH:
            withAttribute(node, names::italic, true);
            return;
        case CMARK_NODE_STRONG:
            withAttribute(node, names::bold, true);
            return;
        case CMARK_NODE_LINK:
            withAttribute(node, names::href, restore(fromCmark(cmark_node_get_url(node)), false).toStdString());
            return;
        case CMARK_NODE_IMAGE:
            // Text gathered so far has to become a piece first, or the image would land before it.
            // The children are not visited, so the alternative text is dropped; surrounding styles
            // carry on behind the image.
            flush();
            pieces_.push_back({std::nullopt, restore(fromCmark(cmark_node_get_url(node)), false)});
            return;
        default:
            break;
        }
        if (isType(node, "strikethrough")) {
            withAttribute(node, names::strikethrough, true);
            return;
        }
        if (cmark_node_first_child(node)) {
            visitChildren(node);
        } else {
            add(fromCmark(cmark_node_get_literal(node)), kPlain);
        }
    }

    // Pairs delimiter runs the parser left as text: "***x***", "**x**",
    // "~~x~~" and "_x_". Our writer escapes every literal delimiter, so an
    // unescaped one left over is a marker it wrote.
    void repair(TextDelta& delta) {
        // Each pass pairs one run and then starts over, because the removal shifts all later
        // offsets. It ends since every change takes away at least two characters.
        QString plain = delta.plainText();
        bool changed = true;
        while (changed) {
            changed = false;
            const qsizetype n = plain.size();
            for (qsizetype a = 0; a < n && !changed; ++a) {
                // Starts only at the first character of a run; otherwise the last two stars of
                // "***" would be read as a "**" of their own.
                if (mask_[static_cast<std::size_t>(a)] != kDelimiter || (a > 0 && plain[a - 1] == plain[a] &&
                                                                       mask_[static_cast<std::size_t>(a - 1)] == kDelimiter)) {
                    continue;
                }
                const QChar c = plain[a];
                qsizetype len = 0;
                while (a + len < n && plain[a + len] == c && mask_[static_cast<std::size_t>(a + len)] == kDelimiter) {
                    ++len;
                }
                // A single leftover "*" is never paired and stays text; a single "_" is paired
                // only when the caller asked for it.
                const bool fits = (c == u'*' && (len == 2 || len == 3)) || (c == u'~' && len == 2) || (c == u'_' && len == 1 && underscores_ == UnpairedUnderscores::pair);
                if (!fits) {
                    continue;
                }
                // The closing run: the next delimiter run of the same character.
                qsizetype b = a + len;
                while (b < n && !(plain[b] == c && mask_[static_cast<std::size_t>(b)] == kDelimiter)) {
                    ++b;
                }
                qsizetype closeLen = 0;
                while (b + closeLen < n && plain[b + closeLen] == c && mask_[static_cast<std::size_t>(b + closeLen)] == kDelimiter) {
                    ++closeLen;
                }
                // Only the nearest run of the same character can close, and it must have the same
                // length. In "**a*b**" the opening pair meets the single star first, so nothing is
                // paired.
                if (b >= n || closeLen != len || b == a + len) {
                    continue;
                }
                Attributes patch;
                if (c == u'~') {
                    patch = {{names::strikethrough, true}};
                } else if (c == u'_') {
                    patch = {{names::italic, true}};
                } else if (len == 3) {
                    patch = {{names::bold, true}, {names::italic, true}};
                } else {
                    patch = {{names::bold, true}};
                }
                // Styles first while the offsets hold, then cuts the closing run before the
                // opening one, which would move it. For "**ab**", a = 0, len = 2 and b = 4: 2 to 4
                // turns bold, then 4 to 6 and 0 to 2 go, leaving "ab".
                delta = delta.formatted(static_cast<int>(a + len), static_cast<int>(b), patch)
                            .removed(static_cast<int>(b), static_cast<int>(b + len))
                            .removed(static_cast<int>(a), static_cast<int>(a + len));
                // The mask loses the same positions in the same order; otherwise later lookups by
                // text offset would read the wrong entries.
                mask_.erase(mask_.begin() + b, mask_.begin() + b + len);
                mask_.erase(mask_.begin() + a, mask_.begin() + a + len);
                plain = delta.plainText();
                changed = true;
            }
        }
    }

    // Adds no piece when nothing was gathered, so an image that opens a block has no empty text
    // before it.
    void flush() {
        if (runs_.empty()) {
            return;
        }
        TextDelta delta = TextDelta::fromRuns(runs_);
        repair(delta);
        std::vector<TextRun> finalRuns;
        std::size_t offset = 0;
        for (const TextRun& run : delta.runs()) {
            QString text;
            QString pending;
            for (qsizetype i = 0; i < run.text.size(); ++i) {
                // Unfinished characters are collected and restored together, since a quote and the
                // character behind it only mean something as a pair. The offset carries over from
                // run to run because the mask covers the joined text.
                if (mask_[offset + static_cast<std::size_t>(i)] == kFinal) {
                    text += restore(pending, false) + run.text[i];
                    pending.clear();
                } else {
                    pending += run.text[i];
                }
            }
            text += restore(pending, false);
            offset += static_cast<std::size_t>(run.text.size());
            finalRuns.push_back({text, run.attributes});
        }
        pieces_.push_back({TextDelta::fromRuns(std::move(finalRuns)), QString()});
        runs_.clear();
        mask_.clear();
    }

    UnpairedUnderscores underscores_;
    Attributes attributes_;
    int underline_ = 0;
    std::vector<TextRun> runs_;
    std::vector<char> mask_;
    std::vector<Piece> pieces_;
};

// Works by recursion: blocks() goes over the children, block() picks the node for each, and item()
// re-enters blocks() one level deeper for quotes and list items.
class BlockBuilder {
public:
    explicit BlockBuilder(UnpairedUnderscores underscores) : underscores_(underscores) {}

    std::vector<Node> blocks(cmark_node* parent, int depth) {
        std::vector<Node> out;
        for (cmark_node* child = cmark_node_first_child(parent); child; child = cmark_node_next(child)) {
            block(child, depth, out);
        }
        return out;
    }

private:
    // Text blocks of the given type from a node's inline content, images lifted out.
    void textBlocks(cmark_node* node, const QString& type, const Attributes& attributes, std::vector<Node>& out) const {
        // A heading "a ![](u) b" gives three blocks in source order: a heading, an image and a
        // second heading with the same attributes.
        InlineBuilder builder(underscores_);
        const std::vector<InlineBuilder::Piece> pieces = builder.build(node);
        bool any = false;
        for (const auto& piece : pieces) {
            if (piece.text) {
                out.push_back(Node::text(type, *piece.text, attributes));
                any = true;
            } else {
                out.push_back(Node::create(names::image, {{names::url, piece.imageUrl.toStdString()}}));
            }
        }
        // A block without text still leaves its node, so an empty heading survives. A paragraph
        // that holds only an image becomes just the image.
        if (!any && type != names::paragraph) {
            out.push_back(Node::text(type, TextDelta(), attributes));
        }
    }

    // A container item: its first paragraph gives the text, the rest nest below.
    void item(cmark_node* node, const QString& type, const Attributes& attributes, int depth, std::vector<Node>& out) {
        std::vector<Node> children = blocks(node, depth + 1);
        TextDelta delta;
        // The text comes only from a childless paragraph in first place. An item that starts with
        // a code block or an image gets empty text and keeps everything as children.
        if (!children.empty() && children.front().type() == names::paragraph && children.front().childCount() == 0) {
            delta = children.front().delta();
            children.erase(children.begin());
        }
        // At the limit the children follow their item as siblings. Deeper items have already done
        // the same, so the remainder is one flat list in source order.
        if (depth >= kMaxDepth) {
            out.push_back(Node::text(type, delta, attributes));
            out.insert(out.end(), children.begin(), children.end());
            return;
        }
        out.push_back(Node::create(type, attributes, delta, children));
    }

    void block(cmark_node* node, int depth, std::vector<Node>& out) {
        switch (cmark_node_get_type(node)) {
        case CMARK_NODE_PARAGRAPH:
            textBlocks(node, names::paragraph, {}, out);
            return;
        case CMARK_NODE_HEADING:
            textBlocks(node, names::heading, {{names::level, cmark_node_get_heading_level(node)}}, out);
            return;
        case CMARK_NODE_THEMATIC_BREAK:
            out.push_back(Node::create(names::divider));
            return;
        case CMARK_NODE_CODE_BLOCK:
        case CMARK_NODE_HTML_BLOCK: {
            QString literal = restore(fromCmark(cmark_node_get_literal(node)), true);
            // The parser ends the literal with a line break that closes the last line. Only one is
            // dropped, so blank lines at the end of the code remain.
            if (literal.endsWith(u'\n')) {
                literal.chop(1);
            }
            if (cmark_node_get_type(node) == CMARK_NODE_HTML_BLOCK) {
                out.push_back(Node::paragraph(literal));
            } else {
                Attributes attributes;
                // The whole info string is taken as the language; indented code has none and gets
                // no attribute.
                const QString language = restore(fromCmark(cmark_node_get_fence_info(node)), false).trimmed();
                if (!language.isEmpty()) {
                    attributes = attributes.with(names::language, language.toStdString());
                }
                out.push_back(Node::text(names::code, TextDelta(literal), attributes));
            }
            return;
        }
        case CMARK_NODE_BLOCK_QUOTE:
            item(node, names::quote, {}, depth, out);
            return;
        case CMARK_NODE_LIST: {
            const bool ordered = cmark_node_get_list_type(node) == CMARK_ORDERED_LIST;
            // Counts on from the list's start whatever the later items say: "3." written three
            // times gives 3, 4 and 5.
            int number = cmark_node_get_list_start(node);
            for (cmark_node* entry = cmark_node_first_child(node); entry; entry = cmark_node_next(entry)) {
                // Asked before the ordered check, so a task inside a numbered list becomes a to-do
                // item; it still uses up a number.
                if (isType(entry, "tasklist")) {
                    item(entry, names::todoList,
                         {{names::checked, cmark_gfm_extensions_get_tasklist_item_checked(entry)}}, depth, out);
                } else if (ordered) {
                    item(entry, names::numberedList, {{names::number, number}}, depth, out);
                } else {
                    item(entry, names::bulletedList, {}, depth, out);
                }
                ++number;
            }
            return;
        }
        default:
            break;
        }
        if (isType(node, "table")) {
            table(node, out);
            return;
        }
        // Anything else keeps its text.
        textBlocks(node, names::paragraph, {}, out);
    }

    void table(cmark_node* node, std::vector<Node>& out) const {
        std::vector<Node> cells;
        int row = 0;
        int cols = 0;
        // The header is the first row and gets position 0. After the loop, row is the number of
        // rows and cols the width of the widest one.
        for (cmark_node* r = cmark_node_first_child(node); r; r = cmark_node_next(r), ++row) {
            int col = 0;
            for (cmark_node* c = cmark_node_first_child(r); c; c = cmark_node_next(c), ++col) {
                InlineBuilder builder(underscores_);
                TextDelta delta;
                for (const auto& piece : builder.build(c)) {
                    // A cell holds a single paragraph, so an image cannot become a block here and
                    // is written back as Markdown text in its place.
                    delta = delta.appended(piece.text ? *piece.text : TextDelta(QStringLiteral("![](") + piece.imageUrl + u')'));
                }
                cells.push_back(Node::create(names::tableCell, {{names::colPosition, col}, {names::rowPosition, row}}, std::nullopt,
                                             {Node::text(names::paragraph, delta)}));
            }
            cols = std::max(cols, col);
        }
        out.push_back(Node::create(names::table, {{names::colsLen, cols}, {names::rowsLen, row}}, std::nullopt, cells));
    }

    UnpairedUnderscores underscores_;
};

// The extension registry is shared by the whole process, hence the one-time registration.
// Extensions must be attached before text is fed in. The caller owns the returned parser.
cmark_parser* newParser() {
    static std::once_flag registered;
    std::call_once(registered, [] { cmark_gfm_core_extensions_ensure_registered(); });
    cmark_parser* parser = cmark_parser_new(CMARK_OPT_DEFAULT);
    for (const char* name : {"table", "strikethrough", "tasklist"}) {
        if (cmark_syntax_extension* extension = cmark_find_syntax_extension(name)) {
            cmark_parser_attach_syntax_extension(parser, extension);
        }
    }
    return parser;
}

}  // namespace

Document decodeDocumentMarkdown(QStringView markdown, UnpairedUnderscores underscores) {
    if (text::isBlank(markdown)) {
        return Document::blank();
    }
    const QByteArray source = hideEscapes(markdown).toUtf8();
    std::unique_ptr<cmark_parser, decltype(&cmark_parser_free)> parser(newParser(), &cmark_parser_free);
    cmark_parser_feed(parser.get(), source.constData(), static_cast<size_t>(source.size()));
    std::unique_ptr<cmark_node, decltype(&cmark_node_free)> root(cmark_parser_finish(parser.get()), &cmark_node_free);
    BlockBuilder builder(underscores);
    const std::vector<Node> blocks = builder.blocks(root.get(), 0);
    // Text that is not blank can still give no blocks, for example a lone link reference
    // definition.
    if (blocks.empty()) {
        return Document::blank();
    }
    return Document::fromBlocks(blocks);
}

}  // namespace quillory::editor
