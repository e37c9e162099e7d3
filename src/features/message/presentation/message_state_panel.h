#pragma once
// The message screens' state card: a full-width outlined card (radius 20)
// with a bold centred title, a muted centred text and, when given, a filled
// button.

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace quillory::message {

class MessageRowsModel;
class MessageTileList;

class MessageStatePanel final : public QWidget {
    Q_OBJECT

public:
    explicit MessageStatePanel(const QString& objectName, QWidget* parent = nullptr);
    void show(const QString& title, const QString& text, const QString& actionText = QString(),
              std::function<void()> action = {});
    QString title() const;
    QString text() const;
    QPushButton* button() const { return button_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* title_;
    QLabel* text_;
    QPushButton* button_;
    std::function<void()> action_;
};

// A centred column at most maxWidth wide holding the widget.
QWidget* messageCentredColumn(QWidget* content, int maxWidth = 720);

// A message tab's four states in one stack, in this order: busy, the empty
// text, the retry card and the tile list. Names start with namePrefix
// ("-empty", "-retry"); the rows model belongs to modelOwner.
struct MessageTabFrame {
    QStackedWidget* stack;
    QLabel* empty;
    MessageStatePanel* retry;
    MessageRowsModel* rows;
    MessageTileList* list;
};
MessageTabFrame buildMessageTabFrame(QObject* modelOwner, const QString& namePrefix, const QString& emptyText,
                                     int listTopMargin);

}  // namespace quillory::message
