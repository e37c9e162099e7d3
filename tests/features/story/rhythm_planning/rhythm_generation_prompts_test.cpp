/*
 * Pins the exact texts of the rhythm prompt builders and the rules by which the matching parsers
 * accept or refuse an answer. Answer rows run through small helpers that turn a format exception
 * into its message, so a table can state the expected refusal, or an empty string for a pass. In
 * all three parsers the overall length is judged before the fields of a line, which is why an
 * overlong answer gets the length message although its summary is too long as well. Prompt tests
 * compare whole literals, so one changed character in a builder fails here.
 */
#include "test_registry.h"

#include "features/story/domain/rhythm_generation_prompts.h"
#include "features/story/domain/story_domain_errors.h"

#include <QTest>

using namespace quillory;
using namespace quillory::story;

namespace {

// A text of n code units.
QString promptFill(qsizetype n, QChar c = u'字') { return QString(n, c); }

// Gives the message of the parser's RhythmAiFormatError, or a null string when the answer is
// accepted. QCOMPARE treats null and empty strings as equal, so a row's QString() means a pass. An
// unrelated exception type is not caught and fails the test.
QString childFormatError(const QString& answer, int count) {
    try {
        parseRhythmAiChildBatchCandidates(answer, count);
    } catch (const RhythmAiFormatError& error) {
        return error.message();
    }
    return QString();
}

// Works like childFormatError, but the parser also needs the targets: the lines are checked
// against them by position, and a target that has a title fixes the title of its line.
QString chapterFormatError(const QString& answer, const std::vector<RhythmChapterGenerationTarget>& targets) {
    try {
        parseRhythmChapterGenerationCandidates(answer, targets);
    } catch (const RhythmAiFormatError& error) {
        return error.message();
    }
    return QString();
}

// Takes bare chapter numbers, since a summary line has no title to compare. The lines must carry
// these numbers in this order.
QString outlineFormatError(const QString& answer, const std::vector<int>& numbers) {
    try {
        parseRhythmChapterOutlineCandidates(answer, numbers);
    } catch (const RhythmAiFormatError& error) {
        return error.message();
    }
    return QString();
}

// Error is named at the call and Call is deduced from the lambda. One exception type is caught, so
// a test checks the class of a refusal along with its text; an unrelated type escapes and fails
// the test.
template <class Error, class Call>
QString promptRefusal(Call call) {
    try {
        call();
    } catch (const Error& error) {
        return error.message();
    }
    // Reached when nothing was thrown. The empty string then differs from the expected refusal, so
    // a builder that wrongly accepts its input is noticed.
    return QString();
}

// Chapter 6 has no title, so an answer may name it; chapter 7 has one that must come back
// unchanged. The blanks around 旧名 let the rows below show that titles are compared after trimming.
const std::vector<RhythmChapterGenerationTarget> kTwoTargets{{6, std::nullopt},
                                                             {7, QStringLiteral(" 旧名 ")}};

}  // namespace

class RhythmGenerationPromptsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void childLinesAreReadStrictly_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("error");  // empty: accepted
        // The number at the start of a line is tolerated but not removed;
        // childCandidatesKeepTheLineOrder shows it staying in the title.
        QTest::newRow("numbered lines pass")
            << QStringLiteral("1. 开端｜出发\r\n2. 转折｜遇敌") << 2 << QString();
        // The blank line is counted, which makes three lines for a requested count of two.
        QTest::newRow("a blank line between") << QStringLiteral("开端｜出发\n\n转折｜遇敌") << 2
                                              << QStringLiteral("Generated child count does not match");
        QTest::newRow("too few lines")
            << QStringLiteral("开端｜出发") << 2 << QStringLiteral("Generated child count does not match");
        // A second bar is not folded into the summary here, unlike in the chapter summary parser.
        QTest::newRow("two bars") << QStringLiteral("开端｜出发｜多余") << 1
                                  << QStringLiteral("Each child can only contain one divider");
        // An English prompt asks for the ASCII bar.
        QTest::newRow("an ASCII bar passes") << QStringLiteral("开端|出发") << 1 << QString();
        QTest::newRow("two ASCII bars") << QStringLiteral("开端|出发|多余") << 1
                                        << QStringLiteral("Each child can only contain one divider");
        QTest::newRow("no bar") << QStringLiteral("开端：出发") << 1
                                << QStringLiteral("Each child needs title and summary");
        // An empty field on either side of the bar gets the same message as a missing bar.
        QTest::newRow("a bar first") << QStringLiteral("｜出发") << 1
                                     << QStringLiteral("Each child needs title and summary");
        QTest::newRow("a bar last") << QStringLiteral("开端｜") << 1
                                    << QStringLiteral("Each child needs title and summary");
        // With the next row this sets the title limit at 80 UTF-16 code units inclusive; the bar
        // is not counted.
        QTest::newRow("an 80-unit title") << promptFill(80) + QStringLiteral("｜出发") << 1 << QString();
        QTest::newRow("an 81-unit title") << promptFill(81) + QStringLiteral("｜出发") << 1
                                          << QStringLiteral("Invalid child title or summary");
        QTest::newRow("a 401-unit summary") << QStringLiteral("开端｜") + promptFill(401) << 1
                                            << QStringLiteral("Invalid child title or summary");
        // The second title has a trailing blank. It equals the first once trimmed, so duplicates
        // must be looked for after trimming.
        QTest::newRow("a duplicate title")
            << QStringLiteral("开端｜出发\n开端 ｜再出发") << 2 << QStringLiteral("Duplicate child title");
        // One line for six children would be a count mismatch too. The message shows that the
        // requested count is judged before the lines are counted.
        QTest::newRow("six children")
            << QStringLiteral("开端｜出发") << 6 << QStringLiteral("Invalid child count");
        // Blanks and line breaks alone are an empty answer. Split as they stand, they would be two
        // lines and give the count message instead.
        QTest::newRow("an empty answer")
            << QStringLiteral("  \n ") << 1 << QStringLiteral("Invalid child batch length");
        // The start 开端｜ is 3 units, so the answer has 3 + 7998 = 8001. The summary is also past
        // its own limit of 400, but the overall length is checked first.
        QTest::newRow("past 8000") << QStringLiteral("开端｜") + promptFill(7998) << 1
                                   << QStringLiteral("Invalid child batch length");
    }
    void childLinesAreReadStrictly() {
        QFETCH(QString, answer);
        QFETCH(int, count);
        QFETCH(QString, error);
        QCOMPARE(childFormatError(answer, count), error);
    }

    // Looks at the values behind a pass: candidates follow the order of the lines, blanks around
    // both fields are trimmed, and the carriage return does not end up in the first summary.
    void childCandidatesKeepTheLineOrder() {
        const std::vector<RhythmAiChildBatchCandidate> candidates =
            parseRhythmAiChildBatchCandidates(QStringLiteral(" 1. 开端 ｜ 出发 \r\n转折｜遇敌"), 2);
        QCOMPARE(candidates, (std::vector<RhythmAiChildBatchCandidate>{
                                 {QStringLiteral("1. 开端"), QStringLiteral("出发")},
                                 {QStringLiteral("转折"), QStringLiteral("遇敌")}}));
    }

    void chapterPlanLinesAreReadStrictly_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("error");
        QTest::newRow("both lines") << QStringLiteral("6｜新章｜概要一\n7｜旧名｜概要二") << QString();
        QTest::newRow("the existing title with blanks")
            << QStringLiteral("6｜新章｜概要一\n 7 ｜ 旧名 ｜概要二") << QString();
        // Lines are matched by position. The first one is compared with target 6, holds 7 and is
        // refused, although both chapters are present.
        QTest::newRow("lines in another order") << QStringLiteral("7｜旧名｜概要二\n6｜新章｜概要一")
                                                << QStringLiteral("Invalid chapter number, title or summary");
        QTest::newRow("a changed existing title")
            << QStringLiteral("6｜新章｜概要一\n7｜新名｜概要二")
            << QStringLiteral("Existing chapter title cannot be changed");
        // Chapter 6 may be named freely, but not with the title that chapter 7 already holds.
        QTest::newRow("a duplicate title") << QStringLiteral("6｜旧名｜概要一\n7｜旧名｜概要二")
                                           << QStringLiteral("Duplicate chapter title");
        // A line must have exactly three fields, so a bar inside the summary makes a fourth and
        // the line is refused.
        QTest::newRow("three bars") << QStringLiteral("6｜新章｜概要｜多\n7｜旧名｜概要二")
                                    << QStringLiteral("Each chapter needs number, title and summary");
        // The line has its two bars but an empty middle field, and gets the message about shape,
        // not the one about invalid values.
        QTest::newRow("no title between the bars")
            << QStringLiteral("6｜｜概要一\n7｜旧名｜概要二")
            << QStringLiteral("Each chapter needs number, title and summary");
        // A plain integer conversion would read +6 as 6, so the parser has to insist on bare
        // digits.
        QTest::newRow("a signed number") << QStringLiteral("+6｜新章｜概要一\n7｜旧名｜概要二")
                                         << QStringLiteral("Invalid chapter number, title or summary");
        // Digits means ASCII 0 to 9. QChar::isDigit is also true for the full-width ６, so it would
        // be too wide a test for this rule.
        QTest::newRow("full-width digits") << QStringLiteral("６｜新章｜概要一\n7｜旧名｜概要二")
                                           << QStringLiteral("Invalid chapter number, title or summary");
        // The limit is on the number of digits, not on the value: ten are refused although they
        // spell 6, and nine pass in the next row. Nine digits reach 999999999 at most, which fits
        // a 32-bit int.
        QTest::newRow("ten digits") << QStringLiteral("0000000006｜新章｜概要一\n7｜旧名｜概要二")
                                    << QStringLiteral("Invalid chapter number, title or summary");
        QTest::newRow("nine digits") << QStringLiteral("000000006｜新章｜概要一\n7｜旧名｜概要二")
                                     << QString();
        QTest::newRow("a 600-unit summary")
            << QStringLiteral("6｜新章｜") + promptFill(600) + QStringLiteral("\n7｜旧名｜概要二")
            << QString();
        QTest::newRow("a 601-unit summary")
            << QStringLiteral("6｜新章｜") + promptFill(601) + QStringLiteral("\n7｜旧名｜概要二")
            << QStringLiteral("Invalid chapter number, title or summary");
        QTest::newRow("one line") << QStringLiteral("6｜新章｜概要一")
                                  << QStringLiteral("Generated chapter count does not match");
        // The text before the fill is 14 units: 8 in the first line, the line break, and 5 up to
        // the second bar. At exactly 8000 the length check passes and the 600-unit summary limit
        // refuses the answer; one unit more, in the next row, changes the message.
        QTest::newRow("8000 units") << QStringLiteral("6｜新章｜概要一\n7｜旧名｜") + promptFill(8000 - 14)
                                    << QStringLiteral("Invalid chapter number, title or summary");
        QTest::newRow("8001 units") << QStringLiteral("6｜新章｜概要一\n7｜旧名｜") + promptFill(8001 - 14)
                                    << QStringLiteral("Invalid chapter generation length");
    }
    void chapterPlanLinesAreReadStrictly() {
        QFETCH(QString, answer);
        QFETCH(QString, error);
        QCOMPARE(chapterFormatError(answer, kTwoTargets), error);
    }

    void chapterPlanCandidatesAreTyped() {
        QCOMPARE(parseRhythmChapterGenerationCandidates(QStringLiteral("6｜ 新章 ｜概要一\n7｜旧名｜概要二"),
                                                        kTwoTargets),
                 (std::vector<RhythmChapterGenerationCandidate>{
                     {6, QStringLiteral("新章"), QStringLiteral("概要一")},
                     {7, QStringLiteral("旧名"), QStringLiteral("概要二")}}));
        // An empty target list has a message of its own, so it is not reported as one line too
        // many.
        QCOMPARE(chapterFormatError(QStringLiteral("1｜a｜b"), {}),
                 QStringLiteral("Invalid chapter generation target count"));
    }

    void chapterSummaryLinesAreReadStrictly_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("error");
        QTest::newRow("two lines") << QStringLiteral("3｜甲\n4｜乙") << QString();
        // Blank lines are not skipped, so three lines meet two expected numbers.
        QTest::newRow("a blank line counts") << QStringLiteral("3｜甲\n\n4｜乙")
                                             << QStringLiteral("Missing or unexpected chapter suggestions");
        QTest::newRow("a bar first") << QStringLiteral("｜甲\n4｜乙")
                                     << QStringLiteral("Each suggestion requires a chapter number");
        QTest::newRow("no bar") << QStringLiteral("3 甲\n4｜乙")
                                << QStringLiteral("Each suggestion requires a chapter number");
        QTest::newRow("another number")
            << QStringLiteral("4｜甲\n3｜乙") << QStringLiteral("Invalid chapter number or summary");
        // The summary is a single blank, which is empty after trimming.
        QTest::newRow("an empty summary")
            << QStringLiteral("3｜ \n4｜乙") << QStringLiteral("Invalid chapter number or summary");
        // The start is 6 units and the fill 600, then 3393 blanks and an x bring the total to
        // 4000. The x keeps the blanks from being trimmed away, so the length check passes and the
        // summary limit refuses the line.
        QTest::newRow("4000 units") << QStringLiteral("3｜甲\n4｜") + promptFill(600) +
                                           QString(4000 - 606 - 1, u' ') + u'x'
                                    << QStringLiteral("Invalid chapter number or summary");
        // Here 6 + 3995 = 4001 units, one past the overall limit, so the fields no longer decide
        // the message.
        QTest::newRow("4001 units") << QStringLiteral("3｜甲\n4｜") + promptFill(4001 - 6)
                                    << QStringLiteral("Invalid chapter outline suggestion");
    }
    void chapterSummaryLinesAreReadStrictly() {
        QFETCH(QString, answer);
        QFETCH(QString, error);
        QCOMPARE(outlineFormatError(answer, {3, 4}), error);
    }

    // The first bar alone divides a summary line. The rest, 甲｜乙, stays whole, and the blanks
    // around number and summary go.
    void chapterSummariesKeepFurtherBars() {
        QCOMPARE(parseRhythmChapterOutlineCandidates(QStringLiteral(" 3 ｜ 甲｜乙 "), {3}),
                 (std::vector<RhythmChapterOutlineCandidate>{{3, QStringLiteral("甲｜乙")}}));
        // The four lines fit the four numbers, so the refusal comes from the number of chapters,
        // which may be three at most as in the outline prompt.
        QCOMPARE(outlineFormatError(QStringLiteral("1｜a\n2｜b\n3｜c\n4｜d"), {1, 2, 3, 4}),
                 QStringLiteral("Invalid chapter outline suggestion"));
    }

    void childPromptIsTheFixedText() {
        const SummaryAiPrompt prompt =
            buildRhythmAiChildBatchPrompt(3, QStringLiteral("小节奏"), QStringLiteral("父概要"),
                                          QStringLiteral("第一卷"), QStringLiteral("参考"));
        // Adjacent pieces of a literal join with nothing between them, so the break inside the
        // word summary is not part of the expected text. Keep that in mind when rewrapping these
        // strings.
        QCOMPARE(prompt.system, QStringLiteral("你是小说大纲编辑。仅输出JSON对象，字段summary是纯文本。summar"
                                               "y必须严格为 3 行，每行“标题｜概要”，"
                                               "不能有序号、Markdown、空行或其它文字。标题不超过80字，概要不"
                                               "超过400字。节点概要是后续写作的规划，"
                                               "不是已发生事实；不得照搬已有下级。"));
        QCOMPARE(prompt.user,
                 QStringLiteral("目标：为「第一卷」设计 3 个按叙事顺序排列的小节奏。\n父级概要：父概要\n"
                                "参考资料（仅供参考）：参考\n请恰好输出 3 行，每行严格为“标题｜概要”。"));
        // A reference made of blanks and a line break counts as none, and its whole line is left
        // out of the user text.
        const SummaryAiPrompt bare =
            buildRhythmAiChildBatchPrompt(1, QStringLiteral("大节奏"), QStringLiteral("父概要"),
                                          QStringLiteral("书"), QStringLiteral(" \n"));
        QCOMPARE(bare.user,
                 QStringLiteral("目标：为「书」设计 1 个按叙事顺序排列的大节奏。\n父级概要：父概要\n"
                                "请恰好输出 1 行，每行严格为“标题｜概要”。"));
        // A blank parent summary is a StateError, because the node has to be filled in first,
        // while a count outside 1 to 5 is a StoryArgumentError. The two types must stay distinct
        // for callers that tell them apart.
        QCOMPARE(promptRefusal<StateError>([] {
                     buildRhythmAiChildBatchPrompt(1, QStringLiteral("大节奏"), QStringLiteral(" "),
                                                   QStringLiteral("书"), {});
                 }),
                 QStringLiteral("请先填写本节点的标题和概要"));
        QCOMPARE(promptRefusal<StoryArgumentError>([] {
                     buildRhythmAiChildBatchPrompt(6, QStringLiteral("大节奏"), QStringLiteral("概"),
                                                   QStringLiteral("书"), {});
                 }),
                 QStringLiteral("每次只能生成 1 到 5 个下级"));
    }

    void chapterPlanPromptIsTheFixedText() {
        const SummaryAiPrompt prompt = buildRhythmChapterGenerationPrompt(
            QStringLiteral("前情"), QStringLiteral("节奏概要"), QStringLiteral("县城风波"), kTwoTargets);
        QCOMPARE(prompt.system, QStringLiteral("你是小说章节规划编辑。只输出JSON对象，summary是纯文本。summar"
                                               "y必须严格为每个槽位一行“章号｜章节标题｜章节概要”，"
                                               "不能有序号前缀、Markdown、空行或其它文字。每行只能有两个“｜”"
                                               "分隔符；章号必须与给定槽位一致，顺序不能变。"
                                               "章节标题不超过80字，不要写“第X章：”前缀；概要不超过600字。已"
                                               "有章节的标题必须原样返回，不得改写。"
                                               "章节规划是后续写作计划，不是已经发生的正文事实。"));
        // A target without a title becomes a request for title and summary; one with a title is
        // quoted, trimmed to 《旧名》, with the order to return it unchanged. The parser later holds
        // the answer to that.
        QCOMPARE(prompt.user,
                 QStringLiteral(
                     "选中的小节奏：县城风波\n已确认节奏概要：节奏概要\n需要生成的章节槽位：\n"
                     "6：新章节（需要生成标题与概要）\n7：已有章节《旧名》，只需生成概要，标题必须原样输出\n"
                     "相关参考（仅供参考）：前情\n请严格输出 2 行，每行“章号｜标题｜概要”。"));
        // A title of blanks is treated like no title, so chapter 1 is announced as new. The empty
        // reference drops its line.
        const SummaryAiPrompt bare = buildRhythmChapterGenerationPrompt(
            QString(), QStringLiteral("节奏概要"), QStringLiteral("县城风波"), {{1, QStringLiteral("  ")}});
        QCOMPARE(
            bare.user,
            QStringLiteral("选中的小节奏：县城风波\n已确认节奏概要：节奏概要\n需要生成的章节槽位：\n"
                           "1：新章节（需要生成标题与概要）\n请严格输出 1 行，每行“章号｜标题｜概要”。"));
    }

    // Each row breaks a different rule on the targets: too few, too many, a repeated number, and a
    // number below 1. All share one message.
    void chapterPlanPromptRefusesItsLimits_data() {
        QTest::addColumn<QList<int>>("numbers");
        QTest::newRow("none") << QList<int>{};
        QTest::newRow("six") << QList<int>{1, 2, 3, 4, 5, 6};
        QTest::newRow("5 and 5") << QList<int>{5, 5};
        QTest::newRow("below 1") << QList<int>{0};
    }
    void chapterPlanPromptRefusesItsLimits() {
        QFETCH(QList<int>, numbers);
        std::vector<RhythmChapterGenerationTarget> targets;
        for (int number : numbers) targets.push_back({number, std::nullopt});
        QCOMPARE(promptRefusal<StoryArgumentError>([&] {
                     buildRhythmChapterGenerationPrompt({}, QStringLiteral("概要"), QStringLiteral("名"),
                                                        targets);
                 }),
                 QStringLiteral("每次只能为1到5个章节槽位生成规划"));
        // The targets are still invalid here, yet the blank name is what gets reported, so the
        // name must be checked before the targets. The ideographic space U+3000 counts as blank.
        QCOMPARE(promptRefusal<StateError>([&] {
                     buildRhythmChapterGenerationPrompt({}, QStringLiteral("概要"), QStringLiteral("\u3000"),
                                                        targets);
                 }),
                 QStringLiteral("请先确定小节奏的名称与概要"));
    }

    void chapterSummaryPromptIsTheFixedText() {
        const std::vector<RhythmChapterOutlineTarget> targets{{3, QStringLiteral("夜行")},
                                                              {4, QStringLiteral("破庙")}};
        const SummaryAiPrompt prompt = buildRhythmChapterOutlinePrompt(QString(), QStringLiteral("节奏概要"),
                                                                       QStringLiteral("县城风波"), targets);
        QCOMPARE(prompt.system,
                 QStringLiteral("你是小说章节规划编辑。只输出JSON对象，summary是纯文本。summary必须严格为每章"
                                "一行“章号｜章节概要”，"
                                "不含序号前缀、Markdown、空行。只为指定章号生成，不增加剧情层级，不改章节标题"
                                "；剧情建议不是已发生事实。"
                                "每章概要以主要事件、人物变化和伏笔为主，不引入和既定节奏冲突的事实。"));
        // Unlike the child and chapter plan prompts, this one keeps the reference heading when the
        // reference is empty, with nothing after the colon.
        QCOMPARE(prompt.user,
                 QStringLiteral(
                     "选中的小节奏：县城风波\n已确认节奏概要：节奏概要\n需要展开的正式章节（每章一条）：\n"
                     "3：夜行\n4：破庙\n相关参考（仅供参考）：\n请按上述章节顺序分别输出一个不超过600字的章节"
                     "概要。"));
        // One chapter more than the limit of three. The chapter plan builder allows five, so the
        // limits must not be merged.
        const std::vector<RhythmChapterOutlineTarget> four{{1, {}}, {2, {}}, {3, {}}, {4, {}}};
        QCOMPARE(promptRefusal<StoryArgumentError>([&] {
                     buildRhythmChapterOutlinePrompt({}, QStringLiteral("概要"), QStringLiteral("名"), four);
                 }),
                 QStringLiteral("每次只能为1到3个已有章节生成概要"));
    }

    // The kind travels as an int, which needs no metatype registration for the enum; the test
    // casts it back.
    void proposalPromptFollowsItsKind_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("task");
        QTest::addColumn<bool>("optimize");
        QTest::newRow("optimize") << int(RhythmAiProposalKind::optimize)
                                  << QStringLiteral("优化当前节奏概要，保留事实与原意。") << true;
        QTest::newRow("stage beats") << int(RhythmAiProposalKind::stageBeats)
                                     << QStringLiteral("为当前大节奏设计三个互相衔接的小节奏。") << false;
        QTest::newRow("next beats") << int(RhythmAiProposalKind::nextBeats)
                                    << QStringLiteral("续接当前小节奏，设计三个后续同级剧情单元。") << false;
    }
    void proposalPromptFollowsItsKind() {
        QFETCH(int, kind);
        QFETCH(QString, task);
        QFETCH(bool, optimize);
        const SummaryAiPrompt prompt = buildRhythmAiProposalPrompt(
            RhythmAiProposalKind(kind), QStringLiteral("概要"), QStringLiteral("名"), QStringLiteral("参考"));
        QCOMPARE(prompt.user,
                 QStringLiteral("任务：") + task +
                     QStringLiteral("\n当前节点：名\n当前概要：概要\n参考资料（计划不视为已发生事实）：参考\n"
                                    "不得照搬已有子节点。仅输出符合系统格式的summary。"));
        // Optimizing has its own system text, which asks for one improved summary. The two beat
        // kinds share the other, which asks for lines of title and summary, and differ just in the
        // task line of the user text.
        QCOMPARE(
            prompt.system,
            optimize
                ? QStringLiteral("你是小说编辑。仅输出JSON对象，字段summary只包含改善后的当前节奏概要。"
                                 "不新增未经确认的事实或世界规则，不包含Markdown或解释。")
                : QStringLiteral(
                      "你是小说大纲编辑。仅输出JSON对象，字段summary是1到3行文本，每行严格为“节点名称｜节点概"
                      "要”，"
                      "不能包含序号、Markdown或其他文字。节点概要是可供作者确认的剧情规划而非已发生事实。"));
        // A blank summary is refused whatever the kind, so this runs for each row.
        QCOMPARE(promptRefusal<StateError>([&] {
                     buildRhythmAiProposalPrompt(RhythmAiProposalKind(kind), QStringLiteral(" "),
                                                 QStringLiteral("名"), {});
                 }),
                 QStringLiteral("需要先填写节奏名称和概要"));
    }

    void cutsKeepSurrogatePairsWhole() {
        // U+1F319 is two code units; the 5000-unit cut would fall between them.
        const QString moon = QString::fromUcs4(U"\U0001F319");
        // The pair takes positions 5000 and 5001. A cut at 5000 units would keep its first half,
        // so the builder has to stop at 4999. The line break right after the fill and the missing
        // high surrogate prove that nothing of the pair is left.
        const QString reference = promptFill(4999) + moon + QStringLiteral("尾");
        const SummaryAiPrompt prompt = buildRhythmAiProposalPrompt(
            RhythmAiProposalKind::optimize, QStringLiteral("概要"), QStringLiteral("名"), reference);
        QVERIFY(prompt.user.contains(QStringLiteral("：") + promptFill(4999) + u'\n'));
        QVERIFY(!prompt.user.contains(moon.at(0)));
        // Now 4998 + 2 = 5000, so the pair fits exactly and must stay; the line break behind it
        // shows that 尾 was cut.
        const QString cutAtPair = promptFill(4998) + moon + QStringLiteral("尾");
        QVERIFY(buildRhythmAiProposalPrompt(RhythmAiProposalKind::optimize, QStringLiteral("概要"),
                                            QStringLiteral("名"), cutAtPair)
                    .user.contains(promptFill(4998) + moon + u'\n'));
        // The same rule holds for a quoted chapter title with its limit of 80: 79 + 2 = 81 units,
        // so the pair goes and 79 units remain.
        const QString title = promptFill(79) + moon;
        const SummaryAiPrompt chapter = buildRhythmChapterGenerationPrompt(
            {}, QStringLiteral("概要"), QStringLiteral("名"), {{2, title}});
        QVERIFY(chapter.user.contains(QStringLiteral("《") + promptFill(79) + QStringLiteral("》")));
    }
};

// A class with Q_OBJECT in a .cpp file needs its moc output included in that file, after the
// class, as the last line does.
QUILLORY_TEST_CLASS(RhythmGenerationPromptsTest)

#include "rhythm_generation_prompts_test.moc"
