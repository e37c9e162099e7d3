/*
 * Fills the two list tabs of the drawer from the local state repository and turns a tap on a row
 * into a callback. Each tab builds its scrolling column once, then reload() starts a coroutine
 * that reads the records of the work and hands them to the show method, which throws the old rows
 * away and builds new ones. A generation counter, raised by each reload, lets a late answer be
 * dropped. Whether a record's chapterId equals the one in params_ decides both how its row looks
 * and which callback a tap reaches.
 */
#include "features/chapter_page/presentation/reader_editor_drawer_tabs.h"

#include "core/spawn_logged.h"
#include "core/text.h"
#include "features/reader/data/reader_local_state_repository.h"
#include "features/reader/domain/reader_annotation_visuals.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/panels/shared_drawer_badges.h"
#include "shared/panels/shared_drawer_empty.h"
#include "shared/panels/shared_drawer_record_tile.h"

#include <QDateTime>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillory::chapter_page {

namespace {

// Goes before the message handed to spawnLogged, so that failures of both tabs share one tag.
const QString kDrawerTabsTag = QStringLiteral("[ReaderEditorDrawer] ");
// Used for drawing the icon and for the button's icon size; the two must agree or the icon would
// be scaled.
constexpr int kDrawerTrailingIconSide = 20;

// A scrolling column of rows; the rows go into the returned layout.
QVBoxLayout* drawerTabRows(QWidget* tab) {
    // Called from the tabs' initialiser lists, so it may rely only on the QWidget base of tab
    // being constructed.
    auto* outer = new QVBoxLayout(tab);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(tab);
    // Lets the column follow the width of the viewport. With the horizontal bar off, a column that
    // kept a wider size of its own would be cut.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* column = new QWidget(scroll);
    column->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    auto* rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, 4, 0, 4);
    rows->setSpacing(2);
    // This stretch is the last item for as long as the tab lives. It keeps a short list packed at
    // the top, and the two helpers below count on it being there.
    rows->addStretch();
    // The column already has its layout here, as QScrollArea asks for, and the scroll area owns it
    // from now on.
    scroll->setWidget(column);
    outer->addWidget(scroll);
    return rows;
}

// Empties the column from the top. It must run before a list is rebuilt, because addDrawerRow only
// adds.
void clearDrawerRows(QVBoxLayout* rows) {
    // The closing stretch stays.
    while (rows->count() > 1) {
        // takeAt hands the layout item over, so it is deleted here. The widget is a separate
        // object and waits for the event loop, since a rebuild can start from a handler of one of
        // these rows.
        QLayoutItem* item = rows->takeAt(0);
        if (QWidget* widget = item->widget()) widget->deleteLater();
        delete item;
    }
}

// Inserts just above the closing stretch: with three rows and the stretch, count() is 4 and the
// new row goes in at index 3. The layout gives the row its parent.
void addDrawerRow(QVBoxLayout* rows, QWidget* row) { rows->insertWidget(rows->count() - 1, row); }

// Builds the icon at the end of a row: an accent-coloured locate icon for the open chapter, a
// muted open-elsewhere icon for another one. The button has no parent yet, so the caller must
// place it.
QWidget* drawerTrailingIcon(bool inOpenChapter, const panels::SharedDrawerColors& colors, const QString& tooltip,
                            std::function<void()> onPressed) {
    auto* button = new QToolButton;
    button->setAutoRaise(true);
    button->setObjectName(inOpenChapter ? QStringLiteral("drawer-locate") : QStringLiteral("drawer-open-chapter"));
    button->setIcon(appearance::AppIcon::icon(
        inOpenChapter ? appearance::AppIconRole::locate : appearance::AppIconRole::openElsewhere,
        inOpenChapter ? colors.accent : colors.mutedText, kDrawerTrailingIconSide));
    button->setIconSize(QSize(kDrawerTrailingIconSide, kDrawerTrailingIconSide));
    button->setStyleSheet(QStringLiteral("QToolButton { background: transparent; border: none; }"));
    if (!tooltip.isEmpty()) button->setToolTip(tooltip);
    // An empty function is left unconnected, because calling one throws. The button is also the
    // context object, so the connection ends with it.
    if (onPressed) QObject::connect(button, &QToolButton::clicked, button, std::move(onPressed));
    return button;
}

