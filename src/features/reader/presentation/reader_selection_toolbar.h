#pragma once
// The reader's own menu over a selection in one paragraph: copy, comments
// when a comment action exists, and in the author's own works the note,
// foreshadowing, inspiration and highlight actions. It is a raised card in
// the application's surface colour standing over the window at the
// selection; every action hides it before it runs.

#include "features/reader/domain/reader_state_records.h"

#include <QFrame>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QToolButton>

#include <functional>

class QScrollArea;

namespace quillory::appearance {
enum class AppIconRole;
}

namespace quillory::reader {

inline constexpr int kReaderSelectionToolbarHeight = 60;

// Where the toolbar stands in a window of the given size: top = max(8,
// anchor y - 52); aligned left when the anchor lies in the first third of
// the width, right in the last, else centred, 12 from the sides; at most the
// width - 24 wide.
QRect readerSelectionToolbarGeometry(const QPointF& anchor, const QSize& window, int preferredWidth,
                                     int height = kReaderSelectionToolbarHeight);

struct ReaderSelectionToolbarActions {
    std::function<void()> copy;
    std::function<void()> highlight;
    std::function<void(ReaderAnnotationType)> annotate;
    bool annotationsEnabled = false;
    // None: no comment button.
    std::function<void()> comment;
};

// A 20 px icon over a one-line 10 px label, 52 to 72 wide.
class ReaderSelectionToolbarButton final : public QToolButton {
    Q_OBJECT

public:
    static constexpr int kMinWidth = 52;
    static constexpr int kMaxWidth = 72;
    static constexpr int kIconSize = 20;
    static constexpr int kLabelPixelSize = 10;

    ReaderSelectionToolbarButton(appearance::AppIconRole icon, const QString& label, std::function<void()> action,
                                 QWidget* parent = nullptr);

    QSize sizeHint() const override;
};

class ReaderSelectionToolbar final : public QFrame {
    Q_OBJECT

public:
    static constexpr int kRadius = 8;
    static constexpr int kElevation = 4;

    // Stands over `window`; shown by showAt.
    ReaderSelectionToolbar(ReaderSelectionToolbarActions actions, QWidget& window);

    // The anchor in the window's coordinates.
    void showAt(const QPointF& anchor);
    QList<ReaderSelectionToolbarButton*> buttons() const { return buttons_; }
    int contentWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void add(appearance::AppIconRole icon, const QString& label, std::function<void()> action, const QString& name);

    QWidget& window_;
    QScrollArea* scroll_;
    QWidget* row_;
    QList<ReaderSelectionToolbarButton*> buttons_;
};

}  // namespace quillory::reader
