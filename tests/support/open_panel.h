#pragma once
// The sheet or dialog open above a window, for tests that answer it.

#include "shell/app_panel.h"

#include <QTest>
#include <QWidget>

namespace quillory::test {

// The topmost panel layer that has not finished closing; none when there is none.
inline app::AppPanelLayer* openPanel(const QWidget& window) {
    app::AppPanelLayer* found = nullptr;
    for (app::AppPanelLayer* layer : window.findChildren<app::AppPanelLayer*>()) {
        if (!layer->isFinished()) found = layer;
    }
    return found;
}

// openPanel once one appears within the time given.
inline app::AppPanelLayer* waitForOpenPanel(const QWidget& window, int timeoutMs = 5000) {
    app::AppPanelLayer* found = nullptr;
    [[maybe_unused]] const bool shown =
        QTest::qWaitFor([&window, &found] { return (found = openPanel(window)) != nullptr; }, timeoutMs);
    return found;
}

}  // namespace quillory::test
