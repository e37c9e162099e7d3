/*
 * Tracks the pointer over the editor's viewport, finds the picture beneath it and floats a row of
 * action buttons at that picture's corner. The controller filters viewport events, turns a point
 * into a document path and hands the node's key to the strip. The strip keeps that key and no
 * path, so each action looks the block up afresh. When an action finishes, a transaction completes
 * or the view scrolls, the controller repeats the lookup at the last pointer position, so a
 * visible strip stays in step with the document.
 */
#include "features/editor/presentation/document/document_image_action_menu.h"

#include "core/spawn_logged.h"
#include "features/editor/presentation/document/document_image_block.h"
#include "l10n/localized_text.h"
#include "platform/editor/editor_state.h"
#include "platform/editor/node_types.h"
#include "platform/editor/view/editor_view.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shell/app_toast_service.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolButton>

namespace quillory::editor {
namespace {

constexpr int kImageStripButton = 30;
constexpr int kImageStripIcon = 17;
constexpr double kImageStripRadius = 6;

QString imageStripComponentText(const char* text) { return QCoreApplication::translate("EditorToolbar", text); }

// Null when no theme is set; the callers then take their colours from the widget's palette.
const appearance::AppColorScheme* imageStripScheme() {
    const appearance::AppTheme* theme = appearance::AppTheme::current();
    return theme ? &theme->scheme() : nullptr;
}

QColor imageStripIconColor(const QWidget& widget) {
    const appearance::AppColorScheme* scheme = imageStripScheme();
    return scheme ? scheme->onSurface : widget.palette().color(QPalette::WindowText);
}

// The divider paints nothing itself: it holds a 1 by 18 slot in the row, and paintEvent finds it
// by this object name to fill in the line. The two names must stay equal.
QWidget* imageStripDivider(QWidget* parent) {
    auto* divider = new QWidget(parent);
    divider->setObjectName(QStringLiteral("documentImageStripDivider"));
    divider->setFixedSize(1, 18);
    return divider;
}

}  // namespace

DocumentImageActionMenu::DocumentImageActionMenu(EditorState& state, DocumentImageActionServices services,
                                                 QWidget* parent)
    : QWidget(parent), state_(&state), services_(std::move(services)) {
    setObjectName(QStringLiteral("documentImageActionMenu"));
    // paintEvent draws the rounded surface, so the corners outside it have to stay unfilled.
    setAttribute(Qt::WA_TranslucentBackground);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 3);
    shadow->setColor(QColor(0, 0, 0, 60));
    // The widget takes ownership of the effect.
    setGraphicsEffect(shadow);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(2);
    row->addWidget(addButton(QStringLiteral("documentImageCopy"), int(appearance::AppIconRole::copy),
                             l10n::textOf(QStringLiteral("copy"))));
    row->addWidget(imageStripDivider(this));
    alignLeft_ = addButton(QStringLiteral("documentImageAlignLeft"), int(appearance::AppIconRole::alignLeft),
                           imageStripComponentText("Align Left"));
    alignCenter_ =
        addButton(QStringLiteral("documentImageAlignCenter"), int(appearance::AppIconRole::alignCenter),
                  imageStripComponentText("Align Center"));
    alignRight_ = addButton(QStringLiteral("documentImageAlignRight"),
                            int(appearance::AppIconRole::alignRight), imageStripComponentText("Align Right"));
    row->addWidget(alignLeft_);
    row->addWidget(alignCenter_);
    row->addWidget(alignRight_);
    row->addWidget(imageStripDivider(this));
    QToolButton* replace =
        addButton(QStringLiteral("documentImageReplace"), int(appearance::AppIconRole::localImage),
                  l10n::textOf(QStringLiteral("editorCustomImage")));
    QToolButton* remove =
        addButton(QStringLiteral("documentImageDelete"), int(appearance::AppIconRole::trash),
                  l10n::textOf(QStringLiteral("coverActionDelete")));
    row->addWidget(replace);
    row->addWidget(remove);

    connect(findChild<QToolButton*>(QStringLiteral("documentImageCopy")), &QToolButton::clicked, this,
            &DocumentImageActionMenu::runCopy);
    const std::pair<QToolButton*, QString> aligns[] = {
        {alignLeft_, kDocumentImageAlignLeft}, {alignCenter_, kDocumentImageAlignCenter}, {alignRight_, kDocumentImageAlignRight}};
    for (const auto& [button, align] : aligns) {
        // The value is copied into the slot, because the aligns array is gone by the time a click
        // arrives.
        connect(button, &QToolButton::clicked, this, [this, value = align] {
            if (!state_) return;
            updateDocumentImageAlign(*state_, nodeKey_, value);
            // The highlight is read back from the document, so this has to follow the update.
            refresh();
            Q_EMIT actionFinished();
        });
    }
    connect(replace, &QToolButton::clicked, this, &DocumentImageActionMenu::runReplace);
    // nodeKey_ keeps the deleted node's key; a further action on it finds no path and changes
    // nothing. The signal makes the controller look again at what now lies under the pointer.
    connect(remove, &QToolButton::clicked, this, [this] {
        if (!state_) return;
        deleteDocumentImage(*state_, nodeKey_);
        Q_EMIT actionFinished();
    });
    adjustSize();
}

