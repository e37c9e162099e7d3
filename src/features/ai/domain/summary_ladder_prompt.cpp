/*
 * Writes the prompt that asks for one node's summary in Chinese or English, and names the ladder's
 * levels for fingerprints, prompts and the screen. buildSummaryLadderPrompt chooses the language;
 * the chosen builder puts the fixed rules into the system text and the numbered children, laid out
 * by the shared ladderChildLines, into the user text. Both builders state the same eight rules and
 * ask for the same four JSON fields, so a change to one needs its counterpart in the other.
 */
#include "features/ai/domain/summary_ladder_prompt.h"

#include "features/ai/domain/ai_builtin_text.h"

#include <cmath>

namespace quillory::ai {

namespace {

// Works on its own copy and strips the end alone, line breaks included; a text of nothing but
// blanks becomes empty.
QString withoutTrailingSpace(QString text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace()) {
        --end;
    }
    text.truncate(end);
    return text;
}

}  // namespace

// computeSummaryFingerprint hashes these words, so rewording one would make the fingerprints of
// that level's nodes differ from those already stored.
QString levelName(SummaryLadderLevel level) {
    switch (level) {
    case SummaryLadderLevel::beat:
        return QStringLiteral("beat");
    case SummaryLadderLevel::stage:
        return QStringLiteral("stage");
    case SummaryLadderLevel::book:
        return QStringLiteral("book");
    }
    // Reached just for a value outside the enum.
    return {};
}

// The English words equal those of levelName but form a separate set: these are wording for the
// prompt, those are part of a hash.
QString levelWord(SummaryLadderLevel level, WritingOutputLanguage language) {
    if (language == WritingOutputLanguage::english) {
        switch (level) {
        case SummaryLadderLevel::beat: return QStringLiteral("beat");
        case SummaryLadderLevel::stage: return QStringLiteral("stage");
        case SummaryLadderLevel::book: return QStringLiteral("book");
        }
        return {};
    }
    switch (level) {
    case SummaryLadderLevel::beat:
        return QStringLiteral("小节奏");
    case SummaryLadderLevel::stage:
        return QStringLiteral("大节奏");
    case SummaryLadderLevel::book:
        return QStringLiteral("书");
    }
    return {};
}

// Takes no language, unlike levelWord: the choice between the two texts is left to aiBuiltinText,
// so the label need not match the book's language.
QString levelLabel(SummaryLadderLevel level) {
    switch (level) {
    case SummaryLadderLevel::beat: return aiBuiltinText("小节奏", "Beat");
    case SummaryLadderLevel::stage: return aiBuiltinText("大节奏", "Stage");
    case SummaryLadderLevel::book: return aiBuiltinText("书", "Book");
    }
    return {};
}

