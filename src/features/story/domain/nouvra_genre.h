#pragma once
// The genre of a work and the fixed table of what each genre offers. The
// enumerators' order is their index; the work row and the routes keep the
// storage string.

#include <QMetaType>
#include <QString>
#include <QStringView>

#include <array>

namespace quillory::library {

enum class NouvraGenre { LongNovel, MediumShort, Ebook, Article };

inline constexpr std::array kNouvraGenres = {NouvraGenre::LongNovel, NouvraGenre::MediumShort, NouvraGenre::Ebook,
                                             NouvraGenre::Article};

// Which story-design tools a work page offers.
enum class NouvraDesignSurface { Full, None, RhythmOnly };

// The work kind as the server knows it.
enum class NouvraRemoteWorkKind { Novel, MediumShort, Ebook, Article };

struct NouvraGenreCapabilities {
    // Chapters use the novel editor and reading profile, else the plain document one.
    bool usesNovelEditor = false;
    NouvraDesignSurface designSurface = NouvraDesignSurface::None;
    // An ordered list of chapters; otherwise a single body.
    bool multiChapter = false;
    // Carries an estimated-length bucket (and planned words per chapter when multi-chapter).
    bool tracksEstimatedWords = false;
    // Prefaces and appendices may be added.
    bool supportsSpecialChapters = false;

    friend bool operator==(const NouvraGenreCapabilities&, const NouvraGenreCapabilities&) = default;
};

// "long-novel", "medium-short", "ebook", "article".
QString storageValue(NouvraGenre genre);
// The genre whose storage string equals the text exactly (case-sensitive, not
// trimmed); LongNovel for anything else, a null text included.
NouvraGenre nouvraGenreFromStorage(QStringView text);
// The localisation key of the genre's name: "genreLong", "genreMediumShort", "genreEbook", "genreArticle".
QString displayNameKey(NouvraGenre genre);
const NouvraGenreCapabilities& capabilities(NouvraGenre genre);
NouvraRemoteWorkKind remoteWorkKind(NouvraGenre genre);

// "novel", "mediumShort", "ebook", "article".
QString wireValue(NouvraRemoteWorkKind kind);

// Log forms: the type name, a dot and the value name ("NouvraGenre.longNovel").
QString textForm(NouvraGenre genre);
QString textForm(NouvraDesignSurface surface);
QString textForm(NouvraRemoteWorkKind kind);

}  // namespace quillory::library

// Declared beside the type, so every use (test data columns among them) sees
// the declaration before it instantiates the type's meta type.
Q_DECLARE_METATYPE(quillory::library::NouvraGenre)
Q_DECLARE_METATYPE(quillory::library::NouvraDesignSurface)
