/*
 * Draws the loading spinner and the bootstrap failure text. The spinner's animation only supplies
 * an angle: each new value requests a repaint, and painting reads the current value back. Showing
 * and hiding the page start and stop it. The error page keeps the raw error so that its sentence
 * can be rebuilt in another language.
 */
#include "app/startup/app_root_pages.h"

#include "l10n/localized_text.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace quillory::app {
namespace {

constexpr int kIndicatorSize = 20;
constexpr double kStrokeWidth = 2.2;

}  // namespace

AppLoadingPage::AppLoadingPage(QWidget* parent) : QWidget(parent), spin_(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("appLoadingPage"));
    setProperty("appRole", QStringLiteral("page"));
    setAttribute(Qt::WA_TranslucentBackground);
    spin_->setStartValue(0.0);
    spin_->setEndValue(360.0);
    spin_->setDuration(1200);
    // Loops until stopped; 360 degrees looks the same as 0, so the wrap shows no jump.
    spin_->setLoopCount(-1);
    connect(spin_, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void AppLoadingPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    spin_->start();
}

void AppLoadingPage::hideEvent(QHideEvent* event) {
    // An endless animation would otherwise keep ticking behind a hidden page.
    spin_->stop();
    QWidget::hideEvent(event);
}

void AppLoadingPage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen straddles the outline, so half its width is taken off each side: on a page 100 wide
    // the box runs from 41.1 to 58.9 and the stroke from 40 to 60.
    const double inset = kStrokeWidth / 2;
    const QRectF box(QPointF((width() - kIndicatorSize) / 2.0 + inset, (height() - kIndicatorSize) / 2.0 + inset),
                     QSizeF(kIndicatorSize - kStrokeWidth, kIndicatorSize - kStrokeWidth));
    QPen pen(palette().color(QPalette::Highlight), kStrokeWidth);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // Qt counts arcs in sixteenths of a degree, counter-clockwise, so the minus sign turns it
    // clockwise: 90 degrees gives -1440.
    const int start = static_cast<int>(-spin_->currentValue().toDouble() * 16);
    painter.drawArc(box, start, 270 * 16);
}

AppBootstrapErrorPage::AppBootstrapErrorPage(const QString& errorText, QWidget* parent)
    : QWidget(parent), errorText_(errorText), label_(new QLabel(this)) {
    setObjectName(QStringLiteral("appBootstrapErrorPage"));
    setProperty("appRole", QStringLiteral("page"));
    setAttribute(Qt::WA_TranslucentBackground);
    label_->setObjectName(QStringLiteral("appBootstrapErrorText"));
    label_->setAlignment(Qt::AlignCenter);
    label_->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_, 0, Qt::AlignCenter);
    retranslate();
}

QString AppBootstrapErrorPage::text() const { return label_->text(); }

void AppBootstrapErrorPage::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

void AppBootstrapErrorPage::retranslate() {
    label_->setText(l10n::textOf(QStringLiteral("appBootstrapFailed"), {{QStringLiteral("error"), errorText_}}));
}

}  // namespace quillory::app

#include "moc_app_root_pages.cpp"