namespace {

// The last line gets a line break too, which the builders strip again with withoutTrailingSpace.
QString joinedLines(const QStringList& lines) {
    QString joined;
    for (const QString& line : lines) {
        joined += line + u'\n';
    }
    return joined;
}

// The numbered summaries of the level's parts, with their open threads and key facts.
QString ladderChildLines(const std::vector<SummaryChildInput>& children, const QString& openThreadsLabel,
                         const QString& factsLabel, const QString& separator) {
    QString lines;
    int number = 1;
    for (const SummaryChildInput& child : children) {
        const QString kind = child.functionKind.trimmed();
        // A child with the kind "setup" gives "1. [setup] " and its trimmed summary; a blank kind
        // drops the brackets as well. A child with an empty summary still takes its number, so the
        // last number equals the count named in the user text.
        lines += QString::number(number++) + u". "_qs + (kind.isEmpty() ? QString() : u"["_qs + kind + u"] "_qs) +
                 child.summary.trimmed() + u'\n';
        // Empty lists add no line, so no label stands without content. Label and separator come
        // from the caller, which keeps this layout free of either language.
        if (!child.arcOpenThreads.isEmpty()) lines += openThreadsLabel + child.arcOpenThreads.join(separator) + u'\n';
        if (!child.facts.isEmpty()) lines += factsLabel + child.facts.join(separator) + u'\n';
    }
    return lines;
}

story::SummaryAiPrompt chineseLadderPrompt(const std::vector<SummaryChildInput>& children, SummaryLadderLevel level,
                                           int targetChars, const QString& title) {
    // The target goes into rule 3 unconverted, as a number of characters. The level word relies on
    // levelWord's default language, Chinese.
    const QStringList systemLines{
        u"你是长篇小说"_qs + levelWord(level) + u"摘要专家。"_qs,
        uR"(仅输出JSON对象：{"summary":"概要正文","turn":"最关键的转折（一句话）","openThreads":["仍未收束的线索"],"entityChanges":["人物/关系/规则状态变化"]}，不要输出其它字段。)"_qs,
        u"【要求】"_qs,
        u"1. 只使用给定下级摘要与节奏信号中的信息，不要补充未出现的情节或设定；"_qs,
        u"2. 综合剧情概要、重点事实、人物关系与世界规则变化，保留重要因果；"_qs,
        u"3. summary 目标约 "_qs + QString::number(targetChars) +
            u" 字；素材不足以支撑该长度时，以「覆盖全部下级、写清变化」为先，不要注水凑字；"_qs,
        u"4. 必须做跨下级归纳：不得直接复用任何一个下级摘要的开头句或整句，summary 要写出本层特有的推进与结果；"_qs,
        u"5. turn 写本层最关键的一次转折或决定，没有则留空字符串；"_qs,
        u"6. openThreads 最多 3 条，只写本层结束时仍未收束的线索，已解决的不写；"_qs,
        u"7. summary 只写概要正文，不要标题、列表、编号、解释或 Markdown。"_qs,
        u"8. entityChanges 最多5条：明确「谁/什么：从何状态→何状态」；没有证据则为空；不把规划视作事实。"_qs,
    };
    // The title is inserted as given, neither trimmed nor replaced when empty.
    QString user = u"请把下面 "_qs + QString::number(children.size()) + u" 段下级摘要归纳成「"_qs + title +
                   u"」的概要。\n\n【下级摘要】\n"_qs;
    // The labels start with three spaces, so threads and facts sit indented beneath their numbered
    // summary.
    user += ladderChildLines(children, u"   未收线："_qs, u"   重点事实："_qs, u"；"_qs);
    // The first text holds the rules, the second the material; swapping them would still compile,
    // as both are strings.
    return {withoutTrailingSpace(joinedLines(systemLines)), withoutTrailingSpace(user)};
}

story::SummaryAiPrompt englishLadderPrompt(const std::vector<SummaryChildInput>& children, SummaryLadderLevel level,
                                           int targetChars, const QString& title) {
    // Two words for three characters: a target of 400 becomes 267 words, 800 becomes 533 and 150
    // becomes 100. The lower bound keeps a tiny target from asking for 0 words.
    const int targetWords = std::max(1, int(std::lround(targetChars * 2.0 / 3.0)));
    // The JSON line needs the json delimiter because its text contains a closing parenthesis
    // followed by a quote, which would end a plain raw string early. The Chinese line uses
    // full-width parentheses and does without.
    const QStringList systemLines{
        u"You summarise one "_qs + levelWord(level, WritingOutputLanguage::english) + u" of a long novel."_qs,
        uR"json(Output only a JSON object: {"summary":"the summary","turn":"the key turn (one sentence)","openThreads":["threads still open"],"entityChanges":["changes of characters, relationships or rules"]}, with no other fields.)json"_qs,
        u"[Output language] Write in English."_qs,
        u"[Rules]"_qs,
        u"1. Use only what the summaries and rhythm signals below say; add no plot or setting they do not hold."_qs,
        u"2. Bring together the plot, the key facts, relationships and changes of the world's rules; keep the "
        u"important causes and effects."_qs,
        u"3. Aim for about "_qs + QString::number(targetWords) +
            u" words in summary; when the material is too thin for that, cover every part and its changes "
            u"first and do not pad."_qs,
        u"4. Generalise across the parts: never reuse the opening or any whole sentence of one part's summary; "
        u"write what this level itself moves forward and ends with."_qs,
        u"5. turn holds this level's most important turn or decision, or an empty string."_qs,
        u"6. openThreads holds at most 3 threads still open when this level ends; leave out resolved ones."_qs,
        u"7. summary is plain prose: no headings, lists, numbering, explanations or Markdown."_qs,
        u"8. entityChanges holds at most 5 items, each \"who or what: from which state -> to which state\"; "
        u"empty without evidence; plans are no facts."_qs,
    };
    QString user = u"Summarise the "_qs + QString::number(children.size()) + u" parts below into a summary of \""_qs +
                   title + u"\".\n\n[Parts]\n"_qs;
    // Same layout as the Chinese prompt, with English labels and a semicolon and space between
    // items. The children's own texts are passed on untranslated, whatever language they are in.
    user += ladderChildLines(children, u"   Open threads: "_qs, u"   Key facts: "_qs, u"; "_qs);
    return {withoutTrailingSpace(joinedLines(systemLines)), withoutTrailingSpace(user)};
}

}  // namespace

story::SummaryAiPrompt buildSummaryLadderPrompt(const std::vector<SummaryChildInput>& children,
                                                SummaryLadderLevel level, int targetChars, const QString& title,
                                                WritingOutputLanguage language) {
    // Any language other than English gets the Chinese prompt, so a language added to the enum
    // would need its own branch here.
    return language == WritingOutputLanguage::english ? englishLadderPrompt(children, level, targetChars, title)
                                                      : chineseLadderPrompt(children, level, targetChars, title);
}

}  // namespace quillory::ai
