#pragma once
// What the follow list's row and the profile's follow grid cell paint alike.

class QFont;
class QModelIndex;
class QPainter;
class QRect;

namespace quillory::online_store {

// base at factor times its point size, bold or not.
QFont followFont(const QFont& base, double factor, bool bold);
// The row's avatar picture clipped to the circle, else its initial on the theme's container colour.
void paintFollowAvatar(QPainter& painter, const QRect& avatar, const QModelIndex& index, const QFont& base);

}  // namespace quillory::online_store
