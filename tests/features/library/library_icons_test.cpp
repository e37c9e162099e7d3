/*
 * Renders the library icons off screen and inspects their pixels. One test checks that solid
 * pixels take the requested colour, one that a filled glyph covers clearly more area than its
 * outline, and one paints a contact sheet for a person to look at. The colour test and the sheet
 * walk the same table of names and roles, so an icon added there is covered by both.
 */
#include "scoped_product_look.h"
#include "screenshots.h"
#include "test_registry.h"

#include "shared/appearance/app_icon.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QTest>

#include <array>
#include <utility>

using namespace quillory;
using namespace quillory::library;

Q_DECLARE_METATYPE(quillory::appearance::AppIconRole)

namespace {

// The name labels the test row and the caption on the sheet. The size is written out: with too few
// entries the rest would be filled with null names, with too many the code does not compile.
constexpr std::array<std::pair<const char*, appearance::AppIconRole>, 18> kLibraryIconsTestAll{{
    {"openBook", appearance::AppIconRole::openBook},
    {"articlePage", appearance::AppIconRole::articlePage},
    {"bookStack", appearance::AppIconRole::bookStack},
    {"notesPage", appearance::AppIconRole::notesPage},
    {"pencil", appearance::AppIconRole::pencil},
    {"lock", appearance::AppIconRole::lock},
    {"home", appearance::AppIconRole::home},
    {"homeFilled", appearance::AppIconRole::homeFilled},
    {"archive", appearance::AppIconRole::archive},
    {"archiveFilled", appearance::AppIconRole::archiveFilled},
    {"trash", appearance::AppIconRole::trash},
    {"trashFilled", appearance::AppIconRole::trashFilled},
    {"person", appearance::AppIconRole::person},
    {"settings", appearance::AppIconRole::settings},
    {"folderOff", appearance::AppIconRole::folderOff},
    {"add", appearance::AppIconRole::add},
    {"more", appearance::AppIconRole::more},
    {"book", appearance::AppIconRole::book},
}};

// The icon as drawn for a high-density screen, where it is not rescaled.
QImage libraryIconsTestImage(appearance::AppIconRole glyph, const QColor& colour, int side) {
    // At a pixel ratio of 2 the image has twice the side in pixels, 48 by 48 for a side of 24. The
    // conversion fixes the pixel layout, with colour not multiplied by alpha, before channels are
    // read.
    return appearance::AppIcon::icon(glyph, colour, side)
        .pixmap(QSize(side, side), 2.0)
        .toImage()
        .convertToFormat(QImage::Format_ARGB32);
}

// Ink as the sum of alpha, so anti-aliased edges count in part.
double libraryIconsTestInk(const QImage& image) {
    double ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ink += qAlpha(image.pixel(x, y)) / 255.0;
    return ink;
}

}  // namespace

class LibraryIconsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void drawsInTheColour_data() {
        QTest::addColumn<appearance::AppIconRole>("glyph");
        QTest::addColumn<int>("side");
        for (const auto& [name, glyph] : kLibraryIconsTestAll) {
            for (const int side : {24, 48}) QTest::addRow("%s@%d", name, side) << glyph << side;
        }
    }

    void drawsInTheColour() {
        QFETCH(appearance::AppIconRole, glyph);
        QFETCH(int, side);
        // Three clearly different channels, 42, 127 and 212, so swapped channels would show.
        const QColor colour(0x2A, 0x7F, 0xD4);
        const QImage image = libraryIconsTestImage(glyph, colour, side);
        QCOMPARE(image.size(), QSize(side * 2, side * 2));
        // Counted because an empty image would pass the colour check without comparing a single
        // pixel. At side 24 at least 25 solid pixels are needed.
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                // Edge pixels are part transparent and their stored colour is less exact, so just
                // the solid ones are compared.
                if (qAlpha(pixel) < 255) continue;
                ++opaque;
                // Overlapping anti-aliased edges may round a channel slightly.
                const int off =
                    qMax(qAbs(qRed(pixel) - colour.red()),
                         qMax(qAbs(qGreen(pixel) - colour.green()), qAbs(qBlue(pixel) - colour.blue())));
                QVERIFY2(off <= 2, qPrintable(QColor(pixel).name()));
            }
        }
        // A stroke's core is solid: a 2-pixel pen at least a few pixels long.
        QVERIFY2(opaque > side, qPrintable(QStringLiteral("%1 opaque pixels").arg(opaque)));
    }

    void filledCoversMoreThanOutline_data() {
        QTest::addColumn<appearance::AppIconRole>("outline");
        QTest::addColumn<appearance::AppIconRole>("filled");
        QTest::newRow("trash") << appearance::AppIconRole::trash << appearance::AppIconRole::trashFilled;
    }

    void filledCoversMoreThanOutline() {
        QFETCH(appearance::AppIconRole, outline);
        QFETCH(appearance::AppIconRole, filled);
        const double outlineInk = libraryIconsTestInk(libraryIconsTestImage(outline, Qt::black, 24));
        const double filledInk = libraryIconsTestInk(libraryIconsTestImage(filled, Qt::black, 24));
        // The margin keeps slight differences in edge smoothing from passing: an outline with ink
        // 100 needs a filled glyph above 130.
        QVERIFY2(filledInk > 1.3 * outlineInk,
                 qPrintable(QStringLiteral("%1 vs %2").arg(filledInk).arg(outlineInk)));
    }

    void glyphsScreenshot() {
        const test::ScopedProductLook look;
        constexpr int kColumns = 6;
        constexpr int kCell = 96;
        constexpr int kSide = 48;
        // Rounds up, so a part-filled last row gets its space: (18 + 5) / 6 is 3.
        const int rows = (static_cast<int>(kLibraryIconsTestAll.size()) + kColumns - 1) / kColumns;
        const QPalette palette = QApplication::palette();
        QImage sheet(kColumns * kCell * 2, rows * kCell * 2, QImage::Format_ARGB32_Premultiplied);
        // Set before the painter is created, so the coordinates below are logical ones: a 96 cell
        // covers 192 pixels.
        sheet.setDevicePixelRatio(2.0);
        sheet.fill(palette.color(QPalette::Window));
        QPainter painter(&sheet);
        QFont font = QApplication::font();
        font.setPixelSize(11);
        painter.setFont(font);
        painter.setPen(palette.color(QPalette::WindowText));
        for (int index = 0; index < static_cast<int>(kLibraryIconsTestAll.size()); ++index) {
            const auto& [name, glyph] = kLibraryIconsTestAll[static_cast<std::size_t>(index)];
            const QRect cell((index % kColumns) * kCell, (index / kColumns) * kCell, kCell, kCell);
            // Large for the shapes, and beside it at the size the pages use.
            const QColor ink = palette.color(QPalette::WindowText);
            // The offsets line the two sizes up: the large icon spans 14 to 62 and the small one
            // starts at 66, and both are centred 38 below the cell's top.
            appearance::AppIcon::icon(glyph, ink, kSide)
                .paint(&painter, QRect(cell.left() + 14, cell.top() + 14, kSide, kSide));
            appearance::AppIcon::icon(glyph, ink, 24)
                .paint(&painter, QRect(cell.left() + 66, cell.top() + 26, 24, 24));
            painter.drawText(cell.adjusted(0, 0, 0, -8), Qt::AlignHCenter | Qt::AlignBottom,
                             QString::fromLatin1(name));
        }
        // The painter has to let go of the image before it is saved.
        painter.end();
        QVERIFY(sheet.save(test::screenshotPath(QStringLiteral("library/icons.png"))));
    }
};

QUILLORY_TEST_CLASS(LibraryIconsTest)
#include "library_icons_test.moc"
