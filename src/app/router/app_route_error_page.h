#pragma once
// The page shown for a location that matched no route, that redirected too
// often, or whose page failed to build.

#include <QWidget>

namespace quillory::app {

struct AppRouterTexts;

class AppRouteErrorPage : public QWidget {
    Q_OBJECT

public:
    AppRouteErrorPage(const QString& text, QWidget* parent = nullptr);

    QString text() const;

    // The top-level router's text: "routeNotFound" (as localised), ": ", the location.
    static QString routeNotFoundText(const AppRouterTexts& texts, const QString& location);
    // A utility dialog's text: "Page unavailable" or "页面暂不可用".
    static QString pageUnavailableText(const AppRouterTexts& texts);
};

}  // namespace quillory::app
