/*
 * Puts one book on screen: it turns the state of ReaderPageController into widgets and hands taps,
 * keys, wheel steps and page reports back to it. The controller's changed signal leads to
 * rebuild(), which recolours the page, refills the chrome and picks the loading, failed or reading
 * state; for the last, showReading() packs a full set of inputs for the content view. Longer work
 * runs as coroutines started with spawnLogged(). The page can be deleted while they wait, so
 * sendStoreChange(), requestExit() and the font loading test the shared alive flag before they
 * touch it again.
 */
#include "features/reader/presentation/reader_page.h"

#include "features/online_store/data/online_store_repository.h"
#include "features/reader/domain/reader_store_work_item.h"

#include "features/reader/data/local_reader_annotation_comment_repository.h"
#include "features/reader/domain/reader_comment_target_mapping.h"

#include "core/spawn_logged.h"
#include "features/reader/application/reader_exit_flush.h"
#include "features/reader/application/reader_style_controller.h"
#include "features/reader/domain/reader_copy.h"
#include "features/reader/presentation/reader_background_layer.h"
#include "features/reader/presentation/reader_chrome.h"
#include "features/reader/presentation/reader_colors.h"
#include "features/reader/presentation/reader_content_view.h"
#include "features/reader/presentation/reader_drawer.h"
#include "features/reader/presentation/reader_settings_sheet.h"
#include "features/reader/presentation/reader_tap_overlay.h"
#include "shared/appearance/app_theme.h"
#include "shared/controls/app_busy_indicator.h"
#include "shell/app_navigator.h"
#include "shell/app_toast_service.h"
#include "shell/app_url_launcher.h"

#include <QApplication>
#include <QDebug>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace quillory::reader {
namespace {

const QString kPageTag = QStringLiteral("[ReaderPage] ");

// The scheme of the running app theme takes part in the colours when there is one; without a theme
// the preset's own palette is enough.
ReaderColors currentReaderColors(const ReaderStyleState& style) {
    const appearance::AppTheme* theme = appearance::AppTheme::current();
    if (theme != nullptr) return ReaderColors::fromPreset(style.themePreset, theme->scheme());
    return ReaderColors::fromPalette(ReaderThemePalette::fromPreset(style.themePreset));
}

// The page colour behind the loading and failed states.
class ReaderPlainSurface final : public QWidget {
public:
    explicit ReaderPlainSurface(QWidget* parent) : QWidget(parent) {}
    void setColor(const QColor& color) {
        color_ = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), color_);
    }

private:
    QColor color_;
};

// The page's states; its left margin keeps them clear of a docked drawer.
class ReaderStatesLayout final : public QStackedLayout {
public:
    using QStackedLayout::QStackedLayout;
    // The margins are taken off here, before the base class places the shown state. With a left
    // margin of 300, a page 1000 px wide leaves the state 700 px, starting at x = 300.
    void setGeometry(const QRect& rect) override { QStackedLayout::setGeometry(rect.marginsRemoved(contentsMargins())); }
};

}  // namespace

