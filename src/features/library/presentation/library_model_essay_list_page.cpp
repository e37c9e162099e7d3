/*
 * Builds four stacked views once in the constructor (import progress, error, empty text, works
 * grouped by genre) and afterwards only switches between them. The first show event queues
 * startLoad, which runs the coroutine load: it lists the works already imported, imports the
 * bundled sample and lists again, writing each outcome into State. showState alone turns State
 * into widgets, so a change to State shows only once it is called. The retry button runs the same
 * load again. The page can be destroyed while load is suspended, so load and the import's progress
 * callback check a QPointer before touching state_.
 */
#include "features/library/presentation/library_model_essay_list_page.h"

#include "core/app_error.h"
#include "core/uncaught_failure.h"
#include "data/database/tables.h"
#include "features/story/domain/nouvra_work.h"
#include "features/library/presentation/library_page_frame.h"
#include "features/library/presentation/library_work_list_body.h"
#include "features/story/application/sample_novel_importer.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shell/app_navigator.h"

#include <QDebug>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>

namespace quillory::library {
namespace {

constexpr int kEssayLoadingMaxWidth = 320;
constexpr int kEssaySideMargin = 24;
constexpr int kEssayErrorIconSide = 40;
// The bar's steps, fine enough that every whole percent has its own.
constexpr int kEssayProgressSteps = 1000;

// Returns the label empty; the caller sets the text, at once or later from showState. A null
// parent is fine when the label is then handed to essayCentred, whose layout adopts it.
QLabel* essayText(const QString& key, const QString& textStyle, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(key);
    label->setProperty("appText", textStyle);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

// The content centred both ways, no wider than maxWidth (none: as wide as the
// page) inside the side margins.
QWidget* essayCentred(const QString& key, QWidget* content, int maxWidth) {
    // The holder starts without a parent; adding it to the page's stack gives it an owner.
    auto* holder = new QWidget;
    holder->setObjectName(key);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(kEssaySideMargin, 0, kEssaySideMargin, 0);
    // With a maximum of 320 and a page 1000 wide, 952 remain inside the margins: the content stops
    // at 320 and the two stretches share the other 632, about 316 a side.
    if (maxWidth > 0) content->setMaximumWidth(maxWidth);
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->addStretch(1);
    // Far more stretch than the sides: they only take what is left past the maximum.
    row->addWidget(content, 100);
    row->addStretch(1);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
    content->setParent(holder);
    return holder;
}

QIcon essayErrorGlyph(const QColor& colour, int side) {
    return appearance::AppIcon::icon(appearance::AppIconRole::errorOutline, colour, side);
}

QIcon essayRefreshGlyph(const QColor& colour, int side) {
    return appearance::AppIcon::icon(appearance::AppIconRole::refresh, colour, side);
}

// Copies a database row into the model the list bodies take. A row without a genre counts as a
// long novel, so it still lands in a section, and a missing cover becomes an empty string. The
// current chapter is set to the chapter count.
NouvraWork essayDisplayWork(const database::StoryWork& row) {
    NouvraWork work;
    work.id = row.id;
    work.title = row.title;
    work.wordCount = row.wordCount;
    work.chapterCount = row.chapterCount;
    work.currentChapter = row.chapterCount;
    work.summary = row.summary;
    work.updatedAt = row.updatedAt;
    work.genre = row.primaryGenre.isEmpty() ? storageValue(NouvraGenre::LongNovel) : row.primaryGenre;
    work.coverUri = row.coverUri.value_or(QString());
    work.isModelEssay = true;
    return work;
}

// The genres in ascending order of their storage strings: article first.
std::vector<NouvraGenre> essayGenresByStorage() {
    // Sorts a copy, because kNouvraGenres keeps its own order. The result fixes the order of the
    // sections on the page and of State's groups.
    std::vector<NouvraGenre> genres(kNouvraGenres.begin(), kNouvraGenres.end());
    std::ranges::sort(genres, {}, [](NouvraGenre genre) { return storageValue(genre); });
    return genres;
}

// One genre's section in the list. The pointers own nothing: both widgets belong to the page's
// widget tree and live as long as it does.
struct EssayGroup {
    NouvraGenre genre;
    QWidget* section = nullptr;
    LibraryWorkListBody* body = nullptr;
};

}  // namespace

// Scales first, then clamps, then rounds: 0.126 gives 13, 1.2 gives 100 and -0.1 gives 0.
int libraryModelEssayPercent(double progress) {
    return static_cast<int>(std::lround(std::clamp(progress * 100.0, 0.0, 100.0)));
}

// Everything load and the widgets share. When several fields could apply, showState looks at
// loading first, then errorText, then whether works is empty.
struct LibraryModelEssayListPage::State {
    LibraryCoverServices covers;
    std::shared_ptr<story::ModelEssayImporter> importer;
    std::function<app::AppNavigator*()> navigator;
    std::function<void(const QString&, const QHash<QString, QString>&)> pushNamed;
    // Set at the first show, so hiding and showing the page again does not load a second time.
    // Retry does not look at it.
    bool started = false;

