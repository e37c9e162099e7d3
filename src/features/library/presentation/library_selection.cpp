/*
 * Turns a LibrarySelection into a title, a route name and a path, and navigates by that path. The
 * three lookups each switch over every view kind and have no default branch, so a compiler that
 * warns about unhandled enumerators points at each switch when a kind is added. Nothing here keeps
 * state; a selection is a plain value that forPage builds and the other functions read.
 */
#include "features/library/presentation/library_selection.h"

#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shell/app_navigator.h"

#include <QUrl>

namespace quillory::library {
namespace {

// Encodes one path segment, so a slash inside an id can't split the path: "a/b" becomes "a%2Fb".
// The encoded bytes are plain ASCII, so reading them as Latin-1 loses nothing.
QString librarySelectionSegment(const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

}  // namespace

LibrarySelection LibrarySelection::forPage(LibraryPageKind page, NouvraGenre genre, const QString& workId) {
    LibrarySelection selection;
    // The cast goes by number, so both enums must keep the same order: archive is 4 in each. A
    // kind added to one alone shifts or breaks the mapping.
    selection.kind = static_cast<LibraryViewKind>(page);
    // A genre or id passed for a page that doesn't use it is dropped, so two selections of that
    // page compare equal whatever the caller passed.
    if (page == LibraryPageKind::genre) selection.genre = genre;
    // There is no parameter for chapterId. A chapter selection leaves here with it empty, and
    // until it is set the location ends in "/chapter/".
    if (page == LibraryPageKind::work || page == LibraryPageKind::chapter) selection.workId = workId;
    return selection;
}

QString librarySelectionTitle(const LibrarySelection& selection) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    switch (selection.kind) {
    case LibraryViewKind::home: return texts.libraryHomeTitle();
    case LibraryViewKind::genre: return l10n::textOf(displayNameKey(selection.genre));
    case LibraryViewKind::work: return texts.workPageTitle();
    case LibraryViewKind::chapter: return texts.chapterWritingTitle();
    case LibraryViewKind::archive: return texts.navArchive();
    case LibraryViewKind::trash: return texts.navTrash();
    case LibraryViewKind::mine: return texts.mineTab();
    case LibraryViewKind::modelEssays: return texts.navModelEssays();
    }
    // Reached only when kind holds a number outside the enum, which the cast in forPage could let
    // through.
    return {};
}

QString librarySelectionRouteName(const LibrarySelection& selection) {
    switch (selection.kind) {
    case LibraryViewKind::home: return QStringLiteral("library");
    case LibraryViewKind::genre: return QStringLiteral("library-genre");
    case LibraryViewKind::work: return QStringLiteral("library-work");
    case LibraryViewKind::chapter: return QStringLiteral("library-chapter");
    case LibraryViewKind::archive: return QStringLiteral("library-archive");
    case LibraryViewKind::trash: return QStringLiteral("library-trash");
    case LibraryViewKind::mine: return QStringLiteral("library-mine");
    case LibraryViewKind::modelEssays: return QStringLiteral("library-model-essays");
    }
    return {};
}

// The paths the library and user modules declare for these routes.
QString librarySelectionLocation(const LibrarySelection& selection) {
    switch (selection.kind) {
    case LibraryViewKind::home: return QStringLiteral("/home");
    case LibraryViewKind::genre:
        // The path carries the genre's storage value, while the title uses its translated label.
        return QStringLiteral("/library/genre/") + librarySelectionSegment(storageValue(selection.genre));
    case LibraryViewKind::work: return QStringLiteral("/library/work/") + librarySelectionSegment(selection.workId);
    case LibraryViewKind::chapter:
        // Each id is encoded on its own; encoding the joined path would turn its separating
        // slashes into %2F as well.
        return QStringLiteral("/library/work/") + librarySelectionSegment(selection.workId) +
               QStringLiteral("/chapter/") + librarySelectionSegment(selection.chapterId);
    case LibraryViewKind::archive: return QStringLiteral("/library/archive");
    case LibraryViewKind::trash: return QStringLiteral("/library/trash");
    case LibraryViewKind::mine: return QStringLiteral("/mine");
    case LibraryViewKind::modelEssays: return QStringLiteral("/library/model-essays");
    }
    return {};
}

void goToLibrarySelection(app::AppNavigator& navigator, const LibrarySelection& selection) {
    navigator.go(librarySelectionLocation(selection));
}

}  // namespace quillory::library
