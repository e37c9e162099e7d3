#pragma once
// The author's submissions as one list view over the row model, as tall as
// its tiles (the page scrolls). Each tile is a hit area that opens the work,
// and its buttons are hit areas too. Tab and Shift+Tab walk the tiles and
// buttons, Enter or Space press. Screen readers and tests meet each under
// "my-submission-<action>-<submissionId>".

#include "features/submission/presentation/my_submission_delegate.h"

#include <QListView>
#include <QStringList>

namespace quillory::submission {

class MySubmissionList final : public QListView {
    Q_OBJECT

public:
    explicit MySubmissionList(MySubmissionsModel* model, QWidget* parent = nullptr);

    QStringList buttonNames() const;
    // In viewport coordinates; empty when there is none.
    QRect buttonRect(const QString& name) const;
    QString buttonLabel(const QString& name) const;
    QString focusedButtonName() const;
    // As a click would; false when there is none.
    bool pressButton(const QString& name);

    static QString buttonName(MySubmissionAction action, const QString& submissionId);

Q_SIGNALS:
    void actionTriggered(int row, quillory::submission::MySubmissionAction action);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Hit {
        int row = -1;
        int button = -1;
    };
    MySubmissionTileLayout layoutOf(int row) const;
    QRect hitRect(int row, int button) const;
    Hit hitAt(const QPoint& point) const;
    int buttonCount(int row) const;
    void trigger(int row, int button);
    void fitHeight();
    bool stepFocus(bool forward);

    MySubmissionsModel* model_;
    MySubmissionTileState state_;
    int fittedWidth_ = -1;
};

}  // namespace quillory::submission
