/*
 * Lists a work's chapters as fixed-height rows and scrolls the open one towards the middle. A
 * reload starts a coroutine stamped with a new generation number; when the repository answers,
 * showChapters swaps the stored list, rebuilds the rows and emits loaded. Aligning is split in two
 * because row geometry is not ready while rows are being made: alignCurrentChapter records a
 * pending row index, and jumpToAlignment uses it up on a later event loop turn, once the tab is
 * visible. The chapter and list length last aligned for are remembered, so a plain reload leaves
 * the user's scroll position alone.
 */
#include "features/chapter_page/presentation/reader_editor_toc_tab.h"

#include "core/spawn_logged.h"
#include "features/story/domain/chapter_title_formatter.h"
#include "features/story/data/story_workspace_repository.h"
#include "features/story/domain/chapter_numbering.h"
#include "l10n/app_localizations.h"
#include "l10n/word_count_format.h"
#include "shared/appearance/app_icon.h"
#include "shared/cards/elided_label.h"
#include "shared/panels/shared_drawer_empty.h"
#include "shared/panels/shared_drawer_record_tile.h"

#include <QDebug>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace quillory::chapter_page {

namespace {

const QString kTocTabTag = QStringLiteral("[ReaderEditorDrawer] ");
constexpr int kTocCheckSide = 20;
// Only counted when centring a row's texts; it stands for the space between the title and the meta
// line.
constexpr int kTocTitleSubtitleGap = 4;
constexpr qreal kTocSelectedFillOpacity = 0.10;

// Numbers depend on the whole list, since each row goes in with its sort order and kind. Build
// this once per list and reuse it, as showChapters does.
story::ChapterNumbering tocNumberingOf(const std::vector<library::NouvraChapter>& chapters) {
    QList<story::ChapterNumberingRow> rows;
    rows.reserve(qsizetype(chapters.size()));
    for (const library::NouvraChapter& chapter : chapters) {
        rows.append({chapter.id, int(chapter.sortOrder), library::storageValue(chapter.kind)});
    }
    return story::ChapterNumbering::fromRows(rows);
}

// A chapter the numbering gives no number to comes out as 0.
int tocDisplayNumber(const story::ChapterNumbering& numbering, const QString& chapterId) {
    return numbering.displayNumberOfId(chapterId).value_or(0);
}

// A chapter row; the open chapter's sits on a soft accent fill.
class TocChapterRow final : public panels::SharedDrawerRecordTile {
public:
    TocChapterRow(panels::SharedDrawerRecordTileParams params, QColor fill)
        : SharedDrawerRecordTile(std::move(params)), fill_(std::move(fill)) {}

protected:
    // Replaces the base tile's painting, so a row that is not selected draws no background at all.
    void paintEvent(QPaintEvent*) override {
        if (!isSelected()) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill_);
        // The inset keeps fills of touching rows apart: an 88 high row gets an 80 high fill.
        painter.drawRoundedRect(QRectF(rect()).adjusted(8, 4, -8, -4), 12, 12);
    }

private:
    QColor fill_;
};

// Made without a parent; showChapters hands it to the row as its trailing widget.
QWidget* tocCheckMark(const QColor& colour) {
    auto* mark = new QLabel;
    mark->setObjectName(QStringLiteral("reader-editor-toc-check"));
    mark->setPixmap(appearance::AppIcon::icon(appearance::AppIconRole::check, colour, kTocCheckSide)
                        .pixmap(QSize(kTocCheckSide, kTocCheckSide)));
    mark->setFixedSize(kTocCheckSide, kTocCheckSide);
    return mark;
}

// The texts sit in the middle of the fixed row height.
void tocCenterRowTexts(panels::SharedDrawerRecordTile* tile) {
    int content = tile->titleLabel()->sizeHint().height();
    if (tile->metaLabel()) content += kTocTitleSubtitleGap + tile->metaLabel()->sizeHint().height();
    const int vertical = std::max(0, (ReaderEditorTocTab::kRowExtent - content) / 2);
    QMargins margins = tile->layout()->contentsMargins();
    margins.setTop(vertical);
    margins.setBottom(std::max(0, ReaderEditorTocTab::kRowExtent - content - vertical));
    tile->layout()->setContentsMargins(margins);
}

