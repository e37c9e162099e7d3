/*
 * Hosts one work: a section switch in the title, the detail content, an add-chapter button, a menu
 * and an AI toolbar. The constructor builds the widgets and then starts two independent loads,
 * loadWork for the work and loadWorkFlags for genre, numbering and read-only state; both end in
 * applyWork, which sets title, buttons and section from the members. User actions run as
 * coroutines that hold a QPointer to the page and check it after a wait, because the page may
 * close meanwhile. Actions that may have changed the work end in refresh, while archiving and
 * trashing leave the page. Section changes are written back to the route, except those that came
 * from it.
 */
#include "features/library/presentation/library_work_page.h"

#include "core/uncaught_failure.h"
#include "features/library/presentation/library_ai_workbench.h"
#include "features/library/presentation/library_bar_button.h"
#include "features/library/presentation/library_cover_source_sheet.h"
#include "features/library/presentation/library_page_frame.h"
#include "features/library/presentation/library_page_metrics.h"
#include "features/library/presentation/library_work_add_chapter.h"
#include "features/library/presentation/library_work_auto_cover.h"
#include "features/library/presentation/library_work_cloud_badge.h"
#include "features/library/presentation/library_work_draft_import.h"
#include "features/settings/presentation/library_work_list_confirm.h"
#include "features/library/presentation/library_work_title_switch.h"
#include "features/settings/application/app_settings_notifier.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_workspace_repository.h"
#include "features/story_bible/presentation/foreshadowing_board_page.h"
#include "features/user/application/user_session_controller.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shell/app_navigator.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillory::library {
namespace {

const QString kWorkPageTag = QStringLiteral("library-work-page");
constexpr int kWorkFabSide = 56;

bool workPageHasDesignSurface(NouvraGenre genre) {
    return capabilities(genre).designSurface != NouvraDesignSurface::None;
}

}  // namespace

