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

class CommunityInviteCodeDialog final : public QWidget {
    Q_OBJECT

public:
    CommunityInviteCodeDialog(const QString& prefill, CommunityClipboardReader readClipboard,
                              std::function<void(std::optional<QString>)> close, QWidget* parent = nullptr);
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
                                                           CommunityClipboardReader readClipboard);

}  // namespace quillory::community
