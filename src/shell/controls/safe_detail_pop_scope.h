#pragma once
// The back action of detail pages. A page opened as the first page (from a
// deep link, say) has nothing below it: going back then goes to a fallback
// location instead of closing the application's last page.

#include "shell/app_navigator.h"
#include "shell/app_route.h"

#include <QString>
#include <QWidget>

#include <functional>

namespace quillory::controls {

// A page stack outside the router (a nested one), asked only when there is no router.
struct DetailNavigator {
    std::function<bool()> canPop;
    std::function<void()> pop;
};

// What a detail page goes back through: the router when it has one.
struct DetailBackTarget {
    app::AppNavigator* router = nullptr;
    DetailNavigator navigator;
};

// Whether an ordinary back action may leave the page.
bool detailPageMayPop(const DetailBackTarget& target);
// The back action of back buttons inside detail pages: with a router, pop when
// it can, else go to the fallback; without one, pop the navigator if it can.
void returnFromDetail(const DetailBackTarget& target, const QString& fallbackLocation);

class SafeDetailPopScope : public QWidget, public app::AppRoutePopGuard {
    Q_OBJECT

public:
    // Takes ownership of page, laid out to fill the scope.
    SafeDetailPopScope(DetailBackTarget target, QString fallbackLocation, QWidget* page, QWidget* parent = nullptr);

    QWidget* page() const { return page_; }
    const QString& fallbackLocation() const { return fallbackLocation_; }

    bool allowsPop() override;
    // A back action on the page (the mouse's back button, the Back key
    // sequence): an ordinary pop when allowed, else the held-back handling.
    void back();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    DetailBackTarget target_;
    QString fallbackLocation_;
    QWidget* page_;
};

}  // namespace quillory::controls
