#pragma once
// What my calls draw: the card of an own call (title, status badge, summary
// and its Edit, Close and Delete buttons), the row of a favourited call, and
// the empty view of a tab. The cards are delegates over CallListModel; the
// card and its buttons are hit areas named "call-mine-<action>-<id>".

#include "features/call_for_works/domain/call_item.h"
#include "shared/appearance/app_icon_role.h"
#include "shared/controls/hit_area_list_view.h"

#include <QWidget>

#include <functional>

namespace quillory::calls {

class CallListModel;

// The status's label and tone: open primary, closing soon tertiary, closed and archived outline.
QString callStatusLabel(CallStatus status);
QColor callStatusTone(CallStatus status);

class CallMinePostDelegate final : public controls::HitAreaDelegate {
    Q_OBJECT

public:
    explicit CallMinePostDelegate(const CallListModel& calls, QObject* parent = nullptr);

    // While busy every button of every card is disabled; the card itself still opens.
    void setBusy(bool busy) { busy_ = busy; }
    static QString areaName(const QString& action, const QString& callId);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QList<controls::HitArea> hitAreas(const QModelIndex& index, const QRect& rect, const QFont& font) const override;

private:
    struct Card;
    Card layOut(const CallItem& item, const QRect& rect, const QFont& font) const;

    const CallListModel& calls_;
    bool busy_ = false;
};

class CallMineFavoriteDelegate final : public controls::HitAreaDelegate {
    Q_OBJECT

public:
    explicit CallMineFavoriteDelegate(const CallListModel& calls, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QList<controls::HitArea> hitAreas(const QModelIndex& index, const QRect& rect, const QFont& font) const override;

private:
    const CallListModel& calls_;
};

// A tile with the tab's icon, the title, the hint and, with an action text, a button.
class CallMineEmptyState final : public QWidget {
    Q_OBJECT

public:
    CallMineEmptyState(const QString& objectName, appearance::AppIconRole icon, const QString& title,
                       const QString& hint, const QString& actionText = QString(), std::function<void()> action = {},
                       QWidget* parent = nullptr);
};

}  // namespace quillory::calls