// currentSection_ starts as the section asked for, while the content gets one normalised for the
// genre known so far. The two are kept apart because the work's real genre arrives with the loads,
// and the tab asked for may turn out to fit it.
LibraryWorkPage::LibraryWorkPage(LibraryWorkPageInputs inputs, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)), currentSection_(parseLibraryWorkSection(inputs_.tab)) {
    setObjectName(QStringLiteral("library-work-page"));
    autoCover_ = new LibraryWorkAutoCover(inputs_.covers.repository, inputs_.coverGenerator, this);

    LibraryWorkDetailInputs body;
    body.covers = inputs_.covers;
    body.workId = inputs_.workId;
    body.section = normalizeLibraryWorkSectionForGenre(currentSection_, genre_);
    body.preferDescendingSort = inputs_.settings ? inputs_.settings->value().preferDescendingSort : false;
    if (const std::shared_ptr<settings::AppSettingsNotifier> settings = inputs_.settings) {
        // Captures the notifier and not the page, so storing the sort order does not depend on the
        // page staying open.
        body.onSortOrderChanged = [settings](bool descending) {
            spawnReported(settings->updatePreferDescendingSort(descending), kWorkPageTag);
        };
    }
    body.onOpenChapter = [this](const QString& chapterId) { spawnReported(openChapter(chapterId), kWorkPageTag); };
    body.onOpenCover = [this] { spawnReported(openCover(), kWorkPageTag); };
    body.onAddChapter = [this] { spawnReported(handleAddChapter(), kWorkPageTag); };
    body.onImportDraft = [this] { spawnReported(importDraft(), kWorkPageTag); };
    body.onSectionChanged = [this](LibraryWorkSection section) { setSection(section); };
    body.onOpenGraph = [this](const QString& graphId) {
        if (inputs_.routes.push) {
            inputs_.routes.push(QStringLiteral("library-graph"),
                                {{QStringLiteral("workId"), inputs_.workId}, {QStringLiteral("graphId"), graphId}}, {});
        }
    };
    body.onOpenCharacterLibrary = [this] {
        if (inputs_.routes.push) {
            inputs_.routes.push(QStringLiteral("library-character-library"), {{QStringLiteral("workId"), inputs_.workId}}, {});
        }
    };
    body.onOpenForeshadowingBoard = [this] {
        if (!inputs_.routes.pushAndWait) return;
        // The board expects a function of name and parameters; this one adds the empty query that
        // pushAndWait takes as its third argument.
        auto push = [pushAndWait = inputs_.routes.pushAndWait](QString name, QHash<QString, QString> parameters) {
            return pushAndWait(std::move(name), std::move(parameters), {});
        };
        spawnReported(story_bible::showForeshadowingBoardPage(std::move(push), inputs_.workId),
                      QStringLiteral("library-work"));
    };
    // Handed over as a builder, so that a reload of the content can ask for a badge with the
    // current backup state.
    body.cloudBackupBadge = [this] { return buildCloudBackupBadge(); };
    body.writingSessions = inputs_.writingSessions;
    body.clipboard = inputs_.clipboard;
    body.pushRoute = inputs_.routes.push;
    body.showMessage = inputs_.showMessage;
    content_ = new LibraryWorkDetailContent(std::move(body));

    auto* bodyHolder = new QWidget;
    auto* bodyLayout = new QVBoxLayout(bodyHolder);
    QMargins padding = libraryPageBodyPadding(this);
    padding.setBottom(0);
    bodyLayout->setContentsMargins(padding);
    bodyLayout->addWidget(content_, 1);
    aiToolbar_ = buildAiToolbar();
    bodyLayout->addWidget(aiToolbar_);

    // A fixed holder: the frame is given its title widget once, while rebuildTitle replaces the
    // switch inside it.
    titleHolder_ = new QWidget;
    titleHolder_->setObjectName(QStringLiteral("library-work-title"));
    auto* titleLayout = new QVBoxLayout(titleHolder_);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    rebuildTitle(body.section);

    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    fab_ = new QToolButton;
    fab_->setObjectName(QStringLiteral("library-work-add-chapter"));
    fab_->setToolTip(l10n::AppLocalizations::of().addChapter());
    fab_->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::add, scheme.onPrimaryContainer, 24));
    fab_->setIconSize(QSize(24, 24));
    fab_->setFixedSize(kWorkFabSide, kWorkFabSide);
    fab_->setCursor(Qt::PointingHandCursor);
    fab_->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 16px; background: %1; }"
                                       " QToolButton:hover { background: %2; }")
                            .arg(appearance::colorName(scheme.primaryContainer),
                                 appearance::colorName(appearance::blendOver(scheme.onPrimaryContainer, 0.08,
                                                                             scheme.primaryContainer))));
    // Passes the button as the anchor for the add-chapter flow; the content's own entry gives none
    // and the page takes its place.
    connect(fab_, &QToolButton::clicked, this, [this] { spawnReported(handleAddChapter(fab_), kWorkPageTag); });
    // Hidden until applyWork decides, as neither the chapter count nor the read-only flag is known
    // yet.
    fab_->setVisible(false);

    LibraryPageFrameSettings frame;
    frame.pageKind = LibraryPageKind::work;
    frame.workId = inputs_.workId;
    frame.body = bodyHolder;
    frame.scrolls = false;
    frame.title = titleHolder_;
    frame.backAction = [this] { goBack(); };
    frame.userAction = [this] {
        if (inputs_.routes.push) inputs_.routes.push(QStringLiteral("user-profile"), {}, {});
    };
    frame.settingsAction = [this] {
        if (inputs_.routes.push) inputs_.routes.push(QStringLiteral("settings"), {}, {});
    };
    frame.showHome = false;
    frame.showMore = true;
    menuButton_ = buildWorkMenu();
    frame.moreMenu = menuButton_;
    frame.floatingButton = fab_;
    frame.navigator = inputs_.routes.navigator;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new LibraryPageFrame(std::move(frame), this));

    if (const std::shared_ptr<user::UserSessionController> session = inputs_.session) {
        // The badge follows sign-in and sign-out.
        connect(session.get(), &user::UserSessionController::changed, this, [this] { content_->reload(); });
    }
    // The loads come last because a task runs at once up to its first real wait. Without a
    // repository loadWork has nothing to wait for and reaches applyWork inside this constructor,
    // which needs the title holder, the buttons, the toolbar and the content.
    spawnReported(loadWork(), kWorkPageTag);
    spawnReported(loadWorkFlags(), kWorkPageTag);
}

