#pragma once
// The library's labels of works: genre names, descriptions and fallback
// looks, chapter counts and titles, and the type tags chosen from the
// community's category catalogue.

#include "features/community/domain/community_category_option.h"
#include "features/story/domain/nouvra_chapter_kind.h"
#include "features/story/domain/nouvra_genre.h"
#include "shared/appearance/app_icon.h"

#include <QColor>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace quillory::l10n {
class AppLocalizations;
}

namespace quillory::library {

enum class ChapterNumberStyle;

QString genreLabel(const l10n::AppLocalizations& texts, NouvraGenre genre);
QString genreDescription(const l10n::AppLocalizations& texts, NouvraGenre genre);
// The opaque colour and the outline icon of the genre's fallback cover.
QColor genreFallbackColour(NouvraGenre genre);
appearance::AppIconRole genreFallbackGlyph(NouvraGenre genre);

// The chapter title formatter with the order the library screens pass, kind last.
QString formatChapterTitle(bool autoNumbering, int number, QStringView languageCode, ChapterNumberStyle style,
                                  QStringView title, NouvraChapterKind kind = NouvraChapterKind::Chapter);

// The catalogue title of the tag (the English one for an "en" interface
// when the category has one); the tag itself when no category has that code.
QString libraryTypeTagLabel(const l10n::AppLocalizations& texts, const QString& tag);
// The options of one group in their order, never the short-story category.
std::vector<community::CommunityCategoryOption> libraryTypeOptionsFor(
    community::CommunityCategoryGroup group, const std::vector<community::CommunityCategoryOption>& options);
// "fantasy" when offered, else the first option's code; none for no options.
std::optional<QString> libraryDefaultTypeTag(const std::vector<community::CommunityCategoryOption>& options);

}  // namespace quillory::library
