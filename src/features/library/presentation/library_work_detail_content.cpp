/*
 * Shows one work as two swappable slots in a scrolling column, a hero card on top and a section
 * body below. A load ends in showWork, which builds the hero anew and leaves it to rebuildSection
 * whether the body has to change; setSection and setFlags end in that same function. The body is
 * either a chapter list or a design section, and the two pointers to them are set only while that
 * part is the body. Opening editors, readers and pages goes out through the host's callbacks, and
 * an unset callback is skipped. The coroutines hold a QPointer to the widget and check it after a
 * wait, before they touch a member again.
 */
#include "features/library/presentation/library_work_detail_content.h"

#include "core/uncaught_failure.h"
#include "features/editor/data/writing_session.h"
#include "features/editor/data/writing_session_store.h"
#include "features/library/presentation/library_chapter_meta_sheet.h"
#include "features/library/presentation/library_published_preview_entry.h"
#include "features/library/presentation/library_time_ago.h"
#include "features/library/presentation/library_work_badge.h"
#include "features/library/presentation/library_work_card.h"
#include "features/library/presentation/library_work_chapter_list.h"
#include "features/library/presentation/library_work_design_section.h"
#include "features/settings/presentation/library_work_list_confirm.h"
#include "features/story/data/story_workspace_repository.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shared/controls/app_busy_indicator.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quillory::library {
namespace {

constexpr int kWorkDetailGap = 12;
constexpr int kWorkDetailEndSpace = 24;

QString workDetailLanguage() { return l10n::AppLocalizations::of().languageCode(); }

// A centred turning arc while something loads.
QWidget* workDetailProgress() {
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("work-detail-progress"));
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 48, 0, 48);
    layout->addStretch();
    layout->addWidget(new controls::AppBusyIndicator(28, holder));
    layout->addStretch();
    return holder;
}

}  // namespace

