#pragma once
// Where the writing screen's drawer goes outside the desktop workspace:
// docked beside the text on a wide page when the author pinned it, else a
// modal drawer over the page's left edge that a tap beside it or Escape
// closes.

#include <QPointer>
#include <QWidget>

namespace quillory::chapter_page {

inline constexpr int kReaderEditorDrawerWidth = 360;
// From this page width on a pinned drawer docks.
inline constexpr int kReaderEditorDockMinWidth = 900;
// Below this screen width the modal drawer takes a share of it.
inline constexpr int kReaderEditorNarrowScreen = 420;
inline constexpr double kReaderEditorNarrowDrawerShare = 0.88;

bool readerEditorDrawerDocks(bool pinned, int pageWidth);
int readerEditorModalDrawerWidth(int screenWidth);

class ReaderEditorModalDrawer : public QWidget {
    Q_OBJECT

public:
    // Covers host and shows panel at its left edge; the drawer owns panel.
    ReaderEditorModalDrawer(QWidget* host, QWidget* panel, const QColor& background);

    QWidget* panel() const { return panel_; }
    void close();

Q_SIGNALS:
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QWidget* panel_;
    bool closing_ = false;
};

}  // namespace quillory::chapter_page