// The glyph is an AppIconRole passed as an int and cast back here, so pass only values of that
// enum. The buttons show no text, which is why the tooltip also serves as the accessible name.
QToolButton* DocumentImageActionMenu::addButton(const QString& objectName, int glyph, const QString& tooltip) {
    auto* button = new QToolButton(this);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setFixedSize(kImageStripButton, kImageStripButton);
    button->setIconSize(QSize(kImageStripIcon, kImageStripIcon));
    button->setIcon(appearance::AppIcon::icon(appearance::AppIconRole(glyph), imageStripIconColor(*this),
                                              kImageStripIcon));
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// hoverAt calls this for each move over a picture, also with an unchanged key; the refresh then
// picks up an alignment changed by other means.
void DocumentImageActionMenu::setImage(quint64 nodeKey) {
    nodeKey_ = nodeKey;
    refresh();
}

// Falls back to center when the state or the node is gone. The result is kept as a dynamic
// property on the three buttons, but it is the strip's own paintEvent that reads it, hence the
// update of the strip. With "right" stored, only alignRight_ gets true.
void DocumentImageActionMenu::refresh() {
    QString align = kDocumentImageAlignCenter;
    if (state_) {
        if (const std::optional<Path> path = documentImagePath(*state_, nodeKey_)) {
            align = documentImageAlignment(state_->document().nodeAt(*path));
        }
    }
    alignLeft_->setProperty("selected", align == kDocumentImageAlignLeft);
    alignCenter_->setProperty("selected", align == kDocumentImageAlignCenter);
    alignRight_->setProperty("selected", align == kDocumentImageAlignRight);
    update();
}

// The coroutine can outlast this widget and the lambda that starts it. Everything it needs is
// therefore passed as parameters, which are copied into the coroutine's frame, and not as
// captures, which would die with the lambda. The key is the one at the click: hovering another
// image while the dialog is open does not change which image is replaced.
void DocumentImageActionMenu::runReplace() {
    if (!state_) return;
    // The strip goes on even when it is hidden meanwhile.
    spawnLogged(
        [](QPointer<DocumentImageActionMenu> menu, EditorState* state, quint64 key,
           DocumentImageActionServices services) -> QCoro::Task<void> {
            QCoro::Task<bool> replacing = replaceDocumentImageWithLocal(state, key, services);
            co_await replacing;
            // Emitted for a false result too, such as a cancelled dialog; an exception leaves the
            // coroutine before this.
            if (menu) Q_EMIT menu->actionFinished();
        }(QPointer<DocumentImageActionMenu>(this), state_.data(), nodeKey_, services_),
        QStringLiteral("[DocumentImageActionMenu] replace failed: "));
}

// Takes its values as parameters for the same reason as runReplace.
void DocumentImageActionMenu::runCopy() {
    if (!state_) return;
    spawnLogged(
        [](QPointer<DocumentImageActionMenu> menu, const EditorState* state, quint64 key,
           DocumentImageActionServices services) -> QCoro::Task<void> {
            QCoro::Task<bool> copying = copyDocumentImageSource(state, key, services);
            const bool copied = co_await copying;
            // The notice needs a finished copy, a strip still on screen and a toast service. If
            // the strip was hidden meanwhile, the text is on the clipboard all the same and only
            // the notice is dropped.
            if (copied && menu && menu->isVisible() && services.toasts != nullptr) {
                services.toasts->showSuccess(l10n::textOf(QStringLiteral("copied")));
            }
            if (menu) Q_EMIT menu->actionFinished();
        }(QPointer<DocumentImageActionMenu>(this), state_.data(), nodeKey_, services_),
        QStringLiteral("[DocumentImageActionMenu] copy failed: "));
}

// A widget is painted before its children, so the surface, the highlight and the dividers end up
// beneath the button icons. The surface has to come first, or it would cover the other two.
void DocumentImageActionMenu::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const appearance::AppColorScheme* scheme = imageStripScheme();
    const QColor surface = scheme ? scheme->surface : palette().color(QPalette::Window);
    painter.setPen(Qt::NoPen);
    painter.setBrush(surface);
    painter.drawRoundedRect(QRectF(rect()), kImageStripRadius, kImageStripRadius);
    const QColor highlight = scheme ? scheme->primaryContainer : palette().color(QPalette::Highlight).lighter(160);
    for (QToolButton* button : {alignLeft_, alignCenter_, alignRight_}) {
        if (button->property("selected").toBool()) {
            painter.setBrush(highlight);
            // The buttons are direct children, so their geometry is already in the strip's
            // coordinates.
            painter.drawRoundedRect(QRectF(button->geometry()), 4, 4);
        }
    }
    const QColor line = scheme ? scheme->outlineVariant : palette().color(QPalette::Mid);
    for (const QWidget* divider : findChildren<QWidget*>(QStringLiteral("documentImageStripDivider"))) {
        painter.fillRect(divider->geometry(), line);
    }
}