// descending_ is read from inputs_, not from the parameter, which has been moved from by then.
// This works because inputs_ is declared before descending_ in the class, and members are
// initialised in that order.
LibraryWorkDetailContent::LibraryWorkDetailContent(LibraryWorkDetailInputs inputs, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)), descending_(inputs_.preferDescendingSort) {
    setObjectName(QStringLiteral("library-work-detail"));
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("library-work-detail-scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    content->setAutoFillBackground(false);
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(0, 0, 0, kWorkDetailEndSpace);
    column_->setSpacing(0);
    // The turning arc fills the hero slot until the first load ends, and an empty widget fills the
    // body slot. Both must be in the column from the start, since replaceSlot finds its place by
    // looking up the widget it replaces.
    hero_ = workDetailProgress();
    column_->addWidget(hero_);
    column_->addSpacing(kWorkDetailGap);
    body_ = new QWidget(content);
    column_->addWidget(body_);
    column_->addStretch(1);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    // Must stay last: the load starts running at once, and without a repository it never waits, so
    // showWork runs inside this call and needs column_, hero_ and body_ in place.
    reload();
}

LibraryWorkDetailContent::~LibraryWorkDetailContent() = default;

void LibraryWorkDetailContent::reload() { spawnReported(loadWork(), QStringLiteral("library-work-detail")); }

// Loads may overlap, and the newest one wins. If a second reload starts while the first still
// waits, the counter goes from 1 to 2; the first then finds its own 1 out of date and drops its
// result, whichever of them ends first.
QCoro::Task<void> LibraryWorkDetailContent::loadWork() {
    QPointer<LibraryWorkDetailContent> self(this);
    const quint64 generation = ++loadGeneration_;
    std::optional<NouvraWork> loaded;
    // Without a repository nothing is loaded and the page shows the work as not found.
    if (inputs_.covers.repository) {
        try {
            QCoro::Task<std::optional<NouvraWork>> loading = inputs_.covers.repository->getWork(inputs_.workId);
            loaded = co_await loading;
        } catch (...) {
            // A failed load shows as a missing work.
            reportUncaughtFailure(std::current_exception(), QStringLiteral("library-work-detail"));
            loaded.reset();
        }
    }
    // The null check comes first, because reading loadGeneration_ on a destroyed widget would be
    // invalid.
    if (self.isNull() || generation != loadGeneration_) co_return;
    work_ = std::move(loaded);
    // The state is settled before the signal, so a listener of workShown finds loading_ false and
    // the new slots in place.
    loading_ = false;
    showWork();
    Q_EMIT workShown();
}

// Takes the member by reference so that it points at the new widget afterwards. The old one is
// hidden at once but deleted only from the event loop, so a handler still running inside it can
// finish.
void LibraryWorkDetailContent::replaceSlot(QWidget*& slot, QWidget* replacement) {
    // Looked up each time, as positions shift: body_ starts at 2, after the hero and the spacing,
    // but sits at 3 while a replaced hero still waits for its deletion.
    const int index = column_->indexOf(slot);
    column_->insertWidget(index, replacement);
    slot->hide();
    slot->deleteLater();
    slot = replacement;
}

void LibraryWorkDetailContent::showWork() {
    // The old body is about to be deleted, so both pointers into it are cleared. Resetting
    // builtSection_ makes a later load that does find the work build its section again, even if
    // the section has not changed.
    if (!work_) {
        replaceSlot(hero_, new LibraryEmptyState(l10n::AppLocalizations::of().workNotFound()));
        replaceSlot(body_, new QWidget);
        chapterList_ = nullptr;
        designSection_ = nullptr;
        builtSection_.reset();
        return;
    }
    replaceSlot(hero_, buildHero(*work_));
    // The design previews load again with every reload; the chapter list keeps its stream.
    if (designSection_ != nullptr) builtSection_.reset();
    rebuildSection();
}

// Before the work is loaded the section is only remembered; showWork builds it later. This is also
// the one place where the section changes, so a button that wants another section has to go
// through the host.
void LibraryWorkDetailContent::setSection(LibraryWorkSection section) {
    if (section == inputs_.section) return;
    inputs_.section = section;
    if (work_) rebuildSection();
}

void LibraryWorkDetailContent::setFlags(bool autoChapterNumbering, ChapterNumberStyle style, bool readOnly) {
    if (autoChapterNumbering == inputs_.autoChapterNumbering && style == inputs_.chapterNumberStyle &&
        readOnly == inputs_.readOnly) {
        return;
    }
    inputs_.autoChapterNumbering = autoChapterNumbering;
    inputs_.chapterNumberStyle = style;
    // Compared before the new value is stored, since afterwards the two would always be equal. Of
    // the three flags the hero depends only on read-only, so a change of numbering leaves it
    // alone.
    const bool heroChanges = readOnly != inputs_.readOnly;
    inputs_.readOnly = readOnly;
    if (!work_) return;
    if (heroChanges) replaceSlot(hero_, buildHero(*work_));
    // The flags are handed over when the section is built, and rebuildSection does not compare
    // them. Without this reset it would see the same section and keep the one with the old flags.
    builtSection_.reset();
    rebuildSection();
}

// Needs a loaded work, which the callers check. It does nothing when both the section and the
// genre's multi-chapter ability match what was last built.
void LibraryWorkDetailContent::rebuildSection() {
    // Writing and reading both show a chapter list, yet a switch between them builds a new one,
    // because the tap action and the published preview depend on the section.
    const bool chapters = inputs_.section == LibraryWorkSection::write || inputs_.section == LibraryWorkSection::read;
    const bool multiChapter = capabilities(nouvraGenreFromStorage(work_->genre)).multiChapter;
    // The list keeps its stream, paging and order while only the hero changes.
    if (builtSection_ == inputs_.section && builtMultiChapter_ == multiChapter) return;
    builtSection_ = inputs_.section;
    builtMultiChapter_ = multiChapter;
    designSection_ = nullptr;
    if (chapters) {
        chapterList_ = nullptr;
        // The cast holds because buildChapterList returns a LibraryWorkChapterList on its only
        // path.
        auto* list = static_cast<LibraryWorkChapterList*>(buildChapterList(*work_));
        replaceSlot(body_, list);
        chapterList_ = list;
        return;
    }
    chapterList_ = nullptr;
    LibraryWorkDesignInputs design;
    design.repository = inputs_.covers.repository;
    design.workId = work_->id;
    design.designSurface = capabilities(nouvraGenreFromStorage(work_->genre)).designSurface;
    design.people = inputs_.section == LibraryWorkSection::characters;
    design.readOnly = inputs_.readOnly;
    design.onOpenGraph = inputs_.onOpenGraph;
    design.onOpenCharacterLibrary = inputs_.onOpenCharacterLibrary;
    design.onOpenForeshadowingBoard = inputs_.onOpenForeshadowingBoard;
    auto* section = new LibraryWorkDesignSection(std::move(design));
    replaceSlot(body_, section);
    designSection_ = section;
}

// The age in the "last updated" label is worked out once, here, and stays as it is until the hero
// is built again.
QWidget* LibraryWorkDetailContent::buildHero(const NouvraWork& work) {
    const QString language = workDetailLanguage();
    auto* detail = new QWidget;
    auto* detailRow = new QHBoxLayout(detail);
    detailRow->setContentsMargins(0, 0, 0, 0);
    detailRow->setSpacing(10);
    auto* updated = new QLabel(
        l10n::textOf(QStringLiteral("libraryLastUpdated"),
                     {{QStringLiteral("time"),
                       libraryTimeAgo(work.updatedAt, QDateTime::currentMSecsSinceEpoch(), language)}}),
        detail);
    updated->setObjectName(QStringLiteral("work-last-updated"));
    detailRow->addWidget(updated);
    if (inputs_.cloudBackupBadge) {
        // The host may give no badge. One that is given becomes a child of the detail row and so
        // is deleted together with this hero.
        if (QWidget* badge = inputs_.cloudBackupBadge()) {
            badge->setParent(detail);
            detailRow->addWidget(badge);
        }
    }
    detailRow->addStretch();

    const QString tag = QStringLiteral("library-work-detail");
    LibraryFeaturedWorkFooterActions actions;
    // Continuing needs a chapter and write access, reading only a chapter, publishing only write
    // access. A read-only work with 3 chapters therefore gets design and read; a writable one with
    // 0 chapters gets design and publish.
    if (work.chapterCount >= 1 && !inputs_.readOnly) {
        actions.onContinueWriting = [this, tag] { spawnReported(continueWriting(), tag); };
    }
    actions.onDesign = [this] {
        // Only asks the host; the body changes once the host calls setSection.
        if (inputs_.onSectionChanged) inputs_.onSectionChanged(LibraryWorkSection::plot);
    };
    if (work.chapterCount != 0) {
        actions.onRead = [this, tag] { spawnReported(openReaderFromWork(), tag); };
    }
    if (!inputs_.readOnly) actions.onPublish = [this] { openSubmitWorkPage(); };

    LibraryFeaturedWorkCardOptions options;
    options.key = QStringLiteral("work-card-") + work.id;
    options.detail = detail;
    options.footer = new LibraryFeaturedWorkFooter(std::move(actions));
    if (!inputs_.readOnly) options.onEditCover = inputs_.onOpenCover;
    options.alwaysShowEditBadge = true;
    options.coverLocked = inputs_.readOnly;
    auto* card = new LibraryFeaturedWorkCard(work, nouvraGenreFromStorage(work.genre), inputs_.covers, std::move(options));
    card->setObjectName(QStringLiteral("work-card-") + work.id);
    return card;
}

QWidget* LibraryWorkDetailContent::buildChapterList(const NouvraWork& work) {
    const QString tag = QStringLiteral("library-work-detail");
    const bool reading = inputs_.section == LibraryWorkSection::read;
    LibraryWorkChapterListInputs list;
    list.repository = inputs_.covers.repository;
    list.workId = work.id;
    list.multiChapter = capabilities(nouvraGenreFromStorage(work.genre)).multiChapter;
    // Uses the order last chosen in the list rather than the host's initial preference, so the
    // choice survives when the list is built anew.
    list.preferDescendingSort = descending_;
    list.autoChapterNumbering = inputs_.autoChapterNumbering;
    list.chapterNumberStyle = inputs_.chapterNumberStyle;
    list.onSortOrderChanged = [this](bool descending) {
        descending_ = descending;
        if (inputs_.onSortOrderChanged) inputs_.onSortOrderChanged(descending);
    };
    if (reading) {
        // A tapped chapter opens without restoreProgress, unlike the hero's read action.
        list.onTapChapter = [this](const NouvraChapter& chapter) { openReaderForChapter(chapter.id); };
    } else {
        list.onTapChapter = [this](const NouvraChapter& chapter) {
            if (inputs_.onOpenChapter) inputs_.onOpenChapter(chapter.id);
        };
    }
    if (!inputs_.readOnly) {
        list.onEditChapter = [this, tag](const NouvraChapter& chapter) { spawnReported(editChapterMeta(chapter), tag); };
        list.onDeleteChapter = [this, tag](const NouvraChapter& chapter) { spawnReported(deleteChapter(chapter), tag); };
    }
    if (!inputs_.readOnly) {
        list.onAddChapter = inputs_.onAddChapter;
        list.onImportDraft = inputs_.onImportDraft;
    }
    if (reading && !inputs_.readOnly) {
        LibraryPublishedPreviewActions published;
        // The reader keeps a revision's reading state apart from the work's own.
        published.openReader = [this](const QString& revisionId) {
            // Revision "r7" gives the work id "published:r7", while revisionId stays "r7".
            push(QStringLiteral("reader-published-revision"),
                 {{QStringLiteral("workId"), QStringLiteral("published:") + revisionId},
                  {QStringLiteral("revisionId"), revisionId}});
        };
        published.submit = [this] { openSubmitWorkPage(); };
        published.showMessage = inputs_.showMessage;
        published.clipboard = inputs_.clipboard;
        list.aboveChapters = new LibraryPublishedPreviewSlot(inputs_.covers.repository, work.id, std::move(published));
    }
    return new LibraryWorkChapterList(std::move(list));
}

void LibraryWorkDetailContent::push(const QString& name, const QHash<QString, QString>& pathParameters,
                                    const LibraryWorkRouteQuery& query) {
    if (inputs_.pushRoute) inputs_.pushRoute(name, pathParameters, query);
}

// Uses the chapters the shown list already has and asks the repository only when there are none to
// take. They are copied, because the list widget may be replaced during the wait below.
QCoro::Task<void> LibraryWorkDetailContent::continueWriting() {
    QPointer<LibraryWorkDetailContent> self(this);
    std::vector<NouvraChapter> chapters;
    if (chapterList_ != nullptr && chapterList_->lastChapters() != nullptr) {
        chapters = *chapterList_->lastChapters();
    } else {
        QCoro::Task<std::vector<NouvraChapter>> listing = inputs_.covers.repository->listChapters(inputs_.workId);
        chapters = co_await listing;
        if (self.isNull()) co_return;
    }
    // The hero offers this action by the chapter count of the last load, so the chapters may be
    // gone by now. A writable work then goes on to adding one.
    if (chapters.empty()) {
        if (inputs_.onAddChapter && !inputs_.readOnly) inputs_.onAddChapter();
        co_return;
    }
    QCoro::Task<std::optional<QString>> choosing =
        chapter_page::WritingSessionStore::chapterToContinue(inputs_.writingSessions, inputs_.workId, std::move(chapters));
    const std::optional<QString> chapterId = co_await choosing;
    if (self.isNull()) co_return;
    if (chapterId && inputs_.onOpenChapter) inputs_.onOpenChapter(*chapterId);
}

QCoro::Task<void> LibraryWorkDetailContent::openReaderFromWork() {
    QPointer<LibraryWorkDetailContent> self(this);
    QCoro::Task<std::vector<NouvraChapter>> listing = inputs_.covers.repository->listChapters(inputs_.workId);
    const std::vector<NouvraChapter> chapters = co_await listing;
    if (self.isNull()) co_return;
    if (chapters.empty()) {
        if (inputs_.showMessage) inputs_.showMessage(l10n::AppLocalizations::of().noChapters());
        co_return;
    }
    // The first chapter in the repository's order; the list's descending order plays no part.
    openReaderForChapter(chapters.front().id, true);
}

void LibraryWorkDetailContent::openReaderForChapter(const QString& chapterId, bool restoreProgress) {
    LibraryWorkRouteQuery query;
    // Adds the pair restoreProgress=1; otherwise the query stays empty.
    if (restoreProgress) query.append({QStringLiteral("restoreProgress"), QStringLiteral("1")});
    push(QStringLiteral("reader-chapter"), {{QStringLiteral("workId"), inputs_.workId}, {QStringLiteral("chapterId"), chapterId}},
         query);
}

void LibraryWorkDetailContent::openSubmitWorkPage() {
    push(QStringLiteral("social-submit-work"), {{QStringLiteral("workId"), inputs_.workId}});
}

// The chapter is taken by value because its title is still needed after the dialog and the
// deletion, when the tile that passed it may no longer exist.
QCoro::Task<void> LibraryWorkDetailContent::deleteChapter(NouvraChapter chapter) {
    QPointer<LibraryWorkDetailContent> self(this);
    const l10n::AppLocalizations& texts = l10n::AppLocalizations::of();
    LibraryConfirmation question;
    question.contentKey = QStringLiteral("library-delete-chapter");
    question.title = l10n::textOf(QStringLiteral("libraryDeleteChapterTitle"));
    question.body = l10n::textOf(QStringLiteral("libraryDeleteChapterConfirm"), {{QStringLiteral("title"), chapter.title}});
    question.cancelText = texts.cancel();
    question.confirmText = texts.coverActionDelete();
    question.cancelName = kLibraryConfirmCancelName;
    question.confirmName = kLibraryConfirmDeleteName;
    QCoro::Task<bool> asking = confirmLibraryAction(this, std::move(question));
    const bool confirmed = co_await asking;
    if (!confirmed || self.isNull()) co_return;
    // A failure is not caught here: the list keeps what the stream reports.
    QCoro::Task<void> deleting = inputs_.covers.repository->deleteChapter(chapter.id);
    // If this throws, the coroutine ends here, with neither a reload nor a message.
    co_await deleting;
    if (self.isNull()) co_return;
    // The hero's actions depend on the chapter count of the loaded work, which only a new load
    // brings up to date. In a writing or reading section the list itself is kept.
    reload();
    if (inputs_.showMessage) {
        inputs_.showMessage(l10n::textOf(QStringLiteral("libraryChapterDeleted"), {{QStringLiteral("title"), chapter.title}}));
    }
}

// Closing the sheet without a result changes nothing. The chapter is a copy here too, as the sheet
// may outlast the tile.
QCoro::Task<void> LibraryWorkDetailContent::editChapterMeta(NouvraChapter chapter) {
    QPointer<LibraryWorkDetailContent> self(this);
    QCoro::Task<std::optional<LibraryChapterMetaResult>> asking = showLibraryChapterMetaSheet(this, chapter);
    const std::optional<LibraryChapterMetaResult> result = co_await asking;
    if (!result || self.isNull()) co_return;
    QCoro::Task<NouvraChapter> updating =
        inputs_.covers.repository->updateChapterMetadata(chapter.id, result->summary, result->title);
    co_await updating;
    if (self.isNull()) co_return;
    if (inputs_.showMessage) {
        // Names the title just entered, since chapter.title still holds the one from before the
        // edit.
        inputs_.showMessage(l10n::textOf(QStringLiteral("libraryChapterUpdated"), {{QStringLiteral("title"), result->title}}));
    }
}

}  // namespace quillory::library

#include "moc_library_work_detail_content.cpp"
