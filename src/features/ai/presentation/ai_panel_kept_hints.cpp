/*
 * Keeps typed hints in one table for the whole process, from keep() until take() removes them.
 */
#include "features/ai/presentation/ai_panel_kept_hints.h"

#include <QHash>

namespace quillory::ai {
namespace {

QHash<QString, QString>& keptHints() {
    static QHash<QString, QString> hints;
    return hints;
}

// Joins both parts, so that chapter "c1" with an action of value 3 gives "c1/3".
QString keptHintKey(const QString& chapterId, AiFunctionType action) {
    return chapterId + u'/' + QString::number(int(action));
}

}  // namespace

void AiPanelKeptHints::keep(const QString& chapterId, AiFunctionType action, const QString& hint) {
    if (hint.isEmpty()) return;
    // A newer hint replaces the one kept under the same key.
    keptHints().insert(keptHintKey(chapterId, action), hint);
}

QString AiPanelKeptHints::take(const QString& chapterId, AiFunctionType action) {
    return keptHints().take(keptHintKey(chapterId, action));
}

}  // namespace quillory::ai