// Members are initialised in the order the class declares them, not in the order of this list.
// controller_ must therefore stay declared before dependencies_, whose initialiser moves the whole
// struct away, and wakeLock_ after it, since it reads the moved result.
ReaderPage::ReaderPage(ReaderPageInputs inputs, ReaderPageDependencies dependencies, QWidget* parent)
    : QWidget(parent),
      controller_(std::make_unique<ReaderPageController>(std::move(inputs), dependencies.controller)),
      dependencies_(std::move(dependencies)),
      wakeLock_(dependencies_.keepAwake),
      alive_(std::make_shared<bool>(true)) {
    setObjectName(QStringLiteral("reader-screen"));
    // Lets the page take the keyboard focus, without which keyPressEvent() would not get the arrow
    // and paging keys.
    setFocusPolicy(Qt::StrongFocus);
    states_ = new ReaderStatesLayout(this);
    states_->setContentsMargins(0, 0, 0, 0);

    auto* loading = new ReaderPlainSurface(this);
    loading->setObjectName(QStringLiteral("reader-loading"));
    auto* loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addStretch();
    loadingLayout->addWidget(new controls::AppBusyIndicator(28, loading), 0, Qt::AlignCenter);
    loadingLayout->addStretch();
    loading_ = loading;
    states_->addWidget(loading_);

    auto* failed = new ReaderPlainSurface(this);
    failed->setObjectName(QStringLiteral("reader-failed"));
    auto* failedLayout = new QVBoxLayout(failed);
    message_ = new QLabel(failed);
    message_->setObjectName(QStringLiteral("reader-failed-message"));
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    failedLayout->addWidget(message_);
    states_->addWidget(failed);

    reading_ = new QWidget(this);
    reading_->setObjectName(QStringLiteral("reader-reading"));
    background_ = new ReaderBackgroundLayer(dependencies_.backgroundImages.get(), reading_);
    content_ = new ReaderContentView(dependencies_.imageLoader, dependencies_.assets, reading_);
    states_->addWidget(reading_);

    // Created after reading_, and a later sibling is stacked above an earlier one, so this layer
    // lies over the text. It asks the controller through the callback whether taps are to be
    // ignored.
    taps_ = new ReaderTapOverlay(*content_, controller_->clock(), [this] {
        return controller_->tapsIgnored();
    }, this);
    // After the tap layer, so the shown bars take their own clicks.
    chrome_ = new ReaderChrome(this);
    connect(taps_, &ReaderTapOverlay::tapped, this, [this](ReaderTapZone zone) {
        switch (zone) {
            case ReaderTapZone::left: controller_->handleLeftTap(); break;
            case ReaderTapZone::right: controller_->handleRightTap(); break;
            case ReaderTapZone::center: controller_->toggleChrome(); break;
        }
    });

    connect(controller_.get(), &ReaderPageController::changed, this, &ReaderPage::rebuild);
    // Page turns go round in a circle: the controller issues a command, the content view turns by
    // -1 or 1, and its pageChanged signal reports the page reached back to the controller.
    connect(controller_.get(), &ReaderPageController::tapCommandIssued, this, [this](ReaderTapPageCommand command) {
        content_->turn(command == ReaderTapPageCommand::previous ? -1 : 1);
    });
    connect(controller_.get(), &ReaderPageController::failed, this, [this](const QString& message) {
        if (dependencies_.toast) dependencies_.toast->showError(message);
    });
    connect(content_, &ReaderContentView::pageChanged, controller_.get(), &ReaderPageController::reportPage);
    connect(content_, &ReaderContentView::previousChapterRequested, controller_.get(),
            &ReaderPageController::goToPreviousChapterFromBoundary);
    connect(content_, &ReaderContentView::nextChapterRequested, controller_.get(),
            &ReaderPageController::goToNextChapterFromBoundary);
    marks_ = std::make_unique<ReaderPageMarks>(
        *controller_, [this](ReaderAnnotationComposerRequest request) { return openAnnotationComposer(std::move(request)); });
    content_->setClipboard(dependencies_.clipboard);
    connect(content_, &ReaderContentView::annotationTapped, this, [this](const ReaderAnnotationSnapshot& annotation) {
        controller_->suppressTaps();
        spawnLogged(marks_->openAnnotationEditor(annotation), kPageTag + QStringLiteral("editing an annotation failed: "));
    });
    connect(content_, &ReaderContentView::selectionFinished, this, &ReaderPage::showSelectionToolbar);
    connect(content_, &ReaderContentView::selectionCleared, this, &ReaderPage::hideSelectionToolbar);
    connect(content_, &ReaderContentView::linkActivated, this, [this](const QString& target) {
        const QString link = target.trimmed();
        if (link.isEmpty() || !dependencies_.links) return;
        // Only web and mail links leave the reader: a book's text is outside input.
        const std::shared_ptr<const app::AppUrlLauncher> links = dependencies_.links;
        // The lambda captures nothing and takes its values as parameters on purpose. A coroutine's
        // parameters are copied into its frame, while captures would vanish with the temporary
        // lambda at the end of this statement, before the launch has finished.
        spawnLogged([](std::shared_ptr<const app::AppUrlLauncher> launcher, QString text) -> QCoro::Task<void> {
            QCoro::Task<bool> opening = launcher->launchContentLink(text);
            if (!co_await opening) qDebug().noquote() << kPageTag + QStringLiteral("link not opened: ") + text;
        }(links, link),
                    kPageTag + QStringLiteral("opening a link failed: "));
    });
    // Any state but active triggers a save, so merely losing the focus to another window is
    // enough. Coming back only brings the wake lock up to date.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) {
            syncWakeLock();
        } else {
            flushInBackground();
        }
    });
    connect(qApp, &QCoreApplication::aboutToQuit, this, &ReaderPage::flushInBackground);
    if (dependencies_.exitFlush) {
        // The callback keeps a plain pointer to this page, so the id is stored for the destructor
        // to take the callback out again.
        exitFlushId_ = dependencies_.exitFlush->add([this] { return controller_->flushPendingReadingSessionState(); });
    }

    // Read once: this device gives no battery reading, so the header shows none.
    battery_ = batteryService_.readSnapshot();
    // The first state is shown before the controller starts, and start() comes last so that every
    // signal above is already connected.
    rebuild();
    controller_->start();
}

