/*
 * Opens three overlays above a window, each from a coroutine that ends when its panel closes. Each
 * function fills the panel options, with a barrier colour and a placement callback, and hands
 * AppPanel a build callback. That callback nests three widgets: a holder with room for the shadow,
 * a painted frame inside it, and a masked clip that holds the content. Where there is a shadow,
 * placement and holder use the same margins, so the frame lands on the rectangle the geometry
 * function returned. Only the rail popup takes keys itself and returns a value.
 */
#include "features/desktop/presentation/desktop_work_overlays.h"

#include "features/desktop/application/desktop_overlay_geometry.h"
#include "features/desktop/presentation/desktop_work_panel_shell.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shell/app_panel.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRegion>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace quillory::desktop {
namespace {

// Each key serves twice, as the panel's contentKey and as the frame's object name.
const QString kReaderPreviewKey = QStringLiteral("desktop-reader-phone-preview");
const QString kSubmitDialogKey = QStringLiteral("desktop-submit-work-dialog");
const QString kRailPopupKey = QStringLiteral("desktop-cover-ai-dialog");

constexpr double kReaderPreviewBarrier = 0.18;
constexpr double kSubmitDialogBarrier = 0.42;
constexpr double kRailPopupBarrier = 0.08;
constexpr int kRailPopupFadeMs = 140;
// Width of the visible frame alone. The card adds 22 pixels of shadow room on each side, so the
// content is measured at 460 + 22 + 22 = 504.
constexpr int kRailPopupCardWidth = 460;
constexpr qreal kSubmitDialogRadius = 28;
constexpr int kSubmitTitleSize = 15;
constexpr int kSubmitCloseSide = 30;
constexpr int kSubmitCloseIcon = 18;
constexpr qreal kRailPopupRadius = 14;
// The toolkit tints a surface this much towards its tint colour at elevation 8.
constexpr double kRailPopupElevationTint = 0.12;

struct DesktopOverlayShadow {
    QColor colour;
    QPointF offset;
    qreal blur = 0;
};

const DesktopOverlayShadow kReaderPreviewShadow{QColor::fromRgbF(0, 0, 0, 0.22f), QPointF(0, 14), 32};
// Elevation 8: one soft shadow below the surface.
const DesktopOverlayShadow kRailPopupShadow{QColor::fromRgbF(0, 0, 0, 0.2f), QPointF(0, 5), 22};

// Room around a frame for its shadow: the card is that much larger than the
// frame, since nothing is drawn outside the card.
QMargins desktopOverlayShadowRoom(const DesktopOverlayShadow& shadow) {
    // The blur spreads evenly and the offset moves it, so the side the shadow moves towards gets
    // blur + shift and the opposite side blur - shift, but not less than 0. The reader preview's
    // offset (0, 14) and blur 32 give 32 left, 18 top, 32 right and 46 bottom. Fractions round up
    // so the shadow's edge is not cut.
    const int blur = int(std::ceil(shadow.blur));
    const int dx = int(std::ceil(std::abs(shadow.offset.x())));
    const int dy = int(std::ceil(std::abs(shadow.offset.y())));
    const auto side = [blur](int shift, bool towards) { return std::max(0, towards ? blur + shift : blur - shift); };
    return QMargins(side(dx, shadow.offset.x() < 0), side(dy, shadow.offset.y() < 0), side(dx, shadow.offset.x() > 0),
                    side(dy, shadow.offset.y() > 0));
}

// The theme's scrim (black where it has none) at the overlay's own strength.
QColor desktopOverlayBarrier(const QWidget* window, double opacity) {
    QColor scrim = window->palette().color(QPalette::Shadow);
    if (!scrim.isValid()) scrim = Qt::black;
    // Replaces the palette colour's own alpha instead of multiplying it, so the overlay alone
    // decides how strong the dimming is.
    scrim.setAlphaF(float(opacity));
    return scrim;
}

// Settings the three overlays share; the callers add placement and their own closing rules.
// context must not be null, since its window supplies the scrim.
app::AppPanelOptions desktopOverlayOptions(const QWidget* context, const QString& key, double barrierOpacity) {
    app::AppPanelOptions options;
    options.form = app::AppPanelForm::Dialog;
    options.name = QStringLiteral("appPopover");
    options.contentKey = key;
    options.bareCard = true;
    options.barrierColor = desktopOverlayBarrier(context->window(), barrierOpacity);
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) options.palette = theme->palette();
    return options;
}

