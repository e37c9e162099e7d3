/*
 * Shows the chapters of a work from a live query as a paged, sortable list. Each successful run of
 * the query replaces one shared snapshot, rebuilds the numbering for it and runs the layout, which
 * chooses between a busy indicator, an empty card and the list. Paging and sorting change only a
 * count or a flag and run the same layout again. Tiles are kept by chapter id from one layout to
 * the next, and the panel places and frames them without a Qt layout.
 */
#include "features/library/presentation/library_work_chapter_list.h"
#include "shared/appearance/app_icon.h"

#include "features/library/presentation/library_labels.h"
#include "features/library/presentation/library_time_ago.h"
#include "features/story/data/story_workspace_repository.h"
#include "features/story/domain/chapter_numbering.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "l10n/word_count_format.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/app_busy_indicator.h"

#include <QDateTime>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quillory::library {
namespace {

// The panel places its tiles by this fixed height, so it never has to ask a tile for its size.
// With the divider the step from one tile to the next is 67 px.
constexpr int kChapterTileHeight = 66;
// Shared by the tile texts and the dividers, so both start on the same vertical line.
constexpr int kChapterTileInset = 18;
constexpr int kChapterCardRadius = 24;
constexpr int kChapterActionsSide = 36;
constexpr int kChapterSectionGap = 12;

using ChapterList = std::vector<NouvraChapter>;

bool chapterListChinese() { return l10n::AppLocalizations::of().languageCode() == u"zh"; }

// A theme without a valid card colour falls back to the plain surface colour.
QColor chapterCardFill(const appearance::AppTheme& theme) {
    return theme.tokens().card.isValid() ? theme.tokens().card : theme.scheme().surface;
}

// An arrow along the list: up for newest first, down for oldest first.
QIcon chapterSortArrowIcon(bool up, const QColor& colour) {
    return appearance::AppIcon::icon(
        up ? appearance::AppIconRole::arrowUp : appearance::AppIconRole::arrowDown, colour, 20);
}

QIcon chapterUploadIcon(const QColor& colour) {
    return appearance::AppIcon::icon(appearance::AppIconRole::upload, colour, 18);
}

QString chapterCountLabelText(qsizetype count, bool chinese) {
    if (chinese) return QStringLiteral("共 %1 章").arg(count);
    // Only a count of exactly 1 takes the singular, so 0 reads "0 chapters".
    return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? QStringLiteral("chapter") : QStringLiteral("chapters"));
}

QString chapterLoadMoreText(qsizetype remaining, bool chinese) {
    if (chinese) return QStringLiteral("加载更多（还有 %1 章）").arg(remaining);
    return QStringLiteral("Load more (%1 left)").arg(remaining);
}

// One set is shared by all tiles of a list instead of three functions being copied into each. An
// empty function means that the action is not offered.
struct ChapterTileActions {
    std::function<void(const NouvraChapter&)> onTap;
    std::function<void(const NouvraChapter&)> onEdit;
    std::function<void(const NouvraChapter&)> onDelete;
};

// One chapter: its title over the time since its last change, its words at
// the end and the actions menu. Painted, not laid out, so a page of 200
// builds quickly.
class ChapterListTile final : public QWidget {
public:
    ChapterListTile(std::shared_ptr<const ChapterTileActions> actions, QWidget* parent)
        : QWidget(parent), actions_(std::move(actions)) {
        // Makes Qt send the hover enter and leave events that event() turns into repaints.
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
        if (actions_->onEdit || actions_->onDelete) addActionsButton();
    }

    const NouvraChapter& chapter() const { return chapter_; }

