/*
 * Lays out a preview of two panes: a scrolling list of items on the left and the detail of one of
 * them on the right. The caller adds the items and perhaps a footer, then calls showDetail for
 * each choice, which discards the old detail and builds a new one. The panes do not track which
 * item is chosen; a tile holds its own selected state, and the caller keeps the two in step. The
 * helpers at the end make a wrapped message, retire a widget and prepare a scrolling column for a
 * sheet.
 */
#include "features/library/presentation/library_design_preview_panes.h"

#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/cards/elided_label.h"
#include "shared/panels/panel_text.h"
#include "shared/panels/panel_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quillory::library {
namespace {

constexpr int kPanesTileRadius = 10;
constexpr int kPanesRowSpacing = 6;
constexpr int kPanesDividerGap = 10;
// The divider and its gaps take 21 pixels and the rest is shared 5 to 4: a width of 381 leaves
// 360, split into 200 and 160.
constexpr int kPanesLeftStretch = 5;
constexpr int kPanesRightStretch = 4;
constexpr int kPanesDotSide = 6;
constexpr int kPanesDetailRadius = 8;

cards::ElidedLabel* panesLine(const QString& text, int pixelSize, QFont::Weight weight, const QColor& colour,
                              QWidget* parent) {
    auto* label = new cards::ElidedLabel(text, 1, parent);
    label->setFont(panels::panelFont(label->font(), pixelSize, weight));
    label->setColour(colour);
    return label;
}

// A scrolling column that lets the surface behind it show through.
QScrollArea* panesScrollColumn(QVBoxLayout*& column, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    // The body follows the width of the viewport, so the column needs no horizontal bar.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* body = new QWidget;
    body->setAutoFillBackground(false);
    column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kPanesRowSpacing);
    // Takes up the spare height so that the rows gather at the top. Rows must go in by index ahead
    // of it; one added at the end would land below the stretch.
    column->addStretch(1);
    scroll->setWidget(body);
    return scroll;
}

class PanesDot final : public QWidget {
public:
    explicit PanesDot(QWidget* parent) : QWidget(parent) { setFixedSize(kPanesDotSide, kPanesDotSide); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The colour is read at each paint, so a new theme shows with the next repaint.
        painter.setBrush(cards::cardTheme().scheme().primary);
        painter.drawEllipse(rect());
    }
};

class PanesDivider final : public QWidget {
public:
    explicit PanesDivider(QWidget* parent) : QWidget(parent) {
        setFixedWidth(1);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), panels::panelOutlineVariant(cards::cardTheme()));
    }
};

}  // namespace

// ---- item tile

DesignPreviewItemTile::DesignPreviewItemTile(const QString& title, const QString& subtitle, QWidget* parent)
    : CardTapSurface(parent) {
    const appearance::AppTheme& theme = cards::cardTheme();
    // Kept as a member because setLeading and setTrailing add to its two ends later.
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(10, 8, 10, 8);
    row_->setSpacing(10);
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    title_ = panesLine(title, theme.textStyles().bodyMedium.pixelSize, QFont::Medium, theme.scheme().onSurface, this);
    title_->setObjectName(QStringLiteral("design-preview-item-title"));
    texts->addWidget(title_);
    // Without a subtitle no second label is made, so the tile gets lower instead of keeping an
    // empty line.
    if (!subtitle.isEmpty()) {
        cards::ElidedLabel* second = panesLine(subtitle, theme.textStyles().bodySmall.pixelSize, QFont::Normal,
                                               theme.scheme().onSurfaceVariant, this);
        second->setObjectName(QStringLiteral("design-preview-item-subtitle"));
        texts->addWidget(second);
    }
    // The texts take the spare width, which pushes a trailing widget to the right edge.
    row_->addLayout(texts, 1);
}

// Goes in at index 0, ahead of the texts. A second call does not replace the first widget but puts
// another one before it. The tile becomes the parent, and the pointer must not be null.
void DesignPreviewItemTile::setLeading(QWidget* leading) {
    leading->setParent(this);
    row_->insertWidget(0, leading, 0, Qt::AlignVCenter);
}