QString drawerAnnotationTypeShortLabel(reader::ReaderAnnotationType type) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    switch (type) {
    case reader::ReaderAnnotationType::note:
        return texts.writerAnnotationTypeShortNote();
    case reader::ReaderAnnotationType::thought:
        return texts.writerAnnotationTypeShortThought();
    case reader::ReaderAnnotationType::highlight:
        return texts.writerAnnotationTypeShortHighlight();
    case reader::ReaderAnnotationType::underline:
        return texts.writerAnnotationTypeShortUnderline();
    }
    // Reached only by a value outside the four cases, which then gets an empty label.
    return {};
}

}  // namespace

// Takes milliseconds, not seconds. The day depends on the local zone: 0 gives 1970-01-01 in UTC
// but 1969-12-31 in a zone behind it.
QString readerEditorRecordDate(qint64 millisecondsSinceEpoch) {
    return QDateTime::fromMSecsSinceEpoch(millisecondsSinceEpoch).toLocalTime().toString(QStringLiteral("yyyy-MM-dd"));
}

// ---- bookmarks

ReaderEditorBookmarksTab::ReaderEditorBookmarksTab(ReaderEditorBookmarksTabParams params, QWidget* parent)
    : QWidget(parent), params_(std::move(params)), rows_(drawerTabRows(this)) {
    setObjectName(QStringLiteral("reader-editor-bookmarks-tab"));
    // Shows the empty note until the store answers. showBookmarks also sets loaded_, so the flag
    // is put back afterwards; the loaded() it emits reaches nobody, as nothing can be connected
    // during construction.
    showBookmarks({});
    loaded_ = false;
    reload();
}

// The old rows stay visible while the store is read, unlike in the annotations tab. A reload
// during a running one is allowed; the newer one wins.
void ReaderEditorBookmarksTab::reload() {
    spawnLogged(load(this, ++generation_), kDrawerTabsTag + QStringLiteral("bookmarks failed: "));
}

// Static with a QPointer, so that the coroutine can outlive the tab: it holds no bare this and
// checks the pointer again after waiting. Without a store it ends early and the tab keeps what it
// shows.
QCoro::Task<void> ReaderEditorBookmarksTab::load(QPointer<ReaderEditorBookmarksTab> tab, int generation) {
    if (!tab || !tab->params_.store) co_return;
    // The frame's own share keeps the repository alive through the wait, even if the tab goes
    // away.
    const std::shared_ptr<reader::ReaderLocalStateRepository> store = tab->params_.store;
    QCoro::Task<std::vector<reader::ReaderBookmarkSnapshot>> loading = store->loadBookmarks(tab->params_.workId);
    std::vector<reader::ReaderBookmarkSnapshot> bookmarks = co_await loading;
    // After two quick reloads generation_ is 2, so an answer that carries 1 is dropped even if it
    // arrives last.
    if (!tab || generation != tab->generation_) co_return;
    tab->showBookmarks(std::move(bookmarks));
}

