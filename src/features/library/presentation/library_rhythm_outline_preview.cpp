/*
 * Draws a two-column outline, with numbered stages beside the beats of the selected one, and
 * reports the node the user wants to open. New data goes through rebuild(), which throws away the
 * whole content and creates it again, while paging and selecting change the existing panes in
 * place. Both ways rely on stageTiles_ holding one tile per visible stage, in the order of
 * stages_, so a single index serves the tiles and the data.
 */
#include "features/library/presentation/library_rhythm_outline_preview.h"

#include "features/library/presentation/library_design_preview_panes.h"
#include "features/story_bible/presentation/library_localized_text.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/panels/panel_text.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillory::library {
namespace {

constexpr int kRhythmPreviewNumberWidth = 18;
constexpr int kRhythmPreviewEyeButtonSide = 28;
constexpr int kRhythmPreviewEyeIconSide = 18;
constexpr int kRhythmPreviewLoadMoreHeight = 32;

QString rhythmPreviewText(const QString& key, const QString& english, const QString& chinese) {
    return libraryLocalizedText(LibraryTextContext::current(), key, english, chinese);
}

QIcon rhythmPreviewEyeIcon(const QColor& colour, int side) {
    return appearance::AppIcon::icon(appearance::AppIconRole::visibility, colour, side);
}

}  // namespace

