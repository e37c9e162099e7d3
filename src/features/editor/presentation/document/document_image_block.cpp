/*
 * Draws pictures in a text layout by giving each image block's thin line a top margin as tall as
 * the picture and painting into that margin. Pictures load asynchronously: a dashed frame stands
 * in until one is cached, and a finished load requests new decoration for the blocks waiting on
 * it. Measuring and painting share layoutWidth_, the width the heights are worked out for; when a
 * paint meets another width, it stores that and requests decoration again.
 */
#include "features/editor/presentation/document/document_image_block.h"

#include "features/editor/presentation/document/document_image_actions.h"
#include "platform/editor/node_types.h"
#include "platform/editor/view/editor_style.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/images/image_loader.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>

namespace quillory::editor {
namespace {

constexpr double kDocumentImageDefaultLayoutWidth = 640;
constexpr double kDocumentImageCornerRadius = 6;
// Scaled pictures kept for drawing, in pixels.
constexpr int kDocumentImageScaledBudget = 48 * 1024 * 1024;

// A value that is not a number reads as 0, which pictureSize takes as not set; a width stored as
// the text "320" is therefore ignored.
double documentImageNumber(const Node& node, const QString& key) {
    const json::Json& value = node.attributes().value(key);
    return value.is_number() ? value.get<double>() : 0.0;
}

// This and the next two helpers use fixed colours when no theme is set.
QColor documentImageFrameColor() {
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) return theme->scheme().outlineVariant;
    return QColor(0xd6, 0xd3, 0xcc);
}

QColor documentImageFrameFill() {
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) return theme->scheme().surfaceContainerLow;
    return QColor(0xf4, 0xf2, 0xee);
}

QColor documentImageGlyphColor() {
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) return theme->scheme().onSurfaceVariant;
    return QColor(0x8a, 0x86, 0x80);
}

}  // namespace

DocumentImageBlockComponentBuilder::DocumentImageBlockComponentBuilder(images::ImageLoader& loader, QObject* parent)
    : BlockComponent(parent), loader_(loader), scaled_(kDocumentImageScaledBudget) {}

DocumentImageBlockComponentBuilder::~DocumentImageBlockComponentBuilder() = default;

QTextCharFormat DocumentImageBlockComponentBuilder::characterFormat(const Attributes&, const EditorStyle& style) const {
    QTextCharFormat format;
    format.setForeground(style.textColor);
    return format;
}

// The width is the attribute, else the picture's own, else all the room, held between 1 and
// availableWidth. The height then follows from a ratio where one is known. A 1200 by 800 picture
// with a width attribute of 600 and 400 of room becomes 400 wide and 400 * 800 / 1200, about 267,
// high.
QSizeF DocumentImageBlockComponentBuilder::pictureSize(const Node& node, double availableWidth) const {
    const double widthAttribute = documentImageNumber(node, names::width);
    const double heightAttribute = documentImageNumber(node, names::height);
    const std::optional<QImage> picture = loader_.cached(node.attributes().text(names::url));
    // A default QSizeF counts as empty, so a missing and a null picture are treated alike, and the
    // division below never meets a zero width.
    const QSizeF natural = picture && !picture->isNull() ? QSizeF(picture->deviceIndependentSize()) : QSizeF();
    double width = widthAttribute > 0 ? widthAttribute : (natural.isEmpty() ? availableWidth : natural.width());
    width = std::max(1.0, std::min(width, availableWidth));
    double height = kPlaceholderHeight;
    // A loaded picture's own ratio goes before the attributes, so a wrong height attribute cannot
    // distort it. Before loading, the two attributes give the ratio, which keeps the height steady
    // when the picture arrives if they match it.
    if (!natural.isEmpty()) {
        height = width * natural.height() / natural.width();
    } else if (widthAttribute > 0 && heightAttribute > 0) {
        height = width * heightAttribute / widthAttribute;
    } else if (heightAttribute > 0) {
        height = heightAttribute;
    }
    return QSizeF(width, std::max(1.0, height));
}

