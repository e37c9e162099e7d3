/*
 * Checks the character generator in two ways. A ScriptedSource feeds it chosen numbers, so one
 * draft can be followed draw by draw; seeded generators then make hundreds or thousands of drafts
 * to test shares, word pools and coverage. With a balanced tendency the draws come in a fixed
 * order: gender, occupation, trait, origin, then a percent roll and a pick for the surname, and
 * the same for the given name. The word lists here are separate copies, so a change to the
 * generator's words, their order or the order of draws must be repeated in them.
 */
#include "test_registry.h"

#include "features/story_bible/domain/story_character_generator.h"

#include <QSet>
#include <QTest>

#include <deque>
#include <vector>

using namespace quillory;
using namespace quillory::story_bible;
using story::StoryCharacterDraft;
using story::StoryCharacterRoleTier;

// Needed for the enums to pass through QTest's data columns, which store values as QVariant. The
// macro has to stand outside any namespace and before the first use of the type.
Q_DECLARE_METATYPE(StoryCharacterRoleTier)
Q_DECLARE_METATYPE(StoryCharacterGenerationStyle)
Q_DECLARE_METATYPE(StoryCharacterGenderTendency)

namespace generator_test {

// Answers the listed values in turn and keeps the bounds it was asked for.
class ScriptedSource final : public StoryCharacterRandomSource {
public:
    // The generator takes ownership of the source, so the bounds go into a vector the test owns.
    // That vector must outlive the generator.
    explicit ScriptedSource(std::deque<quint32> values, std::vector<quint32>* bounds)
        : values_(std::move(values)), bounds_(bounds) {}

    // Values are returned as scripted, without a check against the bound, so a script has to stay
    // below it. Once the script is used up the answer is 0, which lets a test spell out just the
    // draws it cares about.
    quint32 bounded(quint32 bound) override {
        bounds_->push_back(bound);
        const quint32 value = values_.empty() ? 0 : values_.front();
        if (!values_.empty()) values_.pop_front();
        return value;
    }

private:
    std::deque<quint32> values_;
    std::vector<quint32>* bounds_;
};

// The generators share no state, so two made from the same seed start at the same point.
StoryCharacterGenerator seeded(quint32 seed) {
    return StoryCharacterGenerator(std::make_unique<SeededStoryCharacterRandomSource>(seed));
}

StoryCharacterGenerationRequest requestOf(StoryCharacterGenerationStyle style,
                                          StoryCharacterGenderTendency tendency = StoryCharacterGenderTendency::balanced,
                                          StoryCharacterRoleTier tier = StoryCharacterRoleTier::supporting) {
    StoryCharacterGenerationRequest request;
    request.style = style;
    request.genderTendency = tendency;
    request.roleTier = tier;
    return request;
}

// Splits at the ASCII comma only; a full-width "，" would stay inside an entry.
QStringList words(const char* list) { return QString::fromUtf8(list).split(u','); }

// These are all two characters long, and none starts with a character from kSingleSurnames. A
// drawn name can therefore be split in just one way.
const QStringList kCompoundSurnames = words("司徒,上官,慕容,欧阳,诸葛,夏侯,东方,尉迟");
const QStringList kSingleSurnames = words("沈,顾,陆,裴,谢,苏,程,萧,江,宋,姜,闻,宁,祁,许,白,乔,唐,林,周,纪,崔,韩,秦");
// Twelve two-character names come first, then twelve of one character. The female and male pools
// share no entry, so a given name alone tells which pool it came from.
const QStringList kFemaleGiven =
    words("清禾,知夏,月宁,书音,星遥,若岚,晚棠,云舒,雨桐,安澄,念初,景溪,宁,遥,岚,音,禾,月,澄,溪,夏,棠,芷,霁");
const QStringList kMaleGiven =
    words("景行,知远,承川,予安,星野,之衡,柏舟,叙白,修远,凌川,言澈,少谦,川,野,舟,衡,骁,策,峤,彻,朔,闻,澈,尧");

// The given name after the surname of the drawn name.
QString givenNameOf(const QString& name) {
    // Compound surnames are tried first, since cutting one character would split them: "欧阳彻" gives
    // "彻", while "沈知夏" falls through to the last line and gives "知夏".
    for (const QString& surname : kCompoundSurnames) {
        if (name.startsWith(surname)) return name.mid(surname.size());
    }
    return name.mid(1);
}

}  // namespace generator_test

