/*
 * Shows previews of the current cover restyled by each novel template and commits the one the user
 * clicks. The sheet loads the catalogue in a coroutine, keeps the full list, and hands the
 * templates of the chosen kind to the model. The model draws each preview asynchronously and
 * caches it by template and design revision; the grid sizes the cells and the delegate paints
 * them. A change in the controller empties that cache and starts the drawings again. Both
 * coroutines hold their widget or model through a QPointer and test it after waiting, because it
 * may be gone by then.
 */
#include "features/cover/presentation/work/cover_novel_template_sheet.h"

#include "core/spawn_logged.h"
#include "features/cover/application/cover_designer_controller.h"
#include "features/cover/application/cover_template_subtitle.h"
#include "features/cover/data/cover_legacy_catalog.h"
#include "features/cover/domain/cover_draft_workflow.h"
#include "features/cover/presentation/cover_static_preview.h"
#include "features/cover/presentation/work/cover_workbench_blocks.h"
#include "l10n/app_localizations.h"
#include "l10n/text_args.h"
#include "l10n/locale_tag.h"
#include "l10n/localized_text.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/panels/panel_segmented_control.h"
#include "shared/panels/panel_text.h"

#include <QLabel>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <cmath>

namespace quillory::cover {
namespace {

constexpr int kTemplateCardRadius = 10;
constexpr int kTemplatePreviewRadius = 8;
constexpr int kTemplateCardInset = 8;
constexpr int kTemplateTitleGap = 8;
constexpr int kTemplateTitlePixelSize = 13;
constexpr int kTemplateFailurePixelSize = 13;
const QString kTemplateImagePrefix = QStringLiteral("图片·");

// The order is that of the segments in the kind control: the control's index is looked up here,
// and setKind turns a kind back into an index with indexOf. Reordering one without the other would
// show the wrong kind.
const QStringList& novelTemplateKinds() {
    static const QStringList kinds = {QStringLiteral("image"), QStringLiteral("vector")};
    return kinds;
}

QString novelTemplateEnglishName(const QString& name) {
    static const QHash<QString, QString> names = {
        {QStringLiteral("极简文艺"), QStringLiteral("Minimal")},
        {QStringLiteral("都市轻甜"), QStringLiteral("Urban Sweet")},
        {QStringLiteral("玄门孤月"), QStringLiteral("Mystic Moon")},
        {QStringLiteral("冷案档案"), QStringLiteral("Cold Case")},
        {QStringLiteral("深空坐标"), QStringLiteral("Deep Space")},
        {QStringLiteral("热血轻小说"), QStringLiteral("Shonen")},
        {QStringLiteral("历史书卷"), QStringLiteral("Historical")},
        {QStringLiteral("黑曜裂隙"), QStringLiteral("Obsidian Rift")},
        {QStringLiteral("雨后河岸"), QStringLiteral("Riverside")},
        {QStringLiteral("玻璃花园"), QStringLiteral("Glass Garden")},
        {QStringLiteral("冷峻剑主"), QStringLiteral("Cold Blade")},
        {QStringLiteral("月下妖姬"), QStringLiteral("Moonlit Muse")},
        {QStringLiteral("通用极简·深"), QStringLiteral("Minimal · Dark")},
        {QStringLiteral("通用极简·浅"), QStringLiteral("Minimal · Light")}};
    // A name missing from the table comes back unchanged, so a template without an English name
    // keeps its catalogue name.
    return names.value(name, name);
}

// Used for the previews and for the final choice alike, so a preview shows the same restyling that
// a click commits. The subtitle is worked out from the draft passed in, not from the template.
CoverDesignDraft withNovelTemplate(const CoverDesignDraft& draft, const CoverLegacyCatalogItem& item) {
    return CoverDraftWorkflow::applyNovelTemplate(draft, json::Json(item.raw), coverTemplateSubtitle(draft));
}

}  // namespace

QString coverTemplateKindOf(const CoverLegacyCatalogItem& item) {
    if (item.raw.is_object()) {
        const auto found = item.raw.find("templateKind");
        // The value's type is tested before it is read as text, so a "templateKind" that is a
        // number or null falls through to "vector" just as an absent one does.
        if (found != item.raw.end() && found->is_string() && found->get<std::string>() == "image") {
            return QStringLiteral("image");
        }
    }
    return QStringLiteral("vector");
}

QString coverTemplateTitle(const QString& languageCode, const QString& name) {
    if (l10n::LocaleTag::parse(languageCode).canonicalLanguage() != u"en") return name;
    // The prefix is cut off before the lookup because the table holds bare names: "图片·冷案档案" is
    // looked up as "冷案档案" and becomes "Image · Cold Case".
    if (name.startsWith(kTemplateImagePrefix)) {
        return QStringLiteral("Image · ") + novelTemplateEnglishName(name.mid(kTemplateImagePrefix.size()));
    }
    return novelTemplateEnglishName(name);
}

CoverNovelTemplateModel::CoverNovelTemplateModel(CoverDesignerController& controller, QObject* parent)
    : QAbstractListModel(parent), controller_(controller) {
    connect(&controller_, &CoverDesignerController::changed, this, [this] {
        // Previews of an older design are of no use any more.
        previews_.clear();
        // The cache is already empty when the views are told, so they read no outdated picture.
        // With no rows, index(-1) would be no valid range, hence the test.
        if (!items_.isEmpty()) Q_EMIT dataChanged(index(0), index(int(items_.size()) - 1), {PreviewRole});
        requestPreviews();
    });
}

// Titles are worked out once here and share their row numbers with items_, so both lists change
// inside the same model reset. previews_ is left alone: going to the other kind and back at the
// same revision reuses the pictures already drawn.
void CoverNovelTemplateModel::setTemplates(QList<CoverLegacyCatalogItem> templates, const QString& languageCode) {
    beginResetModel();
    items_ = std::move(templates);
    titles_.clear();
    for (const CoverLegacyCatalogItem& item : std::as_const(items_)) titles_ << coverTemplateTitle(languageCode, item.name);
    endResetModel();
    requestPreviews();
}

// The revision is part of the key, so the same template gets a new entry for each design: id "a"
// at revision 7 gives "a@7", and after an edit to revision 8 it gives "a@8".
QString CoverNovelTemplateModel::keyOf(const CoverLegacyCatalogItem& item) const {
    return item.id + u'@' + QString::number(controller_.revision());
}

void CoverNovelTemplateModel::requestPreviews() {
    const QPointer<CoverNovelTemplateModel> self(this);
    for (const CoverLegacyCatalogItem& item : std::as_const(items_)) {
        const QString key = keyOf(item);
        // An empty placeholder counts as present too, so a second request at the same revision
        // does not start another drawing of the same template.
        if (previews_.contains(key)) continue;
        // An empty image marks the drawing as under way.
        previews_.insert(key, QImage());
        // Counted before the coroutine starts, because it may run to its own decrement within this
        // very call.
        ++pending_;
        spawnLogged(drawPreview(self, key, withNovelTemplate(controller_.draft(), item)),
                    QStringLiteral("CoverWorkPage: template preview failed: "));
    }
}

// Static, with everything passed by value: the copies live in the coroutine's frame, so the
// drawing uses the draft as it was when requested, whatever happens to the controller or the model
// during the wait.
QCoro::Task<void> CoverNovelTemplateModel::drawPreview(QPointer<CoverNovelTemplateModel> model, QString key,
                                                       CoverDesignDraft draft) {
    QCoro::Task<void> loading = CoverStaticPreview::waitForResourcesReady(model.data(), draft);
    co_await loading;
    if (!model) co_return;
    // Lowered ahead of the early returns below, so a drawing whose result is dropped still counts
    // as finished.
    --model->pending_;
    const auto found = model->previews_.find(key);
    // The entry is gone when the design changed during the wait and the cache was cleared; the
    // picture belongs to an older revision and is dropped.
    if (found == model->previews_.end()) co_return;
    const QSizeF design = CoverStaticPreview::designSizeOf(draft);
    // Also keeps the division below from meeting a zero width. The placeholder then stays empty
    // and the card shows its plain background.
    if (design.isEmpty()) co_return;
    // The width is fixed and the height follows the design: a 600 x 800 design gives a scale of
    // 0.5 and an image of 300 x 400.
    const double scale = kPreviewWidth / design.width();
    QImage image(QSize(kPreviewWidth, int(std::lround(design.height() * scale))), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image goes into the cache, so nothing is
        // still painting on it when it is copied.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.scale(scale, scale);
        CoverStaticPreview::paintPage(painter, draft);
    }
    *found = image;
    // The row is searched by key because the list may have been replaced during the wait. If the
    // other kind is shown by now, no row matches and the picture just stays in the cache.
    for (int row = 0; row < model->items_.size(); ++row) {
        if (model->keyOf(model->items_.at(row)) == key) Q_EMIT model->dataChanged(model->index(row), model->index(row), {PreviewRole});
    }
}

int CoverNovelTemplateModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(items_.size());
}