// Shows only its rounded rectangle, so what it holds is cut at the corners.
class DesktopOverlayClip final : public QWidget {
public:
    DesktopOverlayClip(qreal radius, QWidget* parent) : QWidget(parent), radius_(radius) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), radius_, radius_);
        // A mask is a pixel region of fixed size, so it is rebuilt at each resize. It cuts child
        // widgets too, which painting rounded corners here would not do.
        setMask(QRegion(shape.toFillPolygon().toPolygon()));
    }

private:
    qreal radius_;
};

struct DesktopOverlayFrameLook {
    QColor fill;
    qreal radius = 0;
    qreal borderWidth = 0;
    QColor border;
    // Between the frame's edge and the clipped content.
    int padding = 0;
    // Radius of the inner cut. The reader preview has 27 outside, 8 of padding and 20 inside, so
    // the two curves run nearly parallel.
    qreal clipRadius = 0;
};

// The visible overlay: a rounded fill, an optional border and the clipped content.
class DesktopOverlayFrame final : public QWidget {
public:
    // look_ is declared before clip_, so it is already filled when the clip takes its radius from
    // it. With the fields swapped, the radius would be read before it is set.
    DesktopOverlayFrame(const QString& key, DesktopOverlayFrameLook look, QWidget* parent)
        : QWidget(parent), look_(std::move(look)), clip_(new DesktopOverlayClip(look_.clipRadius, this)) {
        setObjectName(key);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(look_.padding, look_.padding, look_.padding, look_.padding);
        column->addWidget(clip_);
    }
    // The unchecked cast relies on the clip's constructor installing a QVBoxLayout. Widgets added
    // to this column become children of the clip and are cut at its corners.
    QVBoxLayout* contentColumn() const { return static_cast<QVBoxLayout*>(clip_->layout()); }
    QWidget* clip() const { return clip_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(look_.borderWidth > 0 ? QPen(look_.border, look_.borderWidth) : QPen(Qt::NoPen));
        painter.setBrush(look_.fill);
        // A pen is centred on its path, so half of the border would fall outside the widget and be
        // lost. Moving the path in by half the width keeps it whole: a border of 1.4 gives an
        // inset of 0.7 and turns the radius 27 into 26.3.
        const qreal inset = look_.borderWidth / 2;
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), look_.radius - inset,
                                look_.radius - inset);
    }

private:
    DesktopOverlayFrameLook look_;
    DesktopOverlayClip* clip_;
};

// What the panel holds: the frame with room for its shadow around it. Given a
// handler, a plain Escape anywhere inside goes to it.
class DesktopOverlayHolder final : public QWidget {
public:
    DesktopOverlayHolder(DesktopOverlayFrame* frame, std::optional<DesktopOverlayShadow> shadow,
                         std::function<void()> onPlainEscape = {})
        : onPlainEscape_(std::move(onPlainEscape)) {
        frame->setParent(this);
        auto* column = new QVBoxLayout(this);
        // These margins must equal the ones the placement adds around the frame's rectangle;
        // otherwise the frame is shifted or resized. Without a shadow both are zero.
        column->setContentsMargins(shadow ? desktopOverlayShadowRoom(*shadow) : QMargins());
        column->addWidget(frame);
        if (shadow) {
            auto* effect = new QGraphicsDropShadowEffect(frame);
            effect->setColor(shadow->colour);
            effect->setOffset(shadow->offset);
            effect->setBlurRadius(shadow->blur);
            frame->setGraphicsEffect(effect);
        }
        // A click on a part of the popup that takes no focus itself then moves the focus here, so
        // Escape still arrives.
        if (onPlainEscape_) setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // The keypad flag is not a key the user holds, so it is masked out. Escape with Shift,
        // Ctrl, Alt or Meta is not plain and goes to the base class. A child that accepts Escape
        // itself keeps it from arriving here.
        const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (onPlainEscape_ && event->key() == Qt::Key_Escape && plain) {
            event->accept();
            onPlainEscape_();
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    std::function<void()> onPlainEscape_;
};

// A full-width line under a header.
class DesktopOverlayDivider final : public QWidget {
public:
    explicit DesktopOverlayDivider(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override {
        // The colour is read at each paint, so a changed theme shows at the next repaint.
        QPainter(this).fillRect(rect(), cards::cardTheme().scheme().outlineVariant);
    }
};

QToolButton* desktopSubmitCloseButton(std::function<void()> onClose, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("desktop-submit-close"));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(l10n::textOf(QStringLiteral("close")));
    button->setAccessibleName(button->toolTip());
    button->setFixedSize(kSubmitCloseSide, kSubmitCloseSide);
    button->setIconSize(QSize(kSubmitCloseIcon, kSubmitCloseIcon));
    button->setIcon(appearance::AppIcon::icon(
        appearance::AppIconRole::close, cards::cardTheme().scheme().onSurfaceVariant, kSubmitCloseIcon));
    // onClose must hold a callable, since a click calls it unchecked. The button is also the
    // connection's context, so the handler goes away with it.
    QObject::connect(button, &QToolButton::clicked, button, [action = std::move(onClose)] { action(); });
    return button;
}

QWidget* desktopSubmitHeader(std::function<void()> onClose, QWidget* parent) {
    auto* header = new QWidget(parent);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 8, 8, 7);
    row->setSpacing(8);
    auto* title = new QLabel(l10n::AppLocalizations::of().communitySubmitPageTitle(), header);
    title->setObjectName(QStringLiteral("desktop-submit-title"));
    QFont titleFont = title->font();
    titleFont.setPixelSize(kSubmitTitleSize);
    titleFont.setWeight(QFont::Bold);
    title->setFont(titleFont);
    row->addWidget(title, 1);
    row->addWidget(desktopSubmitCloseButton(std::move(onClose), header));
    return header;
}


}  // namespace

