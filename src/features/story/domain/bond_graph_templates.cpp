/*
 * Builds the fixed list of bond graph templates once and serves lookups in it. Two small factories
 * turn UTF-8 literals into event and character records, and a builder nests these into whole
 * templates. The accessor keeps the finished list in a function-local static, and the lookup hands
 * out references into that same list, so they stay valid until static objects are destroyed at
 * program exit. List order matters, because the front entry is also the fallback.
 */
#include "features/story/domain/bond_graph_templates.h"

#include <algorithm>

namespace quillory::story {
namespace {

// All six parameters are plain C strings, so the compiler cannot notice two swapped arguments;
// keep the order id, title, description, rhythm point, place, chapters. The last two may be left
// out: a call with four arguments yields an event whose location and chapterRange are both unset.
BondEventTemplate bgtEvent(const char* id, const char* title, const char* description, const char* rhythmPoint,
                           const char* location = nullptr, const char* chapterRange = nullptr) {
    // Null means "not given" and becomes an unset optional. An empty literal would instead give an
    // optional that is set and holds an empty string, which a has-value check treats as present.
    const auto optional = [](const char* text) {
        return text != nullptr ? std::optional<QString>(QString::fromUtf8(text)) : std::nullopt;
    };
    // Aggregate initialisation fills BondEventTemplate by position, so this list must follow the
    // field order of the struct. The first four are all QString, and reordering those fields would
    // still compile while putting texts in the wrong places.
    return {QString::fromUtf8(id), QString::fromUtf8(title), QString::fromUtf8(description),
            QString::fromUtf8(rhythmPoint), optional(location), optional(chapterRange)};
}

// The events come in by value and are moved into the result, so their strings are not copied a
// second time here. The colour carries alpha in its top byte: 0xFFE85D75 is fully opaque with red
// E8, green 5D and blue 75. A value without the leading FF would be partly or wholly transparent.
BondCharacterTemplate bgtCharacter(const char* id, const char* name, const char* role, quint32 color,
                                   std::vector<BondEventTemplate> events) {
    return {QString::fromUtf8(id), QString::fromUtf8(name), QString::fromUtf8(role), color, std::move(events)};
}

// Each entry is one braced BondGraphTemplate filled by position: id, title, axis, description,
// protagonist name, protagonist colour, characters. The nested braced lists are copied into their
// vectors, a cost paid once because the accessor calls this a single time.
std::vector<BondGraphTemplate> bgtCatalogue() {
    using A = BondGraphAxis;
    std::vector<BondGraphTemplate> all;
    // This entry is the default that findBondTemplateOrDefault returns for a missing or unknown
    // id. Inserting another template ahead of it changes that default, so new templates belong
    // further down.
    all.push_back(
        {QStringLiteral("bond_lantern"), QStringLiteral("修真·问道同行"), A::growth,
         QStringLiteral("山野少年踏上修行路，与师姐同门相携、与宿敌一路争锋"), QStringLiteral("林照"), 0xFF4A90D9,
         {bgtCharacter("char_su_wanqing", "苏晚晴", "同门师姐", 0xFFE85D75,
                       {bgtEvent("evt_swq_1", "山门初见", "入门试炼中师姐替他挡下落石，两人结识", "拜入山门",
                                 "青崖山门", "第1-5章"),
                        bgtEvent("evt_swq_2", "灯下传法", "师姐深夜指点吐纳之法，他第一次感到灵气入体",
                                 "初窥门径", "藏经阁", "第6-12章"),
                        bgtEvent("evt_swq_3", "秘境同生", "秘境崩塌时两人互托后背，杀出重围", "秘境历练",
                                 "雾沉秘境", "第30-40章"),
                        bgtEvent("evt_swq_4", "道心相照", "师姐闭关前留下一盏长明灯，约定山巅再会", "筑基突破",
                                 "青崖后山", "第55-60章")}),
          bgtCharacter("char_han_yue", "韩越", "命定宿敌", 0xFF9B59B6,
                       {bgtEvent("evt_hy_1", "擂台落败", "宗门小比上败给韩越，被当众嘲讽", "宗门小比",
                                 "演武台", "第13-18章"),
                        bgtEvent("evt_hy_2", "雪夜决战", "多年后雪夜再战，他以新悟剑意扳回一局", "宗门大比",
                                 "断雪峰", "第70-78章")})}});
    // Chapter ranges are free text and their unit varies by template: volumes here, chapter
    // numbers in the entry above, story stages, parts or episodes further down. They cannot be
    // parsed as numbers or compared across templates.
    all.push_back(
        {QStringLiteral("bond_frontier"), QStringLiteral("边塞·戍城烽火"), A::growth,
         QStringLiteral("边城小卒在烽火中成长为一军主将，身旁有同袍也有恩师"), QStringLiteral("顾长风"),
         0xFF2C3E50,
         {bgtCharacter("char_zhao_tieshan", "赵铁山", "同袍兄弟", 0xFFE74C3C,
                       {bgtEvent("evt_zts_1", "同营新兵", "两人同日入营，一起挨过第一场军棍", "投军入伍",
                                 "北望城", "第一卷"),
                        bgtEvent("evt_zts_2", "夜袭粮道", "奉命夜袭敌军粮道，铁山背着受伤的他撤回", "初立战功",
                                 "黑水河谷", "第二卷"),
                        bgtEvent("evt_zts_3", "城头诀别", "守城最后一夜，铁山替他守住缺口", "孤城死守",
                                 "北望城头", "第四卷")}),
          bgtCharacter("char_wei_shu", "魏叔", "老将恩师", 0xFF3498DB,
                       {bgtEvent("evt_ws_1", "沙盘授计", "老将在沙盘前教他看地势、算人心", "初识兵法",
                                 "中军帐", "第一卷"),
                        bgtEvent("evt_ws_2", "交付帅印", "老将卸甲前把帅印交到他手里", "接掌一军",
                                 "点将台", "第五卷")})}});
    // A rhythm point may occur more than once in a template: evt_lys_3 and evt_xzy_1 both use
    // 得主青眼, and the last event of each character uses 执掌六宫. Code that groups by rhythm point must
    // therefore accept several events per beat, even from different characters.
    all.push_back(
        {QStringLiteral("bond_palace"), QStringLiteral("宫廷·深宫沉浮"), A::rank,
         QStringLiteral("小宫女一步步走上高位，身边的姐妹与对手都在改变"), QStringLiteral("沈知微"), 0xFFC2185B,
         {bgtCharacter("char_lu_yinshuang", "陆银霜", "同乡姐妹", 0xFFFDD835,
                       {bgtEvent("evt_lys_1", "同车入宫", "两人同乘一车入宫，约定互相照应", "入宫为婢",
                                 "宫门", "开篇"),
                        bgtEvent("evt_lys_2", "替罪之恩", "银霜替她认下打碎玉盏的罪名", "初遭责罚",
                                 "浣衣局", "前期"),
                        bgtEvent("evt_lys_3", "分道扬镳", "银霜被调往别宫，两人从此各为其主", "得主青眼",
                                 "御花园", "中期"),
                        bgtEvent("evt_lys_4", "旧情重叙", "风波过后两人在旧院重逢，重拾旧谊", "执掌六宫",
                                 "旧院", "后期")}),
          bgtCharacter("char_xu_zhaoyi", "许昭仪", "宫中对手", 0xFF4CAF50,
                       {bgtEvent("evt_xzy_1", "初次交锋", "宴席上许昭仪借题发难，她巧言化解", "得主青眼",
                                 "长春宫", "前期"),
                        bgtEvent("evt_xzy_2", "暗中设局", "许昭仪设下香料之局，她险些失宠", "失宠低谷",
                                 "冷香阁", "中期"),
                        bgtEvent("evt_xzy_3", "尘埃落定", "真相大白，许昭仪被迁出宫城", "执掌六宫",
                                 "正殿", "后期")})}});
    // The only entry on the territory axis, so it is the one to use when checking how that axis is
    // handled.
    all.push_back(
        {QStringLiteral("bond_harbor"), QStringLiteral("商战·港城争雄"), A::territory,
         QStringLiteral("码头少年在港城商海中开疆拓土，与盟友并肩、与对手角力"), QStringLiteral("程野"), 0xFF1A1A2E,
         {bgtCharacter("char_fang_qiao", "方乔", "合伙人", 0xFFE91E63,
                       {bgtEvent("evt_fq_1", "码头相识", "两人在码头卸货时结识，合伙盘下第一间货栈", "白手起家",
                                 "东港码头", "第一部"),
                        bgtEvent("evt_fq_2", "船队遇险", "台风夜船队失联，方乔押上全部身家救援", "扩张航线",
                                 "外海", "第二部"),
                        bgtEvent("evt_fq_3", "共掌商会", "两人联手拿下商会会长之位", "称雄港城", "商会大楼",
                                 "第三部")}),
          bgtCharacter("char_luo_jing", "骆镜", "商界对手", 0xFFFF9800,
                       {bgtEvent("evt_lj_1", "压价围堵", "骆镜联合同行压价，想把新货栈挤出码头", "白手起家",
                                 "西港", "第一部"),
                        bgtEvent("evt_lj_2", "握手言和", "面对外来财团，两人第一次坐上同一张谈判桌", "称雄港城",
                                 "茶楼", "第三部")})}});
    // The only entry on the plot axis. Its ranges count episodes (集), and the last one names a
    // single episode instead of a span.
    all.push_back(
        {QStringLiteral("bond_manor"), QStringLiteral("悬疑·古宅迷踪"), A::plot,
         QStringLiteral("年轻记者追查古宅旧案，与搭档同行、与隐藏的真凶周旋"), QStringLiteral("叶澄"), 0xFFFF6B35,
         {bgtCharacter("char_qin_mo", "秦墨", "侦探搭档", 0xFFE91E63,
                       {bgtEvent("evt_qm_1", "雨夜相遇", "暴雨夜两人在古宅门前撞见，各怀目的", "踏入古宅",
                                 "雾山古宅", "第1-3集"),
                        bgtEvent("evt_qm_2", "互相猜疑", "线索指向秦墨，两人关系降到冰点", "疑云密布",
                                 "古宅书房", "第4-6集"),
                        bgtEvent("evt_qm_3", "并肩揭秘", "两人合力破解密室，找到旧案日记", "真相浮现",
                                 "地下密室", "第7-9集")}),
          bgtCharacter("char_bai_lan", "白岚", "神秘管家", 0xFF00BCD4,
                       {bgtEvent("evt_bl_1", "意味深长", "管家在晚餐时提起三十年前的那场火", "踏入古宅",
                                 "餐厅", "第1-3集"),
                        bgtEvent("evt_bl_2", "面具揭下", "管家的真实身份被揭开，旧案终于结案", "真相浮现",
                                 "钟楼", "第10集")})}});
    // From here to the end of the list, events are built with four arguments, so location and
    // chapterRange are unset. Whatever reads the templates has to test both optionals before using
    // them. The ids are also bare words such as "meet", without the "evt_" prefix used above.
    all.push_back(
        {QStringLiteral("bond_urban"), QStringLiteral("都市羁绊"), A::growth,
         QStringLiteral("现代都市异能背景下的战友、家人与宿敌关系"), QStringLiteral("主角"), 0xFF1E88E5,
         {bgtCharacter("partner", "搭档", "并肩作战的伙伴", 0xFF42A5F5,
                       {bgtEvent("meet", "不打不相识", "第一次见面时因误会交手，最终化敌为友", "初遇同类"),
                        bgtEvent("trust", "生死托付", "在一次危险任务中互相信任，成为生死之交", "首次实战")}),
          bgtCharacter("mentor", "导师", "引导主角的前辈", 0xFF66BB6A,
                       {bgtEvent("discover", "慧眼识珠", "导师在主角第一次展示异能时发现其潜力", "异能觉醒"),
                        bgtEvent("sacrifice", "最后教导", "导师为保护主角而牺牲，留下最后的遗言", "组织邀请")})}});
    // The protagonist's name and colour are the same as in the previous entry, so neither can
    // identify a template; only the id does.
    all.push_back(
        {QStringLiteral("bond_esports"), QStringLiteral("竞技羁绊"), A::growth,
         QStringLiteral("电竞舞台上的宿敌对决、队友信任与教练栽培"), QStringLiteral("主角"), 0xFF1E88E5,
         {bgtCharacter("rival", "宿敌", "一生的对手", 0xFFEF5350,
                       {bgtEvent("first_fight", "初次交锋", "在天梯排位中第一次相遇，被对方操作震惊", "天梯登顶"),
                        bgtEvent("finals", "决赛重逢", "世界赛决赛再次相遇，这一次要分出胜负", "季后赛首秀")}),
          bgtCharacter("captain", "队长", "战队灵魂人物", 0xFF42A5F5,
                       {bgtEvent("recruit", "慧眼识人", "队长在青训营看中主角，力排众议签下他", "青训选拔"),
                        bgtEvent("pass_torch", "火炬传递", "队长退役时将队长袖标交给主角", "首发之争")})}});
    all.push_back(
        {QStringLiteral("bond_family"), QStringLiteral("家族羁绊"), A::rank,
         QStringLiteral("古代家族中的夫妻情深、婆媳关系和妯娌相处"), QStringLiteral("女主"), 0xFFE91E63,
         {bgtCharacter("husband", "夫君", "携手一生的伴侣", 0xFF42A5F5,
                       {bgtEvent("wedding", "新婚燕尔", "两人成婚，开始经营自己的小家", "机缘入手"),
                        bgtEvent("crisis", "家族危机", "家族遭遇变故，夫妻同心渡过难关", "应对危机")}),
          bgtCharacter("mother_in_law", "婆母", "需要争取的长辈", 0xFFFFA726,
                       {bgtEvent("first_meet", "初入家门", "新婚第二天见婆母，第一次感受到深宅规矩", "破落起步"),
                        bgtEvent("approval", "获得认可", "在家族危机中表现出的才能终于获得婆母认可", "联姻结盟")})}});
    return all;
}

}  // namespace

// The texts are spelled out separately from the enumerator names, so renaming an enumerator leaves
// payloads as they are, while editing a string here changes what gets stored.
QString bondGraphAxisText(BondGraphAxis axis) {
    switch (axis) {
        case BondGraphAxis::growth: return QStringLiteral("growth");
        case BondGraphAxis::territory: return QStringLiteral("territory");
        case BondGraphAxis::plot: return QStringLiteral("plot");
        case BondGraphAxis::rank: return QStringLiteral("rank");
    }
    // Reached only by a value outside the four enumerators, such as one cast from an integer. With
    // no default label in the switch, compilers can warn when a new axis has no case.
    return QStringLiteral("growth");
}

const std::vector<BondGraphTemplate>& bondGraphTemplates() {
    // Built on the first call; C++ guarantees that concurrent first calls still initialise it
    // once. It is const afterwards, so readers need no lock.
    static const std::vector<BondGraphTemplate> catalogue = bgtCatalogue();
    return catalogue;
}

const BondGraphTemplate& findBondTemplateOrDefault(const std::optional<QString>& templateId) {
    const std::vector<BondGraphTemplate>& all = bondGraphTemplates();
    // Tested first because the lambda below dereferences the optional. The match is exact and
    // case-sensitive: "bond_manor" finds its entry, while "Bond_Manor" falls through to the
    // default.
    if (templateId) {
        const auto found = std::find_if(all.begin(), all.end(),
                                        [&](const BondGraphTemplate& each) { return each.id == *templateId; });
        if (found != all.end()) {
            return *found;
        }
    }
    // front() needs a non-empty list, which holds because the builder adds its entries
    // unconditionally. Keep at least one entry there.
    return all.front();
}

}  // namespace quillory::story
