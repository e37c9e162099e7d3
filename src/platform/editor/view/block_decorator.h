#pragma once
// Turns nodes into their looks through the block components: the stored
// character formats of runs and the block format (with the mirror's
// properties), and the layout-only part of a decoration (layout formats,
// click ranges, placeholder, opacity), kept with the QTextBlock. Opacity
// changes fade; a component's redecoration request is passed on.

#include "platform/editor/view/block_component.h"
#include "platform/editor/view/editor_style.h"

#include <QHash>
#include <QObject>
#include <QTextBlock>

#include <functional>
#include <memory>

class QTextDocument;

namespace quillory::editor {

class DefaultBlockComponent;
class MirrorGuard;

class BlockDecorator : public QObject {
    Q_OBJECT

public:
    static constexpr int kFadeMs = 180;

    BlockDecorator(QTextDocument& document, MirrorGuard& guard, QObject* parent = nullptr);
    ~BlockDecorator() override;

    void setStyle(const EditorStyle& style) { style_ = style; }

    // The host's cap on a block's opacity by its path (focus dimming), and
    // how long a change of it fades; none: the components decide alone.
    using OpacityCap = std::function<double(const Path& path)>;
    void setOpacityCap(OpacityCap cap, int fadeMs) {
        opacityCap_ = std::move(cap);
        fadeMs_ = fadeMs;
    }
    const EditorStyle& style() const { return style_; }

    // The component for a node type; null gives the type back to the default.
    void setComponent(const QString& nodeType, std::shared_ptr<BlockComponent> component);
    const BlockComponent& componentFor(const QString& nodeType) const;
    DefaultBlockComponent& defaultComponent() const { return *default_; }

    // The stored format of a run of the node: the component's, with the
    // attributes recorded for reading back.
    QTextCharFormat characterFormat(const Node& node, const Attributes& attributes) const;
    // The format of a block's separator: empty lines take their height from it.
    QTextCharFormat blockCharFormat() const;
    BlockDecoration decorationFor(const Node& node, const Path& path, bool hasCaret) const;
    // The stored block format: the decoration's, the style's insets and line
    // height, the nesting indent and the mirror properties.
    QTextBlockFormat blockFormat(const BlockDecoration& decoration, const Node& node, int depth) const;

    // Puts the layout part of the decoration in place. With relayout the
    // document layout is told (a text patch relayouts the block anyway).
    void install(const QTextBlock& block, BlockDecoration decoration, bool relayout);

    // The decoration installed on a block; null when none.
    static const BlockDecoration* installed(const QTextBlock& block);
    // The opacity the block is drawn with now (mid-fade included).
    static double shownOpacity(const QTextBlock& block);

Q_SIGNALS:
    // A component asked for the node's block (key 0: all its blocks) to be
    // decorated again.
    void redecorationRequested(quint64 nodeKey, const QString& nodeType);

private:
    void applyLayoutFormats(const QTextBlock& block, bool relayout);

    QTextDocument& document_;
    MirrorGuard& guard_;
    EditorStyle style_;
    OpacityCap opacityCap_;
    int fadeMs_ = kFadeMs;
    std::shared_ptr<DefaultBlockComponent> default_;
    QHash<QString, std::shared_ptr<BlockComponent>> components_;
};

}  // namespace quillory::editor
