#pragma once
// The scan-to-phone dialog: backs the active work up, asks for a ticket and
// shows its link as a QR code. Each attempt is numbered; one overtaken by a
// newer attempt or by closing ends without touching the dialog.
//
//     co_await DesktopWritingHandoffDialog::showOver(anchor, std::move(inputs));

#include "features/cloud_backup/domain/writing_handoff.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quillory::controls {
class AppBusyIndicator;
}

namespace quillory::desktop {

struct DesktopWritingHandoffDialogInputs {
    // Backs the work up; fails with the message the dialog shows.
    std::function<QCoro::Task<cloud_backup::WritingHandoffSnapshot>()> backup;
    // The ticket link for the snapshot; none: the dialog shows the verified revision only.
    std::function<QCoro::Task<QString>(cloud_backup::WritingHandoffSnapshot)> ticket;
    std::optional<QString> workTitle;
    std::optional<QString> chapterTitle;
    // The diagnostics flow log, by tag; none: nothing is written.
    std::function<void(const QString& tag, const QString& text)> logFlow;
};

class DesktopWritingHandoffDialog final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kContentWidth = 340;
    static constexpr int kQrSide = 216;

    // onClose closes the panel around it. The first attempt starts at once.
    DesktopWritingHandoffDialog(DesktopWritingHandoffDialogInputs inputs, std::function<void()> onClose,
                                QWidget* parent = nullptr);
    ~DesktopWritingHandoffDialog() override;

    // "接力写作" / "Continue on phone".
    static QString title();
    // The dialog over the anchor's window; completes when it closes.
    static QCoro::Task<void> showOver(QWidget* anchor, DesktopWritingHandoffDialogInputs inputs);

    bool isBusy() const { return busy_; }
    const std::optional<QString>& link() const { return link_; }
    // Closes the dialog; a running attempt ends unseen.
    void dismiss();

private:
    QCoro::Task<void> start();
    void flow(const QString& text) const;
    void render();

    DesktopWritingHandoffDialogInputs inputs_;
    std::function<void()> onClose_;
    bool busy_ = true;
    std::optional<QString> error_;
    std::optional<cloud_backup::WritingHandoffSnapshot> snapshot_;
    std::optional<QString> link_;
    int attempt_ = 0;

    controls::AppBusyIndicator* spinner_ = nullptr;
    QLabel* icon_ = nullptr;
    QLabel* qr_ = nullptr;
    QLabel* message_ = nullptr;
    QLineEdit* linkText_ = nullptr;
    QLabel* revision_ = nullptr;
    QPushButton* sync_ = nullptr;
};

}  // namespace quillory::desktop
