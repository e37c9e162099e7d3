#pragma once
// The texts of the cloud space page built from a row: the status line, the
// cloud copy's details, the buttons' labels and the conflict summary.

#include "features/cloud_backup/application/cloud_space_listing.h"
#include "features/cloud_backup/domain/cloud_space_work_row.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace quillory::cloud_backup {

// The installed language's code; "en" without one.
QString cloudSpaceLanguage();

// Local time with a four-digit year in the language's numeric date order,
// then "HH:mm": "2024/6/1 09:05" in Chinese, "6/1/2024 09:05" otherwise;
// cloudSpaceUnknown when absent.
QString cloudSpaceTime(const std::optional<QDateTime>& at, const QString& languageCode);

// cloudSpacePaused · the pause description, or backup on / off.
QString cloudSpaceStatusLine(const CloudSpaceWorkRow& row, const QString& languageCode);
// Size, commit time and device of the cloud record; empty without a record.
QString cloudSpaceDetails(const CloudSpaceWorkRow& row, const QString& languageCode);
QString cloudSpaceActionLabel(CloudSpaceAction action);
// Three lines: this device, the cloud copy, the difference.
QString cloudSpaceConflictSummary(const CloudSpaceWorkRow& row, const CloudSpaceConflictCounts& counts,
                                  const QString& languageCode);

}  // namespace quillory::cloud_backup
