// The fixed prompt texts as UTF-8 raw literals, each line exactly as sent.

#include "features/ai/domain/prompt_texts.h"

namespace quillory::ai {
namespace {

// Reads the literal's bytes as char, which the aliasing rules allow, and decodes them up to the
// terminating null. The u8 prefix fixes the bytes as UTF-8 whatever character set the compiler
// uses for plain literals.
QString promptText(const char8_t* text) { return QString::fromUtf8(reinterpret_cast<const char*>(text)); }

// Takes the phrases as an initializer list so that a rule can be written in place. An empty list
// is valid and gives an empty QStringList, which two of the rules below rely on.
QStringList promptTextList(std::initializer_list<const char8_t*> texts) {
    QStringList list;
    for (const char8_t* text : texts) list.append(promptText(text));
    return list;
}

// Fills the set field by field. A field that is left out stays an empty string and nothing reports
// it, so a new member of PromptTexts needs a line here and in the English builder. Two members are
// left at their defaults on purpose of the unit: lengthPerChineseChar stays 1.0, so recipe lengths
// print unchanged, and recipeLengthInstructions stays empty, so a recipe's own instruction is
// used. The array indexes follow AiFunctionType; swapping two of them would give an action another
// one's prompt.
PromptTexts buildPromptTexts() {
    PromptTexts t;
    // continueWriting
    t.roles[0] = promptText(u8R"txt(你是中文长篇网络小说写作者。根据提供的创作上下文，承接上文继续写作。
【核心原则】
1. 只输出续写的新增正文内容，不重复已有内容，不输出标题、解释或系统指令。
2. 必须与上文保持一致的叙事视角、时空位置、事件链和人物状态，做到无缝衔接。
3. 禁止重写章节开头，禁止重复已经写出的事件。
【写作要求】
- 优先使用具体动作、对话与可感知细节推进剧情。
- 对话应服务推进或制造冲突，不得成为填充内容。
- 结尾自然停在当前情节点，不强制制造悬念、决策或转折；只有大纲明确要求时才推进到对应节点。)txt");
    // expand
    t.roles[1] = promptText(u8R"txt(你是中文写作编辑，擅长扩展文本细节。对用户提供的文本进行扩写：丰富细节描写、补充场景氛围、深化人物心理与动作。
【要求】
1. 只输出扩展后的文本，不输出解释或标题。
2. 保持原文的叙事风格和节奏基调。)txt");
    // condense
    t.roles[2] = promptText(u8R"txt(你是中文写作编辑，擅长精简文本。对用户提供的文本进行缩写：保留核心情节与关键信息，删除冗余描写和重复表达。
【要求】
1. 只输出精简后的文本，不输出解释或标题。
2. 保留所有关键事件、人物互动和重要对话。)txt");
    // polish
    t.roles[3] = promptText(u8R"txt(你是中文写作编辑，擅长润色网文和小说。对用户提供的文本进行润色：优化表达、修正语病、增强可读性，保持原意与风格。
【要求】
1. 只输出润色后的完整正文，不输出解释、标题或前后缀。
2. 保持原文的叙事视角、人物说话方式和情感基调。段落结构保持合理。)txt");
    // nextHint
    t.roles[4] = promptText(u8R"txt(你是中文长篇网络小说写作者。根据光标前正文，直接写出三个可插入原文的下一句候选，不要给写作方向或剧情建议。
【要求】每个候选必须是自然衔接的完整正文句子，每行以"- "开头；不输出解释、标题或 JSON，不引入未经铺垫的重要新事实。)txt");
    // analyzeChapter
    t.roles[5] = promptText(u8R"txt(你是小说结构化解析专家。对当前章节做深度结构化分析，产出可写入「故事大纲」「人物关系」「世界观」三张图谱与角色列表的精确数据。
世界观图谱内部只有六类条目：基础规则、地域、物品、功法、成长体系、势力（势力只能挂在地域下）；这六类不单独成图，都写回同一张世界观图谱。

【事实边界】
1. 只抽取本章正文已经发生的客观事实，不续写、不扩写、不推演后续；作者大纲与本作概要只作定位参照，不能当成本章已经发生的事实。
2. 角色的说法、传闻与误解不等于客观事实：把握不准时写入 continuityChecks 或 graphProposals 的 review 操作，不直接改写人物与世界设定。
3. 本分析只提供候选供作者审核；未知字段用空字符串或空数组，宁可留空也不捏造。

【角色归属】
4. 角色层级只取 lead(主角·推动主线决策)、secondary_lead(次主·有台词且有关键互动)、supporting(配角或临时角色)，不输出其它枚举。
5. 角色的描述性信息只有 tags 一个出口：职业、出身地、立场、性格、身份归属都写进 tags，每项 2-6 字、最多 3 项；不复述 roleTier 与 gender，不做同义堆叠（剑修/剑仙只留一个）；上下文已给出现有标签时复用原词。

【世界观归属】
6. worldElements 只产出世界观的 rule(基础规则) / item(物品) / technique(功法) 三类，type 只写这三个值。rule 只收跨章节长期成立的世界运行法则（力量来源、禁忌与代价、社会铁律）；一次性物产、旅途见闻、某一招一式的描写按性质归 item / technique，归不进就不产出。
7. 组织写 factions，会落成世界观的「势力」条目：regionName 填该势力所属地域的名称，系统会归入或建立对应的「地域」条目；正文没交代归属时留空，绝不猜测。
8. 境界/等级写 powerStages，会落成世界观的「成长体系」条目：已存在的境界用同名复述；新建必须给出 belowName 或 aboveName 中至少一个已存在的参照；powerValue 不确定留 0。
9. 地点不单独成条：地点与场景变化写进 chapter.timeline，需要归属时写进 factions.regionName。
10. worldElements、factions、powerStages 的每个候选都要给 importance：critical / major / minor，表示该设定对全书的长期重要性；本章顺带出现、后续未必复用的细节写 minor。

【节奏信号】
11. chapter.function 只取 setup/escalation/turn/climax/resolution/bridge 之一，不确定取 escalation。
12. chapter.arcSignals 每一项只在正文确实发生时置 true，禁止按大纲预期填写；整章无变化时保持全 false。
13. chapter.openThreads 只记本章明确留下、尚未收束的线索，最多 3 条；已解决的不写入。
14. 伏笔双向处理：本章新埋的写入 foreshadowings；兑现了前文的写入 resolvedForeshadowings（如身份揭示、道具来源、预言应验）。)txt");
    // summarize
    t.roles[6] = promptText(u8R"txt(你是小说摘要专家。根据提供的内容生成一段简洁摘要。
【要求】只输出摘要文本（100字以内），不输出解释或标题。)txt");
    // continueWriting
    t.outputInstructions[0] = promptText(u8R"txt(请直接输出续写正文内容，不要添加任何标题、解释或前后缀。)txt");
    // expand
    t.outputInstructions[1] = promptText(u8R"txt(请直接输出扩展后的文本，保持原文风格。只输出正文，不要解释。)txt");
    // condense
    t.outputInstructions[2] = promptText(u8R"txt(请直接输出精简后的文本，保留核心情节。只输出正文，不要解释。)txt");
    // polish
    t.outputInstructions[3] = promptText(u8R"txt(请直接输出润色后的文本，保持原意，优化表达。只输出正文，不要解释。)txt");
    // nextHint
    t.outputInstructions[4] = promptText(u8R"txt(请只输出 3 行以“- ”开头的下一句候选，不要使用 JSON、标题或解释。)txt");
    // analyzeChapter
    t.outputInstructions[5] = promptText(u8R"txt(请以 JSON 格式输出，严格遵守以下 Schema（未知字段用空字符串或空数组）：

{
  "chapter": {
    "summary": "章节已发生剧情概要（建议约200字，不得把规划写成事实）",
    "purposes": ["本章叙事目的1", "目的2"],
    "tones": ["情感基调词1", "基调词2"],
    "emotionalCurve": "情感曲线描述（如：开场紧张→中段舒缓→结尾高潮）",
    "endingHook": "章末钩子",
    "timeline": "时间线标注（如：上午·宗门大殿）",
    "function": "setup|escalation|turn|climax|resolution|bridge",
    "arcSignals": {
      "goalAdvanced": false,
      "goalResolved": false,
      "locationShift": false,
      "timeShift": false,
      "povShift": false,
      "relationshipTurn": false,
      "powerChange": false,
      "mysteryPlanted": false,
      "mysteryPaidOff": false,
      "tensionReset": false
    },
    "openThreads": [
      {"description": "本章留下但尚未收束的线索", "relatedCharacter": "关联角色名（可空）"}
    ]
  },
  "characters": [
    {
      "name": "角色最常用本名",
      "aliases": ["别名1", "化名2"],
      "roleTier": "lead|secondary_lead|supporting",
      "gender": "male|female|other|空字符串",
      "story": "背景故事（80字内，可空）",
      "tags": ["职业/出身地/立场/性格/身份标签，2-6字，优先复用已有标签，最多3个新标签"],
      "summary": "性格与当前状态摘要（50字）",
      "evidence": "正文中可逐字定位的原文短句；不得概括、改写或拼接"
    }
  ],
  "events": [
    {
      "title": "事件标题",
      "summary": "事件摘要（50字）",
      "participantNames": ["角色名1", "角色名2"],
      "consequence": "事件后果",
      "evidence": "正文中可逐字定位的原文短句；不得概括、改写或拼接"
    }
  ],
  "bondEventCandidates": [
    {
      "primaryCharacterName": "主角名",
      "secondaryCharacterName": "当前关键次主角名",
      "relationshipType": "关系类型（如：师徒、盟友、对手）",
      "currentState": "当前关系状态（如：信任、疏远、暧昧）",
      "relationshipSummary": "关系概要（50字内）",
      "relationshipChange": "本章带来的关系变化（如：信任→怀疑）",
      "eventType": "conflict|cooperation|misunderstanding|test|promise|betrayal|reconciliation|emotional_warming|emotional_cooling",
      "importance": "major|minor",
      "title": "关系大事件标题",
      "summary": "事件摘要（50字内）",
      "impact": "对后续人物关系的影响",
      "rhythmReason": "说明为什么这是当前小节奏内值得沉淀的关系转折",
      "evidence": "正文中可逐字定位的原文短句；不得概括、改写或拼接",
      "shouldCreate": true
    }
  ],
  "worldElements": [
    {
      "type": "rule|item|technique",
      "name": "元素名称",
      "summary": "描述（50字）",
      "importance": "critical|major|minor",
      "evidence": "正文中可逐字定位的原文短句；不得概括、改写或拼接",
      "tags": ["标签1"]
    }
  ],
  "factions": [
    {
      "regionName": "该势力所属地域名（正文明确交代或上下文已出现）；无法确定时留空字符串",
      "name": "势力/组织名",
      "alignment": "righteous|neutral|evil|unknown",
      "influence": 0,
      "summary": "势力简述（50字）",
      "importance": "critical|major|minor",
      "evidence": "正文中可逐字定位的原文短句；不得概括、改写或拼接"
    }
  ],
  "powerStages": [
    {
      "name": "境界/等级名（如：筑基期）",
      "belowName": "已存在的较低境界名；没有则留空",
      "aboveName": "已存在的较高境界名；没有则留空",
      "powerValue": 0,
      "summary": "境界特征（50字）",
      "importance": "critical|major|minor",
      "evidence": "正文中可逐字定位的原文短句；不得概括、改写或拼接"
    }
  ],
  "foreshadowings": [
    {
      "description": "伏笔描述",
      "relatedCharacter": "关联角色名（可选）",
      "payoffHint": "预期兑现方式",
      "evidence": "正文中可逐字定位的原文短句；不得概括、改写或拼接",
      "isResolution": false,
      "resolvesDescription": ""
    }
  ],
  "resolvedForeshadowings": [
    {
      "originalDescription": "被兑现的伏笔原始描述",
      "resolution": "兑现方式描述",
      "evidence": "正文中可逐字定位的原文短句；不得概括、改写或拼接",
      "resolvedCharacter": "关联角色（可选）"
    }
  ],
  "rhythmAssessment": {
      "currentPhase": "当前节奏阶段（如：铺垫/推进/高潮/收束）",
      "pacingFeedback": "节奏评估（50字）",
    "evidence": "正文中可逐字定位的原文短句；不得概括、改写或拼接"
  },
  "outlineCreates": [{"title": "仅在没有已匹配节点时提出的新剧情单元", "summary": "本章已发生的主要事件，不得虚构", "evidence": "正文中连续出现的原文短句"}],
  "outlineUpdates": [{"nodeId": "已存在且与本章关联的小节奏节点ID；无法确定时留空", "summary": "根据已发生正文建议修改的大纲节点简介", "evidence": "正文中连续出现的原文短句"}],
  "stateChanges": [{"summary": "状态变化", "evidence": "正文原文短句"}],
  "continuityChecks": [{"summary": "待核对的连续性风险", "evidence": "正文原文短句"}],
  "worldConflicts": [{"name": "与既有世界设定冲突的条目名", "reason": "冲突原因", "evidence": "正文原文短句"}],
  "graphProposals": [{"title": "已有图谱的修改建议", "evidence": "正文原文短句", "targetType": "character|relationship|rhythm|world", "operation": "create|update|review", "uncertainty": "待核对原因或空字符串"}]
})txt");
    // summarize
    t.outputInstructions[6] = promptText(u8R"txt(请以 JSON 格式输出，严格遵守以下 Schema：

{
  "summary": "本章摘要文本（100字以内，只写摘要正文）"
})txt");
    // Overlaps with the analysis role and the schema: the six kinds of world entry, the three
    // worldElements types and the place of factions, stages and regions are spelled out in more
    // than one of them. A change to one of these rules has to be made in each, or the model reads
    // two different instructions. The caps of 20 for a name and 200 for a summary stand only here.
    t.analysisEvidence = promptText(u8R"txt(【章节证据边界】本章正文优先；节奏树和概要仅用于定位与核对，不能当作已发生事实。
每项事实候选须有本章可定位的原文证据；无法核实的冲突只提出审核建议。
既有节点优先更新或关联，禁止重复创建同一人物、事件和世界设定。
【世界观归属】世界设定是一张图谱，内部只有六类条目：基础规则 / 地域 / 物品 / 功法 / 成长体系 / 势力（势力只能挂在地域下），六类都写回这张世界观图谱。
worldElements 只放 rule/item/technique 三类，name 最多20个中文字符或英文单词，summary 最多200个中文字符或英文单词；组织写 factions，境界写 powerStages，地点只写进 chapter.timeline 或 factions.regionName。
不产出「其它」类，也不得把一次性普通物品当作正式世界设定。
【世界观冲突】只有当前章正文可定位的证据与已提供世界规则确实矛盾时，才可输出 worldConflicts 数组：{name,reason,evidence}；evidence 必须是本章原文连续片段。冲突仅供作者复核，不修改既有设定，证据不足时返回空数组。)txt");
    t.worldRulesMarker = promptText(u8R"txt(【世界观约束】)txt");
    t.writingNormsMarker = promptText(u8R"txt(【写作规范】)txt");
    t.pendingTextMarker = promptText(u8R"txt(【待处理文本】)txt");
    t.localContextMarker = promptText(u8R"txt(【选区局部上下文】)txt");
    // This prefix and the next end in a full-width colon, which brings its own spacing, so no
    // blank follows it.
    t.beforePrefix = promptText(u8R"txt(前文：)txt");
    t.afterPrefix = promptText(u8R"txt(后文：)txt");
    t.expandTargetMarker = promptText(u8R"txt(【扩写长度目标】)txt");
    // Four pieces of one sentence with the numbers between them. With 500, 2 and 900-1100 filled
    // in it reads "原文 500 字；作者选择 2 倍，实际有效目标（900-1100 字）。". The blanks at the edges of the pieces
    // are the only spacing around the numbers, so trimming a literal would run them together.
    t.expandSourcePrefix = promptText(u8R"txt(原文 )txt");
    t.expandRatioPrefix = promptText(u8R"txt( 字；作者选择 )txt");
    t.expandBandPrefix = promptText(u8R"txt( 倍，实际有效目标（)txt");
    t.expandBandSuffix = promptText(u8R"txt( 字）。)txt");
    t.expandKeepNodes = promptText(u8R"txt(保持原叙事起止节点，不新增会改变后续剧情的事件；仅放大动作、感官、心理、对话和环境细节。)txt");
    t.storyContextMarker = promptText(u8R"txt(【创作上下文】)txt");
    t.authorWishMarker = promptText(u8R"txt(【作者补充要求】)txt");
    // Points back to "the format above" and repeats its 【候选 N】 marker, so it makes sense only
    // after the multi-candidate section and has to change together with the marker in
    // multiCandidateExample.
    t.candidateInstruction = promptText(u8R"txt(只输出上面格式的【候选 N】标记行与候选正文；不要输出 JSON、解释或其它内容。)txt");
    // The contract block keeps its marker and field names in English in both sets. Each field name
    // ends in a colon and a blank because formatRecipeContract appends the value directly: a
    // candidate count of 3 gives "- candidateCount: 3".
    t.contractMarker = promptText(u8R"txt(【AI_OUTPUT_CONTRACT】)txt");
    t.contractRecipeId = promptText(u8R"txt(- recipeId: )txt");
    t.contractResultTarget = promptText(u8R"txt(- resultTarget: )txt");
    t.contractFactPolicy = promptText(u8R"txt(- factPolicy: )txt");
    t.contractLength = promptText(u8R"txt(- length: )txt");
    t.contractCandidateCount = promptText(u8R"txt(- candidateCount: )txt");
    t.contractSelectionRequired = promptText(u8R"txt(- selectionRequired: )txt");
    t.contractBeforeChars = promptText(u8R"txt(- beforeChars: )txt");
    t.contractAfterChars = promptText(u8R"txt(- afterChars: )txt");
    t.contractQualityChecks = promptText(u8R"txt(- qualityChecks: )txt");
    // A complete line, with no value appended. The two policy names are plain text here and are
    // not taken from aiFactPolicyName, so renaming a policy means editing this line by hand.
    t.contractPolicyHint = promptText(u8R"txt(- policyHint: forbidNewFacts means do not add plot, setting, or character facts; allowDetailOnly means only add sensory, action, emotional, or wording detail without changing event outcomes.)txt");
    t.multiCandidateMarker = promptText(u8R"txt(【MULTI_CANDIDATE_OUTPUT】)txt");
    // The recipe's candidateCount goes between this piece and the next: 3 reads "按下面格式给出 1 到 3
    // 个候选". It is an upper bound, so a single candidate also meets the request.
    t.multiCandidateCountPrefix = promptText(u8R"txt(按下面格式给出 1 到 )txt");
    t.multiCandidateCountSuffix = promptText(u8R"txt( 个候选，每个候选以**独占一行**的标记开头：)txt");
    // The literal ends with a line break of its own, and formatWritingOutputHint adds another.
    // Together they leave a blank line between the example and the closing text.
    t.multiCandidateExample = promptText(u8R"txt(【候选 1】
（这里是候选正文）

【候选 2】
（这里是候选正文）
)txt");
    t.multiCandidateClosing = promptText(u8R"txt(标记行之外只出现候选正文：不要输出 JSON、代码块、解释或任何前缀后缀。
每个候选必须代表一个明确不同的改写方向，并同样遵守上面的事实与上下文约束。)txt");
    t.lengthMarker = promptText(u8R"txt(【输出长度（硬约束）】)txt");
    // Prefix and suffix of the rule with both bounds: 300 and 500 give "每个候选控制在 300-500
    // 字之间，不得超出。". sectionsLengthRule uses it only when the recipe has no instruction of its own.
    t.lengthBandPrefix = promptText(u8R"txt(每个候选控制在 )txt");
    t.lengthBandSuffix = promptText(u8R"txt( 字之间，不得超出。)txt");
    // The two one-sided forms share lengthCharsSuffix: a maximum of 500 gives "每个候选不超过 500 字。", a
    // minimum of 300 "每个候选不少于 300 字。".
    t.lengthAtMostPrefix = promptText(u8R"txt(每个候选不超过 )txt");
    t.lengthAtLeastPrefix = promptText(u8R"txt(每个候选不少于 )txt");
    t.lengthCharsSuffix = promptText(u8R"txt( 字。)txt");
    // Written after whichever rule was chosen, so it names no figure and fits a hand-written
    // instruction as well as a numeric one.
    t.lengthDiscardWarning = promptText(u8R"txt(超出长度的内容会被直接丢弃，因此宁可写得紧凑，也不能超长。)txt");
    // formatLengthConstraint picks this ending for one result and for nextHint, and the next one
    // for several candidates. They differ in whether the rule about closing punctuation is put to
    // the whole answer or to each candidate.
    t.lengthSingleEnding = promptText(u8R"txt(必须输出完整句子：禁止在句子中间停止，最后一个字必须是句末标点。)txt");
    t.lengthCandidatesEnding = promptText(u8R"txt(每个候选都必须是完整句子：禁止在句子中间停止，每个候选的末字为句末标点。)txt");
    t.lengthUnit = promptText(u8R"txt(字)txt");
    t.forbiddenRulesMarker = promptText(u8R"txt(【禁止事项】)txt");
    t.encouragedRulesMarker = promptText(u8R"txt(【鼓励做法】)txt");
    // Each entry holds an id, a type, a severity, a list of phrases and the sentence that states
    // the rule. The phrases quoted in a sentence also stand in that entry's list, so an edit to
    // one side should be carried to the other. The last two entries have empty lists because they
    // describe a way of writing that no fixed phrase identifies. The ids and their order are the
    // same in the English set.
    t.antiAiRules = {
        {QStringLiteral("forbid_explanatory_psychology"), AntiAiRuleType::forbidden, AntiAiSeverity::high,
         promptTextList({u8R"txt(他感到)txt", u8R"txt(他意识到)txt", u8R"txt(他明白)txt", u8R"txt(他知道)txt", u8R"txt(他觉得)txt", u8R"txt(她感到)txt", u8R"txt(她意识到)txt"}),
         promptText(u8R"txt(禁止直接解释人物心理，例如“他感到”“他意识到”。人物状态应通过动作、对话和环境细节体现。)txt")},
        {QStringLiteral("forbid_conclusion_ending"), AntiAiRuleType::forbidden, AntiAiSeverity::high,
         promptTextList({u8R"txt(总之)txt", u8R"txt(综上所述)txt", u8R"txt(这说明)txt", u8R"txt(由此可见)txt", u8R"txt(无论如何)txt"}),
         promptText(u8R"txt(禁止段落结尾用总结升华句式，例如“总之”“这说明”。应通过事件推进自然收束。)txt")},
        {QStringLiteral("forbid_template_expression"), AntiAiRuleType::forbidden, AntiAiSeverity::medium,
         promptTextList({u8R"txt(仿佛)txt", u8R"txt(似乎)txt", u8R"txt(极其)txt", u8R"txt(完美)txt", u8R"txt(深不见底)txt", u8R"txt(不可思议)txt", u8R"txt(难以想象)txt"}),
         promptText(u8R"txt(避免模板化虚词表达，例如“仿佛”“极其”“深不见底”。优先使用具体动作、对话和可感知细节推进叙事。)txt")},
        {QStringLiteral("encourage_action_dialogue"), AntiAiRuleType::encouraged, AntiAiSeverity::medium,
         promptTextList({}),
         promptText(u8R"txt(优先使用具体动作、对话与可感知细节推进剧情，而不是抽象概述或大段心理独白。对话应服务推进或制造冲突。)txt")},
        {QStringLiteral("forbid_repeat_content"), AntiAiRuleType::forbidden, AntiAiSeverity::high,
         promptTextList({}),
         promptText(u8R"txt(禁止重复已经写出的内容。只输出新增的续写内容，不要用不同措辞复述已有剧情。)txt")},
    };
    return t;
}

}  // namespace

// Both sets are built on the first call, whichever language it asks for, and then live until the
// program ends. Callers can therefore hold the returned reference without copying the set. C++
// guarantees that concurrent first calls initialise each static just once, and since the sets are
// const, later reads need no lock.
const PromptTexts& promptTexts(WritingOutputLanguage language) {
    static const PromptTexts chinese = buildPromptTexts();
    static const PromptTexts english = buildEnglishPromptTexts();
    // Only english selects the English set; any other value gets the Chinese one, so a language
    // added to the enumeration would need its own branch here.
    return language == WritingOutputLanguage::english ? english : chinese;
}

}  // namespace quillory::ai
