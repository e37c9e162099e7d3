/*
 * Holds the arithmetic and the path rules of page transitions as functions that depend on their
 * arguments alone.
 */
#include "app/router/app_route_transitions.h"

#include <QEasingCurve>

#include <algorithm>

namespace quillory::app {

AppRouteTransitions::Frame AppRouteTransitions::pageFrame(double animation, bool forward, double width) {
    // Halfway in, a page 1000 wide has the value 0.875: offset 7.5, opacity 0.875. Halfway out it
    // has 0.125: offset 52.5, opacity 0.125.
    const QEasingCurve curve(forward ? QEasingCurve::OutCubic : QEasingCurve::InCubic);
    const double value = curve.valueForProgress(std::clamp(animation, 0.0, 1.0));
    return Frame{(1.0 - value) * kSlideOffset * width, value};
}

QSize AppRouteTransitions::authModalPageSize(QSize window) {
    const int inset = 2 * kModalInset;
    // A 500 by 1000 window gives 468 by 680.
    return QSize(std::clamp(window.width() - inset, 320, 560), std::clamp(window.height() - inset, 360, 680));
}

std::optional<QString> AppRouteTransitions::fallbackForRoute(const QString& path) {
    // These exact paths must be tested first: /community-home also has the /community prefix below
    // and would otherwise fall back to itself.
    if (path == u"/home" || path == u"/community-home" || path == u"/mine" || path == u"/reading" ||
        path == u"/calls") {
        return std::nullopt;
    }
    if (path == u"/growth") {
        return QStringLiteral("/mine");
    }
    if (path.startsWith(QStringLiteral("/community")) || path.startsWith(QStringLiteral("/work/")) ||
        path.startsWith(QStringLiteral("/invite")) || path.startsWith(QStringLiteral("/alliance/"))) {
        return QStringLiteral("/community-home");
    }
    return QStringLiteral("/home");
}

}  // namespace quillory::app