BlockDecoration DocumentImageBlockComponentBuilder::decorate(const BlockContext& context) const {
    // Nothing has been painted yet, so the first pass assumes a width; followWidth replaces it
    // with the real one.
    if (layoutWidth_ <= 0) {
        layoutWidth_ = context.style.maxBodyWidth.value_or(kDocumentImageDefaultLayoutWidth);
    }
    const QString address = context.node.attributes().text(names::url);
    // This runs again on each decoration; requestPicture sees to it that an address already asked
    // for is not loaded twice.
    if (!address.isEmpty() && !loader_.cached(address)) requestPicture(address, context.node.key());
    const QSizeF size = pictureSize(context.node, layoutWidth_);
    BlockDecoration decoration;
    // The picture takes the room above the block's empty line, which is kept
    // as thin as the layout allows.
    decoration.blockFormat.setTopMargin(context.style.paragraphInsets.top() + size.height());
    decoration.blockFormat.setLineHeight(1, QTextBlockFormat::FixedHeight);
    // Concerns only the empty line; the picture's alignment is applied in pictureRect.
    decoration.blockFormat.setAlignment(Qt::AlignLeft);
    // Copied, because the paint callback can outlive the context. The component itself is captured
    // as a plain pointer and has to outlive the decoration.
    const Node node = context.node;
    const EditorStyle style = context.style;
    decoration.paint = [this, node, style](QPainter& painter, const QRectF& blockRect) {
        paintPicture(painter, node, style, blockRect);
    };
    return decoration;
}

// The result is in the coordinates of blockRect, so painting and hover tests can both use it. With
// a top inset of 8 and a height of 200 the margin is 208: a line at y 208 gives a picture from 8
// to 208, and the inset remains free above it.
QRectF DocumentImageBlockComponentBuilder::pictureRect(const Node& node, const EditorStyle& style,
                                                       const QRectF& blockRect) const {
    const QMarginsF& insets = style.paragraphInsets;
    const double left = blockRect.left() + insets.left();
    const double available = std::max(1.0, blockRect.width() - insets.left() - insets.right());
    QSizeF size = pictureSize(node, available);
    // The layout reserved the height for layoutWidth_; until it follows the
    // view the picture fits into what was reserved.
    const double reserved = pictureSize(node, layoutWidth_ > 0 ? layoutWidth_ : available).height();
    // Both sides shrink by the same factor. With layoutWidth_ at 640 and 800 available, a square
    // picture of 800 has 640 reserved and is drawn 640 by 640.
    if (size.height() > reserved) size = QSizeF(size.width() * reserved / size.height(), reserved);
    const QString align = documentImageAlignment(node);
    // With 600 available and a picture 200 wide, x is left + 200 for center, left for left and
    // left + 400 for right.
    double x = left + (available - size.width()) / 2;
    if (align == kDocumentImageAlignLeft) x = left;
    if (align == kDocumentImageAlignRight) x = left + available - size.width();
    // The layout's block rectangle starts below the top margin the picture sits in.
    return QRectF(QPointF(x, blockRect.top() - reserved), size);
}

