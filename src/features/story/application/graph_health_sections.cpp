/*
 * Turns already loaded story data into a scored health report of six sections, without reading or
 * writing anything itself. Each section function counts conditions over the inputs, adds at most
 * one finding per condition, and hands a base score and the findings to one shared scoring step.
 * The report's score is then the mean of the section scores, so it is computed after the last
 * section. The world graph feeds three sections: world rules, progression and factions. Node and
 * block pointers gathered on the way point into the inputs, which must stay alive and unchanged
 * until the report is built.
 */
#include "features/story/application/graph_health_sections.h"

#include "features/story/domain/chapter_numbering.h"
#include "features/story/domain/story_payload_members.h"
#include "features/story/domain/world_entry_category.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace quillory::story {
namespace {

using Severity = GraphHealthSeverity;

// Picks the report's language once for every text of the run.
class HealthTexts {
public:
    // The flag is fixed for the life of the object, and one object is passed to every section, so
    // a report cannot mix languages.
    explicit HealthTexts(bool chinese) : chinese_(chinese) {}
    // Both texts are passed at each call, so a new finding needs both. The bytes are decoded as
    // UTF-8, which the Chinese literals depend on.
    QString operator()(const char* chinese, const char* english) const {
        return QString::fromUtf8(chinese_ ? chinese : english);
    }
    // A text with counts put in its %1, %2 places.
    QString operator()(const char* chinese, const char* english, qint64 first) const {
        // Both language versions must carry the same markers, since the same numbers are put into
        // whichever one was chosen.
        return (*this)(chinese, english).arg(first);
    }
    QString operator()(const char* chinese, const char* english, qint64 first, qint64 second) const {
        // Each arg() call fills the lowest-numbered marker still left, so the first number lands
        // in %1 and the second in %2, wherever they stand in the sentence. A translation may
        // therefore reorder its markers freely.
        return (*this)(chinese, english).arg(first).arg(second);
    }
    QString operator()(const char* chinese, const char* english, qint64 first, qint64 second, qint64 third) const {
        // The chained form relies on the inserted values being plain numbers: they contain no
        // percent sign that a later arg() could take for a marker.
        return (*this)(chinese, english).arg(first).arg(second).arg(third);
    }

private:
    bool chinese_;
};

// The points one finding takes off its section. A critical finding outweighs two warnings (26
// against 24), and a warning equals four infos (12 against 12). The info case leaves the switch
// and shares the final return, so the function has a result on every path.
int healthPenalty(Severity severity) {
    switch (severity) {
        case Severity::critical:
            return 26;
        case Severity::warning:
            return 12;
        case Severity::info:
            break;
    }
    return 3;
}

// The one place where a section gets its score: base minus the penalty of each finding, kept
// within 0 to 100. With base 100, one critical and two warnings give 100 - 26 - 12 - 12 = 50. The
// penalty goes by finding, not by the count named in its text, so ten bad nodes in one finding
// cost the same as one.
GraphHealthSectionReport healthScored(QString title, QString summary, int base, std::vector<GraphHealthFinding> findings) {
    // The sum is kept unclamped while penalties are subtracted and clamped once at the end. The
    // loop must also run before findings is moved into the report.
    int score = base;
    for (const GraphHealthFinding& finding : findings) score -= healthPenalty(finding.severity);
    return GraphHealthSectionReport{.title = std::move(title),
                                    .summary = std::move(summary),
                                    .score = std::clamp(score, 0, 100),
                                    .findings = std::move(findings)};
}

// Text that is not a JSON object reads as empty.
json::Json healthObjectOf(const QString& text) {
    // Invalid JSON and valid JSON of another kind, such as an array, both become an empty object.
    // Callers can then look up keys without a check, and a damaged payload shows up as missing
    // values rather than stopping the report.
    std::optional<json::Json> parsed = json::parse(text);
    return parsed && parsed->is_object() ? std::move(*parsed) : json::Json::object();
}

// Finds the block a node refers to by scanning graph.blocks. Null means either that the node names
// no block or that the named block is not in the list; callers treat both alike. The pointer is
// into graph.blocks and is not owned by the caller.
const database::StoryBlock* healthBlockOf(const GraphHealthGraph& graph, const database::StoryGraphNode& node) {
    if (!node.blockId) return nullptr;
    for (const database::StoryBlock& block : graph.blocks) {
        if (block.id == *node.blockId) return &block;
    }
    return nullptr;
}

// The block's payload overlaid with the node's own keys.
json::Json healthResolvedPayload(const GraphHealthGraph& graph, const database::StoryGraphNode& node) {
    // The node's payload is parsed first because it is the whole answer when there is no block.
    json::Json own = healthObjectOf(node.payloadJson);
    const database::StoryBlock* block = healthBlockOf(graph, node);
    if (!block) return own;
    json::Json resolved = healthObjectOf(block->payloadJson);
    // The overlay works on top-level keys only: a nested object in the node replaces the block's
    // whole object under that key. A key present in the node wins even when its value is empty or
    // null. For example, block {a:1, b:2} with node {b:3} gives {a:1, b:3}.
    for (auto it = own.begin(); it != own.end(); ++it) resolved[it.key()] = it.value();
    return resolved;
}

// Absent text and text of nothing but whitespace count the same.
bool healthBlank(const std::optional<QString>& text) { return !text || text->trimmed().isEmpty(); }

// Folds a missing value into an empty string, so the sections can test one condition, isEmpty(),
// for both an absent and a blank member.
QString healthTrimmedOrEmpty(const json::Json& payload, std::string_view key) {
    return payloadTrimmedText(payload, key).value_or(QString());
}

// Keeps the order of bundle.nodes, which is not necessarily the display order; a caller that
// depends on order has to sort. The pointers stay valid only while that node list is unchanged.
std::vector<const database::StoryGraphNode*> healthNodesOfType(const GraphHealthGraph& graph, const QString& nodeType) {
    std::vector<const database::StoryGraphNode*> nodes;
    for (const database::StoryGraphNode& node : graph.bundle.nodes) {
        if (node.nodeType == nodeType) nodes.push_back(&node);
    }
    return nodes;
}

// The entry category of a world node, from its own payload.
WorldEntryCategory healthCategoryOf(const database::StoryGraphNode& node) {
    // The linked block is not consulted here, unlike in healthResolvedPayload. A missing or
    // non-string category is passed on as an empty name, and worldEntryCategoryFromPayload decides
    // which category that stands for.
    const json::Json own = healthObjectOf(node.payloadJson);
    const json::Json* category = json::presentMember(own, "category");
    const QString name = category && category->is_string() ? json::toQString(category->get<std::string>()) : QString();
    return worldEntryCategoryFromPayload(name);
}

// Judges the cast by its role tiers and by how many profiles have any descriptive text. It works
// from the profiles alone and reads no graph.
GraphHealthSectionReport healthCharactersSection(const GraphHealthInputs& inputs, const HealthTexts& t) {
    const auto& profiles = inputs.profiles;
    const qint64 total = static_cast<qint64>(profiles.size());
    qint64 leads = 0;
    qint64 secondary = 0;
    qint64 sparse = 0;
    for (const StoryCharacterProfile& profile : profiles) {
        if (profile.roleTier == StoryCharacterRoleTier::lead) ++leads;
        if (profile.roleTier == StoryCharacterRoleTier::secondaryLead) ++secondary;
        // One of the two texts is enough: a profile is sparse only when both its summary and its
        // story are blank.
        if (profile.summary.trimmed().isEmpty() && healthBlank(profile.story)) ++sparse;
    }
    std::vector<GraphHealthFinding> findings;
    // An empty cast also meets the next condition, since it has no lead. With the lower base of 20
    // the section comes to 20 - 26 - 12 = -18, which is clamped to 0.
    if (total == 0) {
        findings.push_back({Severity::critical, t("角色资料仍为空", "Character profiles are still empty"),
                            t("当前作品还没有沉淀任何正式角色资料，图谱很难稳定约束写作。",
                              "This work has no formal character profiles yet, so the graph can barely constrain the writing."),
                            t("先补至少 1 名主角与 2-3 名关键角色，再继续依赖图谱控制节奏与关系。",
                              "Add at least one lead and 2-3 key characters before relying on the graph for pacing and relationships.")});
    }
    if (leads == 0) {
        findings.push_back({Severity::warning, t("主角层未明确", "No lead-tier character yet"),
                            t("角色库里还没有被标记为主角层的正式角色。", "No formal character is marked as the lead tier."),
                            t("至少明确 1 名主角层角色，避免章分析和关系线抽取失去叙事中心。",
                              "Mark at least one lead so chapter analysis and relationship extraction keep a narrative center.")});
    }
    // One or two leads raise nothing; the finding starts at three. It cannot occur together with
    // the missing-lead finding.
    if (leads > 2) {
        findings.push_back({Severity::warning, t("主角层偏多", "Too many lead-tier characters"),
                            t("当前共有 %1 名主角层角色，核心叙事中心可能被稀释。",
                              "%1 characters are marked as leads, which may dilute the narrative center.", leads),
                            t("如非群像主叙事，建议收敛为 1-2 名主角层，其余转为次主或配角。",
                              "Unless this is an ensemble story, narrow it to 1-2 leads and move the rest to secondary lead or supporting.")});
    }
    // A small cast is not expected to have a secondary lead, so the check starts at four profiles.
    if (secondary == 0 && total >= 4) {
        findings.push_back({Severity::info, t("次主角层仍偏弱", "Secondary-lead tier is thin"),
                            t("正式角色数量已经扩展，但还没有明确的次主角层承接副线。",
                              "The cast has grown but no secondary lead carries the subplots."),
                            t("若作品存在稳定副线，建议补出 1-2 名次主角色，便于 bond 与节奏树协同。",
                              "If there are steady subplots, add 1-2 secondary leads so bonds and the rhythm tree work together.")});
    }
    if (sparse > 0) {
        // Sparse profiles become a warning from half the cast on, but never for a single one. With
        // 10 profiles the limit is max(2, 5) = 5, so 4 sparse are info and 5 are a warning. With 3
        // profiles integer division gives 1 and the floor of 2 applies, so 2 sparse already warn.
        const Severity severity = sparse < std::max<qint64>(2, total / 2) ? Severity::info : Severity::warning;
        findings.push_back({severity, t("角色资料偏稀疏", "Character profiles are sparse"),
                            t("%1 名正式角色缺少稳定摘要或背景描述。",
                              "%1 formal characters have no stable summary or background.", sparse),
                            t("优先补全高频角色的摘要、来历与动机，让 AI 更容易维持人物语气和行为一致性。",
                              "Fill in summaries, origins and motives for frequent characters so the AI can keep voice and behavior consistent.")});
    }
    return healthScored(t("角色资料", "Characters"),
                  t("正式角色 %1 名，主角 %2 名，次主 %3 名。", "%1 formal characters, %2 leads, %3 secondary leads.",
                    total, leads, secondary),
                  total == 0 ? 20 : 100, std::move(findings));
}

// An inclusive span of chapter numbers, counted from 1. The rhythm check stores only spans with 1
// <= startChapter <= endChapter, and its sweep depends on that.
struct HealthChapterRange {
    qint64 startChapter = 0;
    qint64 endChapter = 0;
};

// The storage number of the last body chapter; 0 without one.
qint64 healthLastBodyChapterNumber(const std::vector<database::StoryChapter>& chapters) {
    qint64 last = 0;
    for (const database::StoryChapter& chapter : chapters) {
        // sortOrder counts from 0, so the number is one higher. The maximum is taken, not a count:
        // body chapters at sortOrder 0, 1 and 4 give 5, although there are only three. The list
        // need not be sorted.
        if (chapter.kind == QStringView(ChapterNumbering::kBodyChapterKind)) last = std::max(last, chapter.sortOrder + 1);
    }
    return last;
}

// Checks that the three tiers of the tree exist, then sweeps the chapter ranges of the minor beats
// for gaps and overlaps, and finally compares the furthest covered chapter with what has been
// written.
GraphHealthSectionReport healthRhythmSection(const GraphHealthInputs& inputs, const HealthTexts& t) {
    const QString title = t("节奏树", "Rhythm tree");
    // Without a tree none of the later checks can run, so the section returns one warning on a low
    // base: 45 - 12 = 33. The early return is also what allows the optional to be dereferenced
    // below.
    if (!inputs.rhythmTree) {
        return healthScored(title, t("未创建节奏树。", "No rhythm tree created."), 45,
                      {{Severity::warning, t("节奏树尚未建立", "No rhythm tree yet"),
                        t("当前作品还没有 rhythm tree，block graph 无法承担节奏控制职责。",
                          "This work has no rhythm tree, so the block graph cannot control pacing."),
                        t("先建立至少一版主线节奏树，再让章节分析和标题生成围绕它收敛。",
                          "Create a first main-line rhythm tree so chapter analysis and title generation can converge on it.")}});
    }
    const GraphHealthGraph& graph = *inputs.rhythmTree;
    // The tiers are told apart by nodeType alone. Edges are not read, so a beat that hangs under
    // no parent still counts towards its tier.
    const qint64 roots = static_cast<qint64>(healthNodesOfType(graph, QStringLiteral("rhythm_book")).size());
    const qint64 majors = static_cast<qint64>(healthNodesOfType(graph, QStringLiteral("rhythm_major")).size());
    const std::vector<const database::StoryGraphNode*> minors = healthNodesOfType(graph, QStringLiteral("rhythm_minor"));
    std::vector<HealthChapterRange> ranges;
    qint64 invalid = 0;
    for (const database::StoryGraphNode* node : minors) {
        const database::StoryBlock* block = healthBlockOf(graph, *node);
        const json::Json payload = healthObjectOf(block ? block->payloadJson : node->payloadJson);
        const std::optional<qint64> start = payloadInteger(payload, "startChapter");
        const std::optional<qint64> end = payloadInteger(payload, "endChapter");
        // A range is rejected when either end is missing, when it starts before chapter 1 or when
        // it ends before it starts. A one-chapter beat, with start equal to end, is valid.
        // Rejected beats are counted for their own finding and kept out of the sweep, where they
        // would distort the coverage.
        if (!start || !end || *start < 1 || *end < *start) {
            ++invalid;
            continue;
        }
        ranges.push_back({*start, *end});
    }
    // The sweep below compares each range only with the furthest end seen so far, which is correct
    // only when the ranges come in order of their start.
    std::stable_sort(ranges.begin(), ranges.end(),
                     [](const HealthChapterRange& a, const HealthChapterRange& b) { return a.startChapter < b.startChapter; });
    // The last chapter covered so far. Zero means that no range has been seen, which is
    // unambiguous because valid ranges end at 1 or later.
    qint64 maxEnd = 0;
    qint64 gaps = 0;
    qint64 overlaps = 0;
    for (const HealthChapterRange& range : ranges) {
        // Ranges that merely touch leave no gap: after an end of 5 the next may start at 6. The
        // maxEnd > 0 test exempts the first range, so a tree whose first beat starts at chapter 3
        // reports no gap here. For 1-5, 4-8 and 12-15, the second range overlaps (4 <= 5) and the
        // third leaves a gap (12 > 9), so both counters end at 1.
        if (maxEnd > 0 && range.startChapter > maxEnd + 1) ++gaps;
        if (range.startChapter <= maxEnd) ++overlaps;
        // The maximum matters when one range lies inside another. After 1-10 and 2-3 the covered
        // end must stay at 10; taking 3 instead would report a false gap before a beat that starts
        // at 11.
        maxEnd = std::max(maxEnd, range.endChapter);
    }
    std::vector<GraphHealthFinding> findings;
    // Covers both no root and several roots. The count in the message tells them apart.
    if (roots != 1) {
        findings.push_back({Severity::critical, t("节奏树根节点异常", "Rhythm tree root is invalid"),
                            t("节奏树应当只有 1 个根节点，当前检测到 %1 个。",
                              "The rhythm tree should have exactly one root node; found %1.", roots),
                            t("检查种子图是否重复创建，或是否误删了根节点对应的 block。",
                              "Check whether the seed graph was created twice or the root block was deleted.")});
    }
    if (majors == 0) {
        findings.push_back({Severity::critical, t("缺少大节奏层", "No major-beat tier"),
                            t("当前节奏树还没有 major 节点，无法稳定承接长篇阶段推进。",
                              "The rhythm tree has no major nodes yet, so long-form stages cannot be carried."),
                            t("至少补齐 3-4 个大节奏阶段，再让小节奏和章节规划挂载进去。",
                              "Add 3-4 major stages, then attach minor beats and chapter plans to them.")});
    }
    // A tree without minor beats has no ranges either, so maxEnd stays 0 and any written body
    // chapter also triggers the coverage warning further down.
    if (minors.empty()) {
        findings.push_back({Severity::warning, t("缺少小节奏层", "No minor-beat tier"),
                            t("当前节奏树只有根或大节奏，无法细化到章节规划与关系事件抽取。",
                              "The rhythm tree stops at root or major level, so chapter planning and relationship events cannot be refined."),
                            t("优先给已成型的大节奏补小节奏节点，让章节规划和 bond 事件有稳定锚点。",
                              "Add minor beats under existing major stages so chapter plans and bond events have stable anchors.")});
    }
    if (invalid > 0) {
        findings.push_back({Severity::warning, t("部分小节奏缺少章节范围", "Some minor beats lack chapter ranges"),
                            t("%1 个小节奏节点没有有效的起止章节范围。",
                              "%1 minor beats have no valid start/end chapter range.", invalid),
                            t("补齐 startChapter / endChapter，让节奏树真正能反向约束章节规划与分析范围。",
                              "Fill in startChapter / endChapter so the rhythm tree can constrain chapter planning and analysis scope.")});
    }
    if (gaps > 0) {
        findings.push_back({Severity::warning, t("小节奏覆盖存在断层", "Minor-beat coverage has gaps"),
                            t("当前检测到 %1 处章节范围空档，小节奏对正文的覆盖不连续。",
                              "Found %1 gaps in chapter coverage; minor beats do not cover the text continuously.", gaps),
                            t("补齐中间缺口，避免章节进入“无节奏锚点”的灰区。",
                              "Close the gaps so no chapter falls into an unanchored gray zone.")});
    }
    if (overlaps > 0) {
        findings.push_back({Severity::warning, t("小节奏章节范围重叠", "Minor-beat ranges overlap"),
                            t("当前检测到 %1 处小节奏章节范围交叠，后续分析会出现归属歧义。",
                              "Found %1 overlapping minor-beat ranges, which makes attribution ambiguous later.", overlaps),
                            t("收紧相邻小节奏的章节边界，保持每章只被一个主小节奏稳定承接。",
                              "Tighten adjacent ranges so each chapter belongs to one primary beat.")});
    }
    // Beats cover body chapters only, so prefaces, appendices and the gaps a
    // deletion leaves do not count: the last body chapter's number does.
    const qint64 lastBody = healthLastBodyChapterNumber(inputs.chapters);
    // Compares chapter numbers, not amounts: ranges that reach chapter 12 with a last body chapter
    // 15 raise the warning, while gaps before chapter 12 are left to the gap finding. With no body
    // chapter there is nothing to cover, and the check is skipped.
    if (lastBody > 0 && maxEnd < lastBody) {
        findings.push_back({Severity::warning, t("已写章节超出节奏树覆盖", "Drafted chapters exceed rhythm coverage"),
                            t("正文已写到第 %1 章，但节奏树当前只稳定覆盖到第 %2 章。",
                              "The draft has %1 chapters but the rhythm tree only covers up to chapter %2.", lastBody,
                              maxEnd),
                            t("继续写作前先把后续章节挂进节奏树，否则 AI 会失去稳定的节奏约束来源。",
                              "Attach the following chapters to the rhythm tree before writing on, or the AI loses its pacing anchor.")});
    }
    // The counterpart for a work with a planned length but no chapters at all. maxEnd is 0 only
    // when no minor beat has a valid range. It never joins the coverage warning above, since that
    // one needs at least one body chapter.
    if (inputs.chapters.empty() && inputs.work.plannedChapterCount.value_or(0) > 0 && maxEnd == 0) {
        findings.push_back({Severity::info, t("节奏树尚未落到章节编号", "Rhythm tree is not mapped to chapter numbers"),
                            t("作品已有规划，但小节奏暂未绑定明确章节范围。",
                              "The work has a plan, but minor beats are not bound to chapter ranges."),
                            t("在正式批量标题或章节规划前，先给小节奏标出章节区间。",
                              "Mark chapter ranges on minor beats before batch titles or chapter planning.")});
    }
    return healthScored(title,
                  t("根节点 %1 个，大节奏 %2 个，小节奏 %3 个。", "%1 root, %2 major, %3 minor nodes.", roots, majors,
                    static_cast<qint64>(minors.size())),
                  100, std::move(findings));
}

// Works in two passes over the bond graph: the columns give the characters present, the events
// give the columns in use and the quality counts. Both sets are then matched against the columns
// and the profiles. One event can add to several counts at once.
GraphHealthSectionReport healthRelationshipSection(const GraphHealthInputs& inputs, const HealthTexts& t) {
    const QString title = t("关系线", "Relationships");
    // A missing bond graph is treated as far milder than a missing rhythm tree: 80 - 3 = 77
    // against 33.
    if (!inputs.bond) {
        return healthScored(title, t("未创建 bond 图。", "No bond graph created."), 80,
                      {{Severity::info, t("关系线尚未建立", "No relationship graph yet"),
                        t("当前作品还没有人物关系图，关系只能依赖正文与角色资料推断。",
                          "This work has no relationship graph, so relationships can only be inferred from the prose and profiles."),
                        t("当主角与关键次主角关系开始成型后，再补关系线会更高效，不必为零散事件强行建图。",
                          "Add the graph once the lead and key secondary leads settle, instead of forcing it for scattered events.")}});
    }
    const GraphHealthGraph& graph = *inputs.bond;
    const qint64 anchors = static_cast<qint64>(healthNodesOfType(graph, QStringLiteral("bond_protagonist")).size());
    const std::vector<const database::StoryGraphNode*> columns = healthNodesOfType(graph, QStringLiteral("bond_character"));
    const std::vector<const database::StoryGraphNode*> events = healthNodesOfType(graph, QStringLiteral("bond_event"));
    // Holds character block ids, to be compared with the profiles. It must not be mixed up with
    // columnsWithEvents, which holds the graph node ids of columns.
    QSet<QString> columnCharacters;
    for (const database::StoryGraphNode* column : columns) {
        // A column without a character id adds nothing to the set, but it still counts as a column
        // in the summary and in the checks on columns.
        const QString characterId = healthTrimmedOrEmpty(healthResolvedPayload(graph, *column), "characterBlockId");
        if (!characterId.isEmpty()) columnCharacters.insert(characterId);
    }
    QSet<QString> columnsWithEvents;
    qint64 unanchored = 0;
    qint64 stale = 0;
    qint64 thin = 0;
    for (const database::StoryGraphNode* event : events) {
        const json::Json payload = healthResolvedPayload(graph, *event);
        const QString columnId = healthTrimmedOrEmpty(payload, "characterGraphNodeId");
        if (!columnId.isEmpty()) columnsWithEvents.insert(columnId);
        // An event with an empty rhythmNodeId is unanchored. Only the presence of the id is tested
        // here; whether it leads to a beat is not looked up in the rhythm tree.
        if (healthTrimmedOrEmpty(payload, "rhythmNodeId").isEmpty()) ++unanchored;
        // Staleness is read from the status stored with the event, so this count is only as
        // current as that value. The match is exact and case-sensitive.
        if (healthTrimmedOrEmpty(payload, "rhythmPointStatus") == u"invalid") ++stale;
        const database::StoryBlock* block = healthBlockOf(graph, *event);
        // Either text will do: an event is thin only when its payload has no description and its
        // block is missing or has a blank summary.
        if (healthTrimmedOrEmpty(payload, "description").isEmpty() && (!block || block->summary.trimmed().isEmpty())) ++thin;
    }
    // The count runs over the columns, so an id in the set that belongs to no column has no effect
    // on the result.
    const qint64 silentColumns = std::count_if(columns.begin(), columns.end(), [&](const database::StoryGraphNode* column) {
        return !columnsWithEvents.contains(column->id);
    });
    // Counts leads and secondary leads whose block id is in no column. Profiles of the other tiers
    // are left out, since they are not expected in this graph.
    const qint64 missingCore =
        std::count_if(inputs.profiles.begin(), inputs.profiles.end(), [&](const StoryCharacterProfile& profile) {
            return (profile.roleTier == StoryCharacterRoleTier::lead ||
                    profile.roleTier == StoryCharacterRoleTier::secondaryLead) &&
                   !columnCharacters.contains(profile.characterBlockId);
        });
    std::vector<GraphHealthFinding> findings;
    // As with the rhythm root, zero and several anchors are one finding, and the number in the
    // text shows which it is.
    if (anchors != 1) {
        findings.push_back({Severity::critical, t("关系线主角锚点异常", "Relationship lead anchor is invalid"),
                            t("bond 图应当只有 1 个主角锚点，当前检测到 %1 个。",
                              "The bond graph should have exactly one lead anchor; found %1.", anchors),
                            t("确认主角 lane 唯一，避免事件和角色列无法稳定围绕同一叙事中心展开。",
                              "Keep a single lead lane so events and character columns stay around one narrative center.")});
    }
    if (columns.empty()) {
        findings.push_back({Severity::warning, t("关系线缺少关键次主角列", "No key secondary-lead columns"),
                            t("当前 bond 图还没有任何角色列，无法沉淀“主角 - 关键次主角”的重大事件。",
                              "The bond graph has no character columns yet, so lead-to-secondary major events cannot be recorded."),
                            t("只补真正影响主线的关键次主角色列，保持关系线克制而有密度。",
                              "Add only the secondary leads that really shape the main line, keeping the graph dense but restrained.")});
    }
    if (silentColumns > 0) {
        findings.push_back({Severity::info, t("部分角色列还未沉淀事件", "Some character columns have no events"),
                            t("%1 条角色列暂时还没有关系大事件。",
                              "%1 character columns have no major relationship event yet.", silentColumns),
                            t("没有重大事件时不用硬补，等真正影响关系走向的节点出现后再沉淀。",
                              "Do not force it; record events when they actually change the relationship.")});
    }
    if (unanchored > 0) {
        findings.push_back({Severity::warning, t("关系事件缺少节奏锚点", "Relationship events lack rhythm anchors"),
                            t("%1 个 bond 事件尚未挂到小节奏节点上。", "%1 bond events are not attached to minor beats.",
                              unanchored),
                            t("优先把重大关系事件锚到对应小节奏，保持关系线与节奏树同频。",
                              "Anchor major relationship events to their beats so the bond line and rhythm tree stay in step.")});
    }
    if (stale > 0) {
        findings.push_back({Severity::warning, t("关系事件存在失效锚点", "Relationship events have stale anchors"),
                            t("%1 个 bond 事件引用了已失效的节奏锚点。",
                              "%1 bond events point at anchors that no longer exist.", stale),
                            t("检查节奏树改动后的事件归属，必要时重新锚定到当前有效的小节奏节点。",
                              "Re-check ownership after rhythm-tree edits and re-anchor to a valid beat when needed.")});
    }
    if (thin > 0) {
        findings.push_back({Severity::info, t("关系事件说明偏空", "Relationship event descriptions are thin"),
                            t("%1 个 bond 事件缺少稳定描述，后续复用价值偏低。",
                              "%1 bond events lack a stable description, so they are harder to reuse.", thin),
                            t("只补高价值事件的摘要与影响，不必把所有互动都写成 event。",
                              "Describe only high-value events; not every interaction needs to be an event.")});
    }
    // With no columns at all, each core character would be missing, and the warning about absent
    // columns already says so. The first condition keeps that from being charged twice.
    if (!columns.empty() && missingCore > 0) {
        findings.push_back({Severity::info, t("部分核心角色尚未进入关系线", "Some core characters are missing from the graph"),
                            t("%1 名核心角色还没有进入 bond 图。", "%1 core characters are not in the bond graph.",
                              missingCore),
                            t("只有当角色与主角形成持续关系张力时再进入 bond 图，避免关系线膨胀。",
                              "Add them once they create sustained tension with the lead, so the graph does not bloat.")});
    }
    return healthScored(title,
                  t("主角锚点 %1 个，角色列 %2 条，事件 %3 个。", "%1 lead anchor, %2 character columns, %3 events.",
                    anchors, static_cast<qint64>(columns.size()), static_cast<qint64>(events.size())),
                  100, std::move(findings));
}

// Splits the world_rule nodes into formal rules and synced constraints, and judges completeness
// and authorship for the formal ones only.
GraphHealthSectionReport healthWorldRulesSection(const GraphHealthInputs& inputs, const HealthTexts& t) {
    const QString title = t("世界规则", "World rules");
    // Without a graph the score is 82 - 3 = 79. A graph that exists but holds no formal rule gets
    // a critical finding and scores lower, 100 - 26 = 74.
    if (!inputs.world) {
        return healthScored(title, t("未创建 world 图。", "No world graph created."), 82,
                      {{Severity::info, t("世界观图尚未建立", "No world graph yet"),
                        t("当前作品还没有 world 图，世界规则只能散落在正文或章节分析里。",
                          "This work has no world graph, so world rules only live in the prose or chapter analysis."),
                        t("当设定已经影响节奏、战力或势力逻辑时，再集中沉淀世界规则最划算。",
                          "Consolidate world rules once the lore starts affecting pacing, power or factions.")}});
    }
    const GraphHealthGraph& graph = *inputs.world;
    qint64 formal = 0;
    qint64 synced = 0;
    qint64 incomplete = 0;
    qint64 authored = 0;
    for (const database::StoryGraphNode* node : healthNodesOfType(graph, QStringLiteral("world_rule"))) {
        const json::Json payload = healthResolvedPayload(graph, *node);
        // A non-empty constraintKind marks a synced constraint. The continue must come before the
        // counters below, or synced entries would be counted as incomplete or as authored rules.
        if (!healthTrimmedOrEmpty(payload, "constraintKind").isEmpty()) {
            ++synced;
            continue;
        }
        ++formal;
        const database::StoryBlock* block = healthBlockOf(graph, *node);
        // Content and summary are both required here, unlike the either-or test for bond events. A
        // rule without a linked block has no summary to show, so it counts as incomplete even when
        // its payload has content.
        if (healthTrimmedOrEmpty(payload, "content").isEmpty() || !block || block->summary.trimmed().isEmpty()) ++incomplete;
        const std::optional<QString> ownSource = payloadText(payload, "sourceType");
        // The source in the resolved payload takes precedence, and the block's own field is used
        // only when the payload gives none. With neither, the source is empty and the rule is not
        // counted as authored.
        const QString source = (ownSource ? *ownSource : block ? block->sourceType : QString()).trimmed();
        // Rules from the AI count as authored alongside those of the user; any other source does
        // not.
        if (source == u"user" || source == u"ai") ++authored;
    }
    std::vector<GraphHealthFinding> findings;
    // The two branches exclude each other, so a graph without formal rules gets the critical
    // finding alone. One or two rules give the warning, and three satisfy the check.
    if (formal == 0) {
        findings.push_back({Severity::critical, t("世界图只有空壳或约束引用", "World graph has no real rules"),
                            t("当前 world 图还没有任何正式世界规则，无法对正文和分析形成可靠边界。",
                              "The world graph has no formal world rule, so it cannot bound the draft or the analysis."),
                            t("至少先沉淀 3 条核心规则：力量边界、世界逻辑、关键禁忌或制度。",
                              "Start with three core rules: power limits, world logic, and key taboos or institutions.")});
    } else if (formal <= 2) {
        findings.push_back({Severity::warning, t("世界规则仍偏少", "Too few world rules"),
                            t("当前只有 %1 条正式世界规则，约束密度偏低。",
                              "Only %1 formal world rules; the constraint density is low.", formal),
                            t("优先补“最容易写崩”的规则，而不是机械堆设定条目。",
                              "Add the rules most likely to break the story instead of piling up entries.")});
    }
    if (incomplete > 0) {
        findings.push_back({Severity::warning, t("部分世界规则信息不完整", "Some world rules are incomplete"),
                            t("%1 条 world rule 缺少内容或摘要。", "%1 world rules have no content or summary.", incomplete),
                            t("给规则写清“规则本身 + 为什么重要”，这样 AI 更容易真正遵守它。",
                              "State the rule plus why it matters so the AI can actually follow it.")});
    }
    // Needs strictly more synced entries than formal ones: 3 formal and 4 synced raise it, 3 and 3
    // do not. The formal > 0 test leaves a graph of synced entries alone to the critical finding
    // above.
    if (formal > 0 && formal < synced) {
        findings.push_back({Severity::info, t("世界图以联动约束为主", "World graph is dominated by synced constraints"),
                            t("当前 world 图里自动同步的势力/战力约束比显式世界规则更多。",
                              "Auto-synced faction and power constraints outnumber explicit world rules."),
                            t("保持可以，但最好确保核心世界规则不是被自动约束信息淹没。",
                              "That is fine, but make sure core rules are not drowned out by synced data.")});
    }
    // Raised only when not a single formal rule is authored; one is enough to silence it.
    if (formal > 0 && authored == 0) {
        findings.push_back({Severity::info, t("缺少作者主动沉淀的规则", "Few author-defined rules"),
                            t("当前 world 图主要依赖系统内置或自动同步内容，作者主动制定的规则还偏少。",
                              "The world graph mostly relies on built-in or synced content; author-defined rules are few."),
                            t("补几条你最在意的“不能乱改”的规则，图谱约束会更稳。",
                              "Add a few rules you refuse to break to make the graph steadier.")});
    }
    return healthScored(title,
                  t("正式规则 %1 条，联动约束 %2 条。", "%1 formal rules, %2 synced constraints.", formal, synced), 100,
                  std::move(findings));
}

// Returns an empty list when there is no world graph, so a non-empty result proves that the
// optional is set. The progression and faction checks rely on this when they dereference
// inputs.world after their early returns. Synced constraints are not filtered out here, unlike in
// the world rules check.
std::vector<const database::StoryGraphNode*> healthWorldEntriesOf(const std::optional<GraphHealthGraph>& world,
                                                            WorldEntryCategory category) {
    std::vector<const database::StoryGraphNode*> entries;
    if (!world) return entries;
    for (const database::StoryGraphNode* node : healthNodesOfType(*world, QStringLiteral("world_rule"))) {
        if (healthCategoryOf(*node) == category) entries.push_back(node);
    }
    return entries;
}

// Treats the growth entries of the world graph as a ladder ordered by sortOrder and checks that
// its power values rise and its names differ.
GraphHealthSectionReport healthProgressionSection(const GraphHealthInputs& inputs, const HealthTexts& t) {
    const QString title = t("战力 / 能力", "Progression");
    std::vector<const database::StoryGraphNode*> stages = healthWorldEntriesOf(inputs.world, WorldEntryCategory::growth);
    // A missing world graph and a graph without growth entries end here alike, with 85 - 3 = 82.
    if (stages.empty()) {
        return healthScored(title, t("成长体系暂无阶段。", "No progression stages yet."), 85,
                      {{Severity::info, t("成长体系还没有内容", "Progression ladder is empty"),
                        t("世界设定的「成长体系」分类是空的，人物成长和能力边界只能靠正文描述。",
                          "The Progression category in world settings is empty, so growth and power limits live only in the prose."),
                        t("如果战力或能力成长是作品核心卖点，建议在成长体系里补出阶段阶梯。",
                          "If power growth is a selling point, add a staged ladder to Progression.")}});
    }
    // The value checks compare neighbours, so the stages must be in ladder order first. Stages
    // with equal sortOrder keep the order they have in the graph, which makes repeated runs give
    // the same counts.
    std::stable_sort(stages.begin(), stages.end(), [](const database::StoryGraphNode* a, const database::StoryGraphNode* b) {
        return a->sortOrder < b->sortOrder;
    });
    // Starts below zero so that a first value of 0 or more counts neither as a repeat nor as a
    // decrease.
    qint64 previous = -1;
    qint64 duplicateValues = 0;
    qint64 decreases = 0;
    qint64 duplicateNames = 0;
    QSet<QString> names;
    for (const database::StoryGraphNode* stage : stages) {
        // A stage without a powerValue is passed over and leaves previous as it was, so its
        // neighbours are compared with each other: 10, none, 10 counts one repeat. Values 10, 30,
        // 20, 25 count one decrease, because 25 is compared with 20 and not with the earlier peak
        // of 30.
        if (const std::optional<qint64> value = payloadInteger(healthResolvedPayload(*inputs.world, *stage), "powerValue")) {
            if (*value == previous) ++duplicateValues;
            if (*value < previous) ++decreases;
            previous = *value;
        }
        const QString name = stage->label.trimmed();
        // Unnamed stages are left out of the name check, so several of them are not reported as
        // sharing a name. Their power values have been compared by then.
        if (name.isEmpty()) continue;
        // Counts the repeats after the first use, so a name used three times adds 2. The
        // comparison is on the trimmed label and is case-sensitive.
        if (names.contains(name)) ++duplicateNames;
        names.insert(name);
    }
    const qint64 count = static_cast<qint64>(stages.size());
    std::vector<GraphHealthFinding> findings;
    if (count < 4) {
        findings.push_back({Severity::warning, t("战力阶段偏少", "Too few progression stages"),
                            t("成长体系只有 %1 个阶段条目，成长梯度可能过粗。",
                              "Progression has only %1 stages, which may be too coarse.", count),
                            t("除非是极短篇，否则建议至少保留 4-6 个可辨识阶段。",
                              "Unless this is a very short piece, keep at least 4-6 distinguishable stages.")});
    }
    if (decreases > 0) {
        findings.push_back({Severity::critical, t("战力数值顺序倒挂", "Power values are out of order"),
                            t("当前检测到 %1 处阶段 powerValue 递减，成长阶梯已经失真。",
                              "Found %1 places where powerValue decreases, so the ladder is distorted.", decreases),
                            t("修正相邻阶段的战力值顺序，保证成长方向单调递增。",
                              "Fix adjacent power values so growth is monotonic.")});
    }
    if (duplicateValues > 0) {
        findings.push_back({Severity::warning, t("战力阶段数值重复", "Duplicate power values"),
                            t("当前检测到 %1 处相邻阶段 powerValue 相同。",
                              "Found %1 adjacent stages sharing the same powerValue.", duplicateValues),
                            t("如果阶段语义不同，最好也保留清晰的能力跨度，避免图谱失去辨识度。",
                              "If the stages mean different things, keep a clear gap so the graph stays distinguishable.")});
    }
    if (duplicateNames > 0) {
        findings.push_back({Severity::info, t("战力阶段命名重复", "Duplicate stage names"),
                            t("当前有 %1 个重复的阶段名称。", "%1 stage names are duplicated.", duplicateNames),
                            t("命名不必花哨，但最好保证每个阶段可被稳定区分。",
                              "Names need not be fancy, but each stage should be distinguishable.")});
    }
    return healthScored(title, t("阶段节点 %1 个。", "%1 stage nodes.", count), 100, std::move(findings));
}

// Takes regions and factions from the world entries and uses the graph's contains edges to see
// which factions are placed and which regions are filled.
GraphHealthSectionReport healthFactionsSection(const GraphHealthInputs& inputs, const HealthTexts& t) {
    const QString title = t("势力格局", "Factions");
    const std::vector<const database::StoryGraphNode*> regions = healthWorldEntriesOf(inputs.world, WorldEntryCategory::region);
    const std::vector<const database::StoryGraphNode*> factions =
        healthWorldEntriesOf(inputs.world, WorldEntryCategory::faction);
    // Returns only when both kinds are missing. Past this point at least one entry exists, so the
    // world graph is set, and the two findings on a single missing kind cannot appear together.
    if (regions.empty() && factions.empty()) {
        return healthScored(title, t("地域 / 势力暂无内容。", "No regions or factions yet."), 85,
                      {{Severity::info, t("势力格局还没有内容", "Faction layout is empty"),
                        t("世界设定的「地域」与「势力」分类都是空的，阵营格局只散落在正文里。",
                          "Both Regions and Organizations in world settings are empty, so the faction layout only lives in the prose."),
                        t("如果多阵营博弈已经成为主线压力源，建议先补 1-3 个地域，再把关键势力挂上去。",
                          "If faction rivalry drives the main line, add 1-3 regions first and attach the key factions.")}});
    }
    const GraphHealthGraph& graph = *inputs.world;
    QHash<QString, qint64> children;
    QSet<QString> withParent;
    qint64 edges = 0;
    for (const database::StoryGraphEdge& edge : graph.bundle.edges) {
        // Other edge types say nothing about membership and would inflate both the lookups and the
        // edge count in the summary.
        if (edge.edgeType != u"contains") continue;
        ++edges;
        // operator[] creates the entry with 0 on first use, so the increment needs no prior check.
        ++children[edge.fromNodeId];
        withParent.insert(edge.toNodeId);
    }
    qint64 unassigned = 0;
    qint64 thin = 0;
    for (const database::StoryGraphNode* faction : factions) {
        // A faction is placed once some contains edge leads to it. With no such edges each faction
        // is unassigned, which is still a single finding: three unplaced factions and no region
        // cost 26 + 12, giving 62 if all of them have content.
        if (!withParent.contains(faction->id)) ++unassigned;
        if (healthTrimmedOrEmpty(healthResolvedPayload(graph, *faction), "content").isEmpty()) ++thin;
    }
    const qint64 emptyShells = std::count_if(regions.begin(), regions.end(), [&](const database::StoryGraphNode* region) {
        // value() gives 0 for a region that was never the start of a contains edge and, unlike
        // operator[], adds nothing to the hash.
        return children.value(region->id) == 0;
    });
    std::vector<GraphHealthFinding> findings;
    if (regions.empty()) {
        findings.push_back({Severity::critical, t("势力缺少地域层", "Factions lack a region layer"),
                            t("当前还没有地域条目，势力无法形成空间化格局。",
                              "There are no regions yet, so factions cannot form a spatial layout."),
                            t("至少先把势力分布到 1-3 个关键地域，再继续扩展势力条目。",
                              "Spread factions across 1-3 key regions before adding more.")});
    }
    // With regions but no factions and no contains edges, the regions are also reported as empty
    // shells, so the section comes to 100 - 12 - 3 = 85.
    if (factions.empty()) {
        findings.push_back({Severity::warning, t("地域下还没有势力", "Regions have no factions"),
                            t("当前有地域条目，但没有任何势力条目。", "Regions exist but there are no factions."),
                            t("只补对当前主线有影响的关键势力，保持密度高于数量。",
                              "Add only the factions that affect the main line; density beats count.")});
    }
    if (unassigned > 0) {
        findings.push_back({Severity::warning, t("部分势力未归属地域", "Some factions have no region"),
                            t("%1 个势力条目还没有归属地域，会落在「未归属」分组。",
                              "%1 factions have no region and fall into the unassigned group.", unassigned),
                            t("在势力表单里指定所属地域，避免世界图与章节分析失去空间对应关系。",
                              "Set the region in the faction form so the world graph and chapter analysis keep spatial context.")});
    }
    if (emptyShells > 0) {
        findings.push_back({Severity::info, t("部分地区仍是空壳", "Some regions are empty shells"),
                            t("%1 个地域条目暂时还没有挂势力。", "%1 regions have no factions yet.", emptyShells),
                            t("如果该地域暂时不参与主线，可以先保留；否则建议补 1 个代表势力承接剧情。",
                              "Keep them if they are off the main line; otherwise add one representative faction.")});
    }
    if (thin > 0) {
        findings.push_back({Severity::info, t("部分势力资料偏空", "Some faction profiles are thin"),
                            t("%1 个势力条目还没有正文内容。", "%1 factions have no body content.", thin),
                            t("至少补出势力定位与关键人物，便于全书分析保留真正重要的阵营。",
                              "Add positioning and key figures so full-book analysis keeps the factions that matter.")});
    }
    return healthScored(title,
                  t("地域 %1 个，势力 %2 个，归属边 %3 条。", "%1 regions, %2 factions, %3 membership edges.",
                    static_cast<qint64>(regions.size()), static_cast<qint64>(factions.size()), edges),
                  100, std::move(findings));
}

}  // namespace

