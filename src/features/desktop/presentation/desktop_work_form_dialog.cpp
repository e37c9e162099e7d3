/*
 * Opens a form in a centred, rounded box over the window and completes when that panel closes. The
 * caller supplies the form through a callback, which receives a close function to call when it is
 * done. Clicks on the barrier and Escape are both turned off, so the form must offer its own way
 * out through that function.
 */
#include "features/desktop/presentation/desktop_work_form_dialog.h"

#include "shell/app_panel.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace quillory::desktop {
namespace {

constexpr qreal kWorkFormDialogRadius = 20;

// The dialog's surface, its content clipped to the rounded box.
class DesktopWorkFormBox final : public QWidget {
public:
    explicit DesktopWorkFormBox(QWidget* parent) : QWidget(parent) {
        // The box ignores its content's size hints, so the placement alone decides how large it
        // is.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), kWorkFormDialogRadius, kWorkFormDialogRadius);
        painter.fillPath(shape, palette().color(QPalette::Window));
    }
    void resizeEvent(QResizeEvent*) override {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), kWorkFormDialogRadius, kWorkFormDialogRadius);
        // Painting a rounded shape does not clip child widgets, so the mask cuts the form's
        // corners too. It is in the widget's own coordinates and must be rebuilt at every new
        // size.
        setMask(QRegion(shape.toFillPolygon().toPolygon()));
    }
};

}  // namespace

// Leaves 16 pixels on each side until a limit applies: a 1000 by 600 window gives 640 by 568 at
// (180, 16).
QRect desktopWorkFormDialogRect(QSize window) {
    const int width = std::clamp(window.width() - 32, 320, 640);
    const int height = std::clamp(window.height() - 32, 320, 640);
    return {(window.width() - width) / 2, (window.height() - height) / 2, width, height};
}

// name and content are taken by value because the coroutine can outlast the caller's arguments.
QCoro::Task<void> showDesktopWorkFormDialog(QWidget* context, QString name,
                                            std::function<QWidget*(std::function<void()> close)> content) {
    app::AppPanelOptions options;
    options.name = name;
    options.contentKey = name + QStringLiteral("-content");
    options.bareCard = true;
    options.contentFillsCard = true;
    options.barrierDismissible = false;
    // The form's own close button leaves; Escape must not drop a half-filled form.
    options.escapeDismisses = false;
    options.placement = [](QSize layer, const std::function<int(int)>&) { return desktopWorkFormDialogRect(layer); };
    // Copied before options is moved into open, as the builder needs it as the box's object name.
    const QString contentName = options.contentKey;
    auto build = [content = std::move(content), contentName](app::AppPanel& handle) -> QWidget* {
        auto* box = new DesktopWorkFormBox(nullptr);
        box->setObjectName(contentName);
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        app::AppPanel* panel = &handle;
        // The close function holds a plain pointer to the panel, so the form must not call it
        // after the panel is gone. A null form leaves the box empty.
        if (QWidget* body = content([panel] { panel->close(); })) column->addWidget(body);
        return box;
    };
    QCoro::Task<std::optional<QVariant>> showing = app::AppPanel::open(context, std::move(options), std::move(build));
    co_await showing;
}

}  // namespace quillory::desktop
