/*
 * Builds the system and user messages for a chapter draft and holds the length arithmetic they
 * quote. The system message is a fixed rule list. The user message runs from the writing
 * parameters through the material and the author's note to a closing instruction. The preferences
 * and the draft are changed by copying, so a caller's original keeps its values.
 */
#include "features/ai/domain/chapter_prose_generation.h"

#include "core/app_error.h"
#include "core/text.h"

#include <QStringList>

#include <cmath>
#include <cstdlib>

namespace quillory::ai {
namespace {

// The rules name sections such as 「角色」 and 「前章末尾」, while the headings in the user message come
// from each block's title. Change either wording with the other in view.
const QStringList& cpgSystemLines() {
    static const QStringList lines{
        QStringLiteral("你是中文长篇网络小说的撰写者。作者会给出本章概要，你要把它写成可直接阅读的章节正文。"),
        QStringLiteral("【事实边界】"),
        QStringLiteral("1. 概要已确定的事件、结果与人物变化必须全部写到，且只能这样写：不得改写结局、调换因果、增删关键事件。"),
        QStringLiteral("2. 允许新增的只有细节：动作、对话、感官、环境、心理与过场衔接。"),
        QStringLiteral("3. 不得新增会影响后续剧情的人物、组织、设定、道具或伏笔。"),
        QStringLiteral("4. 只能给「角色」资料里已登记的角色正式命名；群众角色一律用职能称谓（如“掌柜”“那名修士”）。"),
        QStringLiteral("5. 不得写到「后章概要」里已经发生的事件；本章必须停在自己的收束点上。"),
        QStringLiteral("6. 与已有设定矛盾时以资料为准，不要自行改写设定。"),
        QStringLiteral("【衔接】"),
        QStringLiteral("7. 开头紧接「前章末尾」的处境、时间、地点与人物状态，不得复述前章内容，不得重新介绍已出场人物。"),
        QStringLiteral("8. 与前一章之间有时间跳跃时，用一句话交代跳跃，不要展开回忆。"),
        QStringLiteral("【节奏】"),
        QStringLiteral("9. 本章落点要服务所属小节奏的目标；大节奏只用于确定推进方向与基调，不得越级完成阶段目标。"),
        QStringLiteral("【文体】"),
        QStringLiteral("10. 只输出正文：不要章节标题、小标题、解释、Markdown 标记、列表符号，也不要“本章完”之类收尾。"),
        QStringLiteral("11. 自然分段，段落之间空一行，使用中文全角标点。"),
        QStringLiteral("12. 用动作与对话推进，不得用“经过一番激战，他终于……”这类总结式旁白代替场景。"),
        QStringLiteral("13. 避免排比堆砌与套话；对话要服务推进剧情或制造冲突。"),
    };
    return lines;
}

QString cpgPovLine(ChapterProsePov pov) {
    switch (pov) {
        case ChapterProsePov::thirdPerson:
            return QStringLiteral("第三人称，与上一章保持同一视角人物。");
        case ChapterProsePov::firstPerson:
            return QStringLiteral("第一人称“我”。");
        case ChapterProsePov::automatic:
            // Leaves the switch for the shared return below, which also covers a value outside the
            // enum. With no default label, a compiler can warn when a new enumerator goes
            // unhandled.
            break;
    }
    return QStringLiteral("沿用前章正文的人称与视角，与上一章保持一致；没有前章时使用第三人称。");
}

}  // namespace

int chapterProseSnapToChoice(int value) {
    int best = kChapterProseTargetChoices.front();
    // Widened before the subtraction, so a value near the int limits cannot overflow.
    long long bestDistance = std::llabs(static_cast<long long>(value) - best);
    for (const int choice : kChapterProseTargetChoices) {
        const long long distance = std::llabs(static_cast<long long>(value) - choice);
        // The strict comparison settles ties: 2250 is 250 away from both 2000 and 2500 and stays
        // at 2000. Values beyond the ends go to 1500 or 6000.
        if (distance < bestDistance) {
            best = choice;
            bestDistance = distance;
        }
    }
    return best;
}

// A target of 2000 gives 1700 to 2300.
int chapterProseMinChars(int target) { return static_cast<int>(std::round(target * 0.85)); }
int chapterProseMaxChars(int target) { return static_cast<int>(std::round(target * 1.15)); }

// An empty optional keeps the current value. The target is stored as given; snapping it to an
// offered choice is a separate call.
ChapterProseGenerationPreferences ChapterProseGenerationPreferences::copyWith(
    std::optional<ChapterProseMaterialProfile> material, std::optional<ChapterProsePov> newPov,
    std::optional<int> target) const {
    ChapterProseGenerationPreferences copy = *this;
    if (material) copy.materialProfile = *material;
    if (newPov) copy.pov = *newPov;
    if (target) copy.targetChars = *target;
    return copy;
}

ChapterProseGenerationDraft ChapterProseGenerationDraft::withPov(ChapterProsePov pov) const {
    ChapterProseGenerationDraft copy = *this;
    copy.preferences.pov = pov;
    return copy;
}

ChapterProsePrompt buildChapterProsePrompt(const std::vector<ContextBlock>& blocks,
                                           const ChapterProseGenerationPreferences& preferences,
                                           const QString& authorNote) {
    // Only an empty list fails here. A block that is blank after trimming passes and is skipped in
    // the loop below, heading included.
    if (blocks.empty()) throw StateError(QStringLiteral("章创作缺少可用资料，无法生成正文"));
    QString user;
    // Ends each piece with a newline, so an empty string after a finished line makes a blank one.
    const auto line = [&user](const QString& text) { user += text + QLatin1Char('\n'); };
    line(QStringLiteral("【本次写作参数】"));
    line(QStringLiteral("目标长度：约 %1 字（%2-%3 字）。")
             .arg(preferences.targetChars)
             .arg(preferences.minChars())
             .arg(preferences.maxChars()));
    line(QStringLiteral("叙事人称：") + cpgPovLine(preferences.pov));
    line(QString());
    line(QStringLiteral("【创作资料】"));
    for (const ContextBlock& block : blocks) {
        const QString content = text::trimmed(block.content);
        if (content.isEmpty()) continue;
        line(QString());
        line(QStringLiteral("〈") + block.title + QStringLiteral("〉"));
        line(content);
    }
    const QString note = text::trimmed(authorNote);
    if (!note.isEmpty()) {
        line(QString());
        line(QStringLiteral("【作者补充要求】"));
        line(note);
    }
    line(QString());
    line(QStringLiteral("请直接输出本章正文。"));
    // Trimming drops the newline that the last line added.
    return ChapterProsePrompt{cpgSystemLines().join(QLatin1Char('\n')), text::trimmed(user)};
}

}  // namespace quillory::ai