    // The last listing that succeeded; a failed load leaves it as it was.
    std::vector<database::StoryWork> works;
    bool loading = true;
    // Set only when a load failed with no works to show, and cleared once a later load has its
    // first listing.
    std::optional<QString> errorText;
    QString progressLabel;
    // A fraction from 0 to 1, not a percentage; showState derives both the bar's step and the
    // percent text from it.
    double progress = 0;

    QStackedWidget* views = nullptr;
    QWidget* loadingView = nullptr;
    QLabel* progressText = nullptr;
    QProgressBar* progressBar = nullptr;
    QLabel* percentText = nullptr;
    QWidget* errorView = nullptr;
    QLabel* errorDetail = nullptr;
    QWidget* emptyView = nullptr;
    QScrollArea* listView = nullptr;
    std::vector<EssayGroup> groups;

    // The navigator is asked for at each call and not kept. Without the function, or when it
    // answers null, nothing happens.
    void goHome() const {
        if (app::AppNavigator* nav = navigator ? navigator() : nullptr) {
            goToLibrarySelection(*nav, LibrarySelection::forPage(LibraryPageKind::home));
        }
    }
    void push(const QString& name, const QHash<QString, QString>& parameters = {}) const {
        if (pushNamed) pushNamed(name, parameters);
    }
};

LibraryModelEssayListPage::LibraryModelEssayListPage(LibraryModelEssayListPageInputs inputs, QWidget* parent)
    : QWidget(parent), state_(std::make_unique<State>()) {
    setObjectName(QStringLiteral("library-model-essays-page"));
    setProperty("appRole", QStringLiteral("page"));
    State& s = *state_;
    s.covers = std::move(inputs.covers);
    s.importer = std::move(inputs.importer);
    s.navigator = std::move(inputs.navigator);
    s.pushNamed = std::move(inputs.pushNamed);
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();

    s.views = new QStackedWidget;
    s.views->setObjectName(QStringLiteral("library-model-essays-views"));

    auto* loading = new QWidget;
    auto* loadingColumn = new QVBoxLayout(loading);
    loadingColumn->setContentsMargins(0, 0, 0, 0);
    loadingColumn->setSpacing(0);
    QLabel* loadingTitle = essayText(QStringLiteral("library-model-essays-loading-title"),
                                     QStringLiteral("titleMedium"), loading);
    loadingTitle->setText(texts.libraryModelEssayPreparing());
    loadingColumn->addWidget(loadingTitle);
    loadingColumn->addSpacing(10);
    s.progressText = essayText(QStringLiteral("library-model-essays-progress-label"), QStringLiteral("bodySmall"),
                               loading);
    loadingColumn->addWidget(s.progressText);
    loadingColumn->addSpacing(16);
    s.progressBar = new QProgressBar(loading);
    s.progressBar->setObjectName(QStringLiteral("library-model-essays-progress"));
    // A progress of 0.02 is step 20 of 1000.
    s.progressBar->setRange(0, kEssayProgressSteps);
    s.progressBar->setTextVisible(false);
    loadingColumn->addWidget(s.progressBar);
    loadingColumn->addSpacing(8);
    s.percentText = essayText(QStringLiteral("library-model-essays-percent"), QStringLiteral("bodySmall"), loading);
    loadingColumn->addWidget(s.percentText);
    s.loadingView = essayCentred(QStringLiteral("library-model-essays-loading"), loading, kEssayLoadingMaxWidth);
    s.views->addWidget(s.loadingView);

    auto* failure = new QWidget;
    auto* errorColumn = new QVBoxLayout(failure);
    errorColumn->setContentsMargins(0, 0, 0, 0);
    errorColumn->setSpacing(0);
    auto* errorIcon = new QLabel(failure);
    errorIcon->setObjectName(QStringLiteral("library-model-essays-error-icon"));
    errorIcon->setPixmap(
        essayErrorGlyph(scheme.error, kEssayErrorIconSide).pixmap(kEssayErrorIconSide, kEssayErrorIconSide));
    errorColumn->addWidget(errorIcon, 0, Qt::AlignHCenter);
    errorColumn->addSpacing(12);
    QLabel* errorTitle =
        essayText(QStringLiteral("library-model-essays-error-title"), QStringLiteral("titleMedium"), failure);
    errorTitle->setText(texts.libraryModelEssayLoadFailed());
    errorColumn->addWidget(errorTitle);
    errorColumn->addSpacing(8);
    s.errorDetail =
        essayText(QStringLiteral("library-model-essays-error-detail"), QStringLiteral("bodySmall"), failure);
    errorColumn->addWidget(s.errorDetail);
    errorColumn->addSpacing(16);
    auto* retry = new QPushButton(essayRefreshGlyph(scheme.onPrimary, 18), l10n::textOf(QStringLiteral("retry")),
                                  failure);
    retry->setObjectName(QStringLiteral("library-model-essays-retry"));
    retry->setCursor(Qt::PointingHandCursor);
    // The error view stays up until the new load has its first listing; only then does the page
    // change to the progress or the list. If that listing fails too, the error view simply
    // remains.
    connect(retry, &QPushButton::clicked, this, [this] { startLoad(); });
    errorColumn->addWidget(retry, 0, Qt::AlignHCenter);
    // 0 means no maximum width, so a long message can use the whole page inside the margins.
    s.errorView = essayCentred(QStringLiteral("library-model-essays-error"), failure, 0);
    s.views->addWidget(s.errorView);

    QLabel* description =
        essayText(QStringLiteral("library-model-essays-description"), QStringLiteral("bodyMedium"), nullptr);
    description->setText(texts.modelEssaysDescription());
    s.emptyView = essayCentred(QStringLiteral("library-model-essays-empty"), description, 0);
    s.views->addWidget(s.emptyView);

    s.listView = new QScrollArea;
    s.listView->setObjectName(QStringLiteral("library-model-essays-list"));
    s.listView->setFrameShape(QFrame::NoFrame);
    s.listView->setWidgetResizable(true);
    s.listView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    s.listView->setAutoFillBackground(false);
    // The viewport is a widget of its own that fills its background separately, so switching it
    // off on the scroll area alone would not let the page's surface show through.
    s.listView->viewport()->setAutoFillBackground(false);
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("library-model-essays-groups"));
    list->setAutoFillBackground(false);
    auto* listColumn = new QVBoxLayout(list);
    listColumn->setContentsMargins(16, 12, 16, 24);
    listColumn->setSpacing(0);
    // One section per genre, hidden while it has no works, so a refresh only
    // hands each body its new works.
    for (NouvraGenre genre : essayGenresByStorage()) {
        // The storage string becomes part of the object names, which keeps them distinct for each
        // genre.
        const QString storage = storageValue(genre);
        auto* section = new QWidget(list);
        section->setObjectName(QStringLiteral("library-model-essays-group-") + storage);
        auto* column = new QVBoxLayout(section);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        QLabel* heading = essayText(QStringLiteral("library-model-essays-heading-") + storage,
                                    QStringLiteral("titleMedium"), section);
        // Replaces the centring from essayText: headings line up with the left edge of the works
        // below.
        heading->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        heading->setText(l10n::textOf(displayNameKey(genre)));
        column->addWidget(heading);
        column->addSpacing(12);
        LibraryWorkListBodyInputs bodyInputs;
        bodyInputs.genre = genre;
        bodyInputs.mode = LibraryWorkListMode::staticList;
        bodyInputs.services = s.covers;
        // The callback is stored outside this page's own members, so it holds a guarded pointer
        // and does nothing once the page is gone.
        const QPointer<LibraryModelEssayListPage> self(this);
        bodyInputs.onOpenWork = [self](const QString& workId) {
            if (self) self->state_->push(QStringLiteral("library-work"), {{QStringLiteral("workId"), workId}});
        };
        auto* body = new LibraryWorkListBody(std::move(bodyInputs), section);
        column->addWidget(body);
        column->addSpacing(24);
        // Hidden until showState finds works of this genre.
        section->hide();
        listColumn->addWidget(section);
        s.groups.push_back({genre, section, body});
    }
    // Takes up the spare height, so a short list stays at the top instead of spreading its
    // sections apart.
    listColumn->addStretch(1);
    s.listView->setWidget(list);
    s.views->addWidget(s.listView);

