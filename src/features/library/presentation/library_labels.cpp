/*
 * Maps genres, chapters and category tags to what the library shows for them. The functions keep
 * no state: the genre ones switch over the enum, and the tag ones read the community catalogue or
 * a list of options given by the caller.
 */
#include "features/library/presentation/library_labels.h"
#include "shared/appearance/app_icon.h"

#include "features/community/application/community_category_catalog.h"
#include "features/story/domain/chapter_title_formatter.h"
#include "l10n/app_localizations.h"

#include <algorithm>

namespace quillory::library {

QString genreLabel(const l10n::AppLocalizations& texts, NouvraGenre genre) {
    switch (genre) {
        case NouvraGenre::LongNovel: return texts.genreLong();
        case NouvraGenre::MediumShort: return texts.genreMediumShort();
        case NouvraGenre::Ebook: return texts.genreEbook();
        case NouvraGenre::Article: return texts.genreArticle();
    }
    // Reached when the value matches no enumerator; it is then shown as a long novel. The
    // description, colour and glyph below fall back to the same genre, so a new genre needs a case
    // in all four functions.
    return texts.genreLong();
}

QString genreDescription(const l10n::AppLocalizations& texts, NouvraGenre genre) {
    switch (genre) {
        case NouvraGenre::LongNovel: return texts.genreLongDesc();
        case NouvraGenre::MediumShort: return texts.genreMediumShortDesc();
        case NouvraGenre::Ebook: return texts.genreEbookDesc();
        case NouvraGenre::Article: return texts.genreArticleDesc();
    }
    return texts.genreLongDesc();
}

QColor genreFallbackColour(NouvraGenre genre) {
    switch (genre) {
        case NouvraGenre::LongNovel: return QColor(0x4C, 0x64, 0xB8);
        case NouvraGenre::MediumShort: return QColor(0x8B, 0x5C, 0xF6);
        case NouvraGenre::Ebook: return QColor(0xDD, 0x7A, 0x33);
        case NouvraGenre::Article: return QColor(0x2F, 0x9C, 0x7A);
    }
    return QColor(0x4C, 0x64, 0xB8);
}

appearance::AppIconRole genreFallbackGlyph(NouvraGenre genre) {
    switch (genre) {
        case NouvraGenre::LongNovel:
            return appearance::AppIconRole::openBook;
        case NouvraGenre::MediumShort:
            return appearance::AppIconRole::articlePage;
        case NouvraGenre::Ebook:
            return appearance::AppIconRole::bookStack;
        case NouvraGenre::Article:
            return appearance::AppIconRole::notesPage;
    }
    return appearance::AppIconRole::openBook;
}

QString formatChapterTitle(bool autoNumbering, int number, QStringView languageCode, ChapterNumberStyle style,
                                  QStringView title, NouvraChapterKind kind) {
    // The argument order picks the overload. With the kind in third place the call reaches the
    // chapter formatter; in this function's own order it would call itself without end.
    return library::formatChapterTitle(autoNumbering, number, kind, languageCode, style, title);
}

QString libraryTypeTagLabel(const l10n::AppLocalizations& texts, const QString& tag) {
    // The comparison is exact: the code "en" asks for the English title, and other codes do not.
    return community::CommunityCategoryCatalog::instance().titleFor(tag, texts.languageCode() == u"en").value_or(tag);
}

std::vector<community::CommunityCategoryOption> libraryTypeOptionsFor(
    community::CommunityCategoryGroup group, const std::vector<community::CommunityCategoryOption>& options) {
    // The matching options are copied, so the result does not depend on the list passed in. It is
    // empty when the group has none.
    std::vector<community::CommunityCategoryOption> chosen;
    for (const community::CommunityCategoryOption& option : options) {
        if (option.group == group && option.value != u"short_story") chosen.push_back(option);
    }
    return chosen;
}

std::optional<QString> libraryDefaultTypeTag(const std::vector<community::CommunityCategoryOption>& options) {
    // Must come first, since front() on an empty vector is undefined.
    if (options.empty()) return std::nullopt;
    const bool fantasy = std::any_of(options.begin(), options.end(),
                                     [](const community::CommunityCategoryOption& option) {
                                         return option.value == u"fantasy";
                                     });
    // Position does not matter for "fantasy": romance, fantasy gives "fantasy", while romance,
    // mystery gives "romance". The list is taken as it comes, so leaving out groups or the
    // short-story category is up to the caller.
    return fantasy ? QStringLiteral("fantasy") : options.front().value;
}

}  // namespace quillory::library
