/*
 * Holds the built-in story templates as one constant list and answers questions about it: which
 * entry an id names, how an axis is spelled, and how few chapters a stage or a whole template
 * needs. The list is built once, on the first call that asks for it, and later calls share it by
 * const reference. Lookup by id searches that same list and falls back to its first entry, so the
 * order of the entries matters. The two minimum counts depend only on the stages and beats handed
 * in, and so work just as well for a template that is not in the list.
 */
#include "features/story/domain/rhythm_tree_templates.h"

#include <algorithm>
#include <numeric>

namespace quillory::story {
namespace {

using RhythmSeedBeat = RhythmMinorTemplate;
using RhythmSeedStage = RhythmMajorTemplate;

// Returns the list by value for rhythmTreeTemplates, which keeps the single copy. Entries are
// written by position: id, name, axis, description and stages; a stage is title, summary, number
// and beats; a beat is title, summary and number. Neighbouring strings share one type, so swapping
// a title with its summary still compiles and shows up only as misplaced text. RhythmSeedStage and
// RhythmSeedBeat are mere aliases of RhythmMajorTemplate and RhythmMinorTemplate, which means no
// conversion happens between what is written here and what callers read.
std::vector<RhythmTreeTemplate> buildRhythmTreeTemplates() {
    // The numbers follow two patterns. In the first six entries the beats add up to their stage
    // and the stages to 100: territory-xianxia opens with 4 + 4 + 5 + 5 = 18, and its stages give
    // 18 + 24 + 28 + 30 = 100. Changing one of these numbers means balancing its siblings to keep
    // the totals. From awakening-modern on there is no such sum; its first stage has the number 3
    // and five beats of 2 each. Code that reads the list therefore can't derive a stage's number
    // from its beats, or the reverse.
    return {
        {QStringLiteral("territory-xianxia"),
         QStringLiteral("地域升级：凡土到星海"),
         RhythmTreeAxis::territory,
         QStringLiteral("适合仙侠、玄幻、科幻等以地图扩张推动爽点的长篇。"),
         {RhythmSeedStage{
              QStringLiteral("乡土起势"),
              QStringLiteral("主角从熟悉的小地方出发，完成身份觉醒与第一轮冲突。"),
              18,
              {RhythmSeedBeat{QStringLiteral("泥巴村"), QStringLiteral("日常、缺口与天赋端倪。"), 4},
               RhythmSeedBeat{QStringLiteral("县城风波"), QStringLiteral("第一次进入更大秩序。"), 4},
               RhythmSeedBeat{QStringLiteral("宗门试炼"), QStringLiteral("规则筛选与同辈竞争。"), 5},
               RhythmSeedBeat{QStringLiteral("边境危机"), QStringLiteral("旧地图的最终压力。"), 5}}},
          RhythmSeedStage{
              QStringLiteral("王朝江湖"),
              QStringLiteral("势力变多，主角从个人求生进入组织与名望竞争。"),
              24,
              {RhythmSeedBeat{QStringLiteral("凤舞城"), QStringLiteral("资源、盟友和明面规则登场。"), 5},
               RhythmSeedBeat{QStringLiteral("鬼影派"), QStringLiteral("暗线敌人与代价浮出。"), 5},
               RhythmSeedBeat{QStringLiteral("王都大比"), QStringLiteral("集中展示成长与排名。"), 7},
               RhythmSeedBeat{QStringLiteral("旧案反噬"), QStringLiteral("早期选择引发连锁后果。"), 7}}},
          RhythmSeedStage{
              QStringLiteral("九州争鸣"),
              QStringLiteral("地图升级到多区域格局，主线进入阵营、秘境与历史谜团。"),
              28,
              {RhythmSeedBeat{QStringLiteral("南荒秘境"), QStringLiteral("探索未知规则。"), 6},
               RhythmSeedBeat{QStringLiteral("北境盟约"), QStringLiteral("合作与背叛交错。"), 6},
               RhythmSeedBeat{QStringLiteral("中州问鼎"), QStringLiteral("正面对抗主流秩序。"), 8},
               RhythmSeedBeat{QStringLiteral("古战场回声"), QStringLiteral("揭示世界旧伤。"), 8}}},
          RhythmSeedStage{
              QStringLiteral("星海终局"),
              QStringLiteral("最终地图打开，个人命运与世界规则合并收束。"),
              30,
              {RhythmSeedBeat{QStringLiteral("天外来客"), QStringLiteral("外部文明或上层势力入场。"), 7},
               RhythmSeedBeat{QStringLiteral("银河裂隙"), QStringLiteral("终极危机具象化。"), 7},
               RhythmSeedBeat{QStringLiteral("众生赌局"), QStringLiteral("主角承担全局选择。"), 8},
               RhythmSeedBeat{QStringLiteral("归途新章"), QStringLiteral("完成收束并留下余味。"), 8}}}}},
        {QStringLiteral("growth-cultivation"),
         QStringLiteral("成长升级：境界阶梯"),
         RhythmTreeAxis::growth,
         QStringLiteral("适合修炼、竞技、职业成长等以能力阶段驱动的作品。"),
         {RhythmSeedStage{
              QStringLiteral("筑基"),
              QStringLiteral("主角踏上修行之路，打下根基并第一次证明自己。"),
              22,
              {RhythmSeedBeat{QStringLiteral("觉醒"), QStringLiteral("天赋显露，命运出现转折。"), 5},
               RhythmSeedBeat{QStringLiteral("入门"), QStringLiteral("拜入门下，学习第一套规则。"), 5},
               RhythmSeedBeat{QStringLiteral("破障"), QStringLiteral("遭遇瓶颈，以代价换取突破。"), 6},
               RhythmSeedBeat{QStringLiteral("小成"), QStringLiteral("初有所成，引来第一批对手。"), 6}}},
          RhythmSeedStage{
              QStringLiteral("结婴"),
              QStringLiteral("境界提升带来反噬与心魔，主角在争锋中确立道路。"),
              26,
              {RhythmSeedBeat{QStringLiteral("反噬"), QStringLiteral("力量失控，旧伤与代价一同爆发。"), 6},
               RhythmSeedBeat{QStringLiteral("问心"), QStringLiteral("直面心魔，想清修行的目的。"), 6},
               RhythmSeedBeat{QStringLiteral("凝核"), QStringLiteral("凝聚核心，实力迈上新台阶。"), 7},
               RhythmSeedBeat{QStringLiteral("争锋"), QStringLiteral("与同代强者正面较量。"), 7}}},
          RhythmSeedStage{
              QStringLiteral("化神"),
              QStringLiteral("主角开始影响一方秩序，以自身之道改写规则。"),
              26,
              {RhythmSeedBeat{QStringLiteral("观道"), QStringLiteral("观摩天地，领悟更高层次的道。"), 6},
               RhythmSeedBeat{QStringLiteral("夺势"), QStringLiteral("争夺资源与大势，站稳脚跟。"), 6},
               RhythmSeedBeat{QStringLiteral("立法"), QStringLiteral("以己之道立下新的规矩。"), 7},
               RhythmSeedBeat{QStringLiteral("封神"), QStringLiteral("功成名就，跻身顶尖之列。"), 7}}},
          RhythmSeedStage{
              QStringLiteral("问天"),
              QStringLiteral("直指天道本源，在最终考验中完成蜕变。"),
              26,
              {RhythmSeedBeat{QStringLiteral("旧神"), QStringLiteral("上一代强者的真相浮出水面。"), 6},
               RhythmSeedBeat{QStringLiteral("天门"), QStringLiteral("叩问天门，迎接终极试炼。"), 6},
               RhythmSeedBeat{QStringLiteral("重铸"), QStringLiteral("破而后立，重铸自身之道。"), 7},
               RhythmSeedBeat{QStringLiteral("归真"), QStringLiteral("返璞归真，收束全部成长线。"), 7}}}}},
        {QStringLiteral("rank-palace"),
         QStringLiteral("职位晋升：后宫位份"),
         RhythmTreeAxis::rank,
         QStringLiteral("适合宫斗、职场、组织晋升等位阶清晰的作品。"),
         {RhythmSeedStage{
              QStringLiteral("宫妇"),
              QStringLiteral("主角以最低的位份入局，在规矩与暗算中求生。"),
              20,
              {RhythmSeedBeat{QStringLiteral("初入宫门"), QStringLiteral("初来乍到，看清森严的等级。"), 5},
               RhythmSeedBeat{QStringLiteral("差事试探"), QStringLiteral("被派以差事，暗中受人试探。"), 5},
               RhythmSeedBeat{QStringLiteral("暗罚"), QStringLiteral("无端受罚，第一次尝到暗算的滋味。"), 5},
               RhythmSeedBeat{QStringLiteral("求生盟约"), QStringLiteral("结下互保的盟约，稳住立足之地。"),
                              5}}},
          RhythmSeedStage{
              QStringLiteral("贵人"),
              QStringLiteral("得到赏识后位份上升，恩宠与流言一同到来。"),
              26,
              {RhythmSeedBeat{QStringLiteral("恩宠"), QStringLiteral("得到垂青，位份第一次晋升。"), 6},
               RhythmSeedBeat{QStringLiteral("流言"), QStringLiteral("流言四起，恩宠成了靶子。"), 6},
               RhythmSeedBeat{QStringLiteral("借势"), QStringLiteral("借他人之势化解危局。"), 7},
               RhythmSeedBeat{QStringLiteral("反杀"), QStringLiteral("抓住破绽，反手扳倒对手。"), 7}}},
          RhythmSeedStage{
              QStringLiteral("妃位"),
              QStringLiteral("主角执掌一宫，旧怨与储位之争把她卷入核心。"),
              28,
              {RhythmSeedBeat{QStringLiteral("掌宫"), QStringLiteral("执掌一宫事务，建立自己的班底。"), 6},
               RhythmSeedBeat{QStringLiteral("旧怨"), QStringLiteral("早年结下的仇怨卷土重来。"), 7},
               RhythmSeedBeat{QStringLiteral("立威"), QStringLiteral("以雷霆手段立下威信。"), 7},
               RhythmSeedBeat{QStringLiteral("夺嫡"), QStringLiteral("储位之争白热化，必须选边。"), 8}}},
          RhythmSeedStage{
              QStringLiteral("凤位"),
              QStringLiteral("权力格局彻底改写，主角登上顶点并面对代价。"),
              26,
              {RhythmSeedBeat{QStringLiteral("清算"), QStringLiteral("清算多年恩怨，揭开旧案真相。"), 6},
               RhythmSeedBeat{QStringLiteral("换天"), QStringLiteral("权力更替，宫中格局翻转。"), 6},
               RhythmSeedBeat{QStringLiteral("封后"), QStringLiteral("登上凤位，执掌全局。"), 7},
               RhythmSeedBeat{QStringLiteral("余声"), QStringLiteral("尘埃落定，回望一路得失。"), 7}}}}},
        {QStringLiteral("plot-expedition"),
         QStringLiteral("情节推进：悬疑探险"),
         RhythmTreeAxis::plot,
         QStringLiteral("适合盗墓、探案、冒险等以谜题和地点推进的作品。"),
         {RhythmSeedStage{
              QStringLiteral("线索入手"),
              QStringLiteral("一条离奇线索把主角拖进谜局，队伍随之成形。"),
              20,
              {RhythmSeedBeat{QStringLiteral("怪信"), QStringLiteral("一封来历不明的信打破日常。"), 5},
               RhythmSeedBeat{QStringLiteral("旧档"), QStringLiteral("翻查旧档，发现被遗漏的记录。"), 5},
               RhythmSeedBeat{QStringLiteral("组队"), QStringLiteral("召集各有所长的同伴。"), 5},
               RhythmSeedBeat{QStringLiteral("启程"), QStringLiteral("整装出发，踏上未知之路。"), 5}}},
          RhythmSeedStage{
              QStringLiteral("第一遗址"),
              QStringLiteral("队伍深入第一处遗址，在机关与尸证中初窥真相。"),
              25,
              {RhythmSeedBeat{QStringLiteral("入口"), QStringLiteral("找到遗址入口，初见诡异。"), 6},
               RhythmSeedBeat{QStringLiteral("机关"), QStringLiteral("层层机关考验队伍的配合。"), 6},
               RhythmSeedBeat{QStringLiteral("尸证"), QStringLiteral("前人遗骸留下关键证据。"), 6},
               RhythmSeedBeat{QStringLiteral("脱困"), QStringLiteral("绝境中找到生路。"), 7}}},
          RhythmSeedStage{
              QStringLiteral("真相反转"),
              QStringLiteral("队伍内部出现裂痕，已知的历史被证明是伪造。"),
              27,
              {RhythmSeedBeat{QStringLiteral("内鬼"), QStringLiteral("队伍中有人另有所图。"), 6},
               RhythmSeedBeat{QStringLiteral("第二地图"), QStringLiteral("新的地图指向更深的秘密。"), 7},
               RhythmSeedBeat{QStringLiteral("伪史"), QStringLiteral("公认的历史被证明是谎言。"), 7},
               RhythmSeedBeat{QStringLiteral("追猎"), QStringLiteral("敌对势力展开追杀。"), 7}}},
          RhythmSeedStage{
              QStringLiteral("终极墓门"),
              QStringLiteral("所有线索汇于最后一道门，主角付出代价揭开终局。"),
              28,
              {RhythmSeedBeat{QStringLiteral("钥匙"), QStringLiteral("集齐打开终点的钥匙。"), 7},
               RhythmSeedBeat{QStringLiteral("墓门"), QStringLiteral("站在最终墓门之前。"), 7},
               RhythmSeedBeat{QStringLiteral("献祭"), QStringLiteral("真相要求有人付出代价。"), 7},
               RhythmSeedBeat{QStringLiteral("归档"), QStringLiteral("谜局收束，真相被记录下来。"), 7}}}}},
        {QStringLiteral("faction-power"),
         QStringLiteral("势力博弈：群雄棋局"),
         RhythmTreeAxis::faction,
         QStringLiteral("适合朝堂、商战、门派战争和多阵营权谋。"),
         {RhythmSeedStage{
              QStringLiteral("入局"),
              QStringLiteral("主角被引入棋局，摸清各方并选定立场。"),
              20,
              {RhythmSeedBeat{QStringLiteral("引荐"), QStringLiteral("经人引荐，踏入权力圈子。"), 5},
               RhythmSeedBeat{QStringLiteral("试局"), QStringLiteral("第一次小规模交锋，试探深浅。"), 5},
               RhythmSeedBeat{QStringLiteral("筹码"), QStringLiteral("积攒可以交换的筹码。"), 5},
               RhythmSeedBeat{QStringLiteral("站队"), QStringLiteral("在阵营之间做出选择。"), 5}}},
          RhythmSeedStage{
              QStringLiteral("借势"),
              QStringLiteral("主角借大势结盟破局，却也埋下背叛的种子。"),
              26,
              {RhythmSeedBeat{QStringLiteral("暗盟"), QStringLiteral("私下结成盟约。"), 6},
               RhythmSeedBeat{QStringLiteral("破局"), QStringLiteral("打破对手布下的困局。"), 6},
               RhythmSeedBeat{QStringLiteral("夺权"), QStringLiteral("趁势夺取关键位置。"), 7},
               RhythmSeedBeat{QStringLiteral("背刺"), QStringLiteral("盟友倒戈，局势骤变。"), 7}}},
          RhythmSeedStage{
              QStringLiteral("乱战"),
              QStringLiteral("多方混战，资源与盟约不断改写，主角一度落败。"),
              28,
              {RhythmSeedBeat{QStringLiteral("断粮"), QStringLiteral("命脉被切断，陷入被动。"), 6},
               RhythmSeedBeat{QStringLiteral("换盟"), QStringLiteral("旧盟瓦解，新盟重组。"), 7},
               RhythmSeedBeat{QStringLiteral("决议"), QStringLiteral("各方在谈判桌上定下规则。"), 7},
               RhythmSeedBeat{QStringLiteral("败局"), QStringLiteral("主角一方遭遇重挫。"), 8}}},
          RhythmSeedStage{
              QStringLiteral("定鼎"),
              QStringLiteral("主角翻盘定局，为新秩序立约。"),
              26,
              {RhythmSeedBeat{QStringLiteral("翻盘"), QStringLiteral("抓住时机扭转败势。"), 6},
               RhythmSeedBeat{QStringLiteral("清君侧"), QStringLiteral("清除幕后操纵者。"), 6},
               RhythmSeedBeat{QStringLiteral("新约"), QStringLiteral("各方签下新的秩序之约。"), 7},
               RhythmSeedBeat{QStringLiteral("余波"), QStringLiteral("胜负已分，余波未平。"), 7}}}}},
        {QStringLiteral("rule-sequence"),
         QStringLiteral("规则序列：副本法则"),
         RhythmTreeAxis::rule,
         QStringLiteral("适合无限流、系统文、规则怪谈和任务链作品。"),
         {RhythmSeedStage{
              QStringLiteral("新手规则"),
              QStringLiteral("主角被拉入规则世界，在惩罚与奖励中学会生存。"),
              18,
              {RhythmSeedBeat{QStringLiteral("任务弹窗"), QStringLiteral("第一条任务突然出现。"), 4},
               RhythmSeedBeat{QStringLiteral("安全屋"), QStringLiteral("找到暂时安全的落脚点。"), 4},
               RhythmSeedBeat{QStringLiteral("违规惩罚"), QStringLiteral("亲眼见识违规的代价。"), 5},
               RhythmSeedBeat{QStringLiteral("首通奖励"), QStringLiteral("首次通关，拿到关键奖励。"), 5}}},
          RhythmSeedStage{
              QStringLiteral("规则嵌套"),
              QStringLiteral("规则层层嵌套，队伍在分歧中越级挑战。"),
              26,
              {RhythmSeedBeat{QStringLiteral("双重任务"), QStringLiteral("两条任务互相矛盾。"), 6},
               RhythmSeedBeat{QStringLiteral("隐藏条件"), QStringLiteral("发现规则背后的隐藏条件。"), 6},
               RhythmSeedBeat{QStringLiteral("队伍分歧"), QStringLiteral("同伴对路线产生分歧。"), 7},
               RhythmSeedBeat{QStringLiteral("越级通关"), QStringLiteral("以弱胜强闯过高难副本。"), 7}}},
          RhythmSeedStage{
              QStringLiteral("系统裂纹"),
              QStringLiteral("系统露出破绽，主角触及规则背后的管理者。"),
              28,
              {RhythmSeedBeat{QStringLiteral("数据残影"), QStringLiteral("捕捉到旧玩家留下的残影。"), 6},
               RhythmSeedBeat{QStringLiteral("管理员"), QStringLiteral("系统管理者现身。"), 7},
               RhythmSeedBeat{QStringLiteral("禁区副本"), QStringLiteral("闯入不该存在的副本。"), 7},
               RhythmSeedBeat{QStringLiteral("身份污染"), QStringLiteral("主角的身份被系统篡改。"), 8}}},
          RhythmSeedStage{
              QStringLiteral("重写法则"),
              QStringLiteral("主角直抵规则源头，改写法则并迎来新的开始。"),
              28,
              {RhythmSeedBeat{QStringLiteral("源代码"), QStringLiteral("找到规则的源头。"), 7},
               RhythmSeedBeat{QStringLiteral("最终判定"), QStringLiteral("迎来系统的最终裁决。"), 7},
               RhythmSeedBeat{QStringLiteral("重启"), QStringLiteral("世界被重启。"), 7},
               RhythmSeedBeat{QStringLiteral("新玩家"), QStringLiteral("新的轮回以新的规则开始。"), 7}}}}},
        {QStringLiteral("awakening-modern"),
         QStringLiteral("觉醒进阶"),
         RhythmTreeAxis::growth,
         QStringLiteral("普通人类觉醒异能，从街头英雄到全球守护者的进阶之路"),
         {RhythmSeedStage{
              QStringLiteral("异能觉醒"),
              QStringLiteral("普通人意外获得异能，摸索力量并接触同类。"),
              3,
              {RhythmSeedBeat{QStringLiteral("意外觉醒"), QStringLiteral("一次意外唤醒了异能。"), 2},
               RhythmSeedBeat{QStringLiteral("能力试探"), QStringLiteral("偷偷试验能力的边界。"), 2},
               RhythmSeedBeat{QStringLiteral("初遇同类"), QStringLiteral("遇见另一位觉醒者。"), 2},
               RhythmSeedBeat{QStringLiteral("首次实战"), QStringLiteral("第一次用异能保护他人。"), 2},
               RhythmSeedBeat{QStringLiteral("组织邀请"), QStringLiteral("神秘组织递来邀请。"), 2}}},
          RhythmSeedStage{
              QStringLiteral("城市暗战"),
              QStringLiteral("主角加入组织，在城市暗处与地下势力交手。"),
              3,
              {RhythmSeedBeat{QStringLiteral("组织考验"), QStringLiteral("通过组织的入门考验。"), 2},
               RhythmSeedBeat{QStringLiteral("地下势力"), QStringLiteral("与城市的地下势力正面冲突。"), 2}}},
          RhythmSeedStage{
              QStringLiteral("全国风暴"), QStringLiteral("异能事件席卷全国，主角走到台前。"), 2, {}},
          RhythmSeedStage{
              QStringLiteral("全球守护"), QStringLiteral("危机扩大到全球，主角成为守护者。"), 2, {}}}},
        {QStringLiteral("apocalypse-survival"),
         QStringLiteral("末世生存"),
         RhythmTreeAxis::plot,
         QStringLiteral("灾变降临后的生存之路，从废墟中重建文明"),
         {RhythmSeedStage{
              QStringLiteral("灾变降临"),
              QStringLiteral("灾变突然降临，主角带领幸存者站稳脚跟。"),
              3,
              {RhythmSeedBeat{QStringLiteral("末日降临"), QStringLiteral("灾变爆发，旧秩序一夜崩塌。"), 2},
               RhythmSeedBeat{QStringLiteral("集结幸存者"), QStringLiteral("聚拢第一批同伴。"), 2},
               RhythmSeedBeat{QStringLiteral("资源争夺"), QStringLiteral("为食物与药品和他人争夺。"), 2},
               RhythmSeedBeat{QStringLiteral("建立据点"), QStringLiteral("建起第一个安全据点。"), 2},
               RhythmSeedBeat{QStringLiteral("发现进化"), QStringLiteral("发现人类正在进化。"), 2}}},
          RhythmSeedStage{
              QStringLiteral("基地发展"),
              QStringLiteral("据点扩张为基地，外有兽潮，内有人心。"),
              3,
              {RhythmSeedBeat{QStringLiteral("首次兽潮"), QStringLiteral("基地迎来第一次兽潮冲击。"), 2},
               RhythmSeedBeat{QStringLiteral("联盟与背叛"), QStringLiteral("与其他幸存者结盟，又遭背叛。"),
                              2}}},
          RhythmSeedStage{
              QStringLiteral("发现真相"), QStringLiteral("主角追查灾变的源头，得知真相。"), 2, {}},
          RhythmSeedStage{QStringLiteral("文明重建"), QStringLiteral("在废墟上重建秩序与文明。"), 2, {}}}},
        {QStringLiteral("esports-season"),
         QStringLiteral("赛季进阶"),
         RhythmTreeAxis::growth,
         QStringLiteral("电竞选手从无名新人到世界冠军的赛季征程"),
         {RhythmSeedStage{
              QStringLiteral("新人出道"),
              QStringLiteral("无名新人从天梯杀出，在职业队争得一席之地。"),
              3,
              {RhythmSeedBeat{QStringLiteral("天梯登顶"), QStringLiteral("在天梯排行榜登顶，引起关注。"), 2},
               RhythmSeedBeat{QStringLiteral("青训选拔"), QStringLiteral("通过战队的青训选拔。"), 2},
               RhythmSeedBeat{QStringLiteral("替补登场"), QStringLiteral("以替补身份第一次登场。"), 2},
               RhythmSeedBeat{QStringLiteral("一鸣惊人"), QStringLiteral("关键一战打出名声。"), 2},
               RhythmSeedBeat{QStringLiteral("首发之争"), QStringLiteral("与队友争夺首发位置。"), 2}}},
          RhythmSeedStage{
              QStringLiteral("联赛争霸"),
              QStringLiteral("主角随战队征战联赛，在磨合中成长。"),
              3,
              {RhythmSeedBeat{QStringLiteral("常规赛磨合"), QStringLiteral("常规赛中与队友磨合战术。"), 2},
               RhythmSeedBeat{QStringLiteral("季后赛首秀"), QStringLiteral("第一次站上季后赛舞台。"), 2}}},
          RhythmSeedStage{
              QStringLiteral("世界赛舞台"), QStringLiteral("代表赛区出征世界赛，挑战最强对手。"), 2, {}},
          RhythmSeedStage{
              QStringLiteral("传奇退役"), QStringLiteral("功成身退，把舞台交给后来者。"), 2, {}}}},
        {QStringLiteral("homestead-management"),
         QStringLiteral("家园建设"),
         RhythmTreeAxis::rule,
         QStringLiteral("从一亩三分地开始的经营之路，建设属于自己的家园"),
         {RhythmSeedStage{
              QStringLiteral("落户置业"),
              QStringLiteral("主角得到一块薄产，从零开始经营。"),
              3,
              {RhythmSeedBeat{QStringLiteral("机缘入手"), QStringLiteral("意外得到一块土地或一份产业。"), 2},
               RhythmSeedBeat{QStringLiteral("破落起步"), QStringLiteral("在破败中清点家底，开始劳作。"), 2},
               RhythmSeedBeat{QStringLiteral("初尝收获"), QStringLiteral("第一次获得回报。"), 2},
               RhythmSeedBeat{QStringLiteral("邻里关系"), QStringLiteral("与邻里打交道，结下人情。"), 2},
               RhythmSeedBeat{QStringLiteral("扩张第一步"), QStringLiteral("攒下本钱，迈出扩张的一步。"),
                              2}}},
          RhythmSeedStage{
              QStringLiteral("家业初成"),
              QStringLiteral("家业初具规模，危机与结盟接连而来。"),
              3,
              {RhythmSeedBeat{QStringLiteral("应对危机"), QStringLiteral("天灾或人祸威胁家业。"), 2},
               RhythmSeedBeat{QStringLiteral("联姻结盟"), QStringLiteral("以联姻或结盟巩固根基。"), 2}}},
          RhythmSeedStage{
              QStringLiteral("入仕参政"), QStringLiteral("家业带来声望，主角开始参与一方政务。"), 2, {}},
          RhythmSeedStage{
              QStringLiteral("家族崛起"), QStringLiteral("家族成为一方望族，经营之路圆满收束。"), 2, {}}}},
        {QStringLiteral("infinite-dungeon"),
         QStringLiteral("副本轮回"),
         RhythmTreeAxis::rule,
         QStringLiteral("在无限副本中轮回挑战，每一关都是生死考验"),
         {RhythmSeedStage{
              QStringLiteral("新手副本"),
              QStringLiteral("主角被卷入轮回空间，在新手副本中活下来。"),
              3,
              {RhythmSeedBeat{QStringLiteral("轮回降临"), QStringLiteral("被强制拉入轮回空间。"), 2},
               RhythmSeedBeat{QStringLiteral("新手引导"), QStringLiteral("在引导中摸清生存规则。"), 2},
               RhythmSeedBeat{QStringLiteral("首次通关"), QStringLiteral("拼尽全力通过第一个副本。"), 2},
               RhythmSeedBeat{QStringLiteral("能力强化"), QStringLiteral("用奖励兑换第一份能力。"), 2},
               RhythmSeedBeat{QStringLiteral("组队匹配"), QStringLiteral("与陌生人组成队伍。"), 2}}},
          RhythmSeedStage{
              QStringLiteral("团队磨合"),
              QStringLiteral("队伍在生死考验中磨合，信任与背叛交错。"),
              3,
              {RhythmSeedBeat{QStringLiteral("团队首战"), QStringLiteral("队伍第一次协同作战。"), 2},
               RhythmSeedBeat{QStringLiteral("背叛与信任"), QStringLiteral("有人背叛，也有人托付生死。"),
                              2}}},
          RhythmSeedStage{
              QStringLiteral("公会时代"), QStringLiteral("队伍发展为公会，在势力角逐中壮大。"), 2, {}},
          RhythmSeedStage{
              QStringLiteral("真相线"), QStringLiteral("主角追查轮回空间的来历与真相。"), 2, {}}}},
        {QStringLiteral("coastal-investigation"),
         QStringLiteral("悬疑调查：档案与制度对抗"),
         RhythmTreeAxis::plot,
         QStringLiteral("适合沿海港口、都市悬疑、制度批判类作品：从一处失序的信号或旧物入手，用封存档案牵出被"
                        "掩盖的事实，"
                        "最终与机构正面对抗并决定真相如何公开。"),
         {RhythmSeedStage{
              QStringLiteral("疑航入手"),
              QStringLiteral("一处失序的航运信号把主角引向被封存的档案。"),
              3,
              {RhythmSeedBeat{QStringLiteral("失序信号"), QStringLiteral("港口出现一段反常的信号。"), 2},
               RhythmSeedBeat{QStringLiteral("旧档痕迹"), QStringLiteral("封存档案里留下被涂改的痕迹。"), 2},
               RhythmSeedBeat{QStringLiteral("公开质询"), QStringLiteral("主角把疑点公开提出，遭到阻挠。"),
                              2}}},
          RhythmSeedStage{
              QStringLiteral("真相落地"),
              QStringLiteral("主角越界取证，与机构正面对抗并决定真相如何公开。"),
              2,
              {RhythmSeedBeat{QStringLiteral("越界取证"), QStringLiteral("冒险越过权限取得关键证据。"), 2},
               RhythmSeedBeat{QStringLiteral("证据归位"),
                              QStringLiteral("证据归位，真相以主角选择的方式公开。"), 2}}}}},
    };
}

}  // namespace

// Gives the fixed lower-case word for an axis. The words are written out and not derived from the
// enumerators, so renaming an enumerator leaves the text as it was. An axis is a category and not
// a key: growth, plot and rule are each used by three templates of the list, so the word can't be
// turned back into one template. Use the template's id for that.
QString rhythmTreeAxisText(RhythmTreeAxis axis) {
    // The switch has no default label on purpose of coverage: a compiler that warns about
    // unhandled enumerators can then point here when an axis is added. With a default label the
    // new axis would silently take that branch.
    switch (axis) {
        case RhythmTreeAxis::territory:
            return QStringLiteral("territory");
        case RhythmTreeAxis::growth:
            return QStringLiteral("growth");
        case RhythmTreeAxis::rank:
            return QStringLiteral("rank");
        case RhythmTreeAxis::plot:
            return QStringLiteral("plot");
        case RhythmTreeAxis::faction:
            return QStringLiteral("faction");
        case RhythmTreeAxis::rule:
            return QStringLiteral("rule");
    }
    // Reached only by a value outside the six enumerators, for instance an integer cast to
    // RhythmTreeAxis. Such a value reads as "territory", the axis of the first template, and the
    // caller gets no sign that a substitute was used. Without this return, control would run off
    // the end of a function that must return a string, which is undefined behaviour.
    return QStringLiteral("territory");
}

// Hands out the shared list. Nothing alters the vector once it is built, so references, pointers
// and iterators into it stay valid until static objects are destroyed at program exit. Callers can
// hold on to an entry without copying it. Binding the result to a plain auto variable copies the
// whole vector, while const auto& does not. A caller that wants to adapt a template has to work on
// a copy of its own.
const std::vector<RhythmTreeTemplate>& rhythmTreeTemplates() {
    // A function-local static is initialised when control first passes here, so a program that
    // never asks for templates doesn't pay for building them. The language makes this
    // initialisation thread-safe: if two threads arrive together, one builds and the other waits.
    // Should the construction throw, for example for lack of memory, the static counts as
    // uninitialised and the next call tries again. Dropping the static keyword would leave the
    // returned reference pointing at a destroyed local vector.
    static const std::vector<RhythmTreeTemplate> templates = buildRhythmTreeTemplates();
    return templates;
}

// Finds a template by its id and never reports a miss. The id has to match exactly, with no
// trimming and no case folding: "rank-palace" gives that entry, whereas "Rank-Palace", an empty id
// or the id of a removed template gives territory-xianxia. A caller that must tell a hit from the
// fallback can compare the templateId of the result with the id it asked for. The result refers
// into the shared list, so it outlives the call and doesn't depend on the text behind templateId.
const RhythmTreeTemplate& findRhythmTreeTemplateOrDefault(QStringView templateId) {
    const std::vector<RhythmTreeTemplate>& templates = rhythmTreeTemplates();
    // The scan runs from the front and stops at the first match. The ids in the list are all
    // different at present; if two entries shared one, the later entry could not be reached
    // through this function. With twelve entries a linear search is enough, and it needs no index
    // to be kept in step with the list. The lambda copies only the view, not its characters, which
    // is fine because it is used solely during this call.
    const auto found = std::find_if(
        templates.begin(), templates.end(),
        [templateId](const RhythmTreeTemplate& entry) { return entry.templateId == templateId; });
    // The fallback is whichever template stands first, so putting a new entry at the top of the
    // list changes the result for every unknown id. Append new templates, or insert them after the
    // first, to leave that alone. Calling front() on an empty vector is undefined, so the list
    // must keep at least one entry. Both branches are lvalues of the same const type, so the
    // conditional yields a reference and no temporary copy is made.
    return found != templates.end() ? *found : templates.front();
}

// The fewest chapters a stage can be given: one for each beat, and one for the stage itself if it
// has no beats. The stage's own number plays no part. The opening stage of awakening-modern has
// five beats and so needs 5, although its number is 3; its third stage has an empty beat list and
// needs 1, although its number is 2. Code that plans chapters from the stage numbers has to apply
// this minimum separately.
int minimumStageChapterCount(const RhythmMajorTemplate& stage) {
    // The lower bound of 1 matters for the stages written with an empty beat list, which would
    // otherwise count as nothing and vanish from the template's total. The cast is there because
    // std::max deduces a single type from both arguments, and the container's size is not an int.
    return std::max(1, static_cast<int>(stage.beats.size()));
}

// Adds up the stage minimums, which equals the number of beats plus one for each stage without
// beats. For territory-xianxia that is four stages of four beats, 16. For awakening-modern it is 5
// + 2 + 1 + 1 = 9, and for coastal-investigation 3 + 2 = 5. A template with no stages gives 0,
// unlike a stage with no beats, which still gives 1; a caller that divides by the result has to
// allow for this.
int minimumTemplateLeafCount(const RhythmTreeTemplate& rhythmTemplate) {
    // The start value 0 also fixes the type of the running sum as int, matching what the lambda
    // returns. Each stage goes through minimumStageChapterCount and is not counted here by its
    // beats, so a change to the rule for a single stage carries over to the total. The order of
    // the stages has no effect on the result.
    return std::accumulate(
        rhythmTemplate.stages.begin(), rhythmTemplate.stages.end(), 0,
        [](int sum, const RhythmMajorTemplate& stage) { return sum + minimumStageChapterCount(stage); });
}

}  // namespace quillory::story
