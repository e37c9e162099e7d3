#pragma once
// The list tiles, grid cards or carousel pages of SharedWorkCardList as one
// painted view over a row model: a list or grid as tall as its cards (the
// page scrolls), a further page inserted at the end without laying out the
// cards above it; a carousel one tile a page, turned by a sideways wheel. A tap, the
// author text, the favourite and follow buttons and the screen's buttons go
// to the options' callbacks with the card's record; screen readers and tests
// meet each as a named hit area.

#include "shared/cards/shared_work_card_list.h"

#include <QWidget>

namespace quillory::controls {
class HitAreaListView;
}

namespace quillory::cards {

class WorkCardListModel;
class WorkCoverPictures;

class PaintedWorkCardList final : public QWidget {
    Q_OBJECT

public:
    // The options stay the list's owner's and must outlive this.
    explicit PaintedWorkCardList(const SharedWorkCardListOptions& options, QWidget* parent = nullptr);

    void setItems(const QList<WorkCardData>& items);
    WorkCardListModel* model() const { return model_; }
    controls::HitAreaListView* view() const { return view_; }
    WorkCoverPictures* covers() const { return covers_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void showPage(int page);
    void press(int row, const QString& area);
    void hold(int row, const QString& area);

    const SharedWorkCardListOptions& options_;
    WorkCardListModel* model_;
    WorkCoverPictures* covers_;
    controls::HitAreaListView* view_;
    // The carousel's page shown.
    int page_ = 0;
};

}  // namespace quillory::cards
