#pragma once
// What one message tile shows, and the rows of a message list as a Qt model:
// section labels, tiles and a footer (a busy line or the load-more button).
// A list is drawn by MessageTileDelegate inside a MessageTileList, so a long
// list never makes a widget per message. Outside texts are painted as plain
// text.

#include "features/message/presentation/message_texts.h"

#include <QAbstractListModel>
#include <QHash>
#include <QListView>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>

class QTimer;

namespace quillory::appearance {
struct AppColorScheme;
}

namespace quillory::message {

// The theme's colours and a sized font, as the message views paint them.
const appearance::AppColorScheme& messageColors();
QFont messageFont(const QFont& base, int pixels, QFont::Weight weight = QFont::Normal);

struct MessageTileSpec {
    QString title;
    QString time;
    std::optional<MessageBody> body;
    // The avatar: the name's first character, or the icon, on a circle.
    QString avatarName;
    QString avatarPicture;
    std::optional<appearance::AppIconRole> avatarIcon;
    MessageTileTone tone = MessageTileTone::Info;
    bool unread = false;
    std::optional<qint64> count;
    std::optional<QString> pendingHint;
    std::function<void()> onTap;
    // None when the tile has no actions.
    std::function<void()> onLongPress;
};

struct MessageRow {
    enum class Kind { Section, Tile, Footer };
    Kind kind = Kind::Tile;
    // A tile's message or conversation id; the section's label.
    QString key;
    MessageTileSpec tile;
    // Footer: busy while a page loads, else the load-more button.
    bool footerBusy = false;
    std::function<void()> onLoadMore;

    // Equal in everything drawn.
    bool looksLike(const MessageRow& other) const;
};

class MessageRowsModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { KindRole = Qt::UserRole + 1, KeyRole, UnreadRole, HintRole };

    explicit MessageRowsModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    const MessageRow& at(int row) const { return rows_.at(row); }
    const QList<MessageRow>& rows() const { return rows_; }
    // Keeps the rows that look the same, replaces changed ones in place and
    // inserts or removes the rest, so an appended page only inserts.
    void setRows(QList<MessageRow> rows);
    // Shows the footer busy or not, when the last row is one; nothing else moves.
    void setFooterBusy(bool busy);
    // The first tile row with the key, or -1.
    int tileRow(const QString& key) const;

private:
    QList<MessageRow> rows_;
};

class MessageTileDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int kRadius = 24;
    static constexpr int kAvatarRadius = 20;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    // A list view asks every row's height at each layout; a tile is measured
    // again only when its width or what decides its height changed.
    struct MeasuredHeight {
        size_t signature = 0;
        int height = 0;
    };
    mutable QHash<QString, MeasuredHeight> heights_;
};

// The list of a message tab: taps open, the context-menu click or key and a
// press held 500 ms open the tile's sheet; F5 and a pull at the top refresh;
// nearing the end by 200 pixels asks for more.
class MessageTileList final : public QListView {
    Q_OBJECT

public:
    static constexpr int kLoadMoreDistance = 200;
    static constexpr int kLongPressMs = 500;

    explicit MessageTileList(MessageRowsModel* rows, QWidget* parent = nullptr);
    MessageRowsModel* rows() const { return rows_; }
    // Opens the sheet of the tile at row as a long press does; false without one.
    bool longPress(int row);

Q_SIGNALS:
    void refreshRequested();
    void nearEnd();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void checkNearEnd();
    MessageRowsModel* rows_;
    QTimer* hold_;
    QPersistentModelIndex held_;
    bool heldFired_ = false;
};

}  // namespace quillory::message
