#pragma once
// One entry of the desktop command palette.

#include <QIcon>
#include <QString>

namespace quillory::desktop {

struct DesktopPaletteEntry {
    QString id;  // unique within one palette
    QString title;
    QString subtitle;  // may be empty
    QIcon icon;
};

}  // namespace quillory::desktop
