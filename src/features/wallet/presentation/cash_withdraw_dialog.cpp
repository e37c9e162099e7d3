/*
 * Collects a withdrawal request in a modal form and sends it from a coroutine, so the window keeps
 * painting while the answer is awaited. Pressing submit runs the field checks, settles which
 * idempotency key to send, then suspends until the repository answers. The outcome falls into
 * three cases: success closes the dialog, a refusal drops the key, and any other failure keeps it
 * for a repeat. The busy flag ties the parts together, blocking both a second submit and dismissal
 * until the answer is in.
 */
#include "features/wallet/presentation/cash_withdraw_dialog.h"

#include "core/spawn_logged.h"
#include "core/text.h"
#include "features/wallet/data/cash_repository.h"
#include "features/wallet/data/cash_withdraw_pending_keys.h"
#include "features/wallet/domain/cash_money.h"
#include "features/wallet/presentation/wallet_widgets.h"
#include "shared/controls/app_busy_indicator.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QUuid>
#include <QVBoxLayout>

namespace quillory::wallet {
namespace {

QString newKey() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// Gives the text key for walletText, not the text itself. The return after the switch covers a
// value outside the listed enumerators and falls back to the general refusal.
const char* submitErrorKey(CashWithdrawSubmitError error) {
    switch (error) {
        case CashWithdrawSubmitError::amountBelowMinimum: return "cashWithdrawErrorBelowMinimum";
        case CashWithdrawSubmitError::insufficientBalance: return "cashWithdrawErrorInsufficientBalance";
        case CashWithdrawSubmitError::alreadyRequestedThisMonth: return "cashWithdrawErrorAlreadyRequested";
        case CashWithdrawSubmitError::unknown: return "cashWithdrawErrorRefused";
    }
    return "cashWithdrawErrorRefused";
}

}  // namespace

CashWithdrawDialog::CashWithdrawDialog(std::shared_ptr<CashRepository> repository, QString accessToken, QWidget* parent,
                                       std::shared_ptr<CashWithdrawPendingKeys> pendingKeys, QString accountId)
    : QDialog(parent),
      repository_(std::move(repository)),
      token_(std::move(accessToken)),
      pendingKeys_(std::move(pendingKeys)),
      accountId_(std::move(accountId)),
      key_(newKey()) {
    setObjectName(QStringLiteral("cash-withdraw-dialog"));
    setWindowTitle(walletText("cashWithdrawAction"));
    setModal(true);
    setMinimumWidth(380);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(12);
    column->addWidget(walletLabel(walletText("cashWithdrawAction"), "titleMedium"));
    auto* form = new QFormLayout;
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    // The preset of 100 yuan is 10000 fen, exactly kMinimumFen, so it passes the amount check
    // unedited.
    amount_ = new QLineEdit(QStringLiteral("100"));
    amount_->setObjectName(QStringLiteral("cash-withdraw-amount"));
    // A hint for on-screen keyboards only; it filters nothing, so submit() still has to parse the
    // text.
    amount_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    payee_ = new QLineEdit;
    payee_->setObjectName(QStringLiteral("cash-withdraw-payee"));
    note_ = new QLineEdit;
    note_->setObjectName(QStringLiteral("cash-withdraw-note"));
    form->addRow(walletText("cashWithdrawAmountLabel"), amount_);
    form->addRow(walletText("cashWithdrawPayeeInfoLabel"), payee_);
    form->addRow(walletText("cashWithdrawNoteLabel"), note_);
    column->addLayout(form);
    errorText_ = walletToneLabel(QString(), "bodySmall", walletError(), false, QStringLiteral("cash-withdraw-error"));
    errorText_->hide();
    column->addWidget(errorText_);

    auto* buttons = new QDialogButtonBox;
    cancel_ = buttons->addButton(walletText("cancel"), QDialogButtonBox::RejectRole);
    cancel_->setObjectName(QStringLiteral("cash-withdraw-cancel"));
    cancel_->setProperty("appButton", QStringLiteral("outlined"));
    // ActionRole leaves closing to submit(), which calls accept() only after a successful answer.
    submit_ = buttons->addButton(walletText("cashWithdrawSubmit"), QDialogButtonBox::ActionRole);
    submit_->setObjectName(QStringLiteral("cash-withdraw-submit"));
    submit_->setProperty("appButton", QStringLiteral("filled"));
    submit_->setDefault(true);
    auto* actions = new QHBoxLayout;
    busyMark_ = new controls::AppBusyIndicator(18);
    busyMark_->setObjectName(QStringLiteral("cash-withdraw-busy"));
    busyMark_->hide();
    actions->addWidget(busyMark_, 0, Qt::AlignVCenter);
    actions->addWidget(buttons, 1);
    column->addLayout(actions);
    // reject is virtual, so this reaches the override and its busy check.
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(submit_, &QPushButton::clicked, this,
            [this] { spawnLogged(submit(), QStringLiteral("[CashWithdrawDialog] submit failed: ")); });
    // Another amount or payee is another request: it must not reuse the key.
    connect(amount_, &QLineEdit::textChanged, this, [this] { key_ = newKey(); });
    // The note has no such handler: changing it alone keeps the key.
    connect(payee_, &QLineEdit::textChanged, this, [this] { key_ = newKey(); });
}

CashWithdrawDialog::~CashWithdrawDialog() = default;

void CashWithdrawDialog::reject() {
    // The request goes on whatever the dialog does; its answer must find the dialog.
    if (busy_) return;
    QDialog::reject();
}

void CashWithdrawDialog::setBusy(bool busy) {
    busy_ = busy;
    cancel_->setEnabled(!busy);
    submit_->setEnabled(!busy);
    busyMark_->setVisible(busy);
}

// An empty optional clears and hides the label; error_ keeps the same value for error().
void CashWithdrawDialog::showError(std::optional<QString> error) {
    error_ = std::move(error);
    errorText_->setText(error_.value_or(QString()));
    errorText_->setVisible(error_.has_value());
}

QCoro::Task<void> CashWithdrawDialog::submit() {
    if (busy_) co_return;
    // Unreadable text and a too small amount get the same message. For example, 99.99 yuan is 9999
    // fen and stops here.
    const std::optional<qint64> fen = parseYuanToFen(amount_->text());
    if (!fen || *fen <= 0 || *fen < kMinimumFen) {
        showError(walletText("cashWithdrawErrorBelowMinimum"));
        co_return;
    }
    // The trimmed payee is used for both the key lookup and the request, so surrounding spaces do
    // not make it a different payee.
    const QString payee = text::trimmed(payee_->text());
    if (payee.isEmpty()) {
        showError(walletText("cashWithdrawPayeeInfoLabel"));
        co_return;
    }
    const QString note = text::trimmed(note_->text());
    if (pendingKeys_) {
        // Kept before the request goes out, so even a crash meanwhile leaves it.
        if (std::optional<QString> kept = pendingKeys_->keyFor(accountId_, *fen, payee)) key_ = *kept;
        pendingKeys_->remember(accountId_, key_, *fen, payee);
    }
    setBusy(true);
    showError(std::nullopt);
    // The dialog may be destroyed while the coroutine is suspended, so members may be touched
    // after the await only once this pointer is checked.
    const QPointer<CashWithdrawDialog> self(this);
    // The answer settles the kept key even when the dialog is gone by then.
    const std::shared_ptr<CashWithdrawPendingKeys> pendingKeys = pendingKeys_;
    const QString accountId = accountId_;
    std::optional<QString> failure;
    bool refused = false;
    try {
        QCoro::Task<CashWithdrawRequest> asking = repository_->submitWithdraw(
            token_, *fen, payee, note.isEmpty() ? std::nullopt : std::optional<QString>(note), key_);
        co_await asking;
    } catch (const CashWithdrawSubmitException& refusal) {
        // Marks that the server did answer, which the failure text alone cannot tell.
        refused = true;
        failure = walletText(submitErrorKey(refusal.error()));
    } catch (...) {
        failure = walletText("cashWithdrawErrorUnsent");
    }
    // Runs before the dialog check and uses only local copies. Success and refusal forget the key;
    // a failure without an answer leaves it stored.
    if ((!failure || refused) && pendingKeys) pendingKeys->forget(accountId);
    if (self.isNull()) co_return;
    if (!failure) {
        outcomeUnknown_ = false;
        setBusy(false);
        // Nothing of the dialog is touched after accept(), whose signals may lead its owner to
        // delete it.
        accept();
        co_return;
    }
    // A refusal means nothing landed; any other failure may have, so the key stays for the repeat.
    if (refused) {
        key_ = newKey();
    } else {
        outcomeUnknown_ = true;
    }
    setBusy(false);
    showError(failure);
}

}  // namespace quillory::wallet

#include "moc_cash_withdraw_dialog.cpp"
