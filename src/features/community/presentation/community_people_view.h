#pragma once
// The people page's painted grid of cards or list of rows. Each person's
// card (or row) and button is a painted button named by its key
// ("community-people-card-" and "community-people-button-" + user id), so
// screen readers and tests meet it by name.

#include "features/community/domain/community_member_item.h"
#include "shared/controls/painted_buttons_accessible.h"

#include <QListView>
#include <QPersistentModelIndex>

#include <functional>
#include <optional>

namespace quillory::community {

struct CommunityPeopleViewState {
    bool grid = true;
    QString viewerId;
    QString academyLabel;
};

class CommunityPeopleView final : public QListView, public controls::PaintedButtons {
    Q_OBJECT

public:
    static constexpr int kGridCellHeight = 214;
    static constexpr int kRowHeight = 76;

    CommunityPeopleView(std::function<void(const CommunityMemberItem&)> onAction,
                        std::function<void(const CommunityMemberItem&)> onOpen, QWidget* parent = nullptr);

    CommunityPeopleViewState& state() { return state_; }
    // Takes the layout of the state: three columns of cards or rows.
    void applyLayout();
    void fitCells();

    QStringList buttonNames() const override;
    QString buttonLabel(const QString& name) const override;
    QRect buttonRect(const QString& name) const override;
    QString focusedButtonName() const override { return {}; }
    bool pressButton(const QString& name) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    CommunityMemberItem personAt(const QModelIndex& index) const;
    bool isOwn(const CommunityMemberItem& person) const;
    QRect partsRect(const QModelIndex& index, bool button) const;
    // The row and whether the button is meant; none for an unknown name or the viewer's own button.
    std::optional<std::pair<int, bool>> find(const QString& name) const;

    CommunityPeopleViewState state_;
    QPersistentModelIndex pressed_;
    std::function<void(const CommunityMemberItem&)> onAction_;
    std::function<void(const CommunityMemberItem&)> onOpen_;
};

}  // namespace quillory::community
