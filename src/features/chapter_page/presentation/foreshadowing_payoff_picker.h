#pragma once
// The dialog in which the author picks the foreshadowing thread a selected
// passage pays off: a list of the threads (foreshadowing_payoff_list.h), or a
// short note when there is none.
//
//     const std::optional<story::ForeshadowingEntry> chosen = co_await showForeshadowingPayoffPicker(this, planted);

#include "features/story/domain/foreshadowing_entry.h"

#include <QCoroTask>
#include <QLatin1String>

#include <optional>
#include <vector>

class QWidget;

namespace quillory::chapter_page {

inline constexpr int kForeshadowingPayoffPickerWidth = 480;
inline constexpr QLatin1String kForeshadowingPayoffPickerName{"foreshadowingPayoffPicker"};
inline constexpr QLatin1String kForeshadowingPayoffListName{"foreshadowingPayoffList"};
inline constexpr QLatin1String kForeshadowingPayoffEmptyName{"foreshadowingPayoffEmpty"};
inline constexpr QLatin1String kForeshadowingPayoffCancelName{"foreshadowingPayoffCancel"};

// The entry whose row was clicked; nothing when cancelled, dismissed, or
// when the anchor goes.
QCoro::Task<std::optional<story::ForeshadowingEntry>> showForeshadowingPayoffPicker(
    QWidget* anchor, std::vector<story::ForeshadowingEntry> entries);

}  // namespace quillory::chapter_page
