/*
 * Turns a work's title, labels, protagonist and world settings into Chinese image prompts and
 * gathers the covers that come back. The generate call starts one coroutine per variant; each
 * builds its prompt, sends a request for a single image and has the reply parsed on the thread
 * pool. The small helpers above it clip and punctuate free text and look up genre wording, so
 * buildPrompt only assembles lines and drops those whose source text is blank. Failures travel as
 * values in CoverVariantOutcome until every variant has been awaited, and only then is it decided
 * whether to return covers or raise an error.
 */
#include "features/ai/application/direct_cover_image_generator.h"

#include "core/app_error.h"
#include "core/text.h"
#include "core/thread_pool_future.h"
#include "features/ai/data/backend_ai_service.h"
#include "features/ai/domain/ai_domain_errors.h"
#include "features/ai/domain/ai_gateway_exceptions.h"

#include <QCoroFuture>
#include <QRegularExpression>

#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace quillory::ai {

namespace {

using CoverTable = std::initializer_list<std::pair<const char16_t*, const char16_t*>>;

// Keys are looked for inside the type label in this order and the first hit wins, so the order is
// part of the behaviour: a label "都市言情" takes the 都市 text because that row stands before 言情. Put a
// narrower key above a broader one when adding rows.
const CoverTable kCoverStyles = {
    {u"玄幻", u"东方幻想史诗感：仙山云海、灵气光效、厚重金属感与暗色天空的强对比"},
    {u"仙侠", u"东方修仙美学：云雾山峦、飘逸长衫、剑光与法阵点缀"},
    {u"武侠", u"江湖写实质感：水墨留白、劲装与刀剑、落日古道"},
    {u"修真", u"东方修真好莱坞式场面：洞天福地、符箓光效、法器与灵兽"},
    {u"都市", u"现代都市写实：城市夜景光影、写实人物、真实生活场景"},
    {u"校园", u"青春校园质感：明亮自然光、生活化场景、清爽配色"},
    {u"言情", u"柔和情感基调：暖色光晕、近景人物、留白与花木"},
    {u"悬疑", u"冷峻悬疑氛围：低饱和冷色、强阴影、局部特写与线索物件"},
    {u"推理", u"冷峻悬疑氛围：低饱和冷色、强阴影、局部特写与线索物件"},
    {u"灵异", u"阴森超自然氛围：冷雾、暗部阴影、诡异光源"},
    {u"科幻", u"未来科技感：冷光、金属与全息界面、宏大结构"},
    {u"末世", u"末世废土质感：破败城市、尘雾、冷硬光线"},
    {u"历史", u"古典厚重质感：实景建筑、甲胄或长袍、暖褐色调"},
    {u"军事", u"硬派军旅质感：装备细节、纪律化构图、烟尘与冷光"},
    {u"游戏", u"游戏美术风格：高对比光影、装备与技能特效"},
    {u"奇幻", u"西式奇幻质感：史诗场景、魔法光效、宏大建筑"},
};

// Used only when the work has no protagonist to describe. 灵异 and 游戏 have a style above but no
// figure here, so those labels get kCoverDefaultFigure.
const CoverTable kCoverFigures = {
    {u"玄幻", u"一位身着东方幻想服饰的青年修士，身姿挺拔、衣袂翻飞"},
    {u"仙侠", u"一位青衫修士或仙子，持剑立于云海之上"},
    {u"修真", u"一位修真者，手持法器、周身灵光"},
    {u"武侠", u"一位江湖侠客，劲装持剑、风尘仆仆"},
    {u"都市", u"一位现代都市人物，着装得体、神态坚定"},
    {u"校园", u"一位青春校园人物，自然光下的半身像"},
    {u"言情", u"一位气质温润的主角，近景半身、柔光"},
    {u"悬疑", u"一个背对镜头的人影或侧脸剪影，面部不完全可见"},
    {u"推理", u"一个背对镜头的人影或侧脸剪影，面部不完全可见"},
    {u"科幻", u"一位穿着未来装备的探索者"},
    {u"末世", u"一位带着装备的幸存者"},
    {u"历史", u"一位身着古装的历史人物"},
    {u"军事", u"一位身着装备的军人"},
    {u"奇幻", u"一位身着奇幻装束的冒险者"},
};

// Indexed directly by the variant number, so the range check in buildPrompt must change together
// with the number of entries.
constexpr const char16_t* kCoverDirections[] = {
    u"以鲜明的主体视觉和强烈的明暗对比建立视觉中心，书名采用大气的立体艺术字。",
    u"以诗意的场景、留白和精致的装饰元素呈现，书名采用富有韵律的书法艺术字。",
    u"以符号化意象、现代构成和大胆配色呈现，书名采用高辨识度的设计字体。",
    u"以宏大的空间纵深和电影级氛围呈现，书名采用富有材质质感的艺术字。",
};

// The values and defaults carry no closing full stop, because the callers of coverAnchor append
// one.
const QString kCoverDefaultStyle = u"中文商业小说主流视觉：清晰主体、强烈明暗对比、电影级氛围"_qs;
const QString kCoverDefaultFigure = u"一位与书名气质相符的主体人物"_qs;

// Cuts after collapsing whitespace, so line breaks in a summary become single spaces and do not
// split a prompt line. The limit counts code points, not UTF-16 units, which keeps a surrogate
// pair whole. The ellipsis comes on top: with limit 60, a text of 61 points returns 60 points plus
// "…", while one of exactly 60 returns unchanged. Blank input gives an empty string.
QString coverClip(const QString& value, int limit) {
    static const QRegularExpression runs(QString::fromUtf16(text::kWhitespaceClass) + u'+');
    QString collapsed = text::trimmed(value);
    collapsed.replace(runs, u" "_qs);
    const QList<uint> points = collapsed.toUcs4();
    if (points.size() <= limit) return collapsed;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), limit) + u'…';
}

