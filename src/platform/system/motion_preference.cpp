#include "platform/system/motion_preference.h"

#include <QApplication>

namespace quillory::platform {

bool platformReducesMotion() {
#ifdef Q_OS_WIN
    // Qt reads the system's switch for user interface effects there.
    return !QApplication::isEffectEnabled(Qt::UI_General);
#else
    // Other desktops report no effects at all through Qt, which says
    // nothing about the user's wish.
    return false;
#endif
}

}  // namespace quillory::platform
