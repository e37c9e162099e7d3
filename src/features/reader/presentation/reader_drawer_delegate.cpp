/*
 * Measures and draws the rows of the drawer's lists, reading their content from item roles, and
 * reports releases on a row's delete button. A contents row has one fixed layout; other rows are
 * either a heading or a stack of title, meta and snippet with an optional badge and button.
 * sizeHint and paint go through the same textWidth, drawerRowTexts and drawerRowLines, so the
 * height reserved matches the text drawn. In the same way paint and editorEvent share removeRect,
 * so the button is hit where it is seen.
 */
#include "features/reader/presentation/reader_drawer_delegate.h"

#include "features/reader/domain/reader_navigation_rules.h"
#include "features/reader/presentation/reader_drawer_models.h"
#include "shared/appearance/app_icon.h"
#include "shared/panels/shared_drawer_badges.h"
#include "shared/panels/shared_drawer_record_tile.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>

namespace quillory::reader {
namespace {

// Pixel distances used for both measuring and painting. A change to a vertical one must reach
// sizeHint and paint alike, or text is cut off or rows gap.
constexpr int kRowInsetX = 16;
constexpr int kRowInsetY = 10;
constexpr int kRowLineGap = 4;
constexpr int kRowBadgeGap = 14;
constexpr int kRowTitlePixelSize = 14;
constexpr int kRowHeadingHeight = 40;

// Weights are on Qt's numeric scale, where 400 is normal, 500 medium and 600 demi-bold.
QFont drawerRowFont(const QFont& base, int pixelSize, int weight) {
    QFont font = base;
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(weight));
    return font;
}

// One paragraph of a row in a single font and colour; lines is the most it may take, not what it
// does take.
struct DrawerRowText {
    QString text;
    QFont font;
    int lines = 1;
    QColor color;
};

// The lines the text takes at this width, at most maxLines, the last elided.
QStringList drawerRowLines(const QString& text, const QFont& font, int width, int maxLines) {
    QStringList lines;
    if (text.isEmpty() || width <= 0) return lines;
    // One character replaces one character, so line positions from the layout index straight into
    // flat.
    const QString flat = QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '));
    QTextLayout layout(flat, font);
    layout.beginLayout();
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        const bool last = lines.size() == maxLines - 1;
        // The last allowed line is elided if text remains after it. With two lines allowed and 100
        // characters, a second line that starts at 40 and holds 38 ends at 78, so everything from
        // 40 on goes to elidedText. Passing just the 38 that fit would leave nothing to cut and
        // show no ellipsis.
        if (last && line.textStart() + line.textLength() < flat.size()) {
            lines.append(QFontMetrics(font).elidedText(flat.mid(line.textStart()), Qt::ElideRight, width));
        } else {
            lines.append(flat.mid(line.textStart(), line.textLength()));
        }
    }
    layout.endLayout();
    return lines;
}

// Returns the blocks from top to bottom and leaves out the empty ones, so they take up neither a
// line nor a gap.
std::vector<DrawerRowText> drawerRowTexts(const QModelIndex& index, const QFont& base,
                                    const panels::SharedDrawerColors& colors) {
    std::vector<DrawerRowText> blocks;
    // A row without this role yields 0, which is raised to one line.
    const int titleLines = std::max(1, index.data(readerDrawerTitleLinesRole).toInt());
    const QString title = index.data(Qt::DisplayRole).toString();
    // A search hit is its snippet alone.
    if (!title.isEmpty()) {
        blocks.push_back({title, drawerRowFont(base, kRowTitlePixelSize, 500), titleLines, colors.text});
    }
    const QString meta = index.data(readerDrawerMetaRole).toString().trimmed();
    if (!meta.isEmpty()) {
        blocks.push_back({meta, drawerRowFont(base, panels::SharedDrawerRecordTile::kMetaPixelSize, 400), 1,
                          colors.mutedText});
    }
    const QString snippet = index.data(readerDrawerSnippetRole).toString().trimmed();
    if (!snippet.isEmpty()) {
        blocks.push_back({snippet, drawerRowFont(base, panels::SharedDrawerRecordTile::kSnippetPixelSize, 400),
                          panels::SharedDrawerRecordTile::kSnippetLineLimit, colors.text});
    }
    return blocks;
}

}  // namespace

