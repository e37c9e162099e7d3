#pragma once
// How routed pages arrive and leave: the slide-and-fade of pushed pages, the
// fade of the desktop sign-in dialog with its size limits, and the location a
// page falls back to when there is nothing below it.

#include <QSize>
#include <QString>

#include <chrono>
#include <optional>

namespace quillory::app {

struct AppRouteTransitions {
    static constexpr std::chrono::milliseconds kPushDuration{220};
    static constexpr std::chrono::milliseconds kPopDuration{180};
    static constexpr double kSlideOffset = 0.06;  // of the page's width, from the right

    static constexpr std::chrono::milliseconds kModalFadeIn{180};
    static constexpr std::chrono::milliseconds kModalFadeOut{150};
    static constexpr double kModalBarrierOpacity = 0.26;
    static constexpr int kModalInset = 16;

    struct Frame {
        double offsetX = 0;  // logical pixels to the right of the page's place
        double opacity = 1;
    };
    // animation: 0 (off screen) to 1 (in place); ease-out cubic on the way in,
    // ease-in cubic on the way out.
    static Frame pageFrame(double animation, bool forward, double width);

    // The sign-in page inside its dialog: the window less 32 in each
    // direction, held within 320..560 by 360..680.
    static QSize authModalPageSize(QSize window);

    // Where a back gesture goes from a page with nothing below it.
    static std::optional<QString> fallbackForRoute(const QString& path);
};

}  // namespace quillory::app