    // The texts follow the chapter, its number and the time now.
    void present(const NouvraChapter& chapter, bool first, bool last, const QString& title,
              const QString& timeAgo, const QString& words) {
        // Has to be read before the chapter is overwritten. A kept tile usually gets the same id
        // again, and then the object names need no update.
        const bool renamed = chapter.id != chapter_.id;
        chapter_ = chapter;
        first_ = first;
        last_ = last;
        title_ = title;
        timeAgo_ = timeAgo;
        words_ = words;
        if (renamed) {
            setObjectName(QStringLiteral("chapter-tile-") + chapter.id);
            if (actionsButton_ != nullptr) actionsButton_->setObjectName(QStringLiteral("chapter-actions-") + chapter.id);
        }
        // The title is painted, not held in a label, so assistive tools learn it only through this
        // name.
        setAccessibleName(title_);
        update();
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        if (actionsButton_ == nullptr) return;
        // Stands 8 px from the right edge and centred in height: in a tile of 400 by 66 px the 36
        // px button sits at x 356, y 15.
        actionsButton_->move(width() - kChapterActionsSide - 8, (height() - kChapterActionsSide) / 2);
    }

    bool event(QEvent* event) override {
        if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) update();
        return QWidget::event(event);
    }

    void mousePressEvent(QMouseEvent* event) override {
        // Any other button clears the flag, so only a left press can start a tap. The base class
        // is not called, and the event stays accepted so that the release arrives here.
        pressed_ = event->button() == Qt::LeftButton;
        update();
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        // A press that is dragged off the tile and released outside does not count as a tap.
        const bool tapped = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
        pressed_ = false;
        update();
        if (!tapped || !actions_->onTap) return;
        // The host may take the list away in its answer.
        const std::shared_ptr<const ChapterTileActions> actions = actions_;
        // Copied along with the actions so that the callback's argument outlives the tile. The
        // call comes last, and no member is read after it.
        const NouvraChapter chapter = chapter_;
        actions->onTap(chapter);
    }

    void paintEvent(QPaintEvent*) override {
        const appearance::AppTheme& theme = cards::cardTheme();
        const appearance::AppColorScheme& scheme = theme.scheme();
        QPainter painter(this);
        if (pressed_ || underMouse()) paintInk(painter, appearance::withAlpha(scheme.onSurface, pressed_ ? 0.10 : 0.05));

        // The right end of the word count. With the button 50 px are kept free, which at a width
        // of 400 ends the text at 350, 6 px before the button at 356; without it the text ends at
        // 382.
        const int right = width() - (actionsButton_ != nullptr ? kChapterActionsSide + 14 : kChapterTileInset);
        QFont wordsFont = font();
        wordsFont.setPixelSize(theme.textStyles().bodySmall.pixelSize);
        const QFontMetrics wordsMetrics(wordsFont);
        const int wordsWidth = wordsMetrics.horizontalAdvance(words_);
        painter.setFont(wordsFont);
        painter.setPen(scheme.onSurfaceVariant);
        painter.drawText(QRect(right - wordsWidth, 0, wordsWidth, height()), Qt::AlignVCenter | Qt::AlignRight,
                         words_);

        // What the word count leaves for the title and the time. At a width of 400 with the button
        // and 60 px of words it is 350 - 60 - 12 - 18 = 260. In a very narrow tile it stops at 0
        // instead of going negative.
        const int textWidth = std::max(0, right - wordsWidth - 12 - kChapterTileInset);
        QFont titleFont = font();
        titleFont.setPixelSize(theme.textStyles().bodyMedium.pixelSize);
        titleFont.setWeight(QFont::DemiBold);
        const QFontMetrics titleMetrics(titleFont);
        const int gap = 4;
        // Title, gap and time are centred as one block, so both lines shift together when the font
        // sizes change.
        const int block = titleMetrics.height() + gap + wordsMetrics.height();
        const int top = (height() - block) / 2;
        painter.setFont(titleFont);
        painter.setPen(scheme.onSurface);
        painter.drawText(QRect(kChapterTileInset, top, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         titleMetrics.elidedText(title_, Qt::ElideRight, textWidth));
        painter.setFont(wordsFont);
        painter.setPen(scheme.onSurfaceVariant);
        painter.drawText(QRect(kChapterTileInset, top + titleMetrics.height() + gap, textWidth, wordsMetrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, wordsMetrics.elidedText(timeAgo_, Qt::ElideRight, textWidth));
    }

private:
    // The hover wash; the first and last tiles follow the card's corners.
    void paintInk(QPainter& painter, const QColor& colour) const {
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        const qreal top = first_ ? kChapterCardRadius : 0;
        const qreal bottom = last_ ? kChapterCardRadius : 0;
        QPainterPath path;
        path.moveTo(box.left(), box.top() + top);
        if (top > 0) path.arcTo(QRectF(box.left(), box.top(), 2 * top, 2 * top), 180, -90);
        path.lineTo(box.right() - top, box.top());
        if (top > 0) path.arcTo(QRectF(box.right() - 2 * top, box.top(), 2 * top, 2 * top), 90, -90);
        path.lineTo(box.right(), box.bottom() - bottom);
        if (bottom > 0) path.arcTo(QRectF(box.right() - 2 * bottom, box.bottom() - 2 * bottom, 2 * bottom, 2 * bottom), 0, -90);
        path.lineTo(box.left() + bottom, box.bottom());
        if (bottom > 0) path.arcTo(QRectF(box.left(), box.bottom() - 2 * bottom, 2 * bottom, 2 * bottom), 270, -90);
        path.closeSubpath();
        painter.fillPath(path, colour);
        // Set back so that the texts drawn after the wash are painted with the hint as it was
        // before.
        painter.setRenderHint(QPainter::Antialiasing, false);
    }

    void addActionsButton() {
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        const QString more = texts.languageCode() == u"zh" ? QStringLiteral("更多") : QStringLiteral("More");
        actionsButton_ = new QToolButton(this);
        actionsButton_->setAutoRaise(true);
        actionsButton_->setCursor(Qt::PointingHandCursor);
        actionsButton_->setFixedSize(kChapterActionsSide, kChapterActionsSide);
        actionsButton_->setIconSize(QSize(20, 20));
        actionsButton_->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::more,
                                                          cards::cardTheme().scheme().onSurfaceVariant, 20));
        actionsButton_->setToolTip(more);
        actionsButton_->setAccessibleName(more);
        connect(actionsButton_, &QToolButton::clicked, this, [this] { openMenu(); });
    }

    // Built on first use: most tiles never open theirs.
    void openMenu() {
        // The button owns the menu, so it goes when the tile goes. It is kept after the first use
        // and its entries do not change, as the shared actions are constant.
        if (menu_ == nullptr) {
            const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
            const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
            menu_ = new QMenu(actionsButton_);
            menu_->setObjectName(QStringLiteral("chapter-actions-menu"));
            // Takes a pointer to the member that holds the callback, so one helper serves both
            // entries.
            auto add = [this](const QString& key, const QIcon& icon, const QString& label,
                              std::function<void(const NouvraChapter&)> ChapterTileActions::*member) {
                QAction* action = menu_->addAction(icon, label);
                action->setObjectName(key);
                // Reads the chapter when the entry is chosen, not when the menu was built, so a
                // tile that was presented again passes its current data. Both locals are copies,
                // because the callback may lead to this tile being deleted.
                connect(action, &QAction::triggered, this, [this, member] {
                    const std::shared_ptr<const ChapterTileActions> actions = actions_;
                    const NouvraChapter chapter = chapter_;
                    ((*actions).*member)(chapter);
                });
            };
            if (actions_->onEdit) {
                add(QStringLiteral("edit"),
                    appearance::AppIcon::icon(appearance::AppIconRole::pencil, scheme.onSurfaceVariant, 20),
                    l10n::textOf(QStringLiteral("libraryEditChapterAction")), &ChapterTileActions::onEdit);
            }
            if (actions_->onDelete) {
                add(QStringLiteral("delete"),
                    appearance::AppIcon::icon(appearance::AppIconRole::trash, scheme.error, 20),
                    texts.actionDeletePermanently(), &ChapterTileActions::onDelete);
            }
        }
        // Opens below the button and returns at once; the choice arrives later through the
        // actions' signals.
        menu_->popup(actionsButton_->mapToGlobal(QPoint(0, actionsButton_->height())));
    }

    std::shared_ptr<const ChapterTileActions> actions_;
    NouvraChapter chapter_;
    bool first_ = false;
    bool last_ = false;
    bool pressed_ = false;
    QString title_;
    QString timeAgo_;
    QString words_;
    QToolButton* actionsButton_ = nullptr;
    QMenu* menu_ = nullptr;
};

