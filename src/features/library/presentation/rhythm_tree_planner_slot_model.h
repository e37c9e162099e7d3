#pragma once
// The chapter slots of a beat in the chapter planner: one row per chapter
// number of the beat's range, with the chapter of that number when the work
// has one, its analysis status when known, and which of the card's buttons
// show and which are enabled. A new range of the same beat moves the rows
// at the ends instead of resetting the list.

#include "data/database/tables.h"
#include "features/library/presentation/library_graph_detail_body.h"
#include "features/story/domain/chapter_analysis_status.h"
#include "shared/appearance/app_icon_role.h"

#include <QAbstractListModel>
#include <QColor>

#include <map>
#include <optional>
#include <vector>

namespace quillory::library {

struct PlannerChapterSlot {
    int number = 0;
    std::optional<database::StoryChapter> chapter;
};

// One slot per number from the beat's start to its end, inclusive; none
// when the end lies before the start. A chapter's number is its sort order + 1.
std::vector<PlannerChapterSlot> buildPlannerSlots(const RhythmTreeMinorBeatSelection& beat,
                                                  const std::vector<database::StoryChapter>& chapters);
// The chapters whose number lies in the beat's range, in list order.
std::vector<database::StoryChapter> plannerInRangeChapters(
    const RhythmTreeMinorBeatSelection& beat, const std::vector<database::StoryChapter>& chapters);
bool plannerSummaryMissing(const database::StoryChapter& chapter);

struct PlannerSlotCounts {
    int missing = 0;
    int outlined = 0;
    int total = 0;
};
PlannerSlotCounts countPlannerSlots(const std::vector<PlannerChapterSlot>& slots);

// How a card shows an analysis status: the pill and the advice under it
// (empty for an analysed chapter).
struct PlannerStatusLook {
    QString label;
    QString hint;
    QColor background;
    QColor border;
    QColor foreground;
    appearance::AppIconRole icon = appearance::AppIconRole::analytics;
};

// The card's buttons, in the order they stand.
enum class PlannerSlotAction { createToHere, proseReview, analyze, edit, open };

// What the drawer allows at the moment, for every card alike.
struct PlannerSlotPermissions {
    bool busy = false;
    // The prose summary button is offered.
    bool proseReview = false;
    // The analysis button is enabled (it shows on every existing chapter).
    bool analyze = false;
};

class PlannerSlotModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        NumberRole = Qt::UserRole + 1,
        TitleRole,
        SummaryRole,
        MissingRole,
        ChapterIdRole,
        StatusLabelRole,
        StatusHintRole,
        StatusBackgroundRole,
        StatusBorderRole,
        StatusForegroundRole,
        StatusIconRole,
    };

    explicit PlannerSlotModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void setSlots(std::vector<PlannerChapterSlot> slots);
    void setStatuses(std::map<QString, PlannerStatusLook> statuses);
    void setPermissions(PlannerSlotPermissions permissions);
    const std::vector<PlannerChapterSlot>& slots() const { return slots_; }
    const PlannerSlotPermissions& permissions() const { return permissions_; }
    // The card's buttons of the row, in order, and whether each is enabled.
    std::vector<std::pair<PlannerSlotAction, bool>> actions(int row) const;

private:
    void changeAll();

    std::vector<PlannerChapterSlot> slots_;
    std::map<QString, PlannerStatusLook> statuses_;
    PlannerSlotPermissions permissions_;
};

}  // namespace quillory::library
