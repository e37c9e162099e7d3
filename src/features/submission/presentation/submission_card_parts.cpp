#include "features/submission/presentation/submission_card_parts.h"

namespace quillory::submission {

QFont card_metrics::titleFont(const QFont& base) {
    QFont font = base;
    font.setBold(true);
    if (base.pointSizeF() > 0) font.setPointSizeF(base.pointSizeF() * 1.15);
    return font;
}

QFont card_metrics::smallFont(const QFont& base) {
    QFont font = base;
    if (base.pointSizeF() > 0) font.setPointSizeF(base.pointSizeF() * 0.86);
    return font;
}

}  // namespace quillory::submission
