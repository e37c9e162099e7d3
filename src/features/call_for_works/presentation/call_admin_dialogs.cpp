/*
 * Builds the dialogs an administrator uses to reject a call, to create or edit a source, and to
 * look through a source's runs. The source form and the run log are plain widgets placed inside an
 * app panel, and the coroutine that opens the panel suspends until it closes. Values that must
 * outlive a click or a drag, such as the form result and the sheet's height fraction, sit in
 * shared pointers held by both the coroutine's side and the panel's callbacks. The run log loads
 * itself on construction and switches between busy, error, empty and list views, while drags on
 * its handle come back as pixel steps that change the fraction.
 */
#include "features/call_for_works/presentation/call_admin_dialogs.h"

#include "features/call_for_works/presentation/call_admin_cards.h"
#include "features/call_for_works/presentation/call_admin_texts.h"
#include "features/call_for_works/presentation/call_form_field.h"
#include "features/call_for_works/presentation/call_page_parts.h"

#include "core/text.h"
#include "core/uncaught_failure.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/app_busy_indicator.h"
#include "shell/app_panel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quillory::calls {
namespace {

// Fractions of the layer's height. The start value must lie between the least and the most,
// because only a drag passes through the clamp.
constexpr double kRunLogStart = 0.6;
constexpr double kRunLogLeast = 0.3;
constexpr double kRunLogMost = 0.9;

}  // namespace

// Not a coroutine itself: it hands on the task of askCallText, so the texts are looked up at the
// moment of the call.
QCoro::Task<std::optional<QString>> askCallRejectNote(QWidget* anchor) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    return askCallText(anchor, QStringLiteral("call-admin-reject"), texts.callAdminQueueReject(),
                       texts.callAdminQueueRejectNoteLabel());
}

// The source is read only while the fields are filled and is not kept, so a reference is enough.
// Without a source the form starts with empty texts, the needs_review level and 360 minutes.
CallSourceFormBody::CallSourceFormBody(const std::optional<CallSourceAdmin>& source, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("call-admin-source-form"));
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    name_ = new QLineEdit(source ? source->name : QString());
    name_->setObjectName(QStringLiteral("call-admin-source-name"));
    nameField_ = new CallFormField(texts.callAdminSourceNameLabel(), name_);
    column->addWidget(nameField_);
    prompt_ = newCallTextArea(QStringLiteral("call-admin-source-prompt"), 2, 4);
    prompt_->setPlainText(source ? source->instructionPrompt : QString());
    promptField_ = new CallFormField(texts.callAdminSourceInstructionLabel(), prompt_);
    column->addWidget(promptField_);
    trust_ = new QComboBox;
    trust_->setObjectName(QStringLiteral("call-admin-source-trust"));
    // The visible text is translated, while the item data carries the level itself; confirm()
    // reads the data, so the result does not depend on the language.
    trust_->addItem(texts.callAdminSourceTrustNeedsReview(), QStringLiteral("needs_review"));
    trust_->addItem(texts.callAdminSourceTrustTrusted(), QStringLiteral("trusted"));
    const QString level = source ? source->trustLevel : QStringLiteral("needs_review");
    // A level the console does not offer is kept as it came.
    if (trust_->findData(level) < 0) trust_->addItem(level, level);
    // The lookup finds an entry even for an unlisted level, since the line above has just added it
    // as a third item.
    trust_->setCurrentIndex(trust_->findData(level));
    column->addWidget(new CallFormField(texts.callAdminSourceTrustLevelLabel(), trust_));
    // 360 repeats the default of CallSourceForm::pollIntervalMinutes; keep the two equal. The
    // digits hint only steers on-screen keyboards, so other characters can still be typed here.
    interval_ = new QLineEdit(QString::number(source ? source->pollIntervalMinutes : 360));
    interval_->setObjectName(QStringLiteral("call-admin-source-interval"));
    interval_->setInputMethodHints(Qt::ImhDigitsOnly);
    column->addWidget(new CallFormField(texts.callAdminSourcePollIntervalLabel(), interval_));
}

std::optional<CallSourceForm> CallSourceFormBody::confirm() {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const QString name = text::trimmed(name_->text());
    const QString prompt = text::trimmed(prompt_->toPlainText());
    // Both fields get their error text before the return, so one press marks everything that is
    // missing, and a field filled in since the last press gets an empty error. Input of blanks
    // only counts as missing because the texts are trimmed first.
    nameField_->setError(name.isEmpty() ? texts.callAdminSourceNameRequired() : QString());
    promptField_->setError(prompt.isEmpty() ? texts.callAdminSourceInstructionRequired() : QString());
    if (name.isEmpty() || prompt.isEmpty()) return std::nullopt;
    return CallSourceForm{name, prompt, trust_->currentData().toString(), callPollIntervalOf(interval_->text())};
}

