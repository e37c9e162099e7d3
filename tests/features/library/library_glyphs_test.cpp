/*
 * Renders library glyphs to images and judges them by their pixels: solid parts must have the
 * requested colour, and filled variants must cover clearly more than their outlines. One table
 * lists every glyph and feeds both the colour test and a contact sheet saved as a picture. Both
 * pixel tests draw at twice the size through the same function, so their numbers refer to device
 * pixels.
 */
#include "scoped_product_look.h"
#include "screenshots.h"
#include "test_registry.h"

#include "features/library/presentation/library_glyphs.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QTest>

#include <array>
#include <utility>

using namespace quillory;
using namespace quillory::library;

// Needed before the enum can be a column of test data, and it has to stand outside any namespace.
Q_DECLARE_METATYPE(quillory::library::LibraryGlyph)

namespace {

// The names become the row names of the colour test and the captions on the contact sheet.
constexpr std::array<std::pair<const char*, LibraryGlyph>, 18> kLibraryGlyphsTestAll{{
    {"openBook", LibraryGlyph::openBook},
    {"articlePage", LibraryGlyph::articlePage},
    {"bookStack", LibraryGlyph::bookStack},
    {"notesPage", LibraryGlyph::notesPage},
    {"pencil", LibraryGlyph::pencil},
    {"lock", LibraryGlyph::lock},
    {"home", LibraryGlyph::home},
    {"homeFilled", LibraryGlyph::homeFilled},
    {"archive", LibraryGlyph::archive},
    {"archiveFilled", LibraryGlyph::archiveFilled},
    {"trash", LibraryGlyph::trash},
    {"trashFilled", LibraryGlyph::trashFilled},
    {"person", LibraryGlyph::person},
    {"settings", LibraryGlyph::settings},
    {"folderOff", LibraryGlyph::folderOff},
    {"add", LibraryGlyph::add},
    {"more", LibraryGlyph::more},
    {"book", LibraryGlyph::book},
}};
// Ties the table to the enum: 18 entries against the value of book, 17, plus 1. It relies on book
// being the last enumerator, so a glyph added before book stops the build until it is listed here.
static_assert(kLibraryGlyphsTestAll.size() == static_cast<std::size_t>(LibraryGlyph::book) + 1);

// The icon as drawn for a high-density screen, where it is not rescaled.
QImage libraryGlyphsTestImage(LibraryGlyph glyph, const QColor& colour, int side) {
    // A ratio of 2 turns side 24 into 48 by 48 pixels. The conversion to plain ARGB32 takes the
    // alpha back out of the colour channels, so they can be compared directly with the requested
    // colour.
    return libraryGlyphIcon(glyph, colour, side)
        .pixmap(QSize(side, side), 2.0)
        .toImage()
        .convertToFormat(QImage::Format_ARGB32);
}

// Ink as the sum of alpha, so anti-aliased edges count in part.
double libraryGlyphsTestInk(const QImage& image) {
    // A pixel at full alpha adds 1 and one at alpha 51 adds 0.2.
    double ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ink += qAlpha(image.pixel(x, y)) / 255.0;
    return ink;
}

}  // namespace

class LibraryGlyphsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void drawsInTheColour_data() {
        QTest::addColumn<LibraryGlyph>("glyph");
        QTest::addColumn<int>("side");
        for (const auto& [name, glyph] : kLibraryGlyphsTestAll) {
            // Gives 36 rows, two sizes for each of 18 glyphs, with names like "openBook@24".
            for (const int side : {24, 48}) QTest::addRow("%s@%d", name, side) << glyph << side;
        }
    }

    void drawsInTheColour() {
        QFETCH(LibraryGlyph, glyph);
        QFETCH(int, side);
        // Three clearly different channels, so a swapped or fixed channel would show.
        const QColor colour(0x2A, 0x7F, 0xD4);
        const QImage image = libraryGlyphsTestImage(glyph, colour, side);
        QCOMPARE(image.size(), QSize(side * 2, side * 2));
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                // Partly transparent edge pixels are skipped, because their colours lose precision
                // when the alpha is taken out.
                if (qAlpha(pixel) < 255) continue;
                ++opaque;
                // Overlapping anti-aliased edges may round a channel slightly.
                const int off = qMax(qAbs(qRed(pixel) - colour.red()),
                                     qMax(qAbs(qGreen(pixel) - colour.green()), qAbs(qBlue(pixel) - colour.blue())));
                QVERIFY2(off <= 2, qPrintable(QColor(pixel).name()));
            }
        }
        // A stroke's core is solid: a 2-pixel pen at least a few pixels long.
        QVERIFY2(opaque > side, qPrintable(QStringLiteral("%1 opaque pixels").arg(opaque)));
    }

    void filledCoversMoreThanOutline_data() {
        QTest::addColumn<LibraryGlyph>("outline");
        QTest::addColumn<LibraryGlyph>("filled");
        QTest::newRow("home") << LibraryGlyph::home << LibraryGlyph::homeFilled;
        QTest::newRow("archive") << LibraryGlyph::archive << LibraryGlyph::archiveFilled;
        QTest::newRow("trash") << LibraryGlyph::trash << LibraryGlyph::trashFilled;
    }

    void filledCoversMoreThanOutline() {
        QFETCH(LibraryGlyph, outline);
        QFETCH(LibraryGlyph, filled);
        const double outlineInk = libraryGlyphsTestInk(libraryGlyphsTestImage(outline, Qt::black, 24));
        const double filledInk = libraryGlyphsTestInk(libraryGlyphsTestImage(filled, Qt::black, 24));
        // The margin keeps a slightly thicker outline from passing as filled: with 100 of outline
        // ink, the filled glyph needs more than 130.
        QVERIFY2(filledInk > 1.3 * outlineInk, qPrintable(QStringLiteral("%1 vs %2").arg(filledInk).arg(outlineInk)));
    }

    void glyphsScreenshot() {
        const test::ScopedProductLook look;
        constexpr int kColumns = 6;
        constexpr int kCell = 96;
        constexpr int kSide = 48;
        // Rounds up so that a partly filled last row still gets space: (18 + 5) / 6 is 3.
        const int rows = (static_cast<int>(kLibraryGlyphsTestAll.size()) + kColumns - 1) / kColumns;
        const QPalette palette = QApplication::palette();
        QImage sheet(kColumns * kCell * 2, rows * kCell * 2, QImage::Format_ARGB32_Premultiplied);
        // Set before the painter starts, so the painting below uses logical units of 96 per cell
        // while the image is 1152 by 576 pixels.
        sheet.setDevicePixelRatio(2.0);
        sheet.fill(palette.color(QPalette::Window));
        QPainter painter(&sheet);
        QFont font = QApplication::font();
        font.setPixelSize(11);
        painter.setFont(font);
        painter.setPen(palette.color(QPalette::WindowText));
        for (int index = 0; index < static_cast<int>(kLibraryGlyphsTestAll.size()); ++index) {
            const auto& [name, glyph] = kLibraryGlyphsTestAll[static_cast<std::size_t>(index)];
            // Index 7 lands in column 1 of row 1, at (96, 96).
            const QRect cell((index % kColumns) * kCell, (index / kColumns) * kCell, kCell, kCell);
            // Large for the shapes, and beside it at the size the pages use.
            const QColor ink = palette.color(QPalette::WindowText);
            // The large icon spans 14 to 62 across the cell and the small one 66 to 90, so they
            // don't touch. Both are centred 38 below the top.
            libraryGlyphIcon(glyph, ink, kSide).paint(&painter, QRect(cell.left() + 14, cell.top() + 14, kSide, kSide));
            libraryGlyphIcon(glyph, ink, 24).paint(&painter, QRect(cell.left() + 66, cell.top() + 26, 24, 24));
            painter.drawText(cell.adjusted(0, 0, 0, -8), Qt::AlignHCenter | Qt::AlignBottom, QString::fromLatin1(name));
        }
        // The painter must let go of the image before it is saved.
        painter.end();
        QVERIFY(sheet.save(test::screenshotPath(QStringLiteral("library/glyphs.png"))));
    }
};

QUILLORY_TEST_CLASS(LibraryGlyphsTest)
#include "library_glyphs_test.moc"
