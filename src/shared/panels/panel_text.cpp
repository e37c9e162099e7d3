/*
 * Stateless helpers that derive a font, a label or a recoloured icon from what the caller passes;
 * panelLabel takes its font from panelFont.
 */
#include "shared/panels/panel_text.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>

namespace quillory::panels {

QFont panelFont(const QFont& base, int pixelSize, int weight) {
    QFont font = base;
    font.setPixelSize(pixelSize);
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

QLabel* panelLabel(const QString& text, int pixelSize, int weight, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Without this QLabel guesses the format, and text that looks like markup would be rendered as
    // such.
    label->setTextFormat(Qt::PlainText);
    label->setFont(panelFont(label->font(), pixelSize, weight));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

QIcon tintedIcon(const QIcon& icon, const QColor& color, int size) {
    if (icon.isNull()) {
        return {};
    }
    QIcon tinted;
    // Pixmaps for normal and double density: a size of 18 asks for 18 and 36 device pixels.
    for (const double ratio : {1.0, 2.0}) {
        QPixmap pixmap = icon.pixmap(QSize(size, size), ratio);
        if (pixmap.isNull()) {
            continue;
        }
        QPainter painter(&pixmap);
        // SourceIn keeps the icon's alpha and replaces its colour, so the shape survives the fill.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(pixmap.rect(), color);
        painter.end();
        // Giving each mode the same pixmap keeps Qt from deriving a greyed one for disabled
        // buttons.
        tinted.addPixmap(pixmap, QIcon::Normal);
        tinted.addPixmap(pixmap, QIcon::Disabled);
        tinted.addPixmap(pixmap, QIcon::Active);
        tinted.addPixmap(pixmap, QIcon::Selected);
    }
    return tinted;
}

}  // namespace quillory::panels
