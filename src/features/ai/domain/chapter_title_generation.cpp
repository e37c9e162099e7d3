/*
 * Builds the two chat messages that ask for four chapter titles, and writes candidates and
 * requests as JSON. English has its own builder; any other language value takes the Chinese path
 * in the public function. Both number the styles by walking one shared list, whose order the
 * description lists and the sample replies repeat, so these have to change together. The parser
 * relies on the same list to place and sort what comes back.
 */
#include "features/ai/domain/chapter_title_generation.h"

#include "core/json.h"
#include "core/text.h"

#include <algorithm>

namespace quillory::ai {
namespace {

// Levels are compared exactly, in lower case; anything other than "low" or "high" gets the middle
// wording.
QString ctgSpoilerLine(const QString& level) {
    if (level == u"low") return QStringLiteral("只暗示氛围或线索，不点名本章的核心冲突与结果。");
    if (level == u"high") return QStringLiteral("可以直接点出本章的核心冲突或结果，但不要写出最终底牌。");
    return QStringLiteral("可以点到本章的核心冲突，但不要揭示最终底牌或结局。");
}

// Matched to chapterTitleStyles by index. The prompt loop calls at() for each style, so a missing
// entry here would be an index out of range.
const QStringList& ctgStyleDescriptions() {
    static const QStringList descriptions{
        QStringLiteral("均衡：在信息量与感染力之间取中，贴合全书既有的命名习惯。"),
        QStringLiteral("诗意含蓄：多用意象、通感与留白，以四到六字为主，避免直白动词和口语。"),
        QStringLiteral("直白清晰：用常用词直接点出本章事件，一眼能懂，不堆砌修饰。"),
        QStringLiteral("悬念钩子：只露线索不给答案，可用疑问、反常或未完成的信息制造追读欲，但不剧透结局。"),
    };
    return descriptions;
}

// An absent value is written as null rather than left out, so the key is present either way. Both
// branches name the JSON type because the conditional needs one common type.
json::Json ctgOptionalText(const std::optional<QString>& value) {
    return value ? json::Json(json::toUtf8(*value)) : json::Json(nullptr);
}

}  // namespace

// The size of this list sets the parser's stopping point and what isShort compares with. The
// prompts, however, spell out the number 4 in their text, so adding a style means editing those
// sentences too.
const QStringList& chapterTitleStyles() {
    static const QStringList styles{QStringLiteral("balanced"), QStringLiteral("poetic"), QStringLiteral("plain"),
                                    QStringLiteral("suspense")};
    return styles;
}

nlohmann::ordered_json ChapterTitleCandidate::toJson() const {
    json::Json object = json::Json::object();
    object["title"] = json::toUtf8(title);
    object["reason"] = json::toUtf8(reason);
    object["style"] = json::toUtf8(style);
    return object;
}

nlohmann::ordered_json ChapterTitleGenerationRequest::toPromptJson() const {
    json::Json object = json::Json::object();
    object["originalTitle"] = json::toUtf8(originalTitle);
    object["chapterSummary"] = json::toUtf8(chapterSummary);
    json::Json titles = json::Json::array();
    // With no earlier titles the member is still written, as an empty list. The language is not
    // part of this object.
    for (const QString& title : previousTitles) titles.push_back(json::toUtf8(title));
    object["previousTitles"] = std::move(titles);
    object["rhythmNodeTitle"] = ctgOptionalText(rhythmNodeTitle);
    object["workTitle"] = ctgOptionalText(workTitle);
    object["preferences"] = preferences.toJson();
    return object;
}

// The language stays as it was, so lengthBand on the copy applies the new preferences to the same
// unit.
ChapterTitleGenerationRequest ChapterTitleGenerationRequest::copyWith(
    const ChapterTitleGenerationPreferences& newPreferences) const {
    ChapterTitleGenerationRequest copy = *this;
    copy.preferences = newPreferences;
    return copy;
}

namespace {

QString ctgEnglishSpoilerLine(const QString& level) {
    if (level == u"low") return QStringLiteral("hint at the mood or a clue only; do not name the chapter's central conflict or its outcome.");
    if (level == u"high") return QStringLiteral("you may name the chapter's central conflict or outcome, but not the final reveal.");
    return QStringLiteral("you may touch on the chapter's central conflict, but not the final reveal or the ending.");
}

const QStringList& ctgEnglishStyleDescriptions() {
    static const QStringList descriptions{
        QStringLiteral("balanced: weighs information against pull, in keeping with the book's own naming habits."),
        QStringLiteral("poetic: imagery and restraint, a few evocative words, no blunt verbs or slang."),
        QStringLiteral("plain: names the chapter's event in everyday words, clear at a glance, without ornament."),
        QStringLiteral("suspense: gives a clue but not the answer, through a question, an oddity or something "
                       "unfinished that makes the reader go on, without spoiling the ending."),
    };
    return descriptions;
}

// Looks at the block's key, not its displayed title, so the heading can be reworded freely. Both
// prompts use it to add the warning against copying earlier titles only when such a block is
// present.
bool ctgHasPreviousTitles(const std::vector<ContextBlock>& blocks) {
    return std::ranges::any_of(blocks, [](const ContextBlock& block) { return block.key == u"previousChapterTitles"; });
}

// Follows the Chinese builder's sequence in English: task, styles, length, spoiler level, reply
// shape and optional rules, then the material. A rule changed in one usually needs its counterpart
// changed in the other.
QList<ChatMessage> ctgEnglishPrompt(const std::vector<ContextBlock>& blocks,
                                    const ChapterTitleGenerationPreferences& preferences, const QString& userHint) {
    QString system;
    const auto systemLine = [&system](const QString& line) { system += line + QLatin1Char('\n'); };
    // Asked for English explicitly, so the numbers printed below are word counts; the limit in
    // characters is a separate constant.
    const ChapterTitleLengthBand band = preferences.lengthBand(WritingOutputLanguage::english);
    systemLine(QStringLiteral("Propose chapter titles for a long-form novel written in English."));
    systemLine(QStringLiteral("Write every title and every reason in English."));
    systemLine(QStringLiteral("Name the chapter only from the material given; add no characters, settings or plot facts."));
    systemLine(QStringLiteral("Give exactly 4 candidates, one in each of these styles, in this order:"));
    // Each description already opens with its style key, so only the number is added, as in "2.
    // poetic: ...".
    for (int i = 0; i < chapterTitleStyles().size(); ++i) {
        systemLine(QStringLiteral("%1. %2").arg(i + 1).arg(ctgEnglishStyleDescriptions().at(i)));
    }
    systemLine(QStringLiteral("Each title is %1-%2 words and at most %3 characters long, with no chapter number and no "
                              "quotation marks.")
                   .arg(band.min)
                   .arg(band.max)
                   .arg(kChapterTitleMaxLatinChars));
    systemLine(QStringLiteral("No title may equal the current title, and the 4 candidates must all differ."));
    systemLine(QStringLiteral("Spoiler level: ") + ctgEnglishSpoilerLine(preferences.spoilerLevel));
    systemLine(QStringLiteral("Answer in JSON only, in this shape:"));
    // The member names here are the ones parseStructured looks up, and the style values are the
    // keys resolveStyle recognises. Renaming one only in the sample would make replies that follow
    // it lose that field or their list.
    systemLine(QStringLiteral(
        R"({"candidates":[{"style":"balanced","title":"Title","reason":"Why this name"},{"style":"poetic","title":"Title","reason":"Why this name"},{"style":"plain","title":"Title","reason":"Why this name"},{"style":"suspense","title":"Title","reason":"Why this name"}]})"));
    if (preferences.keepOriginalKeywords) systemLine(QStringLiteral("Keep the key words of the current title where you can."));
    if (ctgHasPreviousTitles(blocks)) {
        systemLine(QStringLiteral("The earlier titles show the book's style only; do not copy their words."));
    }

    QString user = QStringLiteral("The material for this request:\n");
    // Blocks go in as given and in the caller's order, without trimming or skipping blank ones. An
    // empty list is accepted and leaves just the opening line.
    for (const ContextBlock& block : blocks) {
        user += QStringLiteral("\n[") + block.title + QStringLiteral("]\n") + block.content + QLatin1Char('\n');
    }
    const QString hint = text::trimmed(userHint);
    // A blank request adds no heading, so the model is not shown an empty section.
    if (!hint.isEmpty()) user += QStringLiteral("\n[The author's request]\n") + hint + QLatin1Char('\n');
    return {ChatMessage{QStringLiteral("system"), text::trimmed(system)},
            ChatMessage{QStringLiteral("user"), text::trimmed(user)}};
}

}  // namespace

QList<ChatMessage> buildChapterTitlePrompt(const std::vector<ContextBlock>& blocks,
                                           const ChapterTitleGenerationPreferences& preferences,
                                           const QString& userHint, WritingOutputLanguage language) {
    // Returns before any Chinese text is built, so the two languages never mix within the fixed
    // wording.
    if (language == WritingOutputLanguage::english) return ctgEnglishPrompt(blocks, preferences, userHint);
    QString system;
    const auto systemLine = [&system](const QString& line) { system += line + QLatin1Char('\n'); };
    systemLine(QStringLiteral("请为中文长篇小说生成章节标题候选。"));
    systemLine(QStringLiteral("只允许依据给定资料命名，不要新增人物、设定或剧情事实。"));
    systemLine(QStringLiteral("固定输出 4 个候选，按以下风格各 1 个，顺序不可变："));
    for (int i = 0; i < chapterTitleStyles().size(); ++i) {
        // The key is printed beside the Chinese description because the reply has to carry that
        // key, giving "2. poetic：诗意含蓄…". Passing both strings to one arg call fills them together,
        // so a percent sign in one cannot be taken for a marker by the other.
        systemLine(QStringLiteral("%1. %2：%3").arg(i + 1).arg(chapterTitleStyles().at(i), ctgStyleDescriptions().at(i)));
    }
    // The range is read straight from the preferences, in characters, while the English prompt
    // goes through lengthBand.
    systemLine(QStringLiteral("每个标题 %1-%2 个字，不得包含章节号、书名号、引号和标点。")
                   .arg(preferences.minLength)
                   .arg(preferences.maxLength));
    systemLine(QStringLiteral("不得与当前标题完全相同，4 个候选之间也不得重复。"));
    systemLine(QStringLiteral("剧透等级：") + ctgSpoilerLine(preferences.spoilerLevel));
    systemLine(QStringLiteral("输出必须是 JSON，格式如下："));
    systemLine(QStringLiteral(
        R"({"candidates":[{"style":"balanced","title":"标题","reason":"命名理由"},{"style":"poetic","title":"标题","reason":"命名理由"},{"style":"plain","title":"标题","reason":"命名理由"},{"style":"suspense","title":"标题","reason":"命名理由"}]})"));
    // The optional rules come after the sample reply, so the fixed part of the message reads the
    // same whether or not they apply.
    if (preferences.keepOriginalKeywords) systemLine(QStringLiteral("尽量保留原标题里的核心关键词。"));
    if (ctgHasPreviousTitles(blocks)) systemLine(QStringLiteral("参考标题样式仅为风格参考，不要照抄其中的词。"));

    QString user = QStringLiteral("以下是本次可用资料：\n");
    for (const ContextBlock& block : blocks) {
        user += QStringLiteral("\n【") + block.title + QStringLiteral("】\n") + block.content + QLatin1Char('\n');
    }
    // Trimmed before the test, so a request of spaces alone counts as none.
    const QString hint = text::trimmed(userHint);
    if (!hint.isEmpty()) user += QStringLiteral("\n【用户补充要求】\n") + hint + QLatin1Char('\n');
    // The system message comes first, and trimming removes the newline each builder leaves at the
    // end.
    return {ChatMessage{QStringLiteral("system"), text::trimmed(system)},
            ChatMessage{QStringLiteral("user"), text::trimmed(user)}};
}

}  // namespace quillory::ai
