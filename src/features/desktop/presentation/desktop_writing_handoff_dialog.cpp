/*
 * Runs a writing backup from a dialog and shows its outcome: a QR code with its link, a notice
 * naming the stored revision when there is no link, or the error text. showOver opens a panel
 * whose builder creates the widget, and the constructor starts the first run at once. start()
 * awaits the backup, then the optional ticket, stores the result in the members and calls
 * render(), which derives what is visible from them. The counter attempt_ ties a run to its
 * dialog: a newer run, a dismissal or destruction makes the older one end without touching the
 * widget.
 */
#include "features/desktop/presentation/desktop_writing_handoff_dialog.h"

#include "core/app_error.h"
#include "core/uncaught_failure.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/images/qr_code_image.h"
#include "shell/app_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillory::desktop {

namespace {

// Names the flow both for spawnReported and for the lines passed to logFlow, so the two can be
// matched.
const QString kHandoffFlowTag = QStringLiteral("handoff");

// The fixed width matters beyond layout: setHandoffElided measures against it, before any layout
// has run.
QLabel* handoffLineLabel(const QString& name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setFixedWidth(DesktopWritingHandoffDialog::kContentWidth);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// Cuts the text to the label's present width and font, so both must be set before the call; a
// later font change would not cut it again. The tooltip keeps the full text.
void setHandoffElided(QLabel* label, const QString& text) {
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, label->width()));
    label->setToolTip(text);
}

}  // namespace

DesktopWritingHandoffDialog::DesktopWritingHandoffDialog(DesktopWritingHandoffDialogInputs inputs,
                                                         std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)), onClose_(std::move(onClose)) {
    setObjectName(QStringLiteral("desktop-writing-handoff-dialog"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    // An absent title and an empty one are treated alike: no row is added, so no gap is left in
    // the column.
    if (inputs_.workTitle && !inputs_.workTitle->isEmpty()) {
        QLabel* work = handoffLineLabel(QStringLiteral("handoff-work-title"), this);
        QFont bold = work->font();
        bold.setBold(true);
        work->setFont(bold);
        setHandoffElided(work, *inputs_.workTitle);
        column->addWidget(work);
    }
    if (inputs_.chapterTitle && !inputs_.chapterTitle->isEmpty()) {
        QLabel* chapter = handoffLineLabel(QStringLiteral("handoff-chapter-title"), this);
        QFont smaller = chapter->font();
        // Scales the inherited size, so a 10 point font becomes 8.5 points; it is applied before
        // the text is elided.
        smaller.setPointSizeF(smaller.pointSizeF() * 0.85);
        chapter->setFont(smaller);
        chapter->setForegroundRole(QPalette::PlaceholderText);
        setHandoffElided(chapter, *inputs_.chapterTitle);
        column->addWidget(chapter);
    }

    spinner_ = new controls::AppBusyIndicator(28, this);
    spinner_->setObjectName(QStringLiteral("handoff-busy"));
    column->addWidget(spinner_, 0, Qt::AlignHCenter);
    icon_ = new QLabel(this);
    icon_->setObjectName(QStringLiteral("handoff-icon"));
    column->addWidget(icon_, 0, Qt::AlignHCenter);
    qr_ = new QLabel(this);
    qr_->setObjectName(QStringLiteral("handoff-qr"));
    qr_->setFixedSize(kQrSide, kQrSide);
    column->addWidget(qr_, 0, Qt::AlignHCenter);
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("handoff-message"));
    message_->setWordWrap(true);
    message_->setAlignment(Qt::AlignCenter);
    message_->setFixedWidth(kContentWidth);
    column->addWidget(message_);
    // A read-only line edit rather than a label, so that a long link stays on one line and can
    // still be selected and copied.
    linkText_ = new QLineEdit(this);
    linkText_->setObjectName(QStringLiteral("handoff-link"));
    linkText_->setReadOnly(true);
    linkText_->setFrame(false);
    linkText_->setAlignment(Qt::AlignCenter);
    linkText_->setFixedWidth(kContentWidth);
    column->addWidget(linkText_);
    revision_ = handoffLineLabel(QStringLiteral("handoff-revision"), this);
    column->addWidget(revision_);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 8, 0, 0);
    buttons->setSpacing(8);
    buttons->addStretch(1);
    auto* closing = new QPushButton(l10n::AppLocalizations::of().desktopClose(), this);
    closing->setObjectName(QStringLiteral("handoff-close"));
    closing->setFlat(true);  // the theme's text button
    sync_ = new QPushButton(this);
    sync_->setObjectName(QStringLiteral("handoff-sync"));
    buttons->addWidget(closing);
    buttons->addWidget(sync_);
    column->addLayout(buttons);
    connect(closing, &QPushButton::clicked, this, &DesktopWritingHandoffDialog::dismiss);
    connect(sync_, &QPushButton::clicked, this, [this] { spawnReported(start(), kHandoffFlowTag); });
    setFixedWidth(kContentWidth);

    // Must stay last: the task runs up to its first suspension right here, and its render() call
    // uses every child widget created above.
    spawnReported(start(), kHandoffFlowTag);
}

