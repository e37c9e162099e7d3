/*
 * Pins the exact prompt text that PromptComposer builds and the helpers that format its parts.
 * Data-driven tests describe one composition as a ComposeCase, run it through compose, and compare
 * the system message at index 0 and the user message at index 1 with golden files or expected
 * fragments. Other tests call the recipe, length, style-rule and output-hint formatters directly.
 * Much of the expected text is literal, so a wording change in the domain code has to be matched
 * here or in the golden files.
 */
#include "golden_file.h"
#include "test_registry.h"

#include "features/ai/domain/ai_prompt_recipe.h"
#include "features/ai/domain/ai_prompt_recipe_catalog.h"
#include "features/ai/domain/anti_ai_rule.h"
#include "features/ai/domain/prompt_composer.h"
#include "features/ai/domain/prompt_recipe_sections.h"
#include "features/ai/domain/writing_output_language.h"

#include <QTest>

#include <algorithm>

using namespace quillory::ai;

namespace prompt_composer_test {

// One composition: the positional and named arguments of compose.
struct ComposeCase {
    std::vector<ContextBlock> blocks;
    bool includeWorldRules = false;
    AiFunctionType type = AiFunctionType::continueWriting;
    PromptComposerInputs inputs;
    bool includeWritingNorms = false;
};

// Leaves tokens and priority as ContextBlock::of sets them; these tests look at the written text,
// not at budgets.
ContextBlock block(const QString& key, const QString& content, bool enabled = true) {
    ContextBlock b = ContextBlock::of(key);
    b.content = content;
    b.enabled = enabled;
    return b;
}

AiWritingRequestOptions options(AiFunctionType type, AiWritingLengthIntent length, QStringList focus) {
    AiWritingRequestOptions o;
    o.type = type;
    o.length = length;
    o.focusIds = std::move(focus);
    return o;
}

// Twelve characters long, punctuation included. The expand request's 12 and the expected "原文 12 字"
// depend on this, so a change of the sentence must be carried over to both.
const QString kSelection = QStringLiteral("他抬起头，看见门外的雪。");
const QString kCharacter = QStringLiteral("林舟：外门弟子，寡言。");

std::vector<ChatMessage> compose(const ComposeCase& c) {
    return PromptComposer().compose(c.blocks, c.includeWorldRules, c.type, c.inputs, c.includeWritingNorms);
}

// The at calls throw if compose returns fewer messages than expected, so a missing message ends
// the test instead of reading past the vector.
QString userOf(const ComposeCase& c) { return compose(c).at(1).content; }
QString systemOf(const ComposeCase& c) { return compose(c).at(0).content; }

std::shared_ptr<AiPromptRecipe> fallbackRecipe(std::optional<int> minLength, std::optional<int> maxLength) {
    // Copies the catalog's recipe before changing it, so the limits set for one test don't reach
    // the shared defaults.
    auto recipe = std::make_shared<AiPromptRecipe>(*AiPromptRecipeCatalog::defaultsFor(QStringLiteral("draft")));
    recipe->outputContract.minLength = minLength;
    recipe->outputContract.maxLength = maxLength;
    return recipe;
}

QStringList linesOf(const QString& text) { return text.split(u'\n'); }

bool hasHan(const QString& text) {
    // Tests UTF-16 units from U+3400 to U+9FFF. Chinese punctuation such as "，" (U+FF0C) and "【"
    // (U+3010) lies outside that range, so a text with only such marks counts as having no Han.
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.unicode() >= 0x3400 && c.unicode() <= 0x9FFF; });
}

}  // namespace prompt_composer_test

// Q_DECLARE_METATYPE specializes a Qt template and has to stand at global scope, which is why the
// test namespace is closed here and reopened below. It must also come before the first addColumn
// or QFETCH with these types.
Q_DECLARE_METATYPE(prompt_composer_test::ComposeCase)
Q_DECLARE_METATYPE(std::optional<int>)

