#pragma once
// The counts of the academy cards and the platform totals: "1.2万" from
// 10,000 on in Chinese, else digits grouped by three with ",".

#include <QString>
#include <QStringView>

namespace quillory::community {

// Chinese only for the language code exactly "zh".
QString formatCommunityOverviewCount(qint64 count, QStringView languageCode);

}  // namespace quillory::community
