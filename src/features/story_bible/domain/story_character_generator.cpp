/*
 * Builds a character draft by drawing words from fixed tables. The request's style selects a word
 * pack, one entry is drawn from each of its lists, and the gender, settled first, selects the
 * given-name lists. Every draw passes through the generator's single random source, so the order
 * of the calls and the length of each table both decide what a given seed produces. The tables are
 * function-local statics, which lets the picks be handed around as references without copying.
 */
#include "features/story_bible/domain/story_character_generator.h"

namespace quillory::story_bible {
namespace {

using Six = std::array<QString, 6>;
using Twelve = std::array<QString, 12>;

struct StyleWordPack {
    // The aggregate accepts fewer than six words without a compile error. The entries left out
    // would be empty strings that can still be drawn, so keep each list full.
    Six occupations;
    Six traits;
    Six origins;
};

// In style order; the picks index into these, so the order is part of the data.
const std::array<StyleWordPack, 6>& styleWordPacks() {
    // Built on the first call and kept until the program ends, so references to its words stay
    // valid after the function returns.
    static const std::array<StyleWordPack, 6> packs{{
        {{QStringLiteral("外门弟子"), QStringLiteral("散修"), QStringLiteral("丹师"), QStringLiteral("剑修"),
          QStringLiteral("灵植师"), QStringLiteral("执事弟子")},
         {QStringLiteral("清冷"), QStringLiteral("隐忍"), QStringLiteral("锋利"), QStringLiteral("谨慎"),
          QStringLiteral("机敏"), QStringLiteral("执拗")},
         {QStringLiteral("青崖峰"), QStringLiteral("北冥海"), QStringLiteral("白鹿州"), QStringLiteral("雾隐谷"),
          QStringLiteral("流云城"), QStringLiteral("九曲山")}},
        {{QStringLiteral("女官"), QStringLiteral("宫女"), QStringLiteral("贵人"), QStringLiteral("内侍"),
          QStringLiteral("掌事嬷嬷"), QStringLiteral("少卿之子")},
         {QStringLiteral("沉稳"), QStringLiteral("圆融"), QStringLiteral("克制"), QStringLiteral("谨严"),
          QStringLiteral("敏感"), QStringLiteral("善察言色")},
         {QStringLiteral("长乐宫"), QStringLiteral("承乾殿"), QStringLiteral("尚仪局"), QStringLiteral("礼部府邸"),
          QStringLiteral("昭阳宫"), QStringLiteral("掖庭")}},
        {{QStringLiteral("记者"), QStringLiteral("律师"), QStringLiteral("产品经理"), QStringLiteral("咖啡馆主理人"),
          QStringLiteral("刑警"), QStringLiteral("创业者")},
         {QStringLiteral("利落"), QStringLiteral("温和"), QStringLiteral("嘴硬心软"), QStringLiteral("克己"),
          QStringLiteral("理性"), QStringLiteral("外冷内热")},
         {QStringLiteral("临江城"), QStringLiteral("旧城区"), QStringLiteral("科技园"), QStringLiteral("港口新区"),
          QStringLiteral("电视台"), QStringLiteral("律所")}},
        {{QStringLiteral("学生会干部"), QStringLiteral("竞赛生"), QStringLiteral("转学生"), QStringLiteral("社团主理人"),
          QStringLiteral("校队成员"), QStringLiteral("班长")},
         {QStringLiteral("明亮"), QStringLiteral("要强"), QStringLiteral("敏感"), QStringLiteral("迟钝"),
          QStringLiteral("热血"), QStringLiteral("嘴贫")},
         {QStringLiteral("实验班"), QStringLiteral("图书馆"), QStringLiteral("旧操场"), QStringLiteral("艺术楼"),
          QStringLiteral("宿舍区"), QStringLiteral("附中")}},
        {{QStringLiteral("星舰领航员"), QStringLiteral("系统工程师"), QStringLiteral("殖民地医生"),
          QStringLiteral("勘探员"), QStringLiteral("安保官"), QStringLiteral("档案分析员")},
         {QStringLiteral("冷静"), QStringLiteral("高敏"), QStringLiteral("警觉"), QStringLiteral("克制"),
          QStringLiteral("冒险"), QStringLiteral("偏执")},
         {QStringLiteral("晨星站"), QStringLiteral("外环殖民带"), QStringLiteral("深空舰桥"),
          QStringLiteral("火卫二基地"), QStringLiteral("第七观测站"), QStringLiteral("冰海穹顶")}},
        {{QStringLiteral("见习法师"), QStringLiteral("王城侍卫"), QStringLiteral("遗迹猎人"), QStringLiteral("吟游诗人"),
          QStringLiteral("圣殿学徒"), QStringLiteral("雇佣兵")},
         {QStringLiteral("倔强"), QStringLiteral("机警"), QStringLiteral("浪漫"), QStringLiteral("寡言"),
          QStringLiteral("温柔"), QStringLiteral("野性")},
         {QStringLiteral("白塔城"), QStringLiteral("灰烬荒原"), QStringLiteral("月潮港"), QStringLiteral("迷雾森林"),
          QStringLiteral("群星圣殿"), QStringLiteral("王都下城")}},
    }};
    return packs;
}

// Adding, removing or moving a surname changes which name an existing seed gives, since the draw
// is an index bounded by the table's length.
const std::array<QString, 24>& singleSurnames() {
    static const std::array<QString, 24> names{
        QStringLiteral("沈"), QStringLiteral("顾"), QStringLiteral("陆"), QStringLiteral("裴"), QStringLiteral("谢"),
        QStringLiteral("苏"), QStringLiteral("程"), QStringLiteral("萧"), QStringLiteral("江"), QStringLiteral("宋"),
        QStringLiteral("姜"), QStringLiteral("闻"), QStringLiteral("宁"), QStringLiteral("祁"), QStringLiteral("许"),
        QStringLiteral("白"), QStringLiteral("乔"), QStringLiteral("唐"), QStringLiteral("林"), QStringLiteral("周"),
        QStringLiteral("纪"), QStringLiteral("崔"), QStringLiteral("韩"), QStringLiteral("秦")};
    return names;
}

const std::array<QString, 8>& compoundSurnames() {
    static const std::array<QString, 8> names{QStringLiteral("司徒"), QStringLiteral("上官"), QStringLiteral("慕容"),
                                              QStringLiteral("欧阳"), QStringLiteral("诸葛"), QStringLiteral("夏侯"),
                                              QStringLiteral("东方"), QStringLiteral("尉迟")};
    return names;
}

// Both lists hold twelve names, so the draw has the same bound for either gender and a scripted
// source needs no separate case.
const Twelve& twoCharacterGivenNames(bool female) {
    static const Twelve femaleNames{QStringLiteral("清禾"), QStringLiteral("知夏"), QStringLiteral("月宁"),
                                    QStringLiteral("书音"), QStringLiteral("星遥"), QStringLiteral("若岚"),
                                    QStringLiteral("晚棠"), QStringLiteral("云舒"), QStringLiteral("雨桐"),
                                    QStringLiteral("安澄"), QStringLiteral("念初"), QStringLiteral("景溪")};
    static const Twelve maleNames{QStringLiteral("景行"), QStringLiteral("知远"), QStringLiteral("承川"),
                                  QStringLiteral("予安"), QStringLiteral("星野"), QStringLiteral("之衡"),
                                  QStringLiteral("柏舟"), QStringLiteral("叙白"), QStringLiteral("修远"),
                                  QStringLiteral("凌川"), QStringLiteral("言澈"), QStringLiteral("少谦")};
    return female ? femaleNames : maleNames;
}

// Used for the shorter names: with a single surname the full name has two characters, with a
// compound one three.
const Twelve& oneCharacterGivenNames(bool female) {
    static const Twelve femaleNames{QStringLiteral("宁"), QStringLiteral("遥"), QStringLiteral("岚"),
                                    QStringLiteral("音"), QStringLiteral("禾"), QStringLiteral("月"),
                                    QStringLiteral("澄"), QStringLiteral("溪"), QStringLiteral("夏"),
                                    QStringLiteral("棠"), QStringLiteral("芷"), QStringLiteral("霁")};
    static const Twelve maleNames{QStringLiteral("川"), QStringLiteral("野"), QStringLiteral("舟"),
                                  QStringLiteral("衡"), QStringLiteral("骁"), QStringLiteral("策"),
                                  QStringLiteral("峤"), QStringLiteral("彻"), QStringLiteral("朔"),
                                  QStringLiteral("闻"), QStringLiteral("澈"), QStringLiteral("尧")};
    return female ? femaleNames : maleNames;
}

// Out of 100: below these the compound surname and the one-character given name.
constexpr quint32 kCompoundSurnameShare = 18;
constexpr quint32 kOneCharacterGivenNameShare = 35;

}  // namespace

std::unique_ptr<StoryCharacterRandomSource> SeededStoryCharacterRandomSource::fresh() {
    // The system generator supplies just the 32-bit seed. The draws after it come from the
    // object's own generator, exactly as with a seed passed in by hand.
    return std::make_unique<SeededStoryCharacterRandomSource>(QRandomGenerator::system()->generate());
}

// Takes sole ownership of the source, which must not be null: each draft draws from it without a
// check.
StoryCharacterGenerator::StoryCharacterGenerator(std::unique_ptr<StoryCharacterRandomSource> source)
    : source_(std::move(source)) {}

// Draws in the order gender (if balanced), occupation, trait, origin, then the name. That makes
// eight draws for a balanced request and seven for a fixed gender. Moving a call changes the
// drafts a seed gives, even if the tables stay the same.
story::StoryCharacterDraft StoryCharacterGenerator::generateSingleDraft(const StoryCharacterGenerationRequest& request) {
    const QString gender = pickGender(request.genderTendency);
    // The style's numeric value is the index of its pack. Because at() checks the range, a value
    // without a pack throws std::out_of_range instead of reading past the array.
    const StyleWordPack& pack = styleWordPacks().at(static_cast<std::size_t>(request.style));
    const QString& occupation = pick(pack.occupations);
    const QString& trait = pick(pack.traits);
    const QString& origin = pick(pack.origins);
    story::StoryCharacterDraft draft;
    draft.name = buildChineseName(gender);
    draft.roleTier = request.roleTier;
    draft.gender = gender;
    draft.tags = QStringList{occupation, trait, origin};
    // With the first pack and draws of 3, 0 and 0 this reads "剑修，清冷，来自青崖峰。", and the tags hold the
    // same three words in the same order.
    draft.summary = occupation + QStringLiteral("，") + trait + QStringLiteral("，来自") + origin + QStringLiteral("。");
    draft.sourceType = QStringLiteral("batch_generated");
    return draft;
}

// N is deduced from the array, so the bound follows the table's length: a Twelve asks for
// bounded(12) and gets 0 to 11. The unchecked index relies on the source keeping to that range.
// The result refers into the table, which must therefore outlive it; the tables used here are
// static.
template <std::size_t N>
const QString& StoryCharacterGenerator::pick(const std::array<QString, N>& entries) {
    return entries[source_->bounded(static_cast<quint32>(N))];
}

// A fixed tendency returns without a draw, so it shifts the later draws by one compared with a
// balanced request.
QString StoryCharacterGenerator::pickGender(StoryCharacterGenderTendency tendency) {
    switch (tendency) {
    case StoryCharacterGenderTendency::male:
        return QStringLiteral("male");
    case StoryCharacterGenderTendency::female:
        return QStringLiteral("female");
    case StoryCharacterGenderTendency::balanced:
        break;
    }
    // Reached for balanced, and for any value outside the named ones: a draw of 1 gives male and 0
    // gives female, an even chance.
    return source_->bounded(2) == 1 ? QStringLiteral("male") : QStringLiteral("female");
}

// Makes four draws: surname kind, surname, given-name length, given name. For "female", draws of
// 10, 2, 50 and 0 give 慕容清禾: 10 is below 18, so the compound surname at index 2 is taken, and 50
// is not below 35, so the two-character name at index 0 follows.
QString StoryCharacterGenerator::buildChineseName(const QString& gender) {
    // Draws 0 to 17 select a compound surname and 18 to 99 a single one. Any one compound surname
    // thus comes up in 18/8 = 2.25 percent of names, any one single surname in 82/24, about 3.4
    // percent.
    const QString& surname =
        source_->bounded(100) < kCompoundSurnameShare ? pick(compoundSurnames()) : pick(singleSurnames());
    // The text must match what pickGender returns; anything other than "female" uses the male
    // lists.
    const bool female = gender == u"female";
    const QString& givenName = source_->bounded(100) < kOneCharacterGivenNameShare
                                   ? pick(oneCharacterGivenNames(female))
                                   : pick(twoCharacterGivenNames(female));
    return surname + givenName;
}

}  // namespace quillory::story_bible
