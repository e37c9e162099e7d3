/*
 * Turns a writing request's options and a source length into the text of its parameter block.
 * render picks one block builder by action and by which length intent the options hold, then joins
 * the builder's lines. Builders come in Chinese and English pairs fed the same arguments, so a
 * change to one side usually needs its twin changed too. The length passed in must already be in
 * the language's unit, which lengthInUnit computes; nothing here converts between units. An action
 * whose length intent does not fit its own block falls through to the general block, which can
 * word every kind of length.
 */
#include "features/ai/domain/ai_writing_request_parameter_renderer.h"

#include "core/text.h"
#include "features/ai/domain/ai_writing_request_options.h"

#include <QStringList>

#include <cmath>

namespace quillory::ai {
namespace {

// Halves away from zero, as std::llround does.
QString parameterNearest(double value) { return QString::number(std::llround(value)); }

// No scope means there is no input text to name, so the label points at the cursor instead.
QString parameterScopeLabel(const std::optional<AiPanelInputScope>& scope) {
    if (!scope) return QStringLiteral("当前光标处");
    switch (*scope) {
        case AiPanelInputScope::selection:
            return QStringLiteral("选中文本");
        case AiPanelInputScope::paragraph:
            return QStringLiteral("当前段落");
        case AiPanelInputScope::chapter:
            return QStringLiteral("本章草稿");
    }
    // The switch has no default, and running into this line is undefined behaviour. A new scope
    // therefore needs a case here and in englishScopeLabel before any request can carry it.
    Q_UNREACHABLE();
    return {};
}

// Comparing an empty optional with a string gives false, so no focus, an unknown id and an id in
// another letter case all end at the last return, the neutral style.
QString parameterPolishStyle(const std::optional<QString>& focus) {
    if (focus == QStringLiteral("concise")) return QStringLiteral("更精炼");
    if (focus == QStringLiteral("vivid")) return QStringLiteral("更有画面");
    if (focus == QStringLiteral("emotional")) return QStringLiteral("情绪更细腻");
    return QStringLiteral("自然流畅");
}

// Knows a different set of ids from the polish styles: "vivid" means nothing here and gives the
// automatic direction.
QString parameterContinueDirection(const std::optional<QString>& focus) {
    if (focus == QStringLiteral("plot")) return QStringLiteral("推进剧情");
    if (focus == QStringLiteral("dialogue")) return QStringLiteral("对话推进");
    if (focus == QStringLiteral("atmosphere")) return QStringLiteral("氛围与心理");
    return QStringLiteral("自动承接");
}

// Words the length for the general block. sourceChars matters for a ratio only; the other intents
// carry their own number.
QString parameterTarget(const AiWritingLengthIntent& length, qint64 sourceChars) {
    if (const auto* ratio = std::get_if<AiWritingRatioIntent>(&length)) {
        // The percentage is rounded because the product is rarely exact: 0.29 * 100 is slightly
        // under 29 in floating point, and cutting it off would print 28.
        return QStringLiteral("目标约 ") + parameterNearest(ratio->ratio * 100) + QStringLiteral("%，原文 ") +
               QString::number(sourceChars) + QStringLiteral(" 字");
    }
    if (const auto* chars = std::get_if<AiWritingApproximateCharsIntent>(&length)) {
        return QStringLiteral("目标约 ") + QString::number(chars->chars) + QStringLiteral(" 字");
    }
    if (const auto* candidates = std::get_if<AiWritingCandidateCountIntent>(&length)) {
        return QStringLiteral("生成 ") + QString::number(candidates->count) + QStringLiteral(" 个短句候选");
    }
    // Reached by every length intent other than the three above.
    return QStringLiteral("长度与原文大致相当");
}

// States the share to keep and a band of ten percent either side of the target. With 1234
// characters and a ratio of 0.5 the target is 617, and the band 555.3 to 678.7 is printed as
// 555-679.
QStringList parameterCondenseBlock(double ratio, qint64 sourceChars) {
    // Rounded to a whole count before the band is taken, so both ends are measured from the same
    // whole target. A source length of 0 gives the band 0-0.
    const double target = static_cast<double>(std::llround(static_cast<double>(sourceChars) * ratio));
    return {QStringLiteral("【本次缩写目标】"),
            QStringLiteral("原文约 ") + QString::number(sourceChars) + QStringLiteral(" 字，目标保留 ") +
                parameterNearest(ratio * 100) + QStringLiteral("%，输出约 ") +
                QString::number(static_cast<qint64>(std::floor(target * 0.9))) + u'-' +
                QString::number(static_cast<qint64>(std::ceil(target * 1.1))) + QStringLiteral(" 字。"),
            QStringLiteral("必须保留关键事件、因果关系、人物立场、必要对话和专有名词。"),
            QStringLiteral("可以删除重复表达、无推进作用的修饰、重复心理和冗余环境描写。"),
            QStringLiteral("不得改成摘要说明，不得新增事实。")};
}

// Takes no length at all: the block itself demands roughly the original length, whatever intent
// the options hold.
QStringList parameterPolishBlock(const std::optional<QString>& focus) {
    return {QStringLiteral("【本次润色方式】"), parameterPolishStyle(focus) + QStringLiteral("。"),
            QStringLiteral("保持原意、事实、叙事视角、人物说话方式和段落结构。"),
            QStringLiteral("长度与原文大致相当，不得扩写情节，不得新增人物或设定。")};
}

// The suggested band is 80 to 120 percent of the goal, each end rounded to the nearest whole
// number: 800 gives 640-960, and 6 gives 5-7.
QStringList parameterContinueBlock(int chars, const std::optional<QString>& focus) {
    return {QStringLiteral("【本次续写参数】"),
            QStringLiteral("从当前光标后的新正文开始输出，目标约 ") + QString::number(chars) +
                QStringLiteral(" 字，建议 ") + parameterNearest(0.8 * chars) + u'-' +
                parameterNearest(chars * 1.2) + QStringLiteral(" 字。"),
            QStringLiteral("推进方向：") + parameterContinueDirection(focus) + QStringLiteral("。"),
            QStringLiteral("不得重复现有正文；必须延续当前时间、地点、人物状态和叙事视角。"),
            QStringLiteral("结尾必须是完整句，可自然停在一个小变化、选择或悬念处。")};
}

// Only the number of candidates varies. The length range and the "- " line prefix are fixed
// wording that the model is told to follow.
QStringList parameterNextHintBlock(int count) {
    return {
        QStringLiteral("【本次下一句要求】"),
        QStringLiteral("给出 ") + QString::number(count) + QStringLiteral(" 个可直接接入正文的下一句候选。"),
        QStringLiteral("每个候选 15-60 字，每行一个，以“- ”开头。"),
        QStringLiteral("候选应分别偏向：自然承接、动作/对话推进、情绪/氛围推进。"),
        QStringLiteral("不得解释，不得新增重大事实。")};
}

// The fallback block. It spells out action, scope, length and focus generically, and it is the one
// Chinese block that can name several focus ids.
QStringList parameterGeneralBlock(const AiWritingRequestOptions& options, qint64 sourceChars) {
    QStringList lines = {
        QStringLiteral("【本次操作参数】"),
        QStringLiteral("动作：") + aiFunctionActionId(options.type) + QStringLiteral("。"),
        QStringLiteral("输入范围：") + parameterScopeLabel(options.scope) + QStringLiteral("。"),
        QStringLiteral("输出目标：") + parameterTarget(options.length, sourceChars) + QStringLiteral("。")};
    QStringList focus;
    for (const QString& id : options.focusIds) {
        // Written as stored; only the blank check trims.
        if (!text::trimmedView(id).isEmpty()) focus.append(id);
    }
    // Left out entirely when no usable id remains. The ids "plot", a blank one and "dialogue" give
    // 重点：plot、dialogue。
    if (!focus.isEmpty()) lines.append(QStringLiteral("重点：") + focus.join(u'、') + QStringLiteral("。"));
    lines.append(QStringLiteral("作者补充要求不得覆盖正文已发生事实或图谱硬约束。"));
    return lines;
}

// Phrased to follow "Input: " in the general block, hence the lower-case start.
QString englishScopeLabel(const std::optional<AiPanelInputScope>& scope) {
    if (!scope) return QStringLiteral("at the cursor");
    switch (*scope) {
        case AiPanelInputScope::selection:
            return QStringLiteral("the selected text");
        case AiPanelInputScope::paragraph:
            return QStringLiteral("the current paragraph");
        case AiPanelInputScope::chapter:
            return QStringLiteral("the chapter draft");
    }
    // As in parameterScopeLabel, a scope without a case must never get this far.
    Q_UNREACHABLE();
    return {};
}

// Must accept the same ids as parameterPolishStyle, or one choice would mean different styles in
// the two languages. The labels start with a capital because each opens its own line.
QString englishPolishStyle(const std::optional<QString>& focus) {
    if (focus == QStringLiteral("concise")) return QStringLiteral("Tighter");
    if (focus == QStringLiteral("vivid")) return QStringLiteral("More vivid");
    if (focus == QStringLiteral("emotional")) return QStringLiteral("Finer emotion");
    return QStringLiteral("Natural and fluent");
}

// Same ids as parameterContinueDirection; lower case because the text follows "Direction: ".
QString englishContinueDirection(const std::optional<QString>& focus) {
    if (focus == QStringLiteral("plot")) return QStringLiteral("move the plot on");
    if (focus == QStringLiteral("dialogue")) return QStringLiteral("move on through dialogue");
    if (focus == QStringLiteral("atmosphere")) return QStringLiteral("atmosphere and inner life");
    return QStringLiteral("follow on naturally");
}

QString englishTarget(const AiWritingLengthIntent& length, qint64 sourceWords) {
    if (const auto* ratio = std::get_if<AiWritingRatioIntent>(&length)) {
        return QStringLiteral("about ") + parameterNearest(ratio->ratio * 100) +
               QStringLiteral("% of the original ") + QString::number(sourceWords) + QStringLiteral(" words");
    }
    // The intent's chars field is read as a number of words here. The value is printed unchanged,
    // so whoever fills it must already count in words for an English book.
    if (const auto* words = std::get_if<AiWritingApproximateCharsIntent>(&length)) {
        return QStringLiteral("about ") + QString::number(words->chars) + QStringLiteral(" words");
    }
    if (const auto* candidates = std::get_if<AiWritingCandidateCountIntent>(&length)) {
        return QString::number(candidates->count) + QStringLiteral(" short candidates");
    }
    return QStringLiteral("about as long as the original");
}

QStringList englishCondenseBlock(double ratio, qint64 sourceWords) {
    const double target = static_cast<double>(std::llround(static_cast<double>(sourceWords) * ratio));
    return {
        QStringLiteral("[Condensing target]"),
        QStringLiteral("The original is about ") + QString::number(sourceWords) +
            QStringLiteral(" words; keep ") + parameterNearest(ratio * 100) + QStringLiteral("%, about ") +
            QString::number(static_cast<qint64>(std::floor(target * 0.9))) + u'-' +
            QString::number(static_cast<qint64>(std::ceil(target * 1.1))) + QStringLiteral(" words."),
        QStringLiteral(
            "Keep the key events, causes, the characters' positions, necessary dialogue and proper names."),
        QStringLiteral(
            "Cut repeated wording, decoration that moves nothing, repeated thoughts and surplus setting."),
        QStringLiteral("Never turn it into a summary, never add facts.")};
}

QStringList englishPolishBlock(const std::optional<QString>& focus) {
    return {QStringLiteral("[Polishing style]"), englishPolishStyle(focus) + u'.',
            QStringLiteral(
                "Keep the meaning, the facts, the point of view, the characters' voices and the paragraphs."),
            QStringLiteral(
                "About as long as the original; never expand the plot, never add characters or settings.")};
}

// The band is worked out as in parameterContinueBlock, so 300 words suggest 240-360.
QStringList englishContinueBlock(int words, const std::optional<QString>& focus) {
    return {
        QStringLiteral("[Continuation parameters]"),
        QStringLiteral("Start with the new prose after the cursor, about ") + QString::number(words) +
            QStringLiteral(" words, ideally ") + parameterNearest(0.8 * words) + u'-' +
            parameterNearest(words * 1.2) + QStringLiteral(" words."),
        QStringLiteral("Direction: ") + englishContinueDirection(focus) + u'.',
        QStringLiteral("Never repeat the existing text; keep the current time, place, characters' states and "
                       "point of view."),
        QStringLiteral(
            "End on a complete sentence; it may stop at a small change, a choice or a question left open.")};
}

// The per-candidate range is a fixed word range of its own, not a conversion of the Chinese
// character range.
QStringList englishNextHintBlock(int count) {
    return {QStringLiteral("[Next sentence]"),
            QStringLiteral("Give ") + QString::number(count) +
                QStringLiteral(" next-sentence candidates that can go into the text as they stand."),
            QStringLiteral("Each candidate 10-40 words, one a line, starting with \"- \"."),
            QStringLiteral(
                "Lean them in turn towards: following on, moving on through action or dialogue, moving on "
                "through emotion or atmosphere."),
            QStringLiteral("No explanation, no major new facts.")};
}

// Keeps the line order of parameterGeneralBlock. Focus ids are again written as stored and
// untranslated, with blank ones skipped, but joined by ", ".
QStringList englishGeneralBlock(const AiWritingRequestOptions& options, qint64 sourceWords) {
    QStringList lines = {QStringLiteral("[Request parameters]"),
                         QStringLiteral("Action: ") + aiFunctionActionId(options.type) + u'.',
                         QStringLiteral("Input: ") + englishScopeLabel(options.scope) + u'.',
                         QStringLiteral("Output: ") + englishTarget(options.length, sourceWords) + u'.'};
    QStringList focus;
    for (const QString& id : options.focusIds) {
        if (!text::trimmedView(id).isEmpty()) focus.append(id);
    }
    if (!focus.isEmpty()) lines.append(QStringLiteral("Focus: ") + focus.join(QStringLiteral(", ")) + u'.');
    lines.append(QStringLiteral(
        "The author's request never overrides facts already in the text or hard rules of the graphs."));
    return lines;
}

}  // namespace

// Any language but English takes the plain string size, which includes white space and punctuation
// and counts a character outside the basic plane as two.
qint64 AiWritingRequestParameterRenderer::lengthInUnit(const QString& source,
                                                       WritingOutputLanguage language) {
    if (language != WritingOutputLanguage::english) return source.size();
    qint64 words = 0;
    bool inWord = false;
    for (const QChar c : source) {
        const bool space = text::isWhitespace(c.unicode());
        // A word is counted at its first character, on the step from white space to anything else.
        // Runs of spaces and blanks at either end thus add nothing: " He  ran " gives 2, and a
        // blank text gives 0.
        if (!space && !inWord) ++words;
        inWord = !space;
    }
    return words;
}

// Two or more ids give nothing rather than the first one, so the polish and continue blocks fall
// back to their default wording. The id is not checked for blanks; a blank one matches no known
// style and ends at the same default.
std::optional<QString> AiWritingRequestParameterRenderer::singleFocusId(
    const AiWritingRequestOptions& options) {
    if (options.focusIds.size() != 1) return std::nullopt;
    return options.focusIds.front();
}

// The checks combine the action with the length intent, and their order decides only which block
// is used. Condense without a ratio and continue without a count go to the general block, while
// polish and next hint always get their own.
QString AiWritingRequestParameterRenderer::render(const AiWritingRequestOptions& options, qint64 sourceChars,
                                                  WritingOutputLanguage language) {
    const AiFunctionType type = options.type;
    const bool english = language == WritingOutputLanguage::english;
    // get_if returns null when the variant holds another alternative, so these pointers serve both
    // as the test and as the value. They point into options and are used only during this call.
    const auto* ratio = std::get_if<AiWritingRatioIntent>(&options.length);
    const auto* chars = std::get_if<AiWritingApproximateCharsIntent>(&options.length);
    QStringList lines;
    if (type == AiFunctionType::condense && ratio != nullptr) {
        lines = english ? englishCondenseBlock(ratio->ratio, sourceChars)
                        : parameterCondenseBlock(ratio->ratio, sourceChars);
    } else if (type == AiFunctionType::polish) {
        // singleFocusId is what reduces the stored list to the one optional id these builders
        // accept.
        lines = english ? englishPolishBlock(singleFocusId(options))
                        : parameterPolishBlock(singleFocusId(options));
    } else if (type == AiFunctionType::continueWriting && chars != nullptr) {
        lines = english ? englishContinueBlock(chars->chars, singleFocusId(options))
                        : parameterContinueBlock(chars->chars, singleFocusId(options));
    } else if (type == AiFunctionType::nextHint) {
        // Next hint does not need a matching intent: without a candidate count it uses the
        // action's own default length as the count.
        const auto* candidates = std::get_if<AiWritingCandidateCountIntent>(&options.length);
        const int count =
            candidates != nullptr
                ? candidates->count
                : static_cast<int>(AiWritingActionSpec::forAction(AiFunctionType::nextHint).defaultLength);
        lines = english ? englishNextHintBlock(count) : parameterNextHintBlock(count);
    } else {
        lines =
            english ? englishGeneralBlock(options, sourceChars) : parameterGeneralBlock(options, sourceChars);
    }
    // join puts breaks only between lines, so the block has no trailing line break and a caller
    // appending text must add one.
    return lines.join(u'\n');
}

}  // namespace quillory::ai
