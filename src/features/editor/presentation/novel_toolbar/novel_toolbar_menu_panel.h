#pragma once
// The frame every novel toolbar menu sits in: a thin divider along the top,
// insets around the content and, when scrollable, a scroll area that fills
// the menu area and scrolls a taller content.

#include <QMargins>
#include <QString>
#include <QWidget>

class QScrollArea;

namespace quillory::editor {

class NovelToolbarMenuPanel : public QWidget {
    Q_OBJECT

public:
    // Takes child over. scrollKey names the scroll area (its objectName) and
    // is used only when scrollable.
    NovelToolbarMenuPanel(QWidget* child, QMargins insets, bool scrollable, const QString& scrollKey = QString(),
                          QWidget* parent = nullptr);

    QWidget* child() const { return child_; }
    // Null when not scrollable.
    QScrollArea* scrollArea() const { return scrollArea_; }
    // The given insets; the desktop has no system bar to add at the bottom.
    QMargins effectiveInsets() const { return insets_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void fillAvailableHeight();

    QWidget* child_;
    QMargins insets_;
    QScrollArea* scrollArea_ = nullptr;
};

}  // namespace quillory::editor
