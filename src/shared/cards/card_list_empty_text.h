#pragma once
// What a card list shows in place of its cards when it has none.

#include <QString>

class QLabel;
class QWidget;

namespace quillory::cards {

// Centred, with room around it; named "emptyText".
QLabel* cardListEmptyText(const QString& text, QWidget* parent);

}  // namespace quillory::cards
