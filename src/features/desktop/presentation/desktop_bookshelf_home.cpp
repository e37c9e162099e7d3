/*
 * Shows the user's works of one chosen section as slides the user pages through, with a quote
 * strip and optional statistics above and a row of section buttons below. Each section is read
 * through a feed of live database queries; a feed update ends in applyWorks, which sorts the list,
 * settles which work is selected and tells the pager how many pages there are. The pager then asks
 * buildPage for the slides and reports page changes back to pageChanged. Wheel and keyboard input
 * reach the shelf through an event filter and become page moves. Slide actions run as coroutines
 * against the repository, and the lists change when the queries report again.
 */
#include "features/desktop/presentation/desktop_bookshelf_home.h"

#include "features/desktop/presentation/desktop_texts.h"

#include "core/clock.h"
#include "core/uncaught_failure.h"
#include "data/database/live_query.h"
#include "features/desktop/presentation/desktop_bookshelf_slides.h"
#include "features/desktop/presentation/desktop_daily_quote_strip.h"
#include "features/desktop/presentation/desktop_shelf_pager.h"
#include "features/library/presentation/library_home_stats_section.h"
#include "features/library/presentation/library_labels.h"
#include "features/settings/presentation/library_work_list_confirm.h"
#include "features/story/data/story_workspace_repository.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/controls/shared_horizontal_scroll.h"
#include "shell/app_panel.h"
#include "shell/app_toast_service.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace quillory::desktop {
namespace {

const QString kBookshelfFailureTag = QStringLiteral("desktop-bookshelf-home");
// Left and right margin of the statistics strip; the value below is the gap between the position
// indicator and the bottom edge of the shelf.
constexpr int kBookshelfStripInset = 20;
constexpr int kBookshelfIndicatorBottom = 10;

// Picks between the two wordings written at the call site. Callers pass the language flag
// themselves, so a coroutine can hand over the value it saved before it was suspended.
QString bookshelfText(bool english, const char* inEnglish, const QString& inChinese) {
    return english ? QString::fromUtf8(inEnglish) : inChinese;
}

// A chevron pointing left or right, for the position indicator.
QPixmap bookshelfChevron(const QColor& colour, bool right) {
    return appearance::AppIcon::pixmap(
        right ? appearance::AppIconRole::chevronRight : appearance::AppIconRole::chevronLeft, 16, colour,
        2.0);
}

// Asks the user before a work is erased for good. performWorkAction awaits the answer and goes on
// only when it is true.
QCoro::Task<bool> bookshelfConfirmDeleteForever(QWidget* anchor, bool english) {
    QCoro::Task<bool> asking = library::confirmLibraryAction(
        anchor, {.contentKey = QStringLiteral("desktop-confirm-delete-forever"),
                 .title = bookshelfText(english, "Delete permanently?", QStringLiteral("永久删除作品？")),
                 .body = bookshelfText(english, "This action cannot be undone.",
                                       QStringLiteral("此操作不可撤销，作品及其内容将永久删除。")),
                 .cancelText = bookshelfText(english, "Cancel", QStringLiteral("取消")),
                 .confirmText = bookshelfText(english, "Delete", QStringLiteral("确认删除")),
                 .cancelName = QStringLiteral("desktop-confirm-cancel"),
                 .confirmName = QStringLiteral("desktop-confirm-delete")});
    co_return co_await asking;
}

}  // namespace

// Decides what the recent section lists. An empty optional means "not known yet" and differs from
// an empty list, which means "known, and there is nothing". The user's own works win; without them
// a single example stands in.
std::optional<std::vector<library::NouvraWork>> recentWithEssayFallback(
    const std::optional<std::vector<library::NouvraWork>>& activeWorks,
    const std::optional<std::vector<library::NouvraWork>>& examples) {
    if (!activeWorks) return std::nullopt;
    std::vector<library::NouvraWork> own;
    // Examples and archived works may be among the active ones; they are dropped here so that they
    // don't count as the user's own and suppress the fallback.
    std::copy_if(activeWorks->begin(), activeWorks->end(), std::back_inserter(own),
                 [](const library::NouvraWork& work) { return !work.isModelEssay && !work.isArchived; });
    // With own works present the examples no longer matter, so the result is ready even if their
    // query has not answered.
    if (!own.empty()) return own;
    if (!examples) return std::nullopt;
    if (examples->empty()) return std::vector<library::NouvraWork>{};
    // Takes the example changed last: with update times 10, 30 and 20 the second one is returned.
    // On equal times the earlier one in the list wins. The list is not empty here, so the iterator
    // can be dereferenced.
    const auto newest = std::max_element(examples->begin(), examples->end(),
                                         [](const library::NouvraWork& a, const library::NouvraWork& b) {
                                             return a.updatedAt < b.updatedAt;
                                         });
    return std::vector<library::NouvraWork>{*newest};
}