// The outlined card of the visible tiles, stacked with 1-pixel dividers
// inset at both ends; it places its tiles itself.
class ChapterListPanel final : public QWidget {
public:
    explicit ChapterListPanel(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("chapter-list-panel"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    const std::vector<ChapterListTile*>& tiles() const { return tiles_; }

    // Replaces the list without deleting anything: whoever drops a tile has to delete it. The size
    // hint depends on the number of tiles, so the layout around the panel must be told.
    void setTiles(std::vector<ChapterListTile*> tiles) {
        tiles_ = std::move(tiles);
        placeTiles();
        updateGeometry();
        update();
    }

    QSize sizeHint() const override {
        const int count = int(tiles_.size());
        // One divider fewer than tiles: 3 tiles need 3 * 66 + 2 = 200 px. The zero case is
        // separate because the formula would give -1.
        return {2 * kChapterTileInset, count == 0 ? 0 : count * kChapterTileHeight + count - 1};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent*) override { placeTiles(); }

    void paintEvent(QPaintEvent*) override {
        const appearance::AppTheme& theme = cards::cardTheme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(theme.scheme().outlineVariant, 1));
        painter.setBrush(chapterCardFill(theme));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kChapterCardRadius, kChapterCardRadius);
        // Switched off for the dividers, so that each fills exactly one row of pixels.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.scheme().outlineVariant);
        for (std::size_t index = 1; index < tiles_.size(); ++index) {
            // The row just above tile number index: the first divider is at 67 - 1 = 66, right
            // below the first tile, which covers rows 0 to 65. This must match the step used in
            // placeTiles().
            const int y = int(index) * (kChapterTileHeight + 1) - 1;
            painter.drawRect(QRect(kChapterTileInset, y, std::max(0, width() - 2 * kChapterTileInset), 1));
        }
    }

private:
    void placeTiles() {
        for (std::size_t index = 0; index < tiles_.size(); ++index) {
            // The free row between two tiles is where the panel's own divider shows; the tiles
            // would cover it if they touched.
            tiles_[index]->setGeometry(0, int(index) * (kChapterTileHeight + 1), width(), kChapterTileHeight);
        }
    }