namespace prompt_composer_test {

// QTest runs each private slot as a test and calls the slot with the same name plus "_data" first
// to fill its rows. Because Q_OBJECT is used in a .cpp file, the .moc include at the end is needed
// for the class to link.
class PromptComposerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void eachActionMatchesItsGoldenMessages_data() {
        QTest::addColumn<ComposeCase>("composeCase");
        QTest::addColumn<QString>("golden");

        ComposeCase whole;
        // Fills both flagged blocks, two ordinary context blocks and the chapter, so one golden
        // pair fixes the order in which the sections are written.
        whole.blocks = {block(contextkey::currentChapter, QStringLiteral("第十二章 雪夜\n林舟推门而入。")),
                        block(contextkey::worldRule, QStringLiteral("灵力不可凭空产生。")),
                        block(contextkey::writingNorms, QStringLiteral("对白不用书面语。")),
                        block(contextkey::character, kCharacter),
                        block(contextkey::rhythm, QStringLiteral("本节奏：试炼前夜。"))};
        whole.includeWorldRules = true;
        whole.includeWritingNorms = true;
        whole.inputs.writingOptions =
            options(AiFunctionType::continueWriting, AiWritingApproximateCharsIntent{500}, {"plot"});
        // The second value is the stem of the golden file names, not a title; renaming it means
        // renaming both files.
        QTest::newRow("continueWriting, whole prompt") << whole << "continue_writing";

        ComposeCase expand;
        expand.type = AiFunctionType::expand;
        expand.blocks = {block(contextkey::character, kCharacter)};
        // The blanks at both ends are deliberate input: the golden text also fixes what becomes of
        // them.
        expand.inputs.userInput = QStringLiteral(" 多写雪的声音。 ");
        expand.inputs.selectedText = kSelection;
        expand.inputs.localContext = AiSelectionLocalContext{QStringLiteral("夜色很深。"), QStringLiteral("风停了。")};
        // The numbers fit the selection: 12 characters times 2.0 gives 24, which lies within 20 to
        // 28.
        expand.inputs.expandRequest = AiExpandRequest{12, 2.0, 24, 20, 28};
        QTest::newRow("expand with local context and target") << expand << "expand";

        ComposeCase condense;
        condense.type = AiFunctionType::condense;
        condense.blocks = {block(contextkey::prevChapterTail, QStringLiteral("上一章末尾：门被风吹开。"))};
        condense.inputs.selectedText = kSelection;
        QTest::newRow("condense, two candidates") << condense << "condense";

        ComposeCase polish;
        polish.type = AiFunctionType::polish;
        polish.blocks = {block(contextkey::character, kCharacter)};
        polish.inputs.selectedText = kSelection;
        polish.inputs.writingOptions = options(AiFunctionType::polish, AiWritingUnchangedIntent{}, {"vivid"});
        QTest::newRow("polish, two candidates") << polish << "polish";

        ComposeCase nextHint;
        nextHint.type = AiFunctionType::nextHint;
        nextHint.blocks = {block(contextkey::currentChapter, QStringLiteral("第十二章 雪夜"))};
        nextHint.inputs.selectedText = kSelection;
        // Only the text before the selection is given; the empty second part covers a selection
        // with nothing after it.
        nextHint.inputs.localContext = AiSelectionLocalContext{QStringLiteral("林舟推门而入。"), QString()};
        QTest::newRow("nextHint") << nextHint << "next_hint";

        ComposeCase summarize;
        summarize.type = AiFunctionType::summarize;
        summarize.blocks = {block(contextkey::currentChapterFulltext, QStringLiteral("林舟推门而入，雪落满肩。"))};
        QTest::newRow("summarize") << summarize << "summarize";

