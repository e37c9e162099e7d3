#pragma once
// The chapter tree's title dialog: one title field with cancel and confirm.
// Only a title that is not blank after trimming confirms; Enter in the field
// confirms too.
//
//     const std::optional<QString> title = co_await DesktopChapterTitleDialog::ask(anchor, config);

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;

namespace quillory::desktop {

class DesktopChapterTitleDialog final : public QWidget {
    Q_OBJECT

public:
    struct Config {
        QString title;
        QString label;
        QString hint;
        QString confirmText;
        QString cancelText;
        QString initialText;
        std::optional<int> maxLength;
    };

    // onClose gets the trimmed title, or nothing for cancel.
    DesktopChapterTitleDialog(const Config& config, std::function<void(std::optional<QString>)> onClose,
                              QWidget* parent = nullptr);

    QLineEdit* field() const { return field_; }
    // Closes with the trimmed text when it is not blank; otherwise stays open.
    void submit();

    // The dialog over the anchor's window; nothing when it is cancelled,
    // dismissed or the anchor goes.
    static QCoro::Task<std::optional<QString>> ask(QWidget* anchor, Config config);

private:
    QLineEdit* field_;
    std::function<void(std::optional<QString>)> onClose_;
};

}  // namespace quillory::desktop
