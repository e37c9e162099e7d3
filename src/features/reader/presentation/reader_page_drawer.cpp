// The reader page's drawer and reading controls: it builds the drawer for
// the book, docks it beside the page or slides it in, and carries out what
// its rows ask for. Every choice but a bookmark's removal first closes a
// sliding drawer.

#include "features/reader/presentation/reader_page.h"

#include "core/spawn_logged.h"
#include "features/reader/data/reading_stat_recorder.h"
#include "features/reader/domain/reader_annotation_index.h"
#include "features/reader/domain/reader_navigation_rules.h"
#include "features/reader/presentation/reader_chrome.h"
#include "features/reader/presentation/reader_colors.h"
#include "features/reader/presentation/reader_content_view.h"
#include "features/reader/presentation/reader_drawer.h"
#include "features/reader/presentation/reader_paged_chapter_view.h"
#include "features/reader/presentation/reader_reading_controls_sheet.h"
#include "features/reader/presentation/reader_slide_drawer.h"
#include "shared/appearance/app_theme.h"
#include "shell/app_panel.h"

#include <QPainter>
#include <QStackedLayout>

#include <algorithm>

namespace quillory::reader {
namespace {

// Hands the controller's state to one lazily built drawer and turns row choices into chapter
// jumps. The same widget serves two placements: docked, it is laid out directly on the page beside
// a one-pixel divider; otherwise openDrawer passes it to a ReaderSlideDrawer held in slide_.
// updateDrawer comes first, since it builds the drawer, while layoutDrawer only places an existing
// one. The reading controls run as a separate sheet that seeks while open and reports a chapter
// step as its closing value.
const QString kDrawerTag = QStringLiteral("[ReaderPage] ");
// The sheet closes with one of these values; a dismissal gives no value at all, so the two only
// have to differ from each other.
constexpr int kPreviousChapterChoice = -1;
constexpr int kNextChapterChoice = 1;

// Before an application theme is current, the colours are blended with a default appearance
// instead.
ReaderColors drawerSurfaceColors(ReaderThemePreset preset) {
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) {
        return ReaderColors::fromReaderTheme(preset, theme->scheme());
    }
    const appearance::AppTheme fallback = appearance::AppTheme::fromAppearance(appearance::AppAppearanceState{});
    return ReaderColors::fromReaderTheme(preset, fallback.scheme());
}

// Changes when the drawer's book would read differently: another work,
// other chapters, or a chapter whose text arrived.
QString drawerBookSignature(const ReaderBookSnapshot& book) {
    // Twelve chapters with three loaded give "work|12|3|first|last"; when a fourth text arrives
    // the 3 becomes 4 and the signature differs. The two ids are filled in by a single arg call,
    // so a percent sign in the first id is not taken for a placeholder.
    qsizetype loaded = 0;
    for (const ReaderChapterSnapshot& chapter : book.chapters) loaded += chapter.contentLoaded ? 1 : 0;
    const QString first = book.chapters.empty() ? QString() : book.chapters.front().id;
    const QString last = book.chapters.empty() ? QString() : book.chapters.back().id;
    return QStringLiteral("%1|%2|%3|%4|%5").arg(book.workId).arg(book.chapters.size()).arg(loaded).arg(first, last);
}

// Gives -1 when the book has no chapter with this id, which callers must check before navigating.
int chapterIndexOf(const ReaderBookSnapshot& book, const QString& chapterId) {
    const auto found = std::find_if(book.chapters.begin(), book.chapters.end(),
                                    [&](const ReaderChapterSnapshot& chapter) { return chapter.id == chapterId; });
    return found == book.chapters.end() ? -1 : int(found - book.chapters.begin());
}

class ReaderDrawerDivider final : public QWidget {
public:
    explicit ReaderDrawerDivider(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("reader-drawer-divider"));
    }
    // Set by updateDrawer without a repaint; layoutDrawer calls update() to bring a new colour to
    // the screen.
    QColor color;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), color); }
};

}  // namespace

ReaderSlideDrawer* ReaderPage::slideDrawer() const { return slide_; }

bool ReaderPage::drawerDocks() const {
    return controller_->screenState() == ReaderScreenState::reading && readerDrawerDocks(drawerDockedFlag_, width());
}

