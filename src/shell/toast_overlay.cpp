/*
 * Draws toast cards and stacks them in a see-through layer over the whole window. The overlay is
 * found or made per window, builds each card as its own child and places it in a vertical layout.
 * One event filter serves two purposes: on the window it keeps the layer full size and on top, and
 * on the cards it recomputes where the mouse is caught. Dismissing a card needs no call to the
 * overlay, since the card's hide event triggers that update.
 */
#include "shell/toast_overlay.h"

#include "shared/appearance/app_icon.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegion>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillory::app {
namespace {

constexpr int kCardWidth = 360;
constexpr int kTopMargin = 16;
constexpr int kAccentWidth = 4;

QStyle::StandardPixmap iconOf(ToastKind kind) {
    switch (kind) {
    case ToastKind::Error: return QStyle::SP_MessageBoxCritical;
    case ToastKind::Success: return QStyle::SP_DialogApplyButton;
    case ToastKind::Info: return QStyle::SP_MessageBoxInformation;
    }
    // Reached only by a value outside the enumerators.
    return QStyle::SP_MessageBoxInformation;
}

}  // namespace

ToastCard::ToastCard(ToastKind kind, const QString& title, const std::optional<QString>& description, QWidget* parent)
    : QFrame(parent), kind_(kind) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    buildTexts(title, description);
    fitHeight();
}

ToastCard::ToastCard(const QString& title, const QString& actionLabel, std::function<void()> action, QWidget* parent)
    : QFrame(parent), kind_(ToastKind::Info) {
    buildTexts(title, std::nullopt);
    // The cast holds because buildTexts has just installed a QHBoxLayout on this card.
    auto* row = static_cast<QHBoxLayout*>(layout());
    actionButton_ = new QPushButton(actionLabel, this);
    actionButton_->setObjectName(QStringLiteral("toastAction"));
    actionButton_->setFlat(true);
    actionButton_->setCursor(Qt::PointingHandCursor);
    row->addWidget(actionButton_, 0, Qt::AlignVCenter);
    closeButton_ = new QToolButton(this);
    closeButton_->setObjectName(QStringLiteral("toastClose"));
    closeButton_->setAutoRaise(true);
    closeButton_->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::close,
                                                     palette().color(QPalette::WindowText), 16));
    closeButton_->setIconSize(QSize(16, 16));
    closeButton_->setCursor(Qt::PointingHandCursor);
    row->addWidget(closeButton_, 0, Qt::AlignVCenter);
    // The card goes before the action runs, so an action that shows another
    // notice or a dialog never finds this one still up; a second press cannot
    // reach a dismissed card.
    connect(actionButton_, &QPushButton::clicked, this, [this, action = std::move(action)] {
        if (dismissed_) return;
        dismiss();
        if (action) action();
    });
    connect(closeButton_, &QToolButton::clicked, this, &ToastCard::dismiss);
    fitHeight();
}

// Measures the finished layout at the card's fixed width, so it must run after the last widget is
// added; both constructors call it last.
void ToastCard::fitHeight() { setMinimumHeight(layout()->totalHeightForWidth(kCardWidth)); }

void ToastCard::dismiss() {
    if (dismissed_) return;
    // Set before hide(), whose event makes the overlay recount its cards and skip dismissed ones.
    dismissed_ = true;
    hide();
    // Deletion is deferred because this can run inside a click of the card's own button, and the
    // action still has to run after it.
    deleteLater();
}

void ToastCard::buildTexts(const QString& title, const std::optional<QString>& description) {
    setObjectName(QStringLiteral("toast"));
    setFixedWidth(kCardWidth);

    auto* row = new QHBoxLayout(this);
    // The left margin is 4 + 12 = 16, which leaves 12 pixels between the accent strip and the
    // icon.
    row->setContentsMargins(kAccentWidth + 12, 10, 14, 10);
    row->setSpacing(10);
    auto* icon = new QLabel(this);
    // Reads kind_, so the constructors must set it before calling buildTexts.
    icon->setPixmap(style()->standardIcon(iconOf(kind_)).pixmap(20, 20));
    row->addWidget(icon, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("toastTitle"));
    // Titles may carry server or error text: never read as markup.
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setWordWrap(true);
    QFont bold = titleLabel->font();
    bold.setBold(true);
    titleLabel->setFont(bold);
    texts->addWidget(titleLabel);
    if (description) {
        auto* descriptionLabel = new QLabel(*description, this);
        descriptionLabel->setObjectName(QStringLiteral("toastDescription"));
        descriptionLabel->setTextFormat(Qt::PlainText);
        descriptionLabel->setWordWrap(true);
        texts->addWidget(descriptionLabel);
    }
    // The stretch gives the texts the spare width and pushes buttons added later to the right
    // edge.
    row->addLayout(texts, 1);
}

void ToastCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // The half-pixel inset centres the one-pixel outline on whole pixels: at width 360 it runs
    // from 0.5 to 359.5.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter.fillPath(card, palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawPath(card);
    // Clipped to the card, so the square accent strip follows the rounded corners.
    painter.setClipPath(card);
    painter.fillRect(QRect(0, 0, kAccentWidth, height()), toastAccent(kind_));
}

// The window must not be null. An existing overlay is raised again, as siblings may have been
// stacked above it since.
ToastOverlay* ToastOverlay::of(QWidget* window) {
    if (auto* existing = window->findChild<ToastOverlay*>(QString(), Qt::FindDirectChildrenOnly)) {
        existing->raise();
        return existing;
    }
    return new ToastOverlay(window);
}

ToastOverlay::ToastOverlay(QWidget* window) : QWidget(window), stack_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("toastOverlay"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    stack_->setContentsMargins(0, kTopMargin, 0, 0);
    stack_->setSpacing(8);
    stack_->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    window->installEventFilter(this);
    fitWindow();
    // A child created after its window is already visible stays hidden until shown explicitly.
    show();
    raise();
}

ToastCard* ToastOverlay::add(ToastKind kind, const QString& title, const std::optional<QString>& description) {
    return place(new ToastCard(kind, title, description, this));
}

ToastCard* ToastOverlay::addWithAction(const QString& title, const QString& actionLabel,
                                       std::function<void()> action) {
    return place(new ToastCard(title, actionLabel, std::move(action), this));
}

ToastCard* ToastOverlay::place(ToastCard* card) {
    // Installed before show(), so the card's first Show event already reaches the filter.
    card->installEventFilter(this);
    stack_->addWidget(card, 0, Qt::AlignHCenter);
    card->show();
    raise();
    // Place the new card now, so its buttons take presses from the start.
    stack_->activate();
    updateMouseRegion();
    return card;
}

bool ToastOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded)) {
        fitWindow();
        // A newly added child is stacked above its siblings and would cover the toasts.
        if (event->type() == QEvent::ChildAdded) raise();
    } else if (qobject_cast<ToastCard*>(watched) != nullptr) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide: updateMouseRegion(); break;
        default: break;
        }
    }
    // The filter only observes; the base returns false, so the event still reaches its target.
    return QWidget::eventFilter(watched, event);
}

void ToastOverlay::updateMouseRegion() {
    // A mask clips what children paint too, so it holds every shown card;
    // passive cards then take presses only while an action card is up.
    QRegion cards;
    bool interactive = false;
    for (ToastCard* card : findChildren<ToastCard*>(QString(), Qt::FindDirectChildrenOnly)) {
        // A dismissed card remains a child until its deferred deletion, so it has to be skipped
        // here.
        if (card->isDismissed() || card->isHidden()) continue;
        cards += card->geometry();
        interactive = interactive || card->hasAction();
    }
    // The attribute also shuts out child widgets, so it must be off for an action button to be
    // pressed. With one passive and one action card shown, it is off and the mask covers both
    // cards, leaving the gap between them open to the content below.
    setAttribute(Qt::WA_TransparentForMouseEvents, !interactive);
    if (interactive) {
        setMask(cards);
    } else {
        clearMask();
    }
}

// Uses rect(), not geometry(): a child is positioned in its parent's coordinates, which start at
// 0, 0.
void ToastOverlay::fitWindow() { setGeometry(parentWidget()->rect()); }

}  // namespace quillory::app

#include "moc_toast_overlay.cpp"