        ComposeCase analyze;
        analyze.type = AiFunctionType::analyzeChapter;
        analyze.blocks = {block(contextkey::worldRule, QStringLiteral("灵力不可凭空产生。")),
                          block(contextkey::currentChapterFulltext, QStringLiteral("林舟推门而入，雪落满肩。")),
                          block(contextkey::character, kCharacter)};
        // Needed for the world-rule block above to be written at all, since the flag is off by
        // default.
        analyze.includeWorldRules = true;
        QTest::newRow("analyzeChapter") << analyze << "analyze_chapter";
    }
    void eachActionMatchesItsGoldenMessages() {
        QFETCH(ComposeCase, composeCase);
        QFETCH(QString, golden);
        const std::vector<ChatMessage> messages = compose(composeCase);
        // Checked before the indexing below, which would otherwise read outside the vector.
        QCOMPARE(messages.size(), std::size_t(2));
        QCOMPARE(messages[0].role, QStringLiteral("system"));
        QCOMPARE(messages[1].role, QStringLiteral("user"));
        const QString base = QStringLiteral("ai/prompt_composer/") + golden;
        // goldenMismatch returns an empty string on a match and otherwise a description that goes
        // into the failure message. For "expand" the files are
        // ai/prompt_composer/expand.system.txt and expand.user.txt.
        const QString system = quillory::test::goldenMismatch(
            quillory::test::readGoldenFile(base + QStringLiteral(".system.txt")), messages[0].content);
        QVERIFY2(system.isEmpty(), qPrintable(QStringLiteral("system message, ") + system));
        const QString user = quillory::test::goldenMismatch(
            quillory::test::readGoldenFile(base + QStringLiteral(".user.txt")), messages[1].content);
        QVERIFY2(user.isEmpty(), qPrintable(QStringLiteral("user message, ") + user));
        // Deterministic: a second composition is byte-identical.
        QCOMPARE(compose(composeCase), messages);
    }

    void goldenShapesOfTheFixedTexts() {
        ComposeCase summarize;
        summarize.type = AiFunctionType::summarize;
        const QStringList system = linesOf(systemOf(summarize));
        // Comparing the whole list also proves that a summary gets no style rules or other
        // sections in its system message: with no blocks and no flags, two lines are everything.
        QCOMPARE(system, (QStringList{"你是小说摘要专家。根据提供的内容生成一段简洁摘要。",
                                      "【要求】只输出摘要文本（100字以内），不输出解释或标题。"}));
        QVERIFY(userOf(summarize).endsWith(
            QStringLiteral("请以 JSON 格式输出，严格遵守以下 Schema：\n\n{\n"
                           "  \"summary\": \"本章摘要文本（100字以内，只写摘要正文）\"\n}")));

        ComposeCase analyze;
        analyze.type = AiFunctionType::analyzeChapter;
        const QStringList analyzeSystem = linesOf(systemOf(analyze));
        // The message has 31 lines: 24 come first, and index 24 is the first of the remaining 7. A
        // line added among the first 24 shifts the evidence boundary and fails both checks.
        QCOMPARE(analyzeSystem.size(), 24 + 7);
        QCOMPARE(analyzeSystem[24], QStringLiteral("【章节证据边界】本章正文优先；节奏树和概要仅用于定位与核对，不能当作已发生事实。"));
        const QStringList analyzeUser = linesOf(userOf(analyze));
        // Finds the schema heading as an entire line. The offsets below count from it, with the
        // heading itself as 0, so text added before the schema doesn't disturb them.
        const qsizetype start = analyzeUser.indexOf(QStringLiteral("请以 JSON 格式输出，严格遵守以下 Schema（未知字段用空字符串或空数组）："));
        // The schema block runs to the end of the message: heading plus 127 lines. Anything
        // appended after the schema changes this count.
        QCOMPARE(analyzeUser.size() - start, 128);
        QCOMPARE(analyzeUser[start + 117], QStringLiteral("      \"currentPhase\": \"当前节奏阶段（如：铺垫/推进/高潮/收束）\","));
        QCOMPARE(analyzeUser[start + 119], QStringLiteral("    \"evidence\": \"正文中可逐字定位的原文短句；不得概括、改写或拼接\""));

        ComposeCase nextHint;
        nextHint.type = AiFunctionType::nextHint;
        QVERIFY(systemOf(nextHint).contains(QStringLiteral("每行以\"- \"开头；")));
        const QString nextUser = userOf(nextHint);
        // Next-sentence suggestions come as three plain lines, so the candidate marker format must
        // not be asked for too; the prompt would then hold two competing output formats.
        QVERIFY(!nextUser.contains(QStringLiteral("【MULTI_CANDIDATE_OUTPUT】")));
        QVERIFY(nextUser.endsWith(QStringLiteral("必须输出完整句子：禁止在句子中间停止，最后一个字必须是句末标点。\n\n"
                                                 "请只输出 3 行以“- ”开头的下一句候选，不要使用 JSON、标题或解释。")));
    }