// The works of one section as its streams report them: waiting for the
// first list, a list, or failed (no works) after an error.
class DesktopShelfFeed {
public:
    using Stream = story::StoryWorkspaceRepository::Stream<library::NouvraWork>;

    // Opens the queries of the section and calls changed after later updates. Results that are
    // there already are stored without calling it, because the owner has not yet received the
    // finished feed and could not read it from the callback.
    DesktopShelfFeed(const story::StoryWorkspaceRepository& repository, DesktopHomeSection section,
                     std::function<void()> changed)
        : changed_(std::move(changed)) {
        if (section == DesktopHomeSection::recent) {
            // The recent section needs two queries, since recentWithEssayFallback weighs the
            // active works against the examples. Other sections use single_, and the pointers of
            // the unused kind stay null.
            active_ = repository.watchActiveWorks();
            examples_ = repository.watchModelEssayWorks();
            for (database::LiveQueryBase* stream : {active_.get(), examples_.get()}) {
                // The stream is also the context object, so the connection ends with it and the
                // captured feed pointer is not used after the stream is gone. The owner is told
                // only when the update settled something.
                QObject::connect(stream, &database::LiveQueryBase::updated, stream, [this, stream] {
                    if (recentUpdated(*stream)) changed_();
                });
            }
        } else {
            single_ = streamFor(repository, section);
            QObject::connect(single_.get(), &database::LiveQueryBase::updated, single_.get(), [this] {
                singleUpdated();
                changed_();
            });
        }
        // A read the database answered at once finished inside the stream's
        // constructor, before anyone listened; the owner reads the result after this.
        for (database::LiveQueryBase* stream : {active_.get(), examples_.get(), single_.get()}) {
            // Null streams belong to the other kind of section. A stream with no completed run
            // will report through the connection made above.
            if (stream == nullptr || stream->completedRuns() == 0) continue;
            if (stream == single_.get()) {
                singleUpdated();
            } else {
                // The return value is not needed here: the owner reads the feed after construction
                // whether or not the list is settled.
                recentUpdated(*stream);
            }
        }
    }

    ~DesktopShelfFeed() {
        // The active works first, then the examples.
        active_.reset();
        examples_.reset();
    }

    // True until the first list or error is stored. It lets the owner tell "still loading" from
    // "empty", as works() is empty in both cases.
    bool waiting() const { return waiting_; }
    // Empty while waiting and after an error.
    const std::vector<library::NouvraWork>& works() const { return works_; }

private:
    // Opens the one query of a section other than recent, which the constructor handles itself.
    // Sections tied to a genre are answered first; of the rest, trash is what the default branch
    // serves.
    static Stream streamFor(const story::StoryWorkspaceRepository& repository, DesktopHomeSection section) {
        if (const std::optional<library::NouvraGenre> genre = desktopHomeSectionGenre(section)) {
            return repository.watchWorksByGenre(*genre);
        }
        switch (section) {
        case DesktopHomeSection::modelEssays: return repository.watchModelEssayWorks();
        case DesktopHomeSection::archive: return repository.watchArchivedWorks();
        default: return repository.watchTrashWorks();
        }
    }

    // False when the lists that decide are not all in yet.
    bool recentUpdated(const database::LiveQueryBase& stream) {
        // An error in either query fails the whole section, even if the other query has a list. It
        // counts as a change, so the owner stops showing the loading text.
        if (stream.error()) {
            fail();
            return true;
        }
        std::optional<std::vector<library::NouvraWork>> listed =
            recentWithEssayFallback(active_->value(), examples_->value());
        // One of the two lists is still missing and the other can't decide alone, so the feed
        // keeps its former state and the owner is not called.
        if (!listed) return false;
        deliver(std::move(*listed));
        return true;
    }

    void singleUpdated() {
        if (single_->error()) {
            fail();
        } else {
            // A finished run without a value is taken as an empty list, which ends the waiting
            // state as well.
            deliver(single_->value().value_or(std::vector<library::NouvraWork>{}));
        }
    }

    void deliver(std::vector<library::NouvraWork> works) {
        waiting_ = false;
        works_ = std::move(works);
    }

    // Drops the works shown before, so a failed section looks empty instead of keeping an outdated
    // list. A later successful update fills it again through deliver.
    void fail() {
        waiting_ = false;
        works_.clear();
    }

