#pragma once
// A scroll area as tall as its content at the width it is given, so a short
// list needs no scrolling inside a panel; the panel's own height limit cuts
// a long one.

#include <QScrollArea>

namespace quillory::panels {

class ContentHeightScrollArea final : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
};

}  // namespace quillory::panels
