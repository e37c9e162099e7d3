/*
 * Shows catalogue entries as a grid of tiles and adds the colour swatch and the preview panel that
 * stand beside it. The model holds the entries and loads their pictures in coroutines; each
 * arrival emits dataChanged, and the delegate then draws the tile from the model's roles. The view
 * works out one cell size from its viewport and uses it for its grid, and the delegate returns the
 * same size as its hint. Cells contain the gap between tiles, so cellSize and the delegate's paint
 * must both go by kGap.
 */
#include "features/cover/presentation/collection/cover_collection_tiles.h"

#include "core/spawn_logged.h"
#include "features/cover/presentation/cover_image_resolver.h"
#include "features/cover/presentation/cover_static_preview.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/panels/panel_text.h"
#include "shared/panels/panel_theme.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>


namespace quillory::cover {
CoverCollectionModel::CoverCollectionModel(QString keyPrefix, QObject* parent)
    : QAbstractListModel(parent), keyPrefix_(std::move(keyPrefix)) {}

// Pictures are stored by row, so they are dropped together with the old entries. Raising
// generation_ makes loads still running stop before they touch loading_, which is why it can
// restart at zero: with three old loads open and two new pictures wanted, it counts 2.
void CoverCollectionModel::setItems(QList<CoverLegacyCatalogItem> items) {
    beginResetModel();
    items_ = std::move(items);
    previews_.clear();
    ++generation_;
    loading_ = 0;
    endResetModel();
    // The loads start after the reset has ended, because one that finishes at once emits
    // dataChanged, which views must not receive in the middle of a reset.
    const QPointer<CoverCollectionModel> self(this);
    for (int row = 0; row < items_.size(); ++row) {
        if (!items_.at(row).previewAssetPath) continue;
        // Counted before the start, since loadPreview may finish and count down within the call.
        ++loading_;
        spawnLogged(loadPreview(self, generation_, row, *items_.at(row).previewAssetPath),
                    QStringLiteral("cover collection preview failed: "));
    }
}

// Takes the path by value, so the list it came from may be replaced during the wait. Without a
// shared resolver the image stays empty, and the tile goes on showing its name.
QCoro::Task<void> CoverCollectionModel::loadPreview(QPointer<CoverCollectionModel> model, int generation, int row,
                                                    QString path) {
    std::optional<QImage> image;
    if (CoverImageResolver* resolver = CoverImageResolver::shared()) {
        QCoro::Task<std::optional<QImage>> loading = resolver->load(path);
        image = co_await loading;
    }
    // Items given again meanwhile: this answer belongs to the old ones.
    if (!model || model->generation_ != generation) co_return;
    // Counts down before the image is looked at, so an entry that turned out to have no picture is
    // also finished.
    --model->loading_;
    if (!image || image->isNull()) co_return;
    // The row still means the same entry, because setItems replaces the entries and changes the
    // generation together.
    model->previews_.insert(row, *image);
    const QModelIndex changed = model->index(row);
    Q_EMIT model->dataChanged(changed, changed, {PreviewRole});
}

// Compares against the same prefix and id that KeyRole returns: with prefix "p-" and id "a", the
// key is "p-a". If an id occurs twice the first row wins; an unknown key gives -1.
int CoverCollectionModel::rowOfKey(const QString& key) const {
    for (int row = 0; row < items_.size(); ++row) {
        if (keyPrefix_ + items_.at(row).id == key) return row;
    }
    return -1;
}

int CoverCollectionModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: Qt asks this for entries as well, and a valid parent must report no
    // children.
    return parent.isValid() ? 0 : int(items_.size());
}

QVariant CoverCollectionModel::data(const QModelIndex& index, int role) const {
    // Turns away invalid indexes, rows out of range and indexes of another model, so the lookup
    // below stays within items_.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const CoverLegacyCatalogItem& entry = items_.at(index.row());
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            return entry.name;
        case KeyRole:
            return keyPrefix_ + entry.id;
        case PreviewRole: {
            // A picture that has not arrived, or never will, gives an invalid QVariant. The
            // delegate reads that as a null image and draws the name in its place.
            const auto found = previews_.constFind(index.row());
            return found == previews_.cend() ? QVariant() : QVariant(*found);
        }
        default:
            return {};
    }
}

void CoverCollectionTileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
    const appearance::AppTheme& theme = cards::cardTheme();
    const int half = CoverCollectionGridView::kGap / 2;
    // Takes half a gap off each side of the cell. The extra half pixel puts the centre of the
    // one-pixel pen in the middle of a pixel, so straight edges are not smeared over two.
    const QRectF tile = QRectF(option.rect).adjusted(half + 0.5, half + 0.5, -half - 0.5, -half - 0.5);
    // The view draws its tiles with one painter, so the pen, brush, font and hints set here must
    // be undone at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    QColor border = panels::panelOutlineVariant(theme);
    if (option.state & QStyle::State_MouseOver) border = theme.scheme().outline;
    painter->setPen(QPen(border, 1));
    painter->setBrush(theme.scheme().surface);
    painter->drawRoundedRect(tile, kCornerRadius, kCornerRadius);

    QFont nameFont = option.font;
    nameFont.setPixelSize(12);
    const QFontMetricsF metrics(nameFont);
    // Room for two lines is kept even for a short name, so the pictures in a row of tiles end at
    // the same height.
    const double nameHeight = std::ceil(metrics.lineSpacing() * 2);
    const QRectF nameArea(tile.left() + 8, tile.bottom() - 8 - nameHeight, tile.width() - 16, nameHeight);
    // The picture part ends 6 pixels above the name. In a tile from 0 to 200 with a name height of
    // 30, the name starts at 200 - 8 - 30 = 162 and the picture part is 156 high.
    const QRectF area(tile.left(), tile.top(), tile.width(), nameArea.top() - 6 - tile.top());
    const QString name = index.data(Qt::DisplayRole).toString();
    const QImage preview = index.data(CoverCollectionModel::PreviewRole).value<QImage>();
    if (preview.isNull()) {
        QFont centred = option.font;
        centred.setPixelSize(13);
        painter->setFont(centred);
        painter->setPen(theme.scheme().onSurfaceVariant);
        painter->drawText(area.adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, name);
    } else {
        const double pictureShape = double(preview.width()) / preview.height();
        const double areaShape = area.width() / area.height();
        // Dividing the larger shape by the smaller gives the same measure for wide and tall
        // pictures: against a square area, 4:1 and 1:4 both give 4.
        if (std::max(pictureShape, areaShape) / std::min(pictureShape, areaShape) > kFillLimit) {
            // A strip such as a font sample is shown whole rather than cut to the tile.
            const QSizeF fitted = QSizeF(preview.size()).scaled(area.size() - QSizeF(16, 16), Qt::KeepAspectRatio);
            // Centred with at least 8 pixels free on each side. In an area of 116 by 150, a 400 by
            // 100 strip has 100 by 134 to fit into and is drawn 100 by 25.
            painter->drawImage(QRectF(area.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted),
                               preview);
        } else {
            // The picture fills the upper part: rounded at the top, square where the name begins.
            const QSizeF fitted = QSizeF(preview.size()).scaled(area.size(), Qt::KeepAspectRatioByExpanding);
            QBrush picture(preview.scaled(fitted.toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            // A texture brush starts at the painter's origin, so it has to be moved to the tile.
            // The offset also centres what sticks out: a picture 140 wide over an area of 100
            // moves 20 to the left and loses 20 on each side.
            picture.setTransform(QTransform::fromTranslate(area.left() + (area.width() - fitted.width()) / 2,
                                                           area.top() + (area.height() - fitted.height()) / 2));
            painter->setPen(Qt::NoPen);
            painter->setBrush(picture);
            painter->drawRoundedRect(area, kCornerRadius, kCornerRadius);
            // Painting the lower half again as a plain rectangle fills in the two bottom corners
            // that the rounded one left out.
            painter->drawRect(area.adjusted(0, area.height() / 2, 0, 0));
        }
    }
    // The name, cut after two lines.
    painter->setFont(nameFont);
    painter->setPen(theme.scheme().onSurface);
    QTextLayout layout(name, nameFont);
    QTextOption wrapping(Qt::AlignHCenter);
    wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(wrapping);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width must be set first: it decides where the line breaks, and so what textStart and
        // textLength return.
        line.setLineWidth(nameArea.width());
        // The second line takes the whole rest of the name and is elided only if that is too wide.
        // Stopping here means a longer name never gets a third line.
        if (lines.size() == 1) {
            lines << metrics.elidedText(name.mid(line.textStart()), Qt::ElideRight, nameArea.width());
            break;
        }
        lines << name.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    painter->drawText(nameArea, Qt::AlignHCenter | Qt::AlignBottom, lines.join(u'\n'));
    painter->restore();
}

// Follows the view's own cell size, so hint and grid agree; the fixed size serves only when the
// delegate is used by some other widget.
QSize CoverCollectionTileDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const auto* view = qobject_cast<const CoverCollectionGridView*>(option.widget);
    return view != nullptr ? view->cellSize() : QSize(160, 178);
}

