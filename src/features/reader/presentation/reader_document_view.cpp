/*
 * Shows a Markdown chapter as one scrolling rich text and reports the scroll position as an offset
 * into the chapter's source. New content is parsed to HTML, styled from the reader's colours and
 * style, and set in a browser widget, whose blocks are then marked so that quotes and code get
 * painted panels. Images are asked for during layout, shown as placeholders, and swapped in when
 * their load ends; a generation counter ties each load to the text that wanted it. Opening offsets
 * become scroll positions by plain proportion, and are applied again as the layout grows until
 * something else scrolls the text.
 */
#include "features/reader/presentation/reader_document_view.h"

#include "core/app_error.h"
#include "core/text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/assets/app_asset_store.h"
#include "shared/images/image_loader.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>

#include <QCoroTask>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollBar>
#include <QShowEvent>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextTable>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

namespace quillory::reader {

namespace {

// Image addresses in the HTML become "reader-image:0", "reader-image:1" and so on. loadResource
// answers this scheme itself and leaves other names to QTextBrowser.
constexpr char kReaderImageScheme[] = "reader-image";

QString documentCss(const QColor& color) { return color.name(QColor::HexRgb); }

QString documentPx(double value) { return QString::number(value, 'f', 2) + QStringLiteral("px"); }

// A factor becomes a whole percentage, so 1.6 gives "160%".
QString documentLineHeight(double factor) { return QString::number(std::lround(factor * 100)) + QStringLiteral("%"); }

// An image's place in the list is its name in the HTML, so entries must not be reordered while
// their text is shown. Once requested is set it stays set until the next text replaces the list,
// so a failed load is not tried again.
struct DocumentImage {
    QString address;
    QString alternativeText;
    std::optional<QImage> image;
    bool requested = false;
};

// Gathers the text below a node in reading order, dropping the markup: the children of ![a *b*](x)
// give "a b". The node's own literal is not included.
QString collectNodeText(cmark_node* node) {
    QString text;
    for (cmark_node* child = cmark_node_first_child(node); child; child = cmark_node_next(child)) {
        if (const char* literal = cmark_node_get_literal(child)) {
            text += QString::fromUtf8(literal);
        }
        text += collectNodeText(child);
    }
    return text;
}

// The Markdown as HTML, every image named by its index so the browser asks
// this view for it; raw HTML of the source is left out.
QString renderDocumentHtml(const QString& markdown, std::vector<DocumentImage>& images) {
    // The extensions go into a registry shared by the whole process, so they are registered once
    // however many texts are rendered.
    static std::once_flag registered;
    std::call_once(registered, [] { cmark_gfm_core_extensions_ensure_registered(); });
    // Hard breaks turn a single newline inside a paragraph into a line break instead of a space.
    const int options = CMARK_OPT_DEFAULT | CMARK_OPT_HARDBREAKS;
    // The list of extensions passed to the renderer below belongs to the parser, so the parser has
    // to outlive the rendering and not just the parsing.
    std::unique_ptr<cmark_parser, decltype(&cmark_parser_free)> parser(cmark_parser_new(options), &cmark_parser_free);
    for (const char* name : {"table", "strikethrough", "tasklist", "autolink"}) {
        if (cmark_syntax_extension* extension = cmark_find_syntax_extension(name)) {
            cmark_parser_attach_syntax_extension(parser.get(), extension);
        }
    }
    const QByteArray source = markdown.toUtf8();
    cmark_parser_feed(parser.get(), source.constData(), static_cast<size_t>(source.size()));
    std::unique_ptr<cmark_node, decltype(&cmark_node_free)> root(cmark_parser_finish(parser.get()), &cmark_node_free);

    std::unique_ptr<cmark_iter, decltype(&cmark_iter_free)> iter(cmark_iter_new(root.get()), &cmark_iter_free);
    for (cmark_event_type event = cmark_iter_next(iter.get()); event != CMARK_EVENT_DONE;
         event = cmark_iter_next(iter.get())) {
        cmark_node* node = cmark_iter_get_node(iter.get());
        // The iterator enters and leaves an image node; taking just the entry records it once.
        if (event != CMARK_EVENT_ENTER || cmark_node_get_type(node) != CMARK_NODE_IMAGE) {
            continue;
        }
        const char* url = cmark_node_get_url(node);
        images.push_back({url ? QString::fromUtf8(url) : QString(), collectNodeText(node), std::nullopt, false});
        // Numbered after the push, so the first image is 0. Two images with the same address still
        // get an entry each, with their own alternative text.
        const QByteArray named = QByteArray(kReaderImageScheme) + ':' + QByteArray::number(qsizetype(images.size() - 1));
        cmark_node_set_url(node, named.constData());
    }
    char* html = cmark_render_html(root.get(), options, cmark_parser_get_syntax_extensions(parser.get()));
    const QString result = QString::fromUtf8(html);
    // The renderer's buffer comes from cmark's allocator and has to go back to it; delete would
    // not match.
    cmark_get_default_mem_allocator()->free(html);
    return result;
}

// The style sheet, the marking of blocks and the painting take the quote colour from here, and the
// code colour from the function below. markPanelBlocks recognises a block by comparing these
// colours, so a change made in just one of those places would lose the panels.
QColor documentQuoteBackground(const ReaderColors& colors) {
    return appearance::blendOver(colors.panelColor, 0.72, colors.background);
}

QColor documentCodeBackground(const ReaderColors& colors) {
    return appearance::blendOver(colors.panelColor, 0.88, colors.background);
}

QString documentStyleSheet(const ReaderColors& colors, const ReaderStyleState& style) {
    using appearance::blendOver;
    const ReaderBodyTextStyle body = buildReaderDocumentBodyStyle(colors, style);
    QString family = body.family ? QStringLiteral("font-family: '%1';").arg(*body.family) : QString();
    // The calls to arg fill the lowest free numbers first, so their order must follow the
    // numbering; the weight stands alone because it is a number among strings.
    QString sheet = QStringLiteral(
                        "body { color: %1; %2 font-size: %3; font-weight: %4; line-height: %5; "
                        "letter-spacing: %6; word-spacing: %7; }\n"
                        "p { margin-top: 0px; margin-bottom: %8; }\n"
                        "a { color: %9; text-decoration: underline; }\n")
                        .arg(documentCss(body.color), family, documentPx(body.fontSize))
                        .arg(body.weight)
                        .arg(documentLineHeight(body.heightFactor), documentPx(body.letterSpacing),
                             documentPx(body.wordSpacing), documentPx(resolveReaderParagraphSpacingPixels(style)),
                             documentCss(colors.accent));
    // Half the body size goes above and below a heading: with a reader size of 18 the body is 17
    // and the margin 8.50px.
    for (int level = 1; level <= 6; ++level) {
        const ReaderDocumentHeadingStyle heading = readerDocumentHeadingStyle(level, style);
        sheet += QStringLiteral("h%1 { font-size: %2; font-weight: 700; line-height: %3; margin-top: %4; "
                                "margin-bottom: %4; }\n")
                     .arg(level)
                     .arg(documentPx(heading.fontSize), documentLineHeight(heading.lineHeight),
                          documentPx(body.fontSize * 0.5));
    }
    const QColor quoteBackground = documentQuoteBackground(colors);
    const QColor codeBackground = documentCodeBackground(colors);
    // The backgrounds of blockquote and pre serve as marks that markPanelBlocks finds and removes.
    // Inline code gets no background, so it is not taken for a panel.
    sheet += QStringLiteral(
                 "blockquote { color: %1; font-style: italic; background-color: %2; margin-left: 0px; }\n"
                 "code { font-family: monospace; font-size: %3; color: %4; }\n"
                 "pre { font-family: monospace; background-color: %5; }\n"
                 "table { border-color: %6; border-style: solid; border-collapse: collapse; }\n"
                 "th, td { padding: 6px 10px; border: 1px solid %6; }\n"
                 "hr { color: %7; }\n")
                 .arg(documentCss(blendOver(colors.text, 0.9, quoteBackground)), documentCss(quoteBackground),
                      documentPx(std::max(12.0, style.fontSize * 0.88)), documentCss(colors.text),
                      documentCss(codeBackground), documentCss(colors.divider),
                      documentCss(blendOver(colors.text, 0.18, colors.background)));
    return sheet;
}

// The picture scaled to cover the width at its own proportions, with the
// corners rounded.
QImage roundedDocumentImage(const QImage& source, int width) {
    // A null image has width 0, which would be the divisor below.
    if (source.isNull() || width <= 0) {
        return {};
    }
    // A picture of 1200 by 800 at width 600 becomes 400 high; a very flat one keeps at least one
    // row, as an image of height 0 would be null.
    const int height = std::max(1, static_cast<int>(std::lround(double(width) * source.height() / source.width())));
    QImage rounded(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the corners outside the clip are not painted, so
    // they must be cleared first.
    rounded.fill(Qt::transparent);
    QPainter painter(&rounded);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, width, height), 18, 18);
    painter.setClipPath(clip);
    painter.drawImage(QRectF(0, 0, width, height), source);
    return rounded;
}

}  // namespace