ReaderPage::~ReaderPage() {
    // Unregistered first, so an exit flush cannot call into a page that is being taken down. The
    // flag set next stops the waiting coroutines from using the page.
    if (dependencies_.exitFlush) dependencies_.exitFlush->remove(exitFlushId_);
    *alive_ = false;
    wakeLock_.release();
}

void ReaderPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Show events come again whenever the page is hidden and shown; only the first one asks for
    // the wake lock here.
    if (shown_) return;
    shown_ = true;
    // After the first frame is drawn.
    QTimer::singleShot(0, this, [this] { syncWakeLock(); });
}

void ReaderPage::flushInBackground() {
    // The save reaches the database's queue before this returns, so a quit's
    // save lands before the database stops, with no further turn of the loop.
    spawnLogged(controller_->flushPendingReadingSessionState(), kPageTag + QStringLiteral("saving failed: "));
}

// Passes on the speech state of this moment and does not watch it, so a change in speech needs
// another call.
void ReaderPage::syncWakeLock() { wakeLock_.sync(tts_.isSpeaking()); }

void ReaderPage::rebuild() {
    const ReaderStyleState& style = controller_->styleState();
    const ReaderColors colors = currentReaderColors(style);
    // The casts hold because both widgets were created as ReaderPlainSurface. The failed surface
    // is reached as the parent of message_, so the label must stay its direct child.
    for (QWidget* surface : {loading_, static_cast<QWidget*>(message_->parentWidget())}) {
        static_cast<ReaderPlainSurface*>(surface)->setColor(colors.background);
    }
    QPalette palette = message_->palette();
    palette.setColor(QPalette::WindowText, colors.secondaryText);
    message_->setPalette(palette);
    // Done before the switch, whose cases all return, so the bars are updated in the loading and
    // failed states too and not only while reading.
    updateChrome();
    // Called on each rebuild; it returns at once when this family is the one last asked for.
    ensureCustomFont(style.customFontFamily);
    switch (controller_->screenState()) {
        case ReaderScreenState::loading:
        // Loading a single chapter uses the same busy surface as loading the book.
        case ReaderScreenState::chapterLoading:
            states_->setCurrentWidget(loading_);
            return;
        case ReaderScreenState::failed: {
            const ReaderBookSnapshot* book = controller_->book() ? &*controller_->book() : nullptr;
            const QString error = controller_->loadError();
            qDebug().noquote() << QStringLiteral(
                                      "[ReaderPaginationDebug] book failed to render: hasError=%1 error=%2hasData=%3 "
                                      "chapters=%4 loadError=%5")
                                      .arg(error.isEmpty() ? u"false"_qs : u"true"_qs, error,
                                           book ? u"true"_qs : u"false"_qs,
                                           book ? QString::number(book->chapters.size()) : u"n/a"_qs, error);
            // The failed state can come without an error text, and the label then shows the
            // general text for an empty book.
            message_->setText(error.isEmpty() ? ReaderCopy::empty() : error);
            states_->setCurrentWidget(message_->parentWidget());
            return;
        }
        case ReaderScreenState::reading:
            showReading();
            return;
    }
}

