#pragma once
// Submission cards as one list view over a row model, as tall as its cards
// (the page scrolls). Each card is a hit area and so are its buttons: hit 0
// is the card, the others its buttons in focus order. Tab and Shift+Tab walk
// them, Enter or Space press. Screen readers and tests meet each hit area
// under its name.

#include "shared/controls/painted_buttons_accessible.h"

#include <QFont>
#include <QListView>
#include <QStringList>

#include <vector>

namespace quillory::submission {

// The measures and fonts the card delegates share.
namespace card_metrics {
inline constexpr int kPad = 14;
inline constexpr int kCoverWidth = 72;
inline constexpr int kCoverHeight = 100;
inline constexpr int kGap = 6;
inline constexpr int kButtonHeight = 32;
inline constexpr int kTagPadX = 8;
QFont titleFont(const QFont& base);
QFont smallFont(const QFont& base);
}  // namespace card_metrics

// What the view tells its delegate about focus and presses.
struct SubmissionCardFocus {
    bool focused = false;
    int focusedRow = -1;
    int focusedButton = 0;
    int pressedRow = -1;
    int pressedButton = -1;
};

class SubmissionCardList : public QListView, public controls::PaintedButtons {
    Q_OBJECT

public:
    explicit SubmissionCardList(QAbstractItemModel* model, QWidget* parent = nullptr);

    QStringList buttonNames() const override;
    // In viewport coordinates; empty when there is none.
    QRect buttonRect(const QString& name) const override;
    QString buttonLabel(const QString& name) const override;
    QString focusedButtonName() const override;
    // As a click would; false when there is none.
    bool pressButton(const QString& name) override;

Q_SIGNALS:
    void hitTriggered(int row, int hit);

protected:
    const SubmissionCardFocus& focusState() const { return state_; }
    // The card's box first, then its buttons, in viewport coordinates.
    virtual std::vector<QRect> hitRects(int row) const = 0;
    virtual int hitCount(int row) const = 0;
    virtual QString hitName(int row, int hit) const = 0;
    virtual QString hitLabel(int row, int hit) const = 0;
    // Takes the cards' heights again; a subclass calls it once its delegate is set.
    void fitHeight();

    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Hit {
        int row = -1;
        int button = -1;
    };
    int rows() const;
    Hit hitAt(const QPoint& point) const;
    Hit find(const QString& name) const;
    void trigger(int row, int button);
    bool stepFocus(bool forward);

    SubmissionCardFocus state_;
    int fittedWidth_ = -1;
};

}  // namespace quillory::submission