    std::function<void()> changed_;
    Stream active_;
    Stream examples_;
    Stream single_;
    bool waiting_ = true;
    std::vector<library::NouvraWork> works_;
};

// Builds the widgets from top to bottom, then the section buttons, and connects to the data last,
// since the first applyWorks already touches the pager, the message and the indicator. Without a
// clock in the inputs the system clock is used.
DesktopBookshelfHome::DesktopBookshelfHome(DesktopBookshelfHomeInputs inputs, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)),
      clock_(inputs_.clock != nullptr ? *inputs_.clock : static_cast<const Clock&>(SystemClock::instance())),
      english_(desktop::desktopTextsInEnglish()), active_(inputs_.active), covers_(inputs_.covers), shelf_(new QWidget(this)),
      pager_(new DesktopShelfPager([this](int index, QWidget* reuse) { return buildPage(index, reuse); }, shelf_)),
      message_(new QLabel(shelf_)), indicator_(new QWidget(shelf_)), indicatorText_(new QLabel(indicator_)),
      sectionBar_(new controls::SharedHorizontalScroll(this)) {
    setObjectName(QStringLiteral("desktop-bookshelf-home"));
    // Covers come from the same repository as the works unless the caller supplied one for them.
    if (!covers_.repository) covers_.repository = inputs_.repository;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new DesktopDailyQuoteStrip(
        {.assets = inputs_.quoteAssets, .clock = inputs_.clock, .timers = inputs_.timers}, this));
    // The statistics strip exists only with a statistics repository; openStatsDialog checks the
    // same condition.
    if (inputs_.statsRepository) {
        auto* strip = new QWidget(this);
        strip->setObjectName(QStringLiteral("desktop-home-stats-strip"));
        auto* row = new QHBoxLayout(strip);
        row->setContentsMargins(kBookshelfStripInset, 0, kBookshelfStripInset, 0);
        row->addWidget(new library::LibraryHomeStatsSection(
            {.statsChanges = inputs_.repository,
             .statsRepository = inputs_.statsRepository,
             .checkinRepository = inputs_.checkinRepository,
             .session = inputs_.session,
             .onTap = [this] { openStatsDialog(); },
             .compact = true,
             .dense = true,
             .timers = inputs_.timers},
            strip));
        auto* half = new QGraphicsOpacityEffect(strip);
        half->setOpacity(0.5);
        strip->setGraphicsEffect(half);
        column->addWidget(strip);
    }
    // The stretch of 1 gives the shelf all the height the strips and the section bar leave over.
    column->addWidget(shelf_, 1);
    column->addWidget(sectionBar_);

    shelf_->setObjectName(QStringLiteral("desktop-bookshelf-swiper"));
    shelf_->setFocusPolicy(Qt::StrongFocus);
    // Resizing, showing, wheel and keys of the shelf are handled in eventFilter. The shelf is a
    // plain widget, so without the filter the pager would not be laid out.
    shelf_->installEventFilter(this);
    pager_->setReduceMotion(inputs_.reduceMotion);
    connect(pager_, &DesktopShelfPager::currentPageChanged, this, &DesktopBookshelfHome::pageChanged);
    message_->setObjectName(QStringLiteral("desktop-bookshelf-message"));
    message_->setProperty("appText", QStringLiteral("bodyMedium"));
    message_->setAlignment(Qt::AlignCenter);
    message_->hide();

    indicator_->setObjectName(QStringLiteral("desktop-bookshelf-position"));
    // The indicator is raised above the pager; letting mouse events through keeps the slide under
    // it clickable.
    indicator_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* indicatorRow = new QHBoxLayout(indicator_);
    indicatorRow->setContentsMargins(0, 0, 0, 0);
    indicatorRow->setSpacing(6);
    // Going through left before right puts the number text between the two chevrons, and stores
    // the left one at index 0 and the right one at index 1, as recolourChevrons expects.
    for (const bool right : {false, true}) {
        auto* chevron = new QLabel(indicator_);
        chevron->setObjectName(right ? QStringLiteral("desktop-bookshelf-position-next")
                                     : QStringLiteral("desktop-bookshelf-position-previous"));
        chevrons_[right ? 1 : 0] = chevron;
        indicatorRow->addWidget(chevron);
        if (!right) indicatorRow->addWidget(indicatorText_);
    }
    recolourChevrons();
    indicatorText_->setObjectName(QStringLiteral("desktop-bookshelf-position-text"));
    indicatorText_->setProperty("appText", QStringLiteral("bodySmall"));
    indicator_->hide();

    // The buttons must exist before relabel gives them their text, and everything must exist
    // before listen.
    buildSectionBar();
    relabel();
    listen();
}

