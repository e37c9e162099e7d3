#include "shared/cards/work_card_data.h"

namespace quillory::cards {

QString chapterCountText(int chapterCount) { return QString::number(chapterCount) + QStringLiteral("章"); }

}  // namespace quillory::cards
