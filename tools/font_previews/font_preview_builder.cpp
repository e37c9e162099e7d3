// Build step: draws each catalogue font's name in that font as an SVG of
// outlines, so a font chooser shows every font without registering them all.
// Usage: font_preview_builder <asset folder>

#include "shared/appearance/fonts/app_font_catalog.h"
#include "shared/assets/app_asset_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>

#include <cstdio>

namespace {

using quillory::appearance::AppFontCatalog;
using quillory::appearance::AppFontCatalogEntry;

// The program parses the font catalogue of an asset folder, then loads each font that has a
// preview path and writes its label as an SVG to each path given. Text becomes a painter path
// first, and its bounding box sets the size of the picture. The first font or preview that fails
// ends the run with exit code 1, and previews already written stay.
constexpr int kPixelSize = 40;
constexpr int kPadding = 4;

int fail(const QString& message) {
    std::fprintf(stderr, "font_preview_builder: %s\n", qPrintable(message));
    return 1;
}

// Writes text as filled outlines; the picture carries no font reference.
bool writePreview(const QString& file, const QString& text, const QFont& font) {
    QPainterPath path;
    // The text's baseline starts at 0, 0, so most of it lies at negative y; the bounding box tells
    // where it really is.
    path.addText(0, 0, font, text);
    const QRectF bounds = path.boundingRect().adjusted(-kPadding, -kPadding, kPadding, kPadding);
    if (bounds.isEmpty()) {
        return false;
    }
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSvgGenerator svg;
    svg.setFileName(file);
    // The size is rounded to whole pixels, while the view box keeps the exact one: 120.6 by 48.3
    // gives a picture of 121 by 48. Both must be set before the painter begins.
    svg.setSize(bounds.size().toSize());
    svg.setViewBox(QRectF(QPointF(0, 0), bounds.size()));
    svg.setTitle(text);
    QPainter painter;
    if (!painter.begin(&svg)) {
        return false;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    // Moves the padded box to the view box's origin: a top left corner of -4, -34 shifts the text
    // by 4, 34. Without it, the part above the baseline would be cut off.
    painter.translate(-bounds.topLeft());
    painter.fillPath(path, Qt::black);
    // Ending the painter completes the SVG, so its result belongs to the answer.
    return painter.end();
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        return fail(QStringLiteral("usage: font_preview_builder <asset folder>"));
    }
    const QString assetFolder = QString::fromLocal8Bit(argv[1]);
    const quillory::assets::FolderAppAssetStore assets(assetFolder);

    QFile catalogFile(assets.filePathOf(QString::fromLatin1(quillory::appearance::kFontCatalogAsset)));
    if (!catalogFile.open(QIODevice::ReadOnly)) {
        return fail(QStringLiteral("cannot read the font catalogue: ") + catalogFile.errorString());
    }
    QList<AppFontCatalogEntry> entries;
    try {
        entries = AppFontCatalog::parse(catalogFile.readAll());
    } catch (const std::exception& error) {
        return fail(QString::fromUtf8(error.what()));
    }

    for (const AppFontCatalogEntry& entry : entries) {
        const QList<std::pair<QString, QString>> previews = {
            {entry.previewSvg, entry.displayLabel(false)},
            {entry.previewSvgZh, entry.displayLabel(false)},
            {entry.previewSvgEn, entry.displayLabel(true)},
        };
        // A font is loaded only when a preview is wanted, so an entry without preview paths passes
        // even if its font file is missing.
        bool wanted = false;
        for (const auto& [preview, text] : previews) {
            wanted = wanted || !preview.isEmpty();
        }
        if (!wanted) {
            continue;
        }
        const QString fontFile = assets.filePathOf(entry.asset);
        // A missing path and a font that Qt refuses both end as -1, and so as an empty family list
        // with one shared message.
        const int fontId = fontFile.isEmpty() ? -1 : QFontDatabase::addApplicationFont(fontFile);
        const QStringList families = fontId < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(fontId);
        if (families.isEmpty()) {
            return fail(QStringLiteral("cannot load the font of %1 from %2").arg(entry.id, entry.asset));
        }
        QFont font(families.first());
        // Pixels rather than points keep the outlines independent of the screen's resolution.
        font.setPixelSize(kPixelSize);
        for (const auto& [preview, text] : previews) {
            if (preview.isEmpty()) {
                continue;
            }
            const QString target = assets.filePathOf(preview);
            if (target.isEmpty() || !writePreview(target, text, font)) {
                return fail(QStringLiteral("cannot write the preview %1").arg(preview));
            }
        }
    }
    return 0;
}
