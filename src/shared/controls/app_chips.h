#pragma once
// The chips of the AI screens and any screen like them: a pill-shaped label
// that only shows a text, three pressable chips (a choice among several, a
// filter that toggles on its own, an action), and a row that wraps them to
// its width. Colours come from the applied theme.

#include <QAbstractButton>
#include <QColor>
#include <QIcon>
#include <QWidget>

#include <optional>

class QPainter;

namespace quillory::controls {

class FlowLayout;

// A one-line text in a pill; secondary-container colours unless given.
class AppPillLabel final : public QWidget {
    Q_OBJECT

public:
    explicit AppPillLabel(QString text, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    void setColours(const QColor& background, const QColor& foreground);
    QColor background() const;
    QColor foreground() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The pill of text in font as the label draws it, for a painted card
    // that shows one where it has no widget.
    static QSize pillSize(const QString& text, const QFont& font);
    static void paintPill(QPainter& painter, const QRect& box, const QString& text, const QFont& font,
                          const QColor& background, const QColor& foreground);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString text_;
    std::optional<QColor> background_;
    std::optional<QColor> foreground_;
};

enum class AppChipKind {
    // Checkable; the screen keeps one chip of a set checked (a QButtonGroup).
    Choice,
    // Checkable on its own; shows a check mark while checked.
    Filter,
    // Not checkable; runs its action on click, with an optional icon.
    Action,
};

class AppChip final : public QAbstractButton {
    Q_OBJECT

public:
    AppChip(AppChipKind kind, const QString& text, QWidget* parent = nullptr);

    AppChipKind kind() const { return kind_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool showsCheck() const;

    AppChipKind kind_;
};

// Chips, or any small widgets, left to right, wrapping to new rows.
class AppChipRow final : public QWidget {
    Q_OBJECT

public:
    explicit AppChipRow(int spacing = 6, QWidget* parent = nullptr);

    // The row takes the widget.
    void addChip(QWidget* chip);
    int chipCount() const;
    QWidget* chipAt(int index) const;

private:
    FlowLayout* flow_;
};

}  // namespace quillory::controls
