/*
 * Builds the planner's slots from a beat and its chapters, then serves them as list rows with
 * texts, status looks and button states. Slots, statuses and permissions are set independently and
 * combined only when read: data() finds a status by chapter id, and actions() derives the buttons
 * from the slot and the permissions. Each setter ends by announcing changed or moved rows, so
 * views ask again. setSlots relies on slot numbers that rise by one from row to row, as
 * buildPlannerSlots makes them.
 */
#include "features/library/presentation/rhythm_tree_planner_slot_model.h"

#include "core/text.h"
#include "l10n/localized_text.h"

namespace quillory::library {

namespace {

int plannerChapterNumber(const database::StoryChapter& chapter) { return int(chapter.sortOrder) + 1; }

}  // namespace

std::vector<PlannerChapterSlot> buildPlannerSlots(const RhythmTreeMinorBeatSelection& beat,
                                                  const std::vector<database::StoryChapter>& chapters) {
    std::vector<PlannerChapterSlot> slots;
    // Must come before the reserve: a range from 5 to 3 would give a count of -1, which turns into
    // a huge size_t.
    if (beat.endChapter < beat.startChapter) return slots;
    slots.reserve(std::size_t(beat.endChapter - beat.startChapter + 1));
    for (int number = beat.startChapter; number <= beat.endChapter; ++number)
        slots.push_back({number, std::nullopt});
    for (const database::StoryChapter& chapter : chapters) {
        const int number = plannerChapterNumber(chapter);
        if (number < beat.startChapter || number > beat.endChapter) continue;
        // The check above keeps this index within bounds: in a range from 5 to 8, number 7 lands
        // in slot 2.
        PlannerChapterSlot& slot = slots[std::size_t(number - beat.startChapter)];
        // The first chapter of a number holds the slot.
        if (!slot.chapter) slot.chapter = chapter;
    }
    return slots;
}

std::vector<database::StoryChapter> plannerInRangeChapters(
    const RhythmTreeMinorBeatSelection& beat, const std::vector<database::StoryChapter>& chapters) {
    std::vector<database::StoryChapter> inRange;
    for (const database::StoryChapter& chapter : chapters) {
        const int number = plannerChapterNumber(chapter);
        if (number >= beat.startChapter && number <= beat.endChapter) inRange.push_back(chapter);
    }
    return inRange;
}

bool plannerSummaryMissing(const database::StoryChapter& chapter) {
    return text::trimmed(chapter.summary).isEmpty();
}

// A chapter without a summary is neither missing nor outlined. Five slots with one empty and three
// summarised give total 5, missing 1 and outlined 3, leaving one chapter still to outline.
PlannerSlotCounts countPlannerSlots(const std::vector<PlannerChapterSlot>& slots) {
    PlannerSlotCounts counts;
    counts.total = int(slots.size());
    for (const PlannerChapterSlot& slot : slots) {
        if (!slot.chapter) {
            ++counts.missing;
        } else if (!plannerSummaryMissing(*slot.chapter)) {
            ++counts.outlined;
        }
    }
    return counts;
}

PlannerSlotModel::PlannerSlotModel(QObject* parent) : QAbstractListModel(parent) {}

int PlannerSlotModel::rowCount(const QModelIndex& parent) const {
    // A flat list has no children, so a valid parent gets 0.
    return parent.isValid() ? 0 : int(slots_.size());
}

QVariant PlannerSlotModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(slots_.size())) return {};
    const PlannerChapterSlot& slot = slots_[std::size_t(index.row())];
    const l10n::TextArgs number{{QStringLiteral("number"), QString::number(slot.number)}};
    const PlannerStatusLook* status = nullptr;
    if (slot.chapter) {
        // A slot without a chapter never has a status, and statuses for ids not in the list are
        // simply not read.
        const auto found = statuses_.find(slot.chapter->id);
        if (found != statuses_.end()) status = &found->second;
    }
    switch (role) {
        case Qt::DisplayRole:
        case TitleRole:
            return slot.chapter ? slot.chapter->title
                                : l10n::textOf(QStringLiteral("rhythmTree.drawer.emptyChapter"), number);
        case SummaryRole:
            if (!slot.chapter) return l10n::textOf(QStringLiteral("rhythmTree.drawer.emptyChapterHint"));
            // Blanks are shown as they are; only an empty summary gets the notice.
            if (slot.chapter->summary.isEmpty())
                return l10n::textOf(QStringLiteral("rhythmTree.drawer.emptySummary"));
            return slot.chapter->summary;
        case NumberRole:
            return slot.number;
        case MissingRole:
            return !slot.chapter.has_value();
        case ChapterIdRole:
            return slot.chapter ? slot.chapter->id : QString();
        case StatusLabelRole:
            // The invalid QVariant, unlike an empty string, tells the delegate to leave out the
            // pill.
            return status != nullptr ? status->label : QVariant();
        case StatusHintRole:
            return status != nullptr ? status->hint : QVariant();
        case StatusBackgroundRole:
            return status != nullptr ? status->background : QVariant();
        case StatusBorderRole:
            return status != nullptr ? status->border : QVariant();
        case StatusForegroundRole:
            return status != nullptr ? status->foreground : QVariant();
        case StatusIconRole:
            return status != nullptr ? int(status->icon) : QVariant();
        default:
            return {};
    }
}