// Document text is one step smaller than the reader's size but not below 12: 18 gives 17, and 12
// stays 12.
ReaderBodyTextStyle buildReaderDocumentBodyStyle(const ReaderColors& colors, const ReaderStyleState& style) {
    ReaderBodyTextStyle body = buildReaderBodyTextStyle(colors.text, style);
    body.fontSize = std::max(12.0, style.fontSize - 1);
    return body;
}

// Headings scale from the reader's size, not from the smaller body size: at 20 the levels 1 to 4
// are 29, 26, 23.6 and 21.6, and deeper ones use the body's 19. The first three tighten the lines
// down to a floor: a line height of 1.6 gives level 1 1.4, while 1.3 would give 1.1 and is raised
// to 1.15.
ReaderDocumentHeadingStyle readerDocumentHeadingStyle(int level, const ReaderStyleState& style) {
    const double bodySize = std::max(12.0, style.fontSize - 1);
    switch (level) {
    case 1:
        return {style.fontSize * 1.45, std::max(1.15, style.lineHeight - 0.2)};
    case 2:
        return {style.fontSize * 1.3, std::max(1.18, style.lineHeight - 0.18)};
    case 3:
        return {style.fontSize * 1.18, std::max(1.2, style.lineHeight - 0.14)};
    case 4:
        return {style.fontSize * 1.08, style.lineHeight};
    default:
        return {bodySize, style.lineHeight};
    }
}

