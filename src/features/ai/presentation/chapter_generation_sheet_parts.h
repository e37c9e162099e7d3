#pragma once
// Pieces the chapter generation sheets share: the section card with its
// title, the small check chip, and the two equal buttons of the toolbar.

#include <QString>
#include <QWidget>

class QHBoxLayout;
class QPushButton;

namespace quillory::ai {

// The height a sheet asks for so that it fills the height its container allows.
inline constexpr int kChapterSheetFillHeight = 4000;

// A rounded card faintly filled with the outline-variant colour, its title
// (none when empty) in semi-bold above the content stretched to its width.
class ChapterSheetCard final : public QWidget {
    Q_OBJECT

public:
    ChapterSheetCard(const QString& title, QWidget* content, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// One check result: tinted with the primary colour when ok, the error colour when not.
class ChapterCheckChip final : public QWidget {
    Q_OBJECT

public:
    ChapterCheckChip(bool ok, const QString& label, QWidget* parent = nullptr);
    bool isOk() const { return ok_; }
    QString label() const { return label_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool ok_;
    QString label_;
};

// The bottom toolbar: an outlined left button and a filled right one of equal width.
struct ChapterSheetToolbar {
    QWidget* bar = nullptr;
    QPushButton* left = nullptr;
    QPushButton* right = nullptr;
};
ChapterSheetToolbar makeChapterSheetToolbar(const QString& barName, const QString& leftName,
                                            const QString& rightName, QWidget* parent);

}  // namespace quillory::ai