LibraryWorkPage::~LibraryWorkPage() = default;

void LibraryWorkPage::showMessage(const QString& message) const {
    if (inputs_.showMessage) inputs_.showMessage(message);
}

void LibraryWorkPage::applyLocation(const app::AppRouteState& state) {
    // Not synced back: the location already says it.
    const LibraryWorkSection asked = parseLibraryWorkSection(state.optionalQueryParameter(QStringLiteral("tab")));
    inputs_.tab = state.optionalQueryParameter(QStringLiteral("tab"));
    // Normalised with genre_, which has its initial value until loadWorkFlags has run; applyWork
    // then checks against the loaded work's genre.
    currentSection_ = normalizeLibraryWorkSectionForGenre(asked, genre_);
    applyWork();
}

// Reads the work and the content again but not the flags; a caller whose action may have changed
// those runs loadWorkFlags first.
void LibraryWorkPage::refresh() {
    ++reloadCount_;
    spawnReported(loadWork(), kWorkPageTag);
    content_->reload();
}

QCoro::Task<void> LibraryWorkPage::loadWork() {
    QPointer<LibraryWorkPage> self(this);
    // Numbers the loads so that the latest one wins. Example: two refreshes start loads 4 and 5;
    // if 4 finishes last, it finds loadGeneration_ at 5 and drops its older result.
    const quint64 generation = ++loadGeneration_;
    std::optional<NouvraWork> loaded;
    if (inputs_.covers.repository) {
        QCoro::Task<std::optional<NouvraWork>> loading = inputs_.covers.repository->getWork(inputs_.workId);
        loaded = co_await loading;
    }
    // The page is tested first, since loadGeneration_ is a member and cannot be read once the page
    // is gone.
    if (self.isNull() || generation != loadGeneration_) co_return;
    // Empty when the work was not found or there is no repository; applyWork then falls back to
    // genre_ and a chapter count of 0.
    work_ = std::move(loaded);
    applyWork();
    Q_EMIT workApplied();
    // Tried here and at the end of loadWorkFlags because either load may finish last. The attempt
    // made before both are done ends without doing anything.
    if (work_) spawnReported(ensureAutoGeneratedCover(), kWorkPageTag);
}

// Reads the work and its stored row: the row has the source type and a genre to fall back on, the
// work has the numbering settings.
QCoro::Task<void> LibraryWorkPage::loadWorkFlags() {
    QPointer<LibraryWorkPage> self(this);
    const std::shared_ptr<story::StoryWorkspaceRepository> repository = inputs_.covers.repository;
    if (!repository) co_return;
    // The id and the repository are held as locals, so the second read does not go back to the
    // page's members.
    const QString workId = inputs_.workId;
    QCoro::Task<std::optional<NouvraWork>> loading = repository->getWork(workId);
    const std::optional<NouvraWork> work = co_await loading;
    if (self.isNull()) co_return;
    // A missing row fails here and goes to the diagnostics; the flags keep their defaults.
    QCoro::Task<database::StoryWork> reading = repository->storyRepository()->getWorkOrThrow(workId);
    const database::StoryWork row = co_await reading;
    if (self.isNull()) co_return;
    // The work's genre comes first; the row's is used when the work was not found or has none.
    const QString genreText = work && !work->genre.isEmpty() ? work->genre : row.primaryGenre;
    genre_ = nouvraGenreFromStorage(genreText);
    const LibraryWorkSection before = currentSection_;
    currentSection_ = normalizeLibraryWorkSectionForGenre(currentSection_, genre_);
    autoChapterNumbering_ = work ? work->autoChapterNumbering : false;
    chapterNumberStyle_ = work ? chapterNumberStyleFromStorage(work->chapterNumberStyle) : ChapterNumberStyle::ChapterArabic;
    readOnly_ = row.sourceType == u"model_essay";
    // Set after readOnly_, as it tells ensureAutoGeneratedCover that the read-only state can be
    // relied on.
    flagsLoaded_ = true;
    content_->setFlags(autoChapterNumbering_, chapterNumberStyle_, readOnly_);
    applyWork();
    // The route is written only if the genre moved the page to another section; otherwise it
    // already names the right one.
    if (currentSection_ != before) syncSection(currentSection_);
    Q_EMIT workFlagsLoaded();
    // Whether the work is read-only is known only now.
    if (work_) spawnReported(ensureAutoGeneratedCover(), kWorkPageTag);
}

