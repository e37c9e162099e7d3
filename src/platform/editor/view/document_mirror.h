#pragma once
// The QTextDocument as a render mirror of the model. Every node below the
// root is one QTextBlock, in document order (a block's children follow it);
// a text node's text is the block's text with "\n" shown as U+2028, so model
// offsets are block offsets. Nothing but this class writes the document:
// each applied transaction patches it (text edits and formats inside a block
// in place, structural operations by re-rendering the affected top-level
// blocks), and a change made anywhere else counts as a guard violation.
// A top-level table whose cells fill its grid row by row is laid out as a
// QTextTable: its own empty block stays before the frame and each cell's
// blocks sit in their grid cell, still one block per node in order. When
// such a table ends the document, Qt keeps one spare empty block after it
// that stands for no node.

#include "platform/editor/document.h"
#include "platform/editor/operation.h"

#include <QMarginsF>
#include <QMetaObject>
#include <QSize>
#include <QTextBlock>
#include <QTextTableFormat>

#include <optional>
#include <vector>

class QTextCursor;
class QTextDocument;

namespace quillory::editor {

struct AppliedTransaction;
struct BlockDecoration;
class BlockDecorator;
class MirrorGuard;

class DocumentMirror {
public:
    DocumentMirror(QTextDocument& document, BlockDecorator& decorator, MirrorGuard& guard);
    ~DocumentMirror();
    DocumentMirror(const DocumentMirror&) = delete;
    DocumentMirror& operator=(const DocumentMirror&) = delete;

    // Renders the whole document anew (opening a chapter, a style change).
    void render(const Document& document);
    // Patches the mirror with a transaction; its `before` must be the
    // document mirrored now.
    void apply(const AppliedTransaction& applied);

    // Decorates the node's block again (after the input method replaced its
    // layout formats).
    void refreshAt(const Path& path);
    // The block holding the caret is decorated with hasCaret.
    void setCaretPath(const std::optional<Path>& path);
    // Decorates again the blocks of the node with the key, or with key 0
    // every block of the type (every block for an empty type).
    void redecorate(quint64 nodeKey, const QString& nodeType);
    // Decorates the block of the node at path again (nothing when there is none).
    void redecorateAt(const Path& path);
    // The page insets (the root frame's margins).
    void setPageMargins(const QMarginsF& margins);

    const Document& document() const { return model_; }
    int topLevelCount() const { return static_cast<int>(blockCounts_.size()); }
    // Blocks of a top-level node: its own block and those of its descendants.
    QTextBlock firstBlockOf(int topLevelIndex) const;
    QTextBlock lastBlockOf(int topLevelIndex) const;
    // The top-level index a block belongs to; -1 for none.
    int topLevelIndexOf(const QTextBlock& block) const;

    QTextBlock blockAt(const Path& path) const;
    std::optional<Path> pathOf(const QTextBlock& block) const;
    // Document positions of model positions and back; -1 / nothing when the
    // node is not mirrored.
    int documentPosition(const Position& position) const;
    std::optional<Position> positionAt(int documentPosition) const;

private:
    struct Item {
        Node node;
        Path path;
        int depth = 0;
    };

    void patch(const Operation& operation);
    void patchText(const Path& path, int offset, int removeLength, const TextDelta& insert);
    void patchFormat(const Path& path, int offset, int length);
    void insertTopLevel(int index, int count);
    void removeTopLevel(int index, int count);
    // Inserts blocks so the first lands at blockNumber.
    void insertBlocks(int blockNumber, const std::vector<Item>& items);
    // Inserts items [from, to) so the first lands at blockNumber; present is
    // the number of node blocks in the document now.
    void insertPlainBlocks(int blockNumber, int present, const std::vector<Item>& items,
                           const std::vector<QTextBlockFormat>& formats, const std::vector<QTextCharFormat>& charFormats,
                           std::size_t from, std::size_t to);
    // A top-level table (items [from, to)) as a QTextTable: its own empty
    // block before the frame, then each cell's blocks in its grid cell.
    void insertGridTable(int blockNumber, int present, const QSize& grid, const std::vector<Item>& items,
                         const std::vector<QTextBlockFormat>& formats, const std::vector<QTextCharFormat>& charFormats,
                         std::size_t from, std::size_t to);
    QTextTableFormat tableFormat(int columns) const;
    QTextBlockFormat formatFor(const BlockDecoration& decoration, const Node& node, const Path& path, bool inGrid) const;
    QTextCharFormat charFormatFor(const Node& node, bool gridStructure) const;
    // Whether the node at path lies inside a table laid out as a grid.
    bool inGridTable(const Path& path) const;
    void renumberLists();
    void tidySpareBlock();
    void removeBlocks(int firstBlock, int count);
    void refreshNeighbours(int before, int after);
    void insertRuns(QTextCursor& cursor, const Node& node, const TextDelta& delta);
    void refreshBlock(const QTextBlock& block, bool relayout);
    void refreshBlockAt(const Path& path, bool relayout);
    void recomputeFirstBlocks(int from);
    std::vector<Item> itemsOf(int firstIndex, int count) const;
    bool blocksMatchModel(int position, int length) const;
    void checkOutsideChange(int position, int removed, int added);

    QTextDocument& document_;
    BlockDecorator& decorator_;
    MirrorGuard& guard_;
    Document model_;
    // Per top-level node, the number of blocks it renders, and the number of
    // its first block (with one more entry: the total).
    std::vector<int> blockCounts_;
    std::vector<int> firstBlocks_{0};
    std::optional<Path> caretPath_;
    QMarginsF pageMargins_;
    QMetaObject::Connection watch_;
};

}  // namespace quillory::editor
