#include "shell/toast_overlay.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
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
    return QStyle::SP_MessageBoxInformation;
}

}  // namespace

ToastCard::ToastCard(ToastKind kind, const QString& title, const std::optional<QString>& description, QWidget* parent)
    : QFrame(parent), kind_(kind) {
    setObjectName(QStringLiteral("toast"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedWidth(kCardWidth);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kAccentWidth + 12, 10, 14, 10);
    row->setSpacing(10);
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(iconOf(kind)).pixmap(20, 20));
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
    row->addLayout(texts, 1);
}

void ToastCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter.fillPath(card, palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawPath(card);
    painter.setClipPath(card);
    painter.fillRect(QRect(0, 0, kAccentWidth, height()), toastAccent(kind_));
}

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
    show();
    raise();
}

ToastCard* ToastOverlay::add(ToastKind kind, const QString& title, const std::optional<QString>& description) {
    auto* card = new ToastCard(kind, title, description, this);
    stack_->addWidget(card, 0, Qt::AlignHCenter);
    card->show();
    raise();
    return card;
}

bool ToastOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded)) {
        fitWindow();
        if (event->type() == QEvent::ChildAdded) raise();
    }
    return QWidget::eventFilter(watched, event);
}

void ToastOverlay::fitWindow() { setGeometry(parentWidget()->rect()); }

}  // namespace quillory::app

#include "moc_toast_overlay.cpp"
