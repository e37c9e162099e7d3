/*
 * Holds the built-in power ladders and looks them up by id. pgtBuild writes the table through
 * pgtLadder, powerGraphTemplates keeps the single built copy, and findPowerTemplateOrDefault
 * searches that copy. The returned references therefore stay valid for the life of the program.
 */
#include "features/story/domain/power_graph_templates.h"

#include <QStringList>

namespace quillory::story {
namespace {

// Pairs the n-th name with the n-th value, so both lists must have the same length and order.
PowerGraphTemplate pgtLadder(const char* id, const char* name, const char* description, const char* names,
                             std::vector<int> values) {
    // One space separates two names. A name cannot contain a space, and a doubled space would add
    // a stage with an empty name.
    const QStringList stageNames = QString::fromUtf8(names).split(u' ');
    PowerGraphTemplate ladder{.templateId = QString::fromUtf8(id),
                              .displayName = QString::fromUtf8(name),
                              .description = QString::fromUtf8(description),
                              .referenceWorks = QString(),
                              .stages = {}};
    for (qsizetype i = 0; i < stageNames.size(); ++i) {
        // With fewer values than names, at() throws std::out_of_range while the table is being
        // built; surplus values would be ignored.
        ladder.stages.push_back({stageNames.at(i), values.at(static_cast<size_t>(i)), std::nullopt});
    }
    return ladder;
}

// The first entry is the fallback for unknown ids, so moving another ladder to the top changes the
// default.
std::vector<PowerGraphTemplate> pgtBuild() {
    return {
        pgtLadder("xiuxian-classic", "修仙九境", "从炼气到渡劫的经典修炼境界",
                  "炼气期 筑基期 金丹期 元婴期 化神期 炼虚期 合体期 大乘期 渡劫期", {1, 8, 18, 33, 55, 70, 82, 93, 100}),
        pgtLadder("battle-qi", "十重气境", "以呼吸凝气划分的十个层次",
                  "初息 凝息 聚元 化元 通脉 归脉 凝罡 化罡 破虚 归一", {1, 10, 20, 30, 42, 55, 68, 80, 91, 100}),
        pgtLadder("perfect-realms", "十境修心", "由开窍到无极的心性阶梯",
                  "启灵 开窍 淬体 明心 见性 照神 合道 通玄 归真 无极", {1, 11, 22, 33, 44, 56, 67, 78, 89, 100}),
        pgtLadder("soul-ring", "十一重光", "以光芒层次标记的魂力等级",
                  "萤光 烛光 月光 星光 霞光 晨光 日光 天光 极光 圣光 源光", {1, 8, 16, 25, 34, 43, 53, 63, 74, 87, 100}),
        pgtLadder("palace-ranks", "后宫位分", "从秀女到皇后的宫廷品级", "秀女 答应 常在 贵人 嫔 妃 贵妃 皇贵妃 皇后",
                  {1, 10, 22, 35, 48, 62, 76, 88, 100}),
        pgtLadder("martial-path", "武道八境", "从外劲到神境的武者进阶", "外劲 内劲 化劲 先天 宗师 大宗师 天人境 神境",
                  {1, 12, 26, 40, 56, 72, 86, 100}),
        pgtLadder("ability-evolution", "异能评级", "F 到 SSS 的异能等级", "F级 E级 D级 C级 B级 A级 S级 SS级 SSS级",
                  {1, 8, 18, 33, 50, 68, 82, 93, 100}),
        pgtLadder("gene-evolution", "基因进化", "从普通人到新人类的进化阶段",
                  "普通人 觉醒者 进化者 变异体 完美体 超体 主宰 新人类", {1, 10, 22, 38, 56, 72, 86, 100}),
        pgtLadder("esports-rank", "天梯段位", "竞技排位的段位阶梯", "青铜 白银 黄金 铂金 钻石 大师 宗师 王者",
                  {1, 12, 25, 40, 58, 74, 88, 100}),
        pgtLadder("points-power", "积分强化", "以积分兑换的强化层级", "普通 强化 超凡 传奇 史诗 神话 超脱",
                  {1, 14, 28, 44, 62, 80, 100}),
        pgtLadder("evidence-ladder", "证据阶梯", "从传闻到定案的证据分量", "传闻 旁证 档案原件 现场铁证 公开听证 正式立案 定案公开",
                  {1, 18, 34, 52, 70, 86, 100}),
    };
}

}  // namespace

const std::vector<PowerGraphTemplate>& powerGraphTemplates() {
    // Built on the first call and kept; C++ makes this initialisation run once even when threads
    // race to it.
    static const std::vector<PowerGraphTemplate> templates = pgtBuild();
    return templates;
}

const PowerGraphTemplate& findPowerTemplateOrDefault(QStringView templateId) {
    for (const PowerGraphTemplate& candidate : powerGraphTemplates()) {
        if (candidate.templateId == templateId) {
            return candidate;
        }
    }
    // Needs a non-empty table. An id in other letter case, such as "Soul-Ring", also ends here and
    // gets "xiuxian-classic".
    return powerGraphTemplates().front();
}

// The second stage of the first ladder gives "筑基期（战力 8/100）".
QString powerStageSeedText(const PowerStageTemplate& stage) {
    return stage.name + QStringLiteral("（战力 ") + QString::number(stage.powerValue) + QStringLiteral("/100）");
}

}  // namespace quillory::story
