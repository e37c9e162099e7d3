/*
 * Shows one utility panel at a time as a card at the window's right edge and keeps the caller
 * waiting until it closes. open and openAt each wrap their content callback into one that needs
 * only a parent, then both go through show. show claims the shared open flag, sets up the scrim,
 * placement and slide, and gives app::AppPanel a builder that puts a header above the content. The
 * flag is cleared when the panel ends, whether normally or by an exception, and only then can the
 * next one open.
 */
#include "features/desktop/presentation/desktop_utility_panel.h"

#include "l10n/app_localizations.h"
#include "shell/app_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quillory::desktop {
namespace {

constexpr int kUtilityPanelTopInset = 50;
constexpr int kUtilityPanelSlideMs = 240;
constexpr qreal kUtilityPanelRadius = 18;

// Rounded on the left only: the right side meets the window's edge.
class DesktopUtilityPanelCard final : public QWidget {
public:
    explicit DesktopUtilityPanelCard(DesktopUtilityPanel panel) : panel_(panel) {}

    // The header's words, written again when the language changes.
    void setHeader(QLabel* title, QToolButton* close) {
        // Both widgets are children of the card, so these plain pointers own nothing.
        title_ = title;
        close_ = close;
        label();
    }

protected:
    void changeEvent(QEvent* event) override {
        QWidget::changeEvent(event);
        // Only the header is written again here; the content below it gets its own change events.
        // One may arrive before setHeader, which is why label checks both pointers.
        if (event->type() == QEvent::LanguageChange) label();
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area = rect();
        QPainterPath shape;
        shape.addRoundedRect(area, kUtilityPanelRadius, kUtilityPanelRadius);
        QPainterPath right;
        // The rectangle from the middle to the right edge, 210 to 420 on a card 420 wide, covers
        // the two right corners' curves once united with the rounded shape.
        right.addRect(area.adjusted(area.width() / 2, 0, 0, 0));
        painter.fillPath(shape.united(right), palette().color(QPalette::Window));
    }

private:
    void label() {
        if (title_ != nullptr) title_->setText(desktopUtilityPanelTitle(panel_));
        if (close_ != nullptr) close_->setToolTip(l10n::AppLocalizations::of().desktopClose());
    }

    DesktopUtilityPanel panel_;
    QLabel* title_ = nullptr;
    QToolButton* close_ = nullptr;
};

QIcon desktopUtilityCloseIcon(const QColor& colour) {
    // 36 device pixels at ratio 2 make 18 logical ones, the icon size set on the button. The
    // painter works in logical units, so the cross from 5 to 13 is centred on 9.
    QPixmap pixmap(36, 36);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(5, 5), QPointF(13, 13));
    painter.drawLine(QPointF(13, 5), QPointF(5, 13));
    return QIcon(pixmap);
}

}  // namespace

// A 1280 by 800 window gives (860, 50, 420, 750), or the full height from 0 while immersive. The
// lower height bound is itself limited to the window's height, because std::clamp needs its low
// bound not to exceed the high one: at height 200 both are 200.
QRect desktopUtilityPanelRect(QSize window, bool immersive) {
    const int inset = immersive ? 0 : kUtilityPanelTopInset;
    const int height = std::clamp(window.height() - inset, std::min(240, window.height()), window.height());
    const int width = std::clamp(window.width() - 24, 320, 420);
    return {window.width() - width, inset, width, height};
}

// Untranslated, as it becomes part of the panel's name and content key, such as
// desktop-utility-dialog-settings.
QString desktopUtilityPanelName(DesktopUtilityPanel panel) {
    switch (panel) {
    case DesktopUtilityPanel::user:
        return QStringLiteral("user");
    case DesktopUtilityPanel::settings:
        return QStringLiteral("settings");
    case DesktopUtilityPanel::academy:
        return QStringLiteral("academy");
    }
    return {};
}

// Looks the words up on every call, so the card's label gets the new language by calling it again.
QString desktopUtilityPanelTitle(DesktopUtilityPanel panel) {
    switch (panel) {
    case DesktopUtilityPanel::user:
        return l10n::AppLocalizations::of().desktopUserPanelTitle();
    case DesktopUtilityPanel::settings:
        return l10n::AppLocalizations::of().desktopSettings();
    case DesktopUtilityPanel::academy:
        return l10n::AppLocalizations::of().desktopAcademy();
    }
    return {};
}