void DesignPreviewItemTile::setTrailing(QWidget* trailing) {
    trailing->setParent(this);
    row_->addWidget(trailing, 0, Qt::AlignVCenter);
}

void DesignPreviewItemTile::setSelected(bool selected) {
    // Setting the same state again does nothing, so the callback below reports real changes and
    // not repeated calls.
    if (selected_ == selected) return;
    selected_ = selected;
    // The state and the title are brought up to date before the callback runs, so it finds the
    // tile as it will be shown.
    applyTitleWeight();
    if (onSelectedChanged_) onSelectedChanged_(selected_);
    update();
}

void DesignPreviewItemTile::setOnSelectedChanged(std::function<void(bool)> onSelectedChanged) {
    onSelectedChanged_ = std::move(onSelectedChanged);
    // Reports the present state at once, so whatever follows the selection starts out right even
    // when it is attached after setSelected. The callback must therefore be ready to run during
    // this call; an empty function just removes the old one.
    if (onSelectedChanged_) onSelectedChanged_(selected_);
}

void DesignPreviewItemTile::applyTitleWeight() {
    QFont font = title_->font();
    // Medium is the weight the constructor gave the title, so deselecting restores the first look.
    font.setWeight(selected_ ? QFont::Bold : QFont::Medium);
    title_->setFont(font);
}

void DesignPreviewItemTile::paintEvent(QPaintEvent*) {
    const appearance::AppTheme& theme = cards::cardTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The selected fill is mostly transparent, at 34 percent, so the surface behind the tile shows
    // through it.
    painter.setBrush(selected_ ? appearance::withAlpha(theme.scheme().primaryContainer, 0.34)
                               : panels::panelCardFill(theme));
    painter.drawRoundedRect(QRectF(rect()), kPanesTileRadius, kPanesTileRadius);
}

// ---- detail row