DesktopBookshelfHome::~DesktopBookshelfHome() = default;

// Sections where a work can be created get one extra page after the last work. With 3 works that
// makes 4 pages, and index 3 is the create slide.
int DesktopBookshelfHome::itemCount() const { return int(works_.size()) + (canCreateWork() ? 1 : 0); }

bool DesktopBookshelfHome::canCreateWork() const { return desktopHomeSectionCanCreate(section_); }

QWidget* DesktopBookshelfHome::slideAt(int index) const { return pager_->pageWidget(index); }

// Leaving the active state gives up the keyboard focus only if it sits in the shelf, so a focus
// elsewhere in the window is left alone.
void DesktopBookshelfHome::setActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    if (active_) {
        requestFocus();
        return;
    }
    QWidget* focused = QApplication::focusWidget();
    if (focused != nullptr && (focused == shelf_ || shelf_->isAncestorOf(focused))) focused->clearFocus();
}

void DesktopBookshelfHome::requestFocus() {
    // Waits for the event loop, so the widget can finish becoming visible first. The conditions
    // are tested when the timer fires, because the shelf may have been deactivated or hidden
    // meanwhile; the timer is dropped if this widget is destroyed.
    QTimer::singleShot(0, this, [this] {
        if (active_ && shelf_->isVisible() && shelf_->isEnabled()) shelf_->setFocus(Qt::OtherFocusReason);
    });
}

// For a section tied to a genre the installed localization's name is preferred. If no scope is
// installed or it lacks that text, the wording below is used, as for the sections without a genre.
QString DesktopBookshelfHome::sectionLabel(DesktopHomeSection section) const {
    const bool english = english_;
    if (const std::optional<library::NouvraGenre> genre = desktopHomeSectionGenre(section)) {
        const l10n::LocalizationScope* scope = l10n::LocalizationScope::installed();
        if (scope != nullptr && scope->hasText(library::displayNameKey(*genre))) {
            return library::genreLabel(l10n::AppLocalizations::of(), *genre);
        }
    }
    switch (section) {
    case DesktopHomeSection::recent: return bookshelfText(english, "Recent", QStringLiteral("最近"));
    case DesktopHomeSection::longNovel: return bookshelfText(english, "Novel", QStringLiteral("长篇"));
    case DesktopHomeSection::mediumShort: return bookshelfText(english, "Short", QStringLiteral("中短篇"));
    case DesktopHomeSection::ebook: return bookshelfText(english, "E-book", QStringLiteral("电子书"));
    case DesktopHomeSection::article: return bookshelfText(english, "Article", QStringLiteral("文章"));
    case DesktopHomeSection::modelEssays: return bookshelfText(english, "Examples", QStringLiteral("范文"));
    case DesktopHomeSection::archive: return bookshelfText(english, "Archive", QStringLiteral("归档"));
    case DesktopHomeSection::trash: return bookshelfText(english, "Trash", QStringLiteral("回收站"));
    }
    // Reached only by a value outside the enumerators.
    return {};
}

// Creates one checkable button per section, in the order of kDesktopHomeSections. The texts are
// left to relabel, which also runs after a language change.
void DesktopBookshelfHome::buildSectionBar() {
    sectionBar_->setObjectName(QStringLiteral("desktop-home-sections"));
    sectionBar_->setFixedHeight(kSectionBarHeight);
    sectionBar_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sectionBar_->setAlignment(Qt::AlignCenter);
    auto* row = new QWidget;
    auto* buttons = new QHBoxLayout(row);
    buttons->setContentsMargins(8, 0, 8, 0);
    buttons->setSpacing(4);
    for (const DesktopHomeSection section : kDesktopHomeSections) {
        auto* button = new QToolButton(row);
        button->setObjectName(QStringLiteral("desktop-section-") + desktopHomeSectionName(section));
        button->setProperty("appRole", QStringLiteral("navigationItem"));
        button->setCheckable(true);
        button->setAutoExclusive(true);
        button->setChecked(section == section_);
        button->setFixedHeight(kSectionBarHeight);
        button->setCursor(Qt::PointingHandCursor);
        // The clicked signal comes from the user's action and not from setChecked, so
        // changeSection can set the checks without calling itself again.
        connect(button, &QToolButton::clicked, this, [this, section] { changeSection(section); });
        buttons->addWidget(button);
        // The position in this list is the link to the section: relabel and changeSection look up
        // kDesktopHomeSections with the same index.
        sectionButtons_.push_back(button);
    }
    sectionBar_->setWidget(row);
}

