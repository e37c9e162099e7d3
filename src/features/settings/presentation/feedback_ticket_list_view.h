#pragma once
// The tickets of the feedback centre as one list as tall as its cards, with
// 88 px below the last; the page around it scrolls.

#include <QListView>

namespace quillory::settings {

class FeedbackTicketListModel;

class FeedbackTicketListView final : public QListView {
    Q_OBJECT

public:
    static constexpr int kBottomSpace = 88;

    explicit FeedbackTicketListView(FeedbackTicketListModel* model, QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitHeight();

    int fittedWidth_ = -1;
};

}  // namespace quillory::settings
