#pragma once
// Rewrites the sample novel's plain prose into chapter Markdown: characters
// named in the text become "@" mentions, dialogue speakers are marked and
// scene-tag lines are tidied; it counts the mentions per chapter. A mention is
// never rewritten, so scanning the output again changes nothing it marked.

#include "features/story/domain/imported_book.h"
#include "features/story/domain/sample_novel_manifest.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace quillory::story {

struct CharacterMentionAggregate {
    int total = 0;
    QMap<int, int> byChapterIndex;  // 0-based chapter index; chapters without mentions are left out

    friend bool operator==(const CharacterMentionAggregate&, const CharacterMentionAggregate&) = default;
};

struct ModelEssaySemanticScanResult {
    QList<ImportedChapter> chapters;
    // Canonical name to its counts, in the order of each name's first mention.
    std::vector<std::pair<QString, CharacterMentionAggregate>> mentions;

    const CharacterMentionAggregate* mentionsOf(const QString& canonicalName) const;
};

// The names and aliases to look for, longest first, and what each stands for.
class ModelEssayCharacterResolver {
public:
    struct Candidate {
        QString text;
        QString canonicalName;
    };

    ModelEssayCharacterResolver(const QList<ModelEssayCharacter>& characters, bool canonicalOnly);

    const QList<Candidate>& candidates() const { return candidates_; }
    // The canonical name for a name or alias (trimmed first); the character
    // listed last wins a shared alias.
    std::optional<QString> resolve(QStringView text) const;
    // True when a candidate longer than candidateLength occurs in line over [start, end).
    bool isEmbeddedInLongerCandidate(QStringView line, qsizetype start, qsizetype end,
                                     qsizetype candidateLength) const;

private:
    QList<Candidate> candidates_;
    QHash<QString, QString> canonicalByName_;
};

class ModelEssaySemanticScanner {
public:
    explicit ModelEssaySemanticScanner(const QList<ModelEssayCharacter>& characters, bool canonicalOnly = false);

    ModelEssaySemanticScanResult scanChapters(const QList<ModelEssayChapter>& chapters) const;

    // The steps of one line, open for the tests.
    QString normalizeLine(const QString& line) const;
    static QStringList extractSceneTags(QStringView line);
    QStringList extractCharacterMentions(const QString& line) const;

private:
    QString normalizeDialogueSpeaker(const QString& line) const;
    QString normalizeRoleMentions(const QString& line) const;
    QString replaceSafeRoleMentions(const QString& line, const ModelEssayCharacterResolver::Candidate& candidate) const;

    ModelEssayCharacterResolver resolver_;
};

}  // namespace quillory::story
