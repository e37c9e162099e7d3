#pragma once
// A settings row that opens a choice list: the label on the left, the named
// current value on the right ("—" when there is none) and an expand icon.
// A choice made in the list is reported while the row is still shown.

#include "shell/controls/shared_setting_picker.h"

#include <QFrame>

class QLabel;

namespace quillory::controls {

class SharedSettingSelectTile : public QFrame {
    Q_OBJECT

public:
    static constexpr int kRadius = 12;
    static constexpr int kIconSize = 20;

    SharedSettingSelectTile(const QString& label, std::optional<QVariant> value, QVariantList options,
                            SharedSettingNamer name, QWidget* parent = nullptr);

    void setValue(std::optional<QVariant> value);
    const std::optional<QVariant>& value() const { return value_; }
    QString valueText() const;

    // Opens the picker; what a tap does.
    QCoro::Task<> pick();

Q_SIGNALS:
    void changed(const QVariant& value);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString label_;
    std::optional<QVariant> value_;
    QVariantList options_;
    SharedSettingNamer name_;
    QLabel* valueLabel_;
    bool picking_ = false;
};

}  // namespace quillory::controls
