// Build step: paints the built-in page background pictures (our own,
// procedural and seeded, so every build makes the same files).
// Usage: background_texture_builder <output folder>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>
#include <functional>
#include <random>

namespace {

// Each picture comes from a function that returns a finished 1280 by 800 image, and main pairs
// these functions with file names and writes the results one by one. Most start from grain(),
// which shades one base colour with noise, and some then paint strokes, leaves or a darkened edge
// on top; sky() starts from a gradient instead. The generators get constant seeds, so a picture
// depends on the order of its random draws: adding or moving one draw changes what follows.
constexpr int kWidth = 1280;
constexpr int kHeight = 800;

// Smooth value noise over a grid of `cell` pixels, in 0..1.
class ValueNoise {
public:
    // The extra columns and rows hold the right and lower neighbours that at() reads. A cell of
    // 160 gives 1280 / 160 + 2 = 10 columns; pixel 1279 falls in column 7 and reads column 8. Cell
    // sizes that do not divide the picture need the last one too.
    ValueNoise(unsigned seed, int cell) : cell_(cell), columns_(kWidth / cell + 2), rows_(kHeight / cell + 2) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        values_.resize(std::size_t(columns_ * rows_));
        for (float& value : values_) {
            value = unit(random);
        }
    }

    // Blends the four grid values around the pixel, first along x, then along y. With a cell of
    // 40, x = 50 gives fx = 1.25, so columns 1 and 2 mix with weight smooth(0.25) = 0.15625. The
    // pixel must lie inside the picture, as value() checks no bounds.
    float at(int x, int y) const {
        const float fx = float(x) / float(cell_);
        const float fy = float(y) / float(cell_);
        const int x0 = int(fx);
        const int y0 = int(fy);
        const float tx = smooth(fx - float(x0));
        const float ty = smooth(fy - float(y0));
        const float top = lerp(value(x0, y0), value(x0 + 1, y0), tx);
        const float bottom = lerp(value(x0, y0 + 1), value(x0 + 1, y0 + 1), tx);
        return lerp(top, bottom, ty);
    }

private:
    // The curve is flat at 0 and 1, so neighbouring cells meet without creases.
    static float smooth(float t) { return t * t * (3 - 2 * t); }
    static float lerp(float a, float b, float t) { return a + (b - a) * t; }
    float value(int x, int y) const { return values_[std::size_t(y * columns_ + x)]; }

    int cell_, columns_, rows_;
    std::vector<float> values_;
};

// Base colour shaded by three octaves of noise and per-pixel grain.
QImage grain(QColor base, float contrast, float sprinkle, unsigned seed) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    const ValueNoise coarse(seed, 160), middle(seed + 1, 40), fine(seed + 2, 8);
    std::mt19937 random(seed + 3);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (int y = 0; y < kHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            // The weights add up to 1, so n runs from -0.5 to 0.5 around the unchanged base
            // colour. For concrete() the shade stays between 0.725 and 1.275.
            const float n = 0.5f * coarse.at(x, y) + 0.3f * middle.at(x, y) + 0.2f * fine.at(x, y) - 0.5f;
            const float shade = 1.0f + contrast * n + sprinkle * unit(random);
            // Bright bases can overflow: parchment's red of 230 may reach 230 * 1.255 = 288, and
            // qRgb keeps only the low eight bits, which would leave a dark 32.
            auto channel = [shade](int c) { return std::clamp(int(float(c) * shade), 0, 255); };
            line[x] = qRgb(channel(base.red()), channel(base.green()), channel(base.blue()));
        }
    }
    return image;
}

