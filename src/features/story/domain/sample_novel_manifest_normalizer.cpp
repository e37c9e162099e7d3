/*
 * Builds a cleaned copy of a manifest and leaves the input unchanged. The characters come first,
 * because the scanner searches the chapters for their cleaned names and aliases. The chapter
 * bodies then go through the scanner twice, the second time on the output of the first, while the
 * titles are taken from the input and only normalised. Graph configurations are copied as they
 * are.
 */
#include "features/story/domain/sample_novel_manifest_normalizer.h"

#include "features/story/domain/sample_novel_semantic_scanner.h"
#include "core/text.h"

#include <QSet>

namespace quillory::story {
namespace {

// Keeps the first occurrence of each non-empty normalised entry, never the name itself.
QStringList distinctStrings(const QStringList& entries, const QString& name) {
    // With the name in the set from the start, one lookup drops both repeats and the name. For the
    // name "An", the entries " Bo", "An", "" and "Bo" leave just "Bo".
    QSet<QString> seen{name};
    QStringList kept;
    for (const QString& entry : entries) {
        const QString value = ModelEssayManifestNormalizer::normalizeText(entry);
        if (value.isEmpty() || seen.contains(value)) {
            continue;
        }
        seen.insert(value);
        kept.append(value);
    }
    return kept;
}

// Titles and bodies are paired by index, so both lists need the same length and order.
// scanChapters returns one chapter for each it gets, which keeps this true when its output is fed
// in again.
QList<ModelEssayChapter> rescan(const QList<ModelEssayChapter>& titlesFrom, const QList<ModelEssayChapter>& bodiesFrom,
                                const QList<ModelEssayCharacter>& characters, bool canonicalOnly) {
    const ModelEssaySemanticScanResult scan =
        ModelEssaySemanticScanner(characters, canonicalOnly).scanChapters(bodiesFrom);
    QList<ModelEssayChapter> chapters;
    chapters.reserve(titlesFrom.size());
    for (qsizetype i = 0; i < titlesFrom.size(); ++i) {
        chapters.append({ModelEssayManifestNormalizer::normalizeText(titlesFrom[i].title), scan.chapters[i].text});
    }
    return chapters;
}

}  // namespace

QString ModelEssayManifestNormalizer::normalizeText(const QString& textIn) {
    QString value = textIn;
    // CR LF has to go first: with the lone CR replaced before it, each CR LF would end up as two
    // line feeds.
    value.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    value.replace(QChar(u'\r'), QChar(u'\n'));
    return text::trimmed(value);
}

std::optional<QString> ModelEssayManifestNormalizer::normalizeNullableText(const std::optional<QString>& textIn) {
    if (!textIn) {
        return std::nullopt;
    }
    QString value = normalizeText(*textIn);
    if (value.isEmpty()) {
        return std::nullopt;
    }
    return value;
}

ModelEssayCharacter ModelEssayManifestNormalizer::normalizeCharacter(const ModelEssayCharacter& character) {
    ModelEssayCharacter result;
    result.name = normalizeText(character.name);
    result.roleTier = text::trimmed(character.roleTier);
    result.gender = normalizeNullableText(character.gender);
    result.story = normalizeNullableText(character.story);
    result.description = normalizeNullableText(character.description);
    result.home = normalizeNullableText(character.home);
    // Needs result.name in its normalised form, since the entries are compared with it after their
    // own normalising.
    result.aliases = distinctStrings(character.aliases, result.name);
    result.tags = distinctStrings(character.tags, result.name);
    return result;
}

ModelEssayManifest ModelEssayManifestNormalizer::normalize(const ModelEssayManifest& manifest) const {
    ModelEssayManifest result;
    for (const ModelEssayCharacter& character : manifest.characters) {
        result.characters.append(normalizeCharacter(character));
    }
    // The first pass writes aliases as mentions of the canonical name, so the second can search
    // for canonical names alone. Both need the cleaned cast built above.
    const QList<ModelEssayChapter> firstPass = rescan(manifest.chapters, manifest.chapters, result.characters, false);
    result.chapters = rescan(manifest.chapters, firstPass, result.characters, true);
    result.workId = text::trimmed(manifest.workId);
    result.work.title = normalizeText(manifest.work.title);
    result.work.summary = normalizeText(manifest.work.summary);
    result.work.author = normalizeText(manifest.work.author);
    result.work.genre = text::trimmed(manifest.work.genre);
    result.graphs = manifest.graphs;
    return result;
}

}  // namespace quillory::story
