#pragma once
// The dialogs of the chapter planner: the expansion question with its three
// answers, the chapter edit form, the review of AI chapter outlines and the
// review of a summary drawn from a chapter's text. Each answers nothing when
// closed any other way, or when its anchor goes.

#include "features/story/domain/rhythm_generation_prompts.h"
#include "l10n/text_args.h"

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace quillory::library {

// The planner's text of key "rhythmTree.drawer." + key.
QString plannerText(const char* key, const l10n::TextArgs& args = {});

enum class PlannerExpansionAnswer { create, outlines, manual };

struct PlannerExpansionOffer {
    int missing = 0;
    int outlined = 0;
    int total = 0;
    // The AI outline entry is offered.
    bool outlines = false;
};

QCoro::Task<std::optional<PlannerExpansionAnswer>> showPlannerExpansionDialog(QWidget* anchor,
                                                                              PlannerExpansionOffer offer);

// Both trimmed.
struct PlannerChapterEditResult {
    QString title;
    QString summary;
};

// Refuses a blank title on save, under the field.
QCoro::Task<std::optional<PlannerChapterEditResult>> showPlannerChapterEditDialog(QWidget* anchor, int number,
                                                                                  QString title,
                                                                                  QString summary);

// The ticked candidates with their edited, trimmed texts. A ticked text that
// is blank or over 600 characters keeps the dialog open and reports through
// showMessage.
QCoro::Task<std::optional<std::vector<story::RhythmChapterOutlineCandidate>>> showChapterOutlineReviewDialog(
    QWidget* anchor, std::vector<story::RhythmChapterOutlineCandidate> candidates,
    std::function<void(const QString&)> showMessage);

// The field's text as it stands when accepted.
QCoro::Task<std::optional<QString>> showProseSummaryReviewDialog(QWidget* anchor, QString text);

inline constexpr int kPlannerOutlineMaxLength = 600;
inline constexpr int kPlannerProseMaxLength = 1000;

}  // namespace quillory::library
