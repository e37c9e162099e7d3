/*
 * Supplies the widgets and paint routines that lie over the page, without any knowledge of the
 * controller. Tap boxes and the rotation handle report through callbacks that their owner sets and
 * that are checked before each call, so they may stay empty. The rotation handle pairs each
 * reported start with one finish, even when it is hidden mid-drag. Both painters save and restore
 * the painter, so their pens, fonts and transforms do not leak into later drawing.
 */
#include "features/cover/presentation/designer/cover_designer_canvas_parts.h"

#include "l10n/localized_text.h"
#include "shared/appearance/app_icon.h"

#include <QDialog>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

#include <cmath>
#include <numbers>

namespace quillory::cover {
namespace {

constexpr int kDesignerRotationHandleSize = 32;
constexpr int kDesignerRotationIconSize = 16;
constexpr int kDesignerEditorLines = 3;

// The accent with its alpha replaced: 0x14 is 20 of 255, the faint fill of the frame.
QColor designerAccent(int alpha = 255) {
    QColor colour = QColor::fromRgba(kCoverDesignerAccent);
    colour.setAlpha(alpha);
    return colour;
}

}  // namespace

// --- layer boxes ---

CoverDesignerLayerHitBox::CoverDesignerLayerHitBox(QWidget* parent) : QWidget(parent) {
    // No background is filled in, so the page below stays visible through the box.
    setAttribute(Qt::WA_NoSystemBackground);
}

// A box is reused for different layers, so all three values are replaced together and the outline
// is drawn anew.
void CoverDesignerLayerHitBox::configure(const QString& layerId, bool outlined, bool text) {
    layerId_ = layerId;
    outlined_ = outlined;
    text_ = text;
    setObjectName(QStringLiteral("cover-designer-layer-") + layerId);
    update();
}

void CoverDesignerLayerHitBox::paintEvent(QPaintEvent*) {
    if (!outlined_) return;
    QPainter painter(this);
    QColor white(Qt::white);
    white.setAlphaF(0.16f);
    painter.setPen(QPen(white, 1));
    // Half a pixel inwards keeps the 1 px line inside the widget; on the bare rectangle the right
    // and bottom lines would fall outside.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void CoverDesignerLayerHitBox::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    // A press of another button is not accepted and goes on to the parent widget.
    event->setAccepted(pressed_);
}

void CoverDesignerLayerHitBox::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (!pressed_) return;
    pressed_ = false;
    // The tap may rebuild the canvas; the id is copied first.
    const QString id = layerId_;
    if (onTap) onTap(id);
}

void CoverDesignerLayerHitBox::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    // Qt sends press, release, double click, release. Clearing the flag here keeps the last
    // release from counting as another tap.
    pressed_ = false;
    const QString id = layerId_;
    if (text_ && onDoubleTap) onDoubleTap(id);
}

// --- resize handle ---

CoverDesignerResizeHandle::CoverDesignerResizeHandle(const QString& cornerName, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("cover-designer-handle-") + cornerName);
    resize(sizeHint());
}

void CoverDesignerResizeHandle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(designerAccent(), 2));
    painter.setBrush(Qt::white);
    // The inset of 1 is half the pen's width, so the border is not cut at the widget's edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
}

// --- rotation handle ---

CoverDesignerRotationHandle::CoverDesignerRotationHandle(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("cover-designer-rotate-handle"));
    resize(kDesignerRotationHandleSize, kDesignerRotationHandleSize);
}

// Centres the handle over the upright box, its top 42 above the box's top. For a box at (205, 60)
// sized 150 x 75 the centre is x = 280, so the handle goes to (264, 18) and ends 10 above the box.
// It does not travel around a turned layer; only its icon rotates.
void CoverDesignerRotationHandle::place(const QRectF& box, double rotation) {
    centre_ = box.center();
    rotation_ = rotation;
    move(int(std::lround(box.center().x() - kDesignerRotationHandleSize / 2.0)), int(std::lround(box.top() - 42)));
    update();
}

// y grows downwards, so angles grow clockwise. About (100, 100) the pointer (100, 50) gives -90 +
// 90 = 0, (150, 100) gives 90, (100, 150) gives 180 and (50, 100) gives 270. Just above that
// left-hand direction the value jumps to nearly -90.
double CoverDesignerRotationHandle::angleAbout(const QPointF& centre, const QPointF& pointer) {
    return std::atan2(pointer.y() - centre.y(), pointer.x() - centre.x()) * 180 / std::numbers::pi + 90;
}

void CoverDesignerRotationHandle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(designerAccent());
    painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    const QPixmap icon = appearance::AppIcon::pixmap(
        appearance::AppIconRole::rotateRight, kDesignerRotationIconSize, Qt::white, devicePixelRatioF());
    // The origin moves to the middle before the rotation, so the icon turns about its own centre
    // instead of the widget's corner.
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(rotation_);
    painter.drawPixmap(QPointF(-kDesignerRotationIconSize / 2.0, -kDesignerRotationIconSize / 2.0), icon);
}

void CoverDesignerRotationHandle::hideEvent(QHideEvent* event) {
    // Hidden mid-turn, the handle gets no release.
    finishDrag();
    QWidget::hideEvent(event);
}