void PlannerSlotModel::setSlots(std::vector<PlannerChapterSlot> slots) {
    const int oldFirst = slots_.empty() ? 0 : slots_.front().number;
    const int oldLast = slots_.empty() ? -1 : slots_.back().number;
    const int newFirst = slots.empty() ? 0 : slots.front().number;
    const int newLast = slots.empty() ? -1 : slots.back().number;
    // Old 3 to 6 and new 5 to 9 overlap. Old 1 to 3 and new 4 to 6 only touch, so every row is
    // replaced.
    const bool overlap = !slots_.empty() && !slots.empty() && newFirst <= oldLast && oldFirst <= newLast;
    if (!overlap) {
        // Qt needs a real row range, and an empty list would announce rows 0 to -1, hence the
        // separate checks.
        if (!slots_.empty()) {
            beginRemoveRows({}, 0, int(slots_.size()) - 1);
            slots_.clear();
            endRemoveRows();
        }
        if (!slots.empty()) {
            beginInsertRows({}, 0, int(slots.size()) - 1);
            slots_ = std::move(slots);
            endInsertRows();
        }
        return;
    }
    // The numbers are consecutive: only the ends move.
    if (newFirst > oldFirst) {
        beginRemoveRows({}, 0, newFirst - oldFirst - 1);
        slots_.erase(slots_.begin(), slots_.begin() + (newFirst - oldFirst));
        endRemoveRows();
    }
    if (newLast < oldLast) {
        // Counted from the present size, as the front may already be trimmed: 3 to 8 becoming 5 to
        // 6 has four rows left here and keeps two.
        const int keep = int(slots_.size()) - (oldLast - newLast);
        beginRemoveRows({}, keep, int(slots_.size()) - 1);
        slots_.erase(slots_.begin() + keep, slots_.end());
        endRemoveRows();
    }
    if (newFirst < oldFirst) {
        const int added = oldFirst - newFirst;
        beginInsertRows({}, 0, added - 1);
        slots_.insert(slots_.begin(), slots.begin(), slots.begin() + added);
        endInsertRows();
    }
    if (newLast > oldLast) {
        const int added = newLast - oldLast;
        const int at = int(slots_.size());
        beginInsertRows({}, at, at + added - 1);
        slots_.insert(slots_.end(), slots.end() - added, slots.end());
        endInsertRows();
    }
    // Both lists now cover the same numbers, so this swaps contents without changing the row
    // count. It has to come last, since the inserts above copy from slots.
    slots_ = std::move(slots);
    changeAll();
}

void PlannerSlotModel::setStatuses(std::map<QString, PlannerStatusLook> statuses) {
    statuses_ = std::move(statuses);
    changeAll();
}

void PlannerSlotModel::setPermissions(PlannerSlotPermissions permissions) {
    permissions_ = permissions;
    // Permissions have no role of their own, but the buttons depend on them, so the rows are
    // announced as changed.
    changeAll();
}

std::vector<std::pair<PlannerSlotAction, bool>> PlannerSlotModel::actions(int row) const {
    if (row < 0 || row >= int(slots_.size())) return {};
    // Being busy disables buttons without removing them, so the text width and the card height
    // stay as they are.
    const bool idle = !permissions_.busy;
    if (!slots_[std::size_t(row)].chapter) return {{PlannerSlotAction::createToHere, idle}};
    std::vector<std::pair<PlannerSlotAction, bool>> actions;
    // This one does change the count: a fourth button takes 34 pixels from the text.
    if (permissions_.proseReview) actions.emplace_back(PlannerSlotAction::proseReview, idle);
    actions.emplace_back(PlannerSlotAction::analyze, idle && permissions_.analyze);
    actions.emplace_back(PlannerSlotAction::edit, idle);
    actions.emplace_back(PlannerSlotAction::open, idle);
    return actions;
}

void PlannerSlotModel::changeAll() {
    // An empty list has no first or last index to report.
    if (slots_.empty()) return;
    Q_EMIT dataChanged(index(0), index(int(slots_.size()) - 1));
}

}  // namespace quillory::library

#include "moc_rhythm_tree_planner_slot_model.cpp"