void DocumentImageBlockComponentBuilder::paintPicture(QPainter& painter, const Node& node, const EditorStyle& style,
                                                      const QRectF& blockRect) const {
    const QMarginsF& insets = style.paragraphInsets;
    followWidth(blockRect.width() - insets.left() - insets.right());
    const QRectF target = pictureRect(node, style, blockRect);
    const QString address = node.attributes().text(names::url);
    const std::optional<QImage> picture = loader_.cached(address);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(target, kDocumentImageCornerRadius, kDocumentImageCornerRadius);
    if (picture && !picture->isNull()) {
        const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        // Scaled to device pixels to stay sharp: a 300 by 200 target at ratio 2 becomes 600 by 400
        // pixels and costs 600 * 400 * 4 = 960000 of the cache budget.
        const QSize pixels = (target.size() * ratio).toSize();
        // The pixel size is part of the key, so a new width or screen ratio makes a new entry; old
        // ones drop out when the budget is full.
        const QString cacheKey = QStringLiteral("%1|%2x%3").arg(address).arg(pixels.width()).arg(pixels.height());
        if (!scaled_.contains(cacheKey)) {
            auto* scaled = new QPixmap(QPixmap::fromImage(
                picture->scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
            scaled->setDevicePixelRatio(ratio);
            // The cache takes ownership and deletes the pixmap at once if it costs more than the
            // whole budget. The pointer must not be used after this, so the drawing below asks the
            // cache again.
            scaled_.insert(cacheKey, scaled, pixels.width() * pixels.height() * 4);
        }
        // Save and restore keep the rounded clip from cutting what is painted next.
        painter.save();
        painter.setClipPath(clip);
        if (const QPixmap* scaled = scaled_.object(cacheKey)) painter.drawPixmap(target.topLeft(), *scaled);
        painter.restore();
        return;
    }
    painter.fillPath(clip, documentImageFrameFill());
    painter.setPen(QPen(documentImageFrameColor(), 1, Qt::DashLine));
    painter.drawPath(clip);
    // The glyph is at most 40 and leaves 4 free on each side. A frame 18 high would give 10, which
    // is under 12, so only the frame is drawn.
    const double side = std::min({40.0, target.width() - 8, target.height() - 8});
    if (side >= 12) {
        const QRectF glyph(target.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
        painter.drawPixmap(glyph.topLeft(),
                           appearance::AppIcon::icon(appearance::AppIconRole::localImage,
                                                     documentImageGlyphColor(), int(side))
                               .pixmap(QSize(int(side), int(side)),
                                       painter.device() ? painter.device()->devicePixelRatioF() : 1.0));
    }
}

// Changes under half a pixel are ignored, so rounding does not set off one relayout after another.
// The width is stored at once and only the signal is queued: further image blocks of the same
// width in this paint pass find no difference and queue nothing.
void DocumentImageBlockComponentBuilder::followWidth(double availableWidth) const {
    if (availableWidth <= 0 || std::abs(availableWidth - layoutWidth_) < 0.5) return;
    layoutWidth_ = availableWidth;
    // Not from inside the paint: the view relayouts after it.
    QMetaObject::invokeMethod(const_cast<DocumentImageBlockComponentBuilder*>(this),
                              [self = QPointer<DocumentImageBlockComponentBuilder>(
                                   const_cast<DocumentImageBlockComponentBuilder*>(this))] {
                                  if (self) Q_EMIT self->redecorationRequested(0);
                              },
                              Qt::QueuedConnection);
}

// An address is in requested_ while it loads and stays there after a failure, but in waiting_ only
// while it loads. A failed address is therefore not tried again; otherwise the decoration that
// follows the failure would start the load anew, without end.
void DocumentImageBlockComponentBuilder::requestPicture(const QString& address, quint64 nodeKey) const {
    if (requested_.contains(address)) {
        if (waiting_.contains(address)) waiting_[address].insert(nodeKey);
        return;
    }
    // Both sets are filled before the load starts, because the coroutine runs at once and may
    // finish, taking the waiting keys, before it returns here.
    requested_.insert(address);
    waiting_[address].insert(nodeKey);
    auto* self = const_cast<DocumentImageBlockComponentBuilder*>(this);
    QCoro::Task<void> loading = self->loadPicture(address);
    Q_UNUSED(loading);
}

// The address is taken by value, since the caller's reference may be gone when the coroutine
// resumes.
QCoro::Task<void> DocumentImageBlockComponentBuilder::loadPicture(QString address) {
    const QPointer<DocumentImageBlockComponentBuilder> self(this);
    images::ImageLoader* loader = &loader_;
    bool loaded = false;
    try {
        QCoro::Task<QImage> loading = loader->load(address);
        // The image is not kept here; measuring and painting get it from the loader's cache.
        co_await loading;
        loaded = true;
    } catch (const images::ImageLoadError&) {
        loaded = false;
    }
    // The component may have been destroyed during the wait, so no member may be touched before
    // this check.
    if (!self) co_return;
    // Allows a new load later, should the loader no longer have the picture cached.
    if (loaded) self->requested_.remove(address);
    // Taken out before the signals, so a decoration they set off cannot change the set being
    // looped over.
    const QSet<quint64> keys = self->waiting_.take(address);
    for (const quint64 key : keys) Q_EMIT self->redecorationRequested(key);
}

std::map<QString, std::shared_ptr<BlockComponent>> buildDocumentBlockComponentBuilders(images::ImageLoader& loader) {
    std::map<QString, std::shared_ptr<BlockComponent>> builders;
    // One component serves all image blocks, which thus share the scaled pictures and the layout
    // width. It gets no QObject parent, because the shared pointer owns it and a parent would
    // delete it a second time.
    builders[names::image] = std::make_shared<DocumentImageBlockComponentBuilder>(loader);
    return builders;
}

}  // namespace quillory::editor

#include "moc_document_image_block.cpp"