DocumentImageHoverController::DocumentImageHoverController(EditorView& view,
                                                           std::shared_ptr<DocumentImageBlockComponentBuilder> images,
                                                           DocumentImageActionServices services, QObject* parent)
    : QObject(parent), view_(view), viewport_(view.viewport()), images_(std::move(images)) {
    // The viewport is the strip's parent: the strip moves in viewport coordinates and is deleted
    // with the viewport.
    menu_ = new DocumentImageActionMenu(view.state(), std::move(services), view.viewport());
    menu_->hide();
    // Without tracking, Qt sends moves only while a mouse button is held, and plain hovering would
    // show nothing.
    view.viewport()->setMouseTracking(true);
    view.viewport()->installEventFilter(this);
    connect(menu_, &DocumentImageActionMenu::actionFinished, this, &DocumentImageHoverController::follow);
    connect(&view.state(), &EditorState::transactionCompleted, this, &DocumentImageHoverController::follow);
    connect(view.verticalScrollBar(), &QScrollBar::valueChanged, this, &DocumentImageHoverController::follow);
}

// When the view went first, the viewport and the strip are gone as well and both guarded pointers
// are null; deleting null does nothing. view_ is a plain reference, so it must not be used here.
DocumentImageHoverController::~DocumentImageHoverController() {
    if (viewport_) viewport_->removeEventFilter(this);
    delete menu_.data();
}

// Works in two coordinate systems: the scroll offset is added to the point for the hit test and
// subtracted from the block's rectangle afterwards. At a vertical scroll of 300, viewport y 50 is
// document y 350, and a block at document y 400 is compared at y 100. A hit test that finds
// nothing gives -1, which is raised to 0, the first block.
std::optional<Path> DocumentImageHoverController::imageAt(const QPointF& point, QRectF* picture) const {
    const DocumentMirror& mirror = view_.mirror();
    QAbstractTextDocumentLayout* layout = view_.document()->documentLayout();
    const QPointF scroll(view_.horizontalScrollBar()->value(), view_.verticalScrollBar()->value());
    // A point on a picture lies in its block's top margin, which a hit test
    // may give to the block before.
    const QTextBlock hit = view_.document()->findBlock(std::max(0, layout->hitTest(point + scroll, Qt::FuzzyHit)));
    // The hit block is only a starting guess; what decides is whether the point lies in the
    // rectangle from pictureRect, the same one paintPicture draws into. At either end of the
    // document a neighbour is invalid and is skipped.
    for (const QTextBlock& block : {hit, hit.next(), hit.previous()}) {
        if (!block.isValid()) continue;
        const std::optional<Path> path = mirror.pathOf(block);
        if (!path) continue;
        const Node node = mirror.document().nodeAt(*path);
        if (!node.isValid() || node.type() != names::image) continue;
        const QRectF blockRect = layout->blockBoundingRect(block).translated(-scroll);
        const QRectF rect = images_->pictureRect(node, view_.editorStyle(), blockRect);
        if (!rect.contains(point)) continue;
        if (picture != nullptr) *picture = rect;
        return path;
    }
    return std::nullopt;
}

void DocumentImageHoverController::hoverAt(const QPointF& viewportPoint) {
    // Kept even when no picture is found, so that follow can repeat the lookup.
    pointer_ = viewportPoint;
    QRectF picture;
    const std::optional<Path> path = imageAt(viewportPoint, &picture);
    if (!path) {
        // The strip can reach beyond a small picture: it is 204 wide (six buttons of 30, two
        // dividers of 1, seven gaps of 2 and margins of 8), so with the inset it sticks out of a
        // picture narrower than 214. It stays while the pointer is on it.
        if (!menu_->underMouse()) menu_->hide();
        return;
    }
    menu_->setImage(view_.mirror().document().nodeAt(*path).key());
    // The width has to be settled before the move, because the strip is placed by its right edge.
    // With the picture's right at 700 and top at 100, a width of 204 puts it at x 700 - 10 - 204 =
    // 486 and y 110.
    menu_->adjustSize();
    const int inset = DocumentImageActionMenu::kImageInset;
    menu_->move(QPoint(qRound(picture.right()) - inset - menu_->width(), qRound(picture.top()) + inset));
    menu_->show();
    menu_->raise();
}

// Only moves or hides a strip already shown; a hidden one waits for the next mouse move. The
// stored point is in viewport coordinates, so after a scroll it may lie on another picture.
void DocumentImageHoverController::follow() {
    if (pointer_ && menu_->isVisible()) hoverAt(*pointer_);
}

bool DocumentImageHoverController::eventFilter(QObject* watched, QEvent* event) {
    // The viewport still has events while the view is being taken apart, when
    // it is no scroll area any more, so it is told by the pointer kept.
    if (watched == viewport_.data() && menu_) {
        if (event->type() == QEvent::MouseMove) {
            hoverAt(static_cast<QMouseEvent*>(event)->position());
        } else if (event->type() == QEvent::Leave && !menu_->underMouse()) {
            pointer_.reset();
            menu_->hide();
        }
    }
    // The base class returns false, so the viewport still handles the event itself.
    return QObject::eventFilter(watched, event);
}

}  // namespace quillory::editor

#include "moc_document_image_action_menu.cpp"
