#pragma once
// The message a drawer tab shows when it has no records, at its top left.

#include "shared/panels/shared_drawer_colors.h"

#include <QWidget>

class QLabel;

namespace quillory::panels {

class SharedDrawerEmpty : public QWidget {
    Q_OBJECT

public:
    SharedDrawerEmpty(const SharedDrawerColors& colors, const QString& message, QWidget* parent = nullptr);

    QLabel* messageLabel() const { return message_; }

private:
    QLabel* message_;
};

}  // namespace quillory::panels
