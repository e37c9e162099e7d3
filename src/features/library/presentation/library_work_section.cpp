/*
 * Maps the location's tab text to a section and back, then fits a section to what the genre
 * offers. The functions hold no state.
 */
#include "features/library/presentation/library_work_section.h"

namespace quillory::library {

LibraryWorkSection parseLibraryWorkSection(const std::optional<QString>& tab) {
    if (!tab) return LibraryWorkSection::write;
    // Both spellings are read, but only "design" is written back, so a location with "plot" comes
    // out as "design" after a round trip.
    if (*tab == u"design" || *tab == u"plot") return LibraryWorkSection::plot;
    if (*tab == u"characters") return LibraryWorkSection::characters;
    if (*tab == u"read") return LibraryWorkSection::read;
    return LibraryWorkSection::write;
}

std::optional<QString> libraryWorkSectionQueryValue(LibraryWorkSection section) {
    switch (section) {
    case LibraryWorkSection::characters: return QStringLiteral("characters");
    case LibraryWorkSection::plot: return QStringLiteral("design");
    case LibraryWorkSection::read: return QStringLiteral("read");
    case LibraryWorkSection::write: break;
    }
    return std::nullopt;
}

LibraryWorkSection normalizeLibraryWorkSectionForGenre(LibraryWorkSection section, NouvraGenre genre) {
    const NouvraGenreCapabilities& offers = capabilities(genre);
    const bool designs = offers.designSurface != NouvraDesignSurface::None;
    // With neither a design surface nor several chapters, even read becomes write. With several
    // chapters but no design, read is kept and only plot and characters fall back.
    if (!designs && !offers.multiChapter) return LibraryWorkSection::write;
    if (!designs && (section == LibraryWorkSection::plot || section == LibraryWorkSection::characters)) {
        return LibraryWorkSection::write;
    }
    return section;
}

}  // namespace quillory::library
