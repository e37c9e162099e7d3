/*
 * Builds a row of action buttons inside a scroll area and shows it as a rounded card near a
 * selection. The constructor wraps each action so that the toolbar hides first, then leaves the
 * toolbar hidden until showAt is called. showAt takes the place from
 * readerSelectionToolbarGeometry, using the window's current size and the row's natural width, and
 * lets the row scroll when it does not fit. The button set is fixed at construction; the card
 * colour is looked up at each paint.
 */
#include "features/reader/presentation/reader_selection_toolbar.h"

#include "features/reader/domain/reader_copy.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace quillory::reader {
namespace {

// Used twice: as the margin around the row and, doubled, as what a button's height leaves free of
// the toolbar height. Both uses must agree for the buttons to fit.
constexpr int kToolbarPadding = 4;
constexpr int kWindowSideMargin = 12;

// These three colour lookups fall back to a plain colour when no theme is current. Ink and divider
// are read once while the toolbar is built, the surface at every repaint.
QColor readerToolbarSurface() {
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) return theme->scheme().surface;
    return QColor(Qt::white);
}

QColor readerToolbarInk() {
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) return theme->scheme().onSurface;
    return QColor(Qt::black);
}

QColor readerToolbarDivider() {
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) return theme->scheme().outlineVariant;
    return QColor(Qt::lightGray);
}

}  // namespace

// In a window 360 wide, a preferred width of 400 is cut to 336. With a preferred width of 200 and
// the anchor at (300, 300), the anchor lies past 240, so left is 360 - 12 - 200 = 148 and top is
// 248. A window narrower than the two margins gives width 0, not a negative one.
QRect readerSelectionToolbarGeometry(const QPointF& anchor, const QSize& window, int preferredWidth, int height) {
    const int width = std::max(0, std::min(preferredWidth, window.width() - 2 * kWindowSideMargin));
    const int top = std::max(8, int(anchor.y()) - 52);
    const double third = window.width() / 3.0;
    int left = (window.width() - width) / 2;
    if (anchor.x() <= third) {
        left = kWindowSideMargin;
    } else if (anchor.x() >= 2 * third) {
        left = window.width() - kWindowSideMargin - width;
    }
    return {left, top, width, height};
}

// The action must not be empty, because the click handler calls it unchecked; the toolbar meets
// this by passing a wrapper that does its own check. The full label stays available as the tooltip
// when the face shows it cut.
ReaderSelectionToolbarButton::ReaderSelectionToolbarButton(appearance::AppIconRole icon, const QString& label,
                                                           std::function<void()> action, QWidget* parent)
    : QToolButton(parent) {
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setAutoRaise(true);
    setIcon(appearance::AppIcon::icon(icon, readerToolbarInk(), kIconSize));
    setIconSize(QSize(kIconSize, kIconSize));
    QFont small = font();
    small.setPixelSize(kLabelPixelSize);
    setFont(small);
    // One line, cut at the end when the label is wider than the button.
    setText(fontMetrics().elidedText(label, Qt::ElideRight, kMaxWidth - 8));
    setToolTip(label);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QToolButton::clicked, this, [action = std::move(action)] { action(); });
}

// With the fixed size policy the layout takes this size as it is. The height is 60 - 2 * 4 = 52; a
// natural width of 40 becomes 52 and one of 90 becomes 72.
QSize ReaderSelectionToolbarButton::sizeHint() const {
    const QSize natural = QToolButton::sizeHint();
    return {std::clamp(natural.width(), kMinWidth, kMaxWidth), kReaderSelectionToolbarHeight - 2 * kToolbarPadding};
}