QVariant CoverNovelTemplateModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= items_.size()) return {};
    const CoverLegacyCatalogItem& item = items_.at(index.row());
    switch (role) {
        case Qt::DisplayRole:
            return titles_.at(index.row());
        case IdRole:
            return item.id;
        case PreviewRole: {
            // A missing entry and a placeholder both come out as a null image, so callers see one
            // answer, an invalid variant, for "not drawn yet".
            const QImage preview = previews_.value(keyOf(item));
            return preview.isNull() ? QVariant() : QVariant(preview);
        }
        default:
            return {};
    }
}

void CoverNovelTemplateDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const {
    const CoverWorkbenchColors colors = CoverWorkbenchColors::current();
    const int half = CoverNovelTemplateGrid::kSpacing / 2;
    // Half the grid spacing is left free on each side, and the extra half pixel puts the one-pixel
    // outline on whole pixels. A 160 x 276 cell gives a card of 149 x 265, and the inset of 8
    // leaves 133 x 249 inside it.
    const QRectF card = QRectF(option.rect).adjusted(half + 0.5, half + 0.5, -half - 0.5, -half - 0.5);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setPen(QPen((option.state & QStyle::State_MouseOver) ? colors.outline : colors.outlineVariant, 1));
    painter->setBrush(colors.surface);
    painter->drawRoundedRect(card, kTemplateCardRadius, kTemplateCardRadius);
    QFont titleFont = panels::panelFont(option.font, kTemplateTitlePixelSize, 600);
    const QFontMetricsF metrics(titleFont);
    const QRectF inner = card.adjusted(kTemplateCardInset, kTemplateCardInset, -kTemplateCardInset, -kTemplateCardInset);
    // The title takes its height from the font at the bottom edge, and the preview gets what
    // remains above the gap, so a taller font shrinks the picture rather than overflowing the
    // card.
    const QRectF titleArea(inner.left(), inner.bottom() - metrics.height(), inner.width(), metrics.height());
    const QRectF previewArea(inner.left(), inner.top(), inner.width(), titleArea.top() - kTemplateTitleGap - inner.top());
    painter->setPen(Qt::NoPen);
    painter->setBrush(colors.containerHighest);
    painter->drawRoundedRect(previewArea, kTemplatePreviewRadius, kTemplatePreviewRadius);
    const QImage preview = index.data(CoverNovelTemplateModel::PreviewRole).value<QImage>();
    if (!preview.isNull()) {
        // Fitted whole inside the area, the brush clipping it to the rounded corners.
        const QSizeF fitted = QSizeF(preview.size()).scaled(previewArea.size(), Qt::KeepAspectRatio);
        const QRectF target(previewArea.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
        QBrush picture(preview.scaled(fitted.toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        // A texture brush starts at the painter's origin, not at the shape it fills. Without this
        // shift the picture would appear displaced and repeated inside the target.
        picture.setTransform(QTransform::fromTranslate(target.left(), target.top()));
        painter->setBrush(picture);
        painter->drawRoundedRect(target, kTemplatePreviewRadius, kTemplatePreviewRadius);
    }
    painter->setFont(titleFont);
    painter->setPen(colors.onSurface);
    const QString title = index.data(Qt::DisplayRole).toString();
    painter->drawText(titleArea, Qt::AlignCenter, metrics.elidedText(title, Qt::ElideRight, titleArea.width()));
    painter->restore();
}

QSize CoverNovelTemplateDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const auto* grid = qobject_cast<const CoverNovelTemplateGrid*>(option.widget);
    // The same size the grid sets as its grid size, so hint and layout agree. The fixed size
    // serves a delegate used in some other widget.
    return grid != nullptr ? grid->cellSize() : QSize(160, 276);
}

CoverNovelTemplateGrid::CoverNovelTemplateGrid(QWidget* parent) : QListView(parent) {
    setObjectName(QStringLiteral("cover-template-grid"));
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Always there, so a scroll bar that comes later does not wrap the second column.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    // The cells already leave half the spacing around each card, so the margin is 12 - 5 = 7 and
    // the outer cards end up 12 from the edge.
    setViewportMargins(kInset - kSpacing / 2, kInset - kSpacing / 2, kInset - kSpacing / 2, kInset - kSpacing / 2);
    viewport()->setAutoFillBackground(false);
    setItemDelegate(new CoverNovelTemplateDelegate(this));
}

QSize CoverNovelTemplateGrid::cellSize() const {
    // Half the spacing on every side of a card puts neighbours the spacing apart;
    // one pixel spare, or the icon layout wraps a cell ending on the edge.
    const int width = std::max(1, (viewport()->width() - 1) / kColumns);
    // The ratio holds for the card, not the cell, so the spacing comes off before the division and
    // is added back after it. A viewport 331 wide gives cells 165 wide, cards of 155, and a height
    // of round(155 / 0.58) + 10 = 277.
    return {width, int(std::lround((width - kSpacing) / kAspectRatio)) + kSpacing};
}

void CoverNovelTemplateGrid::resizeEvent(QResizeEvent* event) {
    // Set before the base class handles the resize, so its layout already works with the new cell
    // width.
    setGridSize(cellSize());
    QListView::resizeEvent(event);
}

void CoverNovelTemplateGrid::updateGeometries() {
    // Setting the grid size schedules another layout, which leads back here; the comparison ends
    // that circle once the size fits.
    if (gridSize() != cellSize()) setGridSize(cellSize());
    QListView::updateGeometries();
}

CoverNovelTemplateSheet::CoverNovelTemplateSheet(std::shared_ptr<const CoverLegacyCatalog> catalog,
                                                 CoverDesignerController& controller, std::function<void()> onChosen,
                                                 QWidget* parent)
    : QWidget(parent), controller_(controller), onChosen_(std::move(onChosen)) {
    setObjectName(QStringLiteral("cover-novel-template-sheet"));
    const CoverWorkbenchColors colors = CoverWorkbenchColors::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    kinds_ = new panels::PanelSegmentedControl(
        {colors.surface, colors.onSurface, colors.secondaryText, colors.primary, colors.outlineVariant},
        {l10n::textOf(QStringLiteral("coverWorkTemplateKindImage")),
         l10n::textOf(QStringLiteral("coverWorkTemplateKindVector"))},
        0, [this](int index) { setKind(novelTemplateKinds().at(index)); }, this);
    kinds_->setObjectName(QStringLiteral("cover-template-kinds"));
    kinds_->setFixedWidth(220);
    column->addWidget(kinds_, 0, Qt::AlignHCenter);
    auto* body = new QWidget(this);
    states_ = new QStackedLayout(body);
    auto* waiting = new QWidget(body);
    auto* waitingLayout = new QVBoxLayout(waiting);
    waitingLayout->addWidget(new controls::AppBusyIndicator(32, waiting), 0, Qt::AlignCenter);
    // Added first, so the stacked layout shows it until load picks the failure or the grid.
    states_->addWidget(waiting);
    failure_ = panels::panelLabel(QString(), kTemplateFailurePixelSize, 400, colors.error, body);
    failure_->setObjectName(QStringLiteral("cover-template-load-failed"));
    failure_->setAlignment(Qt::AlignCenter);
    failure_->setWordWrap(true);
    states_->addWidget(failure_);
    model_ = new CoverNovelTemplateModel(controller_, this);
    grid_ = new CoverNovelTemplateGrid(body);
    grid_->setModel(model_);
    connect(grid_, &QListView::clicked, this, [this](const QModelIndex& index) { choose(index.row()); });
    states_->addWidget(grid_);
    column->addWidget(body, 1);
    // Started last: the coroutine runs within this call up to its first suspension, and with a
    // null catalogue it never suspends, so the labels, the model and the stack must exist already.
    spawnLogged(load(this, std::move(catalog)), QStringLiteral("CoverWorkPage: templates failed: "));
}

QCoro::Task<void> CoverNovelTemplateSheet::load(QPointer<CoverNovelTemplateSheet> sheet,
                                                std::shared_ptr<const CoverLegacyCatalog> catalog) {
    QList<CoverLegacyCatalogItem> items;
    std::optional<QString> error;
    if (!catalog) {
        error = QStringLiteral("CoverLegacyCatalog unavailable");
    } else {
        // A failed read becomes a message in the sheet instead of leaving the coroutine, so the
        // waiting screen is always replaced after such a failure.
        try {
            QCoro::Task<QList<CoverLegacyCatalogItem>> reading = catalog->loadNovelLayouts();
            items = co_await reading;
        } catch (const std::exception& failure) {
            error = l10n::ErrorText(failure).text();
        }
    }
    if (!sheet) co_return;
    // Cleared before showTemplates, which does nothing while the sheet is loading.
    sheet->loading_ = false;
    if (error) {
        sheet->failure_->setText(l10n::textOf(QStringLiteral("coverWorkLoadFailed"), {{QStringLiteral("error"), *error}}));
        sheet->states_->setCurrentWidget(sheet->failure_);
    } else {
        sheet->all_ = std::move(items);
        sheet->showTemplates();
        sheet->states_->setCurrentWidget(sheet->grid_);
    }
    Q_EMIT sheet->loaded();
}

// kind has to be one of the two known texts, because its place in their list becomes the control's
// index. kind_ is set before the control is, so if the control reports the selection back, that
// second call ends at the comparison.
void CoverNovelTemplateSheet::setKind(const QString& kind) {
    if (kind == kind_) return;
    kind_ = kind;
    kinds_->setSelectedIndex(int(novelTemplateKinds().indexOf(kind_)));
    showTemplates();
}

void CoverNovelTemplateSheet::showTemplates() {
    // A kind chosen during loading is just remembered in kind_, and load applies it when the list
    // arrives. After a failure there is nothing to filter.
    if (loading_ || states_->currentWidget() == failure_) return;
    QList<CoverLegacyCatalogItem> shown;
    for (const CoverLegacyCatalogItem& item : std::as_const(all_)) {
        if (coverTemplateKindOf(item) == kind_) shown << item;
    }
    model_->setTemplates(std::move(shown), l10n::AppLocalizations::of().languageCode());
}

void CoverNovelTemplateSheet::choose(int row) {
    if (row < 0 || row >= model_->rowCount()) return;
    // Restyles the draft as it is at this moment rather than the one a preview was drawn from, so
    // a click before the previews have caught up still keeps the latest edits.
    controller_.commitDraft(withNovelTemplate(controller_.draft(), model_->item(row)));
    if (onChosen_) onChosen_();
}

}  // namespace quillory::cover

#include "moc_cover_novel_template_sheet.cpp"
