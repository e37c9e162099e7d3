#pragma once
// The style rules against machine-sounding prose that the system message of
// every writing action carries.

#include "features/ai/domain/writing_output_language.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace quillory::ai {

enum class AntiAiRuleType { forbidden, encouraged };
enum class AntiAiSeverity { high, medium };

struct AntiAiRule {
    QString id;
    AntiAiRuleType type = AntiAiRuleType::forbidden;
    AntiAiSeverity severity = AntiAiSeverity::medium;
    // Carried with the rule; the prompt writes only the instruction.
    QStringList triggerPhrases;
    QString instruction;

    friend bool operator==(const AntiAiRule&, const AntiAiRule&) = default;
};

// The five rules, in the order the prompt lists them, with the trigger
// phrases and instructions of the book's language.
const std::vector<AntiAiRule>& antiAiRules(WritingOutputLanguage language = WritingOutputLanguage::chinese);

// 【禁止事项】 with the forbidden rules, an empty line, then 【鼓励做法】 with the
// encouraged ones, each rule a "- " line; no trailing white space.
// In the book's language.
QString formatAntiAiRules(WritingOutputLanguage language = WritingOutputLanguage::chinese);

}  // namespace quillory::ai
