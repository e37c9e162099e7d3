/*
 * Shows one tappable row whose look and behaviour hang on a flag fixed at construction. The
 * constructor builds the icon, texts and trailing mark as child labels, the paint handler draws
 * the rounded card behind them, and a left release inside the row runs the stored action. The
 * colours of the labels are taken once at construction, while the card reads the theme at each
 * paint.
 */
#include "features/library/presentation/library_design_entry_row.h"
#include "shared/appearance/app_icon.h"

#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace quillory::library {
namespace {

constexpr int kEntryIconBox = 42;

}  // namespace

LibraryDesignEntryRow::LibraryDesignEntryRow(const QString& key, appearance::AppIconRole glyph,
                                             const QString& title, const QString& subtitle, bool enabled,
                                             std::function<void()> action, QWidget* parent)
    : QWidget(parent), enabled_(enabled), action_(std::move(action)) {
    setObjectName(key);
    // The flag is the row's own: the widget stays enabled for Qt, so a disabled row still receives
    // mouse events and mouseReleaseEvent has to turn them down.
    if (enabled_) setCursor(Qt::PointingHandCursor);
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    const QColor muted = scheme.onSurfaceVariant;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("design-entry-icon"));
    icon->setFixedSize(kEntryIconBox, kEntryIconBox);
    icon->setAlignment(Qt::AlignCenter);
    // The 22 pixel glyph sits centred in the 42 pixel box, which leaves 10 pixels on each side. A
    // disabled row trades its glyph for the lock.
    icon->setPixmap(appearance::AppIcon::icon(enabled_ ? glyph : appearance::AppIconRole::lock,
                                              enabled_ ? scheme.primary : muted, 22)
                        .pixmap(22, 22));
    icon->setStyleSheet(QStringLiteral("background: %1; border-radius: 12px;")
                            .arg(appearance::colorName(appearance::withAlpha(scheme.primaryContainer, 0.6))));
    row->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("design-entry-title"));
    // An enabled row adds no colour here, so its heading keeps the inherited one.
    heading->setStyleSheet(QStringLiteral("font-weight: 600; %1")
                               .arg(enabled_ ? QString() : QStringLiteral("color: %1;").arg(appearance::colorName(muted))));
    texts->addWidget(heading);
    auto* detail = new QLabel(subtitle, this);
    detail->setObjectName(QStringLiteral("design-entry-subtitle"));
    detail->setWordWrap(true);
    // Room for two lines and 2 spare pixels: a line spacing of 16 gives a cap of 34, and text
    // beyond that is cut off. The style sheet set next changes just the colour, so the measure
    // stays right.
    detail->setMaximumHeight(detail->fontMetrics().lineSpacing() * 2 + 2);
    detail->setStyleSheet(QStringLiteral("color: %1;").arg(
        appearance::colorName(appearance::withAlpha(muted, enabled_ ? 1.0 : 0.8))));
    texts->addWidget(detail);
    row->addLayout(texts, 1);
    auto* trailing = new QLabel(this);
    trailing->setText(enabled_ ? QStringLiteral("›") : QString());
    // A QLabel holds either text or a pixmap, so the lock takes the place of the empty text.
    if (!enabled_)
        trailing->setPixmap(
            appearance::AppIcon::icon(appearance::AppIconRole::lock, muted, 16).pixmap(16, 16));
    trailing->setStyleSheet(QStringLiteral("color: %1; font-size: 18px;").arg(appearance::colorName(muted)));
    row->addWidget(trailing);
}

void LibraryDesignEntryRow::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    // The release point must still lie in the row, so a user can call off a tap by dragging away
    // before letting go. An empty action is passed over.
    if (enabled_ && action_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        action_();
    }
}

void LibraryDesignEntryRow::paintEvent(QPaintEvent* event) {
    Q_UNUSED(event);
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    // Half a pixel in on each side centres the 1 pixel outline on whole pixels and keeps it inside
    // the widget: at a width of 300 it runs from 0.5 to 299.5.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    box.addRoundedRect(area, 16, 16);
    // Filled before the outline is drawn, as the fill would otherwise cover the inner half of the
    // stroke.
    painter.fillPath(box, scheme.surfaceContainerLow);
    painter.setPen(QPen(scheme.outlineVariant, 1));
    painter.drawPath(box);
}

}  // namespace quillory::library

#include "moc_library_design_entry_row.cpp"