// Reads the current language into english_, which the slides and messages use too, then renews the
// button texts. The checked button is set bolder, so this must also run after the checked section
// changes.
void DesktopBookshelfHome::relabel() {
    english_ = desktop::desktopTextsInEnglish();
    for (std::size_t i = 0; i < sectionButtons_.size(); ++i) {
        QAbstractButton* button = sectionButtons_[i];
        button->setText(sectionLabel(kDesktopHomeSections[i]));
        QFont font = button->font();
        font.setWeight(button->isChecked() ? QFont::DemiBold : QFont::Normal);
        button->setFont(font);
    }
    // New texts and weights change the width of the buttons, so the row is sized again for the
    // scroll area.
    sectionBar_->widget()->adjustSize();
}

void DesktopBookshelfHome::recolourChevrons() {
    const QColor muted = palette().color(QPalette::PlaceholderText);
    chevrons_[0]->setPixmap(bookshelfChevron(muted, false));
    chevrons_[1]->setPixmap(bookshelfChevron(muted, true));
}

void DesktopBookshelfHome::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The chevrons are pictures: a new theme draws them again.
    if (event->type() == QEvent::PaletteChange) recolourChevrons();
    if (event->type() != QEvent::LanguageChange) return;
    // Comes first because it updates english_, which applyWorks and the rebuilt slides read.
    relabel();
    // The slides and the message speak the new language too.
    applyWorks();
    pager_->rebuildPages();
}

// Position and selection are reset before listen, because its applyWorks would otherwise try to
// find the old section's work in the new list. The checks are set before relabel, which derives
// the font weight from them.
void DesktopBookshelfHome::changeSection(DesktopHomeSection section) {
    if (section == section_) return;
    section_ = section;
    currentIndex_ = 0;
    selectedWorkId_.reset();
    for (std::size_t i = 0; i < sectionButtons_.size(); ++i) {
        sectionButtons_[i]->setChecked(kDesktopHomeSections[i] == section);
    }
    relabel();
    listen();
    pager_->jumpTo(0);
}

// Replaces the feed with one for the current section. The old feed goes first, which ends its
// connections, so no late update of the former section can arrive. The closing applyWorks picks up
// results that were ready during construction, or shows the loading state.
void DesktopBookshelfHome::listen() {
    feed_.reset();
    if (inputs_.repository) {
        feed_ = std::make_unique<DesktopShelfFeed>(*inputs_.repository, section_, [this] { applyWorks(); });
    }
    applyWorks();
}

// Brings the page state in line with the feed. It runs after each reported update, a section
// change and a language change, so it must give a sound result from any earlier position.
void DesktopBookshelfHome::applyWorks() {
    works_ = feed_ ? feed_->works() : std::vector<library::NouvraWork>{};
    // Latest change first; works with the same time keep the order the query gave them.
    std::stable_sort(works_.begin(), works_.end(), [](const library::NouvraWork& a, const library::NouvraWork& b) {
        return a.updatedAt > b.updatedAt;
    });
    const int count = itemCount();
    // Setting the page count can make the pager report a page change. While this flag is set
    // pageChanged ignores it, so the half-updated position is not overwritten.
    applying_ = true;
    // Zero pages means no works in a section without a create slide. Where works can be created,
    // the create slide is shown even while the list is loading.
    if (count == 0) {
        currentIndex_ = 0;
        selectedWorkId_.reset();
        pager_->setPageCount(0);
        pager_->hide();
        const bool waiting = feed_ && feed_->waiting();
        message_->setText(waiting ? bookshelfText(english_, "Loading…", QStringLiteral("正在加载…"))
                                  : bookshelfText(english_, "No works in this section", QStringLiteral("此分类暂无作品")));
        message_->show();
        applying_ = false;
        syncIndicator();
        return;
    }
    message_->hide();
    pager_->show();
    // A selection follows its work; when the work has left, the position stays.
    int resolved = std::clamp(currentIndex_, 0, count - 1);
    if (selectedWorkId_) {
        const auto found = std::find_if(works_.begin(), works_.end(),
                                        [this](const library::NouvraWork& work) { return work.id == *selectedWorkId_; });
        // If the selected work was edited and sorted from index 2 to the front, the index becomes
        // 0 and the same work stays in view.
        if (found != works_.end()) resolved = int(found - works_.begin());
    }
    currentIndex_ = resolved;
    // The create slide has no work, so the selection is cleared there and only the position counts
    // at the next update.
    selectedWorkId_ = resolved < int(works_.size()) ? std::optional<QString>(works_[std::size_t(resolved)].id)
                                                    : std::nullopt;
    pager_->setPageCount(count);
    applying_ = false;
    // The flag is already cleared, so a page change reported by this jump is handled normally.
    if (pager_->currentPage() != currentIndex_) pager_->jumpTo(currentIndex_);
    syncIndicator();
}

