#pragma once
// One row of an author's follow list: the round avatar (radius 28) or its
// initial, the name with the "@" short id, the bio, the counts, and the
// outlined follow button (64 × 32). A press on the button toggles the
// follow; a press elsewhere opens the user.

#include <QStyledItemDelegate>

#include <functional>

namespace quillory::online_store {

class CommunityAuthorFollowDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int kAvatarRadius = 28;
    static constexpr QSize kButton{64, 32};

    CommunityAuthorFollowDelegate(std::function<void(int row)> onOpen, std::function<void(int row)> onToggle,
                                  QObject* parent = nullptr);

    // The follow button of a row drawn in rect.
    static QRect buttonRect(const QRect& rect);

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
