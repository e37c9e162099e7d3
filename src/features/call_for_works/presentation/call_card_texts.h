#pragma once
// The texts the call views share: the board date, the deadline and closed
// texts, a row's meta line and the name a post card shows.

#include "features/call_for_works/domain/call_item.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace quillory::calls {

// Year-month-day of the date as it was read, no zone conversion: "2026-09-30".
QString callBoardDate(const QDateTime& value);
// callCardDeadline with the board date, or callCardNoDeadline.
QString callDeadlineText(const CallItem& item);
// callStatusClosed for closed and archived calls only.
std::optional<QString> callClosedText(const CallItem& item);
// The publisher's name when not empty, the deadline, the closed text, joined by " · ".
QString callMetaLine(const CallItem& item);
// The display name, or callDetailAuthorFallback.
QString callAuthorName(const CallItem& item);
// The first UTF-16 unit of the name, "?" for an empty one.
QString callAvatarLetter(const QString& name);
// Whether the publisher shows its organisation badge.
bool callShowsBadge(const CallItem& item);

}  // namespace quillory::calls