// Called by the pager for the widget of a page. It may hand in a widget it already has: if the
// kind fits, that one is updated and returned, otherwise a new one is made. An index just past the
// works stands for the create slide.
QWidget* DesktopBookshelfHome::buildPage(int index, QWidget* reuse) {
    if (index < int(works_.size())) {
        const library::NouvraWork& work = works_[std::size_t(index)];
        DesktopWorkSlideInputs slide;
        slide.work = work;
        // The recent section may show an example in place of own works; such a slide is presented
        // as one of the examples.
        slide.presentedAs = work.isModelEssay ? DesktopHomeSection::modelEssays : section_;
        slide.covers = covers_;
        slide.coverHeight = coverHeight_;
        slide.current = index == currentIndex_;
        slide.updatedLabel = updatedLabel(work.updatedAt, QDateTime::fromMSecsSinceEpoch(clock_.nowMs()), english_);
        slide.english = english_;
        slide.reduceMotion = inputs_.reduceMotion;
        // The callbacks hold their own copy of the work, because works_ is replaced at every
        // update and a reference into it would dangle.
        slide.open = [this, work] {
            if (inputs_.openWork) inputs_.openWork(work);
        };
        slide.select = [this, index] { goTo(index); };
        slide.act = [this, work](const QString& actionKey) {
            spawnReported(performWorkAction(work, actionKey), kBookshelfFailureTag);
        };
        // A reused slide already has the connection made below from when it was created.
        // Connecting again would refresh its picture several times per change.
        if (auto* shown = qobject_cast<DesktopWorkSlide*>(reuse)) {
            shown->setInputs(std::move(slide));
            return shown;
        }
        auto* made = new DesktopWorkSlide(std::move(slide));
        connect(made, &DesktopWorkSlide::looksChanged, pager_, [this, made] { pager_->refreshPicture(made); });
        return made;
    }
    auto* shown = qobject_cast<DesktopCreateWorkSlide*>(reuse);
    // Cover height and language are fixed when a create slide is made, so it can be kept only if
    // both still match.
    if (shown != nullptr && shown->coverHeight() == coverHeight_ && shown->isEnglish() == english_) return shown;
    return new DesktopCreateWorkSlide(coverHeight_, english_, [this] { createWork(); });
}

// Takes over the page the pager has settled on and remembers its work, so that later updates can
// follow it. The pages are rebuilt because each slide is told whether it is the current one.
void DesktopBookshelfHome::pageChanged(int page) {
    if (applying_ || itemCount() == 0) return;
    currentIndex_ = page;
    selectedWorkId_ =
        page < int(works_.size()) ? std::optional<QString>(works_[std::size_t(page)].id) : std::nullopt;
    pager_->rebuildPages();
    syncIndicator();
}

// Does not limit the page itself: callers pass an index within the list. With no pages it returns
// first, so the -1 that the End key yields for an empty section is not used.
void DesktopBookshelfHome::goTo(int page) {
    if (pager_->pageCount() == 0) return;
    if (inputs_.reduceMotion) {
        pager_->jumpTo(page);
    } else {
        pager_->animateTo(page);
    }
}

void DesktopBookshelfHome::moveBy(int step) {
    const int count = itemCount();
    if (pager_->pageCount() == 0 || count <= 1) return;
    // At either end the target equals the current page and nothing moves: with 4 pages, a step of
    // 1 from index 3 is clamped back to 3.
    const int target = std::clamp(currentIndex_ + step, 0, count - 1);
    if (target == currentIndex_) return;
    goTo(target);
}

void DesktopBookshelfHome::layoutShelf() {
    const double width = shelf_->width();
    const double height = shelf_->height();
    // The cover height follows the shelf's height but is limited by its width and by 440. For a
    // shelf of 1200 by 600, the height gives 372 and the width (300 - 36) * 4 / 3 = 352, so 352 is
    // used.
    const double cover = std::min(440.0, std::min(std::max(185.0, 0.62 * height), (0.25 * width - 36) * 4.0 / 3.0));
    // A shelf narrower than 144 makes the width term negative; the cover height then stops at 0.
    const int coverHeight = std::max(0, int(std::floor(cover)));
    // Slides get the cover height as an input, so they are rebuilt only when it really changed and
    // not at every resize.
    if (coverHeight != coverHeight_) {
        coverHeight_ = coverHeight;
        pager_->rebuildPages();
    }
    const int pagerHeight = coverHeight_ + 150;
    // The pager is centred vertically: with the 352 from above it is 502 high and starts at 49 in
    // a shelf of 600. If the shelf is too low, it starts at the top edge.
    pager_->setGeometry(0, std::max(0, (shelf_->height() - pagerHeight) / 2), shelf_->width(), pagerHeight);
    message_->setGeometry(shelf_->rect());
    syncIndicator();
}