ReaderSelectionToolbar::ReaderSelectionToolbar(ReaderSelectionToolbarActions actions, QWidget& window)
    : QFrame(&window), window_(window) {
    setObjectName(QStringLiteral("reader-selection-toolbar"));
    // paintEvent fills only the rounded card, so the corners outside it have to stay unpainted.
    setAttribute(Qt::WA_TranslucentBackground);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(2.0 * kElevation);
    shadow->setOffset(0, kElevation / 2.0);
    shadow->setColor(QColor(0, 0, 0, 60));
    setGraphicsEffect(shadow);

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidgetResizable(false);
    scroll_->viewport()->setAutoFillBackground(false);
    row_ = new QWidget(scroll_);
    row_->setAutoFillBackground(false);
    auto* layout = new QHBoxLayout(row_);
    layout->setContentsMargins(kToolbarPadding, kToolbarPadding, kToolbarPadding, kToolbarPadding);
    layout->setSpacing(0);

    // Every action hides the toolbar before it runs.
    const auto hiding = [this](std::function<void()> action) {
        // Each wrapper holds its own copy of the action. An empty action still yields a working
        // button that just hides the toolbar.
        return [this, action = std::move(action)] {
            hide();
            if (action) action();
        };
    };
    add(appearance::AppIconRole::copy, ReaderCopy::copySelection(), hiding(actions.copy),
        QStringLiteral("reader-selection-copy"));
    auto* divider = new QFrame(row_);
    divider->setObjectName(QStringLiteral("reader-selection-divider"));
    divider->setFixedSize(1, 28);
    QPalette dividerPalette = divider->palette();
    dividerPalette.setColor(QPalette::Window, readerToolbarDivider());
    divider->setPalette(dividerPalette);
    divider->setAutoFillBackground(true);
    layout->addWidget(divider, 0, Qt::AlignVCenter);
    // Unlike the other actions, a missing comment action removes its button altogether.
    if (actions.comment) {
        add(appearance::AppIconRole::chatBubble, ReaderCopy::openComments(), hiding(actions.comment),
            QStringLiteral("reader-selection-comment"));
    }
    if (actions.annotationsEnabled) {
        // Binds one annotation type to the shared annotate callback, giving the parameterless
        // action a button needs. The inner check is necessary: the returned lambda is never empty,
        // so the check in the hiding wrapper cannot notice a missing annotate callback.
        const auto annotate = [annotateAction = actions.annotate](ReaderAnnotationType type) {
            return [annotateAction, type] {
                if (annotateAction) annotateAction(type);
            };
        };
        add(appearance::AppIconRole::editNote, QStringLiteral("批注"), hiding(annotate(ReaderAnnotationType::note)),
            QStringLiteral("reader-selection-note"));
        add(appearance::AppIconRole::underline, QStringLiteral("伏笔"),
            hiding(annotate(ReaderAnnotationType::underline)), QStringLiteral("reader-selection-foreshadow"));
        add(appearance::AppIconRole::lightbulb, QStringLiteral("灵感"),
            hiding(annotate(ReaderAnnotationType::thought)), QStringLiteral("reader-selection-thought"));
        add(appearance::AppIconRole::highlight, QStringLiteral("高亮"), hiding(actions.highlight),
            QStringLiteral("reader-selection-highlight"));
    }
    // The row gets its size after the last button is added and before the scroll area takes it,
    // since the area does not resize its widget.
    row_->adjustSize();
    scroll_->setWidget(row_);
    // An explicitly hidden child stays hidden when its window is shown, so the toolbar appears
    // only through showAt.
    hide();
}

// Needs row_ and its layout to exist already. buttons_ keeps the order on screen and leaves out
// the divider.
void ReaderSelectionToolbar::add(appearance::AppIconRole icon, const QString& label, std::function<void()> action,
                                 const QString& name) {
    auto* button = new ReaderSelectionToolbarButton(icon, label, std::move(action), row_);
    button->setObjectName(name);
    row_->layout()->addWidget(button);
    buttons_ << button;
}

// Asks the layout for its hint, not the row for its present size, so the answer does not depend on
// an earlier showAt.
int ReaderSelectionToolbar::contentWidth() const { return row_->sizeHint().width(); }

void ReaderSelectionToolbar::showAt(const QPointF& anchor) {
    const QRect placed = readerSelectionToolbarGeometry(anchor, window_.size(), contentWidth());
    setGeometry(placed);
    scroll_->setGeometry(rect());
    // The row never shrinks below its buttons: 400 of content in a card 336 wide stays 400, and
    // the remaining 64 are reached by scrolling.
    row_->resize(std::max(contentWidth(), placed.width()), placed.height());
    // Wider than the window allows, the buttons scroll sideways with the wheel.
    scroll_->setHorizontalScrollBarPolicy(contentWidth() > placed.width() ? Qt::ScrollBarAsNeeded
                                                                          : Qt::ScrollBarAlwaysOff);
    show();
    // Brings the toolbar above sibling widgets in the same window that would otherwise cover it.
    raise();
}

void ReaderSelectionToolbar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(readerToolbarSurface());
    painter.drawRoundedRect(QRectF(rect()), kRadius, kRadius);
}

}  // namespace quillory::reader

#include "moc_reader_selection_toolbar.cpp"
