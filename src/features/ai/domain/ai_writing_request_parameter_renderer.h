#pragma once
// Writes the 【本次…】 parameter block of a writing request from the author's
// choices: one of five blocks, lines joined by line breaks. Stateless.

#include <QString>

#include <optional>

namespace quillory::ai {

struct AiWritingRequestOptions;

class AiWritingRequestParameterRenderer {
public:
    // sourceChars: the source text's length in UTF-16 code units, 0 without one.
    static QString render(const AiWritingRequestOptions& options, qint64 sourceChars);
    // The only focus id when there is exactly one.
    static std::optional<QString> singleFocusId(const AiWritingRequestOptions& options);
};

}  // namespace quillory::ai