void DesktopBookshelfHome::syncIndicator() {
    const int workCount = int(works_.size());
    // Hidden for fewer than two works and on the create slide, whose index equals the number of
    // works. The total therefore counts works, not pages.
    const bool shown = workCount >= 2 && currentIndex_ < workCount;
    indicator_->setVisible(shown);
    if (!shown) return;
    indicatorText_->setText(QStringLiteral("%1 / %2").arg(currentIndex_ + 1).arg(workCount));
    // The size must follow the new text before the indicator is centred with its width.
    indicator_->adjustSize();
    indicator_->move((shelf_->width() - indicator_->width()) / 2,
                     shelf_->height() - kBookshelfIndicatorBottom - indicator_->height());
    indicator_->raise();
}

// In a section tied to a genre the new work starts with that genre; elsewhere the general callback
// is used. Either callback may be unset, and then nothing happens.
void DesktopBookshelfHome::createWork() {
    if (const std::optional<library::NouvraGenre> genre = desktopHomeSectionGenre(section_)) {
        if (inputs_.createWorkWithGenre) inputs_.createWorkWithGenre(*genre);
        return;
    }
    if (inputs_.createWork) inputs_.createWork();
}

bool DesktopBookshelfHome::eventFilter(QObject* watched, QEvent* event) {
    if (watched != shelf_) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    // Layout and focus are side effects here; the shelf still receives both the resize and the
    // show event.
    case QEvent::Resize: layoutShelf(); break;
    case QEvent::Show:
        if (active_) requestFocus();
        break;
    case QEvent::Wheel: return handleWheel(*static_cast<QWheelEvent*>(event));
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Arrow keys can carry the keypad modifier, so it is masked out. With Ctrl, Shift or Alt
        // held, the key is passed on.
        if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && handleKey(key->key())) return true;
        break;
    }
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

// Returns true for a key it knows even if the page can't move further, so that the key press is
// not passed on at the ends.
bool DesktopBookshelfHome::handleKey(int key) {
    switch (key) {
    case Qt::Key_Left: moveBy(-1); return true;
    case Qt::Key_Right: moveBy(1); return true;
    case Qt::Key_Home: goTo(0); return true;
    case Qt::Key_End: goTo(itemCount() - 1); return true;
    default: return false;
    }
}

// Returns whether the wheel event is used up. With at most one page, or a turn below the
// threshold, it goes on to the shelf.
bool DesktopBookshelfHome::handleWheel(const QWheelEvent& event) {
    if (itemCount() <= 1) return false;
    const int distance = controls::SharedHorizontalScroll::scrollDistance(event.pixelDelta(), event.angleDelta());
    if (std::abs(distance) < kWheelThreshold) return false;
    // One step per interval however fast the wheel turns; only a step restarts it.
    const qint64 now = clock_.nowMs();
    // Events within the interval are used up without a step, so a fast turn doesn't run through
    // many pages or reach another widget.
    if (now - lastWheelStepMs_ < kWheelStepMs) return true;
    lastWheelStepMs_ = now;
    moveBy(distance > 0 ? 1 : -1);
    return true;
}

