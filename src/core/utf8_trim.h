#pragma once
// The one trim over UTF-8 bytes, for texts too large to turn into a QString
// first (data URIs of tens of megabytes): the white space of
// text::isWhitespace, judged on whole code points.

#include <QByteArrayView>

namespace quillory::text {

QByteArrayView trimmedUtf8View(QByteArrayView text);

}  // namespace quillory::text
