// Build step: renders the product logo into the PNG sizes a desktop's icon
// theme looks up.
// Usage: app_icon_builder <logo.svg> <icon name> <output folder> <size>...
// Writes <output folder>/<size>x<size>/apps/<icon name>.png for each size.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    // Five counts the program's name, three fixed arguments and at least one size. Exit code 2
    // means a wrong call, 1 a file that couldn't be read or written.
    if (argc < 5) {
        std::fprintf(stderr, "usage: app_icon_builder <logo.svg> <icon name> <output folder> <size>...\n");
        return 2;
    }
    const QString logoPath = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    const QDir output(QString::fromLocal8Bit(argv[3]));
    QSvgRenderer renderer(logoPath);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "app_icon_builder: %s is not a readable SVG\n", argv[1]);
        return 1;
    }
    // Sizes are checked one at a time, so with "48 0" the 48 pixel icon is already written when
    // the 0 ends the run.
    for (int index = 4; index < argc; ++index) {
        bool ok = false;
        const int size = QString::fromLatin1(argv[index]).toInt(&ok);
        if (!ok || size <= 0 || size > 1024) {
            std::fprintf(stderr, "app_icon_builder: bad size %s\n", argv[index]);
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, and the logo may not cover them all.
        image.fill(Qt::transparent);
        {
            // The block ends the painter before the image is saved.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            // The logo is stretched to the square, so one that isn't square comes out distorted.
            renderer.render(&painter, QRectF(0, 0, size, size));
        }
        // arg replaces both %1 marks: 48 gives 48x48/apps.
        const QString folder = QStringLiteral("%1x%1/apps").arg(size);
        if (!output.mkpath(folder)) {
            std::fprintf(stderr, "app_icon_builder: cannot create %s\n", qPrintable(output.filePath(folder)));
            return 1;
        }
        const QString target = output.filePath(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
        if (!image.save(target, "PNG")) {
            std::fprintf(stderr, "app_icon_builder: cannot write %s\n", qPrintable(target));
            return 1;
        }
    }
    return 0;
}
