#pragma once
// A translucent glass surface: its content over a Gaussian blur of whatever
// lies behind it in the parent, clipped to the surface's bounds.

#include <QImage>
#include <QWidget>

#include <QString>

#include <functional>
#include <optional>

namespace quillory::controls {

// Every glass surface of the application blurs with this sigma.
inline constexpr double kGlassBlurSigma = 28;

// A Gaussian blur of image with the same sigma in both directions (three box
// passes, on a reduced copy when the blur is wide), edges extended.
QImage gaussianBlur(const QImage& image, double sigma);

class AppGlassSurface : public QWidget {
    Q_OBJECT

public:
    // Takes ownership of content, laid out to fill the surface.
    explicit AppGlassSurface(QWidget* content, double blurSigma = kGlassBlurSigma, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }
    double blurSigma() const { return blurSigma_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // What the parent and the siblings below draw where the surface lies.
    QImage backdrop() const;

    QWidget* content_;
    double blurSigma_;
    bool rendering_ = false;
    QImage blurredGround_;  // the backdrop blurred_ was made from
    QImage blurred_;
};

// An app bar on a glass surface of the standard blur; sized as the bar.
class AppGlassAppBar : public AppGlassSurface {
    Q_OBJECT

public:
    explicit AppGlassAppBar(QWidget* appBar, QWidget* parent = nullptr);
};

// The object names of a titled bar's parts.
struct TitledAppBarNames {
    QString bar;
    QString back;
    QString title;
};

// A page's glass bar: a back button while backAction gives a way back, then
// its title. backAction is asked each time the bar shows, since a routed page
// is built before the router places it, and again on each press.
AppGlassAppBar* titledGlassAppBar(const QString& title, std::function<std::function<void()>()> backAction,
                                  const TitledAppBarNames& names);

struct GlassTopBarInsets {
    double topInset = 0;            // the view's current top inset
    double unreducedTopInset = 0;   // the one an on-screen keyboard does not shrink
    std::optional<double> themeToolbarHeight;  // the app-bar theme's, when it sets one
};

// How far content starts below the top edge to clear a glass app bar. Without
// a theme toolbar height the bar has the desktop chrome's top-bar height.
double glassTopBarOffset(const GlassTopBarInsets& insets);

}  // namespace quillory::controls
