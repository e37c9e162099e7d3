/*
 * Builds a cover draft from inline JSON and a real window to put a widget in, so that tests can
 * click, wait and take screenshots on an exposed surface. A test hands the draft to the widget it
 * makes, passes that widget to place, then asks the window for the open sheet and the toast texts.
 * The window becomes the parent of what is placed and deletes it, so objects the widget refers to
 * have to outlive the MenuWindow.
 */
#pragma once
// A window holding one cover layer menu over a controller, with the sheets
// it opens found by their layer, for the menu and picker tests.

#include "open_panel.h"
#include "product_look.h"

#include "features/cover/application/cover_designer_controller.h"
#include "features/cover/domain/cover_design_draft.h"
#include "features/cover/presentation/designer/menus/cover_menu_controls.h"
#include "shared/appearance/app_theme.h"
#include "shell/app_toast_service.h"
#include "shell/toast_overlay.h"
#include "shown_toasts.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace cover_menu_fixture {

using namespace quillory;

// A default-looking cover with a free text, a free shape and a free picture.
inline cover::CoverDesignDraft menuDraft(const QString& textStyle = QStringLiteral(R"({"shape":"text"})")) {
    // The style goes in for %1 as raw JSON without quotes, so textStyle has to be a complete JSON
    // value such as {"shape":"text"}.
    const QString json = QStringLiteral(R"({
  "design": {"width": 300, "height": 400},
  "currentCover": {
    "background": {"style": {"color": {"hex": "#223344"}}},
    "bgItems": [
      {"text": "甲", "layout": {"transform": {"x": 0, "y": 0}}, "style": %1},
      {"layout": {"transform": {"x": 0.1, "y": 0.1}}, "style": {"shape": "rect", "opacity": 0.4}},
      {"image": "assets/x.png", "layout": {"transform": {"x": -0.1}}, "style": {"shape": "image"}}
    ],
    "title": {"text": "雪夜", "layout": {"transform": {"y": -0.3}}, "style": {"fontSize": 40}},
    "author": {"text": "作者", "style": {"fontSize": 16}}
  }
})")
                             .arg(textStyle);
    return cover::CoverLegacyJsonAdapter::fromJsonString(json);
}

inline controls::SharedPanelColors panelColors() {
    // With no current theme a fixed set of colours is used, so callers need not install a look
    // first.
    const appearance::AppTheme* theme = appearance::AppTheme::current();
    return theme != nullptr ? controls::SharedPanelColors::fromTheme(*theme)
                            : controls::SharedPanelColors{Qt::white, Qt::black, Qt::gray, Qt::blue, Qt::gray};
}

struct MenuWindow {
    QWidget window;
    QVBoxLayout* column = new QVBoxLayout(&window);
    // The second function drops the callbacks it receives, so nothing scheduled through it runs.
    // The first captures this, which ties the service to the struct's address.
    std::shared_ptr<app::AppToastService> toasts = std::make_shared<app::AppToastService>(
        [this] { return &window; }, [](QObject*, std::chrono::milliseconds, std::function<void()>) {});

    MenuWindow() {
        window.resize(900, 720);
        column->setAlignment(Qt::AlignTop);
    }

    void place(QWidget* menu) {
        column->addWidget(menu);
        // A widget added to a window already shown stays hidden until told.
        menu->show();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    app::AppPanelLayer* sheet() const { return test::waitForOpenPanel(window); }

    template <typename T>
    T* sheetContent() const {
        // The lookup may wait, so its result is kept and used once. Null means no open sheet or no
        // T inside it.
        app::AppPanelLayer* layer = sheet();
        return layer == nullptr ? nullptr : layer->findChild<T*>();
    }

    QStringList toastTexts() const { return test::toastTexts(window); }

    void keepScreenshot(const QString& name) {
        test::saveProductScreenshot(window, QStringLiteral("cover/menus/") + name);
    }
};

}  // namespace cover_menu_fixture