// Runs one action from a slide. The work and key are taken by value, and the language, repository
// and toast are copied into locals, because this widget may be destroyed while the coroutine is
// suspended. The shared pointers keep both services alive until it ends.
QCoro::Task<void> DesktopBookshelfHome::performWorkAction(library::NouvraWork work, QString actionKey) {
    const QPointer<DesktopBookshelfHome> self(this);
    const bool english = english_;
    const std::shared_ptr<story::StoryWorkspaceRepository> repository = inputs_.repository;
    const std::shared_ptr<const app::AppToastService> toast = inputs_.toast;
    using Step = QCoro::Task<void> (story::StoryWorkspaceRepository::*)(QString);
    // The key is mapped to a repository method with the same signature for all actions. An unknown
    // key leaves it null, and the coroutine ends without doing anything.
    Step step = nullptr;
    if (actionKey == u"archive") step = &story::StoryWorkspaceRepository::archiveWork;
    if (actionKey == u"trash") step = &story::StoryWorkspaceRepository::deleteWork;
    if (actionKey == u"unarchive") step = &story::StoryWorkspaceRepository::unarchiveWork;
    if (actionKey == u"restore") step = &story::StoryWorkspaceRepository::restoreWork;
    if (actionKey == u"deleteForever") step = &story::StoryWorkspaceRepository::permanentlyDeleteWork;
    if (step == nullptr || !repository) co_return;
    if (actionKey == u"deleteForever") {
        QCoro::Task<bool> asking = bookshelfConfirmDeleteForever(this, english);
        const bool confirmed = co_await asking;
        // The widget may have gone while the question was open; in that case nothing is deleted,
        // even after a yes.
        if (!confirmed || self.isNull()) co_return;
    }
    std::exception_ptr failure;
    try {
        QCoro::Task<void> changing = ((*repository).*step)(work.id);
        co_await changing;
    } catch (const std::exception&) {
        // The failure is kept so that the code after the handler can choose between a notice and a
        // report. Exceptions not derived from std::exception leave the coroutine instead.
        failure = std::current_exception();
    }
    if (!failure) co_return;
    // The lists show what the repository holds; only the notice is ours.
    if (self.isNull() || !toast) {
        reportUncaughtFailure(failure, kBookshelfFailureTag);
        co_return;
    }
    toast->showError(bookshelfText(english, "Action failed. Please retry.", QStringLiteral("操作失败，请重试。")));
}

void DesktopBookshelfHome::openStatsDialog() {
    if (!inputs_.statsRepository) return;
    spawnReported(showStatsDialog(), kBookshelfFailureTag);
}

// Opens the statistics in a dialog fitted to the window and waits until its task finishes. The
// content is either the page supplied by the caller or, failing that, the full form of the section
// shown in the strip.
QCoro::Task<void> DesktopBookshelfHome::showStatsDialog() {
    const QSize area = window()->size();
    // Leaves 16 on each side, matching the insets below, up to a limit of 640. A window of 500 by
    // 400 gives 468 by 368.
    const int width = std::min(area.width() - 32, 640);
    const int height = std::min(area.height() - 32, 640);
    app::AppPanelOptions options;
    options.form = app::AppPanelForm::Dialog;
    options.name = QStringLiteral("appPopover");
    options.contentKey = QStringLiteral("desktop-stats-dialog");
    options.showHeader = true;
    options.title = bookshelfText(english_, "Writing statistics", QStringLiteral("创作统计"));
    options.maxWidth = width;
    options.fixedMaxHeight = height;
    // The minimum is a share of the window height, 368 / 400 = 0.92 in that example, which asks
    // for the same height as the maximum. The test avoids dividing by zero.
    if (area.height() > 0) options.minHeightFraction = double(height) / area.height();
    options.dialogInsets = QMargins(16, 16, 16, 16);
    options.contentPadding = QMargins(16, 8, 16, 16);
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) options.palette = theme->palette();
    // The supplied page is used only together with a check-in repository; if either is missing,
    // the plain section below is shown.
    if (inputs_.checkinRepository && inputs_.statsDialogPage) {
        // The page brings its own bar with the close button.
        options.showHeader = false;
        options.contentPadding = QMargins();
        const std::function<QWidget*(std::function<void()>)> page = inputs_.statsDialogPage;
        const std::function<QWidget*(app::AppPanel&)> content = [page](app::AppPanel& panel) -> QWidget* {
            // The closure refers to the panel, so the page may call it only as long as the panel
            // exists.
            return page([&panel] { panel.close(); });
        };
        QCoro::Task<std::optional<QVariant>> opening = app::AppPanel::open(this, std::move(options), content);
        co_await opening;
        co_return;
    }
    const library::LibraryHomeStatsInputs stats{.statsChanges = inputs_.repository,
                                                .statsRepository = inputs_.statsRepository,
                                                .checkinRepository = nullptr,
                                                .session = inputs_.session,
                                                .onTap = [] {},
                                                .compact = false,
                                                .dense = false,
                                                .timers = inputs_.timers};
    // Holds its own copy of the inputs, so building the section does not depend on this widget's
    // members.
    const std::function<QWidget*(app::AppPanel&)> content = [stats](app::AppPanel&) -> QWidget* {
        auto* section = new library::LibraryHomeStatsSection(stats);
        section->setObjectName(QStringLiteral("desktop-stats-dialog-section"));
        return section;
    };
    QCoro::Task<std::optional<QVariant>> opening = app::AppPanel::open(this, std::move(options), content);
    co_await opening;
}

}  // namespace quillory::desktop

#include "moc_desktop_bookshelf_home.cpp"
