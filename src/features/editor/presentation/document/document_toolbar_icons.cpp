/*
 * Maps each toolbar icon to its SVG file and renders it as a tinted pixmap. Toolbar items and menu
 * tiles call editorToolbarIconPixmap directly, while EditorToolbarSvg wraps it in a fixed-size
 * widget. Nothing is cached here: each call reads and renders the file again, so a new colour or
 * pixel ratio takes effect on the next call. A file that can't be loaded gives a null pixmap, and
 * the widget then stays blank.
 */
#include "features/editor/presentation/document/document_toolbar_icons.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

namespace quillory::editor {

QString editorToolbarIconFileName(EditorToolbarIcon icon) {
    // There is no default case, so compilers that check enum switches can warn when a new icon has
    // no file name. The empty return after the switch is reached only by a value outside the
    // enumerators.
    switch (icon) {
    case EditorToolbarIcon::alignCenter: return QStringLiteral("16x_m_align_center.svg");
    case EditorToolbarIcon::alignLeft: return QStringLiteral("16x_m_align_left.svg");
    case EditorToolbarIcon::alignRight: return QStringLiteral("16x_m_align_right.svg");
    case EditorToolbarIcon::bold: return QStringLiteral("16x_m_aa_bold.svg");
    case EditorToolbarIcon::bulletedList: return QStringLiteral("16x_m_bulleted_list.svg");
    case EditorToolbarIcon::copy: return QStringLiteral("16x_m_copy.svg");
    case EditorToolbarIcon::deleteImage: return QStringLiteral("16x_m_delete.svg");
    case EditorToolbarIcon::heading1: return QStringLiteral("16x_m_h1.svg");
    case EditorToolbarIcon::heading2: return QStringLiteral("16x_m_h2.svg");
    case EditorToolbarIcon::heading3: return QStringLiteral("16x_m_h3.svg");
    case EditorToolbarIcon::image: return QStringLiteral("16x_m_image.svg");
    case EditorToolbarIcon::imageUrl: return QStringLiteral("16x_m_image_url.svg");
    case EditorToolbarIcon::italic: return QStringLiteral("16x_m_aa_italic.svg");
    case EditorToolbarIcon::link: return QStringLiteral("16x_m_link.svg");
    case EditorToolbarIcon::localImage: return QStringLiteral("16x_m_local_image.svg");
    case EditorToolbarIcon::numberedList: return QStringLiteral("16x_m_numbered_list.svg");
    case EditorToolbarIcon::paragraph: return QStringLiteral("16x_m_paragraph.svg");
    case EditorToolbarIcon::quote: return QStringLiteral("16x_m_quote.svg");
    case EditorToolbarIcon::strike: return QStringLiteral("16x_m_aa_strike.svg");
    case EditorToolbarIcon::table: return QStringLiteral("16x_slash_menu_icon_simple_table.svg");
    case EditorToolbarIcon::todoList: return QStringLiteral("16x_m_checkbox.svg");
    case EditorToolbarIcon::toolbarAa: return QStringLiteral("24x_m_toolbar_aa.svg");
    case EditorToolbarIcon::toolbarImage: return QStringLiteral("24x_m_toolbar_image.svg");
    case EditorToolbarIcon::toolbarList: return QStringLiteral("24x_m_toolbar_list.svg");
    case EditorToolbarIcon::toolbarQuote: return QStringLiteral("24x_m_toolbar_quote.svg");
    case EditorToolbarIcon::toolbarRedo: return QStringLiteral("24x_m_toolbar_redo.svg");
    case EditorToolbarIcon::toolbarUndo: return QStringLiteral("24x_m_toolbar_undo.svg");
    case EditorToolbarIcon::underline: return QStringLiteral("16x_m_aa_underline.svg");
    }
    return {};
}

QString editorToolbarIconAssetPath(EditorToolbarIcon icon) {
    return QStringLiteral("assets/editor/toolbar/") + editorToolbarIconFileName(icon);
}

QPixmap editorToolbarIconPixmap(EditorToolbarIcon icon, const QString& assetFolder, std::optional<QColor> colour,
                                double size, double devicePixelRatio) {
    // An empty folder has to be caught here, because QDir treats an empty path as the current
    // directory.
    if (assetFolder.isEmpty() || size <= 0) {
        return {};
    }
    // assetFolder already stands for "assets", so the path is joined without that prefix, unlike
    // in editorToolbarIconAssetPath.
    QSvgRenderer renderer(QDir(assetFolder).filePath(QStringLiteral("editor/toolbar/") + editorToolbarIconFileName(icon)));
    if (!renderer.isValid()) {
        return {};
    }
    // Rounded up to whole device pixels: size 18 at ratio 1.25 is 22.5, so the image is 23 pixels
    // square. The minimum of 1 keeps the image valid for tiny sizes.
    const int side = std::max(1, static_cast<int>(std::ceil(size * devicePixelRatio)));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, and the tint below depends on untouched areas
    // having zero alpha.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, side, side));
    if (colour) {
        // Source-in keeps the artwork's coverage and takes the colour.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), *colour);
    }
    // The painter has to let go of the image before it is converted.
    painter.end();
    QPixmap pixmap = QPixmap::fromImage(image);
    // Tells Qt that the pixels are device pixels. Without it, a 48-pixel image made for size 24 at
    // ratio 2 would be drawn 48 logical pixels wide.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

EditorToolbarSvg::EditorToolbarSvg(EditorToolbarIcon icon, QString assetFolder, std::optional<QColor> colour,
                                   double size, QWidget* parent)
    : QWidget(parent), icon_(icon), assetFolder_(std::move(assetFolder)), colour_(std::move(colour)), size_(size) {
    const int side = static_cast<int>(std::ceil(size_));
    setFixedSize(side, side);
    // Clicks pass through to the widget beneath, so an icon placed on a button doesn't block it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void EditorToolbarSvg::setColour(std::optional<QColor> colour) {
    colour_ = std::move(colour);
    update();
}

QSize EditorToolbarSvg::sizeHint() const {
    const int side = static_cast<int>(std::ceil(size_));
    return {side, side};
}

void EditorToolbarSvg::paintEvent(QPaintEvent*) {
    // The fallback is looked up at each paint, so an icon without a colour of its own follows
    // palette changes. A colour is therefore passed every time, and the untinted rendering isn't
    // used by this widget.
    const QColor colour = colour_ ? *colour_ : palette().color(QPalette::WindowText);
    const QPixmap pixmap = editorToolbarIconPixmap(icon_, assetFolder_, colour, size_, devicePixelRatioF());
    if (!pixmap.isNull()) {
        QPainter(this).drawPixmap(QPointF(0, 0), pixmap);
    }
}

}  // namespace quillory::editor

#include "moc_document_toolbar_icons.cpp"
