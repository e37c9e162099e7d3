/*
 * Builds the prompts for rhythm proposals, child nodes, chapter plans and chapter outlines, and
 * parses the line-based replies to the last three. Each builder checks its input, cuts long texts
 * and writes a Chinese or an English prompt that fixes the line format. The matching parser takes
 * the same count, targets or numbers and accepts a reply only as a whole: the first line that
 * breaks the format throws RhythmAiFormatError. Limits and divider therefore have to agree between
 * prompt text and parser.
 */
#include "features/story/domain/rhythm_generation_prompts.h"

#include "core/text.h"
#include "features/story/domain/story_domain_errors.h"

#include <QSet>
#include <QStringList>

namespace quillory::story {
namespace {

// The same character the Chinese prompts show between the fields of a line.
constexpr QChar kPromptsBar = QChar(0xFF5C);
// This and the limits below count UTF-16 code units, as QString::size does, so a character outside
// the basic plane counts as two.
constexpr qsizetype kPromptsAnswerLimit = 8000;
constexpr qsizetype kPromptsOutlineAnswerLimit = 4000;
// The title and summary limits are repeated as plain numbers inside the prompt texts in both
// languages; changing one here means changing those sentences too.
constexpr qsizetype kPromptsTitleLimit = 80;
constexpr qsizetype kPromptsChildSummaryLimit = 400;
constexpr qsizetype kPromptsChapterSummaryLimit = 600;
// Nine digits give at most 999999999, which fits an int, so promptsReadNumber can add up digits
// without an overflow check.
constexpr int kPromptsMaxDigits = 9;
constexpr int kPromptsMaxChildren = 5;

// The first `limit` code units, one fewer where the cut would split a pair.
QString promptsCut(const QString& text, qsizetype limit) {
    if (text.size() <= limit) {
        return text;
    }
    qsizetype keep = limit;
    // With limit 120, a pair at units 119 and 120 would lose its second half, so 119 units are
    // kept. Reading at(keep) is in range because the text is longer than the limit here.
    if (keep > 0 && text.at(keep - 1).isHighSurrogate() && text.at(keep).isLowSurrogate()) {
        --keep;
    }
    return text.left(keep);
}

// Lines end at a line feed; a carriage return before it goes with it.
QStringList promptsAnswerLines(const QString& answer) {
    // Empty parts are kept, so a blank line between two entries counts as a line and makes the
    // parsers' count checks fail.
    QStringList lines = answer.split(u'\n');
    for (QString& line : lines) {
        if (line.endsWith(u'\r')) {
            line.chop(1);
        }
    }
    return lines;
}

// ASCII digits only, no sign, at most nine of them.
std::optional<int> promptsReadNumber(QStringView text) {
    if (text.isEmpty() || text.size() > kPromptsMaxDigits) {
        return std::nullopt;
    }
    int value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        // Leading zeros are accepted: "007" reads as 7.
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

QString promptsNumber(int number) { return QString::number(number); }

const QString kPromptsEnglishLine = QStringLiteral("[Output language] Write in English.");

// The full-width bar where the line holds one, so a Chinese reply splits as
// it always did; else the ASCII bar an English prompt asks for.
QChar promptsBarOf(QStringView line) { return line.contains(kPromptsBar) ? kPromptsBar : QChar(u'|'); }

// Called by buildRhythmAiProposalPrompt after its blank checks, with the reference already cut.
// optimize asks for one improved summary; the two beat kinds share a system text that asks for
// name and summary lines.
SummaryAiPrompt englishProposalPrompt(RhythmAiProposalKind kind, const QString& summary, const QString& title,
                                      const QString& reference) {
    QString task;
    switch (kind) {
        case RhythmAiProposalKind::optimize:
            task = QStringLiteral("Improve the current rhythm summary, keeping its facts and intent.");
            break;
        case RhythmAiProposalKind::stageBeats:
            task = QStringLiteral("Design three connected beats for the current stage.");
            break;
        case RhythmAiProposalKind::nextBeats:
            task = QStringLiteral("Continue the current beat with three following plot units of the same level.");
            break;
    }
    SummaryAiPrompt prompt;
    prompt.system =
        (kind == RhythmAiProposalKind::optimize
             ? QStringLiteral("You are a novel editor. Output only a JSON object whose field summary holds only the "
                              "improved summary of the current rhythm node. Add no unconfirmed facts or world rules, "
                              "and no Markdown or explanations.\n")
             : QStringLiteral("You are a novel outline editor. Output only a JSON object whose field summary is 1 to "
                              "3 lines of text, each strictly \"node name|node summary\", with no numbering, Markdown "
                              "or other text. A node summary is a plot plan for the author to confirm, not something "
                              "that has happened.\n")) +
        kPromptsEnglishLine;
    prompt.user = QStringLiteral("Task: ") + task + u'\n' + QStringLiteral("Current node: ") + title + u'\n' +
                  QStringLiteral("Current summary: ") + summary + u'\n' +
                  QStringLiteral("Reference (plans are not facts that have happened): ") + reference + u'\n' +
                  QStringLiteral("Do not copy existing children. Output only a summary in the system's format.");
    return prompt;
}

}  // namespace

// Blank parent texts raise StateError before the count is looked at; a count outside 1 to
// kPromptsMaxChildren raises StoryArgumentError. The reply is meant for
// parseRhythmAiChildBatchCandidates with the same count.
SummaryAiPrompt buildRhythmAiChildBatchPrompt(int count, const QString& kindLabel,
                                              const QString& parentSummary, const QString& parentTitle,
                                              const QString& reference, RhythmPromptLanguage language) {
    if (text::isBlank(parentTitle) || text::isBlank(parentSummary)) {
        throw StateError(kRhythmChildParentBlankMessage);
    }
    if (count < 1 || count > kPromptsMaxChildren) {
        throw StoryArgumentError(kRhythmChildCountMessage);
    }
    // The cuts keep the prompt's size bounded however long the parent's texts grow. They come
    // after the blank checks, which look at the full texts.
    const QString title = promptsCut(parentTitle, 120);
    const QString summary = promptsCut(parentSummary, 2400);
    const QString cutReference = promptsCut(reference, 2400);
    const QString n = promptsNumber(count);
    SummaryAiPrompt prompt;
    if (language == RhythmPromptLanguage::english) {
        prompt.system =
            QStringLiteral("You are a novel outline editor. Output only a JSON object whose field summary is plain "
                           "text. summary must be exactly ") +
            n +
            QStringLiteral(
                " lines, each \"title|summary\", with no numbering, Markdown, blank lines or other text. A title "
                "is at most 80 characters, a summary at most 400 characters. A node's summary is a plan for later "
                "writing, not something that has happened; do not copy existing children.\n") +
            kPromptsEnglishLine;
        prompt.user = QStringLiteral("Goal: design ") + n + QStringLiteral(" ") + kindLabel +
                      QStringLiteral("s in narrative order for \"") + title + QStringLiteral("\".") + u'\n' +
                      QStringLiteral("Parent summary: ") + summary + u'\n';
        // A blank reference leaves out the whole line, so the model never sees a label with
        // nothing behind it.
        if (!text::isBlank(cutReference)) {
            prompt.user += QStringLiteral("Reference (for reference only): ") + cutReference + u'\n';
        }
        prompt.user += QStringLiteral("Output exactly ") + n +
                       QStringLiteral(" lines, each strictly \"title|summary\".");
        return prompt;
    }
    prompt.system =
        QStringLiteral("你是小说大纲编辑。仅输出JSON对象，字段summary是纯文本。summary必须严格为 ") + n +
        QStringLiteral(
            " 行，每行“标题｜概要”，不能有序号、Markdown、空行或其它文字。标题不超过80字，概要不超过400字。"
            "节点概要是后续写作的规划，不是已发生事实；不得照搬已有下级。");
    prompt.user = QStringLiteral("目标：为「") + title + QStringLiteral("」设计 ") + n +
                  QStringLiteral(" 个按叙事顺序排列的") + kindLabel + QStringLiteral("。") + u'\n' +
                  QStringLiteral("父级概要：") + summary + u'\n';
    if (!text::isBlank(cutReference)) {
        prompt.user += QStringLiteral("参考资料（仅供参考）：") + cutReference + u'\n';
    }
    prompt.user += QStringLiteral("请恰好输出 ") + n + QStringLiteral(" 行，每行严格为“标题｜概要”。");
    return prompt;
}

// Returns exactly count candidates in reply order or throws; no partial list gets out. The count
// is checked again here because the parser does not depend on the builder having run.
std::vector<RhythmAiChildBatchCandidate> parseRhythmAiChildBatchCandidates(const QString& answer, int count) {
    if (count < 1 || count > kPromptsMaxChildren) {
        throw RhythmAiFormatError(QStringLiteral("Invalid child count"));
    }
    // Trimming the whole reply first keeps a line feed at its end from counting as one more line.
    // The length limit applies to the trimmed text.
    const QString body = text::trimmed(answer);
    if (body.isEmpty() || body.size() > kPromptsAnswerLimit) {
        throw RhythmAiFormatError(QStringLiteral("Invalid child batch length"));
    }
    const QStringList lines = promptsAnswerLines(body);
    if (lines.size() != count) {
        throw RhythmAiFormatError(QStringLiteral("Generated child count does not match"));
    }
    std::vector<RhythmAiChildBatchCandidate> candidates;
    candidates.reserve(static_cast<std::size_t>(count));
    QSet<QString> titles;
    for (const QString& raw : lines) {
        const QString line = text::trimmed(raw);
        if (line.isEmpty()) {
            throw RhythmAiFormatError(QStringLiteral("Generated child count does not match"));
        }
        // The divider is chosen per line. In "A｜B|C" the full-width bar divides, so the title is
        // "A" and the summary "B|C"; in "A|B" the ASCII bar does.
        const QChar divider = promptsBarOf(line);
        const qsizetype bar = line.indexOf(divider);
        // Covers a line without a divider (-1), one that starts with it (0) and one that ends with
        // it, so both sides hold at least one code unit.
        if (bar <= 0 || bar == line.size() - 1) {
            throw RhythmAiFormatError(QStringLiteral("Each child needs title and summary"));
        }
        // A second divider would leave open where the title ends, so the line is refused instead
        // of guessed at.
        if (line.indexOf(divider, bar + 1) >= 0) {
            throw RhythmAiFormatError(QStringLiteral("Each child can only contain one divider"));
        }
        RhythmAiChildBatchCandidate candidate{text::trimmed(QStringView(line).left(bar)),
                                              text::trimmed(QStringView(line).mid(bar + 1))};
        if (candidate.title.isEmpty() || candidate.summary.isEmpty() ||
            candidate.title.size() > kPromptsTitleLimit ||
            candidate.summary.size() > kPromptsChildSummaryLimit) {
            throw RhythmAiFormatError(QStringLiteral("Invalid child title or summary"));
        }
        // Titles are compared after trimming and must match exactly to count as duplicates, so
        // "Dawn" and "dawn" may stand side by side.
        if (titles.contains(candidate.title)) {
            throw RhythmAiFormatError(QStringLiteral("Duplicate child title"));
        }
        // The title goes into the set before the candidate is moved from; after the move it could
        // no longer be relied on.
        titles.insert(candidate.title);
        candidates.push_back(std::move(candidate));
    }
    return candidates;
}

// The targets' order is kept in the prompt, and the parser matches replies by position, so the
// same list in the same order must go to parseRhythmChapterGenerationCandidates.
SummaryAiPrompt buildRhythmChapterGenerationPrompt(
    const QString& reference, const QString& beatSummary, const QString& beatTitle,
    const std::vector<RhythmChapterGenerationTarget>& targets, RhythmPromptLanguage language) {
    if (text::isBlank(beatTitle) || text::isBlank(beatSummary)) {
        throw StateError(kRhythmBeatBlankMessage);
    }
    // Numbers must be unique and at least 1, since a number is what ties a reply line to its slot.
    QSet<int> numbers;
    for (const RhythmChapterGenerationTarget& target : targets) {
        if (target.chapterNumber < 1 || numbers.contains(target.chapterNumber)) {
            throw StoryArgumentError(kRhythmChapterTargetsMessage);
        }
        numbers.insert(target.chapterNumber);
    }
    // An empty target list passes the loop above and is refused here, as are more than
    // kMaxGeneratedChapters.
    const int n = static_cast<int>(targets.size());
    if (n < 1 || n > kMaxGeneratedChapters) {
        throw StoryArgumentError(kRhythmChapterTargetsMessage);
    }
    const QString title = promptsCut(beatTitle, 120);
    const QString summary = promptsCut(beatSummary, 2400);
    const QString cutReference = promptsCut(reference, 2000);
    const bool english = language == RhythmPromptLanguage::english;
    QStringList slotLines;
    for (const RhythmChapterGenerationTarget& target : targets) {
        // A title that is absent or only whitespace makes the slot a new chapter, for which the
        // model has to invent a title. The parser applies the same test, so both sides agree on
        // which titles are fixed.
        const QString existing = target.existingTitle ? text::trimmed(*target.existingTitle) : QString();
        if (english) {
            slotLines << promptsNumber(target.chapterNumber) +
                             (existing.isEmpty()
                                  ? QStringLiteral(": new chapter (generate its title and summary)")
                                  : QStringLiteral(": existing chapter \"") + promptsCut(existing, kPromptsTitleLimit) +
                                        QStringLiteral("\"; generate only its summary and output the title unchanged"));
        } else if (existing.isEmpty()) {
            slotLines << promptsNumber(target.chapterNumber) +
                             QStringLiteral("：新章节（需要生成标题与概要）");
        } else {
            slotLines << promptsNumber(target.chapterNumber) + QStringLiteral("：已有章节《") +
                             promptsCut(existing, kPromptsTitleLimit) +
                             QStringLiteral("》，只需生成概要，标题必须原样输出");
        }
    }
    SummaryAiPrompt prompt;
    if (english) {
        prompt.system =
            QStringLiteral(
                "You are a novel chapter planning editor. Output only a JSON object whose field summary is plain "
                "text. summary must be exactly one line per slot, \"number|chapter title|chapter summary\", with no "
                "numbering prefix, Markdown, blank lines or other text. Each line holds exactly two \"|\" dividers; "
                "the numbers must match the given slots, in the same order. A chapter title is at most 80 "
                "characters, without a \"Chapter X:\" prefix; a summary is at most 600 characters. An existing "
                "chapter's title must come back unchanged. A chapter plan is a plan for later writing, not "
                "something that has happened in the text.\n") +
            kPromptsEnglishLine;
        prompt.user = QStringLiteral("Selected beat: ") + title + u'\n' + QStringLiteral("Confirmed beat summary: ") +
                      summary + u'\n' + QStringLiteral("Chapter slots to plan:") + u'\n' + slotLines.join(u'\n') +
                      u'\n';
        if (!text::isBlank(cutReference)) {
            prompt.user += QStringLiteral("Related reference (for reference only): ") + cutReference + u'\n';
        }
        prompt.user += QStringLiteral("Output exactly ") + promptsNumber(n) +
                       QStringLiteral(" lines, each \"number|title|summary\".");
        return prompt;
    }
    prompt.system = QStringLiteral(
        "你是小说章节规划编辑。只输出JSON对象，summary是纯文本。summary必须严格为每个槽位一行“章号｜章节标题"
        "｜章节概要”，"
        "不能有序号前缀、Markdown、空行或其它文字。每行只能有两个“｜”分隔符；章号必须与给定槽位一致，顺序不能"
        "变。"
        "章节标题不超过80字，不要写“第X章：”前缀；概要不超过600字。已有章节的标题必须原样返回，不得改写。"
        "章节规划是后续写作计划，不是已经发生的正文事实。");
    prompt.user = QStringLiteral("选中的小节奏：") + title + u'\n' + QStringLiteral("已确认节奏概要：") +
                  summary + u'\n' + QStringLiteral("需要生成的章节槽位：") + u'\n' + slotLines.join(u'\n') +
                  u'\n';
    if (!text::isBlank(cutReference)) {
        prompt.user += QStringLiteral("相关参考（仅供参考）：") + cutReference + u'\n';
    }
    prompt.user +=
        QStringLiteral("请严格输出 ") + promptsNumber(n) + QStringLiteral(" 行，每行“章号｜标题｜概要”。");
    return prompt;
}

// The reply must hold one line per target, in the targets' order. Line i is checked against
// targets[i], so a correct set of lines in another order is still refused.
std::vector<RhythmChapterGenerationCandidate> parseRhythmChapterGenerationCandidates(
    const QString& answer, const std::vector<RhythmChapterGenerationTarget>& targets) {
    if (targets.empty() || targets.size() > static_cast<std::size_t>(kMaxGeneratedChapters)) {
        throw RhythmAiFormatError(QStringLiteral("Invalid chapter generation target count"));
    }
    const QString body = text::trimmed(answer);
    if (body.isEmpty() || body.size() > kPromptsAnswerLimit) {
        throw RhythmAiFormatError(QStringLiteral("Invalid chapter generation length"));
    }
    const QStringList lines = promptsAnswerLines(body);
    if (static_cast<std::size_t>(lines.size()) != targets.size()) {
        throw RhythmAiFormatError(QStringLiteral("Generated chapter count does not match"));
    }
    std::vector<RhythmChapterGenerationCandidate> candidates;
    candidates.reserve(targets.size());
    QSet<QString> titles;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const QString line = text::trimmed(lines.at(static_cast<qsizetype>(i)));
        if (line.isEmpty()) {
            throw RhythmAiFormatError(QStringLiteral("Generated chapter count does not match"));
        }
        const QChar divider = promptsBarOf(line);
        const qsizetype first = line.indexOf(divider);
        // Without a first divider the second stays -1, and the check below refuses the line.
        const qsizetype second = first < 0 ? -1 : line.indexOf(divider, first + 1);
        // In "7|Rain|He leaves" first is 1 and second is 6. Requiring second to be at least first
        // + 2 leaves room for a title, the comparison with the size leaves room for a summary, and
        // the last test refuses a third divider.
        if (first < 1 || second < first + 2 || second >= line.size() - 1 ||
            line.indexOf(divider, second + 1) >= 0) {
            throw RhythmAiFormatError(QStringLiteral("Each chapter needs number, title and summary"));
        }
        const std::optional<int> number = promptsReadNumber(text::trimmedView(QStringView(line).left(first)));
        // The 0 only fills the field when the number is unreadable; the check below throws in that
        // case, so it never reaches a caller. For the example above the title is mid(2, 4),
        // "Rain".
        RhythmChapterGenerationCandidate candidate{
            number.value_or(0), text::trimmed(QStringView(line).mid(first + 1, second - first - 1)),
            text::trimmed(QStringView(line).mid(second + 1))};
        const RhythmChapterGenerationTarget& target = targets[i];
        // number is tested before it is dereferenced, so this order matters. A readable number
        // that belongs to another slot is refused as well.
        if (!number || *number != target.chapterNumber || candidate.title.isEmpty() ||
            candidate.title.size() > kPromptsTitleLimit || candidate.summary.isEmpty() ||
            candidate.summary.size() > kPromptsChapterSummaryLimit) {
            throw RhythmAiFormatError(QStringLiteral("Invalid chapter number, title or summary"));
        }
        const QString existing = target.existingTitle ? text::trimmed(*target.existingTitle) : QString();
        // Holds only for slots with a title of their own; new chapters may get any title within
        // the limit. Both sides are trimmed, so outer whitespace makes no difference.
        if (!existing.isEmpty() && candidate.title != existing) {
            throw RhythmAiFormatError(QStringLiteral("Existing chapter title cannot be changed"));
        }
        // Covers existing and new titles alike, but only within this reply; titles of chapters
        // outside the targets are not known here.
        if (titles.contains(candidate.title)) {
            throw RhythmAiFormatError(QStringLiteral("Duplicate chapter title"));
        }
        titles.insert(candidate.title);
        candidates.push_back(std::move(candidate));
    }
    return candidates;
}

// Asks for summaries only, so titles are given as context and the reply lines have two fields, not
// three. The numbers passed to parseRhythmChapterOutlineCandidates must follow the targets' order.
SummaryAiPrompt buildRhythmChapterOutlinePrompt(const QString& reference, const QString& beatSummary,
                                                const QString& beatTitle,
                                                const std::vector<RhythmChapterOutlineTarget>& targets,
                                                RhythmPromptLanguage language) {
    if (text::isBlank(beatTitle) || text::isBlank(beatSummary)) {
        throw StateError(kRhythmBeatBlankMessage);
    }
    QSet<int> numbers;
    for (const RhythmChapterOutlineTarget& target : targets) {
        if (target.chapterNumber < 1 || numbers.contains(target.chapterNumber)) {
            throw StoryArgumentError(kRhythmOutlineTargetsMessage);
        }
        numbers.insert(target.chapterNumber);
    }
    // The parser has the same limit of three, so raising it means changing both, and the parser's
    // shorter answer limit should be weighed with it.
    if (targets.empty() || targets.size() > 3) {
        throw StoryArgumentError(kRhythmOutlineTargetsMessage);
    }
    const QString cutReference = promptsCut(reference, 1600);
    const QString title = promptsCut(beatTitle, 120);
    const QString summary = promptsCut(beatSummary, 2400);
    const bool english = language == RhythmPromptLanguage::english;
    QStringList targetLines;
    for (const RhythmChapterOutlineTarget& target : targets) {
        // The number comes first in each line, as in the reply format, so the model can copy it.
        targetLines << promptsNumber(target.chapterNumber) + (english ? QStringLiteral(": ") : QStringLiteral("：")) +
                           promptsCut(target.title, 120);
    }
    SummaryAiPrompt prompt;
    if (english) {
        prompt.system =
            QStringLiteral(
                "You are a novel chapter planning editor. Output only a JSON object whose field summary is plain "
                "text. summary must be exactly one line per chapter, \"number|chapter summary\", with no numbering "
                "prefix, Markdown or blank lines. Write only for the given chapter numbers; add no plot levels and "
                "do not change chapter titles; plot suggestions are not things that have happened. Each summary "
                "centres on the main events, changes of characters and foreshadowing, and brings in no fact that "
                "conflicts with the settled rhythm.\n") +
            kPromptsEnglishLine;
        // The reference line is written here even when the reference is blank, unlike in the
        // chapter generation prompt.
        prompt.user = QStringLiteral("Selected beat: ") + title + u'\n' + QStringLiteral("Confirmed beat summary: ") +
                      summary + u'\n' + QStringLiteral("Chapters to expand (one line each):") + u'\n' +
                      targetLines.join(u'\n') + u'\n' + QStringLiteral("Related reference (for reference only): ") +
                      cutReference + u'\n' +
                      QStringLiteral("Output one chapter summary of at most 600 characters for each chapter above, "
                                     "in that order.");
        return prompt;
    }
    prompt.system = QStringLiteral(
        "你是小说章节规划编辑。只输出JSON对象，summary是纯文本。summary必须严格为每章一行“章号｜章节概要”，"
        "不含序号前缀、Markdown、空行。只为指定章号生成，不增加剧情层级，不改章节标题；剧情建议不是已发生事实"
        "。"
        "每章概要以主要事件、人物变化和伏笔为主，不引入和既定节奏冲突的事实。");
    prompt.user = QStringLiteral("选中的小节奏：") + title + u'\n' + QStringLiteral("已确认节奏概要：") +
                  summary + u'\n' + QStringLiteral("需要展开的正式章节（每章一条）：") + u'\n' +
                  targetLines.join(u'\n') + u'\n' + QStringLiteral("相关参考（仅供参考）：") + cutReference +
                  u'\n' + QStringLiteral("请按上述章节顺序分别输出一个不超过600字的章节概要。");
    return prompt;
}

// Matches lines to expectedNumbers by position and returns one candidate per number or throws.
// Expected 8 and 9 with lines for 9 and 8 fails on the first line.
std::vector<RhythmChapterOutlineCandidate> parseRhythmChapterOutlineCandidates(
    const QString& answer, const std::vector<int>& expectedNumbers) {
    const QString body = text::trimmed(answer);
    if (body.isEmpty() || body.size() > kPromptsOutlineAnswerLimit || expectedNumbers.empty() ||
        expectedNumbers.size() > 3) {
        throw RhythmAiFormatError(QStringLiteral("Invalid chapter outline suggestion"));
    }
    const QStringList lines = promptsAnswerLines(body);
    if (static_cast<std::size_t>(lines.size()) != expectedNumbers.size()) {
        throw RhythmAiFormatError(QStringLiteral("Missing or unexpected chapter suggestions"));
    }
    std::vector<RhythmChapterOutlineCandidate> candidates;
    candidates.reserve(expectedNumbers.size());
    for (std::size_t i = 0; i < expectedNumbers.size(); ++i) {
        const QString& line = lines.at(static_cast<qsizetype>(i));
        // Only the first divider splits the line, so "8|A|B" gives number 8 and the summary "A|B".
        // A blank line has no divider and is refused just below.
        const qsizetype bar = line.indexOf(promptsBarOf(line));
        if (bar < 1) {
            throw RhythmAiFormatError(QStringLiteral("Each suggestion requires a chapter number"));
        }
        const std::optional<int> number = promptsReadNumber(text::trimmedView(QStringView(line).left(bar)));
        RhythmChapterOutlineCandidate candidate{number.value_or(0),
                                                text::trimmed(QStringView(line).mid(bar + 1))};
        // A line such as "8|" passes the divider check but leaves the summary empty, so it is
        // caught here together with wrong numbers and summaries that are too long.
        if (!number || *number != expectedNumbers[i] || candidate.summary.isEmpty() ||
            candidate.summary.size() > kPromptsChapterSummaryLimit) {
            throw RhythmAiFormatError(QStringLiteral("Invalid chapter number or summary"));
        }
        candidates.push_back(std::move(candidate));
    }
    return candidates;
}

// Title and summary go into the prompt at full length; only the reference is cut. The blank checks
// and the cut run before the language is chosen, so they hold for the English text too.
SummaryAiPrompt buildRhythmAiProposalPrompt(RhythmAiProposalKind kind, const QString& summary,
                                            const QString& title, const QString& reference,
                                            RhythmPromptLanguage language) {
    if (text::isBlank(title) || text::isBlank(summary)) {
        throw StateError(kRhythmProposalBlankMessage);
    }
    const QString cutReference = promptsCut(reference, 5000);
    if (language == RhythmPromptLanguage::english) {
        return englishProposalPrompt(kind, summary, title, cutReference);
    }
    QString task;
    switch (kind) {
        case RhythmAiProposalKind::optimize:
            task = QStringLiteral("优化当前节奏概要，保留事实与原意。");
            break;
        case RhythmAiProposalKind::stageBeats:
            task = QStringLiteral("为当前大节奏设计三个互相衔接的小节奏。");
            break;
        case RhythmAiProposalKind::nextBeats:
            task = QStringLiteral("续接当前小节奏，设计三个后续同级剧情单元。");
            break;
    }
    SummaryAiPrompt prompt;
    // The output format depends on the kind: optimize wants a bare summary, the beat kinds want up
    // to three lines of name and summary split by the full-width bar.
    prompt.system =
        kind == RhythmAiProposalKind::optimize
            ? QStringLiteral(
                  "你是小说编辑。仅输出JSON对象，字段summary只包含改善后的当前节奏概要。"
                  "不新增未经确认的事实或世界规则，不包含Markdown或解释。")
            : QStringLiteral(
                  "你是小说大纲编辑。仅输出JSON对象，字段summary是1到3行文本，每行严格为“节点名称｜节点概要”"
                  "，"
                  "不能包含序号、Markdown或其他文字。节点概要是可供作者确认的剧情规划而非已发生事实。");
    prompt.user = QStringLiteral("任务：") + task + u'\n' + QStringLiteral("当前节点：") + title + u'\n' +
                  QStringLiteral("当前概要：") + summary + u'\n' +
                  QStringLiteral("参考资料（计划不视为已发生事实）：") + cutReference + u'\n' +
                  QStringLiteral("不得照搬已有子节点。仅输出符合系统格式的summary。");
    return prompt;
}

}  // namespace quillory::story
