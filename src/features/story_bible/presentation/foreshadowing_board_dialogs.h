#pragma once
// The board's two questions: where a thread is paid off (a chapter and an
// excerpt), and why it is abandoned. Both open as dialogs over context's
// window and complete with nothing when cancelled, dismissed, or when
// context goes.
//
//     const std::optional<ForeshadowingPayoffDraft> draft =
//         co_await ForeshadowingPayoffDialog::show(this, chapters, chapterId, excerpt);

#include "data/database/tables.h"

#include <QCoroTask>
#include <QLatin1String>
#include <QString>

#include <optional>
#include <vector>

class QWidget;

namespace quillory::story_bible {

struct ForeshadowingPayoffDraft {
    QString chapterId;
    // Trimmed; may be empty.
    QString excerpt;
};

class ForeshadowingPayoffDialog {
public:
    static inline constexpr QLatin1String kName{"foreshadowing-payoff-dialog"};
    static inline constexpr QLatin1String kChapterName{"foreshadowing-payoff-chapter"};
    static inline constexpr QLatin1String kExcerptName{"foreshadowing-payoff-excerpt"};
    static inline constexpr QLatin1String kConfirmName{"foreshadowing-payoff-confirm"};
    static inline constexpr QLatin1String kCancelName{"foreshadowing-payoff-cancel"};

    // chapters in sort order. The chapter chosen first is chapterId, else the
    // first chapter; confirm stays disabled while no chapter is chosen.
    static QCoro::Task<std::optional<ForeshadowingPayoffDraft>> show(QWidget* context,
                                                                    std::vector<database::StoryChapter> chapters,
                                                                    std::optional<QString> chapterId,
                                                                    QString excerpt);
};

class ForeshadowingReasonDialog {
public:
    static inline constexpr QLatin1String kName{"foreshadowing-reason-dialog"};
    static inline constexpr QLatin1String kReasonName{"foreshadowing-reason-field"};
    static inline constexpr QLatin1String kConfirmName{"foreshadowing-reason-confirm"};
    static inline constexpr QLatin1String kCancelName{"foreshadowing-reason-cancel"};

    // The trimmed reason; nothing as well when it was confirmed empty.
    static QCoro::Task<std::optional<QString>> show(QWidget* context);
};

}  // namespace quillory::story_bible