QCoro::Task<std::optional<CallSourceForm>> askCallSourceForm(QWidget* anchor, std::optional<CallSourceAdmin> source) {
    const QPointer<QWidget> owner(anchor);
    if (owner.isNull()) co_return std::nullopt;
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    // Shared because the confirm handler writes it while the panel is open and the coroutine reads
    // it after the panel has closed.
    auto result = std::make_shared<std::optional<CallSourceForm>>();
    const std::function<QWidget*(app::AppPanel&)> content = [source, result](app::AppPanel& panel) -> QWidget* {
        const l10n::AppLocalizations strings = l10n::AppLocalizations::of();
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(16);
        auto* form = new CallSourceFormBody(source);
        column->addWidget(form);
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        auto* cancel = new QPushButton(strings.cancel());
        cancel->setObjectName(QStringLiteral("call-admin-source-cancel"));
        cancel->setFlat(true);
        QObject::connect(cancel, &QPushButton::clicked, body, [&panel] { panel.close(false); });
        row->addWidget(cancel);
        auto* confirm = new QPushButton(strings.confirm());
        confirm->setObjectName(QStringLiteral("call-admin-source-confirm"));
        confirm->setProperty("appButton", QStringLiteral("filled"));
        // A failed check leaves the result empty and the panel open, with the errors shown in the
        // form. Only a filled result closes with true.
        QObject::connect(confirm, &QPushButton::clicked, body, [&panel, form, result] {
            *result = form->confirm();
            if (*result) panel.close(true);
        });
        row->addWidget(confirm);
        column->addLayout(row);
        return body;
    };
    QCoro::Task<std::optional<QVariant>> opening = app::AppPanel::open(
        owner.data(),
        callDialogOptions(QStringLiteral("call-admin-source-dialog"),
                           source ? texts.callAdminSourceDialogEditTitle() : texts.callAdminSourceDialogCreateTitle()),
        content);
    const std::optional<QVariant> answer = co_await opening;
    // Closing without an answer counts the same as cancel. After a true answer the result is set,
    // because the confirm handler closes only then.
    if (!answer || !answer->toBool()) co_return std::nullopt;
    co_return *result;
}

CallRunLogBody::CallRunLogBody(std::shared_ptr<CallAdminRepository> repository, CallSourceAdmin source, QWidget* parent)
    : QWidget(parent), repository_(std::move(repository)), source_(std::move(source)) {
    setObjectName(QStringLiteral("call-admin-runs"));
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // A grip to drag the sheet taller or shorter.
    auto* handle = new QWidget;
    handle->setObjectName(QStringLiteral("call-admin-runs-handle"));
    handle->setFixedHeight(20);
    handle->setCursor(Qt::SizeVerCursor);
    handle->installEventFilter(this);
    // Must be set before the handle joins the layout: joining gives it a new parent, which sends
    // it events, and eventFilter compares their target with handle_.
    handle_ = handle;
    column->addWidget(handle);
    auto* title = new QLabel(texts.callAdminSourceRunsTitle());
    title->setObjectName(QStringLiteral("call-admin-runs-title"));
    title->setProperty("appText", QStringLiteral("titleMedium"));
    column->addWidget(title);
    // showState() picks pages by index, so the order of adding matters: 0 busy, 1 error, 2 empty,
    // 3 list.
    stack_ = new QStackedWidget;
    auto* busy = new QWidget;
    (new QVBoxLayout(busy))->addWidget(new controls::AppBusyIndicator(32), 0, Qt::AlignCenter);
    stack_->addWidget(busy);
    errorPanel_ = new CallStatePanel(QStringLiteral("call-admin-runs-error"));
    stack_->addWidget(errorPanel_);
    auto* empty = new CallStatePanel(QStringLiteral("call-admin-runs-empty"));
    empty->show(QString(), texts.callAdminSourceRunsEmpty());
    stack_->addWidget(empty);
    // A view does not own its model, so the model gets this widget as parent.
    runs_ = new CallRecordModel<CallSourceRunAdmin>(this);
    auto* list = new QListView;
    list->setObjectName(QStringLiteral("call-admin-runs-list"));
    list->setModel(runs_);
    list->setItemDelegate(new CallRunRowDelegate(*runs_, list));
    list->setFrameShape(QFrame::NoFrame);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setResizeMode(QListView::Adjust);
    list->viewport()->setAutoFillBackground(false);
    stack_->addWidget(list);
    column->addWidget(stack_, 1);
    // Stays last, because load() runs at once up to its first suspension and already uses the
    // stack built above.
    reload();
}