    void flagsAndBlocksDecideWhatIsWritten_data() {
        QTest::addColumn<ComposeCase>("composeCase");
        QTest::addColumn<QStringList>("inSystem");
        QTest::addColumn<QStringList>("inUser");
        QTest::addColumn<QStringList>("nowhere");

        ComposeCase worldOff;
        worldOff.blocks = {block(contextkey::worldRule, QStringLiteral("灵力守恒")), block(contextkey::character, kCharacter)};
        // With its flag off the block vanishes entirely. It must not fall back into the ordinary
        // context of the user message, as the character block beside it does.
        QTest::newRow("world rules without their flag")
            << worldOff << QStringList{} << QStringList{kCharacter} << QStringList{"灵力守恒", "【世界观约束】"};
        ComposeCase normsOff;
        normsOff.blocks = {block(contextkey::writingNorms, QStringLiteral("短句为主")), block(contextkey::character, kCharacter)};
        // The other flag is on, which shows that the two are independent: allowing world rules
        // doesn't let writing norms in.
        normsOff.includeWorldRules = true;
        QTest::newRow("writing norms without their flag")
            << normsOff << QStringList{} << QStringList{kCharacter} << QStringList{"短句为主", "【写作规范】"};
        ComposeCase unusable;
        // Three ways to contribute nothing: disabled context, a disabled rule whose flag is on,
        // and an enabled block with no content. The section headings must go as well, or the
        // prompt would announce empty sections.
        unusable.blocks = {block(contextkey::character, QStringLiteral("停用的角色"), false),
                           block(contextkey::worldRule, QStringLiteral("停用的规则"), false),
                           block(contextkey::rhythm, QString())};
        unusable.includeWorldRules = true;
        QTest::newRow("disabled and empty blocks")
            << unusable << QStringList{} << QStringList{}
            << QStringList{"停用的角色", "停用的规则", "【世界观约束】", "【创作上下文】"};
        ComposeCase userInputBlock;
        // A block with this key is left out; the author's wish is taken from inputs.userInput, so
        // writing the block as well could state it twice.
        userInputBlock.blocks = {block(QStringLiteral("userInput"), QStringLiteral("块里的要求"))};
        QTest::newRow("a userInput block")
            << userInputBlock << QStringList{} << QStringList{} << QStringList{"块里的要求", "【创作上下文】"};
        // These four actions don't work on a selection, so its text must not reach the prompt even
        // when a caller passes it. The loop after this one holds the three that do.
        const QList<AiFunctionType> others = {AiFunctionType::continueWriting, AiFunctionType::nextHint,
                                              AiFunctionType::analyzeChapter, AiFunctionType::summarize};
        for (const AiFunctionType type : others) {
            ComposeCase selection;
            selection.type = type;
            selection.inputs.selectedText = kSelection;
            QTest::addRow("selection unused by %s", qPrintable(aiFunctionName(type)))
                << selection << QStringList{} << QStringList{} << QStringList{kSelection, "【待处理文本】"};
        }
        for (const AiFunctionType type : {AiFunctionType::expand, AiFunctionType::condense, AiFunctionType::polish}) {
            ComposeCase selection;
            selection.type = type;
            selection.inputs.selectedText = kSelection;
            QTest::addRow("selection worked on by %s", qPrintable(aiFunctionName(type)))
                << selection << QStringList{} << QStringList{"【待处理文本】\n" + kSelection + "\n\n"} << QStringList{};
        }
        ComposeCase sourceLength;
        sourceLength.inputs.selectedText = kSelection;
        // The ratio 1.5 is written as 150%, and the source length comes from counting the
        // selection's 12 characters. The case keeps the default type continueWriting, which is why
        // the sentence itself must stay out.
        sourceLength.inputs.writingOptions = options(AiFunctionType::expand, AiWritingRatioIntent{1.5}, {});
        QTest::newRow("selection length reaches the parameters only")
            << sourceLength << QStringList{} << QStringList{"输出目标：目标约 150%，原文 12 字。"}
            << QStringList{kSelection};
        ComposeCase blankWish;
        // U+3000 is the full-width space used in Chinese text. It has to count as blank like an
        // ASCII space, or a heading with nothing visible under it would appear.
        blankWish.inputs.userInput = QStringLiteral(" \u3000 ");
        QTest::newRow("a wish of blanks") << blankWish << QStringList{} << QStringList{}
                                          << QStringList{"【作者补充要求】"};
        ComposeCase expandElsewhere;
        expandElsewhere.type = AiFunctionType::polish;
        // The length target belongs to the expand action; a request left in the inputs has no
        // effect on another type.
        expandElsewhere.inputs.expandRequest = AiExpandRequest{12, 2.0, 24, 20, 28};
        QTest::newRow("an expand request with polish")
            << expandElsewhere << QStringList{} << QStringList{} << QStringList{"【扩写长度目标】"};
        ComposeCase afterOnly;
        // An empty side is skipped with its label instead of being written as an empty "前文：" line.
        afterOnly.inputs.localContext = AiSelectionLocalContext{QString(), QStringLiteral("风停了。")};
        QTest::newRow("local context after only")
            << afterOnly << QStringList{} << QStringList{"【选区局部上下文】\n后文：风停了。\n\n"}
            << QStringList{"前文："};
    }
    void flagsAndBlocksDecideWhatIsWritten() {
        QFETCH(ComposeCase, composeCase);
        QFETCH(QStringList, inSystem);
        QFETCH(QStringList, inUser);
        QFETCH(QStringList, nowhere);
        const std::vector<ChatMessage> messages = compose(composeCase);
        for (const QString& text : inSystem) QVERIFY2(messages[0].content.contains(text), qPrintable(text));
        for (const QString& text : inUser) QVERIFY2(messages[1].content.contains(text), qPrintable(text));
        for (const QString& text : nowhere) {
            // Looks in both messages, since a text that leaves one of them could turn up in the
            // other.
            QVERIFY2(!messages[0].content.contains(text) && !messages[1].content.contains(text), qPrintable(text));
        }
    }

