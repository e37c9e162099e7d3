#pragma once
// The withdrawal request: amount in yuan, payee and note, sent once per
// press. A press again after an unknown outcome (a dropped connection, the
// time limit) repeats the same idempotency key, so the server cannot pay
// twice; editing the amount or the payee makes it a new request. With the
// pending keys, an unresolved request's key outlives the dialog: a later
// dialog of the same account asking the same amount and payee repeats it.
// While a request runs the dialog cannot be dismissed.

#include <QCoroTask>
#include <QDialog>

#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quillory::wallet {

class CashRepository;
class CashWithdrawPendingKeys;

class CashWithdrawDialog final : public QDialog {
    Q_OBJECT

public:
    static constexpr qint64 kMinimumFen = 10000;

    // pendingKeys and accountId: where an unresolved request's key is kept; none keeps it in the dialog only.
    CashWithdrawDialog(std::shared_ptr<CashRepository> repository, QString accessToken, QWidget* parent = nullptr,
                       std::shared_ptr<CashWithdrawPendingKeys> pendingKeys = nullptr, QString accountId = QString());
    ~CashWithdrawDialog() override;

    // Escape and the window's close end nothing while a request runs.
    void reject() override;

    // Checks the fields in order, then asks once; accepts on success.
    QCoro::Task<void> submit();

    QLineEdit* amountField() const { return amount_; }
    QLineEdit* payeeField() const { return payee_; }
    QLineEdit* noteField() const { return note_; }
    QPushButton* submitButton() const { return submit_; }
    bool isBusy() const { return busy_; }
    const std::optional<QString>& error() const { return error_; }
    const QString& idempotencyKey() const { return key_; }
    // A request that failed without an answer may have landed.
    bool outcomeUnknown() const { return outcomeUnknown_; }

private:
    void setBusy(bool busy);
    void showError(std::optional<QString> error);

    std::shared_ptr<CashRepository> repository_;
    QString token_;
    std::shared_ptr<CashWithdrawPendingKeys> pendingKeys_;
    QString accountId_;
    QString key_;
    bool busy_ = false;
    bool outcomeUnknown_ = false;
    std::optional<QString> error_;

    QLineEdit* amount_ = nullptr;
    QLineEdit* payee_ = nullptr;
    QLineEdit* note_ = nullptr;
    QLabel* errorText_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* submit_ = nullptr;
    QWidget* busyMark_ = nullptr;  // beside the buttons while a request runs
};

}  // namespace quillory::wallet
