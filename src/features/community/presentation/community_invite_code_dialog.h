#pragma once
// The invitation code an invite-only academy asks for: one field that
// writes capitals, an import from the clipboard, cancel and join.

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;

namespace quillory::community {

// The clipboard's text, or none.
using CommunityClipboardReader = std::function<QCoro::Task<std::optional<QString>>()>;

// The academy page joins with Enter under its join label; the community
// home opens the academy and takes Enter for nothing.
struct CommunityInviteCodeDialogOptions {
    QString confirmLabel;  // empty: the join label
    bool enterConfirms = true;
};

class CommunityInviteCodeDialog final : public QWidget {
    Q_OBJECT

public:
    CommunityInviteCodeDialog(const QString& prefill, CommunityClipboardReader readClipboard,
                              std::function<void(std::optional<QString>)> close,
                              CommunityInviteCodeDialogOptions options = {}, QWidget* parent = nullptr);
    QLineEdit* field() const { return field_; }
    // The clipboard's code replaces the field's text; a text without one changes nothing.
    QCoro::Task<void> importFromClipboard();
    // Closes with the field's code.
    void confirm();

private:
    QLineEdit* field_;
    CommunityClipboardReader readClipboard_;
    std::function<void(std::optional<QString>)> close_;
};

// The normalised code, or none when cancelled or dismissed.
QCoro::Task<std::optional<QString>> askCommunityInviteCode(QWidget* anchor, QString prefill,
                                                           CommunityClipboardReader readClipboard,
                                                           CommunityInviteCodeDialogOptions options = {});

}  // namespace quillory::community
