#pragma once
// How long ago a work or chapter changed, in the largest whole unit:
// "3mo ago", "30d ago", "2h ago", "5m ago", else "just now" (also for a time
// still ahead). Months are 30 days.

#include <QString>
#include <QStringView>

namespace quillory::library {

// Times in milliseconds since the epoch; Chinese texts for the code "zh".
QString libraryTimeAgo(qint64 storedMs, qint64 nowMs, QStringView languageCode);

}  // namespace quillory::library
