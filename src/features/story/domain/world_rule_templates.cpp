/*
 * Chooses between two built-in rule lists by language code and hands out a reference to the chosen
 * one.
 */
#include "features/story/domain/world_rule_templates.h"

namespace quillory::story {

// Only the first two letters count, so "EN-us" and "en_GB" both match.
bool worldLanguageIsEnglish(QStringView languageCode) {
    return languageCode.toString().toLower().startsWith(QStringLiteral("en"));
}

const std::vector<WorldRuleTemplate>& worldRuleTemplatesForLanguage(QStringView languageCode) {
    // Each list is built once, on the first call, and lives until the program ends, so callers may
    // keep the reference.
    static const std::vector<WorldRuleTemplate> english = {
        {.templateId = QStringLiteral("sys_ai_writing_norms"),
         .content = QStringLiteral("Follow the outline and canon. Give choices consequences, build up relationships, "
                                   "respect power limits and timelines, and resolve clues. Ask before adding lore; "
                                   "never skip key plot decisions."),
         .title = QStringLiteral("AI Writing Rules"),
         .referenceWorks = {}}};
    // Both lists use the same templateId, so the id alone does not tell the language.
    static const std::vector<WorldRuleTemplate> chinese = {
        {.templateId = QStringLiteral("sys_ai_writing_norms"),
         .content = QStringLiteral(
             "以长篇连载为前提：先对齐故事大纲、人物弧光与已确认的世界事实，再动笔。人物选择要有动机与代价，关系变化需铺垫，"
             "能力提升受既有成长边界约束。伏笔要可回收，时间线要可追溯。新设定先作为候选提出，经作者确认后写入；"
             "不得与既有事实冲突，也不得替作者跳过关键情节。"),
         .title = QStringLiteral("AI写作规范"),
         .referenceWorks = {}}};
    return worldLanguageIsEnglish(languageCode) ? english : chinese;
}

}  // namespace quillory::story