    void theOutputLanguageFollowsTheChapter_data() {
        QTest::addColumn<QString>("chapter");
        QTest::addColumn<QString>("work");
        QTest::addColumn<bool>("appChinese");
        QTest::addColumn<bool>("english");
        // The Latin name "Luo" must not tip a mostly Chinese chapter to English, nor may the
        // English title or app language override what the chapter shows.
        QTest::newRow("a Chinese chapter") << u"林舟推开门，Luo 看见雨。"_qs << u"The Lamp"_qs << false << false;
        QTest::newRow("an English chapter") << u"Luo opened the door and saw the rain."_qs << u"灯塔"_qs << true << true;
        QTest::newRow("an empty chapter in an English work") << QString() << u"The Lamp-Keeper"_qs << true << true;
        // Nothing to detect in either text, so the app language decides: Chinese here.
        QTest::newRow("an empty chapter in an empty work") << QString() << QString() << true << false;
    }
    void theOutputLanguageFollowsTheChapter() {
        QFETCH(QString, chapter);
        QFETCH(QString, work);
        QFETCH(bool, appChinese);
        QFETCH(bool, english);
        const WritingOutputLanguage app = appChinese ? WritingOutputLanguage::chinese : WritingOutputLanguage::english;
        const WritingOutputLanguage language =
            detectWritingOutputLanguage(chapter, detectWritingOutputLanguage(work, app));
        QCOMPARE(language == WritingOutputLanguage::english, english);

        // The norms' clause is the line that changes; the rest of the prompt stays.
        PromptComposerInputs inputs;
        inputs.outputLanguage = language;
        const std::vector<ContextBlock> blocks{
            block(contextkey::writingNorms, u"保持人物语气一致；使用简体中文，长短句交错。"_qs)};
        const QString system = PromptComposer().compose(blocks, false, AiFunctionType::polish, inputs, true).front().content;
        // Composed with default inputs as the baseline; a detected Chinese must give exactly this
        // text, so setting the language explicitly changes nothing.
        const QString chinese = PromptComposer().compose(blocks, false, AiFunctionType::polish, {}, true).front().content;
        if (english) {
            QVERIFY(!system.contains(u"使用简体中文"_qs));
            // Only the clause about the language is replaced; the words on both sides of it have
            // to survive unchanged.
            QVERIFY(system.contains(u"保持人物语气一致；使用英文写作（write in English），长短句交错。"_qs));
            // The frame is English: the author's own norms are the only Chinese left.
            QVERIFY(!hasHan(QString(system).remove(writingNormsAsSent(blocks.front().content, language))));
        } else {
            QCOMPARE(system, chinese);
        }
        // Without norms that say it, the language gets a line of its own.
        const QString bare = PromptComposer().compose({}, false, AiFunctionType::polish, inputs).front().content;
        QCOMPARE(bare.contains(u"[Output language] Write in English."_qs), english);
        // An analysis is asked in the book's language too.
        const QString analysis =
            PromptComposer().compose(blocks, false, AiFunctionType::analyzeChapter, inputs, true).front().content;
        QCOMPARE(analysis.contains(u"write in English"_qs), english);
        QCOMPARE(analysis.contains(u"使用简体中文"_qs), !english);
        // The preview's norms are the text the system message carries.
        QVERIFY(system.contains(writingNormsAsSent(blocks.front().content, language)));
    }

