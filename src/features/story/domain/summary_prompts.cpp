/*
 * Builds the system and user texts for the two summary requests. Each builder refuses a blank main
 * text before composing anything, then puts the labelled inputs on separate lines with the task
 * last.
 */
#include "features/story/domain/summary_prompts.h"

#include "core/app_error.h"
#include "core/text.h"

namespace quillory::story {

SummaryAiPrompt buildSummaryGenerationPrompt(const QString& intentName, const QString& sourceSummary,
                                             const SummaryTargetSnapshot& target) {
    // Only the source must hold text. An empty target summary is allowed and leaves its label with
    // nothing after it.
    if (text::isBlank(sourceSummary)) {
        throw StateError(kSummarySyncSourceEmptyMessage);
    }
    // The first element becomes system and the second user, by member order. Of the target only
    // the summary is sent; its id and revision stay out of the prompt.
    return {QStringLiteral("你是小说创作助手。仅输出JSON对象：{\"summary\":\"更新后的概要\"}。"
                           "保留已确定的人物、事件、时间线和设定；不要凭空补充事实。"
                           "概要是作者与AI共同维护的唯一版本，不区分实际或预期概要。"),
            QStringLiteral("同步方向：") + intentName + u'\n' + QStringLiteral("当前目标概要：") + target.summary +
                u'\n' + QStringLiteral("来源概要：") + sourceSummary + u'\n' +
                QStringLiteral("请生成目标概要的新版本。")};
}

SummaryAiPrompt buildChapterProseSummaryPrompt(const QString& chapterTitle, const QString& currentSummary,
                                               const QString& prose) {
    if (text::isBlank(prose)) {
        throw StateError(kChapterProseEmptyMessage);
    }
    return {QStringLiteral("你是小说编辑。仅输出JSON对象：{\"summary\":\"章节概要\"}。"
                           "根据已经写成的章节正文提炼准确、简洁的章节概要。"
                           "summary字段只写概要正文，不要添加正文中不存在的事实、人物或事件。"),
            QStringLiteral("章节：") + chapterTitle + u'\n' + QStringLiteral("原有概要：") + currentSummary + u'\n' +
                QStringLiteral("正文：") + prose + u'\n' + QStringLiteral("请概括主要事件、角色变化和关键伏笔。")};
}

}  // namespace quillory::story