void tocClearRows(QVBoxLayout* rows) {
    // The closing stretch stays.
    while (rows->count() > 1) {
        QLayoutItem* item = rows->takeAt(0);
        // Deleting a layout item does not delete its widget, so both are released. The widget goes
        // later because a row may still be running its own tap handler.
        if (QWidget* widget = item->widget()) widget->deleteLater();
        delete item;
    }
}

// Shown at once, not on the layout's next turn, so the alignment measures every row.
void tocAddRow(QVBoxLayout* rows, QWidget* row) {
    rows->insertWidget(rows->count() - 1, row);
    row->show();
}

}  // namespace

int resolveDisplayChapterNumber(const std::vector<library::NouvraChapter>& chapters, int index) {
    // Checked before indexing, so an empty list or a negative index gives 0.
    if (index < 0 || index >= int(chapters.size())) return 0;
    return tocDisplayNumber(tocNumberingOf(chapters), chapters[std::size_t(index)].id);
}

ReaderEditorTocTab::ReaderEditorTocTab(ReaderEditorTocTabParams params, QWidget* parent)
    : QWidget(parent), params_(std::move(params)) {
    setObjectName(QStringLiteral("reader-editor-toc-tab"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("reader-editor-toc-scroll"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    auto* column = new QWidget(scroll_);
    column->setAutoFillBackground(false);
    // Rows touch and start at the top, so row i begins at i times the row extent.
    rows_ = new QVBoxLayout(column);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(0);
    rows_->addStretch();
    scroll_->setWidget(column);
    outer->addWidget(scroll_);
    // Gives the tab its empty state before the first listing arrives. This call also sets loaded_,
    // which is why the flag is put back to false before reload starts.
    showChapters({});
    loaded_ = false;
    reload();
}

void ReaderEditorTocTab::setParams(ReaderEditorTocTabParams params) {
    // Compared before params_ is overwritten. When work and chapter stay the same, the alignment
    // record survives and the reload does not move the view.
    if (params.workId != params_.workId || params.chapterId != params_.chapterId) {
        alignedChapterId_.reset();
        alignedLength_ = -1;
        pendingAlignment_.reset();
    }
    params_ = std::move(params);
    reload();
}

void ReaderEditorTocTab::reload() {
    // The increment makes every listing still under way stale, so its result is dropped when it
    // arrives.
    spawnLogged(load(this, ++generation_), kTocTabTag + QStringLiteral("contents failed: "));
}

QCoro::Task<void> ReaderEditorTocTab::load(QPointer<ReaderEditorTocTab> tab, int generation) {
    if (!tab) co_return;
    // Shared ownership keeps the repository alive across the wait even if the tab is destroyed
    // meanwhile. Without a repository the list is simply empty.
    const std::shared_ptr<story::StoryWorkspaceRepository> repository = tab->params_.repository;
    std::vector<library::NouvraChapter> chapters;
    if (repository) {
        try {
            QCoro::Task<std::vector<library::NouvraChapter>> listing = repository->listChapters(tab->params_.workId);
            chapters = co_await listing;
        } catch (const std::exception& error) {
            // The empty state says enough; the reason is only logged.
            qWarning().noquote().nospace() << kTocTabTag << "contents listing failed: " << error.what();
            chapters.clear();
        }
    }
    // The tab may have been destroyed or reloaded during the wait. If listing 1 finishes after
    // listing 2 was started, 1 differs from generation_ and leaves without touching the rows or
    // emitting loaded.
    if (!tab || generation != tab->generation_) co_return;
    tab->showChapters(std::move(chapters));
}

void ReaderEditorTocTab::showChapters(std::vector<library::NouvraChapter> chapters) {
    chapters_ = std::move(chapters);
    loaded_ = true;
    tocClearRows(rows_);
    const panels::SharedDrawerColors colors = params_.colors.shared();
    if (chapters_.empty()) {
        auto* empty = new panels::SharedDrawerEmpty(colors, l10n::AppLocalizations::of().writerNoChapters());
        empty->setObjectName(QStringLiteral("reader-editor-toc-empty"));
        tocAddRow(rows_, empty);
        Q_EMIT loaded();
        return;
    }
    // May run before the rows exist, because it only notes the index and queues the jump for a
    // later turn.
    alignCurrentChapter();
    const QString language =
        params_.languageCode.isEmpty() ? l10n::AppLocalizations::of().languageCode() : params_.languageCode;
    const story::ChapterNumbering numbering = tocNumberingOf(chapters_);
    for (const library::NouvraChapter& chapter : chapters_) {
        const bool here = chapter.id == params_.chapterId;
        panels::SharedDrawerRecordTileParams row;
        row.colors = colors;
        row.title = library::formatChapterTitle(params_.autoChapterNumbering, tocDisplayNumber(numbering, chapter.id),
                                       chapter.kind, language, params_.chapterNumberStyle, chapter.title);
        row.metaLine = l10n::formatWordCountStandalone(chapter.wordCount, language);
        row.trailing = here ? tocCheckMark(colors.accent) : nullptr;
        row.selected = here;
        // The zero top and bottom are replaced by tocCenterRowTexts; only the 20 at each side
        // stays.
        row.contentInsets = QMargins(20, 0, 20, 0);
        // The id is copied because chapters_ is replaced on the next listing. The callback is
        // looked up at tap time, so one set later through setParams is used.
        row.onTap = [this, id = chapter.id] {
            if (params_.selectChapter) params_.selectChapter(id);
        };
        QColor fill = colors.accent;
        fill.setAlphaF(kTocSelectedFillOpacity);
        auto* tile = new TocChapterRow(std::move(row), fill);
        tile->setObjectName(QStringLiteral("reader-editor-toc-row"));
        tile->setProperty("chapterId", chapter.id);
        tile->setFixedHeight(kRowExtent);
        tocCenterRowTexts(tile);
        tocAddRow(rows_, tile);
    }
    Q_EMIT loaded();
}

void ReaderEditorTocTab::alignCurrentChapter() {
    const auto found = std::find_if(chapters_.begin(), chapters_.end(), [this](const library::NouvraChapter& chapter) {
        return chapter.id == params_.chapterId;
    });
    if (found == chapters_.end()) return;
    const int length = int(chapters_.size());
    // A different length aligns again, as added or removed chapters shift the rows: going from 12
    // to 13 chapters scrolls once more, while another listing of 12 does not.
    if (alignedChapterId_ == params_.chapterId && alignedLength_ == length) return;
    alignedChapterId_ = params_.chapterId;
    alignedLength_ = length;
    pendingAlignment_ = int(found - chapters_.begin());
    scheduleAlignment();
}

void ReaderEditorTocTab::scheduleAlignment() {
    // After the new rows are laid out.
    QTimer::singleShot(0, this, [this] { jumpToAlignment(); });
}

void ReaderEditorTocTab::jumpToAlignment() {
    // A hidden tab aligns when it is shown.
    if (!pendingAlignment_ || !isVisible()) return;
    // Taking the index out means that further queued jumps find nothing and return.
    const int index = *std::exchange(pendingAlignment_, std::nullopt);
    // The range may not yet know the new rows: lay them out and let the area
    // measure them again (setting the flag recomputes its scroll bars).
    if (QWidget* column = scroll_->widget(); column && column->layout()) column->layout()->activate();
    scroll_->setWidgetResizable(true);
    QScrollBar* bar = scroll_->verticalScrollBar();
    const int viewport = scroll_->viewport()->height();
    // The row's top is moved down by half of the free height. Row 10 in a 600 high viewport gives
    // 880 - 256 = 624; row 2 gives 176 - 256 = -80, which the clamp turns into 0. Rows near the
    // end stop at the bar's maximum.
    const int target = index * kRowExtent - std::max((viewport - kRowExtent) / 2, 0);
    bar->setValue(std::clamp(target, 0, bar->maximum()));
}

void ReaderEditorTocTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Queued rather than done here, so the jump measures the viewport after the show has been
    // handled.
    if (pendingAlignment_) scheduleAlignment();
}

}  // namespace quillory::chapter_page

#include "moc_reader_editor_toc_tab.cpp"