// Text that already ends in a sentence mark stays as it is. An ellipsis is not in the list, so a
// clipped text ends in "…。". Empty input would become a lone "。", which is why callers test for
// emptiness first.
QString coverSentence(const QString& value) {
    for (const QString& end : {u"。"_qs, u"."_qs, u"！"_qs, u"？"_qs, u"!"_qs, u"?"_qs}) {
        if (value.endsWith(end)) return value;
    }
    return value + u'。';
}

// A substring match, so a longer label such as "东方玄幻" still finds the 玄幻 row. A blank label or one
// without any key returns the fallback.
QString coverAnchor(const CoverTable& table, const QString& label, const QString& fallback) {
    const QString trimmed = text::trimmed(label);
    if (trimmed.isEmpty()) return fallback;
    for (const auto& [key, value] : table) {
        if (trimmed.contains(QString::fromUtf16(key))) return QString::fromUtf16(value);
    }
    return fallback;
}

// The ban on people comes first and overrides even a known protagonist. With one, the optional
// facts are joined in brackets: gender "男", tags "冷静" and "剑修" and stage "筑基" give
// "（男性；冷静、剑修；当前境界：筑基）". The brackets vanish when no fact is present.
QString coverPeople(bool excludePeople, const CoverPromptInputs& inputs) {
    if (excludePeople) return u"画面禁止出现任何人物、人形剪影或人物肖像。"_qs;
    if (!inputs.hasProtagonist()) {
        return u"主体人物："_qs + coverAnchor(kCoverFigures, inputs.typeLabel, kCoverDefaultFigure) + u'。';
    }
    QStringList details;
    const QString gender = text::trimmed(inputs.protagonistGender);
    if (!gender.isEmpty()) details << gender + u'性';
    QStringList tags;
    // The first three tags are taken before blank ones are dropped, so a blank among them leaves
    // fewer than three.
    for (const QString& tag : inputs.protagonistTags.mid(0, 3)) {
        const QString trimmed = text::trimmed(tag);
        if (!trimmed.isEmpty()) tags << trimmed;
    }
    if (!tags.isEmpty()) details << tags.join(u'、');
    const QString stage = text::trimmed(inputs.protagonistStage);
    if (!stage.isEmpty()) details << u"当前境界："_qs + stage;
    QString lines = u"主体人物：主角「"_qs + text::trimmed(inputs.protagonistName) + u'」';
    if (!details.isEmpty()) lines += u'（' + details.join(u'；') + u'）';
    lines += u'。';
    const QString temperament = coverClip(inputs.protagonistSummary, 80);
    if (!temperament.isEmpty()) lines += u"人物气质："_qs + coverSentence(temperament);
    return lines + u"按上述人物设定绘制，不要画成与本作无关的通用网红脸。"_qs;
}

// Holds either candidates or an error. The index is kept so the ids can be prefixed by variant
// after the await.
struct CoverVariantOutcome {
    int index = 0;
    std::vector<CoverImageCandidate> candidates;
    std::exception_ptr error;
};

}  // namespace

