/*
 * Checks, line by line, the parameter block rendered from request options, in Chinese and in
 * English. Each row builds options with rendererOptions, gives a source length and lists the
 * expected lines. Condense, continue, polish and next hint have blocks of their own; expand,
 * summarize and a continuation without a character count get a general one naming action, input
 * and output. Chinese blocks are compared whole, English ones by their opening lines plus a scan
 * for Chinese characters. The last tests cover the length unit and the single-focus rule.
 */
#include "test_registry.h"

#include "features/ai/domain/ai_writing_request_options.h"
#include "features/ai/domain/ai_writing_request_parameter_renderer.h"

#include <QTest>

#include <algorithm>

using namespace quillory::ai;

Q_DECLARE_METATYPE(AiWritingRequestOptions)

namespace {

// Sets the fields directly instead of going through defaultsFor, so rows can hold pairs that
// defaultsFor would not give, such as summarize with a candidate count or continuing with an
// unchanged length.
AiWritingRequestOptions rendererOptions(AiFunctionType type, AiWritingLengthIntent length,
                                        QStringList focus = {},
                                        std::optional<AiPanelInputScope> scope = std::nullopt) {
    AiWritingRequestOptions options;
    options.type = type;
    options.scope = scope;
    options.length = length;
    options.focusIds = std::move(focus);
    return options;
}

}  // namespace

class AiWritingRequestParameterRendererTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void eachActionWritesItsBlock_data() {
        QTest::addColumn<AiWritingRequestOptions>("options");
        QTest::addColumn<qint64>("sourceChars");
        QTest::addColumn<QStringList>("lines");
        // These three rules close each condense block whatever the numbers; the rows below differ
        // only in the target line.
        const QStringList condenseTail = {"必须保留关键事件、因果关系、人物立场、必要对话和专有名词。",
                                          "可以删除重复表达、无推进作用的修饰、重复心理和冗余环境描写。",
                                          "不得改成摘要说明，不得新增事实。"};
        // The target is 1000 * 0.6 = 600 characters, and the range runs a tenth to either side:
        // 540 to 660.
        QTest::newRow("condense 0.6 of 1000")
            << rendererOptions(AiFunctionType::condense, AiWritingRatioIntent{0.6}) << qint64(1000)
            << (QStringList{"【本次缩写目标】", "原文约 1000 字，目标保留 60%，输出约 540-660 字。"} +
                condenseTail);
        QTest::newRow("condense of nothing")
            << rendererOptions(AiFunctionType::condense, AiWritingRatioIntent{0.6}) << qint64(0)
            << (QStringList{"【本次缩写目标】", "原文约 0 字，目标保留 60%，输出约 0-0 字。"} + condenseTail);
        // 500 * 0.2 is 100, yet the upper end is 111, not 110. That fits rounding up a double
        // product: 100 * 1.1 comes out just above 110, while 600 * 1.1 in the first row is exactly
        // 660. Reordering the multiplications can move this number.
        QTest::newRow("condense to 100")
            << rendererOptions(AiFunctionType::condense, AiWritingRatioIntent{0.2}) << qint64(500)
            << (QStringList{"【本次缩写目标】", "原文约 500 字，目标保留 20%，输出约 90-111 字。"} +
                condenseTail);
        // Here the range is a fifth to either side, 500 - 100 to 500 + 100, and the source length
        // plays no part in the text.
        QTest::newRow("continue 500 plot")
            << rendererOptions(AiFunctionType::continueWriting, AiWritingApproximateCharsIntent{500},
                               {"plot"})
            << qint64(0)
            << QStringList{
                   "【本次续写参数】", "从当前光标后的新正文开始输出，目标约 500 字，建议 400-600 字。",
                   "推进方向：推进剧情。", "不得重复现有正文；必须延续当前时间、地点、人物状态和叙事视角。",
                   "结尾必须是完整句，可自然停在一个小变化、选择或悬念处。"};
        // Two ids are no single choice, so neither is used and the line falls back to the natural
        // style; the next row shows one id taking effect.
        QTest::newRow("polish two focus ids")
            << rendererOptions(AiFunctionType::polish, AiWritingUnchangedIntent{}, {"vivid", "concise"})
            << qint64(80)
            << QStringList{"【本次润色方式】", "自然流畅。",
                           "保持原意、事实、叙事视角、人物说话方式和段落结构。",
                           "长度与原文大致相当，不得扩写情节，不得新增人物或设定。"};
        QTest::newRow("polish vivid")
            << rendererOptions(AiFunctionType::polish, AiWritingUnchangedIntent{}, {"vivid"}) << qint64(80)
            << QStringList{"【本次润色方式】", "更有画面。",
                           "保持原意、事实、叙事视角、人物说话方式和段落结构。",
                           "长度与原文大致相当，不得扩写情节，不得新增人物或设定。"};
        // Expand uses the general block. 1.5 is written as 150%, the blank id is dropped, and the
        // remaining two are joined with the Chinese list comma.
        QTest::newRow("expand paragraph")
            << rendererOptions(AiFunctionType::expand, AiWritingRatioIntent{1.5}, {"action", " ", "visual"},
                               AiPanelInputScope::paragraph)
            << qint64(200)
            << QStringList{"【本次操作参数】",       "动作：expand。",
                           "输入范围：当前段落。",   "输出目标：目标约 150%，原文 200 字。",
                           "重点：action、visual。", "作者补充要求不得覆盖正文已发生事实或图谱硬约束。"};
        QTest::newRow("next hint") << rendererOptions(AiFunctionType::nextHint,
                                                      AiWritingCandidateCountIntent{3})
                                   << qint64(0)
                                   << QStringList{"【本次下一句要求】",
                                                  "给出 3 个可直接接入正文的下一句候选。",
                                                  "每个候选 15-60 字，每行一个，以“- ”开头。",
                                                  "候选应分别偏向：自然承接、动作/对话推进、情绪/氛围推进。",
                                                  "不得解释，不得新增重大事实。"};
        // Without a character count the general block is used. The unset scope reads as the cursor
        // position here, and with no focus ids the focus line is left out.
        QTest::newRow("continue without chars")
            << rendererOptions(AiFunctionType::continueWriting, AiWritingUnchangedIntent{}) << qint64(0)
            << QStringList{"【本次操作参数】", "动作：continueWriting。", "输入范围：当前光标处。",
                           "输出目标：长度与原文大致相当。",
                           "作者补充要求不得覆盖正文已发生事实或图谱硬约束。"};
        // An action without a writing spec can still be rendered. Its label here is
        // summarizeChapter, while the spec lookup reports it as summarize in its error.
        QTest::newRow("summarize") << rendererOptions(AiFunctionType::summarize,
                                                      AiWritingCandidateCountIntent{2}, {},
                                                      AiPanelInputScope::chapter)
                                   << qint64(0)
                                   << QStringList{"【本次操作参数】", "动作：summarizeChapter。",
                                                  "输入范围：本章草稿。", "输出目标：生成 2 个短句候选。",
                                                  "作者补充要求不得覆盖正文已发生事实或图谱硬约束。"};
    }
    void eachActionWritesItsBlock() {
        QFETCH(AiWritingRequestOptions, options);
        QFETCH(qint64, sourceChars);
        QFETCH(QStringList, lines);
        // Splitting on newlines compares the block in full: a missing line, an extra one or a
        // trailing newline would change the list.
        QCOMPARE(AiWritingRequestParameterRenderer::render(options, sourceChars).split(u'\n'), lines);
    }

    void anEnglishBookIsAskedInWords_data() {
        QTest::addColumn<AiWritingRequestOptions>("options");
        QTest::addColumn<qint64>("sourceWords");
        QTest::addColumn<QStringList>("firstLines");
        // Same options and arithmetic as the Chinese row, with the source length now meaning
        // words: 1000 * 0.6 gives 540-660 words.
        QTest::newRow("condense 0.6 of 1000")
            << rendererOptions(AiFunctionType::condense, AiWritingRatioIntent{0.6}) << qint64(1000)
            << QStringList{"[Condensing target]",
                           "The original is about 1000 words; keep 60%, about 540-660 words."};
        QTest::newRow("continue 500 plot")
            << rendererOptions(AiFunctionType::continueWriting, AiWritingApproximateCharsIntent{500},
                               {"plot"})
            << qint64(0)
            << QStringList{
                   "[Continuation parameters]",
                   "Start with the new prose after the cursor, about 500 words, ideally 400-600 words.",
                   "Direction: move the plot on."};
        QTest::newRow("polish vivid")
            << rendererOptions(AiFunctionType::polish, AiWritingUnchangedIntent{}, {"vivid"}) << qint64(80)
            << QStringList{"[Polishing style]", "More vivid."};
        QTest::newRow("expand paragraph")
            << rendererOptions(AiFunctionType::expand, AiWritingRatioIntent{1.5}, {"action", " ", "visual"},
                               AiPanelInputScope::paragraph)
            << qint64(200)
            << QStringList{"[Request parameters]", "Action: expand.", "Input: the current paragraph.",
                           "Output: about 150% of the original 200 words.", "Focus: action, visual."};
        QTest::newRow("next hint") << rendererOptions(AiFunctionType::nextHint,
                                                      AiWritingCandidateCountIntent{3})
                                   << qint64(0)
                                   << QStringList{
                                          "[Next sentence]",
                                          "Give 3 next-sentence candidates that can go into the text as "
                                          "they stand."};
    }
    void anEnglishBookIsAskedInWords() {
        QFETCH(AiWritingRequestOptions, options);
        QFETCH(qint64, sourceWords);
        QFETCH(QStringList, firstLines);
        const QString block =
            AiWritingRequestParameterRenderer::render(options, sourceWords, WritingOutputLanguage::english);
        // Only as many lines as the row lists are compared; the rest of the block is covered by
        // the character scan that follows.
        QCOMPARE(block.split(u'\n').mid(0, firstLines.size()), firstLines);
        // No Chinese frame, unit or list comma is left in an English block.
        QVERIFY2(std::none_of(block.cbegin(), block.cend(),
                              [](QChar c) { return c.unicode() >= 0x3000 && c.unicode() <= 0x9FFF; }),
                 qPrintable(block));
    }

    void aLengthIsCountedInTheBooksUnit() {
        // The comma, line break and space after "up" separate two words once, and the outer blanks
        // add none, which leaves seven. The Chinese length counts characters, full stop included:
        // four plus one.
        const QString english = QStringLiteral("  He looked up,\n and saw the snow. ");
        QCOMPARE(AiWritingRequestParameterRenderer::lengthInUnit(english, WritingOutputLanguage::english), 7);
        QCOMPARE(AiWritingRequestParameterRenderer::lengthInUnit(QStringLiteral("他抬起头。"),
                                                                 WritingOutputLanguage::chinese),
                 5);
    }

    // No id and two ids both give no value; a longer list is not cut down to its first entry. This
    // matches the polish row with two ids, which falls back to the natural style.
    void onlyASingleFocusIdCounts() {
        auto options = rendererOptions(AiFunctionType::continueWriting, AiWritingApproximateCharsIntent{300});
        QVERIFY(!AiWritingRequestParameterRenderer::singleFocusId(options));
        options.focusIds = {"dialogue"};
        QCOMPARE(AiWritingRequestParameterRenderer::singleFocusId(options),
                 std::optional<QString>("dialogue"));
        options.focusIds = {"dialogue", "plot"};
        QVERIFY(!AiWritingRequestParameterRenderer::singleFocusId(options));
    }
};

QUILLORY_TEST_CLASS(AiWritingRequestParameterRendererTest)
#include "ai_writing_request_parameter_renderer_test.moc"