// Nine is the length of "resource:", so "resource:assets/a.png" gives "assets/a.png"; other
// addresses pass unchanged.
QString resolveReaderMarkdownImagePath(const QString& address) {
    return address.startsWith(QLatin1String("resource:")) ? address.mid(9) : address;
}

QString readerMarkdownImageFallbackText(const QString& alternativeText) {
    const QString trimmed = text::trimmed(alternativeText);
    return trimmed.isEmpty() ? QStringLiteral("Image") : trimmed;
}

QImage buildReaderMarkdownImageFallback(const ReaderBodyTextStyle& body, const QString& alternativeText,
                                        const ReaderColors& colors, int width) {
    ReaderBodyTextStyle label = body;
    label.weight = 600;
    const QFont font = label.font();
    const QString text = readerMarkdownImageFallbackText(alternativeText);
    // Leaves 20 pixels on each side for the text; the floor of 1 keeps the rectangle valid in a
    // very narrow view.
    const int inner = std::max(1, width - 40);
    // The height of 10000 is just room to wrap in; the measured bounds then set the picture's
    // height. Text 24 high gives 64 and is raised to 160, text 150 high gives 190.
    const QRectF bounds = QFontMetricsF(font).boundingRect(QRectF(0, 0, inner, 10000),
                                                           Qt::AlignCenter | Qt::TextWordWrap, text);
    const int height = std::max(160, static_cast<int>(std::ceil(bounds.height())) + 40);
    QImage placeholder(std::max(1, width), height, QImage::Format_ARGB32_Premultiplied);
    placeholder.fill(Qt::transparent);
    QPainter painter(&placeholder);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors.panelColor);
    painter.drawRoundedRect(QRectF(placeholder.rect()), 18, 18);
    painter.setFont(font);
    painter.setPen(colors.secondaryText);
    painter.drawText(QRectF(20, 20, inner, height - 40), Qt::AlignCenter | Qt::TextWordWrap, text);
    return placeholder;
}

// The header and footer bands are added on top of margins of at least 12, so the text keeps clear
// of the bands even when the reader's own margins are 0.
QMarginsF readerDocumentInsets(const ReaderStyleState& style) {
    return {style.marginLeft, std::max(12.0, style.marginTop) + readerHeaderBandHeight(style), style.marginRight,
            std::max(12.0, style.marginBottom) + readerFooterBandHeight(style)};
}

