#pragma once
// Writes the 【本次…】 parameter block of a writing request from the author's
// choices: one of five blocks, lines joined by line breaks, in the book's
// language and its length unit (characters in Chinese, words in English).
// Stateless.

#include "features/ai/domain/writing_output_language.h"

#include <QString>

#include <optional>

namespace quillory::ai {

struct AiWritingRequestOptions;

class AiWritingRequestParameterRenderer {
public:
    // sourceLength: the source text's length in the language's unit (UTF-16
    // code units for Chinese, words for English), 0 without one.
    static QString render(const AiWritingRequestOptions& options, qint64 sourceLength,
                          WritingOutputLanguage language = WritingOutputLanguage::chinese);
    // A text's length in the language's unit.
    static qint64 lengthInUnit(const QString& text, WritingOutputLanguage language);
    // The only focus id when there is exactly one.
    static std::optional<QString> singleFocusId(const AiWritingRequestOptions& options);
};

}  // namespace quillory::ai
