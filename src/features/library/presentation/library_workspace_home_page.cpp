/*
 * Builds the library's home page and turns the requests of its content into named routes. The
 * constructor fills one struct with the services and callbacks of the body, puts the body and the
 * create menu into a frame, and last of all starts the sample import. Requests that need no data
 * go straight to a route; continuing to write and opening the reader first load the work's
 * chapters in a coroutine and pick the route from the result. These coroutines can outlive the
 * page, so they hold what they need themselves and test a guarded pointer after a wait before they
 * touch the page.
 */
#include "features/library/presentation/library_workspace_home_page.h"

#include "core/uncaught_failure.h"
#include "features/editor/data/writing_session_store.h"
#include "features/story/domain/nouvra_chapter.h"
#include "features/library/presentation/library_bar_button.h"
#include "features/library/presentation/library_home_body.h"
#include "features/library/presentation/library_labels.h"
#include "features/library/presentation/library_page_frame.h"
#include "features/story/application/sample_novel_importer.h"
#include "features/story/data/story_workspace_repository.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillory::library {
namespace {

constexpr int kHomeMenuCircleSide = 28;
constexpr int kHomeMenuGlyphSide = 16;

// The genre's coloured circle with its white icon, as the create menu shows it.
QIcon homeCreateMenuIcon(NouvraGenre genre) {
    // The pixmap is 56 by 56 device pixels, but with the ratio set the painter still works in the
    // logical 28 by 28, so the sizes below need no scaling.
    const qreal ratio = 2.0;
    QPixmap pixmap(QSize(kHomeMenuCircleSide, kHomeMenuCircleSide) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(genreFallbackColour(genre));
    painter.drawEllipse(QRectF(0, 0, kHomeMenuCircleSide, kHomeMenuCircleSide));
    // Centres the glyph: (28 - 16) / 2 = 6, so it covers 6 to 22 in both directions.
    const int inset = (kHomeMenuCircleSide - kHomeMenuGlyphSide) / 2;
    appearance::AppIcon::icon(genreFallbackGlyph(genre), Qt::white, kHomeMenuGlyphSide)
        .paint(&painter, QRect(inset, inset, kHomeMenuGlyphSide, kHomeMenuGlyphSide));
    // Painting has to end before the pixmap is copied into the icon, as the painter would
    // otherwise still be active on it.
    painter.end();
    return QIcon(pixmap);
}

}  // namespace

// Runs the import on the importer it holds, so the page may go first.
QCoro::Task<void> LibraryWorkspaceHomePage::ensureBundledImports(QPointer<LibraryWorkspaceHomePage> page,
                                                                 std::shared_ptr<story::ModelEssayImporter> importer) {
    // A failure is kept here instead of leaving at once, so that the flag and the signal below are
    // also handled after a failed import.
    std::exception_ptr failure;
    try {
        // The importer is a by-value parameter and this function is static, so the coroutine keeps
        // the importer alive and needs no page while it waits.
        QCoro::Task<void> importing = importer->ensureBundledImports();
        co_await importing;
    } catch (...) {
        failure = std::current_exception();
    }
    if (page) {
        // Cleared before the signal, so a slot that asks isImportingSamples() already gets false.
        page->importingSamples_ = false;
        Q_EMIT page->bundledImportsFinished();
    }
    // Passes the failure on to whoever runs the task, whether or not the page still exists.
    if (failure) std::rethrow_exception(failure);
}

LibraryWorkspaceHomePage::LibraryWorkspaceHomePage(LibraryWorkspaceHomeServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("library-home-page"));
    // The callbacks capture this by value because they run after the constructor has returned.
    const QString tag = QStringLiteral("library-home");

    LibraryHomeInputs inputs;
    inputs.covers = services_.covers;
    inputs.statsRepository = services_.statsRepository;
    inputs.checkinRepository = services_.checkinRepository;
    inputs.session = services_.session;
    inputs.timers = services_.timers;
    // This refers into inputs, so every callback must be set before inputs is moved into the body.
    LibraryHomeCallbacks& callbacks = inputs.callbacks;
    callbacks.onOpenWork = [this](const QString& workId) { openWork(workId); };
    // Pushes the same route as openWork, with a query that names the design tab.
    callbacks.onOpenWorkDesign = [this](const QString& workId) {
        push(QStringLiteral("library-work"), {{QStringLiteral("workId"), workId}},
             {{QStringLiteral("tab"), QStringLiteral("design")}});
    };
    callbacks.onOpenReader = [this, tag](const QString& workId) { spawnReported(openReader(workId), tag); };
    callbacks.onSubmitWork = [this](const QString& workId) {
        push(QStringLiteral("social-submit-work"), {{QStringLiteral("workId"), workId}});
    };
    callbacks.onContinueWriting = [this, tag](const QString& workId) {
        spawnReported(continueWriting(workId), tag);
    };
    callbacks.onOpenGenre = [this](NouvraGenre genre) {
        push(QStringLiteral("library-genre"), {{QStringLiteral("genre"), storageValue(genre)}});
    };
    callbacks.onOpenArchive = [this] { push(QStringLiteral("library-archive")); };
    callbacks.onOpenTrash = [this] { push(QStringLiteral("library-trash")); };
    callbacks.onOpenModelEssays = [this] { push(QStringLiteral("library-model-essays")); };
    callbacks.onOpenStats = [this] { push(QStringLiteral("stats-home")); };
    body_ = new LibraryHomeBody(std::move(inputs));

