#pragma once
// What the author is shown of a prompt: one row per possible source of
// context, whether it is in, why, and its tokens, records and first text.
// A report only; it never changes what is sent.

#include "features/ai/domain/ai_function_type.h"

#include <QString>

#include <optional>
#include <vector>

namespace quillory::ai {

struct ContextBlock;
struct ContinuePromptConfig;

struct AiContextManifestEntry {
    QString label;
    bool included = false;
    // A localised display text, in the language of the moment it was built.
    QString reason;
    // 0 when excluded.
    int tokens = 0;
    int recordCount = 0;
    // The first 120 code units and "..." (empty when excluded).
    QString preview;
    bool smartFiltered = false;

    friend bool operator==(const AiContextManifestEntry&, const AiContextManifestEntry&) = default;
};

struct AiContextManifest {
    // The 20 rows in their fixed order.
    std::vector<AiContextManifestEntry> entries;

    std::vector<AiContextManifestEntry> includedEntries() const;
    std::vector<AiContextManifestEntry> excludedEntries() const;
    // The blocks' own estimates, the selection and the wish; the fixed texts
    // of the composed messages are not counted.
    int includedTokenEstimate() const;
};

class AiContextManifestBuilder {
public:
    static AiContextManifest build(const std::vector<ContextBlock>& blocks, const ContinuePromptConfig& config,
                                   const std::optional<QString>& selectedText, AiFunctionType type,
                                   const QString& userInput);
};

}  // namespace quillory::ai