    void everyActionAsksInTheBooksLanguage_data() {
        QTest::addColumn<int>("typeIndex");
        QTest::addColumn<bool>("english");
        for (const AiFunctionType type : kAiFunctionTypes) {
            // Pairs each function type with both languages. The type travels as an int, so the
            // enum needs no metatype declaration, and is cast back in the test.
            for (const bool english : {false, true}) {
                QTest::addRow("%s in %s", qPrintable(aiFunctionName(type)), english ? "English" : "Chinese")
                    << static_cast<int>(type) << english;
            }
        }
    }
    void everyActionAsksInTheBooksLanguage() {
        QFETCH(int, typeIndex);
        QFETCH(bool, english);
        const auto type = static_cast<AiFunctionType>(typeIndex);
        const WritingOutputLanguage language =
            english ? WritingOutputLanguage::english : WritingOutputLanguage::chinese;
        PromptComposerInputs inputs;
        inputs.outputLanguage = language;
        // The author's texts are given in the book's language as well. A Chinese selection or
        // chapter in the English case would put Han characters into the prompt and hide whether
        // the frame itself is English.
        inputs.selectedText = english ? u"He looked up and saw the snow outside the door."_qs : kSelection;
        inputs.writingOptions = options(type, AiWritingApproximateCharsIntent{500}, {u"plot"_qs});
        const std::vector<ContextBlock> blocks{
            block(contextkey::currentChapter,
                  english ? u"Lin Zhou waited by the gate."_qs : u"林舟在门边等着。"_qs)};
        const std::vector<ChatMessage> messages = PromptComposer().compose(blocks, false, type, inputs);
        const QString all = messages.at(0).content + u'\n' + messages.at(1).content;
        // An English book's prompt is English from frame to schema; a Chinese one stays Chinese.
        QCOMPARE(hasHan(all), !english);
        QCOMPARE(messages.at(0).content.contains(u"[Output language] Write in English."_qs), english);
        const std::shared_ptr<const AiPromptRecipe> recipe = AiPromptRecipeCatalog::defaultsForFunction(type);
        const QString constraint = formatLengthConstraint(type, *recipe, language);
        // Some types have no length rule and get an empty string, as summarize does; the unit
        // checks make sense only where there is text.
        if (!constraint.isEmpty()) {
            QVERIFY(messages.at(1).content.contains(constraint));
            QCOMPARE(constraint.contains(u"words"_qs), english);
            QCOMPARE(constraint.contains(u'字'), !english);
        }
        if (type == AiFunctionType::continueWriting) {
            // 400 and 600 are 20% below and above the requested 500. The number is kept in both
            // languages and only the unit changes, unlike the contract's own limits, which are
            // converted.
            QVERIFY(messages.at(1).content.contains(english ? u"about 500 words, ideally 400-600 words."_qs
                                                            : u"目标约 500 字，建议 400-600 字。"_qs));
        }
    }