CoverCollectionGridView::CoverCollectionGridView(QWidget* parent) : QListView(parent) {
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    // Entries are applied by a click, not kept selected; the clicked signal is still sent.
    setSelectionMode(QAbstractItemView::NoSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Always there: the icon layout keeps room for a scroll bar that may come,
    // which would wrap the second column.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    // The view does not take ownership of a delegate, so the parent given here is what deletes it.
    setItemDelegate(new CoverCollectionTileDelegate(this));
}

// Depends on the viewport's width alone. The lower bound of 1 keeps the cell width positive while
// the viewport has no real width yet.
QSize CoverCollectionGridView::cellSize() const {
    // Each cell carries half a gap on every side, so neighbours are a gap apart.
    // One pixel spare: the icon layout wraps a cell that ends on the edge.
    const int width = std::max(1, (viewport()->width() - 1) / kColumns);
    // The aspect ratio applies to the visible tile, so the gap comes off before the division and
    // is added to the height again afterwards.
    const int tileWidth = width - kGap;
    return {width, int(std::lround(tileWidth / kAspectRatio)) + kGap};
}

void CoverCollectionGridView::resizeEvent(QResizeEvent* event) {
    // Set before the base class handles the resize, so that it lays out with the new cells.
    setGridSize(cellSize());
    QListView::resizeEvent(event);
}

// setGridSize asks for a new layout, which leads back here. Comparing first ends that circle as
// soon as the size is right.
void CoverCollectionGridView::updateGeometries() {
    // The scroll bar coming or going changes the viewport's width without a resize of the view.
    if (gridSize() != cellSize()) setGridSize(cellSize());
    QListView::updateGeometries();
}

// A colour that parseColor cannot read is filled with mid grey, while the tooltip still shows the
// text as given.
CoverColorSwatch::CoverColorSwatch(const QString& colour, std::function<void()> onTap, QWidget* parent)
    : CardTapSurface(parent), fill_(CoverStaticPreview::parseColor(json::Json(colour.toStdString()))
                                        .value_or(QColor(0x88, 0x88, 0x88))) {
    setOnTap(std::move(onTap));
    setFixedSize(kSide, kSide);
    setCursor(Qt::PointingHandCursor);
    setToolTip(colour);
}

void CoverColorSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor border = cards::cardTheme().scheme().onSurface;
    border.setAlphaF(0.12);
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill_);
    // The half pixel on each side keeps the outline's full width inside the widget, where it is
    // not cut off.
    painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

// The draft given here is only the first one shown; the page replaces it later through the
// preview.
CoverCollectionPreviewPanel::CoverCollectionPreviewPanel(const QString& title, CoverDesignDraft draft,
                                                         QWidget* parent)
    : PanelBox(16, cards::cardTheme().scheme().surface, panels::panelOutlineVariant(cards::cardTheme()), parent) {
    const appearance::AppTheme& theme = cards::cardTheme();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(16);
    QLabel* heading = panels::panelLabel(title, panels::kSmallTitlePixelSize, 600, theme.scheme().onSurface, this);
    heading->setObjectName(QStringLiteral("cover-collection-preview-title"));
    layout->addWidget(heading);
    preview_ = new CoverStaticPreview(std::move(draft), this);
    preview_->setObjectName(QStringLiteral("cover-collection-preview"));
    preview_->setMaximumWidth(kMaxPreviewWidth);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Makes the layout ask the preview how high it must be for the width it gets, so its height
    // follows its width up to the maximum set above.
    policy.setHeightForWidth(true);
    preview_->setSizePolicy(policy);
    layout->addWidget(preview_, 0, Qt::AlignHCenter);
    // Takes up the height left over, so heading and preview stay at the top of a tall panel.
    layout->addStretch(1);
}

}  // namespace quillory::cover

#include "moc_cover_collection_tiles.cpp"