    std::vector<ChapterListTile*> tiles_;
};

// The card without chapters: a note, the title, the hint and the buttons of
// the actions given.
QWidget* chapterListEmptyState(const LibraryWorkChapterListInputs& inputs) {
    const appearance::AppTheme& theme = cards::cardTheme();
    const appearance::AppColorScheme& scheme = theme.scheme();
    // Made without a parent; the caller has to give it one, which then owns it and everything
    // inside.
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("work-chapters-empty"));
    card->setProperty("appRole", QStringLiteral("card"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(24, 28, 24, 28);
    column->setSpacing(10);
    auto* icon = new QLabel(card);
    icon->setPixmap(appearance::AppIcon::icon(appearance::AppIconRole::notesPage, scheme.onSurfaceVariant, 40)
                        .pixmap(40, 40));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto* title = new QLabel(l10n::textOf(QStringLiteral("libraryContinueNoChapter")), card);
    title->setObjectName(QStringLiteral("work-chapters-empty-title"));
    title->setProperty("appText", QStringLiteral("titleMedium"));
    column->addWidget(title, 0, Qt::AlignHCenter);
    auto* hint = new QLabel(l10n::textOf(QStringLiteral("libraryWorkEmptyChaptersHint")), card);
    hint->setProperty("appText", QStringLiteral("bodyMedium"));
    hint->setAlignment(Qt::AlignHCenter);
    hint->setWordWrap(true);
    column->addWidget(hint);
    // With neither action the card ends after the hint, without an empty row of buttons below it.
    if (!inputs.onAddChapter && !inputs.onImportDraft) return card;

    column->addSpacing(6);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    if (inputs.onAddChapter) {
        auto* add =
            new QPushButton(appearance::AppIcon::icon(appearance::AppIconRole::add, scheme.onPrimary, 18),
                            l10n::textOf(QStringLiteral("libraryWriteFirstChapter")), card);
        add->setObjectName(QStringLiteral("work-empty-add-chapter"));
        // The connection holds its own copy of the function, so the button does not depend on the
        // inputs passed in.
        QObject::connect(add, &QPushButton::clicked, card, [action = inputs.onAddChapter] { action(); });
        row->addWidget(add);
    }
    if (inputs.onImportDraft) {
        auto* import = new QPushButton(chapterUploadIcon(scheme.primary), l10n::textOf(QStringLiteral("libraryImportDraftAction")), card);
        import->setObjectName(QStringLiteral("work-empty-import"));
        import->setProperty("appButton", QStringLiteral("outlined"));
        QObject::connect(import, &QPushButton::clicked, card, [action = inputs.onImportDraft] { action(); });
        row->addWidget(import);
    }
    row->addStretch(1);
    column->addLayout(row);
    return card;
}

}  // namespace

