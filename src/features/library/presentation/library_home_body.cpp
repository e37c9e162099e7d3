/*
 * Hands the hub's inputs to its sections and keeps borrowed pointers to them, through which the
 * accessors answer later. The sections share one repository and one immutable set of callbacks, so
 * taps end in the functions the owner supplied. Data changes travel the other way: recent works,
 * genres and library management emit rebuilt, and the body passes that on as sectionsUpdated. The
 * statistics section is not connected to that signal.
 */
#include "features/library/presentation/library_home_body.h"

#include "features/library/presentation/library_home_catalogue_sections.h"
#include "features/library/presentation/library_home_progress_line.h"
#include "features/library/presentation/library_home_recent_section.h"
#include "features/library/presentation/library_home_stats_section.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quillory::library {
namespace {

constexpr int kHomeBodySectionGap = 24;
constexpr int kHomeSectionTitleGap = 14;

}  // namespace

LibrarySection::LibrarySection(const QString& title, QWidget* child, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kHomeSectionTitleGap);
    auto* heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("library-section-title"));
    heading->setProperty("appText", QStringLiteral("titleMedium"));
    const appearance::AppTextStyle& style = cards::cardTheme().textStyles().titleMedium;
    QFont font = heading->font();
    font.setPixelSize(style.pixelSize);
    font.setWeight(QFont::Weight(style.weight));
    heading->setFont(font);
    column->addWidget(heading);
    // From here the section owns child and deletes it with itself, so child must live on the heap
    // and have no other owner.
    child->setParent(this);
    column->addWidget(child);
}

// Borrowed pointers: Qt's parent chain owns the widgets. The struct is freed before the QWidget
// base deletes its children, so the accessors must not be used while the body is being destroyed.
struct LibraryHomeBody::Sections {
    LibraryHomeStatsSection* stats = nullptr;
    LibraryHomeRecentWorks* recent = nullptr;
    LibraryHomeGenreSection* genres = nullptr;
    LibraryHomeUtilitySection* utilities = nullptr;
};

LibraryHomeBody::LibraryHomeBody(LibraryHomeInputs inputs, QWidget* parent)
    : QWidget(parent), sections_(std::make_unique<Sections>()) {
    setObjectName(QStringLiteral("library-home-body"));
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const std::shared_ptr<story::StoryWorkspaceRepository> repository = inputs.covers.repository;
    // One shared const object lets the sections and their tap handlers keep the callbacks alive
    // without copying the functions. Past this line inputs.callbacks has been moved from, so read
    // callbacks instead.
    auto callbacks = std::make_shared<const LibraryHomeCallbacks>(std::move(inputs.callbacks));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kHomeBodySectionGap);

    LibraryHomeStatsInputs statsInputs;
    statsInputs.statsChanges = repository;
    // Copied here and moved at its last use, the recent works below; moving it already here would
    // leave that section a null pointer.
    statsInputs.statsRepository = inputs.statsRepository;
    statsInputs.checkinRepository = std::move(inputs.checkinRepository);
    statsInputs.session = std::move(inputs.session);
    statsInputs.onTap = callbacks->onOpenStats;
    statsInputs.timers = inputs.timers;
    sections_->stats = new LibraryHomeStatsSection(std::move(statsInputs), this);
    column->addWidget(sections_->stats);

    auto* recent = sections_->recent = new LibraryHomeRecentWorks(inputs.covers, std::move(inputs.statsRepository), callbacks);
    connect(recent, &LibraryHomeRecentWorks::rebuilt, this, &LibraryHomeBody::sectionsUpdated);
    column->addWidget(new LibrarySection(texts.recentEdits(), recent, this));

    auto* genres = sections_->genres = new LibraryHomeGenreSection(repository, callbacks);
    connect(genres, &LibraryHomeGenreSection::rebuilt, this, &LibraryHomeBody::sectionsUpdated);
    column->addWidget(new LibrarySection(texts.genreSectionTitle(), genres, this));

    auto* utilities = sections_->utilities = new LibraryHomeUtilitySection(repository, callbacks);
    connect(utilities, &LibraryHomeUtilitySection::rebuilt, this, &LibraryHomeBody::sectionsUpdated);
    column->addWidget(new LibrarySection(texts.libraryManagement(), utilities, this));
    column->addStretch(1);
}

// Defaulted here because unique_ptr needs the complete Sections to delete it, and the header only
// declares that struct.
LibraryHomeBody::~LibraryHomeBody() = default;

LibraryHomeStatsSection* LibraryHomeBody::statsSection() const { return sections_->stats; }

LibraryHomeProgressLine* LibraryHomeBody::progressLine() const { return sections_->recent->progressLine(); }

// Joined in column order from the three sections that report lists; the pointers are borrowed from
// those sections.
QList<const database::LiveQueryBase*> LibraryHomeBody::liveLists() const {
    return sections_->recent->liveLists() + sections_->genres->liveLists() + sections_->utilities->liveLists();
}

}  // namespace quillory::library

#include "moc_library_home_body.cpp"
