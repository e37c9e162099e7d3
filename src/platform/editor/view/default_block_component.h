#pragma once
// The component of every block type no other component claims: text blocks
// with their inline styles (bold at weight 700, italic, underline,
// strikethrough, code, link, colours), block alignment, heading sizes, quote
// and code looks, and a rule for a divider.

#include "platform/editor/view/block_component.h"

namespace quillory::editor {

class DefaultBlockComponent : public BlockComponent {
    Q_OBJECT

public:
    using BlockComponent::BlockComponent;

    QTextCharFormat characterFormat(const Attributes& attributes, const EditorStyle& style) const override;
    BlockDecoration decorate(const BlockContext& context) const override;

    // Shown in an empty text block while the caret is in it; empty for none.
    void setPlaceholderText(const QString& text);

private:
    QString placeholder_;
};

}  // namespace quillory::editor