// Paints the grip and turns mouse movement on it into dragged() steps. Returning true stops the
// event there; everything else goes to the base class.
bool CallRunLogBody::eventFilter(QObject* watched, QEvent* event) {
    if (watched == handle_) {
        if (event->type() == QEvent::Paint) {
            QPainter painter(handle_);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(cards::cardTheme().scheme().outlineVariant);
            // A bar 32 wide and 4 high, centred in the 20 pixel handle: at a width of 520 it spans
            // 244 to 276 across and 8 to 12 down.
            painter.drawRoundedRect(QRectF(handle_->width() / 2.0 - 16, 8, 32, 4), 2, 2);
            return true;
        }
        if (event->type() == QEvent::MouseButtonPress) {
            // Global coordinates, because the handle itself moves when the sheet changes height,
            // which would distort positions measured relative to it.
            dragFrom_ = int(static_cast<QMouseEvent*>(event)->globalPosition().y());
            return true;
        }
        if (event->type() == QEvent::MouseMove && dragFrom_) {
            const int now = int(static_cast<QMouseEvent*>(event)->globalPosition().y());
            // Each step counts from the previous position, not from the press: a press at 300 with
            // moves to 310 and 325 emits 10 and 15. The receiver adds steps to the current
            // fraction, so totals would be counted twice.
            Q_EMIT dragged(now - *dragFrom_);
            dragFrom_ = now;
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            dragFrom_.reset();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Returns without waiting for the read; settled() tells when it has ended.
void CallRunLogBody::reload() { spawnReported(load(), QStringLiteral("call-admin-runs-load")); }

QCoro::Task<void> CallRunLogBody::load() {
    // The sheet can be closed during the read and take this widget with it. After the await, on
    // success and on failure alike, no member may be touched until self has been checked.
    QPointer<CallRunLogBody> self(this);
    loading_ = true;
    error_.reset();
    showState();
    // A copy in the coroutine's frame keeps the repository alive through the read, even if the
    // widget and its own pointer are gone.
    const std::shared_ptr<CallAdminRepository> repository = repository_;
    try {
        QCoro::Task<CallSourceRunPage> reading = repository->listSourceRuns(source_.id);
        CallSourceRunPage page = co_await reading;
        if (self.isNull()) co_return;
        runs_->setRecords(std::move(page.items));
    } catch (...) {
        if (self.isNull()) co_return;
        // The exception must be taken inside the handler, as std::current_exception() is null
        // outside it. Records from an earlier read stay in the model, but showState() puts the
        // error first.
        error_ = callFailureText(repository->normalizeError(std::current_exception()));
    }
    // Cleared before showState(), which tests it first and would otherwise stay on the busy page.
    // The signal comes last, so listeners see the final state.
    loading_ = false;
    showState();
    Q_EMIT settled();
}

void CallRunLogBody::showState() {
    if (loading_) {
        stack_->setCurrentIndex(0);
    } else if (error_) {
        errorPanel_->show(QString(), *error_, l10n::AppLocalizations::of().callRetryAction(), [this] { reload(); });
        stack_->setCurrentIndex(1);
    } else {
        stack_->setCurrentIndex(runs_->rowCount() == 0 ? 2 : 3);
    }
}

double callRunLogFraction(double current, int deltaY, int windowHeight) {
    // Without a height there is nothing to divide by, so the fraction stays as it is. With a
    // height of 1000, a drag of 100 takes 0.6 to 0.5, a drag of 400 stops at 0.3 and one of -500
    // at 0.9.
    if (windowHeight <= 0) return current;
    // Dragging the top edge down makes the sheet shorter.
    return std::clamp(current - double(deltaY) / windowHeight, kRunLogLeast, kRunLogMost);
}

QCoro::Task<void> showCallRunLog(QWidget* anchor, std::shared_ptr<CallAdminRepository> repository, CallSourceAdmin source) {
    const QPointer<QWidget> owner(anchor);
    if (owner.isNull()) co_return;
    app::AppPanelOptions options = callDialogOptions(QStringLiteral("call-admin-runs-sheet"), QString());
    options.contentPadding = QMargins(20, 4, 20, 16);
    auto fraction = std::make_shared<double>(kRunLogStart);
    // On the desktop the sheet stands centred, as tall as its fraction of the window.
    options.placement = [fraction](QSize layer, const std::function<int(int)>&) {
        // Leaves at least 24 pixels on each side. A layer of 1000 by 800 at fraction 0.6 gives a
        // sheet 560 by 480 at (220, 160); a layer 500 wide gives a width of 452.
        const int width = std::min(560, layer.width() - 48);
        const int height = int(layer.height() * *fraction);
        return QRect((layer.width() - width) / 2, (layer.height() - height) / 2, width, height);
    };
    const std::function<QWidget*(app::AppPanel&)> content = [repository, source, fraction](app::AppPanel&) -> QWidget* {
        auto* body = new CallRunLogBody(repository, source);
        // The body is also the connection's context, so the handler, which holds a bare pointer to
        // it, cannot run after it is destroyed. The fraction is written before the geometry
        // updates, so a placement that follows them reads the new height.
        QObject::connect(body, &CallRunLogBody::dragged, body, [body, fraction](int delta) {
            QWidget* layer = body->window();
            *fraction = callRunLogFraction(*fraction, delta, layer != nullptr ? layer->height() : 0);
            body->updateGeometry();
            if (QWidget* card = body->parentWidget()) card->updateGeometry();
        });
        return body;
    };
    QCoro::Task<std::optional<QVariant>> opening = app::AppPanel::open(owner.data(), std::move(options), content);
    // Waits until the sheet is closed and drops the answer, as the log has nothing to return.
    co_await opening;
}

}  // namespace quillory::calls

#include "moc_call_admin_dialogs.cpp"