// Needs a loaded book, which is read here without a test; rebuild() calls it for the reading
// state.
void ReaderPage::showReading() {
    const ReaderStyleState& style = controller_->styleState();
    const ReaderColors colors = currentReaderColors(style);
    const ReaderBookSnapshot& book = *controller_->book();
    const ReaderChapterSnapshot* chapter = controller_->currentChapter();
    const ReaderResolvedChapterContent* resolved = controller_->resolvedContent(controller_->chapterIndex());
    // While the chapter or its resolved content is missing, the page keeps whatever state it was
    // showing and waits for the next rebuild.
    if (!chapter || !resolved) return;
    background_->setStyle(style, colors.background);
    ReaderContentInputs inputs;
    inputs.profile = book.profile;
    inputs.chapterId = chapter->id;
    inputs.chapterTitle = readerDisplayChapterTitle(*chapter);
    inputs.content = chapter->content;
    inputs.resolved = *resolved;
    inputs.colors = colors;
    inputs.style = style;
    inputs.battery = battery_;
    inputs.annotations = controller_->currentAnnotationMap();
    inputs.annotationSignature = controller_->currentAnnotationSignature();
    // Tapping an annotation opens its editor, so this is on for books in authoring mode alone.
    inputs.annotationsTappable = book.accessMode == ReaderAccessMode::authoring;
    inputs.searchHighlight = controller_->searchHighlight();
    inputs.startOffset = controller_->startOffset();
    inputs.chapterGeneration = controller_->chapterGeneration();
    inputs.hasPrevious = controller_->hasPreviousChapter();
    inputs.hasNext = controller_->hasNextChapter();
    // The inputs go in last: by then the reading state is current, the drawer is up to date and
    // the layers are placed, so the content view has its final size when it receives them.
    states_->setCurrentWidget(reading_);
    updateDrawer();
    layoutReadingLayers();
    content_->setInputs(std::move(inputs));
}

void ReaderPage::layoutReadingLayers() {
    // Comes first, because a docked drawer takes room from the reading area whose size is read on
    // the next line.
    layoutDrawer();
    const QRect area = reading_->rect();
    background_->setGeometry(area);
    content_->setGeometry(area);
    // Background and content are children of reading_ and use its own coordinates, while the bars
    // are a child of the page. With 300 px taken by a docked drawer on a 1000 px page, the first
    // two are placed at x = 0 and the bars at x = 300, all 700 px wide. A drawer that does not
    // dock leaves the bars the whole page.
    chrome_->layout(drawerDocks() ? reading_->geometry() : rect());
}