ReaderDrawerDelegate::ReaderDrawerDelegate(Kind kind, panels::SharedDrawerColors colors, QObject* parent)
    : QStyledItemDelegate(parent), kind_(kind), colors_(std::move(colors)) {}

// Lies against the right edge, centred vertically, and reaches 8 px into the row's side inset. In
// a row 280 px wide starting at 0, right() is 279 and the button's last pixel is 270, while the
// text area ends at 263.
QRect ReaderDrawerDelegate::removeRect(const QRect& row) {
    return QRect(row.right() - kRowInsetX - kRemoveSide + 8, row.center().y() - kRemoveSide / 2, kRemoveSide,
                 kRemoveSide);
}

// Takes off both insets, then the room for a badge and for the button: a plain row 280 px wide
// leaves 248. The 8 given back is the shift removeRect makes into the inset. The minimum of 40
// keeps the width positive for a view that is still very narrow, where drawerRowLines would
// otherwise return no lines.
int ReaderDrawerDelegate::textWidth(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    int width = option.rect.width() - 2 * kRowInsetX;
    if (!index.data(readerDrawerBadgeTextRole).toString().isEmpty()) width -= panels::kDrawerBadgeSize + kRowBadgeGap;
    if (index.data(readerDrawerRemovableRole).toBool()) width -= kRemoveSide + kRowBadgeGap - 8;
    return std::max(40, width);
}

QSize ReaderDrawerDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (kind_ == Kind::contents) return QSize(option.rect.width(), kReaderTocRowHeight);
    if (index.data(readerDrawerHeadingRole).toBool()) return QSize(option.rect.width(), kRowHeadingHeight);
    const int width = textWidth(option, index);
    int height = 0;
    for (const DrawerRowText& block : drawerRowTexts(index, option.font, colors_)) {
        const int lines = std::max<qsizetype>(1, drawerRowLines(block.text, block.font, width, block.lines).size());
        if (height > 0) height += kRowLineGap;
        height += lines * QFontMetrics(block.font).lineSpacing();
    }
    // A badge can be taller than a short text and then sets the height.
    if (!index.data(readerDrawerBadgeTextRole).toString().isEmpty()) height = std::max(height, panels::kDrawerBadgeSize);
    return QSize(option.rect.width(), height + 2 * kRowInsetY);
}

void ReaderDrawerDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    // The view paints many rows with one painter, so pen, brush, font and render hint are put back
    // at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Drawn first so it lies under the text. Rows that are not openable get no tint, as a click on
    // them does nothing.
    if (option.state & QStyle::State_MouseOver && index.data(readerDrawerOpenableRole).toBool()) {
        QColor hover = colors_.accent;
        hover.setAlphaF(0.06);
        painter->fillRect(option.rect, hover);
    }
    if (kind_ == Kind::contents) {
        paintContents(painter, option, index);
    } else if (index.data(readerDrawerHeadingRole).toBool()) {
        paintHeading(painter, option, index);
    } else {
        QRect area = option.rect.adjusted(kRowInsetX, kRowInsetY, -kRowInsetX, -kRowInsetY);
        const QString badge = index.data(readerDrawerBadgeTextRole).toString();
        if (!badge.isEmpty()) {
            const QColor color = index.data(readerDrawerBadgeColorRole).value<QColor>();
            const QRectF box(area.left(), area.top(), panels::kDrawerBadgeSize, panels::kDrawerBadgeSize);
            QColor fill = color;
            fill.setAlphaF(0.16);
            painter->setPen(Qt::NoPen);
            painter->setBrush(fill);
            painter->drawRoundedRect(box, panels::kDrawerBadgeRadius, panels::kDrawerBadgeRadius);
            painter->setPen(color);
            painter->setFont(drawerRowFont(option.font, 15, 600));
            painter->drawText(box, Qt::AlignCenter, badge);
            // Moves the text right by the same amount textWidth has subtracted, so the right edge
            // stays where it was.
            area.setLeft(area.left() + panels::kDrawerBadgeSize + kRowBadgeGap);
        }
        // Must be the width sizeHint used; another value could wrap the text into more lines than
        // the row has room for.
        const int width = textWidth(option, index);
        int y = area.top();
        for (const DrawerRowText& block : drawerRowTexts(index, option.font, colors_)) {
            painter->setFont(block.font);
            painter->setPen(block.color);
            const QFontMetrics metrics(block.font);
            for (const QString& line : drawerRowLines(block.text, block.font, width, block.lines)) {
                painter->drawText(QRect(area.left(), y, width, metrics.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter,
                                  line);
                y += metrics.lineSpacing();
            }
            y += kRowLineGap;
        }
        if (index.data(readerDrawerRemovableRole).toBool()) {
            const QRect button = removeRect(option.rect);
            const int side = 20;
            // QRect::center rounds down for even sides, which the + 1 makes up for: in a button 32
            // px wide starting at 0 the centre is 15, and the icon covers 6 to 25 with 6 px free
            // on both sides.
            painter->drawPixmap(QRect(button.center().x() - side / 2 + 1, button.center().y() - side / 2 + 1, side, side),
                                appearance::AppIcon::pixmap(appearance::AppIconRole::trash, side, colors_.mutedText,
                                                            painter->device()->devicePixelRatioF()));
        }
    }
    painter->restore();
}

void ReaderDrawerDelegate::paintContents(QPainter* painter, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
    const bool current = index.data(readerDrawerSelectedRole).toBool();
    const QRect area = option.rect.adjusted(kRowInsetX, 0, -kRowInsetX, 0);
    const int checkSide = 20;
    if (current) {
        QColor fill = colors_.accent;
        fill.setAlphaF(0.10);
        painter->fillRect(option.rect, fill);
        painter->drawPixmap(QRect(area.right() - checkSide, area.center().y() - checkSide / 2, checkSide, checkSide),
                            appearance::AppIcon::pixmap(appearance::AppIconRole::check, checkSide, colors_.accent,
                                                        painter->device()->devicePixelRatioF()));
    }
    const QFont font = drawerRowFont(option.font, 15, current ? 600 : 400);
    painter->setFont(font);
    painter->setPen(current ? colors_.accent : colors_.text);
    // Room for the check mark is kept free in all rows, current or not, so the text area does not
    // change when the chapter does. A row 280 px wide has 248 px between the insets and 216 px for
    // the title.
    const QRect textArea = area.adjusted(0, 0, -(checkSide + 12), 0);
    painter->drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(font).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                    textArea.width()));
}

void ReaderDrawerDelegate::paintHeading(QPainter* painter, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
    // The first row has nothing above it to be divided from, so it gets no line.
    if (index.row() > 0) {
        QColor line = colors_.mutedText;
        line.setAlphaF(0.25);
        painter->fillRect(QRect(option.rect.left(), option.rect.top(), option.rect.width(), 1), line);
    }
    const QFont font = drawerRowFont(option.font, 13, 600);
    painter->setFont(font);
    painter->setPen(colors_.text);
    const QRect area = option.rect.adjusted(kRowInsetX, 0, -kRowInsetX, 0);
    painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(font).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                    area.width()));
}

bool ReaderDrawerDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) {
    // The event type is tested before the cast, as other kinds of event also arrive here.
    if (event->type() == QEvent::MouseButtonRelease && index.data(readerDrawerRemovableRole).toBool()) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (removeRect(option.rect).contains(mouse->position().toPoint())) {
            // Handlers run during the emit and may change the model, so the index is not used
            // again afterwards.
            Q_EMIT removeClicked(index.row());
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

}  // namespace quillory::reader

#include "moc_reader_drawer_delegate.cpp"
