#pragma once
// Cleans a read manifest before it is imported: unified line ends and trimmed
// texts, aliases and tags without blanks, repeats or the character's own
// name, and chapter bodies rewritten by two scans (all names and aliases,
// then canonical names only). Holds no state; never fails on read input.

#include "features/story/domain/sample_novel_manifest.h"

namespace quillory::story {

class ModelEssayManifestNormalizer {
public:
    ModelEssayManifest normalize(const ModelEssayManifest& manifest) const;

    // CR LF and CR become LF, then the text is trimmed.
    static QString normalizeText(const QString& text);
    // Nothing stays nothing; a text that normalises to empty becomes nothing.
    static std::optional<QString> normalizeNullableText(const std::optional<QString>& text);
    static ModelEssayCharacter normalizeCharacter(const ModelEssayCharacter& character);
};

}  // namespace quillory::story
