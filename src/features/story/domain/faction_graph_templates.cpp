/*
 * Builds a fixed list of faction templates in code and hands out references into it. The fgt
 * helpers turn UTF-8 literals into nested template, region and faction values, and fgtBuild
 * assembles them in list order. factionGraphTemplates builds the list on first use and keeps it
 * for the rest of the program. Both lookup functions search that one list, so what they return
 * stays valid without a copy and is not the caller's to free.
 */
#include "features/story/domain/faction_graph_templates.h"

namespace quillory::story {
namespace {

using A = FactionAlignment;

// Gives each tiered organisation the same three tiers of three ranks, so a change here reaches all
// of them. Only the id, the name and the description made from the name differ: 宗门 yields 宗门的三层架构.
FactionOrganizationTemplate fgtTiered(const char* id, const QString& name) {
    const auto slot = [](const char* rank, int headcount, const char* first, const char* second) {
        return FactionRoleSlot{QString::fromUtf8(rank), headcount,
                               QStringList{QString::fromUtf8(first), QString::fromUtf8(second)}};
    };
    // Designated initialisers must follow the declaration order of the struct's members, so
    // reordering FactionOrganizationTemplate means reordering these too.
    return {.organizationTemplateId = QString::fromUtf8(id),
            .displayName = name,
            .description = name + QStringLiteral("的三层架构"),
            .referenceWorks = QString(),
            .tiers = {{QStringLiteral("核心层"),
                       {slot("首领", 1, "决策", "统御"), slot("副首领", 2, "辅佐", "代理"),
                        slot("长老", 6, "传承", "监督")}},
                      {QStringLiteral("中坚层"),
                       {slot("执事", 12, "事务", "调度"), slot("统领", 8, "征战", "护卫"),
                        slot("使者", 4, "联络", "外交")}},
                      {QStringLiteral("基层"),
                       {slot("成员", -1, "执行", "历练"), slot("学徒", -1, "学习", "杂务"),
                        slot("附庸", -1, "供奉", "依附")}}}};
}

// A flat organisation has an empty tier list, so code that walks the tiers must accept none.
FactionOrganizationTemplate fgtFlat(const char* id, const QString& name) {
    return {.organizationTemplateId = QString::fromUtf8(id),
            .displayName = name,
            .description = name + QStringLiteral("的扁平架构"),
            .referenceWorks = QString(),
            .tiers = {}};
}

// The values are matched to FactionSeed's members by position. Name and description are both
// strings, so swapping them in the struct would still compile and silently exchange the texts.
FactionSeed fgtFaction(const char* name, const char* description, int influence, A alignment) {
    return {QString::fromUtf8(name), QString::fromUtf8(description), influence, alignment};
}

// The factions arrive by value and are moved on, so the vector built from the braces at the call
// is not copied again.
FactionRegionSeed fgtRegion(const char* name, const char* description, std::vector<FactionSeed> factions) {
    return {QString::fromUtf8(name), QString::fromUtf8(description), std::move(factions)};
}

FactionGraphTemplate fgtTemplate(const char* id, const char* name, const char* description,
                                 FactionOrganizationTemplate organization, std::vector<FactionRegionSeed> regions) {
    return {.templateId = QString::fromUtf8(id),
            .displayName = QString::fromUtf8(name),
            .description = QString::fromUtf8(description),
            .referenceWorks = QString(),
            .organization = std::move(organization),
            .regions = std::move(regions)};
}

// The order of the push_back calls is the list order, and the first entry is also the fallback of
// findFactionTemplateOrDefault, so moving immortal_sect changes the default. Template ids must
// differ from each other, since a lookup stops at the first match. The influence values used here
// run from 30 to 95.
std::vector<FactionGraphTemplate> fgtBuild() {
    std::vector<FactionGraphTemplate> list;
    // The template and its organisation share one id here and in the next three entries. Later
    // entries use two different ids, such as survivor-alliance and survivor-org, so neither can be
    // derived from the other.
    list.push_back(fgtTemplate(
        "immortal_sect", "仙门宗派", "宗门林立、正魔对峙的修炼世界", fgtTiered("immortal_sect", QStringLiteral("宗门")),
        {fgtRegion("中州", "修炼圣地，宗门林立",
                   {fgtFaction("青云宗", "正道第一宗门", 85, A::righteous),
                    fgtFaction("天剑阁", "剑修圣地", 60, A::righteous)}),
         fgtRegion("北境", "苦寒之地，藏龙卧虎", {fgtFaction("铁血盟", "散修联盟", 38, A::neutral)}),
         fgtRegion("南泽", "蛮荒之域，魔道横行",
                   {fgtFaction("天魔教", "魔道魁首", 72, A::evil), fgtFaction("血煞殿", "邪修汇聚之地", 45, A::evil)})}));
    list.push_back(fgtTemplate(
        "imperial_court", "朝堂格局", "中枢、地方与边军相互牵制的王朝",
        fgtTiered("imperial_court", QStringLiteral("朝廷")),
        {fgtRegion("京畿", "王朝腹地，政令所出",
                   {fgtFaction("内阁", "总揽朝政的中枢", 95, A::righteous),
                    fgtFaction("御史台", "监察百官的言官", 65, A::righteous)}),
         fgtRegion("江南", "富庶水乡，商贾云集", {fgtFaction("漕运司", "掌管南北粮道", 55, A::neutral)}),
         fgtRegion("边关", "烽火不息的北疆", {fgtFaction("镇北军", "戍守边塞的重兵", 70, A::righteous)})}));
    list.push_back(fgtTemplate(
        "jianghu_gang", "江湖门派", "名门、镖行与草莽并立的江湖", fgtTiered("jianghu_gang", QStringLiteral("门派")),
        {fgtRegion("中原", "武林正派汇聚之地",
                   {fgtFaction("松鹤门", "以剑法闻名的名门", 80, A::righteous),
                    fgtFaction("听潮寺", "武学渊源深厚的古刹", 90, A::righteous)}),
         fgtRegion("西陲", "商道交错，鱼龙混杂",
                   {fgtFaction("驼铃镖局", "往来商道的镖行", 50, A::neutral),
                    fgtFaction("黑沙帮", "劫掠商队的马贼", 40, A::evil)}),
         fgtRegion("东海", "群岛星罗，海客往来", {fgtFaction("望潮岛", "避世海外的隐修一脉", 55, A::neutral)})}));
    // The region name 北境 also occurs in the immortal_sect template, so a region name identifies a
    // region only together with its template.
    list.push_back(fgtTemplate(
        "academy_order", "学院骑士", "学府与骑士团守护的王国", fgtTiered("academy_order", QStringLiteral("学院")),
        {fgtRegion("帝都", "王城中心，最高学府所在", {fgtFaction("皇家学院", "第一学府", 88, A::righteous)}),
         fgtRegion("北境", "军事重镇，骑士摇篮",
                   {fgtFaction("圣殿骑士团", "光明之盾", 75, A::righteous),
                    fgtFaction("铁壁骑士团", "北境守护者", 60, A::righteous)}),
         fgtRegion("自由城邦", "自治领地，暗流涌动", {fgtFaction("暗影议会", "地下势力", 45, A::evil)})}));
    // This id is written with a hyphen where the earlier ones use underscores. Lookups compare
    // exactly, so the spelling has to stay as it is. Like the other flat templates, it has a
    // single region holding one faction of each alignment.
    list.push_back(fgtTemplate(
        "urban-org", "都市异能", "官方、地下与资本角力的异能都市", fgtFlat("urban-org-org", QStringLiteral("都市组织")),
        {fgtRegion("京海市", "异能者最密集的沿海都市",
                   {fgtFaction("国家异能局", "官方异能管理机构", 90, A::righteous),
                    fgtFaction("暗影佣兵团", "地下异能者组织", 65, A::evil),
                    fgtFaction("龙门财阀", "掌控异能资源的商业帝国", 75, A::neutral)})}));
    // The largest template, with three regions and seven factions. It uses the tiered organisation
    // although the entries on both sides of it are flat.
    list.push_back(fgtTemplate(
        "maritime-institutions", "海港机构", "议会、灯塔与海关共治下的失踪船队之谜",
        fgtTiered("maritime-institutions-org", QStringLiteral("港务机构")),
        {fgtRegion("雾港", "日常秩序的表面：议会、灯塔与海关三方共治",
                   {fgtFaction("群岛议会", "名义上的最高权力，实际在维持旧账", 90, A::righteous),
                    fgtFaction("灯塔署", "掌管夜航与检修记录，记录里删过东西", 70, A::neutral),
                    fgtFaction("海关税航科", "握有出航名册，被要求把沉船改写成未离港", 60, A::neutral)}),
         fgtRegion("回流湾", "航道被调偏的水域：禁入区与私航线的交界",
                   {fgtFaction("特别航务署", "议会下设的隐性执行机构，掌控未登记的巡航艇", 75, A::evil),
                    fgtFaction("私航船帮", "绕开税航的运输网络，也是最早知道真相的人", 45, A::evil)}),
         fgtRegion("风暴眼", "真相现场：旧塔基与刻满船名的铁链木牌",
                   {fgtFaction("失踪船队家属会", "持续追问名单的民间组织，主角最可靠的外部支持", 40, A::righteous),
                    fgtFaction("旧塔基守望者", "长期维护禁区记号的人，身份始终不明", 30, A::neutral)})}));
    list.push_back(fgtTemplate(
        "survivor-alliance", "末世据点", "幸存者、佣兵与变异者争夺的废土", fgtFlat("survivor-org", QStringLiteral("幸存者组织")),
        {fgtRegion("东部战区", "原国家军队控制的最后防线",
                   {fgtFaction("军方基地", "拥有最强火力和组织度的幸存者势力", 85, A::righteous),
                    fgtFaction("荒野猎人", "在废墟中自由行动的佣兵集团", 55, A::neutral),
                    fgtFaction("变异族群", "接受病毒进化的新人类部落", 70, A::evil)})}));
    list.push_back(fgtTemplate(
        "esports-league", "电竞联赛", "豪门、黑马与资本同场的职业联赛", fgtFlat("esports-org", QStringLiteral("战队组织")),
        {fgtRegion("LPL赛区", "国内顶级联赛",
                   {fgtFaction("王朝战队", "历史悠久的老牌豪门", 92, A::righteous),
                    fgtFaction("黑马战队", "新崛起的挑战者", 68, A::neutral),
                    fgtFaction("资本战队", "财阀投资的银河战舰", 80, A::evil)})}));
    return list;
}

}  // namespace

const std::vector<FactionGraphTemplate>& factionGraphTemplates() {
    // A function-local static is initialised once, even when several threads make the first call
    // together. The list is const afterwards, so pointers to its elements do not move.
    static const std::vector<FactionGraphTemplate> templates = fgtBuild();
    return templates;
}

const FactionGraphTemplate* findFactionTemplate(QStringView templateId) {
    for (const FactionGraphTemplate& candidate : factionGraphTemplates()) {
        if (candidate.templateId == templateId) {
            return &candidate;
        }
    }
    return nullptr;
}

const FactionGraphTemplate& findFactionTemplateOrDefault(QStringView templateId) {
    const FactionGraphTemplate* found = findFactionTemplate(templateId);
    // front() needs a list that is not empty, which fgtBuild guarantees by adding its entries
    // unconditionally.
    return found != nullptr ? *found : factionGraphTemplates().front();
}

}  // namespace quillory::story
