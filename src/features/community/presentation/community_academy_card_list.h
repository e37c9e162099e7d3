#pragma once
// Academies as painted list cards over a CommunityAcademyListModel. As part
// of a longer scrolling page it takes the height of all its rows and lets
// the page scroll; a click hands the academy back.

#include "features/community/domain/community_list_item.h"
#include "shared/cards/community_header_background_renderer.h"

#include <QListView>

#include <functional>

namespace quillory::community {

class CommunityAcademyListModel;

class CommunityAcademyCardList final : public QListView {
    Q_OBJECT

public:
    CommunityAcademyCardList(cards::CommunityHeaderPictureSources pictures,
                             std::function<void(const CommunityListItem&)> open, QWidget* parent = nullptr);

    CommunityAcademyListModel* academies() const { return model_; }
    // The card's box in the viewport; empty when not listed.
    QRect cardRect(const QString& academyId) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    void fitRows();

    CommunityAcademyListModel* model_;
    std::function<void(const CommunityListItem&)> open_;
};

}  // namespace quillory::community
