#pragma once
// The section switch in a work page's title bar: joined text segments of
// which one is selected. It shows the selection its owner gives and reports
// presses on the other segments.

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QToolButton;

namespace quillory::library {

class LibraryWorkTitleSwitch : public QWidget {
    Q_OBJECT

public:
    struct Segment {
        QString key;  // object name of the segment's button
        QString label;
    };

    LibraryWorkTitleSwitch(QList<Segment> segments, int selectedIndex, int maxWidth,
                           std::function<void(int)> onPressed, QWidget* parent = nullptr);

    int count() const { return static_cast<int>(buttons_.size()); }
    int selectedIndex() const { return selectedIndex_; }
    QToolButton* segment(int index) const { return buttons_.value(index); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void restyle();

    QList<QToolButton*> buttons_;
    int selectedIndex_;
    int maxWidth_;
};

}  // namespace quillory::library
