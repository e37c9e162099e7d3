#pragma once
// The library's small pieces of text: the pill badge of a work's facts, the
// strip of badges on a work card, and the outlined box of an empty list.

#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace quillory::library {

// A work's fact as a tag pill (cards::paintTagPill); compact ones are smaller with 11 px text.
class LibraryWorkBadge : public QWidget {
    Q_OBJECT

public:
    LibraryWorkBadge(QString label, bool compact, QWidget* parent = nullptr);

    const QString& label() const { return label_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString label_;
    bool compact_;
};

// One line of compact badges 6 px apart that scrolls sideways with the wheel
// and a drag when it is wider than its place; drawn as one widget, so a long
// list of cards stays light.
class LibraryBadgeStrip : public QWidget {
    Q_OBJECT

public:
    explicit LibraryBadgeStrip(QStringList labels, QWidget* parent = nullptr);

    const QStringList& labels() const { return labels_; }
    int offset() const { return offset_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int contentWidth(const QPaintDevice* device) const;
    // The strip's own width of all pills, measured once per font.
    int naturalWidth() const;
    void scrollTo(int offset);

    QStringList labels_;
    mutable std::optional<int> naturalWidth_;
    int offset_ = 0;
    std::optional<int> dragFrom_;
    int dragOffset_ = 0;
    bool dragged_ = false;
};

// A full-width outlined box with a message in the secondary text colour.
class LibraryEmptyState : public QWidget {
    Q_OBJECT

public:
    explicit LibraryEmptyState(QString message, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace quillory::library
