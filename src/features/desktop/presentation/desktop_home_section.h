#pragma once
// The sections of the bookshelf home in the order of its section bar, and
// what each one offers.

#include "features/story/domain/nouvra_genre.h"

#include <QString>

#include <array>
#include <optional>

namespace quillory::desktop {

enum class DesktopHomeSection { recent, longNovel, mediumShort, ebook, article, modelEssays, archive, trash };

inline constexpr std::array kDesktopHomeSections = {
    DesktopHomeSection::recent,  DesktopHomeSection::longNovel,   DesktopHomeSection::mediumShort,
    DesktopHomeSection::ebook,   DesktopHomeSection::article,     DesktopHomeSection::modelEssays,
    DesktopHomeSection::archive, DesktopHomeSection::trash,
};

// The enumerator's name, as the section bar's object names carry it.
inline QString desktopHomeSectionName(DesktopHomeSection section) {
    switch (section) {
    case DesktopHomeSection::recent: return QStringLiteral("recent");
    case DesktopHomeSection::longNovel: return QStringLiteral("longNovel");
    case DesktopHomeSection::mediumShort: return QStringLiteral("mediumShort");
    case DesktopHomeSection::ebook: return QStringLiteral("ebook");
    case DesktopHomeSection::article: return QStringLiteral("article");
    case DesktopHomeSection::modelEssays: return QStringLiteral("modelEssays");
    case DesktopHomeSection::archive: return QStringLiteral("archive");
    case DesktopHomeSection::trash: return QStringLiteral("trash");
    }
    return {};
}

// The genre a genre section lists; none for the others.
inline std::optional<library::NouvraGenre> desktopHomeSectionGenre(DesktopHomeSection section) {
    switch (section) {
    case DesktopHomeSection::longNovel: return library::NouvraGenre::LongNovel;
    case DesktopHomeSection::mediumShort: return library::NouvraGenre::MediumShort;
    case DesktopHomeSection::ebook: return library::NouvraGenre::Ebook;
    case DesktopHomeSection::article: return library::NouvraGenre::Article;
    default: return std::nullopt;
    }
}

// Recent and the genre sections end with the slide that creates a work.
inline bool desktopHomeSectionCanCreate(DesktopHomeSection section) {
    return section == DesktopHomeSection::recent || desktopHomeSectionGenre(section).has_value();
}

}  // namespace quillory::desktop