// Everything the list remembers between layouts. The widget pointers stay null until layOut()
// first needs them, and the header, count label and sort toggle stay null for good in a list that
// is not multi-chapter.
struct LibraryWorkChapterList::State {
    LibraryWorkChapterListInputs inputs;
    std::shared_ptr<const ChapterTileActions> tileActions;
    story::StoryWorkspaceRepository::Stream<NouvraChapter> stream;
    // Number of query runs already handled; it tells a new result from a repeated signal.
    int takenRuns = 0;
    // The last delivered list; the numbering belongs to it.
    std::shared_ptr<const ChapterList> chapters;
    // Kept only to compare addresses and never dereferenced, so it may point to a list that has
    // been released.
    const ChapterList* numberedFor = nullptr;
    story::ChapterNumbering numbering;
    int numberingBuilds = 0;
    int visibleCount = LibraryWorkChapterList::kPageSize;
    bool descending = false;

    QVBoxLayout* column = nullptr;
    controls::AppBusyIndicator* progress = nullptr;
    QWidget* empty = nullptr;
    QWidget* header = nullptr;
    QLabel* countLabel = nullptr;
    QToolButton* sortToggle = nullptr;
    ChapterListPanel* panel = nullptr;
    QPushButton* loadMore = nullptr;

    void numberingFor(const ChapterList& list);
    int displayNumberOf(const QString& chapterId) const {
        // An id that the numbering does not know gives 0.
        return numbering.displayNumberOfId(chapterId).value_or(0);
    }
    void buildChapterWidgets(LibraryWorkChapterList* owner);
    void layOut(LibraryWorkChapterList* owner);
    void layOutTiles();
    void updateSortToggle();
};

void LibraryWorkChapterList::State::numberingFor(const ChapterList& list) {
    // The same list is numbered only once. A new snapshot is created while the old one is still
    // held, so the two cannot share an address and be mistaken for each other.
    if (numberedFor == &list) return;
    QList<story::ChapterNumberingRow> rows;
    rows.reserve(qsizetype(list.size()));
    // Takes in all chapters, not only the visible ones, so a chapter keeps its number when pages
    // are added or the order is turned.
    for (const NouvraChapter& chapter : list) {
        rows.append({chapter.id, int(chapter.sortOrder), storageValue(chapter.kind)});
    }
    numbering = story::ChapterNumbering::fromRows(rows);
    numberedFor = &list;
    ++numberingBuilds;
}

