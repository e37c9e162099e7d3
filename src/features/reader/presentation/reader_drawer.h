#pragma once
// The reader's drawer: the contents, the bookmarks, the annotations and the
// search of the whole book, as four tabs in the reader's surface colours.
// The page owns the lists and carries out what a row asks for; the drawer
// keeps only what its tabs keep (the contents' scroll place, the search).
// The contents centre the current chapter once per (chapter, count) pair,
// after the list is drawn. Rows of chapters the book no longer has show as
// unavailable and do not open.

#include "features/reader/application/reader_book_search.h"
#include "features/reader/presentation/reader_colors.h"
#include "features/reader/presentation/reader_drawer_models.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QListView;
class QStackedWidget;
class QToolButton;

namespace quillory::platform {
class PreferenceStore;
}
namespace quillory::panels {
class SharedDrawerTabScaffold;
struct SharedDrawerColors;
}

namespace quillory::reader {

class ReaderDrawerDelegate;
class ReaderDrawerSearchTab;

enum class ReaderDrawerTab { contents = 0, bookmarks = 1, annotations = 2, search = 3 };

inline constexpr int kReaderDockedDrawerWidth = 280;
inline constexpr int kReaderDrawerDockMinWidth = 900;
inline constexpr int kReaderSlideDrawerMaxWidth = 420;

// Docked only with the flag on and at least 900 px of window.
bool readerDrawerDocks(bool dockedFlag, int windowWidth);
// min(0.8 x width, 420).
int readerSlideDrawerWidth(int windowWidth);
// The reader colours as the drawer's text, muted text and accent.
panels::SharedDrawerColors readerDrawerPanelColors(const ReaderColors& colors);

struct ReaderDrawerActions {
    std::function<void(int chapterIndex)> selectChapter;
    std::function<void(ReaderSearchResult)> openSearchResult;
    std::function<void(ReaderBookmarkSnapshot)> openBookmark;
    std::function<void(ReaderBookmarkSnapshot)> removeBookmark;
    std::function<void(ReaderAnnotationSnapshot)> openAnnotation;
    // None: no pin is offered.
    std::function<void()> toggleDocked;
};

struct ReaderDrawerInputs {
    std::shared_ptr<const ReaderBookSnapshot> book;
    std::vector<ReaderBookmarkSnapshot> bookmarks;
    std::vector<ReaderAnnotationSnapshot> annotations;
    // Annotations whose passage the current chapter's text no longer holds.
    QSet<QString> detachedAnnotationIds;
    int chapterIndex = 0;
    ReaderColors colors;
    bool docked = false;
    // The window has room to dock: the pin shows.
    bool dockable = false;
};

struct ReaderDrawerServices {
    std::shared_ptr<platform::PreferenceStore> preferences;
    ReaderChapterTextLoader loadChapterText;
    std::function<qint64()> totalReadingSeconds;
};

class ReaderDrawer final : public QWidget {
    Q_OBJECT

public:
    ReaderDrawer(ReaderDrawerActions actions, ReaderDrawerServices services, QWidget* parent = nullptr);
    ~ReaderDrawer() override;

    void setInputs(ReaderDrawerInputs inputs);
    const ReaderDrawerInputs& inputs() const { return inputs_; }
    void showTab(ReaderDrawerTab tab);
    ReaderDrawerTab currentTab() const;

    panels::SharedDrawerTabScaffold& scaffold() const { return *scaffold_; }
    QListView* contentsView() const { return contents_; }
    QListView* bookmarksView() const { return bookmarks_; }
    QListView* annotationsView() const { return annotations_; }
    ReaderDrawerSearchTab* searchTab() const { return search_; }
    QToolButton* pinButton() const { return pin_; }
    const ReaderTocModel& contentsModel() const { return tocModel_; }
    const ReaderBookmarksModel& bookmarksModel() const { return bookmarksModel_; }
    const ReaderAnnotationsModel& annotationsModel() const { return annotationsModel_; }

    // What a tap on a row of each list does.
    void activateContentsRow(int row);
    void activateBookmarkRow(int row);
    void removeBookmarkRow(int row);
    void activateAnnotationRow(int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QListView* makeList(const char* name, ReaderDrawerDelegate* delegate);
    void applyColors();
    void scheduleAlignCurrentChapter();
    void alignCurrentChapter();

    ReaderDrawerActions actions_;
    ReaderDrawerServices services_;
    ReaderDrawerInputs inputs_;
    std::optional<ReaderAvailableChapters> available_;
    ReaderTocModel tocModel_;
    ReaderBookmarksModel bookmarksModel_;
    ReaderAnnotationsModel annotationsModel_;
    panels::SharedDrawerTabScaffold* scaffold_;
    QToolButton* pin_;
    QListView* contents_;
    QStackedWidget* bookmarkArea_;
    QWidget* bookmarksEmpty_;
    QListView* bookmarks_;
    QStackedWidget* annotationArea_;
    QWidget* annotationsEmpty_;
    QListView* annotations_;
    ReaderDrawerSearchTab* search_;
    std::vector<ReaderDrawerDelegate*> delegates_;
    std::optional<std::pair<int, int>> alignedFor_;
    bool alignPending_ = false;
    // The release that hit a delete button also reaches the list as a click.
    bool removeHandled_ = false;
};

}  // namespace quillory::reader
