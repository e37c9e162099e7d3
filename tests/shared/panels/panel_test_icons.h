#pragma once
// The style's own pictures, so the kit tests need no icon files.

#include <QApplication>
#include <QIcon>
#include <QStyle>

namespace quillory::panels::test {

inline QIcon icon(QStyle::StandardPixmap pixmap) { return QApplication::style()->standardIcon(pixmap); }

}  // namespace quillory::panels::test
