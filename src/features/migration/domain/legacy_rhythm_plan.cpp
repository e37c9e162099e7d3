/*
 * Turns planned chapters into an outline in two steps. legacyRhythmChaptersFrom reduces the body
 * chapters to positions, display numbers, text lengths and volume data; buildLegacyRhythmPlan then
 * groups neighbouring inputs by trimmed volume title and cuts each group into beats. Two
 * numberings run side by side: titles show display numbers, while start and end fields hold body
 * positions. Nothing is sorted here, so the caller's chapter order decides the stages.
 */
#include "features/migration/domain/legacy_rhythm_plan.h"

#include "core/text.h"
#include "features/story/domain/chapter_numbering.h"

#include <algorithm>

#if defined(__SSE2__) && defined(__GNUC__)
#include <emmintrin.h>
#endif

namespace quillory::migration {
namespace {

constexpr int kRhythmBeatChapters = 5;

// Three backticks from a position; a search for the one character is many
// times quicker than for the three.
qsizetype rhythmFence(QStringView text, qsizetype from) {
    while (true) {
        const qsizetype at = text.indexOf(QLatin1Char('`'), from);
        // Fewer than two units after this backtick leave no room for a fence, and any later
        // backtick would have even less.
        if (at < 0 || at + 2 >= text.size()) return -1;
        if (text[at + 1] == QLatin1Char('`') && text[at + 2] == QLatin1Char('`')) return at;
        from = at + 1;
    }
}

bool isRhythmFenceAt(QStringView text, qsizetype at) {
    return at + 2 < text.size() && text[at] == QLatin1Char('`') && text[at + 1] == QLatin1Char('`') &&
           text[at + 2] == QLatin1Char('`');
}

// Code units of the Markdown that are not white space, leaving out every
// fenced block (three backticks, the shortest run up to the next three,
// line breaks included). Every white space character and the backtick lie
// below U+3001 or are U+FEFF, so eight ideographs of a Chinese book at a
// time are counted at one comparison where the processor allows.
qint64 rhythmTextLength(const QString& markdown) {
    const QStringView text(markdown);
    const char16_t* units = text.utf16();
    const qsizetype size = text.size();
    qint64 length = 0;
    qsizetype at = 0;
#if defined(__SSE2__) && defined(__GNUC__)
    const __m128i highestPlain = _mm_set1_epi16(short(0x3000));
    const __m128i byteOrderMark = _mm_set1_epi16(short(0xFEFF));
#endif
    while (at < size) {
#if defined(__SSE2__) && defined(__GNUC__)
        if (size - at >= 8) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + at));
            // The subtraction saturates at zero, so a lane is marked exactly when its unit is at
            // most 0x3000: 0x0060 gives 0, while 0x4E00 gives 0x1E00 and stays unmarked.
            const __m128i low = _mm_cmpeq_epi16(_mm_subs_epu16(block, highestPlain), _mm_setzero_si128());
            const __m128i marks = _mm_cmpeq_epi16(block, byteOrderMark);
            // No marked lane means that all eight units count and that no fence can start among
            // them. One marked lane sends the loop to the single-unit path, which tries a block
            // again from the next position.
            if (_mm_movemask_epi8(_mm_or_si128(low, marks)) == 0) {
                length += 8;
                at += 8;
                continue;
            }
        }
#endif
        if (isRhythmFenceAt(text, at)) {
            const qsizetype close = rhythmFence(text, at + 3);
            // The search starts after the opening three backticks, so the two fences never
            // overlap. Without a closing fence the text is ordinary and its backticks are counted.
            if (close >= 0) {
                at = close + 3;
                continue;
            }
        }
        const char16_t unit = units[at];
        if ((unit > 0x3000 && unit != 0xFEFF) || !text::isWhitespace(unit)) ++length;
        ++at;
    }
    return length;
}

// A missing title and a blank one both become empty, so such chapters compare as belonging to the
// same run.
QString trimmedVolume(const std::optional<QString>& title) { return title ? text::trimmed(*title) : QString(); }

QString rhythmRangeTitle(int first, int last) {
    return QStringLiteral("第%1%2%3章").arg(first).arg(QChar(0x2013)).arg(last);
}