    LibraryPageFrameSettings frame;
    frame.pageKind = LibraryPageKind::modelEssays;
    frame.body = s.views;
    // The list view is a scroll area itself, so the frame is told not to add scrolling around it.
    frame.scrolls = false;
    frame.showHome = false;
    frame.showMore = false;
    frame.navigator = s.navigator;
    const QPointer<LibraryModelEssayListPage> self(this);
    frame.backAction = [self] {
        if (!self) return;
        app::AppNavigator* nav = self->state_->navigator ? self->state_->navigator() : nullptr;
        // With a page underneath, back returns to it; when this page is the bottom one there is
        // nothing to pop, so back leads to the library's home instead.
        if (nav != nullptr && nav->canPop()) {
            nav->pop();
        } else {
            self->state_->goHome();
        }
    };
    frame.homeAction = [self] {
        if (self) self->state_->goHome();
    };
    frame.searchAction = [self] {
        if (self) self->state_->push(QStringLiteral("library-search"));
    };
    frame.userAction = [self] {
        if (self) self->state_->push(QStringLiteral("user-profile"));
    };
    frame.settingsAction = [self] {
        if (self) self->state_->push(QStringLiteral("settings"));
    };
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(new LibraryPageFrame(std::move(frame), this));
    // Puts the loading view up at 0 percent before the page is first shown. The stateShown it
    // emits comes before a caller can have connected to the new page.
    showState();
}

LibraryModelEssayListPage::~LibraryModelEssayListPage() = default;

void LibraryModelEssayListPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (state_->started) return;
    // Set before the timer fires, so a second show event in between does not queue another load.
    state_->started = true;
    // After the first frame is drawn.
    QTimer::singleShot(0, this, [this] { startLoad(); });
}

