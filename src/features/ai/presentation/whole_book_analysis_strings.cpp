/*
 * Builds the display lines of a whole-book analysis in Chinese or English. A WholeBookStrings
 * holds a single language flag, and its methods turn counts into a finished line worded for that
 * flag; the two free functions at the end take the flag as an argument instead. Counts pass
 * through wbsNumber and quota caps through wbsSpan, so digits look the same in both languages. The
 * methods keep no state between calls and do not change the object.
 */
#include "features/ai/presentation/whole_book_analysis_strings.h"

#include "features/ai/domain/whole_book_analysis_options.h"
#include "l10n/app_language.h"
#include "l10n/placeholders.h"

#include <QStringList>

#include <algorithm>
#include <array>

namespace quillory::ai {

namespace {

// Plain digits without group separators, whatever the system locale: 1234567 stays "1234567".
QString wbsNumber(qint64 n) { return QString::number(n); }

// "3–8", or "3" when the probes agree.
QString wbsSpan(std::array<int, 3> values) {
    // Sorting the by-value copy puts the smallest first and the largest last, so the order of the
    // probes does not matter and the middle value is dropped: 8, 3, 5 gives "3–8".
    std::sort(values.begin(), values.end());
    if (values.front() == values.back()) return QString::number(values.front());
    return QString::number(values.front()) + QChar(0x2013) + QString::number(values.back());
}

}  // namespace

// The language is read at this moment and kept as a plain bool, so an object already made keeps
// its wording after a language switch; call this again to follow the switch.
WholeBookStrings WholeBookStrings::current() { return WholeBookStrings{l10n::AppLanguage::isChinese()}; }

// Both texts must be UTF-8, since their bytes are decoded as such.
QString WholeBookStrings::pick(const char* inChinese, const char* inEnglish) const {
    return chinese ? QString::fromUtf8(inChinese) : QString::fromUtf8(inEnglish);
}

// Fixed at two decimals with no currency sign: 1.5 gives "~1.50". The parentheses keep the number
// outside the choice; without them only the English branch would get it.
QString WholeBookStrings::costValue(double cost) const {
    return (chinese ? u"约 "_qs : u"~"_qs) + QString::number(cost, 'f', 2);
}

// Collects the parts first and joins them last, so an absent book or a zero uncovered count leaves
// no stray separator: 12 beats, 3 stages, a book and 0 uncovered give "beats 12 · stages 3 · book
// 1".
QString WholeBookStrings::summaryLadderScopeValue(qint64 beats, bool hasBook, qint64 stages, qint64 uncovered) const {
    QStringList parts;
    parts << (chinese ? u"小节奏 "_qs : u"beats "_qs) + wbsNumber(beats);
    parts << (chinese ? u"大节奏 "_qs : u"stages "_qs) + wbsNumber(stages);
    if (hasBook) parts << (chinese ? u"书 1"_qs : u"book 1"_qs);
    if (uncovered > 0) {
        parts << (chinese
                      ? u"未覆盖 "_qs + wbsNumber(uncovered) + u" 章"_qs
                      : l10n::countedNoun(wbsNumber(uncovered), u"chapter", u"chapters") + u" uncovered"_qs);
    }
    return parts.join(u" · "_qs);
}

// The parameters run completed, facts, failed, skipped, but the line shows skipped before failed
// and facts last. All four are qint64, so swapped arguments compile without a warning.
QString WholeBookStrings::progressCounts(qint64 completed, qint64 facts, qint64 failed, qint64 skipped) const {
    if (chinese) {
        return u"完成 "_qs + wbsNumber(completed) + u" · 跳过 "_qs + wbsNumber(skipped) + u" · 失败 "_qs +
               wbsNumber(failed) + u" · 已写入 "_qs + wbsNumber(facts) + u" 条事实"_qs;
    }
    return u"Done "_qs + wbsNumber(completed) + u" · Skipped "_qs + wbsNumber(skipped) + u" · Failed "_qs +
           wbsNumber(failed) + u" · "_qs + wbsNumber(facts) + u" facts written"_qs;
}

// Ends in a space, so that a title can be appended directly: 5 gives "Chapter 5 ".
QString WholeBookStrings::chapterWithIndex(qint64 n) const {
    return chinese ? u"第 "_qs + wbsNumber(n) + u" 章 "_qs : u"Chapter "_qs + wbsNumber(n) + u" "_qs;
}

QString WholeBookStrings::resultSummary(const WholeBookAnalysisMetrics& m) const {
    const auto updated = [this](qint64 count) {
        return chinese ? u"（更新 "_qs + wbsNumber(count) + u"）"_qs : u" ("_qs + wbsNumber(count) + u" updated)"_qs;
    };
    // The total covers created and updated together, with the updated share repeated in brackets:
    // 4 created and 2 updated read "6 (2 updated)", while 4 and 0 read just "4". World facts below
    // follow the same rule.
    QString characters = wbsNumber(m.charactersCreated + m.charactersUpdated);
    if (m.charactersUpdated >= 1) characters += updated(m.charactersUpdated);
    QString world = wbsNumber(m.worldFactsCreated + m.worldFactsUpdated);
    if (m.worldFactsUpdated >= 1) world += updated(m.worldFactsUpdated);
    if (chinese) {
        return u"分析 "_qs + wbsNumber(m.analyzedChapters) + u" 章，跳过 "_qs + wbsNumber(m.skippedChapters) +
               u" 章，失败 "_qs + wbsNumber(m.failedChapters) + u" 章。\n角色 "_qs + characters + u" · 事件 "_qs +
               wbsNumber(m.eventsCreated) + u" · 关系变化 "_qs + wbsNumber(m.relationshipsChanged) +
               u" · 世界事实 "_qs + world + u"。"_qs;
    }
    return u"Analyzed "_qs + wbsNumber(m.analyzedChapters) + u", skipped "_qs + wbsNumber(m.skippedChapters) +
           u", failed "_qs + wbsNumber(m.failedChapters) + u".\nCharacters "_qs + characters + u" · Events "_qs +
           wbsNumber(m.eventsCreated) + u" · Relationships "_qs + wbsNumber(m.relationshipsChanged) +
           u" · World facts "_qs + world + u"."_qs;
}

// Arguments come in alphabetical order, not in the order shown: (12, 1, 1, 4, 3) reads "Ladder
// summaries: beats 12 · stages 3 · book 1; skipped 4, blocked 1".
QString WholeBookStrings::summaryLadderLine(qint64 beats, qint64 blocked, qint64 book, qint64 skipped,
                                            qint64 stages) const {
    if (chinese) {
        return u"逐级摘要：小节奏 "_qs + wbsNumber(beats) + u" · 大节奏 "_qs + wbsNumber(stages) + u" · 书 "_qs +
               wbsNumber(book) + u"；跳过 "_qs + wbsNumber(skipped) + u"，阻塞 "_qs + wbsNumber(blocked);
    }
    return u"Ladder summaries: beats "_qs + wbsNumber(beats) + u" · stages "_qs + wbsNumber(stages) + u" · book "_qs +
           wbsNumber(book) + u"; skipped "_qs + wbsNumber(skipped) + u", blocked "_qs + wbsNumber(blocked);
}

QString WholeBookStrings::structureFactsLine(qint64 factions, qint64 powerStages) const {
    return chinese ? u"势力 "_qs + wbsNumber(factions) + u" · 境界 "_qs + wbsNumber(powerStages)
                   : u"Factions "_qs + wbsNumber(factions) + u" · Power stages "_qs + wbsNumber(powerStages);
}

// The wording says payoffs are counted in, so n has to include them.
QString WholeBookStrings::foreshadowingFactsLine(qint64 n) const {
    return chinese ? u"伏笔 "_qs + wbsNumber(n) + u" 条（含回收）"_qs
                   : u"Foreshadowing "_qs + wbsNumber(n) + u" (incl. payoffs)"_qs;
}

QString WholeBookStrings::factsFailedLine(qint64 n) const {
    return chinese ? u"有 "_qs + wbsNumber(n) + u" 条事实未能写入（见下方原因）"_qs
                   : wbsNumber(n) + u" facts were not written (see reasons below)"_qs;
}

// The page is named in plain text, so a renamed page needs its new name in both branches.
QString WholeBookStrings::needsReviewLine(qint64 n) const {
    return chinese ? wbsNumber(n) + u" 条事实需在「待审建议」里补全后应用（例如势力缺少地域）"_qs
                   : wbsNumber(n) + u" facts wait in AI Inbox for completion (e.g. missing region)"_qs;
}

// Summaries are the last argument but are shown before structure notices.
QString WholeBookStrings::failuresByKindLine(qint64 chapters, qint64 facts, qint64 structure, qint64 summaries) const {
    QString line = chinese ? u"章节 "_qs + wbsNumber(chapters) + u" · 事实写入 "_qs + wbsNumber(facts) +
                                 u" · 逐级摘要 "_qs + wbsNumber(summaries)
                           : u"Chapters "_qs + wbsNumber(chapters) + u" · Facts "_qs + wbsNumber(facts) +
                                 u" · Summaries "_qs + wbsNumber(summaries);
    // Structure notices appear only when there are some, unlike the three counts above, which are
    // shown even at 0.
    if (structure >= 1) line += (chinese ? u" · 结构提醒 "_qs : u" · Structure notices "_qs) + wbsNumber(structure);
    return line;
}

// Takes the full number of failures, not the number left off the list.
QString WholeBookStrings::failuresOverflow(qint64 total) const {
    return chinese ? u"… 共 "_qs + wbsNumber(total) + u" 条，完整列表见「分析历史」。"_qs
                   : u"… "_qs + wbsNumber(total) + u" in total; see Analysis history for the full list."_qs;
}

// Fractions of a second are cut, not rounded, so 59999 ms is still "59s". Minutes are the largest
// unit: an hour reads "60m 00s".
QString wholeBookDuration(std::chrono::milliseconds duration, bool chinese) {
    const qint64 whole = std::chrono::duration_cast<std::chrono::seconds>(duration).count();
    const qint64 minutes = whole / 60;
    const qint64 seconds = whole % 60;
    if (minutes > 0) {
        // Pads to two digits only behind minutes: 185 seconds split into 3 and 5 and read "3m
        // 05s".
        const QString padded = QStringLiteral("%1").arg(seconds, 2, 10, QLatin1Char('0'));
        return chinese ? wbsNumber(minutes) + u"分"_qs + padded + u"秒"_qs
                       : wbsNumber(minutes) + u"m "_qs + padded + u"s"_qs;
    }
    return wbsNumber(seconds) + (chinese ? u"秒"_qs : u"s"_qs);
}

// Each label is followed by the lowest and highest cap found by the probes, so a cap equal in all
// three shows as one number.
QString wholeBookQuotaRange(const WholeBookAnalysisOptions& options, bool chinese) {
    // One probe in each of the three length bands.
    const std::array<ChapterAnalysisQuota, 3> probes{options.quotaForWordCount(1499), options.quotaForWordCount(1501),
                                                     options.quotaForWordCount(3001)};
    // The pointer to member lets one lambda read the same cap from the three probes; a new cap
    // needs only a label and one more call.
    const auto span = [&probes](int ChapterAnalysisQuota::*field) {
        return wbsSpan({probes[0].*field, probes[1].*field, probes[2].*field});
    };
    const QStringList labels = chinese ? QStringList{u"角色"_qs, u"事件"_qs, u"关系"_qs, u"世界"_qs}
                                       : QStringList{u"cast"_qs, u"events"_qs, u"relations"_qs, u"lore"_qs};
    return QStringList{labels[0] + u' ' + span(&ChapterAnalysisQuota::characters),
                       labels[1] + u' ' + span(&ChapterAnalysisQuota::events),
                       labels[2] + u' ' + span(&ChapterAnalysisQuota::relationships),
                       labels[3] + u' ' + span(&ChapterAnalysisQuota::worldFacts)}
        .join(u" · "_qs);
}

}  // namespace quillory::ai