// Maps an offset in the source to a scroll position by proportion: offset 4000 of 12000 with an
// extent of 3000 gives 1000. Offsets outside the text are clamped, and without an offset or
// anything to scroll the text opens at its top. The test is written as a negation so that it
// catches NaN too.
double readerDocumentRestorePosition(double extent, qint64 sourceLength, std::optional<qint64> offset) {
    if (!(extent > 0) || sourceLength <= 0 || !offset) {
        return 0.0;
    }
    const double fraction = double(std::clamp<qint64>(*offset, 0, sourceLength)) / double(sourceLength);
    return std::clamp(extent * fraction, 0.0, extent);
}

// The inverse of the mapping above: position 1000 of 3000 in 12000 characters gives 4000. One
// pixel covers 4 characters there, so an offset that went through a scroll position can come back
// slightly changed. A text that fits without scrolling reports 0.
qint64 readerDocumentAnchor(double position, double extent, qint64 sourceLength) {
    if (sourceLength <= 0) {
        return 0;
    }
    const double fraction = extent > 0 ? std::clamp(position / extent, 0.0, 1.0) : 0.0;
    return std::clamp<qint64>(std::llround(double(sourceLength) * fraction), 0, sourceLength);
}

// The browser that asks the view's image loader for the document's images.
class ReaderDocumentBrowser final : public QTextBrowser {
public:
    ReaderDocumentBrowser(images::ImageLoader* loader, const assets::FolderAppAssetStore* assets, QWidget* parent)
        : QTextBrowser(parent), loader_(loader), assets_(assets) {}

    // Margins of the viewport stay put while the text scrolls, unlike margins inside the document.
    // setViewportMargins is protected and takes whole pixels, hence this wrapper and the rounding.
    void setDocumentMargins(const QMarginsF& margins) {
        setViewportMargins(int(std::lround(margins.left())), int(std::lround(margins.top())),
                           int(std::lround(margins.right())), int(std::lround(margins.bottom())));
    }

    // The order matters. Colours, body style and the image list must be in place before setHtml,
    // because loadResource reads them when the layout asks for pictures. The default style sheet
    // applies to HTML set after it, not to text already there. Blocks can be marked only once they
    // exist.
    void show(const ReaderDocumentContent& content) {
        colors_ = content.colors;
        body_ = buildReaderDocumentBodyStyle(content.colors, content.style);
        // Raised before the list is cleared, so loads begun for the old text no longer match and
        // cannot write into the new entries.
        ++generation_;
        images_.clear();
        const QString html = renderDocumentHtml(content.markdown, images_);
        document()->setDefaultFont(body_.font());
        document()->setDefaultStyleSheet(documentStyleSheet(content.colors, content.style));
        document()->setDocumentMargin(0);
        setHtml(html);
        markPanelBlocks();
    }

    QVariant loadResource(int type, const QUrl& name) override {
        if (type != QTextDocument::ImageResource || name.scheme() != QLatin1String(kReaderImageScheme)) {
            return QTextBrowser::loadResource(type, name);
        }
        bool ok = false;
        // For "reader-image:3" the path is "3". Anything that is no number, or lies outside the
        // current list, gets an empty answer.
        const qsizetype index = name.path().toLongLong(&ok);
        if (!ok || index < 0 || index >= qsizetype(images_.size())) {
            return {};
        }
        DocumentImage& entry = images_[std::size_t(index)];
        const int width = std::max(1, viewport()->width() - 2);
        // Layouts may ask for the same picture repeatedly, so it is marked before the request.
        // requestImage may fill entry.image at once from the loader's cache, which is why the
        // image is tested again afterwards.
        if (!entry.image && !entry.requested) {
            entry.requested = true;
            requestImage(std::size_t(index));
        }
        if (entry.image) {
            const QImage rounded = roundedDocumentImage(*entry.image, width);
            if (!rounded.isNull()) {
                return rounded;
            }
        }
        return buildReaderMarkdownImageFallback(body_, entry.alternativeText, colors_, width);
    }

protected:
    // The rounded panels of quotes and code blocks lie under the text.
    void paintEvent(QPaintEvent* event) override {
        {
            // This painter lives in its own scope because the base class opens another on the same
            // viewport, and a widget takes one active painter at a time.
            QPainter painter(viewport());
            painter.setRenderHint(QPainter::Antialiasing);
            // Panels are measured in document coordinates: scrolled down by 300, a panel at 320 is
            // drawn at 20.
            painter.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
            paintPanels(painter);
        }
        QTextBrowser::paintEvent(event);
    }

private:
    // Zero has to mean no panel, since intProperty returns 0 for a block without the property.
    enum PanelKind { kNoPanel = 0, kQuotePanel = 1, kCodePanel = 2 };
    static constexpr int kPanelProperty = QTextFormat::UserProperty + 1;
    // Space between a panel and the text around it.
    static constexpr double kPanelGap = 4;