// Builds the drawer and its divider on the first call and returns the same drawer afterwards. Both
// start hidden, because showing them is up to layoutDrawer or the slide.
ReaderDrawer& ReaderPage::ensureDrawer() {
    if (drawer_ != nullptr) return *drawer_;
    ReaderDrawerActions actions;
    actions.selectChapter = [this](int index) {
        closeSlideDrawer();
        controller_->goToChapter(index);
    };
    actions.openSearchResult = [this](ReaderSearchResult result) {
        closeSlideDrawer();
        controller_->goToChapter(result.chapterIndex, result.locator.startOffset, result.locator, true);
    };
    // A bookmark names its chapter by id, so the index is looked up in the present book. If the
    // chapter is no longer there, the drawer still closes but the page stays where it is.
    actions.openBookmark = [this](ReaderBookmarkSnapshot bookmark) {
        closeSlideDrawer();
        if (!controller_->book()) return;
        const int index = chapterIndexOf(*controller_->book(), bookmark.chapterId);
        if (index < 0) return;
        controller_->goToChapter(index, readerBookmarkPosition(bookmark));
    };
    actions.removeBookmark = [this](ReaderBookmarkSnapshot bookmark) {
        spawnLogged(controller_->removeBookmark(std::move(bookmark)),
                    kDrawerTag + QStringLiteral("removing a bookmark failed: "));
    };
    actions.openAnnotation = [this](ReaderAnnotationSnapshot annotation) {
        closeSlideDrawer();
        if (!controller_->book()) return;
        const int index = chapterIndexOf(*controller_->book(), annotation.chapterId);
        if (index < 0) return;
        const std::optional<ReaderTextLocator> locator = annotation.anchor.locator;
        // The offset comes from the resolved paragraphs when the chapter has them, otherwise from
        // the locator's start. With neither it stays empty, and the jump names only the chapter.
        std::optional<qint64> offset;
        if (const ReaderResolvedChapterContent* resolved = controller_->resolvedContent(index)) {
            offset = resolveAnnotationNavigationSourceOffset(annotation, resolved->paragraphs, resolved->sourceText);
        } else if (locator) {
            // The text is still on its way; the chapter repairs the locator once it is in.
            offset = locator->startOffset;
        }
        controller_->goToChapter(index, offset, locator, locator.has_value());
    };
    actions.toggleDocked = [this] { toggleDrawerMode(); };
    ReaderDrawerServices services;
    services.preferences = dependencies_.preferences;
    services.loadChapterText = controller_->inputs().loadChapterContent;
    if (std::shared_ptr<ReadingStatRecorder> stats = dependencies_.controller.readingStats) {
        // The lambda holds its own shared pointer, so the recorder lives as long as the drawer may
        // ask for the total. Without a recorder the service stays unset.
        services.totalReadingSeconds = [stats] { return stats->loadTotalSeconds(); };
    }
    drawer_ = new ReaderDrawer(std::move(actions), std::move(services), this);
    drawer_->hide();
    auto* divider = new ReaderDrawerDivider(this);
    divider->hide();
    drawerDivider_ = divider;
    return *drawer_;
}

// Does nothing without a book or outside the reading state, and then builds no drawer either;
// openDrawer therefore checks drawer_ again afterwards.
void ReaderPage::updateDrawer() {
    const std::optional<ReaderBookSnapshot>& book = controller_->book();
    if (!book || controller_->screenState() != ReaderScreenState::reading) return;
    ReaderDrawer& drawer = ensureDrawer();
    const QString signature = drawerBookSignature(*book);
    // The book is copied only when its signature changes. Between changes the drawer receives the
    // same shared snapshot, so a refresh does not copy every chapter.
    if (!drawerBook_ || signature != drawerBookSignature_) {
        drawerBook_ = std::make_shared<const ReaderBookSnapshot>(*book);
        drawerBookSignature_ = signature;
    }
    ReaderDrawerInputs inputs;
    inputs.book = drawerBook_;
    inputs.bookmarks = controller_->bookmarks();
    inputs.annotations = controller_->annotations();
    inputs.detachedAnnotationIds = controller_->currentDetachedAnnotationIds();
    inputs.chapterIndex = controller_->chapterIndex();
    inputs.colors = drawerSurfaceColors(controller_->styleState().themePreset);
    inputs.docked = drawerDocks();
    // Whether docking is possible depends on the width alone, while docked above also needs the
    // reader's flag and the reading state.
    inputs.dockable = width() >= kReaderDrawerDockMinWidth;
    drawer.setInputs(std::move(inputs));
    // The cast holds because ensureDrawer stores a ReaderDrawerDivider in this member.
    static_cast<ReaderDrawerDivider*>(drawerDivider_)->color = drawer.inputs().colors.divider;
}

