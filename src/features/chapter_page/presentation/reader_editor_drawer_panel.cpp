/*
 * Builds the drawer's tabs from one set of parameters and puts them in a shared scaffold that
 * fills the panel. Callers number the tabs as if the contents tab were there: contents 0,
 * bookmarks 1, annotations 2, search 3. The scaffold counts only the tabs it was given, so
 * effectiveTabIndex converts on the way in and currentTab on the way out. Both rely on the order
 * in which the constructor appends the tabs.
 */
#include "features/chapter_page/presentation/reader_editor_drawer_panel.h"

#include "features/chapter_page/presentation/reader_editor_drawer_tabs.h"
#include "features/chapter_page/presentation/reader_editor_search_tab.h"
#include "features/chapter_page/presentation/reader_editor_toc_tab.h"
#include "l10n/app_localizations.h"
#include "shared/panels/shared_drawer_tab_scaffold.h"

#include <QVBoxLayout>

#include <algorithm>

namespace quillory::chapter_page {

// Without the contents tab the others move down by one, so annotations go from 2 to 1. The lower
// bound sends a request for the absent contents tab to bookmarks, the first one left.
int ReaderEditorDrawerPanel::effectiveTabIndex(int tab, bool showContentsTab) {
    return showContentsTab ? tab : std::max(0, tab - 1);
}

// Uses the caller's tab number, not the converted one: an embedded panel opened at 2 is named
// reader-editor-drawer-true-2 whether or not the contents tab is there.
QString ReaderEditorDrawerPanel::identity(bool embedded, int tab) {
    return QStringLiteral("reader-editor-drawer-%1-%2").arg(embedded ? u"true" : u"false").arg(tab);
}

// The parameters are moved into params_ first, so the body has to read them from the member; the
// argument is left emptied.
ReaderEditorDrawerPanel::ReaderEditorDrawerPanel(ReaderEditorDrawerPanelParams params, QWidget* parent)
    : QWidget(parent), params_(std::move(params)), scaffold_(nullptr) {
    setObjectName(identity(params_.embedded, params_.initialTab));
    // A plain child widget does not fill its own background, so without this the Window colour set
    // below would not show.
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, params_.colors.background);
    setPalette(colours);

    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const panels::SharedDrawerColors shared = params_.colors.shared();
    panels::SharedDrawerTabScaffoldParams tabs;
    tabs.colors = shared;
    // An embedded panel gets a gap at the top and no bottom inset; a panel that is not embedded
    // gets the reverse.
    tabs.topGap = params_.embedded ? 12 : 0;
    tabs.bottomInset = !params_.embedded;
    tabs.initialIndex = effectiveTabIndex(params_.initialTab, params_.showContentsTab);
    // The optional tab has to come first, because the index conversion shifts the others by
    // exactly one. It takes the full drawer colours, while the later tabs take the shared subset.
    if (params_.showContentsTab) {
        tabs.tabs.append({texts.writerToc(), new ReaderEditorTocTab({.repository = params_.repository,
                                                                     .workId = params_.workId,
                                                                     .chapterId = params_.chapterId,
                                                                     .autoChapterNumbering = params_.autoChapterNumbering,
                                                                     .chapterNumberStyle = params_.chapterNumberStyle,
                                                                     .colors = params_.colors,
                                                                     .languageCode = {},
                                                                     .selectChapter = params_.selectChapter})});
    }
    tabs.tabs.append({texts.writerBookmarks(),
                      new ReaderEditorBookmarksTab({.store = params_.readerState,
                                                    .workId = params_.workId,
                                                    .chapterId = params_.chapterId,
                                                    .colors = shared,
                                                    .revealBookmark = params_.revealBookmark,
                                                    .openBookmarkChapter = params_.openBookmarkChapter,
                                                    .closeDrawerIfNeeded = params_.closeDrawerIfNeeded})});
    tabs.tabs.append({texts.writerAnnotations(),
                      new ReaderEditorAnnotationsTab({.store = params_.readerState,
                                                      .workId = params_.workId,
                                                      .chapterId = params_.chapterId,
                                                      .colors = shared,
                                                      .editAnnotation = params_.editAnnotation,
                                                      .revealAnnotation = params_.revealAnnotation,
                                                      .openAnnotationChapter = params_.openAnnotationChapter,
                                                      .closeDrawerIfNeeded = params_.closeDrawerIfNeeded})});
    // The search field needs a fill that the shared colours do not carry, so it is passed beside
    // them.
    tabs.tabs.append({texts.writerSearch(),
                      new ReaderEditorSearchTab({.repository = params_.repository,
                                                 .workId = params_.workId,
                                                 .chapterId = params_.chapterId,
                                                 .autoChapterNumbering = params_.autoChapterNumbering,
                                                 .chapterNumberStyle = params_.chapterNumberStyle,
                                                 .colors = shared,
                                                 .fieldFill = params_.colors.fieldFill,
                                                 .liveSourceText = params_.liveSourceText,
                                                 .revealResult = params_.revealSearchResult,
                                                 .openResultChapter = params_.openSearchResultChapter,
                                                 .closeDrawerIfNeeded = params_.closeDrawerIfNeeded,
                                                 .timers = params_.timers})});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The tab list is moved into the scaffold and must not be used afterwards. currentTab reads
    // through scaffold_, so it depends on this line having run.
    scaffold_ = new panels::SharedDrawerTabScaffold(std::move(tabs), this);
    layout->addWidget(scaffold_);
}

// Gives the tab in the caller's numbering. Without the contents tab index 1 reads as 2, and a
// panel opened at 0 reports 1, since bookmarks is what it shows.
int ReaderEditorDrawerPanel::currentTab() const {
    const int index = scaffold_->currentIndex();
    return params_.showContentsTab ? index : index + 1;
}

}  // namespace quillory::chapter_page

#include "moc_reader_editor_drawer_panel.cpp"