using namespace generator_test;

class StoryCharacterGeneratorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void scriptedDrawsGiveTheNamedDraft() {
        std::vector<quint32> bounds;
        // Traced in order: 1 of 2 picks male; 0, 2 and 5 pick "外门弟子", "锋利" and "九曲山". The roll 17
        // is the last one below 18 and so gives a compound surname, where 3 is "欧阳". The roll 34
        // is the last one below 35 and gives a one-character name, where 7 of 12 is "彻".
        StoryCharacterGenerator generator(
            std::make_unique<ScriptedSource>(std::deque<quint32>{1, 0, 2, 5, 17, 3, 34, 7}, &bounds));
        const StoryCharacterDraft draft = generator.generateSingleDraft(requestOf(StoryCharacterGenerationStyle::xianxia));
        // The bounds prove the order and number of draws: eight, with none wasted. An extra draw
        // would change what a seed produces.
        QCOMPARE(bounds, (std::vector<quint32>{2, 6, 6, 6, 100, 8, 100, 12}));
        QCOMPARE(draft.name, QStringLiteral("欧阳彻"));
        QCOMPARE(draft.gender, std::optional<QString>(QStringLiteral("male")));
        QCOMPARE(draft.tags, words("外门弟子,锋利,九曲山"));
        QCOMPARE(draft.summary, std::optional<QString>(QStringLiteral("外门弟子，锋利，来自九曲山。")));
        QCOMPARE(draft.roleTier, StoryCharacterRoleTier::supporting);
        QCOMPARE(draft.sourceType, QStringLiteral("batch_generated"));
        // A generated draft is a character not stored yet, so ids, chapter, avatar, story and
        // power stage must all be absent.
        QVERIFY(!draft.characterBlockId && !draft.chapterId && !draft.avatarUri && !draft.story);
        QVERIFY(!draft.powerStageNodeId && !draft.powerStageName);
        QVERIFY(draft.aliases.isEmpty() && draft.chapterMentionCounts.isEmpty());
        QCOMPARE(draft.mentionCount, 0);
        QVERIFY(!draft.promotedFromTemporary);
    }

    void sameSeedRepeatsAndOtherSeedsDiffer() {
        const StoryCharacterGenerationRequest request = requestOf(StoryCharacterGenerationStyle::urban);
        auto sequence = [&request](quint32 seed) {
            StoryCharacterGenerator generator = seeded(seed);
            QStringList names;
            for (int i = 0; i < 20; ++i) {
                const StoryCharacterDraft draft = generator.generateSingleDraft(request);
                // The summary is built from the tags, so this line covers name, gender and all
                // three tags.
                names << draft.name + u'|' + *draft.gender + u'|' + *draft.summary;
            }
            return names;
        };
        // The two calls build separate generators, so equality shows that the seed alone decides
        // the sequence.
        QCOMPARE(sequence(42), sequence(42));
        QVERIFY(sequence(42) != sequence(43));
    }

    void sharesOverManyDraws() {
        StoryCharacterGenerator generator = seeded(2026);
        const StoryCharacterGenerationRequest request = requestOf(StoryCharacterGenerationStyle::campus);
        constexpr int kDraws = 10000;
        int compound = 0;
        int twoCharacterGiven = 0;
        int male = 0;
        for (int i = 0; i < kDraws; ++i) {
            const StoryCharacterDraft draft = generator.generateSingleDraft(request);
            // The shortest name is one character of surname and one of given name, the longest two
            // of each.
            QVERIFY2(draft.name.size() >= 2 && draft.name.size() <= 4, qPrintable(draft.name));
            if (std::any_of(kCompoundSurnames.cbegin(), kCompoundSurnames.cend(),
                            [&draft](const QString& surname) { return draft.name.startsWith(surname); })) {
                ++compound;
            } else {
                // Anything that is not a compound surname must still come from the known single
                // ones.
                QVERIFY(kSingleSurnames.contains(draft.name.left(1)));
            }
            if (givenNameOf(draft.name).size() == 2) ++twoCharacterGiven;
            if (draft.gender == u"male") ++male;
        }
        auto share = [](int count) { return 100.0 * count / kDraws; };
        // With 10000 draws the standard deviation of these shares is at most half a percent point,
        // so 1.5 allows about three of them. The seed is fixed, so a run that passes keeps passing
        // until the generator changes.
        QVERIFY2(std::abs(share(compound) - 18.0) <= 1.5, qPrintable(QString::number(share(compound))));
        QVERIFY2(std::abs(share(twoCharacterGiven) - 65.0) <= 1.5, qPrintable(QString::number(share(twoCharacterGiven))));
        QVERIFY2(std::abs(share(male) - 50.0) <= 1.5, qPrintable(QString::number(share(male))));
    }

    void tendencyKeepsToItsGender_data() {
        QTest::addColumn<StoryCharacterGenderTendency>("tendency");
        QTest::addColumn<QString>("gender");
        QTest::newRow("male") << StoryCharacterGenderTendency::male << QStringLiteral("male");
        QTest::newRow("female") << StoryCharacterGenderTendency::female << QStringLiteral("female");
    }

    void tendencyKeepsToItsGender() {
        QFETCH(StoryCharacterGenderTendency, tendency);
        QFETCH(QString, gender);
        const QStringList& ownPool = gender == u"male" ? kMaleGiven : kFemaleGiven;
        StoryCharacterGenerator generator = seeded(11);
        for (int i = 0; i < 2000; ++i) {
            const StoryCharacterDraft draft =
                generator.generateSingleDraft(requestOf(StoryCharacterGenerationStyle::palace, tendency));
            QCOMPARE(*draft.gender, gender);
            // Because the pools do not overlap, this also catches a draft labelled with one gender
            // but named from the other pool.
            QVERIFY2(ownPool.contains(givenNameOf(draft.name)), qPrintable(draft.name));
        }
    }

    void tagsComeFromTheStylesColumns_data() {
        QTest::addColumn<StoryCharacterGenerationStyle>("style");
        QTest::addColumn<QStringList>("occupations");
        QTest::addColumn<QStringList>("traits");
        QTest::addColumn<QStringList>("origins");
        // The order inside a column matters here, since the scripted pass compares entry by entry
        // with the index it feeds in.
        QTest::newRow("xianxia") << StoryCharacterGenerationStyle::xianxia
                                 << words("外门弟子,散修,丹师,剑修,灵植师,执事弟子")
                                 << words("清冷,隐忍,锋利,谨慎,机敏,执拗")
                                 << words("青崖峰,北冥海,白鹿州,雾隐谷,流云城,九曲山");
        QTest::newRow("palace") << StoryCharacterGenerationStyle::palace
                                << words("女官,宫女,贵人,内侍,掌事嬷嬷,少卿之子")
                                << words("沉稳,圆融,克制,谨严,敏感,善察言色")
                                << words("长乐宫,承乾殿,尚仪局,礼部府邸,昭阳宫,掖庭");
        QTest::newRow("urban") << StoryCharacterGenerationStyle::urban
                               << words("记者,律师,产品经理,咖啡馆主理人,刑警,创业者")
                               << words("利落,温和,嘴硬心软,克己,理性,外冷内热")
                               << words("临江城,旧城区,科技园,港口新区,电视台,律所");
        QTest::newRow("campus") << StoryCharacterGenerationStyle::campus
                                << words("学生会干部,竞赛生,转学生,社团主理人,校队成员,班长")
                                << words("明亮,要强,敏感,迟钝,热血,嘴贫")
                                << words("实验班,图书馆,旧操场,艺术楼,宿舍区,附中");
        QTest::newRow("sciFi") << StoryCharacterGenerationStyle::sciFi
                               << words("星舰领航员,系统工程师,殖民地医生,勘探员,安保官,档案分析员")
                               << words("冷静,高敏,警觉,克制,冒险,偏执")
                               << words("晨星站,外环殖民带,深空舰桥,火卫二基地,第七观测站,冰海穹顶");
        QTest::newRow("fantasy") << StoryCharacterGenerationStyle::fantasy
                                 << words("见习法师,王城侍卫,遗迹猎人,吟游诗人,圣殿学徒,雇佣兵")
                                 << words("倔强,机警,浪漫,寡言,温柔,野性")
                                 << words("白塔城,灰烬荒原,月潮港,迷雾森林,群星圣殿,王都下城");
    }

    void tagsComeFromTheStylesColumns() {
        QFETCH(StoryCharacterGenerationStyle, style);
        QFETCH(QStringList, occupations);
        QFETCH(QStringList, traits);
        QFETCH(QStringList, origins);
        // The scripted picks walk each column in order.
        for (quint32 position = 0; position < 6; ++position) {
            std::vector<quint32> bounds;
            // The leading 0 answers the gender draw that requestOf()'s balanced default causes;
            // without it the picks would shift by one. Position 2 in xianxia, for example, gives
            // "丹师", "锋利" and "白鹿州". The name draws that follow find the script empty and get 0.
            StoryCharacterGenerator scripted(std::make_unique<ScriptedSource>(
                std::deque<quint32>{0, position, position, position}, &bounds));
            const StoryCharacterDraft draft = scripted.generateSingleDraft(requestOf(style));
            QCOMPARE(draft.tags, (QStringList{occupations[position], traits[position], origins[position]}));
        }
        StoryCharacterGenerator generator = seeded(5);
        QSet<QString> seen;
        // An entry has a one in six chance per draft, so missing it 500 times in a row is
        // practically impossible.
        for (int i = 0; i < 500; ++i) {
            const StoryCharacterDraft draft = generator.generateSingleDraft(requestOf(style));
            QCOMPARE(draft.tags.size(), 3);
            for (const QString& tag : draft.tags) seen.insert(tag);
            QVERIFY(occupations.contains(draft.tags[0]));
            QVERIFY(traits.contains(draft.tags[1]));
            QVERIFY(origins.contains(draft.tags[2]));
            // Ties the summary to the tags of the same draft: occupation, trait, then "来自" and the
            // origin.
            QCOMPARE(*draft.summary, draft.tags[0] + QStringLiteral("，") + draft.tags[1] + QStringLiteral("，来自") +
                                         draft.tags[2] + QStringLiteral("。"));
        }
        // Every entry of every column comes up.
        QCOMPARE(seen, QSet<QString>(occupations.cbegin(), occupations.cend()) +
                           QSet<QString>(traits.cbegin(), traits.cend()) + QSet<QString>(origins.cbegin(), origins.cend()));
    }

    void tierIsKeptAndEveryDraftIsNew_data() {
        QTest::addColumn<StoryCharacterRoleTier>("tier");
        QTest::newRow("lead") << StoryCharacterRoleTier::lead;
        QTest::newRow("secondary lead") << StoryCharacterRoleTier::secondaryLead;
        QTest::newRow("supporting") << StoryCharacterRoleTier::supporting;
    }

    void tierIsKeptAndEveryDraftIsNew() {
        QFETCH(StoryCharacterRoleTier, tier);
        StoryCharacterGenerator generator = seeded(9);
        StoryCharacterGenerationRequest request =
            requestOf(StoryCharacterGenerationStyle::fantasy, StoryCharacterGenderTendency::balanced, tier);
        // The count has no effect on this call, which returns one draft at a time; the loop makes
        // the fifty.
        request.count = 5;
        for (int i = 0; i < 50; ++i) {
            const StoryCharacterDraft draft = generator.generateSingleDraft(request);
            QCOMPARE(draft.roleTier, tier);
            // No draft may carry a block id, even late in a long run of the same generator.
            QVERIFY(!draft.characterBlockId);
            QCOMPARE(draft.sourceType, QStringLiteral("batch_generated"));
        }
    }
};

QUILLORY_TEST_CLASS(StoryCharacterGeneratorTest)
#include "story_character_generator_test.moc"