// Replaces the stored list and its rows together. An empty list gets one placeholder row instead
// of a blank column.
void ReaderEditorBookmarksTab::showBookmarks(std::vector<reader::ReaderBookmarkSnapshot> bookmarks) {
    bookmarks_ = std::move(bookmarks);
    loaded_ = true;
    clearDrawerRows(rows_);
    const panels::SharedDrawerColors& colors = params_.colors;
    if (bookmarks_.empty()) {
        addDrawerRow(rows_, new panels::SharedDrawerEmpty(colors, l10n::AppLocalizations::of().writerNoBookmarks()));
    }
    for (const reader::ReaderBookmarkSnapshot& bookmark : bookmarks_) {
        const bool here = bookmark.chapterId == params_.chapterId;
        panels::SharedDrawerRecordTileParams row;
        row.colors = colors;
        row.title = bookmark.chapterTitle;
        row.metaLine = readerEditorRecordDate(bookmark.createdAt);
        row.leading = new panels::SharedDrawerIconBadge(
            colors,
            appearance::AppIcon::icon(appearance::AppIconRole::bookmark,
                                      here ? colors.accent : colors.mutedText,
                                      panels::SharedDrawerIconBadge::kIconSize),
            here);
        row.trailing = drawerTrailingIcon(here, colors, QString(), {});
        row.selected = here;
        // The handler holds its own copy of the bookmark, because bookmarks_ is replaced by the
        // next load.
        row.onTap = [this, bookmark] { open(bookmark); };
        auto* tile = new panels::SharedDrawerRecordTile(std::move(row));
        tile->setObjectName(QStringLiteral("reader-editor-bookmark-row"));
        addDrawerRow(rows_, tile);
    }
    // Emitted last, so a listener finds bookmarks(), isLoaded() and the rows already up to date.
    Q_EMIT loaded();
}

// In the open chapter the drawer is asked to close before the place is revealed. For another
// chapter only openBookmarkChapter is called, and closing is left to it. Callbacks that are not
// set are skipped.
void ReaderEditorBookmarksTab::open(const reader::ReaderBookmarkSnapshot& bookmark) {
    if (bookmark.chapterId == params_.chapterId) {
        if (params_.closeDrawerIfNeeded) params_.closeDrawerIfNeeded();
        if (params_.revealBookmark) params_.revealBookmark(bookmark);
        return;
    }
    if (params_.openBookmarkChapter) params_.openBookmarkChapter(bookmark);
}

// ---- annotations

ReaderEditorAnnotationsTab::ReaderEditorAnnotationsTab(ReaderEditorAnnotationsTabParams params, QWidget* parent)
    : QWidget(parent), params_(std::move(params)), rows_(drawerTabRows(this)) {
    setObjectName(QStringLiteral("reader-editor-annotations-tab"));
    reload();
}

void ReaderEditorAnnotationsTab::setParams(ReaderEditorAnnotationsTabParams params) {
    // Compared before params_ is overwritten, as the old values are gone after the move.
    const bool sourceChanged = params.workId != params_.workId || params.chapterId != params_.chapterId ||
                               params.store != params_.store;
    // Row handlers read params_ when they run, so new callbacks take effect even when the list is
    // not loaded again.
    params_ = std::move(params);
    if (sourceChanged) reload();
}

void ReaderEditorAnnotationsTab::reload() {
    // Must come before the load: if the load finished at once, the busy indicator would otherwise
    // wipe the fresh rows.
    showLoading();
    spawnLogged(load(this, ++generation_), kDrawerTabsTag + QStringLiteral("annotations failed: "));
}

// Works like the bookmarks' load: the tab may vanish or reload during the wait, and then the
// answer is dropped.
QCoro::Task<void> ReaderEditorAnnotationsTab::load(QPointer<ReaderEditorAnnotationsTab> tab, int generation) {
    if (!tab || !tab->params_.store) co_return;
    const std::shared_ptr<reader::ReaderLocalStateRepository> store = tab->params_.store;
    QCoro::Task<std::vector<reader::ReaderAnnotationSnapshot>> loading = store->loadAnnotations(tab->params_.workId);
    std::vector<reader::ReaderAnnotationSnapshot> annotations = co_await loading;
    if (!tab || generation != tab->generation_) co_return;
    tab->showAnnotations(std::move(annotations));
}

