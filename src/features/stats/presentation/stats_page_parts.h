#pragma once
// The pieces the statistics page is built from: the outlined section panel,
// the overview notice, the month header with its chevron buttons, and the
// pill-shaped info chip.

#include <QColor>
#include <QIcon>
#include <QFrame>
#include <QToolButton>

#include <functional>
#include <optional>

class QLabel;

namespace quillory::stats {

// A cross, for the notice's and the dialog's close buttons.
QIcon statsCloseIcon(const QColor& colour);

// A full-width outlined panel on the surface colour with rounded corners.
class StatsSectionPanel final : public QFrame {
    Q_OBJECT

public:
    explicit StatsSectionPanel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The notice at the top of the page; its close button runs onClose.
class StatsOverviewPanel final : public QFrame {
    Q_OBJECT

public:
    explicit StatsOverviewPanel(std::function<void()> onClose, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A small chevron button; without an action it is disabled and its icon is
// drawn at 35 % opacity.
class MonthSwitchButton final : public QToolButton {
    Q_OBJECT

public:
    static constexpr double kDisabledOpacity = 0.35;

    MonthSwitchButton(bool forward, QWidget* parent = nullptr);

    void setAction(std::function<void()> action);

private:
    void applyIcon();

    bool forward_;
    std::function<void()> action_;
};

// A pill-shaped label: by default the highest surface-container colour with
// the muted foreground colour.
class StatsInfoChip final : public QWidget {
    Q_OBJECT

public:
    explicit StatsInfoChip(QString text, std::optional<QColor> background = std::nullopt,
                           std::optional<QColor> foreground = std::nullopt, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    QColor background() const;
    QColor foreground() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    std::optional<QColor> background_;
    std::optional<QColor> foreground_;
};

// A section title at the left, then the previous button, the month label and
// the next button at the right.
class StatsMonthHeader final : public QWidget {
    Q_OBJECT

public:
    StatsMonthHeader(const QString& title, std::function<void(int step)> shift, QWidget* parent = nullptr);

    // canMoveForward enables the next button.
    void showMonth(QDate month, bool canMoveForward);

    MonthSwitchButton* previousButton() const { return previous_; }
    MonthSwitchButton* nextButton() const { return next_; }
    QLabel* monthLabel() const { return label_; }

private:
    std::function<void(int)> shift_;
    MonthSwitchButton* previous_;
    MonthSwitchButton* next_;
    QLabel* label_;
};

}  // namespace quillory::stats
