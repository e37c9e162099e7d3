/*
 * Dims its parent page and shows a card with a text and a bar, driven by setProgress() alone. The
 * overlay is a plain child outside any layout, so it copies the page's rectangle itself: at
 * construction, when it appears, and on each page resize caught by eventFilter(). Its own
 * resizeEvent() then fits the card's width. While it is visible it holds the focus and swallows
 * keys, so the page below gets no input.
 */
#include "features/library/presentation/library_import_progress_overlay.h"

#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

namespace quillory::library {
namespace {

// The bar counts in thousandths, whatever the total is.
constexpr int kImportOverlaySteps = 1000;

// The card the label and the bar sit on.
class ImportOverlayCard final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
        painter.setPen(QPen(scheme.outlineVariant, 1));
        // The rectangle is inset by half a pixel because the one-pixel pen is centred on the path;
        // the outline then fills whole pixels and is not cut at the edge.
        painter.setBrush(scheme.surface);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    }
};

}  // namespace

// The page must not be null, since its rectangle and its events are used here. As the parent it
// also owns the overlay.
LibraryImportProgressOverlay::LibraryImportProgressOverlay(QWidget* page) : QWidget(page) {
    setObjectName(QStringLiteral("new-work-import-overlay"));
    // Presses, wheels and keys stop here instead of reaching the form.
    setAttribute(Qt::WA_NoMousePropagation);
    // Lets the overlay take the focus in setProgress(), which is what brings the keys to it.
    setFocusPolicy(Qt::StrongFocus);

    auto* centring = new QVBoxLayout(this);
    centring->setContentsMargins(24, 24, 24, 24);
    centring->addStretch(1);
    card_ = new ImportOverlayCard(this);
    card_->setObjectName(QStringLiteral("new-work-import-card"));
    card_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(card_);
    column->setContentsMargins(20, 18, 20, 20);
    column->setSpacing(14);
    text_ = new QLabel(card_);
    text_->setObjectName(QStringLiteral("new-work-import-text"));
    text_->setProperty("appText", QStringLiteral("bodyMedium"));
    text_->setWordWrap(true);
    column->addWidget(text_);
    bar_ = new QProgressBar(card_);
    bar_->setObjectName(QStringLiteral("new-work-import-bar"));
    bar_->setTextVisible(false);
    bar_->setFixedHeight(6);
    column->addWidget(bar_);
    centring->addWidget(card_, 0, Qt::AlignHCenter);
    centring->addStretch(1);

    page->installEventFilter(this);
    setGeometry(page->rect());
    hide();
}

QString LibraryImportProgressOverlay::progressText(const QString& label, std::optional<int> current,
                                                   std::optional<int> total) {
    // A total of zero counts as no total, as it does for the bar in setProgress().
    if (!total || *total <= 0 || !current) return label;
    const QString count = QString::number(*current) + u'/' + QString::number(*total);
    // A label whose wording already names the count does not get it twice.
    if (label.contains(count)) return label;
    return label + QStringLiteral("  ") + count;
}

void LibraryImportProgressOverlay::setProgress(const std::optional<QString>& label, std::optional<int> current,
                                               std::optional<int> total) {
    // Text and bar keep their last state while hidden, so text() and isDeterminate() still answer
    // for the last step shown.
    if (!label) {
        hide();
        return;
    }
    text_->setText(progressText(*label, current, total));
    if (total && *total > 0 && current) {
        // The clamp holds a count outside 0 to total at the ends of the bar. For 5 of 12 the
        // fraction is 0.4167, and adding 0.5 before the cut rounds it to 417.
        const double fraction = std::clamp(double(*current) / double(*total), 0.0, 1.0);
        bar_->setRange(0, kImportOverlaySteps);
        bar_->setValue(int(fraction * kImportOverlaySteps + 0.5));
    } else {
        // An empty range puts QProgressBar in its busy state; isDeterminate() reads the same
        // maximum.
        bar_->setRange(0, 0);
    }
    // Raising and focusing happen on appearing, not on updates while the overlay is visible.
    if (!isVisible()) {
        setGeometry(parentWidget()->rect());
        raise();
        show();
        setFocus();
    }
}

QString LibraryImportProgressOverlay::text() const { return text_->text(); }

bool LibraryImportProgressOverlay::isDeterminate() const { return bar_->maximum() > 0; }

bool LibraryImportProgressOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    // The event is watched and not consumed, so the page still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void LibraryImportProgressOverlay::resizeEvent(QResizeEvent* event) {
    // As wide as the page allows up to the maximum, and steady while the text changes.
    const QMargins margins = layout()->contentsMargins();
    // With margins of 24 a page 320 wide gives a card of 272, and one 1000 wide stops at 360.
    // Below 48 the width is held at 0.
    card_->setFixedWidth(std::max(0, std::min(kCardMaxWidth, width() - margins.left() - margins.right())));
    QWidget::resizeEvent(event);
}

void LibraryImportProgressOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, int(0.18 * 255 + 0.5)));
}

// An accepted key does not travel on to the page.
void LibraryImportProgressOverlay::keyPressEvent(QKeyEvent* event) { event->accept(); }

// Refusing the move keeps Tab from carrying the focus to a field under the overlay.
bool LibraryImportProgressOverlay::focusNextPrevChild(bool) { return false; }

}  // namespace quillory::library
