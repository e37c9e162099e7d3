#pragma once
// The board's thread cards: a delegate that paints each row of the thread
// model as a card with its action buttons, and the list view that turns
// clicks and keys on those buttons into actions. No card is a widget.
// Keys: Up and Down choose the card, Left and Right its button, Return,
// Enter or Space press it.

#include "features/story_bible/presentation/foreshadowing_thread_list_model.h"

#include <QHash>
#include <QListView>
#include <QStyledItemDelegate>

#include <vector>

namespace quillory::story_bible {

class ForeshadowingCardDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int kCardGap = 12;

    struct Line {
        QRect rect;
        QString text;
        // Error lines take the error colour, muted ones the placeholder colour.
        enum class Tone { Title, Body, Muted, Error } tone = Tone::Body;
    };
    struct Button {
        QRect rect;
        ForeshadowingCardAction action = ForeshadowingCardAction::Reopen;
        QString text;
        bool filled = false;
    };
    struct CardLayout {
        QRect box;
        QRect status;
        QString statusText;
        std::vector<Line> lines;
        std::vector<Button> buttons;
    };

    explicit ForeshadowingCardDelegate(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}

    // The width of every card, the list's viewport width.
    // A new width lays every card out again.
    void setRowWidth(int width) {
        if (width != rowWidth_) heights_.clear();
        rowWidth_ = width;
    }
    int rowWidth() const { return rowWidth_; }
    // For new card contents; a filter change keeps the measured heights.
    void forgetHeights() { heights_.clear(); }
    // The button drawn with a focus ring: the row and the button's place; -1: none.
    void setFocusedButton(int row, int button) {
        focusedRow_ = row;
        focusedButton_ = button;
    }

    CardLayout cardLayout(const QRect& rect, const QFont& font, const QModelIndex& index) const;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int rowWidth_ = 480;
    // Entry id to card height at rowWidth_.
    mutable QHash<QString, int> heights_;
    int focusedRow_ = -1;
    int focusedButton_ = -1;
};

class ForeshadowingThreadListView final : public QListView {
    Q_OBJECT

public:
    explicit ForeshadowingThreadListView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    ForeshadowingCardDelegate* cardDelegate() const { return delegate_; }
    // The height of all cards, for a list that its page scrolls.
    int contentHeight() const;
    // Where the row's button of the action is, in viewport coordinates; empty when it has none.
    QRect buttonRect(int row, ForeshadowingCardAction action) const;

Q_SIGNALS:
    void actionTriggered(int row, ForeshadowingCardAction action);
    void contentHeightChanged(int height);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    std::vector<ForeshadowingCardDelegate::Button> buttonsOf(int row) const;
    void relayout();
    void showFocusedButton();

    ForeshadowingCardDelegate* delegate_;
    int focusedButton_ = 0;
};

}  // namespace quillory::story_bible