    void aContractCountsLengthsInTheBooksUnit() {
        const AiPromptRecipe& recipe =
            *AiPromptRecipeCatalog::defaultsForFunction(AiFunctionType::continueWriting);
        QVERIFY(linesOf(formatRecipeContract(recipe)).contains(u"- length: 240-1500"_qs));
        // The English limits are two thirds of the Chinese ones: 240 becomes 160 and 1500 becomes
        // 1000. Without a language argument the character counts are used.
        QVERIFY(linesOf(formatRecipeContract(recipe, WritingOutputLanguage::english))
                    .contains(u"- length (words): 160-1000"_qs));
    }

    void continueWritingContractLines() {
        const QString contract =
            formatRecipeContract(*AiPromptRecipeCatalog::defaultsForFunction(AiFunctionType::continueWriting));
        // Compares the full list, so order, names and separators are all fixed, as is the absence
        // of further lines.
        QCOMPARE(linesOf(contract),
                 (QStringList{"【AI_OUTPUT_CONTRACT】", "- recipeId: continue_writing.v1",
                              "- resultTarget: chapterTextPatch", "- factPolicy: allowConstrainedNewFacts",
                              "- length: 240-1500", "- candidateCount: 1", "- selectionRequired: false",
                              "- beforeChars: 2400",
                              "- qualityChecks: factConsistency, rhythmFit, voiceConsistency, worldRuleConsistency",
                              "- policyHint: forbidNewFacts means do not add plot, setting, or character facts; "
                              "allowDetailOnly means only add sensory, action, emotional, or wording detail without "
                              "changing event outcomes."}));
    }

    void lengthBandForms_data() {
        QTest::addColumn<std::optional<int>>("minLength");
        QTest::addColumn<std::optional<int>>("maxLength");
        QTest::addColumn<QString>("band");
        QTest::addColumn<QString>("rule");
        QTest::newRow("both") << std::optional<int>(10) << std::optional<int>(90) << "- length: 10-90"
                              << "每个候选控制在 10-90 字之间，不得超出。";
        // A minimum of 1 says nothing useful to the writer, so the rule names only the maximum,
        // while the contract still prints the full band 1-90.
        QTest::newRow("both, minimum 1") << std::optional<int>(1) << std::optional<int>(90) << "- length: 1-90"
                                         << "每个候选不超过 90 字。";
        QTest::newRow("minimum only") << std::optional<int>(30) << std::optional<int>() << "- length: >=30"
                                      << "每个候选不少于 30 字。";
        QTest::newRow("maximum only") << std::optional<int>() << std::optional<int>(80) << "- length: <=80"
                                      << "每个候选不超过 80 字。";
        // The empty rule marks that no constraint text is expected; the contract line still
        // appears, as "unbounded".
        QTest::newRow("neither") << std::optional<int>() << std::optional<int>() << "- length: unbounded" << "";
    }
    void lengthBandForms() {
        QFETCH(std::optional<int>, minLength);
        QFETCH(std::optional<int>, maxLength);
        QFETCH(QString, band);
        QFETCH(QString, rule);
        const auto recipe = fallbackRecipe(minLength, maxLength);
        const QStringList contract = linesOf(formatRecipeContract(*recipe));
        // Index 4 follows the heading, recipeId, resultTarget and factPolicy. The continue_writing
        // contract has ten lines; without beforeChars and qualityChecks, eight are left.
        QCOMPARE(contract.at(4), band);
        // The fallback has no selection window nor quality checks: no lines for them.
        QCOMPARE(contract.size(), 8);
        const QString constraint = formatLengthConstraint(AiFunctionType::continueWriting, *recipe);
        if (rule.isEmpty()) {
            QVERIFY(constraint.isEmpty());
        } else {
            QCOMPARE(linesOf(constraint).at(1), rule);
        }
        // A summary gets no length constraint even when the recipe sets limits, so the type is
        // decisive here and not just the numbers.
        QVERIFY(formatLengthConstraint(AiFunctionType::summarize, *recipe).isEmpty());
    }

