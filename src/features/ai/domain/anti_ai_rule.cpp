/*
 * Formats the language's anti-AI rules from the prompt texts into two marked sections, and hands
 * out the raw rule list as a reference into those texts.
 */
#include "features/ai/domain/anti_ai_rule.h"

#include "core/text.h"
#include "features/ai/domain/prompt_texts.h"

namespace quillory::ai {
namespace {

QString antiAiFormatted(WritingOutputLanguage language) {
    const PromptTexts& texts = promptTexts(language);
    QString forbidden;
    QString encouraged;
    for (const AntiAiRule& rule : texts.antiAiRules) {
        // Anything not forbidden lands in the encouraged section, and list order is kept within
        // each.
        QString& section = rule.type == AntiAiRuleType::forbidden ? forbidden : encouraged;
        section += QStringLiteral("- ") + rule.instruction + u'\n';
    }
    QString out;
    // The rules already end in a line break, so the extra one makes the empty line between
    // sections; if no encouraged section follows, trimmedEnd removes it.
    if (!forbidden.isEmpty()) out += texts.forbiddenRulesMarker + u'\n' + forbidden + u'\n';
    if (!encouraged.isEmpty()) out += texts.encouragedRulesMarker + u'\n' + encouraged;
    return text::trimmedEnd(out);
}

}  // namespace

const std::vector<AntiAiRule>& antiAiRules(WritingOutputLanguage language) {
    return promptTexts(language).antiAiRules;
}

QString formatAntiAiRules(WritingOutputLanguage language) {
    // The rule lists are constant, and every writing prompt carries the result.
    static const QString chinese = antiAiFormatted(WritingOutputLanguage::chinese);
    // The first call formats both languages, whichever it asks for.
    static const QString english = antiAiFormatted(WritingOutputLanguage::english);
    return language == WritingOutputLanguage::english ? english : chinese;
}

}  // namespace quillory::ai