// With a docked width of 300 the drawer would cover pixels 0 to 299, the divider pixel 300, and
// the page would begin at 301; hence the extra one in the margin. Activating the layout applies
// the margin now instead of on a later event.
void ReaderPage::layoutDrawer() {
    const bool docks = drawerDocks();
    states_->setContentsMargins(docks ? kReaderDockedDrawerWidth + 1 : 0, 0, 0, 0);
    states_->activate();
    if (drawer_ == nullptr) return;
    if (docks) {
        // The slide holds the same drawer widget, so it has to let go before the drawer gets its
        // docked geometry.
        if (slide_) closeSlideDrawer();
        drawer_->setGeometry(0, 0, kReaderDockedDrawerWidth, height());
        drawerDivider_->setGeometry(kReaderDockedDrawerWidth, 0, 1, height());
        drawer_->show();
        drawerDivider_->show();
        drawerDivider_->update();
    } else {
        drawerDivider_->hide();
        // An open slide is showing this very widget, so it is hidden only when no slide is up.
        if (!slide_) drawer_->hide();
    }
}

void ReaderPage::openDrawer(ReaderDrawerTab tab) {
    if (controller_->screenState() != ReaderScreenState::reading) return;
    updateDrawer();
    if (drawer_ == nullptr) return;
    drawer_->showTab(tab);
    // A docked drawer is already visible and an open slide needs no second one; in both cases
    // changing the tab was enough.
    if (drawerDocks() || slide_) return;
    slide_ = new ReaderSlideDrawer(this, drawer_);
    // Keyboard focus returns to the page once the slide has closed.
    connect(slide_, &ReaderSlideDrawer::closed, this, [this] { setFocus(Qt::OtherFocusReason); });
}

void ReaderPage::closeSlideDrawer() {
    if (slide_) slide_->close();
    slide_ = nullptr;
}

void ReaderPage::showToc() { openDrawer(ReaderDrawerTab::contents); }

void ReaderPage::showAnnotations() { openDrawer(ReaderDrawerTab::annotations); }

void ReaderPage::toggleDrawerMode() {
    drawerDockedFlag_ = !drawerDockedFlag_;
    // Asked after the flip, so the slide closes only if the page really docks now. On a page too
    // narrow to dock, the flag changes but the drawer keeps sliding.
    if (drawerDocks()) closeSlideDrawer();
    rebuild();
}

// The target and counter are recorded for either view, and the counter rises even if the target
// page is the same as before. Only the paged view is told to jump directly.
void ReaderPage::jumpToCurrentChapterProgress(double progress) {
    jumpTarget_ = readerSeekTargetPage(progress, controller_->pageCount());
    ++jumpCounter_;
    if (!content_->showsDocument()) content_->pagedView().jumpToPage(jumpTarget_);
}

// The seek callback works while the sheet is still open, whereas a chapter step closes it and is
// carried out after the wait.
QCoro::Task<void> ReaderPage::showReadingControls() {
    const std::optional<ReaderBookSnapshot>& book = controller_->book();
    if (!book || book->chapters.empty()) co_return;
    const QPointer<ReaderPage> self(this);
    ReaderReadingControlsParams params;
    params.colors = drawerSurfaceColors(controller_->styleState().themePreset).panel();
    params.progress = readerChapterProgress(controller_->pageIndex(), controller_->pageCount());
    params.mode = controller_->styleState().progressMode;
    params.pageCount = controller_->pageCount();
    params.seek = [self](double progress) {
        if (self) self->jumpToCurrentChapterProgress(progress);
    };
    const bool hasPrevious = controller_->hasPreviousChapter();
    const bool hasNext = controller_->hasNextChapter();
    QCoro::Task<std::optional<QVariant>> showing = openPanelSheet(
        [params, hasPrevious, hasNext](app::AppPanel& panel) -> QWidget* {
            ReaderReadingControlsParams given = params;
            // At the first or last chapter the matching callback stays unset. The given copy is
            // needed because the captured params are const inside this lambda.
            if (hasPrevious) given.previousChapter = [&panel] { panel.close(kPreviousChapterChoice); };
            if (hasNext) given.nextChapter = [&panel] { panel.close(kNextChapterChoice); };
            return new ReaderReadingControlsSheet(std::move(given));
        },
        QStringLiteral("reader-reading-controls-sheet"), false);
    const std::optional<QVariant> choice = co_await showing;
    // The page may be destroyed while the sheet is open, so no member is touched before this
    // check. A dismissed sheet moves nothing.
    if (!self || !choice) co_return;
    if (choice->toInt() == kPreviousChapterChoice) {
        self->controller_->goToPreviousChapterFromBoundary();
    } else if (choice->toInt() == kNextChapterChoice) {
        // The chapter index is read again here, so the step counts from the chapter shown when the
        // sheet closed.
        self->controller_->goToChapter(self->controller_->chapterIndex() + 1);
    }
}

}  // namespace quillory::reader