    // The style sheet gives quotes and code their panel colour as the
    // block's background; rich text cannot round it or border it on one
    // side, so the blocks keep a mark and their inner spacing instead.
    void markPanelBlocks() {
        const QColor quote = documentQuoteBackground(colors_);
        const QColor code = documentCodeBackground(colors_);
        const auto kindOf = [&](const QTextBlock& block) {
            const QTextBlockFormat format = block.blockFormat();
            // A block without a brush must not be judged by the brush's default colour, so it
            // counts as transparent. The style sheet writes colours without alpha, so the match
            // below holds while the panel colours are opaque.
            const QRgb background = format.background().style() == Qt::NoBrush ? 0 : format.background().color().rgba();
            return background == quote.rgba() ? kQuotePanel : background == code.rgba() ? kCodePanel : kNoPanel;
        };
        QTextBlock block = document()->begin();
        // Marking a block clears its background, so kindOf can no longer tell what it was; the
        // kind of the block before is remembered here instead. Blocks further on still have
        // theirs, which makes looking ahead work.
        PanelKind previous = kNoPanel;
        while (block.isValid()) {
            const PanelKind kind = kindOf(block);
            if (kind == kNoPanel) {
                previous = kind;
                block = block.next();
                continue;
            }
            // The line break that ends a code block leaves an empty block behind.
            const QTextBlock next = block.next();
            // length() counts the block's separator, so 1 means an empty block. Only the last
            // block of a run qualifies; blank lines inside the code stay.
            if (kind == kCodePanel && block.length() <= 1 && previous == kCodePanel &&
                (!next.isValid() || kindOf(next) != kCodePanel)) {
                // Selecting backwards over the separator and removing it merges the empty block
                // into the line before. That line then passes through the code below as the last
                // of its run, with kind still set from the removed block.
                QTextCursor joining(block);
                joining.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
                joining.removeSelectedText();
                block = joining.block();
            }
            const bool first = previous != kind;
            const bool last = !block.next().isValid() || kindOf(block.next()) != kind;
            // The panel's inner spacing plus the gap, 16 for a quote and 18 for code. paintPanels
            // draws the panel 12 or 14 beyond the lines, so these numbers must agree with the ones
            // there for the gap of 4 to remain.
            const double outer = (kind == kQuotePanel ? 12 : 14) + kPanelGap;
            QTextBlockFormat format = block.blockFormat();
            format.clearBackground();
            format.setProperty(kPanelProperty, int(kind));
            format.setLeftMargin(kind == kQuotePanel ? 16 : 14);
            format.setRightMargin(14);
            format.setTopMargin(first ? outer : 0);
            format.setBottomMargin(last ? outer : 0);
            QTextCursor(block).setBlockFormat(format);
            // A table right below keeps no block's bottom margin: it takes the space itself.
            if (last && block.next().isValid()) {
                if (QTextTable* table = QTextCursor(block.next()).currentTable()) {
                    QTextTableFormat tableFormat = table->format();
                    tableFormat.setTopMargin(outer);
                    table->setFormat(tableFormat);
                }
            }
            previous = kind;
            block = block.next();
        }
    }

