#pragma once
// One private conversation as chat bubbles, oldest first, with a composer.
// Loading settles the read state of the peer's messages once per page: the
// whole-conversation mark, else each unread inbound message until the first
// refusal, and a later load tries again when that did not succeed. The
// session is read whenever the page builds or acts; it is not watched.

#include "features/message/presentation/message_screen_services.h"
#include "shared/controls/stacked_rows_view.h"

#include <QAbstractListModel>
#include <QPlainTextEdit>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTimer;

namespace quillory::message {

class MessageStatePanel;

// The loaded messages as rows; the page owns the session-dependent look.
class MessageBubbleModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { OwnRole = Qt::UserRole + 1, NameRole, InitialRole };

    struct Bubble {
        MessageItem message;
        bool own = false;
        QString name;     // the peer's bubbles only
        QString initial;  // the avatar's fallback
    };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    const Bubble& at(int row) const { return bubbles_.at(row); }
    void setBubbles(QList<Bubble> bubbles);

private:
    QList<Bubble> bubbles_;
};

class MessageBubbleList final : public controls::StackedRowsView {
    Q_OBJECT

public:
    explicit MessageBubbleList(MessageBubbleModel* bubbles, QWidget* parent = nullptr);

Q_SIGNALS:
    void longPressed(int row);
    void refreshRequested();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QTimer* hold_;
    int held_ = -1;
};

// Enter sends, Shift+Enter breaks the line; at most 1,000 characters.
class MessageComposer final : public QPlainTextEdit {
    Q_OBJECT

public:
    static constexpr int kMaxLength = 1000;
    explicit MessageComposer(QWidget* parent = nullptr);

Q_SIGNALS:
    void sendRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fitLines();
};

class MessagePrivateConversationPage final : public QWidget {
    Q_OBJECT

public:
    MessagePrivateConversationPage(MessageScreenServices services, QString peerId, std::optional<QString> peerName,
                                   std::optional<QString> peerAvatarUrl, QWidget* parent = nullptr);

    const QList<MessageItem>& messages() const { return messages_; }
    const MessageBubbleModel& bubbles() const { return *bubbles_; }
    bool isLoading() const { return loading_; }
    bool isSending() const { return sending_; }
    bool readSettled() const { return readSettled_; }
    const std::optional<QString>& loadError() const { return loadError_; }
    const std::optional<QString>& composerError() const { return composerError_; }
    MessageComposer* composer() const { return composer_; }
    // The object name of the body shown now.
    QString shownBody() const;

    QCoro::Task<void> load();
    // The composer's text at the press goes; on success only that text leaves
    // the composer, whatever was typed meanwhile stays with its undo.
    QCoro::Task<void> send();
    QList<MessageSheetAction> bubbleActions(const MessageItem& message);
    QCoro::Task<void> remove(MessageItem message);

Q_SIGNALS:
    void loadSettled();
    void sendSettled();

private:
    QCoro::Task<void> settleRead();
    void applyReadLocally();
    void rebuild();
    bool canMessagePeer() const;

    MessageScreenServices services_;
    QString peerId_;
    std::optional<QString> peerName_;
    std::optional<QString> peerAvatarUrl_;
    QList<MessageItem> messages_;
    bool loading_ = true;
    bool sending_ = false;
    // The idempotency key of the message whose outcome is not known yet, and
    // its text: sending that text again repeats the key.
    QString unsettledKey_;
    QString unsettledText_;
    bool readSettled_ = false;
    std::optional<QString> loadError_;
    std::optional<QString> composerError_;
    QStackedWidget* stack_;
    MessageStatePanel* state_;
    MessageStatePanel* retry_;
    QStackedWidget* conversation_;
    MessageStatePanel* empty_;
    MessageBubbleModel* bubbles_;
    MessageBubbleList* list_;
    MessageComposer* composer_;
    QLabel* composerErrorLabel_;
    QPushButton* sendButton_;
};

}  // namespace quillory::message