std::optional<QRect> desktopAnchorRectOf(const QWidget* widget) {
    // isVisible is also false when a parent is hidden. Otherwise the position is summed up to the
    // window: a widget at (10, 5) in a parent at (100, 40) of the window gives (110, 45).
    if (widget == nullptr || widget->isWindow() || !widget->isVisible()) return std::nullopt;
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

QCoro::Task<void> showDesktopReaderPreview(QWidget* context, std::optional<QRect> anchor,
                                           std::function<QWidget*(std::function<void()> exit)> content) {
    const QPointer<QWidget> owner(context);
    if (owner.isNull()) co_return;
    app::AppPanelOptions options = desktopOverlayOptions(owner.data(), kReaderPreviewKey, kReaderPreviewBarrier);
    const QMargins room = desktopOverlayShadowRoom(kReaderPreviewShadow);
    // Layer and anchor alone decide the preview's size, so the content's height is not asked for.
    // The room added here is taken up again by the holder's margins.
    options.placement = [anchor, room](QSize layer, const std::function<int(int)>&) {
        return desktopReaderPreviewRect(layer, anchor).marginsAdded(room);
    };
    options.contentFillsCard = true;
    const std::function<QWidget*(app::AppPanel&)> build = [content](app::AppPanel& panel) -> QWidget* {
        const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
        auto* frame = new DesktopOverlayFrame(kReaderPreviewKey, {scheme.surface, 27, 1.4, scheme.outlineVariant, 8, 20},
                                              nullptr);
        auto* holder = new DesktopOverlayHolder(frame, kReaderPreviewShadow);
        app::AppPanel* handle = &panel;
        const QPointer<QWidget> alive(holder);
        // The page may keep exit longer than the overlay lives. The panel pointer is a plain one,
        // so it is used only while the holder exists; a later call does nothing.
        std::function<void()> exit = [handle, alive] {
            if (!alive.isNull()) handle->close();
        };
        // Without a page the frame is shown empty.
        if (QWidget* page = content ? content(std::move(exit)) : nullptr) frame->contentColumn()->addWidget(page);
        return holder;
    };
    QCoro::Task<std::optional<QVariant>> opening = app::AppPanel::open(owner.data(), std::move(options), build);
    co_await opening;
}

QCoro::Task<void> showDesktopSubmitWorkDialog(QWidget* context, std::function<QWidget*()> body) {
    const QPointer<QWidget> owner(context);
    if (owner.isNull()) co_return;
    app::AppPanelOptions options = desktopOverlayOptions(owner.data(), kSubmitDialogKey, kSubmitDialogBarrier);
    options.title = l10n::AppLocalizations::of().communitySubmitPageTitle();
    options.placement = [](QSize layer, const std::function<int(int)>&) { return desktopSubmitDialogRect(layer); };
    options.contentFillsCard = true;
    const std::function<QWidget*(app::AppPanel&)> build = [body](app::AppPanel& panel) -> QWidget* {
        const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
        auto* frame = new DesktopOverlayFrame(
            kSubmitDialogKey, {scheme.surfaceContainerHigh, kSubmitDialogRadius, 0, {}, 0, kSubmitDialogRadius}, nullptr);
        // Without a shadow the frame fills the whole card, which is why the placement above
        // returns the dialog's rectangle with nothing added.
        auto* holder = new DesktopOverlayHolder(frame, std::nullopt);
        app::AppPanel* handle = &panel;
        QVBoxLayout* column = frame->contentColumn();
        column->addWidget(desktopSubmitHeader([handle] { handle->dismiss(); }, frame->clip()));
        column->addWidget(new DesktopOverlayDivider(frame->clip()));
        // The page takes the height left under the header. Without one the stretch takes it, since
        // the header would otherwise grow into that space.
        if (QWidget* page = body ? body() : nullptr) {
            column->addWidget(page, 1);
        } else {
            column->addStretch(1);
        }
        return holder;
    };
    QCoro::Task<std::optional<QVariant>> opening = app::AppPanel::open(owner.data(), std::move(options), build);
    co_await opening;
}

QCoro::Task<std::optional<QVariant>> showRailPopup(QWidget* context, QString title,
                                                  std::function<QWidget*(std::function<void(QVariant)> close)> builder,
                                                  std::function<bool()> closeGuard) {
    const QPointer<QWidget> owner(context);
    if (owner.isNull()) co_return std::nullopt;
    app::AppPanelOptions options = desktopOverlayOptions(owner.data(), kRailPopupKey, kRailPopupBarrier);
    options.title = title;
    options.barrierDismissible = false;
    // The popup's own plain Escape closes it; Escape with a modifier does nothing.
    options.escapeDismisses = false;
    options.entrance = app::AppPanelEntrance::Fade;
    options.entranceMs = kRailPopupFadeMs;
    const QMargins room = desktopOverlayShadowRoom(kRailPopupShadow);
    options.placement = [room](QSize layer, const std::function<int(int)>& heightForWidth) {
        const int cardWidth = kRailPopupCardWidth + room.left() + room.right();
        // The height is measured with the shadow margins included, while desktopRailPopupRect is
        // given the frame's height alone. With 17 above and 27 below, a measured 344 becomes 300,
        // and marginsAdded puts the 44 back around the result.
        const int contentHeight = heightForWidth(cardWidth) - room.top() - room.bottom();
        return desktopRailPopupRect(layer, contentHeight).marginsAdded(room);
    };
    auto built = std::make_shared<QPointer<QWidget>>();
    const std::function<QWidget*(app::AppPanel&)> build = [title, builder, built,
                                                           closeGuard](app::AppPanel& panel) -> QWidget* {
        // The guard can be set only once the panel exists, and it is in place before the body is
        // built.
        if (closeGuard) panel.setCloseGuard(closeGuard);
        const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
        const QColor surface = scheme.surfaceTint.isValid()
                                   ? appearance::blendOver(scheme.surfaceTint, kRailPopupElevationTint, scheme.surface)
                                   : scheme.surface;
        auto* frame =
            new DesktopOverlayFrame(kRailPopupKey, {surface, kRailPopupRadius, 0, {}, 0, kRailPopupRadius}, nullptr);
        app::AppPanel* handle = &panel;
        auto* holder = new DesktopOverlayHolder(frame, kRailPopupShadow, [handle] { handle->dismiss(); });
        *built = holder;
        QVBoxLayout* column = frame->contentColumn();
        column->addWidget(new DesktopRailPopupHeader(title, [handle] { handle->dismiss(); }, frame->clip()));
        column->addWidget(new DesktopOverlayDivider(frame->clip()));
        const QPointer<QWidget> alive(holder);
        // The value becomes the panel's result and so the answer of showRailPopup. As with the
        // preview's exit, a call after the holder is gone does nothing.
        std::function<void(QVariant)> close = [handle, alive](QVariant value) {
            if (!alive.isNull()) handle->close(std::move(value));
        };
        if (QWidget* body = builder ? builder(std::move(close)) : nullptr) column->addWidget(body, 1);
        return holder;
    };
    // A QCoro task starts at once, so open has run up to its first suspension when it returns. The
    // focus has to be set between that and the await, because the code after co_await runs only
    // once the popup has closed. If no holder was built by then, the pointer is null and the focus
    // stays where it is.
    QCoro::Task<std::optional<QVariant>> opening = app::AppPanel::open(owner.data(), std::move(options), build);
    // The panel focuses its first control; the popup itself takes the keys, so Escape reaches it.
    if (QWidget* holder = built->data()) holder->setFocus(Qt::OtherFocusReason);
    std::optional<QVariant> answer = co_await opening;
    co_return answer;
}

}  // namespace quillory::desktop
