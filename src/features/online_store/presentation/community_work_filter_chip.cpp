/*
 * Builds a checkable choice chip whose clicks run the given callback, if there is one.
 */
#include "features/online_store/presentation/community_work_filter_chip.h"

#include "shared/controls/app_chips.h"

namespace quillory::online_store {

controls::AppChip* communityWorkFilterChip(const QString& label, bool selected, std::function<void()> tap,
                                           QWidget* parent) {
    auto* chip = new controls::AppChip(controls::AppChipKind::Choice, label, parent);
    chip->setCheckable(true);
    chip->setChecked(selected);
    // setChecked does not emit clicked, so a screen can restore the selection without running tap
    // again.
    QObject::connect(chip, &QAbstractButton::clicked, chip, [tap = std::move(tap)] {
        if (tap) tap();
    });
    return chip;
}

}  // namespace quillory::online_store