// The layout must exist before rebuild(), which adds the content to it.
RhythmOutlinePreview::RhythmOutlinePreview(QList<RhythmOutlinePreviewStage> stages, QString emptyMessage,
                                           std::function<void(const QString& nodeId)> onPreviewNode,
                                           QWidget* parent)
    : QWidget(parent), stages_(std::move(stages)), emptyMessage_(std::move(emptyMessage)),
      onPreviewNode_(std::move(onPreviewNode)) {
    setObjectName(QStringLiteral("rhythm-outline-preview"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

// Tested against the visible stages, not all of them. With stage 9 selected and five new stages,
// the selection returns to 0; with twelve new ones it stays at 9. visibleLimit_ is left alone, so
// pages already opened stay open.
void RhythmOutlinePreview::setStages(QList<RhythmOutlinePreviewStage> stages) {
    stages_ = std::move(stages);
    if (selectedStageIndex_ >= visibleStages().size()) selectedStageIndex_ = 0;
    rebuild();
}

// Limits the stored index to the visible rows. It also gives 0 when there are no stages, so a
// caller must rule out an empty list before indexing with it.
int RhythmOutlinePreview::selectedStageIndex() const {
    const auto visible = static_cast<int>(visibleStages().size());
    return visible == 0 ? 0 : qBound(0, selectedStageIndex_, visible - 1);
}

// Leaves either the empty label or the panes as content_. Without stages, panes_ and loadMore_
// stay null.
void RhythmOutlinePreview::rebuild() {
    if (content_ != nullptr) designPreviewDiscard(content_);
    // These point into the content just discarded, so they are cleared before anything can use
    // them again.
    panes_ = nullptr;
    loadMore_ = nullptr;
    stageTiles_.clear();
    const QList<RhythmOutlinePreviewStage> visible = visibleStages();
    if (visible.isEmpty()) {
        content_ = designPreviewEmptyLabel(emptyMessage_, this);
        content_->setObjectName(QStringLiteral("rhythm-preview-empty"));
        layout()->addWidget(content_);
        return;
    }
    panes_ = new DesignPreviewPanes(kHeight, this);
    // The same widget under its base type, so the next rebuild can discard it without knowing
    // which kind it is.
    content_ = panes_;
    for (int index = 0; index < visible.size(); ++index) {
        DesignPreviewItemTile* tile = buildStageRow(index, visible[index]);
        stageTiles_ << tile;
        panes_->addItem(tile);
    }
    if (hasMoreStages()) {
        loadMore_ = new QPushButton(
            rhythmPreviewText(QStringLiteral("workPlotLoadMore"), QStringLiteral("Load more"), QStringLiteral("加载更多")));
        loadMore_->setObjectName(QStringLiteral("rhythm-preview-load-more"));
        loadMore_->setFlat(true);
        loadMore_->setMinimumHeight(kRhythmPreviewLoadMoreHeight);
        loadMore_->setCursor(Qt::PointingHandCursor);
        connect(loadMore_, &QPushButton::clicked, this, [this] { loadMoreStages(); });
        panes_->setFooter(loadMore_);
    }
    // The list is not empty here, so the index is valid for both the tiles and the stages.
    const int selected = selectedStageIndex();
    stageTiles_[selected]->setSelected(true);
    buildBeatColumn(visible[selected]);
    layout()->addWidget(content_);
}

// Appends the next page without touching the selection or the beat column. With 25 stages the
// limit goes 10, 20, 25, and the third page adds the rows for indices 20 to 24.
void RhythmOutlinePreview::loadMoreStages() {
    const qsizetype shown = visibleStages().size();
    // The cap keeps the loop below inside stages_, as it indexes the full list up to this limit.
    visibleLimit_ = qMin(visibleLimit_ + kStagePageSize, stages_.size());
    // Rows are added below the ones shown, so the list keeps its scroll position.
    for (qsizetype index = shown; index < visibleLimit_; ++index) {
        DesignPreviewItemTile* tile = buildStageRow(static_cast<int>(index), stages_[index]);
        stageTiles_ << tile;
        panes_->addItem(tile);
    }
    // Once the last stage is shown the button has no more to load; the pointer is cleared along
    // with it.
    if (!hasMoreStages() && loadMore_ != nullptr) {
        designPreviewDiscard(loadMore_);
        loadMore_ = nullptr;
    }
}

// Switches the tiles' marks and replaces the beats, so the stage list itself is not rebuilt. Needs
// at least one stage, which holds because it is called from a stage's own tile.
void RhythmOutlinePreview::selectStage(int index) {
    selectedStageIndex_ = index;
    const int selected = selectedStageIndex();
    for (int position = 0; position < stageTiles_.size(); ++position) {
        stageTiles_[position]->setSelected(position == selected);
    }
    // Visible stages are the first part of stages_, so the index means the same in both.
    buildBeatColumn(stages_[selected]);
}

// The row keeps its index in the tap handler. That stays correct because rows are only appended
// until a rebuild replaces all of them.
DesignPreviewItemTile* RhythmOutlinePreview::buildStageRow(int index, const RhythmOutlinePreviewStage& stage) {
    const appearance::AppTheme& theme = cards::cardTheme();
    const QColor& muted = theme.scheme().onSurfaceVariant;
    auto* tile = new DesignPreviewItemTile(stage.title, stage.chapterRangeLabel);
    tile->setObjectName(QStringLiteral("rhythm-preview-stage-") + QString::number(index));
    // Numbers shown to the user start at 1, while object names and selection use the index from 0.
    QLabel* number = panels::panelLabel(QString::number(index + 1), theme.textStyles().bodySmall.pixelSize,
                                        QFont::Normal, muted, nullptr);
    number->setFixedWidth(kRhythmPreviewNumberWidth);
    tile->setLeading(number);

    auto* eye = new QToolButton;
    eye->setObjectName(QStringLiteral("rhythm-preview-stage-preview-") + QString::number(index));
    eye->setAutoRaise(true);
    eye->setFixedSize(kRhythmPreviewEyeButtonSide, kRhythmPreviewEyeButtonSide);
    eye->setIcon(rhythmPreviewEyeIcon(muted, kRhythmPreviewEyeIconSide));
    eye->setIconSize(QSize(kRhythmPreviewEyeIconSide, kRhythmPreviewEyeIconSide));
    eye->setCursor(Qt::PointingHandCursor);
    eye->setToolTip(rhythmPreviewText(QStringLiteral("workPlotPreviewNode"), QStringLiteral("View details"),
                                      QStringLiteral("查看详情")));
    // Copied, because stage refers to an entry of a list that does not outlive the click handler.
    const QString nodeId = stage.nodeId;
    connect(eye, &QToolButton::clicked, this, [this, nodeId] { preview(nodeId); });
    tile->setTrailing(eye);

    // The tap handler is a plain function stored in the tile, without a Qt context object to
    // disconnect it, so it checks for itself that the preview still exists.
    const QPointer<RhythmOutlinePreview> self(this);
    tile->setOnTap([self, index] {
        if (self) self->selectStage(index);
    });
    return tile;
}

// Needs panes_, so rebuild() calls it only after creating them. The heading joins count and word,
// as in "3 beats".
void RhythmOutlinePreview::buildBeatColumn(const RhythmOutlinePreviewStage& stage) {
    DesignPreviewDetail detail;
    detail.title = stage.title;
    detail.count = QString::number(stage.beats.size()) + QLatin1Char(' ') +
                   rhythmPreviewText(QStringLiteral("workPlotBeatCount"), QStringLiteral("beats"),
                                     QStringLiteral("小节奏"));
    for (int index = 0; index < stage.beats.size(); ++index) {
        const RhythmOutlinePreviewBeat& beat = stage.beats[index];
        const QString nodeId = beat.nodeId;
        auto* row = new DesignPreviewDetailRow(beat.title, beat.chapterRangeLabel, [this, nodeId] { preview(nodeId); });
        row->setObjectName(QStringLiteral("rhythm-preview-beat-") + QString::number(index));
        detail.rows << row;
    }
    // Passed along even when there are rows.
    detail.emptyMessage = rhythmPreviewText(QStringLiteral("workPlotNoBeats"), QStringLiteral("This act has no beats yet"),
                                            QStringLiteral("该大节奏还没有小节奏"));
    panes_->showDetail(detail);
}

// Both the eye buttons and the beat rows end here; without a handler the press does nothing.
void RhythmOutlinePreview::preview(const QString& nodeId) const {
    if (onPreviewNode_) onPreviewNode_(nodeId);
}

}  // namespace quillory::library

#include "moc_library_rhythm_outline_preview.cpp"