// Brings the widgets in line with the members. It shows the section that fits the genre even while
// currentSection_ still holds another, and it can be run again at any time, as the loads, the
// route and the title switch do.
void LibraryWorkPage::applyWork() {
    const NouvraGenre genre = work_ ? nouvraGenreFromStorage(work_->genre) : genre_;
    const LibraryWorkSection section = normalizeLibraryWorkSectionForGenre(currentSection_, genre);
    // Done only with a loaded work: until then the genre is provisional, and a tab that fits the
    // real one would be given up too early.
    if (work_) scheduleSectionNormalization(section);
    rebuildTitle(section);
    updateFab(section);
    menuButton_->setVisible(!readOnly_);
    aiToolbar_->setVisible(!readOnly_ && section == LibraryWorkSection::plot);
    content_->setSection(section);
}

void LibraryWorkPage::scheduleSectionNormalization(LibraryWorkSection section) {
    // Nothing to do when the section already fits, or when the same correction is waiting. This
    // also ends the round trip: applyWork, called from the timer below, comes back here with equal
    // sections.
    if (section == currentSection_ || section == pendingSection_) return;
    pendingSection_ = section;
    // A zero timer puts the correction off to the event loop, so currentSection_ and the route do
    // not change in the middle of applyWork. With the page as context, the timer does nothing once
    // the page is gone.
    QTimer::singleShot(0, this, [this] {
        // Emptied before the work is done, so that a correction needed later can be scheduled
        // again.
        const std::optional<LibraryWorkSection> pending = std::exchange(pendingSection_, std::nullopt);
        // loadWorkFlags or a click may have set the section in the meantime.
        if (!pending || *pending == currentSection_) return;
        currentSection_ = *pending;
        applyWork();
        syncSection(currentSection_);
    });
}

// Writes the section into the route through replace and not push. A section without a query value
// leaves the tab out.
void LibraryWorkPage::syncSection(LibraryWorkSection section) {
    if (!inputs_.routes.replace) return;
    LibraryWorkRouteQuery query;
    if (const std::optional<QString> tab = libraryWorkSectionQueryValue(section)) {
        query.append({QStringLiteral("tab"), *tab});
    }
    inputs_.routes.replace(QStringLiteral("library-work"), {{QStringLiteral("workId"), inputs_.workId}}, query);
}

void LibraryWorkPage::setSection(LibraryWorkSection section) {
    // Choosing the section already shown ends here, without a redraw or a change of route.
    if (section == currentSection_) return;
    currentSection_ = section;
    applyWork();
    syncSection(section);
}

