/*
 * Shows a panel of buttons next to a text selection and paints its own background and shadow. The
 * buttons are made anew from the items and the current editor state each time the toolbar is
 * shown, and again on transactions and range changes while it is visible. A selection change can
 * refresh or hide the toolbar, but placing and showing it is left to showAt(). An open menu raises
 * the state's focus keep; closing the menu, hiding, replacing the items and destruction all go
 * through one setter that pairs the raise with its lower.
 */
#include "platform/editor/view/floating_toolbar.h"

#include "platform/editor/editor_state.h"

#include <QBoxLayout>
#include <QPainter>

namespace quillory::editor {
namespace {

// Room around the panel for its shadows (blur 20, offset 10 down).
const QMargins kFloatingToolbarShadowRoom(20, 10, 20, 30);
constexpr int kFloatingToolbarSeparatorWidth = 13;
constexpr int kFloatingToolbarSeparatorHeight = 20;

// A blurred rounded rectangle drawn as a ramp of layers, for a shadow.
void paintFloatingToolbarShadow(QPainter& painter, const QRectF& panel, const QColor& color, qreal dy, qreal blur) {
    constexpr int steps = 10;
    QColor layer = color;
    layer.setAlphaF(color.alphaF() / steps);
    painter.setBrush(layer);
    for (int i = 0; i < steps; ++i) {
        // Each layer has a tenth of the opacity and is larger than the last, so the layers add up
        // in the middle and thin out at the rim. For a blur of 20 the growth runs from -10 to 8 in
        // steps of 2.
        const qreal grow = blur * (static_cast<qreal>(i) / steps) - blur / 2;
        const QRectF rect = panel.translated(0, dy).adjusted(-grow, -grow, grow, grow);
        // A layer that shrinks by more than the corner radius would get a negative one, so it
        // stops at 0.
        const qreal radius = std::max<qreal>(0, FloatingToolbar::kRadius + grow);
        painter.drawRoundedRect(rect, radius, radius);
    }
}

}  // namespace

FloatingToolbar::FloatingToolbar(EditorState& state, std::vector<FloatingToolbarItem> items,
                                 FloatingToolbarStyle style, QWidget* parent)
    : QWidget(parent), state_(state), items_(std::move(items)), style_(std::move(style)) {
    setObjectName(QStringLiteral("editorFloatingToolbar"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Without focus of its own, a click on the toolbar does not take the focus from the editor.
    setFocusPolicy(Qt::NoFocus);
    auto* row = new QHBoxLayout(this);
    // The widget is larger than the panel the user sees, because the shadow needs room inside it.
    // panelGeometry(), showAt() and paintEvent() take the same margins off again, so all of them
    // must use this one constant.
    row->setContentsMargins(kFloatingToolbarShadowRoom.left() + kHorizontalPadding, kFloatingToolbarShadowRoom.top(),
                            kFloatingToolbarShadowRoom.right() + kHorizontalPadding,
                            kFloatingToolbarShadowRoom.bottom());
    row->setSpacing(2);
    row->setSizeConstraint(QLayout::SetFixedSize);
    // The strut holds the panel's height even when no item yields a button.
    row->addStrut(kHeight);
    connect(&state_, &EditorState::selectionChanged, this, &FloatingToolbar::onSelectionChanged);
    connect(&state_, &EditorState::transactionApplied, this, [this] {
        if (isVisible()) {
            rebuild();
        }
    });
    rebuild();
    hide();
}

FloatingToolbar::~FloatingToolbar() { setMenuShown(false); }

void FloatingToolbar::rebuild() {
    auto* row = static_cast<QHBoxLayout*>(layout());
    // Later, not now: a button may be rebuilt from inside its own handler.
    for (QWidget* widget : content_) {
        // The old widgets leave the layout and are hidden at once, so they take no space beside
        // the new ones while they wait for deletion.
        row->removeWidget(widget);
        widget->hide();
        widget->deleteLater();
    }
    content_.clear();
    separators_.clear();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const FloatingToolbarItem& item = items_[i];
        // Only neighbours are compared, so items of one group should stand together: groups 1, 1,
        // 2 give one separator, while 1, 2, 1 give two.
        if (i > 0 && item.group != items_[i - 1].group) {
            auto* separator = new QWidget(this);
            separator->setObjectName(QStringLiteral("editorFloatingToolbarSeparator"));
            separator->setFixedSize(kFloatingToolbarSeparatorWidth, kFloatingToolbarSeparatorHeight);
            row->addWidget(separator, 0, Qt::AlignVCenter);
            content_.push_back(separator);
            separators_.push_back(separator);
        }
        const bool active = item.isActive && item.isActive(state_);
        QWidget* button = item.buildButton ? item.buildButton({state_, *this, static_cast<int>(i),
                                                               active ? style_.activeColor : style_.iconColor, active})
                                           : nullptr;
        // An item without a builder, or whose builder returns null, gets no button. The others
        // keep their index, which is the place in items_.
        if (!button) {
            continue;
        }
        button->setParent(this);
        button->setProperty("floatingToolbarItem", item.id);
        button->setProperty("floatingToolbarActive", active);
        row->addWidget(button, 0, Qt::AlignVCenter);
        button->show();
        content_.push_back(button);
    }
    row->activate();
    update();
}

QRect FloatingToolbar::panelGeometry() const { return geometry().marginsRemoved(kFloatingToolbarShadowRoom); }

void FloatingToolbar::showAt(const QRect& selectionRect) {
    rebuild();
    adjustSize();
    const QSize panel = size().shrunkBy(kFloatingToolbarShadowRoom);
    const int parentWidth = parentWidget() ? parentWidget()->width() : panel.width();
    // The panel is centred on the selection but kept within the parent. A centre at 30 with a
    // panel 200 wide would give -70, so x becomes 0.
    const int x = std::clamp(selectionRect.center().x() - panel.width() / 2, 0,
                             std::max(0, parentWidth - panel.width()));
    int y = selectionRect.top() - kSelectionGap - panel.height();
    // Above the selection is preferred; with no room there the panel goes below. The 1 is added
    // because QRect's bottom() is the last row inside the rectangle.
    if (y < 0) {
        y = selectionRect.bottom() + 1 + kSelectionGap;
    }
    // x and y are meant for the visible panel, so the shadow room is taken off: a panel at 0, 50
    // puts the widget at -20, 40.
    move(QPoint(x, y) - QPoint(kFloatingToolbarShadowRoom.left(), kFloatingToolbarShadowRoom.top()));
    show();
    raise();
}

void FloatingToolbar::openMenu(int index) {
    openMenuIndex_ = index;
    setMenuShown(true);
}

void FloatingToolbar::setItems(std::vector<FloatingToolbarItem> items) {
    items_ = std::move(items);
    openMenuIndex_ = -1;
    setMenuShown(false);
    rebuild();
}

void FloatingToolbar::closeMenu() {
    // The buttons are rebuilt only if a menu index was set, and the index is reset first so that
    // they are built without an open menu.
    if (openMenuIndex_ != -1) {
        openMenuIndex_ = -1;
        rebuild();
    }
    setMenuShown(false);
}

void FloatingToolbar::setMenuShown(bool shown) {
    // Repeated calls with the same value stop here. This keeps raises and lowers in pairs and lets
    // the signal fire only on a real change.
    if (menuShown_ == shown) {
        return;
    }
    menuShown_ = shown;
    // A menu takes the focus for a moment; the editor keeps its selection.
    if (shown) {
        state_.raiseKeepFocus();
    } else {
        state_.lowerKeepFocus();
    }
    Q_EMIT menuShownChanged(shown);
}

void FloatingToolbar::onSelectionChanged(const SelectionChange& change) {
    const bool range = change.selection && !change.selection->isCollapsed();
    if (!range || change.extra.isTrue(selection_extra::disableFloatingToolbar)) {
        // While a menu is open the toolbar stays, even if the range is gone, because hiding it
        // would also close the menu through hideEvent().
        if (!menuShown_) {
            hide();
        }
        return;
    }
    if (isVisible()) {
        rebuild();
    }
}

void FloatingToolbar::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    openMenuIndex_ = -1;
    setMenuShown(false);
}

void FloatingToolbar::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF panel = QRectF(rect()).marginsRemoved(QMarginsF(kFloatingToolbarShadowRoom));
    // The elevation's shadow, then the panel's own.
    paintFloatingToolbarShadow(painter, panel, QColor(0, 0, 0, 36), 4, 10);
    paintFloatingToolbarShadow(painter, panel, QColor(0, 0, 0, 31), 10, 20);
    painter.setBrush(style_.background);
    painter.drawRoundedRect(panel, kRadius, kRadius);
    QColor line = style_.iconColor;
    line.setAlphaF(0.3);
    painter.setPen(QPen(line, 1));
    for (const QWidget* separator : separators_) {
        // The half pixel puts the 1 pixel line in the middle of a pixel column; on the boundary,
        // antialiasing would spread it over two.
        const qreal x = separator->geometry().center().x() + 0.5;
        painter.drawLine(QPointF(x, separator->geometry().top()), QPointF(x, separator->geometry().bottom() + 1));
    }
}

}  // namespace quillory::editor

#include "moc_floating_toolbar.cpp"
