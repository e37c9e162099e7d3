/*
 * Maps each genre to its storage string, name key, capabilities, server kind and log form. Each
 * mapping is a switch without a default or shared state, so a new enumerator needs a case in each
 * of them. Reading goes the other way by trying storageValue on the genres in kNouvraGenres. The
 * server kind is reached in two steps, remoteWorkKind and then wireValue.
 */
#include "features/story/domain/nouvra_genre.h"

namespace quillory::library {
namespace {

using enum NouvraDesignSurface;

constexpr NouvraGenreCapabilities kLongNovel{.usesNovelEditor = true,
                                             .designSurface = Full,
                                             .multiChapter = true,
                                             .tracksEstimatedWords = true,
                                             .supportsSpecialChapters = true};
// Members not named here keep their false defaults: a single body, no length estimate, no prefaces
// or appendices.
constexpr NouvraGenreCapabilities kMediumShort{.usesNovelEditor = true, .designSurface = None};
// Differs from the long novel only in using the plain document editor and offering the rhythm
// tools alone.
constexpr NouvraGenreCapabilities kEbook{.usesNovelEditor = false,
                                         .designSurface = RhythmOnly,
                                         .multiChapter = true,
                                         .tracksEstimatedWords = true,
                                         .supportsSpecialChapters = true};
constexpr NouvraGenreCapabilities kArticle{.usesNovelEditor = false, .designSurface = None};

}  // namespace

// Stored rows depend on these spellings: after a rename, old rows would no longer match and would
// read as LongNovel.
QString storageValue(NouvraGenre genre) {
    switch (genre) {
    case NouvraGenre::LongNovel:
        return QStringLiteral("long-novel");
    case NouvraGenre::MediumShort:
        return QStringLiteral("medium-short");
    case NouvraGenre::Ebook:
        return QStringLiteral("ebook");
    case NouvraGenre::Article:
        return QStringLiteral("article");
    }
    // Reached only by a value outside the enum, such as a bad cast, which is undefined behaviour
    // here.
    Q_UNREACHABLE();
}

NouvraGenre nouvraGenreFromStorage(QStringView text) {
    // A genre missing from kNouvraGenres could be stored but would come back as LongNovel.
    for (const NouvraGenre genre : kNouvraGenres) {
        if (text == storageValue(genre)) {
            return genre;
        }
    }
    return NouvraGenre::LongNovel;
}

QString displayNameKey(NouvraGenre genre) {
    switch (genre) {
    case NouvraGenre::LongNovel:
        return QStringLiteral("genreLong");
    case NouvraGenre::MediumShort:
        return QStringLiteral("genreMediumShort");
    case NouvraGenre::Ebook:
        return QStringLiteral("genreEbook");
    case NouvraGenre::Article:
        return QStringLiteral("genreArticle");
    }
    Q_UNREACHABLE();
}

// The reference points to a constant of this file, so callers may keep it for the life of the
// program.
const NouvraGenreCapabilities& capabilities(NouvraGenre genre) {
    switch (genre) {
    case NouvraGenre::LongNovel:
        return kLongNovel;
    case NouvraGenre::MediumShort:
        return kMediumShort;
    case NouvraGenre::Ebook:
        return kEbook;
    case NouvraGenre::Article:
        return kArticle;
    }
    Q_UNREACHABLE();
}

NouvraRemoteWorkKind remoteWorkKind(NouvraGenre genre) {
    switch (genre) {
    case NouvraGenre::LongNovel:
        return NouvraRemoteWorkKind::Novel;
    case NouvraGenre::MediumShort:
        return NouvraRemoteWorkKind::MediumShort;
    case NouvraGenre::Ebook:
        return NouvraRemoteWorkKind::Ebook;
    case NouvraGenre::Article:
        return NouvraRemoteWorkKind::Article;
    }
    Q_UNREACHABLE();
}

// Not interchangeable with the storage strings: a long novel is "novel" here but "long-novel" in
// storage, and medium-short is "mediumShort" against "medium-short".
QString wireValue(NouvraRemoteWorkKind kind) {
    switch (kind) {
    case NouvraRemoteWorkKind::Novel:
        return QStringLiteral("novel");
    case NouvraRemoteWorkKind::MediumShort:
        return QStringLiteral("mediumShort");
    case NouvraRemoteWorkKind::Ebook:
        return QStringLiteral("ebook");
    case NouvraRemoteWorkKind::Article:
        return QStringLiteral("article");
    }
    Q_UNREACHABLE();
}

// Spelled out in full because the hyphenated storage string cannot be appended: "long-novel" has
// to become "longNovel".
QString textForm(NouvraGenre genre) {
    switch (genre) {
    case NouvraGenre::LongNovel:
        return QStringLiteral("NouvraGenre.longNovel");
    case NouvraGenre::MediumShort:
        return QStringLiteral("NouvraGenre.mediumShort");
    case NouvraGenre::Ebook:
        return QStringLiteral("NouvraGenre.ebook");
    case NouvraGenre::Article:
        return QStringLiteral("NouvraGenre.article");
    }
    Q_UNREACHABLE();
}

QString textForm(NouvraDesignSurface surface) {
    switch (surface) {
    case NouvraDesignSurface::Full:
        return QStringLiteral("NouvraDesignSurface.full");
    case NouvraDesignSurface::None:
        return QStringLiteral("NouvraDesignSurface.none");
    case NouvraDesignSurface::RhythmOnly:
        return QStringLiteral("NouvraDesignSurface.rhythmOnly");
    }
    Q_UNREACHABLE();
}

QString textForm(NouvraRemoteWorkKind kind) {
    // The wire strings already have the spelling of the log form, so they can be appended as they
    // are.
    return QStringLiteral("NouvraRemoteWorkKind.") + wireValue(kind);
}

}  // namespace quillory::library