// Runs once, when the first non-empty list arrives. The order of the calls fixes the order on
// screen: header, the caller's widget, panel, then the button for more.
void LibraryWorkChapterList::State::buildChapterWidgets(LibraryWorkChapterList* owner) {
    if (inputs.multiChapter) {
        header = new QWidget(owner);
        header->setObjectName(QStringLiteral("chapter-section-header"));
        auto* row = new QHBoxLayout(header);
        row->setContentsMargins(4, 0, 0, 0);
        countLabel = new QLabel(header);
        countLabel->setObjectName(QStringLiteral("chapter-section-count"));
        countLabel->setProperty("appText", QStringLiteral("titleMedium"));
        row->addWidget(countLabel);
        row->addStretch(1);
        sortToggle = new QToolButton(header);
        sortToggle->setObjectName(QStringLiteral("chapter-sort-toggle"));
        sortToggle->setAutoRaise(true);
        sortToggle->setCursor(Qt::PointingHandCursor);
        sortToggle->setFixedSize(36, 36);
        sortToggle->setIconSize(QSize(20, 20));
        // Goes through the public method, so a click also reports the new order to the host.
        QObject::connect(sortToggle, &QToolButton::clicked, owner, [owner] { owner->toggleSortOrder(); });
        row->addWidget(sortToggle);
        column->addWidget(header);
        column->addSpacing(kChapterSectionGap);
    }
    if (inputs.aboveChapters != nullptr) {
        // Reparenting hands the caller's widget to the list, which deletes it with its other
        // children.
        inputs.aboveChapters->setParent(owner);
        column->addWidget(inputs.aboveChapters);
        column->addSpacing(16);
    }
    panel = new ChapterListPanel(owner);
    column->addWidget(panel);
    loadMore = new QPushButton(owner);
    loadMore->setObjectName(QStringLiteral("chapter-load-more"));
    loadMore->setFlat(true);
    loadMore->setCursor(Qt::PointingHandCursor);
    QObject::connect(loadMore, &QPushButton::clicked, owner, [owner] { owner->loadMore(); });
    column->addWidget(loadMore, 0, Qt::AlignHCenter);
    column->addSpacing(24);
}

void LibraryWorkChapterList::State::updateSortToggle() {
    if (sortToggle == nullptr) return;
    const bool chinese = chapterListChinese();
    // The tip names the order that is in force now, not the one a click would bring.
    const QString tip = descending ? (chinese ? QStringLiteral("倒序排列") : QStringLiteral("Newest first"))
                                   : (chinese ? QStringLiteral("正序排列") : QStringLiteral("Oldest first"));
    sortToggle->setToolTip(tip);
    sortToggle->setAccessibleName(tip);
    sortToggle->setIcon(chapterSortArrowIcon(descending, cards::cardTheme().scheme().onSurfaceVariant));
}

