#pragma once
// Query components as every reader and writer of links in the application
// treats them.

#include <QString>

namespace quillory {

// One query key or value: "+" is a blank, then percent-decoding ("%2B" stays "+").
QString decodeQueryComponent(const QString& component);

// Percent-encodes everything but A-Z a-z 0-9 and - _ . ! ~ * ' ( ).
QString encodeUriComponent(const QString& text);

}  // namespace quillory