// Gone with its panel: whatever still runs ends unseen.
DesktopWritingHandoffDialog::~DesktopWritingHandoffDialog() {
    ++attempt_;
}

QString DesktopWritingHandoffDialog::title() { return l10n::AppLocalizations::of().desktopHandoffTitle(); }

// Raises the counter before the callback, so a run still waiting finds itself stale when it
// resumes. The callback comes last because it may close the panel that holds this widget.
void DesktopWritingHandoffDialog::dismiss() {
    ++attempt_;
    if (onClose_) onClose_();
}

void DesktopWritingHandoffDialog::flow(const QString& text) const {
    if (inputs_.logFlow) inputs_.logFlow(kHandoffFlowTag, text);
}

// One run from backup to result. Members are touched after an await only once stale() has returned
// false, since the dialog may have gone in the meantime.
QCoro::Task<void> DesktopWritingHandoffDialog::start() {
    const int attempt = ++attempt_;
    busy_ = true;
    // Drops the previous run's result, so that a repeated sync does not leave an old code or error
    // behind the busy state.
    error_.reset();
    snapshot_.reset();
    link_.reset();
    render();
    flow(QStringLiteral("sync start work=") + inputs_.workTitle.value_or(QString()));
    const QPointer<DesktopWritingHandoffDialog> self(this);
    // The null test comes first, because attempt_ can be read only while the dialog exists. For
    // example, the first run holds 1; dismiss() raises the counter to 2, and the run stops at its
    // next check.
    const auto stale = [self, attempt] { return self.isNull() || self->attempt_ != attempt; };
    std::exception_ptr failure;
    try {
        QCoro::Task<cloud_backup::WritingHandoffSnapshot> backingUp = inputs_.backup();
        const cloud_backup::WritingHandoffSnapshot snapshot = co_await std::move(backingUp);
        // Leaving here also means that no ticket is requested for a dialog that has been closed.
        if (stale()) co_return;
        std::optional<QString> link;
        // Without a ticket function the link stays unset and the run still succeeds, ending in the
        // revision notice. A ticket that throws counts as a failure, although the backup itself
        // was done.
        if (inputs_.ticket) {
            QCoro::Task<QString> creating = inputs_.ticket(snapshot);
            link = co_await std::move(creating);
            if (stale()) co_return;
        }
        flow(QStringLiteral("ready revision=") + snapshot.revisionToken + QStringLiteral(" qr=") +
             (link ? QStringLiteral("true") : QStringLiteral("false")));
        // snapshot_ must be set before busy_ is cleared, as render() reads it without a check when
        // there is no link.
        snapshot_ = snapshot;
        link_ = link;
        busy_ = false;
        render();
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    // A failure that arrives after a dismissal is dropped here, neither logged nor shown.
    if (stale()) co_return;
    const QString message = describeException(failure).text;
    flow(QStringLiteral("failed ") + message);
    error_ = message;
    busy_ = false;
    render();
}

void DesktopWritingHandoffDialog::render() {
    // Exactly one of busy_, failed, withLink and verified is true, so each render shows a single
    // state. With busy_ false, an error wins over a link, and neither means verified.
    const bool failed = !busy_ && error_.has_value();
    const bool withLink = !busy_ && !failed && link_.has_value();
    const bool verified = !busy_ && !failed && !link_.has_value();
    const QColor iconColour = palette().color(QPalette::PlaceholderText);
    spinner_->setVisible(busy_);
    icon_->setVisible(failed || verified);
    if (failed || verified) {
        const auto role = failed ? appearance::AppIconRole::cloudOff : appearance::AppIconRole::cloudDone;
        icon_->setPixmap(appearance::AppIcon::pixmap(role, 40, iconColour, devicePixelRatioF()));
    }
    qr_->setVisible(withLink);
    if (withLink) {
        const qreal ratio = devicePixelRatioF();
        // Drawn in device pixels and then marked with the ratio: at a ratio of 2 the image has
        // twice kQrSide pixels a side but still fills the label's kQrSide, which keeps the modules
        // sharp.
        QPixmap code = QPixmap::fromImage(images::qrCodeImage(*link_, qRound(kQrSide * ratio)));
        code.setDevicePixelRatio(ratio);
        qr_->setPixmap(code);
    }
    linkText_->setVisible(withLink);
    linkText_->setText(withLink ? *link_ : QString());
    // Brings the start of a link wider than the field into view.
    linkText_->setCursorPosition(0);
    revision_->setVisible(verified);
    if (verified)
        setHandoffElided(revision_,
                         l10n::AppLocalizations::of().desktopHandoffRevision(snapshot_->revisionToken));

    if (busy_) {
        message_->setText(l10n::AppLocalizations::of().desktopHandoffUploading());
    } else if (failed) {
        message_->setText(*error_);
    } else if (withLink) {
        message_->setText(l10n::AppLocalizations::of().desktopHandoffScanHint());
    } else {
        message_->setText(l10n::AppLocalizations::of().desktopHandoffQrUnavailable());
    }
    // Disabled during a run, so the button cannot start a second one beside it.
    sync_->setEnabled(!busy_);
    sync_->setText(busy_    ? l10n::AppLocalizations::of().desktopHandoffSyncing()
                   : failed ? l10n::AppLocalizations::of().desktopHandoffRetrySync()
                            : l10n::AppLocalizations::of().desktopHandoffSyncAgain());
}

QCoro::Task<void> DesktopWritingHandoffDialog::showOver(QWidget* anchor, DesktopWritingHandoffDialogInputs inputs) {
    // Tracks the anchor and also covers a null one, in which case no panel is opened.
    const QPointer<QWidget> owner(anchor);
    if (owner.isNull()) co_return;
    app::AppPanelOptions options;
    options.form = app::AppPanelForm::Dialog;
    options.name = QStringLiteral("appPopover");
    options.contentKey = QStringLiteral("desktopWritingHandoff");
    options.showAlertTitle = true;
    options.title = title();
    // The extra 48 are the left and right content margins below, 24 each, which leaves the dialog
    // its full fixed width.
    options.maxWidth = kContentWidth + 48;
    options.contentPadding = QMargins(24, 16, 24, 20);
    options.barrierDismissible = false;
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) options.palette = theme->palette();
    // Captures the inputs by value, so the builder does not depend on this function's parameter.
    // The dialog's close callback keeps a plain pointer to the panel, which therefore has to
    // outlive the dialog.
    const std::function<QWidget*(app::AppPanel&)> content = [inputs](app::AppPanel& panel) -> QWidget* {
        app::AppPanel* handle = &panel;
        return new DesktopWritingHandoffDialog(inputs, [handle] { handle->close(); });
    };
    QCoro::Task<std::optional<QVariant>> opening = app::AppPanel::open(owner.data(), std::move(options), content);
    co_await opening;
}

}  // namespace quillory::desktop

#include "moc_desktop_writing_handoff_dialog.cpp"
