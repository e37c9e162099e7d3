#pragma once
// The texts the console derives from its records: the "label：value" info
// lines of a queue card, the confidence as a percentage, dates from the
// parsed fields without conversion, and the run rows' titles.

#include "features/call_for_works/domain/call_admin_records.h"

#include <QStringList>

namespace quillory::calls {

// The label, a full-width colon and the value.
QString callAdminInfoLine(const QString& label, const QString& value);
// The fraction times 100, rounded half away from zero, with "%".
QString callConfidencePercent(double fraction);
// One line per present optional value of the queue item, in card order.
QStringList callQueueInfoLines(const CallQueueItem& item);
// The risk flags joined by "、", a line break and the warning.
QString callQueueRiskText(const CallQueueItem& item);
// "yyyy-MM-dd HH:mm" and "MM-dd HH:mm" from the value's own fields.
QString callAdminDateTime(const QDateTime& value);
QString callAdminShortDateTime(const QDateTime& value);
// The run row's title by status: success, partial, or failed for anything else.
QString callRunStatusTitle(const QString& status);
// The failure message of a failed run with one, else the counts.
QString callRunSubtitle(const CallSourceRunAdmin& run);
// The poll interval field's text as minutes; 360 when it does not parse.
qint64 callPollIntervalOf(const QString& text);

}  // namespace quillory::calls