// Chooses the segments by genre: three for a genre with a design surface, two for another
// multi-chapter genre, none for the rest.
void LibraryWorkPage::rebuildTitle(LibraryWorkSection section) {
    const NouvraGenre genre = work_ ? nouvraGenreFromStorage(work_->genre) : genre_;
    QList<LibraryWorkTitleSwitch::Segment> segments;
    QList<LibraryWorkSection> sections;
    int selected = -1;
    int maxWidth = 0;
    if (workPageHasDesignSurface(genre)) {
        segments = {{QStringLiteral("work-section-characters"), l10n::textOf(QStringLiteral("creativePeople"))},
                    {QStringLiteral("work-section-plot"), l10n::textOf(QStringLiteral("creativePlot"))},
                    {QStringLiteral("work-section-write"), l10n::textOf(QStringLiteral("creativeChapters"))}};
        // In the order of the segments, because the switch reports an index that is looked up
        // here: 1 is the plot, for example.
        sections = {LibraryWorkSection::characters, LibraryWorkSection::plot, LibraryWorkSection::write};
        // Reading shows under the chapters segment.
        selected = section == LibraryWorkSection::characters ? 0 : section == LibraryWorkSection::plot ? 1 : 2;
        maxWidth = 390;
    } else if (capabilities(genre).multiChapter) {
        const l10n::AppLocalizations& texts = l10n::AppLocalizations::of();
        segments = {{QStringLiteral("work-section-write"), texts.actionWrite()},
                    {QStringLiteral("work-section-read"), texts.actionRead()}};
        sections = {LibraryWorkSection::write, LibraryWorkSection::read};
        selected = section == LibraryWorkSection::read ? 1 : 0;
        maxWidth = 220;
    }
    // Count and selection are enough to recognise an unchanged switch, as the two possible sets
    // differ in size, 3 against 2. Without this test each applyWork would replace the widget.
    if (titleSwitch_ != nullptr && titleSwitch_->count() == segments.size() &&
        titleSwitch_->selectedIndex() == selected) {
        return;
    }
    // The old switch may be the one whose click led here, through setSection and applyWork, so it
    // must not be deleted while its callback still runs. It is hidden at once so that it does not
    // show beside the new one.
    if (titleSwitch_ != nullptr) {
        titleSwitch_->hide();
        titleSwitch_->deleteLater();
        titleSwitch_ = nullptr;
    }
    // A genre with a single chapter and no design surface has no title switch; an old one has been
    // removed above.
    if (segments.isEmpty()) return;
    titleSwitch_ = new LibraryWorkTitleSwitch(segments, selected, maxWidth, [this, sections](int index) {
        setSection(sections.at(index));
    });
    // The two-segment switch has a fixed width of 220; the three-segment one is just given its
    // maximum of 390.
    if (maxWidth == 220) titleSwitch_->setFixedWidth(220);
    titleHolder_->layout()->addWidget(titleSwitch_);
    titleHolder_->updateGeometry();
}

// A genre without multiple chapters offers the button until it has its one chapter: shown at a
// count of 0, hidden at 1. A multi-chapter genre keeps it at whatever count.
void LibraryWorkPage::updateFab(LibraryWorkSection section) {
    const NouvraGenre genre = work_ ? nouvraGenreFromStorage(work_->genre) : genre_;
    const qint64 chapters = work_ ? work_->chapterCount : 0;
    fab_->setVisible(!readOnly_ && section == LibraryWorkSection::write &&
                     (capabilities(genre).multiChapter || chapters == 0));
}

QToolButton* LibraryWorkPage::buildWorkMenu() {
    const l10n::AppLocalizations& texts = l10n::AppLocalizations::of();
    const QColor ink = cards::cardTheme().scheme().onSurface;
    QToolButton* button =
        libraryBarButton(QStringLiteral("library-work-menu-button"), texts.libraryMenu(),
                         appearance::AppIcon::icon(appearance::AppIconRole::more, ink, 24), {});
    menu_ = new QMenu(button);
    menu_->setObjectName(QStringLiteral("library-work-menu"));
    // The values serve twice, as the end of the entry's object name and as the key that
    // handleMenuAction compares: "trash" gives work-menu-trash and takes the trash branch there. A
    // renamed value has to change in both places.
    const struct {
        const char* value;
        QString label;
        appearance::AppIconRole glyph;
    } entries[] = {
        {"cloud_backup", l10n::textOf(QStringLiteral("cloudSpaceManageWork")), appearance::AppIconRole::book},
        {"edit", texts.actionEditWork(), appearance::AppIconRole::pencil},
        {"archive", texts.actionArchiveWork(), appearance::AppIconRole::archive},
        {"trash", texts.actionMoveToTrash(), appearance::AppIconRole::trash}};
    for (const auto& entry : entries) {
        QAction* action = menu_->addAction(appearance::AppIcon::icon(entry.glyph, ink, 20), entry.label);
        const QString value = QString::fromLatin1(entry.value);
        action->setObjectName(QStringLiteral("work-menu-") + value);
        connect(action, &QAction::triggered, this, [this, value] { spawnReported(handleMenuAction(value), kWorkPageTag); });
    }
    setLibraryBarMenu(button, menu_);
    return button;
}

