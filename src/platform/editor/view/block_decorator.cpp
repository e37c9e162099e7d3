/*
 * Turns the component chosen by node type into block formats, character formats and a decoration
 * stored on each text block. decorationFor asks the component, blockFormat merges its result with
 * the style, and install attaches the decoration to the block and starts a fade if its opacity
 * changed. Both install and the running fade end in applyLayoutFormats, which rebuilds the
 * layout's format ranges from the stored decoration and the opacity shown at that moment.
 * Redecoration requests from components are passed on with the node type they were registered for.
 */
#include "platform/editor/view/block_decorator.h"

#include "platform/editor/view/default_block_component.h"
#include "platform/editor/view/mirror_guard.h"
#include "platform/editor/view/mirror_properties.h"

#include <QTextDocument>
#include <QTextLayout>
#include <QVariantAnimation>

namespace quillory::editor {
namespace {

// Owned by the text block, which deletes it when other data is set or the block goes away. The
// fade belongs to this object, so the animation ends with the data its callback writes to. shown
// is the opacity on screen now, which during a fade differs from the decoration's target.
class BlockDecorationData : public QTextBlockUserData {
public:
    BlockDecoration decoration;
    double shown = 1.0;
    std::unique_ptr<QVariantAnimation> fade;
};

BlockDecorationData* decorationData(const QTextBlock& block) {
    // The unchecked cast requires that nothing else stores its own user data on blocks of this
    // document.
    return block.isValid() ? static_cast<BlockDecorationData*>(block.userData()) : nullptr;
}

QColor faded(QColor color, double opacity) {
    // The colour's own transparency is kept: alpha 0.5 at opacity 0.5 gives 0.25.
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

void fadeForeground(QTextCharFormat& format, const QColor& fallback, double opacity) {
    const QColor base = format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color() : fallback;
    format.setForeground(faded(base, opacity));
}

}  // namespace

BlockDecorator::BlockDecorator(QTextDocument& document, MirrorGuard& guard, QObject* parent)
    : QObject(parent), document_(document), guard_(guard), default_(std::make_shared<DefaultBlockComponent>()) {
    connect(default_.get(), &BlockComponent::redecorationRequested, this,
            [this](quint64 key) { Q_EMIT redecorationRequested(key, QString()); });
}

BlockDecorator::~BlockDecorator() = default;

void BlockDecorator::setComponent(const QString& nodeType, std::shared_ptr<BlockComponent> component) {
    // A replaced component may live on through other owners, so it is disconnected first;
    // otherwise its requests would still be forwarded.
    if (const auto old = components_.value(nodeType)) {
        disconnect(old.get(), nullptr, this, nullptr);
    }
    if (!component) {
        components_.remove(nodeType);
        return;
    }
    connect(component.get(), &BlockComponent::redecorationRequested, this,
            [this, nodeType](quint64 key) { Q_EMIT redecorationRequested(key, nodeType); });
    components_.insert(nodeType, std::move(component));
}

// The reference stays good only while the component is registered, as setComponent lets go of the
// old one.
const BlockComponent& BlockDecorator::componentFor(const QString& nodeType) const {
    const auto it = components_.constFind(nodeType);
    return it != components_.constEnd() ? **it : *default_;
}

QTextCharFormat BlockDecorator::characterFormat(const Node& node, const Attributes& attributes) const {
    QTextCharFormat format = componentFor(node.type()).characterFormat(attributes, style_);
    // The attributes travel with the format as JSON text, next to the look derived from them.
    // Without attributes the property stays unset.
    if (!attributes.isEmpty()) {
        format.setProperty(mirror_properties::attributes, json::dumpCompactText(attributes.toJson()));
    }
    return format;
}

QTextCharFormat BlockDecorator::blockCharFormat() const {
    QTextCharFormat format;
    format.setForeground(style_.textColor);
    return format;
}

BlockDecoration BlockDecorator::decorationFor(const Node& node, const Path& path, bool hasCaret) const {
    BlockDecoration decoration = componentFor(node.type()).decorate(BlockContext{node, path, style_, hasCaret});
    // The cap can lower the component's opacity but never raise it.
    if (opacityCap_) decoration.opacity = std::min(decoration.opacity, opacityCap_(path));
    return decoration;
}

QTextBlockFormat BlockDecorator::blockFormat(const BlockDecoration& decoration, const Node& node, int depth) const {
    QTextBlockFormat format;
    format.setTopMargin(style_.paragraphInsets.top());
    format.setBottomMargin(style_.paragraphInsets.bottom());
    format.setLeftMargin(style_.paragraphInsets.left());
    format.setRightMargin(style_.paragraphInsets.right());
    format.setLineHeight(style_.lineHeight * 100.0, QTextBlockFormat::ProportionalHeight);
    // The style's values are defaults that the component overrides property by property. Nesting
    // is added afterwards, so it also applies to a component's own margin: a left margin of 24 at
    // depth 2 with an indent of 20 gives 64.
    format.merge(decoration.blockFormat);
    if (depth > 0) {
        format.setLeftMargin(format.leftMargin() + depth * style_.nestingIndent);
    }
    // Set after the merge, so a component's block format cannot replace these values.
    format.setProperty(mirror_properties::nodeType, node.type());
    format.setProperty(mirror_properties::depth, depth);
    format.setProperty(mirror_properties::holdsText, node.hasDelta());
    return format;
}

void BlockDecorator::install(const QTextBlock& block, BlockDecoration decoration, bool relayout) {
    if (!block.isValid()) {
        return;
    }
    const BlockDecorationData* previous = decorationData(block);
    auto data = std::make_unique<BlockDecorationData>();
    const double target = std::clamp(decoration.opacity, 0.0, 1.0);
    // Starts from the opacity on screen, so a decoration installed in the middle of a fade
    // continues without a jump. A block without earlier data takes its target at once. The value
    // is copied here because setUserData below deletes the previous data.
    const double from = previous ? previous->shown : target;
    data->decoration = std::move(decoration);
    data->shown = from;
    BlockDecorationData* installedData = data.get();
    QTextBlock(block).setUserData(data.release());
    if (!qFuzzyCompare(from, target)) {
        installedData->fade = std::make_unique<QVariantAnimation>();
        QVariantAnimation& fade = *installedData->fade;
        fade.setStartValue(from);
        fade.setEndValue(target);
        fade.setDuration(fadeMs_);
        // The raw pointer is valid for as long as the callback can run, since the animation is a
        // member of the data it points to.
        connect(&fade, &QVariantAnimation::valueChanged, this, [this, block, installedData](const QVariant& value) {
            installedData->shown = value.toDouble();
            applyLayoutFormats(block, true);
        });
        fade.start();
    }
    applyLayoutFormats(block, relayout);
}

void BlockDecorator::applyLayoutFormats(const QTextBlock& block, bool relayout) {
    const BlockDecorationData* data = decorationData(block);
    QTextLayout* layout = block.layout();
    if (!data || !layout) {
        return;
    }
    const double opacity = data->shown;
    QList<QTextLayout::FormatRange> ranges;
    // These ranges exist only below full opacity; at 1.0 the stored character formats show through
    // unchanged.
    if (opacity < 1.0) {
        // Every fragment is drawn in its own colour, faded.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat format;
            const QTextCharFormat stored = fragment.charFormat();
            format.setForeground(faded(stored.hasProperty(QTextFormat::ForegroundBrush) ? stored.foreground().color()
                                                                                         : style_.textColor,
                                       opacity));
            // Fragment positions count from the start of the document, layout ranges from the
            // start of the block: a fragment at 104 in a block at 100 starts at 4.
            ranges.append({fragment.position() - block.position(), fragment.length(), format});
        }
    }
    for (const LayoutFormatRange& range : data->decoration.formats) {
        QTextCharFormat format = range.format;
        // A range without its own text colour gets none here, as the faded fragment colours
        // already cover its text.
        if (opacity < 1.0 && format.hasProperty(QTextFormat::ForegroundBrush)) {
            fadeForeground(format, style_.textColor, opacity);
        }
        ranges.append({range.from, range.length, format});
    }
    // Skips the relayout when there is nothing to set and nothing to remove. Old formats with no
    // new ones must go on, so that the empty list clears them.
    if (ranges.isEmpty() && layout->formats().isEmpty()) {
        return;
    }
    layout->setFormats(ranges);
    if (relayout) {
        // The guard is held while the document is told to lay out the block again, since that call
        // can reach code that listens for document changes.
        MirrorGuard::Scope scope(guard_);
        document_.markContentsDirty(block.position(), block.length());
    }
}

// The pointer refers to data owned by the block and is valid only until the next install on it;
// null means the block was never decorated.
const BlockDecoration* BlockDecorator::installed(const QTextBlock& block) {
    const BlockDecorationData* data = decorationData(block);
    return data ? &data->decoration : nullptr;
}

// Gives the current value of a running fade, not its target, and full opacity for a block without
// a decoration.
double BlockDecorator::shownOpacity(const QTextBlock& block) {
    const BlockDecorationData* data = decorationData(block);
    return data ? data->shown : 1.0;
}

}  // namespace quillory::editor

#include "moc_block_decorator.cpp"