// Called on release and on hiding. The flag falls before the callback, so a callback that hides
// the handle does not report the finish twice.
void CoverDesignerRotationHandle::finishDrag() {
    if (!dragging_) return;
    dragging_ = false;
    if (onGestureFinished) onGestureFinished();
}

void CoverDesignerRotationHandle::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Set before the callback: if that hides the handle, the finish is still reported.
    dragging_ = true;
    event->accept();
    if (onGestureStarted) onGestureStarted();
}

void CoverDesignerRotationHandle::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (!dragging_ || parentWidget() == nullptr) return;
    // centre_ is in the parent's coordinates, so the pointer has to be as well. The angle is
    // absolute, not counted from the press: the layer turns to face the pointer at the first move.
    const QPointF pointer = mapToParent(event->position());
    if (onAngle) onAngle(angleAbout(centre_, pointer));
}

void CoverDesignerRotationHandle::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    finishDrag();
}

// --- painters ---

void paintCoverDesignerGuides(QPainter& painter, const QSizeF& page) {
    painter.save();
    // Antialiasing would spread the thin lines over neighbouring pixels.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 255, 255, 0x33), 1));
    painter.drawLine(QPointF(page.width() / 2, 0), QPointF(page.width() / 2, page.height()));
    painter.drawLine(QPointF(0, page.height() / 2), QPointF(page.width(), page.height() / 2));
    QColor safe(0xFF, 0xE2, 0x7A, 0x66);
    painter.setPen(QPen(safe, 1));
    // 2.5 % on each side leaves 95 %: a width of 400 gets insets of 10 and a rectangle 380 wide.
    const double insetX = page.width() * 0.025;
    const double insetY = page.height() * 0.025;
    painter.drawRect(QRectF(insetX, insetY, page.width() - 2 * insetX, page.height() - 2 * insetY));
    painter.restore();
}

void paintCoverDesignerFrame(QPainter& painter, const QRectF& box, double rotation, const QString& label) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // With the origin at the box's centre, frame and label pill are laid out upright and turn
    // together.
    painter.translate(box.center());
    painter.rotate(rotation);
    const QRectF frame(-box.width() / 2, -box.height() / 2, box.width(), box.height());
    painter.setPen(QPen(designerAccent(), 2));
    painter.setBrush(designerAccent(0x14));
    painter.drawRoundedRect(frame, 6, 6);
    if (!label.isEmpty()) {
        QFont font = painter.font();
        // A fixed pixel size: the label does not grow with the page's scale.
        font.setPixelSize(10);
        font.setBold(true);
        painter.setFont(font);
        const QFontMetricsF metrics(font);
        // The extra 12 leaves 6 on each side of the text, and a corner radius of half the height
        // makes the ends round.
        const QRectF pill(frame.left() + 4, frame.top() + 4, metrics.horizontalAdvance(label) + 12,
                          metrics.height() + 4);
        painter.setPen(Qt::NoPen);
        painter.setBrush(designerAccent());
        painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
        painter.setPen(Qt::white);
        painter.drawText(pill, Qt::AlignCenter, label);
    }
    painter.restore();
}

// --- text editor ---

QDialog* openCoverDesignerTextEditor(QWidget* parent, const QString& text,
                                     std::function<void(const QString&)> onConfirm) {
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("cover-designer-edit-text"));
    // Closing by either button, or by the window itself, deletes the dialog, so a caller must not
    // keep the returned pointer beyond that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(true);
    dialog->setWindowTitle(l10n::textOf(QStringLiteral("coverDesignerEditTextTitle")));
    auto* layout = new QVBoxLayout(dialog);
    auto* field = new QPlainTextEdit(dialog);
    field->setObjectName(QStringLiteral("cover-designer-edit-text-field"));
    field->setPlainText(text);
    const QFontMetricsF metrics(field->font());
    // Document margin and frame count on both sides: with a line spacing of 16, a margin of 4 and
    // a frame of 1 the height is 48 + 8 + 2 = 58.
    const double margins = field->document()->documentMargin() * 2 + field->frameWidth() * 2;
    field->setFixedHeight(int(std::ceil(metrics.lineSpacing() * kDesignerEditorLines + margins)));
    field->setMinimumWidth(280);
    layout->addWidget(field);
    auto* actions = new QHBoxLayout;
    actions->addStretch();
    auto* close = new QPushButton(l10n::textOf(QStringLiteral("close")), dialog);
    close->setObjectName(QStringLiteral("cover-designer-edit-text-close"));
    auto* confirm = new QPushButton(l10n::textOf(QStringLiteral("coverActionConfirm")), dialog);
    confirm->setObjectName(QStringLiteral("cover-designer-edit-text-confirm"));
    confirm->setDefault(true);
    actions->addWidget(close);
    actions->addWidget(confirm);
    layout->addLayout(actions);
    // Leaves without calling onConfirm, so the edited text is dropped.
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    // The callback is moved into the connection, because this function has long returned when the
    // button is clicked.
    QObject::connect(confirm, &QPushButton::clicked, dialog, [dialog, field, onConfirm = std::move(onConfirm)] {
        const QString edited = field->toPlainText();
        // The text is read before the dialog closes. Closing only schedules the deletion, so the
        // captured callback is still alive for the call that follows.
        dialog->accept();
        if (onConfirm) onConfirm(edited);
    });
    dialog->open();
    field->setFocus();
    return dialog;
}

}  // namespace quillory::cover