// The callers are a click and a timer, which cannot await anything, so the task is started and let
// go. load itself turns a std::exception from its work into page state.
void LibraryModelEssayListPage::startLoad() {
    spawnReported(load(), QStringLiteral("library-model-essays"));
}

// Runs in three steps: list, import, list again. After each co_await the page may have been
// destroyed, so self is checked before state_ is used; importer, texts and self are locals for
// that reason and stay valid in the coroutine.
QCoro::Task<void> LibraryModelEssayListPage::load() {
    const QPointer<LibraryModelEssayListPage> self(this);
    // Shared so an import still running when the page closes keeps its importer.
    const std::shared_ptr<story::ModelEssayImporter> importer = state_->importer;
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    try {
        // Without the library's services there is nothing to list: the error view says so.
        if (!importer) throw StateError(QStringLiteral("The sample works cannot be read without the library."));
        QCoro::Task<std::vector<database::StoryWork>> listing = importer->listImported();
        std::vector<database::StoryWork> listed = co_await listing;
        // Has to be read before listed is moved from below. It steers the rest of the load: with
        // works already there, the import runs without changing what is on screen.
        const bool hadAny = !listed.empty();
        if (!self) co_return;
        State& s = *state_;
        s.works = std::move(listed);
        // With works present the list appears at once and the progress counts as done; with none
        // the bar starts at 2 percent, so it does not look idle before the first report.
        s.loading = !hadAny;
        s.errorText.reset();
        s.progressLabel = hadAny ? texts.libraryModelEssayReady() : texts.libraryModelEssayPreparing();
        s.progress = hadAny ? 1.0 : 0.02;
        showState();

        // One asset: the sample of the interface language.
        const QStringList assets{importer->preferredBundledAssetPath()};
        // The loop and the progress sum work for several assets, although the list above holds
        // one.
        const qsizetype count = assets.size();
        for (qsizetype i = 0; i < count; ++i) {
            story::ModelEssayImportProgressCallback onProgress = [self, hadAny, i,
                                                                   count](const story::ModelEssayImportProgress& report) {
                // Reports are dropped once the page is gone, and also when the list is already
                // showing, because they would only touch a hidden view.
                if (!self || hadAny) return;
                State& shown = *self->state_;
                // Each asset gets an equal share of the bar. With one asset a report of 0.5 shows
                // 50 percent; with two, the same report for the second gives (1 + 0.5) / 2, so 75
                // percent.
                shown.progress = std::clamp((static_cast<double>(i) + report.fraction) / static_cast<double>(count),
                                            0.0, 1.0);
                shown.progressLabel = report.step;
                self->showState();
            };
            QCoro::Task<std::optional<story::ModelEssayImportResult>> importing =
                importer->importFromAsset(assets.at(i), std::move(onProgress));
            // The result is not used: the listing after the loop tells what is there now. The loop
            // does not stop when the page closes, so an import that has begun runs to its end.
            co_await importing;
        }
        // The last progress shown before the second listing: 96 percent, with the rest kept for
        // the reading back.
        if (self && !hadAny) {
            state_->progress = 0.96;
            state_->progressLabel = texts.libraryModelEssayOrganizing();
            showState();
        }

        QCoro::Task<std::vector<database::StoryWork>> relisting = importer->listImported();
        std::vector<database::StoryWork> relisted = co_await relisting;
        if (!self) co_return;
        state_->works = std::move(relisted);
        // From here an empty result means the empty view, not the progress.
        state_->loading = false;
        state_->progress = 1.0;
        state_->progressLabel = texts.libraryModelEssayReady();
        showState();
    } catch (const std::exception& error) {
        // Logged before the check on self, so a failure after the page has closed still leaves a
        // trace.
        qDebug().noquote() << "[ModelEssayPage] load failed: " + QString::fromUtf8(error.what());
        if (!self) co_return;
        // The works listed so far stay on screen.
        state_->loading = false;
        // With works on screen the failure stays silent and the list remains. Without any, the
        // error view shows the general localized text; the exception's own message goes only to
        // the log.
        state_->errorText =
            state_->works.empty() ? std::optional<QString>(texts.libraryModelEssayLoadFailed()) : std::nullopt;
        showState();
    }
}