QWidget* LibraryWorkPage::buildAiToolbar() {
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    auto* bar = new QFrame;
    bar->setObjectName(QStringLiteral("library-work-ai-toolbar"));
    bar->setStyleSheet(QStringLiteral("QFrame#library-work-ai-toolbar { border-top: 1px solid %1; }")
                           .arg(appearance::colorName(scheme.outlineVariant)));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 6, 8, 6);
    const bool chinese = l10n::AppLocalizations::of().languageCode() == u"zh";
    auto* workbench = new QToolButton(bar);
    workbench->setObjectName(QStringLiteral("library-work-ai-workbench"));
    workbench->setText(chinese ? QStringLiteral("AI 工作台") : QStringLiteral("AI workbench"));
    workbench->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::pencil, scheme.primary, 18));
    workbench->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    workbench->setAutoRaise(true);
    workbench->setCursor(Qt::PointingHandCursor);
    connect(workbench, &QToolButton::clicked, this, [this] {
        spawnReported(showLibraryAiWorkbenchSheet(this, inputs_.covers.repository, inputs_.workId, inputs_.aiWorkbench),
                      kWorkPageTag);
    });
    row->addWidget(workbench);
    row->addStretch();
    // The button exists only when the function was given, which is why analyzeBook calls it
    // without a test.
    if (inputs_.analyzeBook) {
        auto* analyze = new QToolButton(bar);
        analyze->setObjectName(QStringLiteral("library-work-analyze-book"));
        analyze->setText(chinese ? QStringLiteral("智能全书分析") : QStringLiteral("Smart Book Analysis"));
        analyze->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::autoAwesome, scheme.primary, 18));
        analyze->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        analyze->setAutoRaise(true);
        analyze->setCursor(Qt::PointingHandCursor);
        connect(analyze, &QToolButton::clicked, this, [this] { spawnReported(analyzeBook(), kWorkPageTag); });
        row->addWidget(analyze);
    }
    // applyWork shows the bar, in the plot section of a work that is not read-only.
    bar->setVisible(false);
    return bar;
}

QCoro::Task<void> LibraryWorkPage::analyzeBook() {
    QPointer<LibraryWorkPage> self(this);
    QCoro::Task<void> analysing = inputs_.analyzeBook(this, inputs_.workId);
    co_await analysing;
    // The run may have rewritten summaries and facts the page shows.
    if (self) refresh();
}

QWidget* LibraryWorkPage::buildCloudBackupBadge() {
    return buildLibraryWorkCloudBadge(inputs_.session, inputs_.backupStates, inputs_.workId);
}

QCoro::Task<void> LibraryWorkPage::handleAddChapter(QWidget* anchor) {
    QPointer<LibraryWorkPage> self(this);
    LibraryAddChapterInputs flow;
    flow.repository = inputs_.covers.repository;
    flow.workId = inputs_.workId;
    flow.genre = genre_;
    flow.anchor = anchor != nullptr ? anchor : this;
    flow.showMessage = inputs_.showMessage;
    // Lets the flow ask whether the page still exists without keeping it alive.
    flow.alive = [self] { return !self.isNull(); };
    QCoro::Task<std::optional<NouvraChapter>> adding = runLibraryAddChapterFlow(std::move(flow));
    const std::optional<NouvraChapter> added = co_await adding;
    // Empty when no chapter came out of the flow; the page then stays as it is.
    if (!added || self.isNull()) co_return;
    // The new chapter is in the lists before the editor opens over them; openChapter refreshes
    // once more on return, for what was written there.
    refresh();
    showMessage(l10n::AppLocalizations::of().chapterAddedSnackBar(added->title));
    QCoro::Task<void> opening = openChapter(added->id);
    co_await opening;
}

