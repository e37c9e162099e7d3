#pragma once
// A book prepared for reading: its chapters in reading order, how it reads
// (prose or typed blocks) and where it came from. A chapter's source text is
// its reading paragraphs, each trimmed, joined by one blank line; every
// offset of the reading state counts UTF-16 code units of it.

#include "features/reader/domain/reader_markdown.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quillory::reader {

enum class ReaderProfile { novel, document };
enum class ReaderAccessMode { authoring, publishedPreview, remoteStore };

// "ebook" and "article" read as documents; every other genre or store kind,
// a missing one included, as a novel.
ReaderProfile readerProfileForGenre(const QString& genre);

// What comments on a book attach to; the comments feature maps it onto its
// own target.
struct ReaderCommentTarget {
    enum class Kind { localWork, storeItem };
    Kind kind = Kind::localWork;
    QString title;
    QString workId;
    // Store items only.
    QString ownerId;
    QString storeItemId;
    QString appId;
    QString communityId;
    QString revisionId;

    static ReaderCommentTarget localWork(QString title, QString workId);
    friend bool operator==(const ReaderCommentTarget&, const ReaderCommentTarget&) = default;
};

struct ReaderChapterSnapshot {
    // For store units, the unit id.
    QString id;
    QString title;
    // Normalised for novels, raw Markdown for documents; empty until loaded.
    QString content;
    qint64 wordCount = 0;
    // Local works: the trimmed title, with its number label when numbered.
    std::optional<QString> displayTitle;
    // Prefaces, appendices and store units of another kind.
    bool isSpecialChapter = false;
    bool contentLoaded = false;

    friend bool operator==(const ReaderChapterSnapshot&, const ReaderChapterSnapshot&) = default;
};

struct ReaderBookSnapshot {
    // The id the reading state is kept under.
    QString workId;
    QString title;
    std::vector<ReaderChapterSnapshot> chapters;
    // May be empty, or name no chapter.
    QString initialChapterId;
    ReaderProfile profile = ReaderProfile::novel;
    ReaderAccessMode accessMode = ReaderAccessMode::authoring;
    std::optional<QString> sourceLabel;
    std::optional<QString> revisionLabel;
    std::optional<QString> authorId;
    std::optional<QString> authorName;
    std::optional<QString> summary;
    std::optional<QString> storeItemId;
    std::optional<QString> communityId;
    std::optional<QString> communityName;
    std::optional<QString> kind;
    qint64 favoriteCount = 0;
    bool isCollected = false;
    bool isAuthorFollowed = false;
    std::optional<ReaderCommentTarget> commentTarget;

    // What the reader shows when loading failed: no chapters.
    static ReaderBookSnapshot empty(QString workId);
    // Every chapter with the id carries the text, loaded; nothing else changes.
    ReaderBookSnapshot withChapterContent(const QString& chapterId, const QString& content) const;
    // The first chapter with the initial id, else 0.
    int initialChapterIndex() const;

    friend bool operator==(const ReaderBookSnapshot&, const ReaderBookSnapshot&) = default;
};

struct ReaderResolvedChapterContent {
    // Never empty.
    QStringList paragraphs;
    QString sourceText;
    // Documents only; images and dividers included.
    QList<ReaderDocumentBlock> blocks;
};

// A chapter without text reads as its title. Image and divider blocks give
// no visible text: offsets, search and progress count only what is read.
ReaderResolvedChapterContent resolveReaderChapterContent(const ReaderChapterSnapshot& chapter, ReaderProfile profile);
QString buildReaderChapterSourceText(const QStringList& paragraphs);
// The trimmed display title when not empty, else the title.
QString readerDisplayChapterTitle(const ReaderChapterSnapshot& chapter);

}  // namespace quillory::reader
