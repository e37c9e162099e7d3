/*
 * Checks the text effects of a cover from their geometry up to the finished page. Styles are built
 * as JSON, a cache turns text and style into a rendering with a box and layers, and the tests
 * either compare those numbers or paint the rendering on a clear image and look for the pixels
 * typical of the effect. Two modes run through the cases: straight text, and path shapes that
 * place each character on a curve. Later cases cover cache reuse, limits on shadow images for
 * extreme values, and text drawn by the page renderer. The last one paints a grid of effects and
 * shapes and saves it as a picture to look at.
 */
#include "test_registry.h"

#include "scoped_product_look.h"
#include "screenshots.h"

#include "features/cover/domain/cover_design_draft.h"
#include "features/cover/presentation/cover_static_preview.h"
#include "features/cover/presentation/text_effects/cover_text_effect_preview.h"
#include "features/cover/presentation/text_effects/cover_text_effect_style.h"
#include "features/cover/presentation/text_effects/cover_text_path_placement.h"

#include <QPainter>
#include <QTest>

#include <functional>

using namespace quillory;
using namespace quillory::cover;

namespace {

// Shadows and glows reach beyond the box, so this margin keeps them on the image. Probes that aim
// at a point in the box add it to their coordinates.
constexpr int kEffectProbePadding = 48;
// Must stay equal to the fill that effectStyle() sets, since the plain effect is recognised by
// this colour.
constexpr QRgb kEffectProbeFill = 0xFF3366CC;

// Sets no strength, stroke colour or opacity, so tests that leave these out see the defaults.
// Tests that need other values add keys to the returned object.
json::Json effectStyle(const QString& effect, const QString& shape, const QString& layout, double fontSize = 40) {
    json::Json style = json::Json::object();
    style["fontSize"] = fontSize;
    style["fill"] = "#3366CC";
    style["effectPreset"] = json::toUtf8(effect);
    style["shapePreset"] = json::toUtf8(shape);
    style["layoutPreset"] = json::toUtf8(layout);
    return style;
}

// The style is taken by value and moved in, so a caller can go on changing its own copy.
CoverTextEffectInput effectInput(const QString& text, json::Json style) {
    CoverTextEffectInput input;
    input.text = text;
    input.style = std::move(style);
    return input;
}

// The effect drawn on a clear image with room around its box.
QImage renderEffect(const CoverTextEffectInput& input) {
    // The cache lives only for this call; the shared pointer keeps the rendering for the painting
    // below.
    CoverTextEffectCache cache(1);
    const std::shared_ptr<const CoverTextEffectRendering> rendering = cache.rendering(input);
    // Fractional box sizes are rounded up so that no edge is cut off. A 260 x 220 box gives an
    // image of 356 x 316.
    const QSize size(int(std::ceil(rendering->size().width())) + 2 * kEffectProbePadding,
                     int(std::ceil(rendering->size().height())) + 2 * kEffectProbePadding);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // Starting from a clear image makes alpha a measure of what the effect has drawn.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    rendering->paint(painter, QPointF(kEffectProbePadding, kEffectProbePadding));
    return image;
}

// Calls the predicate once for every pixel, row by row. Some callers use it just as a visitor:
// their lambda gathers a maximum or a box through its captures and returns false, and the count is
// ignored.
int countPixels(const QImage& image, const std::function<bool(int x, int y, const QColor& colour)>& where) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (where(x, y, image.pixelColor(x, y))) ++count;
        }
    }
    return count;
}

// Compares each channel on its own and ignores alpha. A nearly clear pixel can therefore match, so
// callers that care about coverage test the alpha as well.
bool nearColour(const QColor& colour, QRgb target, int tolerance = 40) {
    return std::abs(colour.red() - qRed(target)) <= tolerance && std::abs(colour.green() - qGreen(target)) <= tolerance &&
           std::abs(colour.blue() - qBlue(target)) <= tolerance;
}

int maxAlpha(const QImage& image) {
    int alpha = 0;
    countPixels(image, [&alpha](int, int, const QColor& colour) {
        alpha = std::max(alpha, colour.alpha());
        return false;
    });
    return alpha;
}

// The box of the pixels at least that opaque; empty when none is.
QRect opaqueBounds(const QImage& image, int minimumAlpha = 128) {
    // Uniting a null rectangle with a pixel gives just that pixel, so the first hit needs no
    // special case.
    QRect bounds;
    countPixels(image, [&](int x, int y, const QColor& colour) {
        if (colour.alpha() >= minimumAlpha) bounds |= QRect(x, y, 1, 1);
        return false;
    });
    return bounds;
}