// The plain mean of the section scores, with equal weight for each, rounded to the nearest whole
// number. Since each section is within 0 to 100, so is the result.
int graphHealthReportScore(const std::vector<GraphHealthSectionReport>& sections) {
    // Keeps the division below from having a zero divisor; nothing checked counts as nothing
    // wrong.
    if (sections.empty()) return 100;
    const int sum = std::accumulate(sections.begin(), sections.end(), 0,
                                    [](int total, const GraphHealthSectionReport& section) { return total + section.score; });
    // The division is done in floating point so that the fraction survives until rounding; integer
    // division would always round down. A work with no data at all has sections of 0, 33, 77, 79,
    // 82 and 82, a sum of 353, and 353 / 6 = 58.83 becomes 59.
    return static_cast<int>(std::lround(static_cast<double>(sum) / static_cast<double>(sections.size())));
}

// The sections do not depend on one another's results, so their order here decides only the order
// in the report. An added section also changes the weight of the others in the mean.
GraphHealthReport buildGraphHealthReport(const GraphHealthInputs& inputs, bool chinese) {
    const HealthTexts texts(chinese);
    GraphHealthReport report;
    report.sections.push_back(healthCharactersSection(inputs, texts));
    report.sections.push_back(healthRhythmSection(inputs, texts));
    report.sections.push_back(healthRelationshipSection(inputs, texts));
    report.sections.push_back(healthWorldRulesSection(inputs, texts));
    report.sections.push_back(healthProgressionSection(inputs, texts));
    report.sections.push_back(healthFactionsSection(inputs, texts));
    report.score = graphHealthReportScore(report.sections);
    return report;
}

}  // namespace quillory::story