// Builds the inputs from nothing each time. An action is set only if what it needs is there, such
// as a book, a store or a service, and otherwise stays an empty function.
void ReaderPage::updateChrome() {
    ReaderChromeInputs inputs;
    // Both tests are needed: the controller may still want the bars on while a chapter is loading
    // or has failed.
    inputs.visible = controller_->chromeVisible() && controller_->screenState() == ReaderScreenState::reading;
    inputs.colors = currentReaderColors(controller_->styleState());
    if (controller_->book()) {
        inputs.bookTitle = controller_->book()->title;
        inputs.sourceLabel = controller_->book()->sourceLabel;
        inputs.revisionLabel = controller_->book()->revisionLabel;
    }
    if (const ReaderChapterSnapshot* chapter = controller_->currentChapter()) {
        inputs.chapterTitle = readerDisplayChapterTitle(*chapter);
    }
    inputs.actions.back = [this] { spawnLogged(requestExit(), kPageTag + QStringLiteral("leaving failed: ")); };
    if (const std::optional<ReaderBookSnapshot>& book = controller_->book()) {
        // A missing id and one of blanks alone are treated alike. The trimmed id is copied into
        // the action below, which then does not depend on the book at the time of the click.
        const QString authorId = book->authorId.value_or(QString()).trimmed();
        const QString communityId = book->communityId.value_or(QString()).trimmed();
        const bool hasStore = controller_->inputs().onlineStore != nullptr;
        if (!authorId.isEmpty()) {
            inputs.actions.openAuthor = [this, authorId] {
                if (dependencies_.push)
                    dependencies_.push(QStringLiteral("community-author-profile"),
                                       {{QStringLiteral("authorId"), authorId}});
            };
            if (hasStore) {
                inputs.actions.toggleFollow = [this] { spawnLogged(toggleRemoteAuthorFollow(), kPageTag); };
            }
        }
        if (!communityId.isEmpty()) inputs.actions.openCommunity = [this] { openRemoteCommunity(); };
        // Following needs an author and a store; collecting needs the store and the book's item id
        // there.
        if (hasStore && !book->storeItemId.value_or(QString()).trimmed().isEmpty()) {
            inputs.actions.toggleFavorite = [this] { spawnLogged(toggleRemoteFavorite(), kPageTag); };
        }
        inputs.isFavorite = book->isCollected;
        inputs.isFollowing = book->isAuthorFollowed;
    }
    if (dependencies_.fonts) {
        inputs.actions.openTypesetting = [this] { spawnLogged(showTypesetSheet(), kPageTag); };
    }
    if (dependencies_.backgroundImages) {
        inputs.actions.openBrightness = [this] { spawnLogged(showBrightnessSheet(), kPageTag); };
    }
    inputs.actions.openSettings = [this] { spawnLogged(showSettings(ReaderSettingsTab::typeset), kPageTag); };
    inputs.bookmarked = controller_->chapterBookmarked();
    if (controller_->book()) {
        inputs.actions.openContents = [this] { showToc(); };
        inputs.actions.openReadingControls = [this] { spawnLogged(showReadingControls(), kPageTag); };
        inputs.actions.toggleBookmark = [this] {
            spawnLogged(marks_->toggleBookmark(), kPageTag + QStringLiteral("bookmark toggle failed: "));
        };
        if (commentsAvailable()) {
            inputs.commentsAvailable = true;
            // In authoring mode the comments button leads to the annotations in the drawer; for
            // other books it opens the comments of the chapter.
            if (controller_->book()->accessMode == ReaderAccessMode::authoring) {
                inputs.actions.openComments = [this] { showAnnotations(); };
            } else {
                inputs.actions.openComments = [this] {
                    // Looked up at the click and not when the bars were filled, so it is the
                    // chapter being read at that moment.
                    const ReaderChapterSnapshot* chapter = controller_->currentChapter();
                    if (chapter) spawnLogged(showRemoteComments(chapter->id), kPageTag);
                };
            }
        }
    }
    chrome_->setInputs(inputs);
}

// Picks the source of comments by access mode, and null means comments are not offered. The book
// must have a comment target and the page a way to open comments, or no mode gets a source. The
// local repository is made on the first call that needs it and then kept, so later calls share one
// object; commentsAvailable() may be that first call, while the bars are being filled.
std::shared_ptr<comments::CommentRepository> ReaderPage::activeCommentRepository() {
    const std::optional<ReaderBookSnapshot>& book = controller_->book();
    if (!book || !book->commentTarget || !dependencies_.openComments) return nullptr;
    switch (book->accessMode) {
    case ReaderAccessMode::authoring:
        if (!localComments_ && controller_->inputs().store) {
            localComments_ = std::make_shared<LocalReaderAnnotationCommentRepository>(controller_->inputs().store);
        }
        return localComments_;
    case ReaderAccessMode::publishedPreview:
        return nullptr;
    case ReaderAccessMode::remoteStore:
        return controller_->inputs().comments;
    }
    return nullptr;
}

bool ReaderPage::commentsAvailable() { return activeCommentRepository() != nullptr; }

