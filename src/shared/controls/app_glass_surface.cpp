/*
 * Paints a blurred picture of what lies behind a widget and lays the widget's content over it. On
 * a paint, the surface renders the parent's background and the lower siblings into an image, blurs
 * that only if it differs from the last one, and draws the result. The blur runs three box passes
 * in each direction, on a reduced copy when sigma is large. The app bar variants wrap a bar in
 * such a surface, and the titled one adds a back button whose visibility is settled each time the
 * row is shown.
 */
#include "shared/controls/app_glass_surface.h"

#include "shared/appearance/app_chrome_metrics.h"
#include "shared/controls/shared_app_bar_back_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace quillory::controls {

namespace {

// Widths of three boxes whose repeated average approximates the Gaussian.
std::array<int, 3> boxRadii(double sigma) {
    // The ideal width is seldom an odd whole number, so the passes mix the odd widths on either
    // side of it. With sigma 7 the ideal is about 14.04, lower becomes 13 and upper 15; m is 1.5
    // and rounds to 2, giving widths 13, 13, 15 and radii 6, 6, 7.
    const double ideal = std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0);
    int lower = static_cast<int>(std::floor(ideal));
    // Only an odd box has a centre pixel; an even one would shift the image by half a pixel.
    if (lower % 2 == 0) {
        --lower;
    }
    const int upper = lower + 2;
    const double m = (12.0 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9.0) / (-4.0 * lower - 4.0);
    const int lowerCount = static_cast<int>(std::lround(m));
    std::array<int, 3> radii{};
    for (int i = 0; i < 3; ++i) {
        radii[static_cast<std::size_t>(i)] = ((i < lowerCount ? lower : upper) - 1) / 2;
    }
    return radii;
}

// One running-sum box pass along lines of count pixels, step apart, edges clamped.
void boxPass(std::vector<float>& data, int lines, int count, int lineStride, int step, int radius) {
    // Results collect here until a line is done, because the running sum still reads the unblurred
    // neighbours from data.
    std::vector<float> line(static_cast<std::size_t>(count) * 4);
    const float scale = 1.0F / static_cast<float>(2 * radius + 1);
    for (int l = 0; l < lines; ++l) {
        const std::size_t base = static_cast<std::size_t>(l) * static_cast<std::size_t>(lineStride);
        // An index beyond either end reads the edge pixel, so the borders do not darken.
        auto at = [&](int i, int c) -> float& {
            return data[base + static_cast<std::size_t>(std::clamp(i, 0, count - 1)) * static_cast<std::size_t>(step) +
                        static_cast<std::size_t>(c)];
        };
        for (int c = 0; c < 4; ++c) {
            float sum = 0;
            for (int i = -radius; i <= radius; ++i) {
                sum += at(i, c);
            }
            // The sum covers i - radius to i + radius when it is stored, then slides on by one.
            // With radius 1 at i = 5 it holds pixels 4 to 6, then adds 7 and drops 4, so the cost
            // per pixel does not grow with the radius.
            for (int i = 0; i < count; ++i) {
                line[static_cast<std::size_t>(i) * 4 + static_cast<std::size_t>(c)] = sum * scale;
                sum += at(i + radius + 1, c) - at(i - radius, c);
            }
        }
        for (int i = 0; i < count; ++i) {
            for (int c = 0; c < 4; ++c) {
                data[base + static_cast<std::size_t>(i) * static_cast<std::size_t>(step) + static_cast<std::size_t>(c)] =
                    line[static_cast<std::size_t>(i) * 4 + static_cast<std::size_t>(c)];
            }
        }
    }
}

}  // namespace