    LibraryPageFrameSettings frame;
    frame.pageKind = LibraryPageKind::home;
    frame.body = body_;
    frame.scrolls = true;
    frame.searchAction = [this] { push(QStringLiteral("library-search")); };
    frame.navigator = services_.navigator;
    // Built before the frame is made, since the settings are moved into it. The member keeps the
    // pointer for createMenuButton().
    createMenu_ = buildCreateMenu();
    frame.createMenu = createMenu_;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new LibraryPageFrame(std::move(frame), this));

    if (services_.importer) {
        // The flag must be set before the call: a QCoro task starts running at once, and an import
        // that ends without suspending clears the flag inside this call. Setting it afterwards
        // would leave it true for good. In that case the signal is also emitted before a creator
        // of the page can connect to it, so check isImportingSamples() before waiting for it.
        importingSamples_ = true;
        spawnReported(ensureBundledImports(QPointer<LibraryWorkspaceHomePage>(this), services_.importer), tag);
    }
}

LibraryWorkspaceHomePage::~LibraryWorkspaceHomePage() = default;

QToolButton* LibraryWorkspaceHomePage::buildCreateMenu() {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    QToolButton* button = libraryBarButton(
        QStringLiteral("library-home-create-menu"), texts.createWork(),
        appearance::AppIcon::icon(appearance::AppIconRole::add, cards::cardTheme().scheme().onSurface, 24),
        {});
    // The button is the menu's parent, so the menu is destroyed with it.
    auto* menu = new QMenu(button);
    menu->setObjectName(QStringLiteral("library-home-create-menu-list"));
    menu->setStyleSheet(QStringLiteral("QMenu::item { min-height: 48px; padding: 0 20px 0 12px; }"
                                       "QMenu::icon { padding-left: 12px; }"));
    for (NouvraGenre genre : kNouvraGenres) {
        QAction* action = menu->addAction(homeCreateMenuIcon(genre), genreLabel(texts, genre));
        action->setObjectName(QStringLiteral("library-home-create-") + storageValue(genre));
        // The page is the connection's context, which ends the connection when the page is
        // destroyed. The genre is captured by value because the loop variable is gone by the time
        // an entry is chosen.
        connect(action, &QAction::triggered, this, [this, genre] {
            push(QStringLiteral("library-new-work"), {{QStringLiteral("genre"), storageValue(genre)}});
        });
    }
    setLibraryBarMenu(button, menu);
    button->setIconSize(QSize(24, 24));
    return button;
}

// The one way out to the router. Without a route function each request is dropped silently.
void LibraryWorkspaceHomePage::push(const QString& name, const QHash<QString, QString>& pathParameters,
                                    const LibraryRouteQuery& query) {
    if (services_.pushRoute) services_.pushRoute(name, pathParameters, query);
}

void LibraryWorkspaceHomePage::openWork(const QString& workId) {
    push(QStringLiteral("library-work"), {{QStringLiteral("workId"), workId}});
}

// The id is taken by value because the coroutine uses it again after its waits, when a caller's
// reference could have died.
QCoro::Task<void> LibraryWorkspaceHomePage::continueWriting(QString workId) {
    QPointer<LibraryWorkspaceHomePage> self(this);
    // Both pointers are copied before the first wait, so the repository and the session store stay
    // alive even if the page and its services are destroyed meanwhile.
    const std::shared_ptr<story::StoryWorkspaceRepository> repository = services_.covers.repository;
    const std::shared_ptr<chapter_page::WritingSessionStore> sessions = services_.writingSessions;
    QCoro::Task<std::vector<NouvraChapter>> listing = repository->listChapters(workId);
    const std::vector<NouvraChapter> chapters = co_await listing;
    // This test has to come before any use of a member, openWork and push included.
    if (self.isNull()) co_return;
    if (chapters.empty()) {
        openWork(workId);
        co_return;
    }
    // The call is static, so a null session store can be handed in, as the services allow. The
    // chapters live in the coroutine's frame and stay valid until the choice is made.
    QCoro::Task<std::optional<QString>> choosing = chapter_page::WritingSessionStore::chapterToContinue(sessions, workId, chapters);
    const std::optional<QString> chapterId = co_await choosing;
    // Nothing is opened when the page has gone during the second wait or when no chapter was
    // chosen.
    if (self.isNull() || !chapterId) co_return;
    push(QStringLiteral("library-chapter"), {{QStringLiteral("workId"), workId}, {QStringLiteral("chapterId"), *chapterId}});
}

QCoro::Task<void> LibraryWorkspaceHomePage::openReader(QString workId) {
    QPointer<LibraryWorkspaceHomePage> self(this);
    const std::shared_ptr<story::StoryWorkspaceRepository> repository = services_.covers.repository;
    QCoro::Task<std::vector<NouvraChapter>> listing = repository->listChapters(workId);
    const std::vector<NouvraChapter> chapters = co_await listing;
    if (self.isNull()) co_return;
    // Unlike continueWriting, a work without chapters leaves the user on this page, with a message
    // if a message function was given.
    if (chapters.empty()) {
        if (services_.showMessage) services_.showMessage(l10n::AppLocalizations::of().noChapters());
        co_return;
    }
    // The list is known to have an entry here, which front() needs. The route names the first
    // listed chapter, and the query asks for the saved position.
    push(QStringLiteral("reader-chapter"),
         {{QStringLiteral("workId"), workId}, {QStringLiteral("chapterId"), chapters.front().id}},
         {{QStringLiteral("restoreProgress"), QStringLiteral("1")}});
}

}  // namespace quillory::library

#include "moc_library_workspace_home_page.cpp"
