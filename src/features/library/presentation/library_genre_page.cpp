/*
 * Builds the page of one genre from a shared frame, a work list and an action row with a view-mode
 * button and a create button. The constructor does the whole assembly; after that the page's own
 * code acts only when the create button is tapped, and then asks the route callback for the
 * new-work page.
 */
#include "features/library/presentation/library_genre_page.h"

#include "features/library/presentation/library_bar_button.h"
#include "features/library/presentation/library_work_list_body.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quillory::library {

// The parameter is moved into the member first, so the body has to read services_; services is
// left moved-from.
LibraryGenrePage::LibraryGenrePage(LibraryListPageServices services, NouvraGenre genre, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), genre_(genre) {
    setObjectName(QStringLiteral("library-genre-page"));
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();

    auto* actions = new QWidget;
    actions->setObjectName(QStringLiteral("library-genre-actions"));
    auto* row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(new LibraryViewModeButton(services_.settings, actions));
    row->addSpacing(4);
    row->addWidget(libraryBarButton(
        QStringLiteral("library-genre-create"), texts.createWork(),
        appearance::AppIcon::icon(appearance::AppIconRole::add, cards::cardTheme().scheme().onSurface, 24),
        [this] { openNewWork(); }));

    list_ = libraryListBody(services_, LibraryWorkListMode::active, genre_);
    LibraryPageFrameSettings frame = libraryListFrameSettings(LibraryPageKind::genre, services_);
    frame.genre = genre_;
    frame.body = list_;
    frame.trailingAction = actions;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new LibraryPageFrame(std::move(frame), this));
}

void LibraryGenrePage::openNewWork() {
    if (services_.pushRoute) {
        // The genre travels as its storage value. Without a route callback the tap does nothing.
        services_.pushRoute(QStringLiteral("library-new-work"), {{QStringLiteral("genre"), storageValue(genre_)}});
    }
}

}  // namespace quillory::library

#include "moc_library_genre_page.cpp"