// Needs a delivered list and a built panel; layOut() calls it only when both are there.
void LibraryWorkChapterList::State::layOutTiles() {
    const ChapterList& list = *chapters;
    const qsizetype total = qsizetype(list.size());
    // The wanted count can exceed the list, as with a short list on its first page, so it is
    // limited here on each layout.
    const qsizetype shown = std::min<qsizetype>(visibleCount, total);
    // The slice is the start of the list ascending and its end descending.
    const qsizetype sliceStart = descending ? total - shown : 0;

    // Tiles of chapters still shown are kept; the others go.
    QHash<QString, ChapterListTile*> previous;
    // Keyed by chapter id, so a tile follows its chapter even when its position changes.
    for (ChapterListTile* tile : panel->tiles()) previous.insert(tile->chapter().id, tile);
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const QString language = texts.languageCode();
    // Read once, so that all rows measure their age from the same moment.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    std::vector<ChapterListTile*> tiles;
    tiles.reserve(std::size_t(shown));
    for (qsizetype position = 0; position < shown; ++position) {
        // Descending reads the slice backwards. With 5 chapters and 3 visible the slice starts at
        // 2, and positions 0, 1 and 2 give the indexes 4, 3 and 2; ascending they give 0, 1 and 2.
        const NouvraChapter& chapter = list[std::size_t(descending ? sliceStart + shown - 1 - position : position)];
        // Taking the tile out of the map leaves behind just those whose chapters are no longer
        // shown.
        ChapterListTile* tile = previous.take(chapter.id);
        if (tile == nullptr) tile = new ChapterListTile(tileActions, panel);
        const int number = displayNumberOf(chapter.id);
        // A kept tile is presented again too, since its title, number, age or place may have
        // changed. First and last refer to the visible part, so the bottom corners of the hover
        // wash stay round even when more chapters can be loaded.
        tile->present(chapter, position == 0, position == shown - 1,
                   formatChapterTitle(inputs.autoChapterNumbering, number, language, inputs.chapterNumberStyle,
                                      chapter.title, chapter.kind),
                   libraryTimeAgo(chapter.updatedAt, now, language),
                   texts.chapterWords(l10n::formatWordCount(chapter.wordCount)));
        tiles.push_back(tile);
    }
    // The panel still holds these pointers at this moment, so the new list must be set directly
    // afterwards, before anything can paint or place the tiles.
    qDeleteAll(previous);
    panel->setTiles(std::move(tiles));
    // Qt keeps a child hidden when it is added to a parent that is already visible, so new tiles
    // have to be shown explicitly.
    for (ChapterListTile* tile : panel->tiles()) tile->setVisible(true);

    // Chapters not shown yet: 450 in total with 200 visible leave 250, and at 0 the button goes
    // away.
    const qsizetype remaining = total - shown;
    loadMore->setVisible(remaining > 0);
    if (remaining > 0) loadMore->setText(chapterLoadMoreText(remaining, chapterListChinese()));
}

// Exactly one of three cases holds: no list delivered yet, an empty list, or a list with chapters.
// Widgets are created the first time their case occurs and later only shown or hidden, so the work
// can move between empty and filled without rebuilding them.
void LibraryWorkChapterList::State::layOut(LibraryWorkChapterList* owner) {
    const bool waiting = chapters == nullptr;
    const bool none = !waiting && chapters->empty();
    if (waiting && progress == nullptr) {
        progress = new controls::AppBusyIndicator(28, owner);
        progress->setObjectName(QStringLiteral("chapter-list-progress"));
        column->addWidget(progress, 0, Qt::AlignCenter);
    }
    if (progress != nullptr) progress->setVisible(waiting);
    if (none && empty == nullptr) {
        empty = chapterListEmptyState(inputs);
        empty->setParent(owner);
        // Placed at the top because the panel and its companions may already be in the column,
        // hidden, when the last chapter is removed.
        column->insertWidget(0, empty, 0, Qt::AlignTop);
    }
    if (empty != nullptr) empty->setVisible(none);
    const bool listed = !waiting && !none;
    if (listed && panel == nullptr) buildChapterWidgets(owner);
    // Until a first chapter has arrived there is nothing further to arrange.
    if (panel == nullptr) return;
    // The header and the caller's widget are optional, hence the null test. The button for more is
    // left out because its visibility also depends on how many chapters remain.
    for (QWidget* part : {header, inputs.aboveChapters, static_cast<QWidget*>(panel)}) {
        if (part != nullptr) part->setVisible(listed);
    }
    if (!listed) {
        loadMore->setVisible(false);
        return;
    }
    if (countLabel != nullptr) countLabel->setText(chapterCountLabelText(qsizetype(chapters->size()), chapterListChinese()));
    updateSortToggle();
    layOutTiles();
}

