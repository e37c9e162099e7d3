#pragma once
// A scrolling list of painted cards with decision buttons drawn on them: a
// click on a button reports the card and its decision, unless that card's
// decision is running. The subclass places the buttons, by the same
// function that its delegate paints them with.
//
//     class QueueView final : public DecisionCardsView { QList<DecisionButton> decisionButtons(...) const override; };
//     connect(view, &DecisionCardsView::decided, page, &DecisionQueuePage::decide);

#include <QListView>
#include <QRect>

namespace quillory::controls {

struct DecisionButton {
    QString decision;
    QRect rect;  // in viewport coordinates
};

class DecisionCardsView : public QListView {
    Q_OBJECT

public:
    // idRole gives a card's id; busyRole whether its decision runs.
    DecisionCardsView(int idRole, int busyRole, QWidget* parent = nullptr);

    // The centre of a row's decision button, for a click; an empty point when it has none.
    QPoint buttonCentre(int row, const QString& decision) const;

Q_SIGNALS:
    void decided(const QString& card, const QString& decision);

protected:
    // The card's buttons, for the row drawn at rect.
    virtual QList<DecisionButton> decisionButtons(const QModelIndex& index, const QRect& rect) const = 0;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int idRole_;
    int busyRole_;
};

}  // namespace quillory::controls
