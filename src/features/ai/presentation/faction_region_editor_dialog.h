#pragma once
// The dialog in which the author gives a proposed faction its region, and
// may correct its alignment and influence, before it is adopted.
//
//     const std::optional<FactionRegionDraft> draft =
//         co_await FactionRegionEditorDialog::show(page, title, alignment, influence, region);

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;

namespace quillory::ai {

struct FactionRegionDraft {
    QString regionName;  // trimmed, never empty
    QString alignment;
    int influence = 50;
};

class FactionRegionEditorDialog final : public QWidget {
    Q_OBJECT

public:
    // Nothing when the author cancels or dismisses the dialog.
    static QCoro::Task<std::optional<FactionRegionDraft>> show(QWidget* context, QString factionTitle,
                                                               QString alignment, int influence, QString regionName);

    // An alignment outside the four starts at "unknown"; the influence is
    // held within 0-100.
    FactionRegionEditorDialog(const QString& factionTitle, const QString& alignment, int influence,
                              const QString& regionName, std::function<void(std::optional<FactionRegionDraft>)> done,
                              QWidget* parent = nullptr);

    QString alignment() const;
    int influence() const;
    // Refuses an empty region with an error under the field and stays open.
    void apply();

private:
    QLineEdit* region_ = nullptr;
    QLabel* regionError_ = nullptr;
    QComboBox* alignment_ = nullptr;
    QLabel* influenceLabel_ = nullptr;
    QSlider* influence_ = nullptr;
    std::function<void(std::optional<FactionRegionDraft>)> done_;
};

}  // namespace quillory::ai
