#pragma once
// The console's rows, drawn as delegates over CallRecordModel: a queue
// candidate with its info lines, risk box and Approve/Reject; a source with
// its switch, badges, run lines, details and four buttons; a run of the run
// log. Server texts are painted as plain text; a candidate's outside address
// is text, never a link. Hit areas are named "call-admin-<action>-<id>".

#include "features/call_for_works/domain/call_admin_records.h"
#include "features/call_for_works/presentation/call_record_model.h"
#include "shared/controls/hit_area_list_view.h"

#include <QSet>

namespace quillory::calls {

struct CallPaintedButton;

QString callAdminAreaName(const QString& action, const QString& id);

class CallQueueCardDelegate final : public controls::HitAreaDelegate {
    Q_OBJECT

public:
    explicit CallQueueCardDelegate(const CallRecordModel<CallQueueItem>& items, QObject* parent = nullptr);
    void setBusy(bool busy) { busy_ = busy; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QList<controls::HitArea> hitAreas(const QModelIndex& index, const QRect& rect, const QFont& font) const override;

private:
    struct Card;
    Card layOut(const CallQueueItem& item, const QRect& rect, const QFont& font, QPainter* painter) const;

    const CallRecordModel<CallQueueItem>& items_;
    bool busy_ = false;
};

class CallSourceCardDelegate final : public controls::HitAreaDelegate {
    Q_OBJECT

public:
    explicit CallSourceCardDelegate(const CallRecordModel<CallSourceAdmin>& sources, QObject* parent = nullptr);
    // The switch and the four buttons are disabled while busy; the details toggle is not.
    void setBusy(bool busy) { busy_ = busy; }
    bool isExpanded(const QString& sourceId) const { return expanded_.contains(sourceId); }
    void toggleExpanded(const QString& sourceId);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QList<controls::HitArea> hitAreas(const QModelIndex& index, const QRect& rect, const QFont& font) const override;

private:
    struct Card;
    Card layOut(const CallSourceAdmin& source, const QRect& rect, const QFont& font, QPainter* painter) const;

    const CallRecordModel<CallSourceAdmin>& sources_;
    QSet<QString> expanded_;
    bool busy_ = false;
};

class CallRunRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit CallRunRowDelegate(const CallRecordModel<CallSourceRunAdmin>& runs, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const CallRecordModel<CallSourceRunAdmin>& runs_;
};

}  // namespace quillory::calls