// Where the characters of a path shape sit, for five characters of 20 x 30.
std::vector<CoverTextGlyphPlacement> fivePlacements(CoverTextShapePreset shape, CoverTextLayoutPreset layout) {
    // Five characters at size 24 still get the minimum box, 260 wide, so the shape is centred on x
    // 130.
    CoverTextPathParams params;
    params.shape = shape;
    params.layout = layout;
    params.box = coverTextPathBoxSize(5, 24);
    return coverTextPathPlacements(params, std::vector<QSizeF>(5, QSizeF(20, 30)));
}

}  // namespace

// Lets the enum be stored in a test data column. The macro has to stand outside any namespace,
// hence the full names.
Q_DECLARE_METATYPE(quillory::cover::CoverTextShapePreset)
Q_DECLARE_METATYPE(quillory::cover::CoverTextLayoutPreset)

class CoverTextEffectTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Width grows with the number of characters and the font size, height with the font size, and
    // neither falls below 260 x 220. Ten characters at 24 widen the box to 396; size 50 raises it
    // to 280, while three characters at that size still fit the minimum width.
    void thePathBoxHasItsMinimumSize() {
        QCOMPARE(coverTextPathBoxSize(0, 24), QSizeF(260, 220));
        QCOMPARE(coverTextPathBoxSize(10, 24), QSizeF(396, 220));
        QCOMPARE(coverTextPathBoxSize(3, 50), QSizeF(260, 280));
        CoverTextEffectCache cache;
        // An empty text in a path shape still takes up the minimum box, but has nothing to draw.
        const auto empty = cache.rendering(effectInput(QString(), effectStyle("stroke", "wave", "horizontal", 24)));
        QVERIFY(empty->isPathMode());
        QCOMPARE(empty->size(), QSizeF(260, 220));
        QVERIFY(empty->layers().empty());
    }

    // The circle row shows how the numbers arise. The characters start at the top and turn
    // clockwise around (130, 110), the last one at 306 degrees, so the middle one of three is at
    // 153. Its centre is x = 130 + 63.36 * sin 153 = 158.765 and y = 110 - 63.36 * cos 153 =
    // 166.454. Angles are clockwise, with 0 upright.
    void placesCharactersAlongTheCurves_data() {
        QTest::addColumn<CoverTextShapePreset>("shape");
        QTest::addColumn<CoverTextLayoutPreset>("layout");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<double>>("expected");  // x, y, angle of each character
        const auto h = CoverTextLayoutPreset::horizontal;
        const auto v = CoverTextLayoutPreset::vertical;
        // 260 x 220 box, characters of 20 x 30, s = 0.55: rho = 63.36, R = 37.3, D = 28.7.
        QTest::newRow("circle, three") << CoverTextShapePreset::circle << h << 3
                                       << QList<double>{130, 46.64, 0, 158.765, 166.454, 153, 78.741, 72.758, 306};
        QTest::newRow("wave, one on the middle line") << CoverTextShapePreset::wave << h << 1
                                                      << QList<double>{130, 110, 0};
        // Horizontal neighbours are 20 apart, the character width. The ends lie D / 2 = 14.35
        // above the middle line and the centre character as far below it.
        QTest::newRow("pinch, ends above") << CoverTextShapePreset::pinch << h << 3
                                           << QList<double>{110, 95.65, 0, 130, 124.35, 0, 150, 95.65, 0};
        // In the vertical layout the offset moves to x and the characters are 30 apart in y, their
        // height.
        QTest::newRow("pinch, vertical ends right") << CoverTextShapePreset::pinch << v << 3
                                                    << QList<double>{144.35, 80, 0, 115.65, 110, 0, 144.35, 140, 0};
        // The ends differ by R = 37.3 in height, so each is 18.65 away from y 110.
        QTest::newRow("slope up rises to the right") << CoverTextShapePreset::slopeUp << h << 3
                                                     << QList<double>{110, 128.65, 0, 130, 110, 0, 150, 91.35, 0};
        QTest::newRow("slope up, vertical") << CoverTextShapePreset::slopeUp << v << 3
                                            << QList<double>{111.35, 80, 0, 130, 110, 0, 148.65, 140, 0};
        QTest::newRow("slope down falls to the right") << CoverTextShapePreset::slopeDown << h << 3
                                                       << QList<double>{110, 91.35, 0, 130, 110, 0, 150, 128.65, 0};
        QTest::newRow("slope down, vertical") << CoverTextShapePreset::slopeDown << v << 3
                                              << QList<double>{148.65, 80, 0, 130, 110, 0, 111.35, 140, 0};
        // The ends are turned by 56 degrees either way on a circle of radius 56.52: 130 - 56.52 *
        // sin 56 = 83.143.
        QTest::newRow("arc up") << CoverTextShapePreset::arcUp << h << 5
                                << QList<double>{83.143, 166.394, -56, 130, 141.48, 0, 176.857, 166.394, 56};
        // The arc up mirrored in y 110, with the angles negated: 220 - 141.48 = 78.52.
        QTest::newRow("arc down") << CoverTextShapePreset::arcDown << h << 5
                                  << QList<double>{83.143, 53.606, 56, 130, 78.52, 0, 176.857, 53.606, -56};
        // Here the angles run around 90, again 56 to each side, so the characters lie on their
        // sides in the middle of the arc.
        QTest::newRow("arc up, vertical") << CoverTextShapePreset::arcUp << v << 5
                                          << QList<double>{96.728, 59.107, 34, 123.788, 110, 90, 96.728, 160.893, 146};
        // The vertical arc up mirrored in x 130, with its angles in reverse order: 260 - 96.728 =
        // 163.272.
        QTest::newRow("arc down, vertical") << CoverTextShapePreset::arcDown << v << 5
                                            << QList<double>{163.272, 59.107, 146, 136.212, 110, 90, 163.272, 160.893, 34};
    }
    void placesCharactersAlongTheCurves() {
        QFETCH(CoverTextShapePreset, shape);
        QFETCH(CoverTextLayoutPreset, layout);
        QFETCH(int, count);
        QFETCH(QList<double>, expected);
        CoverTextPathParams params;
        params.shape = shape;
        params.layout = layout;
        params.box = coverTextPathBoxSize(count, 24);
        const std::vector<CoverTextGlyphPlacement> placed =
            coverTextPathPlacements(params, std::vector<QSizeF>(std::size_t(count), QSizeF(20, 30)));
        // Checked before any indexing, because the lookups below assume one placement per
        // character.
        QCOMPARE(int(placed.size()), count);
        // The rows list the first, middle and last characters.
        const std::vector<std::size_t> shown = count == 1 ? std::vector<std::size_t>{0}
                                                          : std::vector<std::size_t>{0, std::size_t(count / 2),
                                                                                     std::size_t(count - 1)};
        // The expected list is flat, three values to a character, so row 1 reads entries 3, 4 and
        // 5. With five characters the rows stand for indices 0, 2 and 4.
        for (std::size_t row = 0; row < shown.size(); ++row) {
            const CoverTextGlyphPlacement& at = placed[shown[row]];
            const QString where = QStringLiteral("character %1: (%2, %3) at %4")
                                      .arg(shown[row])
                                      .arg(at.centre.x())
                                      .arg(at.centre.y())
                                      .arg(at.angleDegrees);
            // The tolerance covers the rounding of the expected values to three decimals.
            QVERIFY2(std::abs(at.centre.x() - expected[qsizetype(3 * row)]) < 0.01, qPrintable(where));
            QVERIFY2(std::abs(at.centre.y() - expected[qsizetype(3 * row + 1)]) < 0.01, qPrintable(where));
            QVERIFY2(std::abs(at.angleDegrees - expected[qsizetype(3 * row + 2)]) < 0.01, qPrintable(where));
        }
    }

    // The data rows cover characters 0, 2 and 4 of an arc; this checks 1 and 3. Their x values
    // must add up to the box width of 260, their heights must agree and their angles must cancel
    // out.
    void theArcsAreMirrorImages() {
        for (const CoverTextShapePreset shape : {CoverTextShapePreset::arcUp, CoverTextShapePreset::arcDown}) {
            const auto placed = fivePlacements(shape, CoverTextLayoutPreset::horizontal);
            QVERIFY(std::abs(placed[1].centre.x() + placed[3].centre.x() - 260) < 1e-9);
            QVERIFY(std::abs(placed[1].centre.y() - placed[3].centre.y()) < 1e-9);
            QVERIFY(std::abs(placed[1].angleDegrees + placed[3].angleDegrees) < 1e-9);
        }
    }

    // The styles name neither a strength nor a width, so these numbers follow from font size 40
    // and the defaults. A change to a default or to the derivation shows up here. The double
    // stroke has its wide outline in the first layer and the narrow one in the second.
    void theDerivedOutlineWidths() {
        CoverTextEffectCache cache;
        const auto stroke = cache.rendering(effectInput("A", effectStyle("stroke", "straight", "horizontal")));
        QCOMPARE(stroke->layers().front().kind, CoverTextEffectRendering::LayerKind::stroke);
        QVERIFY(std::abs(stroke->layers().front().strokeWidth - 4.976) < 1e-9);
        const auto twice = cache.rendering(effectInput("A", effectStyle("doubleStroke", "straight", "horizontal")));
        QVERIFY(std::abs(twice->layers().front().strokeWidth - 8.878) < 1e-9);
        QVERIFY(std::abs(twice->layers()[1].strokeWidth - 3.202) < 1e-9);
    }

    void theStraightTextShown_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<QString>("shown");
        QTest::newRow("one character a line") << "雪夜" << true << "雪\n夜";
        // Spaces and breaks at the ends are dropped, while a space between characters is kept as a
        // line of its own.
        QTest::newRow("an inner space on its own line") << " 雪 夜\n " << true << "雪\n \n夜";
        // A text of nothing but white space is returned unchanged instead of being trimmed to
        // nothing.
        QTest::newRow("only breaks and spaces") << "\n  \n" << true << "\n  \n";
        // The combining accent belongs to the e before it, so the split goes by visible character
        // and not by code unit.
        QTest::newRow("a cluster stays whole") << "e\u0301a" << true << "e\u0301\na";
        QTest::newRow("horizontal as it is") << " a\nb " << false << " a\nb ";
    }
    void theStraightTextShown() {
        QFETCH(QString, text);
        QFETCH(bool, vertical);
        QFETCH(QString, shown);
        // Rows with the vertical flag off expect the text back untouched, outer spaces and breaks
        // included.
        QCOMPARE(coverTextDisplayTextForLayout(
                     text, false, vertical ? CoverTextLayoutPreset::vertical : CoverTextLayoutPreset::horizontal),
                 shown);
    }

    void theFontFamily_data() {
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("family");
        QTest::newRow("absent") << "{}" << "sans-serif";
        QTest::newRow("default") << R"({"fontFamily":"default"})" << "sans-serif";
        // Surrounding spaces are ignored when the name is compared, and the catalogue row below
        // shows that they are also removed from a name that is kept.
        QTest::newRow("system") << R"({"fontFamily":" system-default "})" << "sans-serif";
        QTest::newRow("none") << R"({"fontFamily":"none"})" << "sans-serif";
        // A value that is not a string counts as no family at all.
        QTest::newRow("a number") << R"({"fontFamily":7})" << "sans-serif";
        QTest::newRow("a catalogue font") << R"({"fontFamily":" qingsongshouxietiyi"})" << "qingsongshouxietiyi";
    }
    void theFontFamily() {
        QFETCH(QString, style);
        QFETCH(QString, family);
        const CoverTextEffectStyle resolved = CoverTextEffectStyle::resolve(*json::parse(style), Qt::black);
        QCOMPARE(resolved.family, family);
        // Whatever family is chosen, the second entry stays the same, so characters missing from
        // the first font have a place to come from.
        QCOMPARE(coverTextEffectFont(resolved, 24).families(), (QStringList{family, QStringLiteral("lxgwwenkai")}));
    }

    // The look object is a named local so that it lasts through the drawing. The text is Chinese
    // and the family a generic one, so enough opaque pixels show that real glyphs were drawn.
    void theDefaultFamilyDrawsThroughTheFallback() {
        const test::ScopedProductLook look;
        json::Json style = effectStyle("plain", "straight", "horizontal");
        style["fontFamily"] = "default";
        const QImage drawn = renderEffect(effectInput(QStringLiteral("雪夜长歌"), style));
        QVERIFY(countPixels(drawn, [](int, int, const QColor& c) { return c.alpha() > 200; }) > 200);
    }

    // Half of 255 is 127.5, so the plain text peaks near alpha 128, with 2 allowed for rounding.
    // The gradient brings its own colours, which stay fully opaque under the same setting.
    void opacityReachesOnlyTheBaseColour() {
        json::Json plain = effectStyle("plain", "straight", "horizontal");
        plain["opacity"] = 0.5;
        json::Json gradient = effectStyle("gradient", "straight", "horizontal");
        gradient["opacity"] = 0.5;
        QVERIFY(std::abs(maxAlpha(renderEffect(effectInput("HI", plain))) - 128) <= 2);
        QCOMPARE(maxAlpha(renderEffect(effectInput("HI", gradient))), 255);
    }

    // The label colour given here cannot be parsed, so the box must be painted in the stroke
    // colour instead of being left out.
    void aLabelWithoutColourTakesTheStrokeColour() {
        json::Json style = effectStyle("label", "straight", "horizontal", 24);
        style["labelBackgroundColor"] = "no colour";
        style["strokeColor"] = "#1E6B3A";
        CoverTextEffectCache cache;
        const auto label = cache.rendering(effectInput("HI", style));
        const QImage drawn = renderEffect(effectInput("HI", style));
        // Inside the box, clear of its border and the text.
        const QColor inside = drawn.pixelColor(kEffectProbePadding + 7, kEffectProbePadding + int(label->size().height() / 2));
        // The probe is 7 pixels into a side margin about 12 wide, so it meets only the box. The
        // tolerance of 3 allows for rounding in the premultiplied image.
        QVERIFY2(nearColour(inside, 0xFF1E6B3A, 3), qPrintable(inside.name(QColor::HexArgb)));
        // The box is drawn at 0.92 opacity: 0.92 * 255 rounds to 235, which is EB.
        QCOMPARE(label->layers()[1].brush.color().rgba(), QRgb(0xEB1E6B3A));
        // The box is larger than the text by its margins: 0.2 and 0.26 d + 0.34 of the size.
        QVERIFY(std::abs(label->size().height() - label->textBox().height() - 2 * 0.2 * 24) < 1e-6);
        // At size 24 the height grows by 9.6 and the width by 48 * (0.1612 + 0.34) = 24.06. The
        // 0.62 is the strength that applies when the style gives none.
        QVERIFY(std::abs(label->size().width() - label->textBox().width() - 2 * 24 * (0.26 * 0.62 + 0.34)) < 1e-6);
    }

    // Builds a row for each effect in the preset list, once as straight text and once on the wave,
    // so a new preset is tested without an edit here.
    void everyEffectShowsItsMark_data() {
        QTest::addColumn<QString>("effect");
        QTest::addColumn<QString>("shape");
        for (const CoverTextEffectPreset effect : kCoverTextEffectPresets) {
            for (const char* shape : {"straight", "wave"}) {
                const QString name = coverTextPresetName(effect);
                QTest::newRow(qPrintable(name + u' ' + QLatin1String(shape))) << name << QString::fromLatin1(shape);
            }
        }
    }
    // Draws the text twice, plain and with the effect, and looks for what the effect adds. The
    // plain picture serves as a mask that tells the letters from their surroundings; each branch
    // then tests a mark that the plain text cannot show.
    void everyEffectShowsItsMark() {
        const test::ScopedProductLook look;
        QFETCH(QString, effect);
        QFETCH(QString, shape);
        // Two bars: a band moved up shows where the text has none.
        const QString text = QStringLiteral("二H");
        // The wave stands for path mode, where some effects look different or lack a part.
        const bool path = shape != u"straight";
        const QImage plain = renderEffect(effectInput(text, effectStyle("plain", shape, "horizontal")));
        const QImage drawn = renderEffect(effectInput(text, effectStyle(effect, shape, "horizontal")));
        const QRect glyphs = opaqueBounds(plain);
        QVERIFY(!glyphs.isEmpty());
        // Both pictures are read at the same coordinates, so this only works while the text stands
        // at the same place in both. The label, whose straight box is larger, does not use it.
        const auto outsideFill = [&plain](int x, int y) { return plain.pixelColor(x, y).alpha() == 0; };
        // The style sets no stroke colour, so the outline is expected in the default dark brown.
        const auto outlinePixels = [&] {
            return countPixels(drawn, [&](int x, int y, const QColor& c) {
                return outsideFill(x, y) && c.alpha() > 150 && nearColour(c, 0xFF2B120A);
            });
        };
        // The low alpha limit is meant for glows, which fade out far from the letters.
        const auto softOutside = [&](const QRect& beyond) {
            return countPixels(drawn, [&](int x, int y, const QColor& c) {
                return !beyond.contains(x, y) && c.alpha() > 8;
            });
        };
        if (effect == u"plain") {
            QVERIFY(countPixels(drawn, [](int, int, const QColor& c) {
                        return c.alpha() > 200 && nearColour(c, kEffectProbeFill, 8);
                    }) > 100);
        } else if (effect == u"stroke" || effect == u"doubleStroke" || effect == u"glossy" || effect == u"metallic") {
            QVERIFY2(outlinePixels() > 40, qPrintable(QString::number(outlinePixels())));
        } else if (effect == u"gradient" || effect == u"sliced") {
            // The straight mode runs from the start colour at the top to the end colour at the bottom.
            const QRect tinted = opaqueBounds(drawn, 250);
            // One matching pixel is enough for a row. Nearly opaque pixels are required so that
            // blended edges do not pass for a gradient colour.
            const auto rowHas = [&](int y, QRgb colour) {
                for (int x = tinted.left(); x <= tinted.right(); ++x) {
                    const QColor c = drawn.pixelColor(x, y);
                    if (c.alpha() > 250 && nearColour(c, colour, 30)) return true;
                }
                return false;
            };
            if (path) {
                // On a path the test does not look at rows; it counts pixels close to the end
                // colour.
                QVERIFY(countPixels(drawn, [](int, int, const QColor& c) {
                            return c.alpha() > 250 && nearColour(c, 0xFFFF8B54, 8);
                        }) > 50);
            } else if (effect == u"gradient") {
                // One row in from the edge, where the letters are less likely to be thinned by
                // smoothing.
                QVERIFY(rowHas(tinted.top() + 1, 0xFFFFF1BA));
                QVERIFY(rowHas(tinted.bottom() - 1, 0xFFFF8B54));
            } else {
                // The band shows the lower bar higher up, where the plain text is clear.
                QVERIFY(countPixels(drawn, [&](int x, int y, const QColor& c) {
                            // Only pixels outside the plain letters count, so a gradient without a
                            // shifted band fails.
                            return outsideFill(x, y) && c.alpha() > 200 && nearColour(c, 0xFFFF8B54, 30);
                        }) > 30);
            }
        } else if (effect == u"shadow") {
            // The shadow falls to the lower right: more than half of the shaded pixels must lie
            // right of the centre of the letters, and more than half below it. Doubling the counts
            // avoids integer division; of 101 pixels at least 51 are needed.
            int right = 0;
            int below = 0;
            const int shaded = countPixels(drawn, [&](int x, int y, const QColor& c) {
                const bool shade = outsideFill(x, y) && c.alpha() > 20;
                if (shade && x > glyphs.center().x()) ++right;
                if (shade && y > glyphs.center().y()) ++below;
                return shade;
            });
            QVERIFY(shaded > 100);
            QVERIFY(right * 2 > shaded && below * 2 > shaded);
        } else if (effect == u"neon") {
            // The glow must reach more than 6 pixels past the letters on a wide front, which
            // smoothed edges alone do not do.
            QVERIFY(softOutside(glyphs.adjusted(-6, -6, 6, 6)) > 200);
        } else if (effect == u"glitch") {
            // The two colour ghosts are told apart by channel limits. The cyan box must reach
            // further left and the pink one further right, so swapped or coinciding ghosts fail.
            QRect cyan;
            QRect pink;
            countPixels(drawn, [&](int x, int y, const QColor& c) {
                if (c.alpha() > 60 && c.blue() > 200 && c.green() > 200 && c.red() < 140) cyan |= QRect(x, y, 1, 1);
                if (c.alpha() > 60 && c.red() > 200 && c.green() < 140 && c.blue() > 60 && c.blue() < 180) {
                    pink |= QRect(x, y, 1, 1);
                }
                return false;
            });
            QVERIFY(!cyan.isEmpty() && !pink.isEmpty());
            QVERIFY(cyan.left() < pink.left());
            QVERIFY(pink.right() > cyan.right());
        } else if (effect == u"emboss") {
            // Light pixels are counted left of the centre and dark ones below it, both outside the
            // plain letters, so the two edges of the relief are checked separately.
            int lightAboveLeft = 0;
            int darkBelowRight = 0;
            countPixels(drawn, [&](int x, int y, const QColor& c) {
                if (!outsideFill(x, y) || c.alpha() < 30) return false;
                if (c.lightness() > 200 && x < glyphs.center().x()) ++lightAboveLeft;
                if (c.lightness() < 60 && y > glyphs.center().y()) ++darkBelowRight;
                return false;
            });
            QVERIFY(lightAboveLeft > 10);
            QVERIFY(darkBelowRight > 10);
        } else if (effect == u"label") {
            // At size 40 the side margin of the label is about 20 pixels wide, so a point 6 in
            // from the edge meets the box but not the text.
            const QColor corner = drawn.pixelColor(kEffectProbePadding + 6, glyphs.center().y());
            if (path) {
                // The path mode draws the characters without a box.
                QCOMPARE(corner.alpha(), plain.pixelColor(kEffectProbePadding + 6, glyphs.center().y()).alpha());
            } else {
                QVERIFY2(nearColour(corner, 0xFF2B120A, 4) && corner.alpha() > 200,
                         qPrintable(corner.name(QColor::HexArgb)));
            }
        } else {
            // Rows come from the preset list, so a new effect ends up here until it gets a branch
            // of its own.
            QFAIL("an effect without a probe");
        }
    }

    // Painting the same input at two places must cost one layout, which shows that the position is
    // not part of the cache key. A changed strength alters the result and must lead to a second
    // layout.
    void theCacheLaysATextOutOnce() {
        CoverTextEffectCache cache(4);
        const CoverTextEffectInput input = effectInput("雪夜", effectStyle("neon", "straight", "horizontal"));
        QImage page(400, 300, QImage::Format_ARGB32_Premultiplied);
        page.fill(Qt::white);
        QPainter painter(&page);
        CoverTextEffectPreview::paint(painter, QPointF(10, 10), input, cache);
        CoverTextEffectPreview::paint(painter, QPointF(120, 90), input, cache);
        QCOMPARE(cache.layoutCount(), 1);
        CoverTextEffectInput changed = input;
        changed.style["effectStrength"] = 0.9;
        CoverTextEffectPreview::paint(painter, QPointF(10, 10), changed, cache);
        QCOMPARE(cache.layoutCount(), 2);
    }

    void aHugeShadowStaysBounded_data() {
        QTest::addColumn<QString>("effect");
        QTest::addColumn<double>("fontSize");
        QTest::addColumn<double>("strength");
        // Unbounded, this glow's masks would take some 700 MB.
        QTest::newRow("neon, strength 300") << "neon" << 40.0 << 300.0;
        QTest::newRow("neon, huge strength") << "neon" << 40.0 << 1e6;
        QTest::newRow("shadow, huge strength") << "shadow" << 40.0 << 1e12;
        QTest::newRow("emboss, huge font") << "emboss" << 1e5 << 0.62;
        // Both factors are extreme at once, so limiting just one of them would not be enough.
        QTest::newRow("metallic, huge font and strength") << "metallic" << 1e5 << 1e5;
    }
    void aHugeShadowStaysBounded() {
        QFETCH(QString, effect);
        QFETCH(double, fontSize);
        QFETCH(double, strength);
        json::Json style = effectStyle(effect, "straight", "horizontal", fontSize);
        style["effectStrength"] = strength;
        CoverTextEffectCache cache(1);
        const std::shared_ptr<const CoverTextEffectRendering> rendering = cache.rendering(effectInput("雪夜", style));
        // Centred on a page drawn at twice its size, as the renderer places a text.
        QImage page(600, 800, QImage::Format_ARGB32_Premultiplied);
        page.fill(Qt::white);
        {
            // The painter works at scale 2, so (150, 200) is the centre of the 600 x 800 page. The
            // text box is moved back by half its size to be centred there.
            QPainter painter(&page);
            painter.scale(2, 2);
            rendering->paint(painter, QPointF(150, 200) - QPointF(rendering->size().width(), rendering->size().height()) / 2);
        }
        // Counts shadow layers that really have an image. Without this the size limit could be met
        // by drawing no shadow at all.
        int shadows = 0;
        for (std::size_t index = 0; index < rendering->layers().size(); ++index) {
            if (rendering->layers()[index].kind != CoverTextEffectRendering::LayerKind::shadow) continue;
            // The scale passed here matches the one the page was painted with, so the size asked
            // for is the one that belongs to that drawing.
            const QSize size = rendering->shadowImageSize(index, 2);
            QVERIFY2(size.width() <= 2049 && size.height() <= 2049,
                     qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
            if (!size.isEmpty()) ++shadows;
        }
        QVERIFY(shadows > 0);
    }

    void theRendererDrawsTextLayersThroughTheEffects() {
        const test::ScopedProductLook look;
        const CoverDesignDraft draft = CoverLegacyJsonAdapter::fromJsonString(QStringLiteral(
            R"({"design":{"width":300,"height":400},"currentCover":{)"
            R"("background":{"style":{"color":{"hex":"#ffffff"}}},)"
            R"("title":{"layout":{"transform":{"x":0,"y":-0.25}},"style":{"fontSize":40,"bold":true,"effectPreset":"label",)"
            R"("strokeColor":"#1E6B3A","labelBackgroundColor":"#1E6B3A"},"text":"雪夜"},)"
            R"("author":{"layout":{"transform":{"x":0,"y":0.25}},"style":{"fontSize":30,"shapePreset":"circle"},)"
            R"("text":"林秋林秋"}}})"));
        // The title centre is y 200 - 0.25 * 400 = 100 and the author's is 300. The expected label
        // colour is a blend over white: red 0.92 * 30 + 0.08 * 255 = 48, which is 30 in hex, and
        // likewise 77 and 4A.
        const QImage page = QImage::fromData(CoverStaticPreview::capturePngBytes(draft));
        // The label box is centred at (150, 100), wider than the text.
        // In its side margin, left of the text: the label colour at 0.92 over white.
        QVERIFY(nearColour(page.pixelColor(150 - 40 - 8, 100), 0xFF30774A, 6));
        // The circle's characters lie on a ring around (150, 300), not on its centre.
        QVERIFY(qGray(page.pixel(150, 300)) > 240);
        // The empty centre alone would also pass if the author were not drawn, so dark pixels are
        // counted in the lower half of the page.
        QVERIFY(countPixels(page.copy(0, 200, 300, 200), [](int, int, const QColor& c) { return c.lightness() < 80; }) >
                100);
        QVERIFY(page.save(test::screenshotPath(QStringLiteral("cover/text-effects-on-a-page.png"))));
    }

    // Makes a picture for the eye: the test itself checks only that the file can be saved.
    void aGridOfEveryEffectAndShape() {
        const test::ScopedProductLook look;
        constexpr int cellW = 300;
        constexpr int cellH = 250;
        const QString title = QStringLiteral("雪夜长歌");
        // Effects in both layouts, then shapes in both layouts.
        QImage grid(cellW * 6, cellH * 7, QImage::Format_ARGB32_Premultiplied);
        // The grid has 6 x 7 = 42 cells. A further one would start at y 1750, below the image, and
        // be lost, so more presets or layouts may need more rows.
        grid.fill(QColor(0xFF171414));
        QPainter painter(&grid);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setPen(QColor(0xFF9A8F86));
        CoverTextEffectCache cache(64);
        int cell = 0;
        const auto draw = [&](const QString& caption, const json::Json& style) {
            // Cells fill row by row: cell 8 is column 2 of row 1, with its corner at (600, 250).
            const QPointF corner((cell % 6) * cellW, (cell / 6) * cellH);
            ++cell;
            CoverTextEffectInput input = effectInput(title, style);
            input.defaultColor = Qt::white;
            // The size is needed before painting, to work out the scale. It uses the same cache as
            // the painting.
            const QSizeF box = CoverTextEffectPreview::boxSize(input, cache);
            // The clip, the shift and the scale apply to the sample alone; restoring them lets the
            // caption be drawn at full size.
            painter.save();
            painter.setClipRect(QRectF(corner, QSizeF(cellW, cellH)));
            // Large boxes are shown smaller so every cell holds its text.
            const double fit = std::min({1.0, (cellW - 10) / box.width(), (cellH - 30) / box.height()});
            // Shifting before scaling keeps the shift in grid units. It goes to (150, 115) in the
            // cell, the middle of the part above the caption. A box of 396 x 220 would then be
            // shown at 290 / 396 = 0.73 of its size.
            painter.translate(corner + QPointF(cellW / 2.0, (cellH - 20) / 2.0));
            painter.scale(fit, fit);
            CoverTextEffectPreview::paint(painter, QPointF(-box.width() / 2, -box.height() / 2), input, cache);
            painter.restore();
            painter.drawText(QRectF(corner.x(), corner.y() + cellH - 22, cellW, 20), Qt::AlignCenter, caption);
        };
        for (const char* layout : {"horizontal", "vertical"}) {
            for (const CoverTextEffectPreset effect : kCoverTextEffectPresets) {
                json::Json style = effectStyle(coverTextPresetName(effect), "straight", QString::fromLatin1(layout), 36);
                style["fill"] = "#FFFFFF";
                draw(coverTextPresetName(effect) + u' ' + QLatin1String(layout), style);
            }
        }
        for (const char* layout : {"horizontal", "vertical"}) {
            for (const CoverTextShapePreset shape : kCoverTextShapePresets) {
                // Straight text already appears in the effect cells above.
                if (shape == CoverTextShapePreset::straight) continue;
                json::Json style = effectStyle("gradient", coverTextPresetName(shape), QString::fromLatin1(layout), 30);
                style["fill"] = "#FFFFFF";
                draw(coverTextPresetName(shape) + u' ' + QLatin1String(layout), style);
            }
        }
        // Painting has to be finished before the image is written.
        painter.end();
        QVERIFY(grid.save(test::screenshotPath(QStringLiteral("cover/text-effects-grid.png"))));
    }
};

QUILLORY_TEST_CLASS(CoverTextEffectTest)
#include "cover_text_effect_test.moc"