QCoro::Task<void> ReaderPage::showRemoteComments(QString chapterId, std::optional<qint64> paragraphIndex) {
    // Asked again here, since the book may have changed after the button was set up. The shared
    // pointer keeps the source alive while the comments are open.
    const std::shared_ptr<comments::CommentRepository> source = activeCommentRepository();
    const std::optional<ReaderBookSnapshot>& book = controller_->book();
    if (!source || !book || !book->commentTarget) co_return;
    const comments::CommentTarget base = commentTargetFor(*book->commentTarget);
    // A local work's target names the work by its id alone.
    const QString workId = base.workId.value_or(base.id);
    comments::CommentTarget target;
    // With a paragraph, the target gets an id made from the chapter and the index: chapter c7 and
    // index 3 give c7#p3. Both forms carry the chapter id, the work id and the book's title.
    if (paragraphIndex) {
        target = comments::CommentTarget::paragraph(
            base.appId.value_or(QString()), chapterId, base.communityId.value_or(QString()),
            base.ownerId.value_or(QString()),
            chapterId + QStringLiteral("#p") + QString::number(*paragraphIndex),
            base.revisionId.value_or(QString()), book->title, workId);
    } else {
        target = comments::CommentTarget::chapter(
            base.appId.value_or(QString()), chapterId, base.communityId.value_or(QString()),
            base.ownerId.value_or(QString()), base.revisionId.value_or(QString()), book->title, workId);
    }
    // Copied to a local so that the function outlives the page, should the page be deleted while
    // the comments are open.
    const auto open = dependencies_.openComments;
    QCoro::Task<void> showing = open(this, source, std::move(target));
    co_await showing;
}

// Empty without a book or without a store; sendStoreChange() takes that as nothing to do.
std::optional<online_store::OnlineStoreWorkItem> ReaderPage::buildRemoteStoreWorkItem() const {
    const std::optional<ReaderBookSnapshot>& book = controller_->book();
    if (!book || !controller_->inputs().onlineStore) return std::nullopt;
    return readerStoreWorkItem(*book);
}

QCoro::Task<void> ReaderPage::toggleRemoteFavorite() {
    QCoro::Task<void> sending = sendStoreChange(true);
    co_await sending;
}

QCoro::Task<void> ReaderPage::toggleRemoteAuthorFollow() {
    QCoro::Task<void> sending = sendStoreChange(false);
    co_await sending;
}

// Each tap sends the book as it was when tapped; the answer lands on the book as it is now.
QCoro::Task<void> ReaderPage::sendStoreChange(bool favorite) {
    const std::optional<online_store::OnlineStoreWorkItem> item = buildRemoteStoreWorkItem();
    if (!item) co_return;
    // The store and the flag are copied before the first wait, as members of the page may not be
    // read after it until the flag has been tested.
    const std::shared_ptr<online_store::OnlineStoreRepository> store = controller_->inputs().onlineStore;
    const std::shared_ptr<bool> alive = alive_;
    std::optional<online_store::OnlineStoreWorkItem> answer;
    try {
        if (favorite) {
            // Sends the opposite of the state in the item: a collected book is sent as false. The
            // book changes only with the answer, so a second tap before it sends the same value
            // again.
            QCoro::Task<online_store::OnlineStoreWorkItem> writing =
                store->setFavorite(*item, !item->isCollected);
            answer = co_await writing;
        } else {
            QCoro::Task<online_store::OnlineStoreWorkItem> writing =
                store->setAuthorFollow(*item, !item->isAuthorFollowed);
            answer = co_await writing;
        }
    } catch (const std::exception& error) {
        qDebug().noquote() << kPageTag + QStringLiteral("store change failed: ") +
                                  QString::fromUtf8(error.what());
    }
    // Must come ahead of each use of a member below, because the page can be deleted while the
    // store answers.
    if (!*alive) co_return;
    if (!answer) {
        if (dependencies_.loginRequired) dependencies_.loginRequired();
        co_return;
    }
    const online_store::OnlineStoreWorkItem changed = *answer;
    controller_->updateBook(
        [changed](const ReaderBookSnapshot& book) { return readerBookWithStoreState(book, changed); });
}

void ReaderPage::openRemoteCommunity() {
    const std::optional<ReaderBookSnapshot>& book = controller_->book();
    if (!book || !dependencies_.push) return;
    const QString id = book->communityId.value_or(QString()).trimmed();
    if (!id.isEmpty()) dependencies_.push(QStringLiteral("community-detail"), {{QStringLiteral("id"), id}});
}

void ReaderPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The background, the content and the bars are not held by a layout, so they have to be placed
    // by hand on each change of size.
    layoutReadingLayers();
}

