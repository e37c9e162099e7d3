#pragma once
// Server timestamps in ledgers and lists, shown as local "yyyy-MM-dd HH:mm".

#include <QString>
#include <QTimeZone>

namespace quillory::controls {

// An ISO-8601 date and time shown in zone (the system's by default); a time
// without a zone is read as UTC. Text that is blank or no timestamp comes back
// as it was given.
QString formatLedgerTimestamp(const QString& text, const QTimeZone& zone = QTimeZone::systemTimeZone());

}  // namespace quillory::controls