// Calls itself at most once: sigma 28 gives a reduction of 4 and an inner sigma of 7, which is
// below the 12 needed to reduce again. A null image or a sigma of zero or less comes back
// unblurred, in the premultiplied format.
QImage gaussianBlur(const QImage& image, double sigma) {
    QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (sigma <= 0 || source.isNull()) {
        return source;
    }
    // A wide blur keeps no detail finer than a few pixels of sigma: blur a
    // reduced copy and scale it back, the same look at a fraction of the work.
    const int reduction = std::max(1, static_cast<int>(sigma / 6));
    if (reduction > 1) {
        // Rounds up so that a small image never shrinks to zero pixels: 10 pixels at a reduction
        // of 4 become 3.
        const QSize reduced((source.width() + reduction - 1) / reduction, (source.height() + reduction - 1) / reduction);
        QImage small = source.scaled(reduced, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        small.setDevicePixelRatio(1);
        QImage result = gaussianBlur(small, sigma / reduction)
                            .scaled(source.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // The inner blur works in plain pixels, so the caller's ratio has to be put back for the
        // result to be drawn at the right size.
        result.setDevicePixelRatio(image.devicePixelRatio());
        return result;
    }
    const int width = source.width();
    const int height = source.height();
    std::vector<float> data(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (int y = 0; y < height; ++y) {
        // The raw words are premultiplied, so transparent pixels add no colour of their own to the
        // averages.
        const auto* row = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            float* px = &data[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
            px[0] = static_cast<float>(qAlpha(row[x]));
            px[1] = static_cast<float>(qRed(row[x]));
            px[2] = static_cast<float>(qGreen(row[x]));
            px[3] = static_cast<float>(qBlue(row[x]));
        }
    }
    for (int radius : boxRadii(sigma)) {
        // Both calls walk the same buffer with line stride and pixel step swapped. Blurring rows
        // and then columns equals a square box at far less work.
        boxPass(data, height, width, width * 4, 4, radius);  // rows
        boxPass(data, width, height, 4, width * 4, radius);  // columns
    }
    QImage result(width, height, QImage::Format_ARGB32_Premultiplied);
    result.setDevicePixelRatio(image.devicePixelRatio());
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const float* px =
                &data[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
            auto channel = [&](int c) { return std::clamp(static_cast<int>(std::lround(px[c])), 0, 255); };
            const int alpha = channel(0);
            // A premultiplied colour may not exceed its alpha, so each channel is capped after
            // rounding.
            row[x] = qRgba(std::min(channel(1), alpha), std::min(channel(2), alpha), std::min(channel(3), alpha), alpha);
        }
    }
    return result;
}

// Adding the content to the layout makes it a child of the surface. It must not be null, since
// sizeHint reads it unchecked.
AppGlassSurface::AppGlassSurface(QWidget* content, double blurSigma, QWidget* parent)
    : QWidget(parent), content_(content), blurSigma_(blurSigma) {
    setObjectName(QStringLiteral("appGlassSurface"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content_);
}

QSize AppGlassSurface::sizeHint() const { return content_->sizeHint(); }

// The image is sized in device pixels but carries the ratio, so the painting below can use widget
// coordinates.
QImage AppGlassSurface::backdrop() const {
    const qreal ratio = devicePixelRatioF();
    QImage image((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // The window colour is the base for whatever the parent leaves unpainted, and the whole
    // backdrop when there is no parent.
    image.fill(palette().color(QPalette::Window));
    QWidget* parent = parentWidget();
    if (parent == nullptr) {
        return image;
    }
    QPainter painter(&image);
    // Only the parent's own background is drawn here. With its children included, this surface and
    // the siblings above it would end up in their own backdrop.
    parent->render(&painter, -pos(), QRegion(geometry()), QWidget::DrawWindowBackground);
    // Children are stacked in their list order: those before the surface lie below it.
    for (QObject* child : parent->children()) {
        if (child == this) {
            break;
        }
        auto* sibling = qobject_cast<QWidget*>(child);
        if (sibling != nullptr && sibling->isVisible() && !sibling->isWindow() &&
            sibling->geometry().intersects(geometry())) {
            sibling->render(&painter, sibling->pos() - pos(), QRegion(),
                            QWidget::DrawWindowBackground | QWidget::DrawChildren);
        }
    }
    return image;
}

void AppGlassSurface::paintEvent(QPaintEvent* /*event*/) {
    // A sibling's render can reach back here; the nested paint draws nothing.
    if (rendering_) {
        return;
    }
    rendering_ = true;
    QImage ground = backdrop();
    rendering_ = false;
    // Comparing what lies behind costs a fraction of blurring it: a repaint over an unchanged ground reuses the blur.
    if (ground != blurredGround_) {
        // The backdrop is in device pixels, so sigma is scaled to match: 28 at a ratio of 2
        // becomes 56.
        blurred_ = gaussianBlur(ground, blurSigma_ * devicePixelRatioF());
        blurredGround_ = std::move(ground);
    }
    QPainter painter(this);
    painter.setClipRect(rect());
    painter.drawImage(QPointF(0, 0), blurred_);
}

AppGlassAppBar::AppGlassAppBar(QWidget* appBar, QWidget* parent) : AppGlassSurface(appBar, kGlassBlurSigma, parent) {
    setObjectName(QStringLiteral("appGlassAppBar"));
    // Takes over the bar's size policy so that an outer layout stretches the surface just as it
    // would the bar.
    setSizePolicy(appBar->sizePolicy());
}

// With a toolbar of 56 and an unreduced inset of 24 the offset is 80, unless the current top inset
// is larger, in which case that wins.
double glassTopBarOffset(const GlassTopBarInsets& insets) {
    const double toolbar = insets.themeToolbarHeight.value_or(appearance::AppChromeMetrics::current().topBarHeight);
    return std::max(insets.topInset, toolbar + insets.unreducedTopInset);
}

namespace {

// The title row; the back button shows while there is a way back, and a gap
// of the same inset stands in for it otherwise.
class TitledAppBarRow final : public QWidget {
public:
    TitledAppBarRow(std::function<std::function<void()>()> backAction, const QString& backName)
        : backAction_(std::move(backAction)) {
        setFixedHeight(int(std::lround(glassTopBarOffset({}))));
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(4, 0, 16, 0);
        layout->setSpacing(8);
        // The action is fetched anew on each press and may be empty by then, in which case the
        // press does nothing.
        back_ = new SharedAppBarBackButton([this] {
            if (!backAction_) return;
            if (const std::function<void()> back = backAction_()) back();
        });
        back_->setObjectName(backName);
        back_->hide();
        layout->addWidget(back_, 0, Qt::AlignVCenter);
        gap_ = new QWidget;
        gap_->setFixedWidth(4);
        layout->addWidget(gap_);
    }

protected:
    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        // Asked on show only: a way back that appears while the row stays visible changes nothing
        // until it is shown again. Button and gap swap, so exactly one of them leads the title.
        const bool canGoBack = backAction_ && static_cast<bool>(backAction_());
        back_->setVisible(canGoBack);
        gap_->setVisible(!canGoBack);
    }

private:
    std::function<std::function<void()>()> backAction_;
    QWidget* back_ = nullptr;
    QWidget* gap_ = nullptr;
};

}  // namespace

AppGlassAppBar* titledGlassAppBar(const QString& title, std::function<std::function<void()>()> backAction,
                                  const TitledAppBarNames& names) {
    auto* row = new TitledAppBarRow(std::move(backAction), names.back);
    // The cast holds because the row's constructor installs a QHBoxLayout; changing that layout's
    // type means changing this line.
    auto* layout = static_cast<QHBoxLayout*>(row->layout());
    auto* label = new QLabel(title);
    label->setObjectName(names.title);
    label->setProperty("appText", QStringLiteral("titleMedium"));
    // A title holding markup characters is shown as written.
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label, 1, Qt::AlignVCenter);
    // The bar owns the row and through it the label, but has no parent itself until the caller
    // places it.
    auto* bar = new AppGlassAppBar(row);
    bar->setObjectName(names.bar);
    return bar;
}

}  // namespace quillory::controls

#include "moc_app_glass_surface.cpp"