// Brings the widgets in line with State and may be called as often as needed. It fills only the
// view it is about to show.
void LibraryModelEssayListPage::showState() {
    State& s = *state_;
    if (s.loading) {
        s.progressText->setText(s.progressLabel);
        // Clamped before scaling because QProgressBar ignores a value outside its range and would
        // keep the old one. 0.96 becomes step 960.
        s.progressBar->setValue(static_cast<int>(std::lround(std::clamp(s.progress, 0.0, 1.0) * kEssayProgressSteps)));
        s.percentText->setText(QString::number(libraryModelEssayPercent(s.progress)) + u'%');
        s.views->setCurrentWidget(s.loadingView);
    } else if (s.errorText) {
        s.errorDetail->setText(*s.errorText);
        s.views->setCurrentWidget(s.errorView);
    } else if (s.works.empty()) {
        s.views->setCurrentWidget(s.emptyView);
    } else {
        // Goes through all works once per genre, so within a section they keep the order of the
        // listing.
        for (EssayGroup& group : s.groups) {
            std::vector<NouvraWork> works;
            for (const database::StoryWork& row : s.works) {
                NouvraWork work = essayDisplayWork(row);
                if (nouvraGenreFromStorage(work.genre) == group.genre) works.push_back(std::move(work));
            }
            // Must come before setWorks, which moves the vector away. An empty genre also gets its
            // empty list, so works it showed earlier do not linger in the hidden body.
            group.section->setVisible(!works.empty());
            group.body->setWorks(std::move(works));
        }
        s.views->setCurrentWidget(s.listView);
    }
    // Sent after every call, whichever view was chosen, and also when nothing visible changed.
    Q_EMIT stateShown();
}

}  // namespace quillory::library

#include "moc_library_model_essay_list_page.cpp"
