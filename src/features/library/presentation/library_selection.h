#pragma once
// Which library page is shown, what it is called and where it lives. Pages
// and the rail go to a selection through its location.

#include "features/story/domain/nouvra_genre.h"

#include <QString>

namespace quillory::app {
class AppNavigator;
}

namespace quillory::library {

enum class LibraryPageKind { home, genre, work, chapter, archive, trash, mine, modelEssays };

// The same values as the page kinds, in the same order.
enum class LibraryViewKind { home, genre, work, chapter, archive, trash, mine, modelEssays };

// What a work list body shows.
enum class LibraryWorkListMode { active, archive, trash, staticList };

struct LibrarySelection {
    LibraryViewKind kind = LibraryViewKind::home;
    NouvraGenre genre = NouvraGenre::LongNovel;  // a genre selection's
    QString workId;                              // a work or chapter selection's
    QString chapterId;                           // a chapter selection's

    // The selection of the same name; genre and workId are kept only where they count.
    static LibrarySelection forPage(LibraryPageKind page, NouvraGenre genre = NouvraGenre::LongNovel,
                                    const QString& workId = {});

    friend bool operator==(const LibrarySelection&, const LibrarySelection&) = default;
};

// The localised title: the genre's label for a genre selection.
QString librarySelectionTitle(const LibrarySelection& selection);
// "library", "library-genre", "library-work", ...
QString librarySelectionRouteName(const LibrarySelection& selection);
// The route's path with the parameters filled in, percent-encoded ("/library/work/w%201").
QString librarySelectionLocation(const LibrarySelection& selection);
// Replaces the current location by the selection's.
void goToLibrarySelection(app::AppNavigator& navigator, const LibrarySelection& selection);

}  // namespace quillory::library
