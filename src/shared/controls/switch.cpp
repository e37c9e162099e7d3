/*
 * Draws a pill-shaped toggle by hand on top of QAbstractButton, which supplies the checked state
 * and the clicking. Enter and the accessibility actions both go through click(), so they have the
 * same effect as a press with the pointer. The accessibility interface keeps no state of its own
 * and reads the button whenever it is asked. Colours are looked up at each paint, so a change of
 * theme needs a repaint and nothing else.
 */
#include "shared/controls/switch.h"

#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>

namespace quillory::controls {
namespace {

constexpr int kSwitchWidth = 44;
constexpr int kSwitchHeight = 26;
constexpr double kSwitchKnobInset = 4;

// Screen readers know no switch role; a check box is what they toggle.
class SwitchAccessible final : public QAccessibleWidget {
public:
    explicit SwitchAccessible(Switch* widget) : QAccessibleWidget(widget, QAccessible::CheckBox) {}

    // The base class does not know that the widget can be checked, so both flags are added to what
    // it reports.
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = button()->isChecked();
        return state;
    }

    QString text(QAccessible::Text kind) const override {
        QString text = QAccessibleWidget::text(kind);
        // paintEvent never draws the button's text; it serves here as the spoken name when the
        // base class finds none.
        if (kind == QAccessible::Name && text.isEmpty()) text = button()->text();
        return text;
    }

    QStringList actionNames() const override {
        return QStringList{toggleAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& name) override {
        // Toggle and press mean the same here. On a disabled switch both are swallowed and not
        // handed to the base class.
        if (name == toggleAction() || name == pressAction()) {
            if (button()->isEnabled()) button()->click();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

private:
    // The cast holds because the constructor takes nothing but a Switch.
    Switch* button() const { return static_cast<Switch*>(widget()); }
};

// Qt offers this factory objects of other classes too; null tells it to look elsewhere for an
// interface.
QAccessibleInterface* switchAccessibleFactory(const QString&, QObject* object) {
    if (auto* control = qobject_cast<Switch*>(object)) return new SwitchAccessible(control);
    return nullptr;
}

}  // namespace

Switch::Switch(QWidget* parent) : QAbstractButton(parent) {
    // A function-local static, so the factory is installed once, when the first Switch is built.
    static const bool installed = [] {
        QAccessible::installFactory(switchAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(kSwitchWidth, kSwitchHeight);
}

void Switch::setColors(const SharedPanelColors& colors) {
    colors_ = colors;
    update();
}

QSize Switch::sizeHint() const { return {kSwitchWidth, kSwitchHeight}; }

QSize Switch::minimumSizeHint() const { return sizeHint(); }

// Colours given through setColors win; otherwise the scheme is read anew on each call and never
// stored in colors_.
SharedPanelColors Switch::colors() const {
    if (colors_) return *colors_;
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    return {scheme.surface, scheme.onSurface, scheme.onSurfaceVariant, scheme.primary, scheme.outline};
}

void Switch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const SharedPanelColors palette = colors();
    const bool on = isChecked();
    // Set before anything is drawn, so it fades track and knob alike.
    if (!isEnabled()) painter.setOpacity(0.38);
    // The ring sits outside the track, so the track is inset by its width.
    const QRectF track = QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5);
    if (hasFocus()) {
        painter.setPen(QPen(palette.accent, 1.5));
        painter.setBrush(Qt::NoBrush);
        const QRectF ring = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
        painter.drawRoundedRect(ring, ring.height() / 2, ring.height() / 2);
    }
    painter.setPen(on ? Qt::NoPen : QPen(appearance::withAlpha(palette.text, 0.45), 1.2));
    painter.setBrush(on ? palette.accent : appearance::withAlpha(palette.text, 0.08));
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    // In the 44 by 26 widget the track is 39 by 21, which leaves a knob 21 - 2 * 4 = 13 across.
    // Its left edge stands at 2.5 + 4 = 6.5 when off and at 41.5 - 4 - 13 = 24.5 when on.
    const double knob = track.height() - 2 * kSwitchKnobInset;
    const double x = on ? track.right() - kSwitchKnobInset - knob : track.left() + kSwitchKnobInset;
    painter.setPen(Qt::NoPen);
    painter.setBrush(on ? palette.surface : appearance::withAlpha(palette.text, 0.55));
    painter.drawEllipse(QRectF(x, track.top() + kSwitchKnobInset, knob, knob));
}

void Switch::keyPressEvent(QKeyEvent* event) {
    // Space is the button's own key; Enter toggles as well.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Holding Enter down toggles once; the repeats are still accepted below, so they do not
        // travel on to the parent widget.
        if (!event->isAutoRepeat()) click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void Switch::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) update();
}

}  // namespace quillory::controls

#include "moc_switch.cpp"
