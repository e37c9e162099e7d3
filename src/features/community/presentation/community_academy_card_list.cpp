/*
 * Shows academies as painted cards in a list that is as tall as all its rows, so it has nothing to
 * scroll by itself. Changes in the model lead through fitRows() to a new fixed height, and a click
 * passes the row's item to the callback.
 */
#include "features/community/presentation/community_academy_card_list.h"

#include "features/community/application/community_list_models.h"
#include "features/community/presentation/community_academy_card_delegate.h"

namespace quillory::community {

CommunityAcademyCardList::CommunityAcademyCardList(cards::CommunityHeaderPictureSources pictures,
                                                   std::function<void(const CommunityListItem&)> open,
                                                   QWidget* parent)
    : QListView(parent), model_(new CommunityAcademyListModel(this)), open_(std::move(open)) {
    setModel(model_);
    // setItemDelegate() takes no ownership; the delegate belongs to the view because its
    // constructor makes the view its parent.
    setItemDelegate(new CommunityAcademyCardDelegate(std::move(pictures), this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // These two signals share one signature and fit in a list; modelReset has another and is
    // connected separately.
    for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
        connect(model_, signal, this, &CommunityAcademyCardList::fitRows);
    }
    connect(model_, &QAbstractItemModel::modelReset, this, &CommunityAcademyCardList::fitRows);
    connect(this, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (open_) open_(index.data(Qt::UserRole).value<CommunityListItem>());
    });
    fitRows();
}

// Three rows give 3 * 102 = 306, an empty model 0.
QSize CommunityAcademyCardList::sizeHint() const {
    const int rows = model_->rowCount();
    return {240, rows * (CommunityAcademyCardDelegate::kHeight + CommunityAcademyCardDelegate::kGap)};
}

void CommunityAcademyCardList::fitRows() {
    // Fixes minimum and maximum at once, so the surrounding layout can neither squeeze nor stretch
    // the rows.
    setFixedHeight(sizeHint().height());
    updateGeometry();
}

QRect CommunityAcademyCardList::cardRect(const QString& academyId) const {
    const QList<CommunityListItem>& listed = model_->academies();
    for (qsizetype row = 0; row < listed.size(); ++row) {
        // Viewport coordinates, taken from the first row with this id.
        if (listed[row].id == academyId) return visualRect(model_->index(int(row)));
    }
    return {};
}

}  // namespace quillory::community

#include "moc_community_academy_card_list.cpp"
