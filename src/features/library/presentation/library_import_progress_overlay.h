#pragma once
// The veil over the new-work page while a book is imported: the page dimmed
// and closed to input, and in its centre a card with the step's label, the
// chapter count when there is one and a progress bar.

#include <QWidget>

#include <optional>

class QLabel;
class QProgressBar;

namespace quillory::library {

class LibraryImportProgressOverlay final : public QWidget {
public:
    // Covers `page` and follows its size; hidden until a label is set.
    explicit LibraryImportProgressOverlay(QWidget* page);

    // No label hides the overlay. With a total above 0 and a current count
    // the text carries "current/total" and the bar is determinate.
    void setProgress(const std::optional<QString>& label, std::optional<int> current = std::nullopt,
                     std::optional<int> total = std::nullopt);

    // "label  current/total", or the label alone (also when it already
    // names that count).
    static QString progressText(const QString& label, std::optional<int> current, std::optional<int> total);

    QString text() const;
    bool isDeterminate() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    static constexpr int kCardMaxWidth = 360;

    QWidget* card_;
    QLabel* text_;
    QProgressBar* bar_;
};

}  // namespace quillory::library
