#pragma once
// A long list in a scroll area whose rows are made as scrolling reaches them:
// the first rows at once, more whenever the view comes within its height of
// the end, so a list of thousands opens as fast as one of a screenful. A list
// put in the place of another keeps as many rows as the old one had made and
// the place it was scrolled to.

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace quillory::controls {

class IncrementalList final : public QObject {
    Q_OBJECT

public:
    // A row is made on demand, as a child of the list widget it is given.
    using Row = std::function<QWidget*(QWidget* list)>;

    IncrementalList(QScrollArea* scroll, int firstRows, int moreRows);

    // The list whose layout is `layout` takes the rows, made before the
    // layout's last item (its closing stretch). Called before the list's
    // widget takes the scroll area's place; a null layout means no list.
    void replace(QVBoxLayout* layout, std::vector<Row> rows);
    int madeRows() const { return made_; }

private:
    void make(int count);
    void makeNearView();
    void restoreScroll(int maximum);

    QScrollArea* scroll_;
    const int firstRows_;
    const int moreRows_;
    QPointer<QVBoxLayout> layout_;
    std::vector<Row> rows_;
    int made_ = 0;
    int restoreTo_ = 0;
};

}  // namespace quillory::controls
