#pragma once
// The cloud space's works as one list view over the row model: as tall as
// its tiles (the page scrolls), with the tiles' text buttons as hit areas.
// Keyboard focus walks the buttons with Tab and Shift+Tab (row by row, then
// on to the next control), Up and Down change the row, Enter or Space press;
// while busy nothing is pressed. Each button is met by screen readers, and
// found by tests, under "cloud-space-<action>-<workId>".

#include "features/cloud_backup/domain/cloud_space_work_row.h"
#include "features/cloud_backup/presentation/cloud_space_work_delegate.h"
#include "shared/controls/painted_buttons_accessible.h"

#include <QListView>
#include <QStringList>

namespace quillory::cloud_backup {

class CloudSpaceWorkModel;

// Its tile buttons reach screen readers as buttons of the list.
class CloudSpaceWorkList final : public QListView, public controls::PaintedButtons {
    Q_OBJECT

public:
    explicit CloudSpaceWorkList(CloudSpaceWorkModel* model, QWidget* parent = nullptr);

    void setBusy(bool busy);
    bool isBusy() const { return state_.busy; }

    // Every button's accessible name, in row and button order.
    QStringList buttonNames() const override;
    // The button's box in viewport coordinates; empty when there is none.
    QRect buttonRect(const QString& name) const override;
    // The button's shown label; empty when there is none.
    QString buttonLabel(const QString& name) const override;
    // The button under keyboard focus; empty when none.
    QString focusedButtonName() const override;
    // Presses the named button as a click would; false when there is none or busy.
    bool pressButton(const QString& name) override;
    bool buttonsEnabled() const override { return !isBusy(); }

    static QString buttonName(CloudSpaceAction action, const QString& workId);

Q_SIGNALS:
    void actionTriggered(const QString& workId, quillory::cloud_backup::CloudSpaceAction action);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    struct Hit {
        int row = -1;
        int button = -1;
    };
    CloudSpaceTileLayout layoutOf(int row) const;
    Hit hitAt(const QPoint& point) const;
    int buttonCount(int row) const;
    void trigger(int row, int button);
    void fitHeight();
    // Moves keyboard focus one button on; false at either end.
    bool stepFocus(bool forward);
    void announceFocus();

    CloudSpaceWorkModel* model_;
    CloudSpaceTileState state_;
    int fittedWidth_ = -1;
};

}  // namespace quillory::cloud_backup