// Takes the id by value, because the callers pass references that may end while the coroutine
// waits.
QCoro::Task<void> LibraryWorkPage::openChapter(QString chapterId) {
    QPointer<LibraryWorkPage> self(this);
    QCoro::Task<std::optional<NouvraChapter>> loading = inputs_.covers.repository->getChapter(chapterId);
    const std::optional<NouvraChapter> chapter = co_await loading;
    if (self.isNull()) co_return;
    // The list that was clicked may be older than the store, so a chapter that is no longer there
    // gets a message instead of an editor.
    if (!chapter) {
        showMessage(l10n::AppLocalizations::of().chapterNotFound());
        co_return;
    }
    if (!inputs_.routes.pushAndWait) co_return;
    QCoro::Task<void> editing = inputs_.routes.pushAndWait(
        QStringLiteral("library-chapter"), {{QStringLiteral("workId"), inputs_.workId}, {QStringLiteral("chapterId"), chapterId}},
        {});
    co_await editing;
    if (!self.isNull()) refresh();
}

// Steps back when there is a page to return to; otherwise, as when the work was opened directly,
// it goes to the library.
void LibraryWorkPage::goBack() {
    app::AppNavigator* navigator = inputs_.routes.navigator ? inputs_.routes.navigator() : nullptr;
    if (navigator != nullptr && navigator->canPop()) {
        navigator->pop();
        return;
    }
    if (inputs_.routes.go) inputs_.routes.go(QStringLiteral("library"));
}

// The page is the anchor, so closing it during the question counts as a no. The confirm button has
// its own name, apart from the one used for permanent deletion.
QCoro::Task<bool> LibraryWorkPage::confirmMoveToTrash() {
    const l10n::AppLocalizations& texts = l10n::AppLocalizations::of();
    LibraryConfirmation question;
    question.contentKey = QStringLiteral("library-work-move-to-trash");
    question.title = texts.actionMoveToTrash();
    question.body = l10n::textOf(QStringLiteral("workMoveToTrashConfirmBody"));
    question.cancelText = texts.cancel();
    question.confirmText = texts.actionMoveToTrash();
    question.cancelName = kLibraryConfirmCancelName;
    question.confirmName = QStringLiteral("library-work-trash-confirm");
    QCoro::Task<bool> asking = confirmLibraryAction(this, std::move(question));
    co_return co_await asking;
}

