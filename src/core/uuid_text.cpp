/*
 * Makes a random UUID and returns it as hyphenated text.
 */
#include "core/uuid_text.h"

#include <QUuid>

namespace quillory {

QString newUuidText() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

}  // namespace quillory