    void theFiveStyleRules() {
        const std::vector<AntiAiRule>& rules = antiAiRules();
        QStringList ids;
        QList<int> triggers;
        for (const AntiAiRule& rule : rules) {
            ids.append(rule.id);
            triggers.append(static_cast<int>(rule.triggerPhrases.size()));
        }
        QCOMPARE(ids, (QStringList{"forbid_explanatory_psychology", "forbid_conclusion_ending",
                                   "forbid_template_expression", "encourage_action_dialogue", "forbid_repeat_content"}));
        // The counts stand in the same order as the ids. The last two rules have no trigger
        // phrases, so code that searches for phrases must cope with an empty list.
        QCOMPARE(triggers, (QList<int>{7, 5, 7, 0, 0}));
        QCOMPARE(rules[1].triggerPhrases.last(), QStringLiteral("无论如何"));
        QCOMPARE(rules[2].severity, AntiAiSeverity::medium);
        QCOMPARE(rules[3].type, AntiAiRuleType::encouraged);
        QCOMPARE(rules[4].severity, AntiAiSeverity::high);
        const QStringList lines = linesOf(formatAntiAiRules());
        // Two headings, five rules and one blank line make eight.
        QCOMPARE(lines.size(), 8);
        QCOMPARE(lines[0], QStringLiteral("【禁止事项】"));
        QCOMPARE(lines[4], QStringLiteral("- ") + rules[4].instruction);
        QCOMPARE(lines[5], QString());
        QCOMPARE(lines[6], QStringLiteral("【鼓励做法】"));
        QCOMPARE(lines[7], QStringLiteral("- ") + rules[3].instruction);
    }

    void multiCandidateHintShowsTwoMarkersForAnyCount() {
        auto recipe = fallbackRecipe(std::nullopt, std::nullopt);
        // Applied to the copied recipe. Four candidates show up in the "1 到 4" wording, but the
        // sample keeps its ten lines with the second marker at index 5.
        recipe->outputContract.candidateCount = 4;
        const QStringList hint = linesOf(formatWritingOutputHint(AiFunctionType::expand, *recipe));
        QCOMPARE(hint.size(), 10);
        QCOMPARE(hint[1], QStringLiteral("按下面格式给出 1 到 4 个候选，每个候选以**独占一行**的标记开头："));
        QCOMPARE(hint[5], QStringLiteral("【候选 2】"));
        // The count is still 4 here, so it is the type that suppresses the hint: these actions
        // have output formats of their own.
        QVERIFY(formatWritingOutputHint(AiFunctionType::nextHint, *recipe).isEmpty());
        QVERIFY(formatWritingOutputHint(AiFunctionType::analyzeChapter, *recipe).isEmpty());
        recipe->outputContract.candidateCount = 1;
        // With a single candidate there is nothing to separate, so even expand gets no marker
        // instructions.
        QVERIFY(formatWritingOutputHint(AiFunctionType::expand, *recipe).isEmpty());
    }
};

QUILLORY_TEST_CLASS(PromptComposerTest)

}  // namespace prompt_composer_test

#include "prompt_composer_test.moc"