QString DirectCoverImageGenerator::buildPrompt(bool drawAuthor, bool excludePeople, const CoverPromptInputs& inputs,
                                               const QString& note, int variant) {
    const QString title = text::trimmed(inputs.workTitle);
    if (title.isEmpty()) throw StateError(kTitleRequiredMessage);
    if (variant < 0 || variant > 3) {
        throw AiArgumentError(u"variant"_qs, QString::number(variant), u"The variant index must be 0 to 3."_qs);
    }
    // Counted in code points so that a rare character stored as a surrogate pair is one position
    // and not two. The title "山海" gives the count 2 and "第1字「山」、第2字「海」".
    const QList<uint> characters = title.toUcs4();
    const QString count = QString::number(characters.size());
    QStringList positions;
    for (qsizetype i = 0; i < characters.size(); ++i) {
        const char32_t point = characters[i];
        positions << u"第"_qs + QString::number(i + 1) + u"字「"_qs + QString::fromUcs4(&point, 1) + u'」';
    }
    // Blank settings do not use up a place: the first three that still have text after clipping
    // are kept.
    QStringList worlds;
    for (const QString& world : inputs.worldSettings) {
        const QString clipped = coverClip(world, 60);
        if (!clipped.isEmpty() && worlds.size() < 3) worlds << clipped;
    }
    const QString story = coverClip(inputs.intro, 240);
    const QString author = text::trimmed(inputs.authorName);
    // A blank author name counts as not drawing one, so the prompt then forbids signatures instead
    // of quoting an empty name.
    const bool signs = drawAuthor && !author.isEmpty();

    QStringList lines;
    lines << u"生成一张完整、可直接上架的中文商业小说封面，竖版2:3，适合手机缩略图阅读。"_qs;
    lines << u"【书名｜必须逐字照抄】原文：「"_qs + title + u"」，共"_qs + count + u"个字符，按顺序为 "_qs +
                 positions.join(u'、') + u'。';
    lines << u"这些字一个不多一个不少：不得用近形字、同音字、繁体字、异体字、拼音或英文替代，不得增删笔画或改写偏旁。"_qs;
    lines << u"书名排版、字体与艺术造型由画面设计自由决定（横排、竖排、变形艺术字都可以），但每个字都必须准确、完整、可辨认；"
             u"若某种造型会让字形失真，以字形准确为先，改用更规整的字体。"_qs;
    QStringList kinds;
    for (const QString& label : {text::trimmed(inputs.typeLabel), text::trimmed(inputs.genreLabel)}) {
        if (!label.isEmpty()) kinds << label;
    }
    if (!kinds.isEmpty()) lines << u"【题材与篇幅】"_qs + kinds.join(u" · "_qs) + u'。';
    lines << u"【风格锚点】"_qs + coverAnchor(kCoverStyles, inputs.typeLabel, kCoverDefaultStyle) + u'。';
    if (!story.isEmpty()) lines << u"【故事内核】"_qs + coverSentence(story);
    lines << u"【人物】"_qs + coverPeople(excludePeople, inputs);
    if (!worlds.isEmpty()) lines << u"【世界设定】"_qs + coverSentence(worlds.join(u'；'));
    lines << u"【本方案视觉方向】"_qs + QString::fromUtf16(kCoverDirections[variant]);
    lines << (signs ? u"在画面中准确绘制作者名：「"_qs + author + u"」，明显小于书名。"_qs
                    : u"不要出现作者名或任何其他署名。"_qs);
    const QString trimmedNote = text::trimmed(note);
    if (!trimmedNote.isEmpty()) lines << u"补充要求："_qs + trimmedNote + u'。';
    lines << u"避免无关文字、Logo、水印、界面元素和剧透；主体清晰、视觉完整、书名醒目。"_qs;
    // Repeats the title and count from the second line at the very end; both must come from the
    // same trimmed title, or the prompt would contradict itself.
    lines << (signs ? u"【文字校验】画面中的书名必须是「"_qs + title + u"」（共"_qs + count + u"字，作者名「"_qs + author +
                          u"」照抄），逐字核对顺序与字形；写错一个字即不合格。"_qs
                    : u"【文字校验】画面中的书名必须是「"_qs + title + u"」（共"_qs + count +
                          u"字），逐字核对顺序与字形；写错一个字即不合格。"_qs);
    return lines.join(u'\n');
}

