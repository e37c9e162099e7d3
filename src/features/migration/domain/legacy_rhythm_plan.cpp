#include "features/migration/domain/legacy_rhythm_plan.h"

#include "core/text.h"
#include "features/story/domain/chapter_numbering.h"

#include <algorithm>

namespace quillory::migration {
namespace {

constexpr int kRhythmBeatChapters = 5;

// Without every fenced block (three backticks, the shortest run up to the
// next three, line breaks included) and then every white space character.
qint64 rhythmTextLength(const QString& markdown) {
    const QString fence = QStringLiteral("```");
    QString unfenced;
    unfenced.reserve(markdown.size());
    qsizetype at = 0;
    while (at < markdown.size()) {
        const qsizetype open = markdown.indexOf(fence, at);
        if (open < 0) {
            unfenced += QStringView(markdown).sliced(at);
            break;
        }
        const qsizetype close = markdown.indexOf(fence, open + fence.size());
        if (close < 0) {
            unfenced += QStringView(markdown).sliced(at);
            break;
        }
        unfenced += QStringView(markdown).sliced(at, open - at);
        at = close + fence.size();
    }
    qint64 length = 0;
    for (qsizetype i = 0; i < unfenced.size(); ++i) {
        const QChar c = unfenced[i];
        char32_t codePoint = c.unicode();
        if (c.isHighSurrogate() && i + 1 < unfenced.size() && unfenced[i + 1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(c, unfenced[i + 1]);
            if (!text::isWhitespace(codePoint)) length += 2;
            ++i;
            continue;
        }
        if (!text::isWhitespace(codePoint)) ++length;
    }
    return length;
}

QString trimmedVolume(const std::optional<QString>& title) { return title ? text::trimmed(*title) : QString(); }

QString rhythmRangeTitle(int first, int last) {
    return QStringLiteral("第%1%2%3章").arg(first).arg(QChar(0x2013)).arg(last);
}

QList<LegacyRhythmBeatPlan> rhythmBeats(const QList<LegacyRhythmChapterInput>& group) {
    QList<LegacyRhythmBeatPlan> beats;
    for (qsizetype start = 0; start < group.size(); start += kRhythmBeatChapters) {
        const LegacyRhythmChapterInput& first = group[start];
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
        rows.append({chapter.targetChapterId, int(chapter.sortOrder), legacyChapterKindStorageValue(chapter.kind)});
    }
    const story::ChapterNumbering numbering = story::ChapterNumbering::fromRows(rows);
    QList<LegacyRhythmChapterInput> inputs;
    for (const LegacyChapterImportPlan& chapter : chapters) {
        if (chapter.kind != LegacyImportTargetChapterKind::chapter) {
            continue;
        }
        LegacyRhythmChapterInput input;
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
    if (std::none_of(inputs.cbegin(), inputs.cend(),
                     [](const LegacyRhythmChapterInput& input) { return !trimmedVolume(input.volumeTitle).isEmpty(); })) {
        return {};
    }
    QList<QList<LegacyRhythmChapterInput>> groups;
    for (const LegacyRhythmChapterInput& input : inputs) {
        if (groups.isEmpty() || trimmedVolume(groups.last().first().volumeTitle) != trimmedVolume(input.volumeTitle)) {
            groups.append(QList<LegacyRhythmChapterInput>());
        }
        groups.last().append(input);
    }
    QList<LegacyRhythmStagePlan> stages;
    for (const QList<LegacyRhythmChapterInput>& group : groups) {
        LegacyRhythmStagePlan stage;
        const QString volume = trimmedVolume(group.first().volumeTitle);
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