QCoro::Task<void> DesktopUtilityPanelHost::open(DesktopUtilityPanel panel) {
    if (!inputs_.content) co_return;
    // The callback is copied into the lambda, so building the content does not read inputs_ again.
    const auto content = inputs_.content;
    QCoro::Task<void> showing = show(panel, [panel, content](QWidget* parent) { return content(panel, parent); });
    co_await showing;
}

QCoro::Task<void> DesktopUtilityPanelHost::openAt(DesktopUtilityPanel panel, QString location) {
    if (!inputs_.contentAt) co_return;
    const auto content = inputs_.contentAt;
    QCoro::Task<void> showing =
        show(panel, [panel, content, location](QWidget* parent) { return content(panel, location, parent); });
    co_await showing;
}

// Returns at once when a panel is open or the window is gone (the QPointer is then null). The flag
// is set before anything else runs, so a call made from onPeripheralAction or during the wait
// finds it taken and does nothing.
QCoro::Task<void> DesktopUtilityPanelHost::show(DesktopUtilityPanel panel, std::function<QWidget*(QWidget*)> content) {
    if (*open_ || !inputs_.window) co_return;
    // The flag outlives the host: the panel may close after the shell went.
    const std::shared_ptr<bool> open = open_;
    *open = true;
    if (inputs_.onPeripheralAction) inputs_.onPeripheralAction();
    // Read once: the placement below keeps this value while the panel is shown, even if the mode
    // changes meanwhile.
    const bool immersive = inputs_.immersive && inputs_.immersive();
    app::AppPanelOptions options;
    options.name = QStringLiteral("desktop-utility-dialog-") + desktopUtilityPanelName(panel);
    options.contentKey = options.name;
    options.bareCard = true;
    options.contentFillsCard = true;
    // The palette's shadow colour, or black if that is invalid, at 16 percent opacity.
    QColor scrim = inputs_.window->palette().color(QPalette::Shadow);
    if (!scrim.isValid()) scrim = Qt::black;
    scrim.setAlphaF(0.16f);
    options.barrierColor = scrim;
    options.placement = [immersive](QSize layer, const std::function<int(int)>&) {
        return desktopUtilityPanelRect(layer, immersive);
    };
    options.entrance = app::AppPanelEntrance::SlideFromRight;
    options.entranceMs = kUtilityPanelSlideMs;
    auto build = [panel, content](app::AppPanel& handle) -> QWidget* {
        auto* card = new DesktopUtilityPanelCard(panel);
        card->setObjectName(QStringLiteral("desktop-utility-panel-card"));
        // Fills the panel's place, however short its pages.
        card->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        auto* column = new QVBoxLayout(card);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto* header = new QHBoxLayout;
        header->setContentsMargins(20, 12, 12, 8);
        auto* title = new QLabel(card);
        title->setObjectName(QStringLiteral("desktop-utility-panel-title"));
        QFont font = title->font();
        font.setPointSizeF(font.pointSizeF() * 1.15);
        font.setWeight(QFont::Bold);
        title->setFont(font);
        header->addWidget(title, 1);
        auto* close = new QToolButton(card);
        close->setObjectName(QStringLiteral("desktop-utility-panel-close"));
        close->setAutoRaise(true);
        close->setCursor(Qt::PointingHandCursor);
        close->setIcon(desktopUtilityCloseIcon(card->palette().color(QPalette::PlaceholderText)));
        close->setIconSize(QSize(18, 18));
        card->setHeader(title, close);
        // The card is the connection's context, so the connection ends with it; the handle must
        // stay valid until then.
        QObject::connect(close, &QToolButton::clicked, card, [&handle] { handle.dismiss(); });
        header->addWidget(close);
        column->addLayout(header);
        // Content that returns null leaves a card with only its header, which can still be closed.
        if (QWidget* body = content(card)) column->addWidget(body, 1);
        return card;
    };
    // Without the reset on the failure path the flag would stay true and the host would refuse
    // every later panel. Only the local copy is touched after the wait, never the host's own
    // member.
    try {
        QCoro::Task<std::optional<QVariant>> showing = app::AppPanel::open(inputs_.window, std::move(options), std::move(build));
        co_await showing;
    } catch (...) {
        *open = false;
        throw;
    }
    *open = false;
}

}  // namespace quillory::desktop
