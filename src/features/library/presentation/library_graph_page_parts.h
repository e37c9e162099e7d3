#pragma once
// The pieces the design graph page and its body are built of: the guide
// card of a kind, the framed shell of a graph without a view of its own, the
// placeholder naming such a graph, and the bottom toolbar of its commands.

#include <QString>
#include <QWidget>

#include <functional>

namespace quillory::story {
struct StoryDesignGraphDescriptor;
}

namespace quillory::library {

// The one-time card of a kind: its catalogue title and subtitle (the bond
// wording of the page for "bond") above the kind's hint.
QWidget* createGraphGuideCard(const QString& kind, const QString& graphTitle, std::function<void()> onDismiss);

// A surface-coloured frame with 28-pixel corners and an outline-variant border.
class LibraryGraphCanvasShell final : public QWidget {
    Q_OBJECT

public:
    // Takes the child.
    explicit LibraryGraphCanvasShell(QWidget* child, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A centred bordered panel: the kind's icon on a tinted tile, its catalogue
// title (else the kind text) and the coming-soon text.
class LibraryGraphPlaceholder final : public QWidget {
    Q_OBJECT

public:
    LibraryGraphPlaceholder(const story::StoryDesignGraphDescriptor* descriptor, const QString& kind,
                            QWidget* parent = nullptr);

    const QString& titleText() const { return title_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* panel_ = nullptr;
    QString title_;
};

// The bar under a graph without a view of its own: a highlighted add chip
// and a plain edit chip.
QWidget* createGraphBottomToolbar(std::function<void()> onAdd, std::function<void()> onEdit);

}  // namespace quillory::library