QCoro::Task<void> LibraryWorkPage::handleMenuAction(QString value) {
    QPointer<LibraryWorkPage> self(this);
    // Copied out of the inputs, so that the calls after a wait do not read them from a page that
    // may be gone.
    const std::shared_ptr<story::StoryWorkspaceRepository> repository = inputs_.covers.repository;
    const QString workId = inputs_.workId;
    if (value == u"cloud_backup") {
        if (!inputs_.routes.pushAndWait) co_return;
        QCoro::Task<void> managing =
            inputs_.routes.pushAndWait(QStringLiteral("cloud-space"), {}, {{QStringLiteral("workId"), workId}});
        co_await managing;
        // The badge reads the backup state again.
        if (!self.isNull()) content_->reload();
    } else if (value == u"edit") {
        if (!inputs_.routes.pushAndWait) co_return;
        LibraryWorkRouteQuery query;
        // The genre goes along only when the work is loaded; without it the edit page is opened
        // with an empty query.
        if (work_) query.append({QStringLiteral("genre"), work_->genre});
        QCoro::Task<void> editing =
            inputs_.routes.pushAndWait(QStringLiteral("library-edit-work"), {{QStringLiteral("workId"), workId}}, query);
        co_await editing;
        if (self.isNull()) co_return;
        // Editing may change the genre and the numbering, which refresh does not read. The flags
        // are awaited first, so that the refresh after them draws with the new ones.
        QCoro::Task<void> reloadingFlags = loadWorkFlags();
        co_await reloadingFlags;
        if (!self.isNull()) refresh();
    } else if (value == u"archive") {
        // A failure is not caught: the page stays where it is.
        QCoro::Task<void> archiving = repository->archiveWork(workId);
        co_await archiving;
        // The work has left the active list, so its page is left too; the same goes for the trash
        // below.
        if (!self.isNull() && inputs_.routes.go) inputs_.routes.go(QStringLiteral("library"));
    } else if (value == u"trash") {
        QCoro::Task<bool> asking = confirmMoveToTrash();
        const bool confirmed = co_await asking;
        if (!confirmed || self.isNull()) co_return;
        // Moves the work to the trash, from where it can be restored; it does not delete it for
        // good.
        QCoro::Task<void> trashing = repository->deleteWork(workId);
        co_await trashing;
        if (!self.isNull() && inputs_.routes.go) inputs_.routes.go(QStringLiteral("library"));
    }
}

QCoro::Task<void> LibraryWorkPage::importDraft() {
    QPointer<LibraryWorkPage> self(this);
    LibraryWorkDraftImportInputs draft;
    draft.repository = inputs_.covers.repository;
    draft.workId = inputs_.workId;
    draft.filePicker = inputs_.filePicker;
    draft.showMessage = inputs_.showMessage;
    draft.alive = [self] { return !self.isNull(); };
    QCoro::Task<int> importing = importLibraryWorkDraft(std::move(draft));
    const int imported = co_await importing;
    // A count of 0 means that nothing was added, and the importer has told the outcome itself, so
    // there is nothing to load again.
    if (imported > 0 && !self.isNull()) refresh();
}

QCoro::Task<void> LibraryWorkPage::openCover() {
    QPointer<LibraryWorkPage> self(this);
    QCoro::Task<std::optional<QString>> choosing = showLibraryCoverSourceSheet(this, inputs_.coverAiAndUpload);
    const std::optional<QString> source = co_await choosing;
    // Empty when the sheet was closed without a choice.
    if (!source || self.isNull()) co_return;
    if (*source == u"manual" && inputs_.routes.pushAndWait) {
        QCoro::Task<void> designing =
            inputs_.routes.pushAndWait(QStringLiteral("cover-home"), {{QStringLiteral("workId"), inputs_.workId}}, {});
        co_await designing;
    } else if ((*source == u"ai" || *source == u"upload") && inputs_.coverFromOutside) {
        QCoro::Task<void> covering = inputs_.coverFromOutside(this, inputs_.workId, *source);
        co_await covering;
    }
    // Reached for whichever source was chosen, since a cover may have been stored while the page
    // waited.
    if (!self.isNull()) refresh();
}

QCoro::Task<void> LibraryWorkPage::ensureAutoGeneratedCover() {
    // Stops for a read-only work, before the flags are known, and when this work has had its
    // attempt. The last test also ends a cycle: a stored cover calls refresh, whose loadWork comes
    // back here.
    if (readOnly_ || !flagsLoaded_ || autoCover_->hasAttempted(inputs_.workId)) co_return;
    QPointer<LibraryWorkPage> self(this);
    QCoro::Task<bool> ensuring = autoCover_->ensure(inputs_.workId);
    const bool stored = co_await ensuring;
    if (self.isNull()) co_return;
    if (stored) refresh();
    // Tells the end of the attempt whether or not a cover was stored; the early returns above emit
    // nothing.
    Q_EMIT autoCoverFinished(stored);
}

}  // namespace quillory::library

#include "moc_library_work_page.cpp"