LibraryWorkChapterList::LibraryWorkChapterList(LibraryWorkChapterListInputs inputs, QWidget* parent)
    : QWidget(parent), state_(std::make_unique<State>()) {
    setObjectName(QStringLiteral("work-chapter-list"));
    State& s = *state_;
    s.inputs = std::move(inputs);
    s.descending = s.inputs.preferDescendingSort;
    // Copied from the inputs once, so the tiles can hold these functions without reaching into the
    // state.
    s.tileActions = std::make_shared<const ChapterTileActions>(
        ChapterTileActions{s.inputs.onTapChapter, s.inputs.onEditChapter, s.inputs.onDeleteChapter});
    s.column = new QVBoxLayout(this);
    s.column->setContentsMargins(0, 0, 0, 0);
    s.column->setSpacing(0);
    // Runs before the query is opened, so the busy indicator is there from the start.
    s.layOut(this);
    if (!s.inputs.repository) return;
    s.stream = s.inputs.repository->watchChapters(s.inputs.workId);
    auto take = [this] {
        State& state = *state_;
        const int runs = state.stream->completedRuns();
        // Acts once per completed run: the queued call below and the signal may both report the
        // same one, and the second then finds nothing new.
        if (runs == state.takenRuns) return;
        // Set before the result is examined, so a failed run counts as handled as well.
        state.takenRuns = runs;
        // A failed run keeps what is on screen.
        if (state.stream->error() || !state.stream->value()) return;
        // The list is copied into a snapshot of its own, so later layouts for paging and sorting
        // do not depend on the stream's current value.
        state.chapters = std::make_shared<const ChapterList>(*state.stream->value());
        // Must come before the layout, which looks up the number of each tile.
        state.numberingFor(*state.chapters);
        state.layOut(this);
        Q_EMIT chaptersShown();
    };
    connect(s.stream.get(), &database::LiveQueryBase::updated, this, take);
    // A run that finished before the connection was made would send no signal to this list.
    // Queuing the call lets the constructor return first, so the owner can connect to
    // chaptersShown(), and Qt drops it if the list is destroyed before then.
    if (s.stream->completedRuns() > 0) QMetaObject::invokeMethod(this, take, Qt::QueuedConnection);
}

// Defined here because the unique pointer needs the complete State type to delete it.
LibraryWorkChapterList::~LibraryWorkChapterList() = default;

// Null until a run has succeeded, and then valid only until the next delivery replaces the
// snapshot.
const std::vector<NouvraChapter>* LibraryWorkChapterList::lastChapters() const { return state_->chapters.get(); }

int LibraryWorkChapterList::visibleCount() const { return state_->visibleCount; }

bool LibraryWorkChapterList::descending() const { return state_->descending; }

// Rises with each new snapshot but not with paging or sorting, which reuse the numbering.
int LibraryWorkChapterList::numberingBuilds() const { return state_->numberingBuilds; }

QStringList LibraryWorkChapterList::shownChapterIds() const {
    QStringList ids;
    // An emptied list hides the panel but leaves its old tiles in it, so the visibility test keeps
    // stale ids out. It is asked relative to this widget, so the answer does not depend on whether
    // the list itself is on screen.
    if (state_->panel == nullptr || !state_->panel->isVisibleTo(this)) return ids;
    for (const ChapterListTile* tile : state_->panel->tiles()) ids << tile->chapter().id;
    return ids;
}

int LibraryWorkChapterList::displayNumberOf(const QString& chapterId) const {
    return state_->displayNumberOf(chapterId);
}

void LibraryWorkChapterList::loadMore() {
    State& s = *state_;
    if (!s.chapters) return;
    // Limited to the list's length: with pages of 200 and 450 chapters the count goes 200, 400,
    // 450. Tiles already shown are kept by the layout, so only the added ones are created.
    s.visibleCount = std::clamp(s.visibleCount + kPageSize, 0, int(s.chapters->size()));
    s.layOut(this);
}

void LibraryWorkChapterList::toggleSortOrder() {
    State& s = *state_;
    // The visible count stays as it is, so in a partly loaded list turning the order shows the
    // same number of chapters from the other end.
    s.descending = !s.descending;
    s.layOut(this);
    // Called after the layout, so the host finds the list already in the order it is told about.
    if (s.inputs.onSortOrderChanged) s.inputs.onSortOrderChanged(s.descending);
}

}  // namespace quillory::library

#include "moc_library_work_chapter_list.cpp"