// length and width are upper limits: each stroke draws a separate factor from 0.4 to 1.0 for
// either, so a length of 40 gives 16 to 40 pixels.
void strokes(QImage& image, unsigned seed, int count, QColor color, qreal length, qreal width) {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    std::mt19937 random(seed);
    std::uniform_real_distribution<qreal> x(0, kWidth), y(0, kHeight), angle(0, 2 * M_PI), scale(0.4, 1.0);
    for (int i = 0; i < count; ++i) {
        const QPointF start(x(random), y(random));
        const qreal a = angle(random);
        const qreal l = length * scale(random);
        painter.setPen(QPen(color, width * scale(random), Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(start, start + QPointF(std::cos(a) * l, std::sin(a) * l));
    }
}

QImage concrete() { return grain(QColor(0x9a, 0x9a, 0x98), 0.35f, 0.10f, 11); }
QImage paper() {
    QImage image = grain(QColor(0xe8, 0xdc, 0xc4), 0.18f, 0.04f, 21);
    strokes(image, 22, 900, QColor(120, 96, 60, 28), 40, 1.2);
    return image;
}
QImage sand() { return grain(QColor(0xd9, 0xc3, 0x98), 0.25f, 0.14f, 31); }
QImage parchment() {
    QImage image = grain(QColor(0xe6, 0xcf, 0x9f), 0.45f, 0.03f, 41);
    QPainter painter(&image);
    // The radius is 896 pixels, so the middle stays clear up to 0.6 * 896 = 537 pixels. A corner
    // is about 755 pixels away, or 0.84 of the radius, and gets an alpha near 67 rather than the
    // full 110.
    QRadialGradient vignette(QPointF(kWidth / 2.0, kHeight / 2.0), kWidth * 0.7);
    vignette.setColorAt(0.6, QColor(90, 60, 20, 0));
    vignette.setColorAt(1.0, QColor(90, 60, 20, 110));
    painter.fillRect(image.rect(), vignette);
    return image;
}
QImage scrapbook() {
    QImage image = grain(QColor(0xcf, 0xc2, 0xae), 0.22f, 0.06f, 51);
    strokes(image, 52, 160, QColor(255, 255, 255, 40), 160, 14);
    strokes(image, 53, 120, QColor(90, 70, 50, 30), 120, 6);
    return image;
}
QImage leaves() {
    QImage image = grain(QColor(0xc8, 0xd6, 0xb4), 0.15f, 0.03f, 61);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    std::mt19937 random(62);
    std::uniform_real_distribution<qreal> x(0, kWidth), y(0, kHeight), angle(0, 360), size(26, 60);
    for (int i = 0; i < 170; ++i) {
        const qreal s = size(random);
        // Translation and rotation add up on the painter, so without save and restore each leaf
        // would be placed relative to the one before. Here s is half the leaf's length.
        painter.save();
        painter.translate(x(random), y(random));
        painter.rotate(angle(random));
        QPainterPath leaf;
        leaf.moveTo(0, -s);
        leaf.quadTo(s * 0.55, 0, 0, s);
        leaf.quadTo(-s * 0.55, 0, 0, -s);
        painter.fillPath(leaf, QColor(70, 110, 60, 70));
        painter.setPen(QPen(QColor(50, 80, 40, 80), 1.2));
        painter.drawLine(QPointF(0, -s), QPointF(0, s));
        painter.restore();
    }
    return image;
}
QImage sky(unsigned seed, bool withMoon) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient night(0, 0, 0, kHeight);
    night.setColorAt(0, QColor(0x0b, 0x10, 0x2a));
    night.setColorAt(1, QColor(0x24, 0x2c, 0x52));
    painter.fillRect(image.rect(), night);
    painter.setRenderHint(QPainter::Antialiasing);
    std::mt19937 random(seed);
    std::uniform_real_distribution<qreal> x(0, kWidth), y(0, kHeight), radius(0.4, 1.8), alpha(80, 255);
    for (int i = 0; i < 700; ++i) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 240, int(alpha(random))));
        const qreal r = radius(random);
        painter.drawEllipse(QPointF(x(random), y(random)), r, r);
    }
    // Painted after the stars so that the disc covers those behind it. Neither circle has an
    // outline because the star loop left the painter without a pen.
    if (withMoon) {
        QRadialGradient glow(QPointF(kWidth * 0.76, kHeight * 0.26), 150);
        glow.setColorAt(0, QColor(255, 250, 225, 120));
        glow.setColorAt(1, QColor(255, 250, 225, 0));
        painter.setBrush(glow);
        painter.drawEllipse(QPointF(kWidth * 0.76, kHeight * 0.26), 150, 150);
        painter.setBrush(QColor(0xf4, 0xee, 0xd6));
        painter.drawEllipse(QPointF(kWidth * 0.76, kHeight * 0.26), 62, 62);
    }
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: background_texture_builder <output folder>\n");
        return 1;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(folder.absolutePath());
    const std::pair<const char*, std::function<QImage()>> pictures[] = {
        {"concrete-texture.webp", concrete},
        {"paper-texture.webp", paper},
        {"sand-texture.webp", sand},
        {"parchment-paper.webp", parchment},
        {"scrapbook-texture.webp", scrapbook},
        {"leaves-pattern.webp", leaves},
        {"moon-sky.webp", [] { return sky(71, true); }},
        {"night-sky.webp", [] { return sky(81, false); }},
    };
    for (const auto& [name, paint] : pictures) {
        QImageWriter writer(folder.filePath(QString::fromLatin1(name)), "webp");
        writer.setQuality(80);
        // The picture is painted only here, so one image is held at a time. A failure ends the
        // build step, and files written before it stay.
        if (!writer.write(paint())) {
            std::fprintf(stderr, "background_texture_builder: %s: %s\n", name, qPrintable(writer.errorString()));
            return 1;
        }
    }
    return 0;
}
