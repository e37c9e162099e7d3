/*
 * Builds the centred label for an empty card list, with a 24 pixel margin and an object name to
 * find it by.
 */
#include "shared/cards/card_list_empty_text.h"

#include <QLabel>

namespace quillory::cards {

QLabel* cardListEmptyText(const QString& text, QWidget* parent) {
    auto* empty = new QLabel(text, parent);
    empty->setObjectName(QStringLiteral("emptyText"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setContentsMargins(24, 24, 24, 24);
    return empty;
}

}  // namespace quillory::cards