DesignPreviewDetailRow::DesignPreviewDetailRow(const QString& title, const QString& subtitle,
                                               std::function<void()> onTap, QWidget* parent)
    : HoverCardTapSurface(kPanesDetailRadius, parent) {
    const appearance::AppTheme& theme = cards::cardTheme();
    const int small = theme.textStyles().bodySmall.pixelSize;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(10);
    row->addWidget(new PanesDot(this), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    title_ = panesLine(title, small, QFont::Normal, theme.scheme().onSurface, this);
    // Made even for an empty subtitle, unlike in the item tile, because subtitle() reads the text
    // back from this label.
    subtitle_ = panesLine(subtitle, small, QFont::Normal, theme.scheme().onSurfaceVariant, this);
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    row->addLayout(texts, 1);
    setOnTap(std::move(onTap));
}

QString DesignPreviewDetailRow::title() const { return title_->text(); }

QString DesignPreviewDetailRow::subtitle() const { return subtitle_->text(); }

// ---- panes

DesignPreviewPanes::DesignPreviewPanes(int height, QWidget* parent) : QWidget(parent) {
    // The height is fixed, so going from a short detail to a long one does not move what lies
    // below; longer lists scroll inside their pane.
    setFixedHeight(height);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The call also fills items_ with the column inside the scroll area, which addItem and
    // setFooter then insert into.
    QScrollArea* left = panesScrollColumn(items_, this);
    left->setObjectName(QStringLiteral("design-preview-items"));
    // The 5 to 4 split holds whatever the rows would like to be.
    left->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    row->addWidget(left, kPanesLeftStretch);
    row->addSpacing(kPanesDividerGap);
    row->addWidget(new PanesDivider(this));
    row->addSpacing(kPanesDividerGap);
    detailPane_ = new QWidget(this);
    detailPane_->setObjectName(QStringLiteral("design-preview-detail"));
    // Ignored here as well, or a long title in the detail would widen this pane at the cost of the
    // list.
    detailPane_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    auto* detailColumn = new QVBoxLayout(detailPane_);
    detailColumn->setContentsMargins(0, 0, 0, 0);
    row->addWidget(detailPane_, kPanesRightStretch);
}

// The running count is the next free index, so items keep the order of the calls and stay above
// the footer and the stretch. With two items and a footer, a third item goes to index 2 and the
// footer moves down to 3.
void DesignPreviewPanes::addItem(QWidget* item) { items_->insertWidget(itemCount_++, item); }

// The count is left as it is, so items added afterwards still land above the footer. A second call
// adds another footer above the first.
void DesignPreviewPanes::setFooter(QWidget* footer) { items_->insertWidget(itemCount_, footer, 0, Qt::AlignLeft); }

// Takes over the row widgets in detail.rows: they become children of the new detail and are
// destroyed with it on a later call. Each call therefore needs freshly made rows, not ones shown
// before.
void DesignPreviewPanes::showDetail(const DesignPreviewDetail& detail) {
    // A tap on a row of the old detail may be what leads here, so the old widget is retired and
    // not deleted on the spot; its handler can still return.
    if (detail_ != nullptr) designPreviewDiscard(detail_);
    const appearance::AppTheme& theme = cards::cardTheme();
    detail_ = new QWidget(detailPane_);
    auto* column = new QVBoxLayout(detail_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(8);
    cards::ElidedLabel* title =
        panesLine(detail.title, panels::kSmallTitlePixelSize, QFont::Medium, theme.scheme().onSurface, detail_);
    title->setObjectName(QStringLiteral("design-preview-detail-title"));
    header->addWidget(title, 1);
    QLabel* count = panels::panelLabel(detail.count, theme.textStyles().bodySmall.pixelSize, QFont::Normal,
                                       theme.scheme().onSurfaceVariant, detail_);
    count->setObjectName(QStringLiteral("design-preview-detail-count"));
    header->addWidget(count, 0, Qt::AlignVCenter);
    column->addLayout(header);
    column->addSpacing(8);

    if (detail.rows.isEmpty()) {
        QLabel* empty = designPreviewEmptyLabel(detail.emptyMessage, detail_);
        empty->setObjectName(QStringLiteral("design-preview-detail-empty"));
        empty->setAlignment(Qt::AlignCenter);
        // The message takes all the height under the header, and its centre alignment then puts it
        // in the middle of that space.
        column->addWidget(empty, 1);
    } else {
        QVBoxLayout* rows = nullptr;
        QScrollArea* scroll = panesScrollColumn(rows, detail_);
        // Inserting by index keeps the order of the list and leaves the column's stretch last.
        for (int index = 0; index < detail.rows.size(); ++index) rows->insertWidget(index, detail.rows[index]);
        column->addWidget(scroll, 1);
    }
    // The old detail left this layout when it lost its parent, so the new one has the pane to
    // itself.
    detailPane_->layout()->addWidget(detail_);
}

QLabel* designPreviewEmptyLabel(const QString& text, QWidget* parent) {
    const appearance::AppTheme& theme = cards::cardTheme();
    QLabel* label = panels::panelLabel(text, theme.textStyles().bodyMedium.pixelSize, QFont::Normal,
                                       theme.scheme().onSurfaceVariant, parent);
    label->setWordWrap(true);
    return label;
}

// Takes a widget out of view now and frees it later. Losing its parent also removes it from its
// layout, so a replacement can move in straight away, while deleteLater waits for the event loop
// and lets code still running in the widget finish. The caller must drop its pointer afterwards.
void designPreviewDiscard(QWidget* widget) {
    // Hidden first, since a widget without a parent counts as a window of its own.
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

// Returns three parts that are not joined yet: the body is not set on the scroll area here, so the
// caller fills the column and then passes the body to setWidget. Until they are given a parent,
// the scroll area and the body both belong to the caller. Unlike panesScrollColumn, the column has
// no closing stretch, so widgets can simply be appended.
DesignPreviewSheetColumn designPreviewSheetColumn(const QString& key) {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(key);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    return {scroll, body, column};
}

}  // namespace quillory::library

#include "moc_library_design_preview_panes.cpp"
