#pragma once
// The component of every block type no other component claims: text blocks
// with their inline styles (bold at weight 700, italic, underline,
// strikethrough, code, link, colours), block alignment, heading sizes, list
// markers (bullet, number, a check box that toggles "checked"), quote and
// code looks, a rule for a divider, the table's structural blocks and a
// framed placeholder for a picture.

#include "platform/editor/view/block_component.h"

#include <QPointer>
#include <QTextFormat>

namespace quillory::editor {

class EditorState;

// The number a numbered item at index of parent shows: consecutive numbered
// siblings count up from the first one's "number" (1 without one).
int numberedListOrdinal(const Node& parent, int index);

class DefaultBlockComponent : public BlockComponent {
    Q_OBJECT

public:
    // Block format property: the number a numbered item was drawn with, so
    // the mirror can tell which items need drawing again after a move.
    static constexpr int listOrdinalProperty = QTextFormat::UserProperty + 0x5180;
    // The room a picture block takes while no component draws it.
    static constexpr double imagePlaceholderHeight = 120;

    using BlockComponent::BlockComponent;

    QTextCharFormat characterFormat(const Attributes& attributes, const EditorStyle& style) const override;
    BlockDecoration decorate(const BlockContext& context) const override;

    // Shown in an empty text block while the caret is in it; empty for none.
    void setPlaceholderText(const QString& text);
    // The state whose document numbers the lists and that a check box press
    // changes; without one, items show their own "number" and boxes are inert.
    void attachEditorState(EditorState* state);

private:
    void decorateListItem(const BlockContext& context, BlockDecoration& decoration) const;
    void toggleChecked(quint64 nodeKey, const Path& path) const;

    QString placeholder_;
    QPointer<EditorState> state_;
};

}  // namespace quillory::editor
