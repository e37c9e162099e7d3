#pragma once
// Lays its items out left to right and starts a new row where one does not
// fit: chips and small buttons that wrap to the width they are given.

#include <QLayout>

#include <vector>

namespace quillory::controls {

class FlowLayout final : public QLayout {
public:
    // spacing: between items and between rows.
    explicit FlowLayout(int spacing, QWidget* parent = nullptr);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // All items on one row.
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    // The height the items take in rect's width; places them when apply is set.
    int arrange(const QRect& rect, bool apply) const;

    std::vector<QLayoutItem*> items_;
    int spacing_;
};

}  // namespace quillory::controls
