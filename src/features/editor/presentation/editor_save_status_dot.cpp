/*
 * Paints a filled circle whose colour follows the save status and whose opacity is driven by an
 * animation while a save runs. A status change goes through syncAnimation, which starts or stops
 * the pulse; the animation then writes opacity_ and asks for a repaint, and paintEvent reads both.
 */
#include "features/editor/presentation/editor_save_status_dot.h"

#include <QEasingCurve>
#include <QPainter>
#include <QVariantAnimation>

namespace quillory::editor {

EditorSaveStatusDot::EditorSaveStatusDot(EditorSaveStatus status, const appearance::AppColorScheme& scheme, int size,
                                         QWidget* parent)
    : QWidget(parent), status_(status), scheme_(scheme), size_(size), pulse_(new QVariantAnimation(this)) {
    setFixedSize(size_, size_);
    pulse_->setStartValue(0.0);
    pulse_->setEndValue(1.0);
    pulse_->setDuration(kPulseMs);
    pulse_->setEasingCurve(QEasingCurve::InOutQuad);
    connect(pulse_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        // Maps progress 0..1 to kMinOpacity..1: at 0.5 it gives 0.28 + 0.72 * 0.5 = 0.64.
        opacity_ = kMinOpacity + (1.0 - kMinOpacity) * value.toDouble();
        update();
    });
    // Forward and back without end.
    connect(pulse_, &QVariantAnimation::finished, this, [this] {
        if (status_ != EditorSaveStatus::saving) return;
        // A run started backward begins at the end value, so the opacity turns round without a
        // jump.
        pulse_->setDirection(pulse_->direction() == QAbstractAnimation::Forward ? QAbstractAnimation::Backward
                                                                                : QAbstractAnimation::Forward);
        pulse_->start();
    });
    syncAnimation();
}

void EditorSaveStatusDot::setStatus(EditorSaveStatus status) {
    // A repeated status must not restart a pulse that is already under way.
    if (status == status_) return;
    status_ = status;
    syncAnimation();
    update();
}

void EditorSaveStatusDot::setScheme(const appearance::AppColorScheme& scheme) {
    scheme_ = scheme;
    update();
}

QColor EditorSaveStatusDot::color() const {
    // Saving and unsaved share this colour; only the pulse tells them apart.
    if (status_ != EditorSaveStatus::saved) return scheme_.error;
    return scheme_.outline.isValid() ? scheme_.outline : scheme_.onBackground;
}

bool EditorSaveStatusDot::isPulsing() const { return pulse_->state() == QAbstractAnimation::Running; }

QSize EditorSaveStatusDot::sizeHint() const { return {size_, size_}; }

void EditorSaveStatusDot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color());
    painter.setOpacity(status_ == EditorSaveStatus::saving ? opacity_ : 1.0);
    painter.drawEllipse(QRectF(0, 0, size_, size_));
}

void EditorSaveStatusDot::syncAnimation() {
    if (status_ == EditorSaveStatus::saving) {
        // The last pulse may have been stopped on its way back, so the direction is reset.
        pulse_->setDirection(QAbstractAnimation::Forward);
        pulse_->start();
        return;
    }
    pulse_->stop();
    opacity_ = 1.0;
}

}  // namespace quillory::editor

#include "moc_editor_save_status_dot.cpp"