void ReaderPage::ensureCustomFont(const std::optional<QString>& family) {
    // fontRequested_ remembers the family last asked for, not the one loaded. That keeps
    // rebuild(), which runs again when the font arrives, from asking in an endless loop, and a
    // family that failed is not tried again on each rebuild.
    if (!family || family->isEmpty() || !dependencies_.loadFontFamily || fontRequested_ == *family) return;
    fontRequested_ = *family;
    const auto load = dependencies_.loadFontFamily;
    const std::shared_ptr<bool> alive = alive_;
    // As with the links, the values are parameters and not captures, so they live in the
    // coroutine's frame. The page goes along as a plain pointer, which may be used only after the
    // flag is tested.
    spawnLogged(
        [](auto loader, QString code, std::shared_ptr<bool> live, ReaderPage* page) -> QCoro::Task<void> {
            try {
                QCoro::Task<std::optional<QString>> loading = loader(code);
                const std::optional<QString> loaded = co_await loading;
                // The flag comes first in the test. A new rebuild is needed because the text was
                // laid out before the family was ready.
                if (*live && loaded && !loaded->isEmpty()) page->rebuild();
            } catch (const std::exception& error) {
                qDebug().noquote() << QStringLiteral("[ReaderFontDebug] ensure_custom_font_ready_failed fontFamily=") +
                                          code + QStringLiteral(" error=") + QString::fromUtf8(error.what());
            }
        }(load, *family, alive, this),
        kPageTag);
}

// The back button, the Escape key and a refused pop all end here. The controller has the first say
// and may answer no, in which case the page stays.
QCoro::Task<void> ReaderPage::requestExit() {
    const std::shared_ptr<bool> alive = alive_;
    QCoro::Task<bool> exiting = controller_->handleExitRequest();
    const bool close = co_await exiting;
    // The flag is tested first, since dependencies_ belongs to a page that may be gone by now.
    if (!*alive || !close || !dependencies_.navigator) co_return;
    app::AppNavigator* navigator = dependencies_.navigator();
    if (navigator == nullptr || !navigator->canPop()) co_return;
    // Set before pop(), so a question to allowsPop() during the pop gets a yes and does not start
    // a second exit.
    leaveApproved_ = true;
    navigator->pop();
}

// Leaving takes two steps: the first request is refused and starts requestExit(), which pops the
// page itself once the controller agrees. The answer cannot wait for that, as the exit runs as a
// coroutine.
bool ReaderPage::allowsPop() {
    if (leaveApproved_) return true;
    spawnLogged(requestExit(), kPageTag + QStringLiteral("leaving failed: "));
    return false;
}

// The paging keys call the same handlers as taps at the sides, so the controller treats them
// alike. Other keys go to the base class, which lets the parent have them.
void ReaderPage::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_PageUp:
            controller_->handleLeftTap();
            return;
        case Qt::Key_Right:
        case Qt::Key_PageDown:
        case Qt::Key_Space:
            controller_->handleRightTap();
            return;
        case Qt::Key_Escape:
            spawnLogged(requestExit(), kPageTag + QStringLiteral("leaving failed: "));
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

void ReaderPage::wheelEvent(QWheelEvent* event) {
    // A document is not turned page by page, so the wheel is left to the base class, which passes
    // it on.
    if (content_->showsDocument()) {
        QWidget::wheelEvent(event);
        return;
    }
    // One notch, one page; a touchpad's small steps add up to a notch.
    wheelRemainder_ += event->angleDelta().y();
    // Three steps of -50 add up to -150: one page forward, with -30 kept for the next event. A
    // large step turns several pages, and moving back first uses up the remainder.
    while (wheelRemainder_ <= -120) {
        wheelRemainder_ += 120;
        controller_->handleRightTap();
    }
    while (wheelRemainder_ >= 120) {
        wheelRemainder_ -= 120;
        controller_->handleLeftTap();
    }
    // Accepted even when no page was turned, so the small steps collected here do not also scroll
    // a parent.
    event->accept();
}

}  // namespace quillory::reader

#include "moc_reader_page.cpp"
