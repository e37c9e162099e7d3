#pragma once
// One record of a drawer list (a bookmark, an annotation, a search hit): the
// title cut after a number of lines, then the meta line and the snippet when
// they are not blank. Tap and long press go to the owner.

#include "shared/cards/card_tap_surface.h"
#include "shared/panels/shared_drawer_colors.h"

#include <QMargins>

#include <functional>

namespace quillory::cards {
class ElidedLabel;
}

namespace quillory::panels {

struct SharedDrawerRecordTileParams {
    SharedDrawerColors colors;
    QString title;
    QString metaLine;
    QString snippet;
    QWidget* leading = nullptr;
    QWidget* trailing = nullptr;
    bool selected = false;
    QMargins contentInsets{16, 10, 16, 10};
    int titleLineLimit = 1;
    std::function<void()> onTap;
    std::function<void()> onLongPress;
};

class SharedDrawerRecordTile : public cards::CardTapSurface {
    Q_OBJECT

public:
    static constexpr int kMetaPixelSize = 12;
    static constexpr int kSnippetPixelSize = 13;
    static constexpr int kSnippetLineLimit = 2;

    explicit SharedDrawerRecordTile(SharedDrawerRecordTileParams params, QWidget* parent = nullptr);

    bool isSelected() const { return selected_; }
    cards::ElidedLabel* titleLabel() const { return title_; }
    // Null when blank after trimming.
    cards::ElidedLabel* metaLabel() const { return meta_; }
    cards::ElidedLabel* snippetLabel() const { return snippet_; }

private:
    bool selected_;
    cards::ElidedLabel* title_;
    cards::ElidedLabel* meta_ = nullptr;
    cards::ElidedLabel* snippet_ = nullptr;
};

}  // namespace quillory::panels
