#pragma once
// One navigator's pages as widgets: every page of the stack stays alive (and
// keeps its state) while only the top one is shown; a page pushed on top
// slides and fades in, a popped page slides and fades out.

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <vector>

#include <QVariantAnimation>

namespace quillory::app {

class AppPageStack : public QWidget {
    Q_OBJECT

public:
    explicit AppPageStack(QWidget* parent = nullptr);

    bool contains(quint64 key) const { return pages_.contains(key); }
    QWidget* page(quint64 key) const { return pages_.value(key); }
    QWidget* topPage() const { return top_; }
    std::vector<quint64> keys() const;

    // Takes ownership; the page is shown when it becomes the top.
    void addPage(quint64 key, QWidget* page);
    // animate: the page slides out above the new top before it goes.
    void removePage(quint64 key, bool animate);
    // animate: the new top slides in.
    void showTop(quint64 key, bool animate);

    // The transition under way; none when the pages are at rest.
    QVariantAnimation* transition() const { return transition_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void runTransition(QWidget* page, bool forward, bool deleteAtEnd);
    void settle(QWidget* page);

    QHash<quint64, QWidget*> pages_;
    QPointer<QWidget> top_;
    QPointer<QVariantAnimation> transition_;
};

}  // namespace quillory::app