QList<LegacyRhythmBeatPlan> rhythmBeats(const QList<LegacyRhythmChapterInput>& group) {
    QList<LegacyRhythmBeatPlan> beats;
    for (qsizetype start = 0; start < group.size(); start += kRhythmBeatChapters) {
        const LegacyRhythmChapterInput& first = group[start];
        // The last beat may be short: with 12 chapters and start 10, min(15, 12) - 1 picks index
        // 11, so the beats hold 5, 5 and 2 chapters.
        const LegacyRhythmChapterInput& last = group[std::min<qsizetype>(start + kRhythmBeatChapters, group.size()) - 1];
        LegacyRhythmBeatPlan beat;
        beat.title = first.displayNumber == last.displayNumber ? QStringLiteral("第%1章").arg(first.displayNumber)
                                                               : rhythmRangeTitle(first.displayNumber, last.displayNumber);
        beat.startChapter = first.bodyPosition;
        beat.endChapter = last.bodyPosition;
        beats.append(beat);
    }
    return beats;
}

}  // namespace

QList<LegacyRhythmChapterInput> legacyRhythmChaptersFrom(const QList<LegacyChapterImportPlan>& chapters) {
    QList<story::ChapterNumberingRow> rows;
    rows.reserve(chapters.size());
    for (const LegacyChapterImportPlan& chapter : chapters) {
        // Prefaces and appendices go into the numbering too, although only body chapters become
        // inputs below.
        rows.append({chapter.targetChapterId, int(chapter.sortOrder), legacyChapterKindStorageValue(chapter.kind)});
    }
    const story::ChapterNumbering numbering = story::ChapterNumbering::fromRows(rows);
    QList<LegacyRhythmChapterInput> inputs;
    for (const LegacyChapterImportPlan& chapter : chapters) {
        if (chapter.kind != LegacyImportTargetChapterKind::chapter) {
            continue;
        }
        LegacyRhythmChapterInput input;
        // The sort order of body chapters counts from 0, so the first one gets position 1.
        input.bodyPosition = int(chapter.sortOrder) + 1;
        const int number = numbering.displayNumberOfStorage(input.bodyPosition);
        input.displayNumber = number != 0 ? number : input.bodyPosition;
        input.textLength = rhythmTextLength(chapter.markdown);
        input.volumeTitle = chapter.legacyVolumeTitle;
        input.volumeSummary = chapter.legacyVolumeSummary;
        inputs.append(input);
    }
    return inputs;
}

QList<LegacyRhythmStagePlan> buildLegacyRhythmPlan(const QList<LegacyRhythmChapterInput>& inputs) {
    // This also holds for an empty list, so the code below has at least one input and no group is
    // ever empty.
    if (std::none_of(inputs.cbegin(), inputs.cend(),
                     [](const LegacyRhythmChapterInput& input) { return !trimmedVolume(input.volumeTitle).isEmpty(); })) {
        return {};
    }
    QList<QList<LegacyRhythmChapterInput>> groups;
    for (const LegacyRhythmChapterInput& input : inputs) {
        // Only the group before is compared, so a volume that returns later opens a new stage:
        // titles A, A, B, A give three stages.
        if (groups.isEmpty() || trimmedVolume(groups.last().first().volumeTitle) != trimmedVolume(input.volumeTitle)) {
            groups.append(QList<LegacyRhythmChapterInput>());
        }
        groups.last().append(input);
    }
    QList<LegacyRhythmStagePlan> stages;
    for (const QList<LegacyRhythmChapterInput>& group : groups) {
        LegacyRhythmStagePlan stage;
        const QString volume = trimmedVolume(group.first().volumeTitle);
        // Chapters without a volume title, standing among titled ones, form a stage of their own
        // named by its range of display numbers.
        stage.title = volume.isEmpty() ? rhythmRangeTitle(group.first().displayNumber, group.last().displayNumber) : volume;
        stage.summary = group.first().volumeSummary ? text::trimmed(*group.first().volumeSummary) : QString();
        stage.startChapter = group.first().bodyPosition;
        stage.endChapter = group.last().bodyPosition;
        stage.beats = rhythmBeats(group);
        stages.append(stage);
    }
    return stages;
}

}  // namespace quillory::migration