    void paintPanels(QPainter& painter) {
        QAbstractTextDocumentLayout* layout = document()->documentLayout();
        // textWidth is -1 while the document has no set width.
        const double width = document()->textWidth() > 0 ? document()->textWidth() : viewport()->width();
        QTextBlock block = document()->begin();
        while (block.isValid()) {
            const int kind = block.blockFormat().intProperty(kPanelProperty);
            if (kind == kNoPanel) {
                block = block.next();
                continue;
            }
            const QRectF first = layout->blockBoundingRect(block);
            QRectF group = first;
            // Joins neighbouring blocks of one kind into a single panel. It also moves block past
            // them, so the outer loop has no step of its own after painting.
            while (block.isValid() && block.blockFormat().intProperty(kPanelProperty) == kind) {
                group = group.united(layout->blockBoundingRect(block));
                block = block.next();
            }
            // The blocks' rectangles hold their lines; the inner spacing lies around them.
            const double inner = kind == kQuotePanel ? 12 : 14;
            // Quote lines from 100 to 160 give a panel from 88 to 172.
            const QRectF panel(0, group.top() - inner, width, group.height() + 2 * inner);
            painter.setPen(Qt::NoPen);
            painter.setBrush(kind == kQuotePanel ? documentQuoteBackground(colors_) : documentCodeBackground(colors_));
            painter.drawRoundedRect(panel, 16, 16);
            if (kind == kQuotePanel) {
                QPainterPath rounded;
                rounded.addRoundedRect(panel, 16, 16);
                painter.save();
                // Clipping makes the 3 pixel accent bar follow the rounded corners; save and
                // restore keep the clip from cutting the next panel.
                painter.setClipPath(rounded);
                painter.fillRect(QRectF(panel.left(), panel.top(), 3, panel.height()), colors_.accent);
                painter.restore();
            }
        }
    }

    // An asset path becomes a file path through the store. Without a store it goes on to the
    // loader as it is, like any other address.
    QString loadableAddress(const QString& address) const {
        const QString path = resolveReaderMarkdownImagePath(address);
        if (assets_ && path.startsWith(QLatin1String("assets/"))) {
            return assets_->filePathOf(path);
        }
        return path;
    }

    void requestImage(std::size_t index) {
        if (!loader_) {
            return;
        }
        const QString address = loadableAddress(images_[index].address);
        // The loader refuses what is neither web nor inside the application's folders.
        if (address.isEmpty()) {
            return;
        }
        // A cached picture is stored at once, so the loadResource call that led here already
        // returns it and no placeholder appears.
        if (auto cached = loader_->cached(address)) {
            images_[index].image = *cached;
            return;
        }
        // The document asks while it lays itself out, and a local file loads
        // at once: the load starts after the layout, so its result never
        // changes the document in the middle of one.
        QTimer::singleShot(0, this, [this, index, address, generation = generation_] {
            // The text may have been replaced between the layout and this turn of the event loop;
            // its pictures are then not loaded at all.
            if (generation == generation_) fetchImage(index, address, generation);
        });
    }

    // The address is taken by value because the coroutine outlives its caller's variables once it
    // suspends. The browser may be destroyed during the wait, so after it the members are reached
    // through the guarded pointer instead of this.
    QCoro::Task<> fetchImage(std::size_t index, QString address, int generation) {
        QPointer<ReaderDocumentBrowser> self(this);
        QImage image;
        try {
            image = co_await loader_->load(address);
        } catch (const AppError&) {
            // The placeholder stays.
        }
        // A picture of a chapter no longer shown is dropped.
        if (!self || image.isNull() || self->generation_ != generation || index >= self->images_.size()) {
            co_return;
        }
        // Kept at full size, so that loadResource can scale it again for another width.
        self->images_[index].image = image;
        const QUrl url(QStringLiteral("%1:%2").arg(QLatin1String(kReaderImageScheme)).arg(index));
        // A resource added by hand is found before the document asks loadResource again, so it
        // takes the placeholder's place under the same name.
        self->document()->addResource(QTextDocument::ImageResource, url,
                                      roundedDocumentImage(image, std::max(1, self->viewport()->width() - 2)));
        // The picture rarely has the placeholder's height, so the text has to be laid out again
        // and not merely repainted.
        self->document()->markContentsDirty(0, self->document()->characterCount());
    }

    images::ImageLoader* loader_;
    const assets::FolderAppAssetStore* assets_;
    ReaderColors colors_;
    ReaderBodyTextStyle body_;
    std::vector<DocumentImage> images_;
    // Counts the texts shown, so a late picture finds out its text is gone.
    int generation_ = 0;
};

