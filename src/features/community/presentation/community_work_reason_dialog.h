#pragma once
// The written reason an academy manager gives for featuring, pinning or
// delisting a work: one four-line field; confirm closes with the trimmed
// text only when it is not empty.

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QPlainTextEdit;

namespace quillory::community {

struct CommunityWorkReasonTexts {
    QString title;
    QString label;
    QString hint;
    QString cancel;
    QString confirm;
};

class CommunityWorkReasonDialog final : public QWidget {
    Q_OBJECT

public:
    CommunityWorkReasonDialog(const CommunityWorkReasonTexts& texts, std::function<void(std::optional<QString>)> close,
                              QWidget* parent = nullptr);
    QPlainTextEdit* field() const { return field_; }
    // Closes with the trimmed text; blank text keeps the dialog open.
    void confirm();

private:
    QPlainTextEdit* field_;
    std::function<void(std::optional<QString>)> close_;
};

// The reason, or none when cancelled or dismissed.
QCoro::Task<std::optional<QString>> askCommunityWorkReason(QWidget* anchor, CommunityWorkReasonTexts texts);

}  // namespace quillory::community
