#pragma once
// One user of the profile's follow grids, in the shared user cell's look:
// the round avatar or its initial, the name, the counts line and, for
// another user with an id, a small follow button (outlined "following",
// tonal "follow"). A press on the button toggles; elsewhere opens the user.

#include <QStyledItemDelegate>

#include <functional>

namespace quillory::online_store {

class CommunityAuthorFollowCellDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int kCellHeight = 170;
    static constexpr int kAvatarSide = 52;
    static constexpr QSize kButton{76, 30};

    CommunityAuthorFollowCellDelegate(std::function<void(int row)> onOpen,
                                      std::function<void(int row)> onToggle, QObject* parent = nullptr);

    static QRect buttonRect(const QRect& cell);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    std::function<void(int)> onOpen_;
    std::function<void(int)> onToggle_;
};

}  // namespace quillory::online_store