void ReaderEditorAnnotationsTab::showLoading() {
    loading_ = true;
    clearDrawerRows(rows_);
    auto* busy = new controls::AppBusyIndicator(24);
    busy->setObjectName(QStringLiteral("reader-editor-annotations-loading"));
    // Inserted directly rather than through addDrawerRow, to pass the centring. Only the stretch
    // is left after clearing, so index 0 is above it.
    rows_->insertWidget(0, busy, 0, Qt::AlignHCenter);
}

void ReaderEditorAnnotationsTab::showAnnotations(std::vector<reader::ReaderAnnotationSnapshot> annotations) {
    annotations_ = std::move(annotations);
    loading_ = false;
    clearDrawerRows(rows_);
    const panels::SharedDrawerColors& colors = params_.colors;
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    if (annotations_.empty()) addDrawerRow(rows_, new panels::SharedDrawerEmpty(colors, texts.writerNoAnnotations()));
    for (const reader::ReaderAnnotationSnapshot& annotation : annotations_) {
        const bool here = annotation.chapterId == params_.chapterId;
        panels::SharedDrawerRecordTileParams row;
        row.colors = colors;
        // An annotation whose selected text is empty or only spaces would have no visible title,
        // so the chapter's title stands in.
        row.title = text::isBlank(annotation.selectedText) ? annotation.chapterTitle : annotation.selectedText;
        row.titleLineLimit = 2;
        row.metaLine = annotation.chapterTitle;
        row.snippet = annotation.body;
        row.leading = new panels::SharedDrawerTextBadge(
            drawerAnnotationTypeShortLabel(annotation.type),
            reader::readerAnnotationColor(annotation.type, annotation.highlightColor));
        // The icon and the row itself lead to the same reveal(); only the tooltip and the icon
        // differ by chapter.
        row.trailing = drawerTrailingIcon(here, colors, here ? texts.writerLocateBody() : texts.writerOpenChapter(),
                                          [this, annotation] { reveal(annotation); });
        row.selected = here;
        row.onTap = [this, annotation] { reveal(annotation); };
        row.onLongPress = [this, annotation] {
            spawnLogged(editAnnotation(annotation), kDrawerTabsTag + QStringLiteral("annotation edit failed: "));
        };
        auto* tile = new panels::SharedDrawerRecordTile(std::move(row));
        tile->setObjectName(QStringLiteral("reader-editor-annotation-row"));
        addDrawerRow(rows_, tile);
    }
    Q_EMIT loaded();
}

// Follows the same order as the bookmarks' open(): close, then reveal, or else hand over to the
// other chapter's callback.
void ReaderEditorAnnotationsTab::reveal(const reader::ReaderAnnotationSnapshot& annotation) {
    if (annotation.chapterId == params_.chapterId) {
        if (params_.closeDrawerIfNeeded) params_.closeDrawerIfNeeded();
        if (params_.revealAnnotation) params_.revealAnnotation(annotation);
        return;
    }
    if (params_.openAnnotationChapter) params_.openAnnotationChapter(annotation);
}

QCoro::Task<void> ReaderEditorAnnotationsTab::editAnnotation(reader::ReaderAnnotationSnapshot annotation) {
    // Copied into the frame because setParams may replace params_, or the tab may be destroyed,
    // while the edit is still running.
    const std::function<QCoro::Task<void>(reader::ReaderAnnotationSnapshot)> edit = params_.editAnnotation;
    if (!edit) co_return;
    // Taken before the first wait. Afterwards this may dangle, so only self is used.
    const QPointer<ReaderEditorAnnotationsTab> self(this);
    QCoro::Task<void> editing = edit(std::move(annotation));
    co_await editing;
    // Reads the list again whatever the edit did, a deletion included. If the edit throws, this
    // line is not reached.
    if (self) self->reload();
}

}  // namespace quillory::chapter_page

#include "moc_reader_editor_drawer_tabs.cpp"