ReaderDocumentMarkdownView::ReaderDocumentMarkdownView(images::ImageLoader* imageLoader,
                                                       const assets::FolderAppAssetStore* assets, QWidget* parent)
    : QWidget(parent), browser_(new ReaderDocumentBrowser(imageLoader, assets, this)) {
    setObjectName(QStringLiteral("reader-document-markdown"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    browser_->setFrameShape(QFrame::NoFrame);
    browser_->setReadOnly(true);
    browser_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard |
                                      Qt::LinksAccessibleByMouse);
    // Keyboard selection without a caret blinking in a text nobody edits.
    browser_->setCursorWidth(0);
    // With both kinds of opening off, a click does not replace the chapter's text; it still raises
    // anchorClicked, which is passed on as linkActivated.
    browser_->setOpenLinks(false);
    browser_->setOpenExternalLinks(false);
    browser_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The browser and its viewport stay transparent so that the background painted by this view
    // shows through, also in the margins around the text.
    browser_->setAutoFillBackground(false);
    browser_->viewport()->setAutoFillBackground(false);
    browser_->setStyleSheet(QStringLiteral("QTextBrowser { background: transparent; border: none; padding: 0; }"));
    connect(browser_, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& url) { Q_EMIT linkActivated(url.toString()); });
    connect(browser_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        // The reader's own scrolling ends following the opening offset.
        if (!restoring_) {
            restorePending_ = false;
        }
        notifyCurrentAnchor();
    });
    // A long text is laid out in steps: the opening offset follows the
    // growing extent until the reader scrolls.
    connect(browser_->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
        if (restorePending_) {
            restoreInitialAnchor();
        }
    });
}

ReaderDocumentMarkdownView::~ReaderDocumentMarkdownView() = default;

QTextBrowser& ReaderDocumentMarkdownView::browser() { return *browser_; }

void ReaderDocumentMarkdownView::setContent(ReaderDocumentContent content) {
    // Compared before content_ is overwritten. A change of colours or style alone does not count
    // as a move and schedules no restore.
    const bool moved = content.chapterId != content_.chapterId || content.startOffset != content_.startOffset ||
                       content.chapterGeneration != content_.chapterGeneration;
    content_ = std::move(content);
    render();
    if (moved) {
        restorePending_ = true;
        // After the text is laid out, as the first frame would.
        QTimer::singleShot(0, this, [this] { restoreInitialAnchor(); });
    }
}

void ReaderDocumentMarkdownView::render() {
    QPalette palette = browser_->palette();
    palette.setColor(QPalette::Text, content_.colors.text);
    palette.setColor(QPalette::Link, content_.colors.accent);
    palette.setColor(QPalette::Highlight, appearance::withAlpha(content_.colors.accent, 0.32));
    palette.setColor(QPalette::HighlightedText, content_.colors.text);
    browser_->setPalette(palette);
    // Set before the text, because the margins narrow the viewport whose width sizes the pictures.
    browser_->setDocumentMargins(readerDocumentInsets(content_.style));
    browser_->show(content_);
    update();
}

// A text set while the view was hidden may have had no usable scroll range, so a restore still
// pending is run again once the view is shown.
void ReaderDocumentMarkdownView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (restorePending_) {
        QTimer::singleShot(0, this, [this] { restoreInitialAnchor(); });
    }
}

void ReaderDocumentMarkdownView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), content_.colors.background);
}

void ReaderDocumentMarkdownView::restoreInitialAnchor() {
    QScrollBar* bar = browser_->verticalScrollBar();
    const double extent = bar->maximum();
    const double position = readerDocumentRestorePosition(extent, content_.sourceText.size(), content_.startOffset);
    // setValue raises valueChanged before it returns, and the flag tells that handler the scroll
    // is not the reader's. restorePending_ therefore stays set and a growing range leads back
    // here: an offset halfway through the text goes to 1000 at an extent of 2000, then to 2000 at
    // 4000.
    restoring_ = true;
    bar->setValue(static_cast<int>(std::lround(position)));
    restoring_ = false;
    // Called explicitly because setValue signals nothing when the value stays the same, as for a
    // text opened at its top.
    notifyCurrentAnchor();
}

void ReaderDocumentMarkdownView::notifyCurrentAnchor() {
    const QScrollBar* bar = browser_->verticalScrollBar();
    // A scrolled document counts as page 0 of 1; the position is carried by the anchor alone.
    Q_EMIT pageChanged(0, 1, readerDocumentAnchor(bar->value(), bar->maximum(), content_.sourceText.size()));
}

}  // namespace quillory::reader

#include "moc_reader_document_view.cpp"
