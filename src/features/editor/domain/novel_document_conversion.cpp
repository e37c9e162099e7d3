/*
 * Builds documents from plain novel text and brings documents into the form their profile expects.
 * Loading text yields plain paragraphs only; scene and dialogue types are set by the novel
 * normalization, which judges each paragraph by its text. The document profile leaves paragraph
 * types alone and has code line breaks handled instead.
 */
#include "features/editor/domain/novel_document_conversion.h"

#include "features/editor/domain/code_line_breaks.h"
#include "features/editor/domain/novel_paragraph_patterns.h"
#include "platform/editor/document.h"
#include "platform/editor/node_types.h"
#include "core/text.h"

namespace quillory::editor {

Document novelPlainTextToDocument(QStringView input) {
    QString text;
    text.reserve(input.size());
    for (qsizetype i = 0; i < input.size(); ++i) {
        const QChar c = input[i];
        if (c == u'\r') {
            text += u'\n';
            // Skips the second half of "\r\n", so the pair counts as one break and not as an empty
            // line.
            if (i + 1 < input.size() && input[i + 1] == u'\n') {
                ++i;
            }
        } else if (c != u'\uFEFF') {
            text += c;
        }
    }
    // Split at "\n[ \t]*\n+".
    std::vector<Node> blocks;
    const auto take = [&](qsizetype from, qsizetype to) {
        // Only the end is trimmed, so an indented first line keeps its indent.
        const QString block = text::trimmedEnd(QStringView(text).sliced(from, to - from));
        if (!text::isBlank(block)) {
            blocks.push_back(Node::paragraph(block));
        }
    };
    const qsizetype n = text.size();
    qsizetype blockStart = 0;
    qsizetype i = 0;
    while (i < n) {
        if (text[i] != u'\n') {
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        while (j < n && (text[j] == u' ' || text[j] == u'\t')) {
            ++j;
        }
        // A blank line separates blocks: in "A\n \nB" the break at 1 leads past the space to the
        // one at 3, so "A" ends at 1 and the next block starts at 4. The single break in "A\nB"
        // stays inside its block.
        if (j < n && text[j] == u'\n') {
            while (j < n && text[j] == u'\n') {
                ++j;
            }
            take(blockStart, i);
            blockStart = j;
            i = j;
        } else {
            ++i;
        }
    }
    // The last block has no separator after it.
    take(blockStart, n);
    if (blocks.empty()) {
        return Document::blank();
    }
    return Document::fromBlocks(blocks);
}

Node convertMatchedParagraphNodes(const Node& node) {
    if (node.childCount() == 0) {
        return node;
    }
    ChildList children = node.children();
    bool changed = false;
    for (int i = 0; i < children.size(); ++i) {
        Node child = children.at(i);
        Node converted = child;
        if (child.type() == names::paragraph) {
            const QString plain = child.plainText();
            // Scene is tested first, so a text that fits both patterns becomes a scene paragraph.
            // Paragraphs that already have another type are not looked at again.
            if (isSceneParagraphText(plain)) {
                converted = child.withType(names::sceneParagraph);
            } else if (isDialogueText(plain)) {
                converted = child.withType(names::dialogueParagraph);
            }
        }
        converted = convertMatchedParagraphNodes(converted);
        // True for a new type as well as for a change deeper down. If nothing changed, the given
        // node itself is returned, which lets the level above see that too.
        if (!converted.isSame(child)) {
            children = children.replaced(i, converted);
            changed = true;
        }
    }
    return changed ? node.withChildren(children) : node;
}

Document normalizeNovelEditorDocument(const Document& document) {
    if (document.blockCount() == 0) {
        return Document::blank();
    }
    return Document(convertMatchedParagraphNodes(document.root()));
}

Document normalizeEditorDocument(const Document& document, EditorProfile profile) {
    if (profile == EditorProfile::novel) {
        return normalizeNovelEditorDocument(document);
    }
    if (document.blockCount() == 0) {
        return Document::blank();
    }
    const Node root = withoutCodeLineBreaks(document.root());
    // Hands back the given document when the root is unchanged.
    return root.isSame(document.root()) ? document : Document(root);
}

}  // namespace quillory::editor