// Arguments are taken by value because the coroutine outlives the call expression that started it;
// references to a caller's temporaries would dangle after the first suspension.
QCoro::Task<std::vector<CoverImageCandidate>> DirectCoverImageGenerator::generateVariant(
    int variant, bool drawAuthor, bool excludePeople, CoverPromptInputs inputs, QString qualityTier, QString note) {
    json::Json request = json::Json::object();
    request["prompt"] = json::toUtf8(buildPrompt(drawAuthor, excludePeople, inputs, note, variant));
    request["imageCount"] = 1;
    // 1024 by 1536 is the 2:3 portrait ratio the prompt asks for, so change both together.
    request["size"] = "1024x1536";
    QCoro::Task<json::Json> asking = ai_.generateCoverImages(std::move(qualityTier), std::move(request));
    json::Json answer = co_await asking;
    // Reading tens of megabytes of data URIs stays off the event loop; the
    // reply moves along, so its texts are released as they are read.
    QFuture<std::vector<CoverImageCandidate>> parsing = runOnThreadPool<std::vector<CoverImageCandidate>>(
        [reply = std::move(answer)]() mutable { return CoverImageCandidateParser::parse(std::move(reply)); });
    std::vector<CoverImageCandidate> candidates = co_await parsing;
    // An answer without usable images becomes an error here, so generate treats it like any other
    // failed variant.
    if (candidates.empty()) throw StateError(kNoImagesMessage);
    co_return candidates;
}

QCoro::Task<CoverImageGeneration> DirectCoverImageGenerator::generate(int count, bool drawAuthor, bool excludePeople,
                                                                      CoverPromptInputs inputs, QString qualityTier,
                                                                      QString note) {
    if (count < 1 || count > 3) {
        throw AiArgumentError(u"count"_qs, QString::number(count), u"The count must be 1 to 3."_qs);
    }
    // Each variant captures its own failure, so one never ends the others.
    const auto capture = [](DirectCoverImageGenerator* self, int index, bool author, bool noPeople,
                            CoverPromptInputs facts, QString tier, QString extra) -> QCoro::Task<CoverVariantOutcome> {
        CoverVariantOutcome outcome;
        outcome.index = index;
        try {
            QCoro::Task<std::vector<CoverImageCandidate>> running =
                self->generateVariant(index, author, noPeople, std::move(facts), std::move(tier), std::move(extra));
            outcome.candidates = co_await running;
        } catch (...) {
            outcome.error = std::current_exception();
        }
        co_return outcome;
    };
    // QCoro tasks start running when they are created, so filling this vector launches the
    // variants side by side; the loop below only collects them. Each call gets its own copies of
    // the inputs, which lets the coroutine move from them.
    std::vector<QCoro::Task<CoverVariantOutcome>> running;
    for (int index = 0; index < count; ++index) {
        running.push_back(capture(this, index, drawAuthor, excludePeople, inputs, qualityTier, note));
    }
    CoverImageGeneration generation;
    std::exception_ptr firstFailure;
    // Awaited in launch order, so candidates and timed-out ids follow the variant order whichever
    // request finishes first.
    for (QCoro::Task<CoverVariantOutcome>& task : running) {
        const CoverVariantOutcome outcome = co_await std::move(task);
        // The replies are parsed separately, so ids could repeat between variants; the prefix
        // tells them apart. Index 0 with the id "a" gives "v1-a".
        const QString prefix = u'v' + QString::number(outcome.index + 1) + u'-';
        for (CoverImageCandidate candidate : outcome.candidates) {
            candidate.candidateId = prefix + candidate.candidateId;
            generation.candidates.push_back(std::move(candidate));
        }
        if (!outcome.error) continue;
        if (!firstFailure) firstFailure = outcome.error;
        // An exception_ptr reveals its type only by being rethrown, and the timeout type is the
        // one that carries an operation id.
        try {
            std::rethrow_exception(outcome.error);
        } catch (const AiImageTimeoutException& timeout) {
            generation.timedOutOperationIds << timeout.operationId();
        } catch (...) {
            // Other failures leave nothing to fetch later.
        }
    }
    // One usable cover is enough for success; failures of the other variants then show only
    // through the timed-out ids.
    if (!generation.candidates.empty()) co_return generation;
    if (firstFailure) std::rethrow_exception(firstFailure);
    throw StateError(kNoImagesMessage);
}

}  // namespace quillory::ai
