/*
 * Supplies the common ground for the rhythm generation flows: the settings gate, the single
 * bounded model call, and the sheets, dialogs and small widgets they share. A flow first passes
 * the gate to get its backend address, then hands a step with prepare and accept callbacks to the
 * runner. The runner builds the prompt, shows a progress dialog during the call, feeds the reply
 * to accept and turns failures into a message or an error dialog. Pages are held through QPointer,
 * because the author can leave while a coroutine is suspended.
 */
#include "features/ai/presentation/rhythm_generation_flow_kit.h"

#include "core/secure_endpoint.h"
#include "core/single_shot_timer.h"
#include "core/text.h"
#include "core/time_limit.h"
#include "features/ai/data/ai_prompt_config_store.h"
#include "features/ai/data/summary_ai_relay.h"
#include "features/ai/domain/ai_error_codes.h"
#include "features/ai/domain/ai_gateway_exceptions.h"
#include "features/ai/presentation/rhythm_node_summary_dialogs.h"
#include "features/story/domain/rhythm_generation_prompts.h"
#include "shared/appearance/app_theme.h"
#include "shared/controls/app_busy_indicator.h"
#include "shell/app_panel.h"
#include "shell/app_sheet.h"
#include "shell/app_surface.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace quillory::ai {

namespace {

// Callers pass a function that picks a colour, so the scheme is touched only when a theme exists;
// without one the fallback is used.
QColor rgfSchemeColour(QColor (*pick)(const appearance::AppColorScheme&), const QColor& fallback) {
    const appearance::AppTheme* theme = appearance::AppTheme::current();
    return theme != nullptr ? pick(theme->scheme()) : fallback;
}

// The one flag governs both the barrier and the Escape key, so a dialog cannot be closed by one
// and not by the other.
app::AppPanelOptions rgfDialogOptions(const QString& key, const QString& title, bool dismissible) {
    app::AppPanelOptions options;
    options.form = app::AppPanelForm::Dialog;
    options.name = u"appPopover"_qs;
    options.contentKey = key;
    options.showAlertTitle = true;
    options.title = title;
    options.maxWidth = 468;
    options.barrierDismissible = dismissible;
    options.escapeDismisses = dismissible;
    options.contentPadding = QMargins(24, 16, 24, 20);
    // Without a current theme the options keep their default palette.
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) options.palette = theme->palette();
    return options;
}

// The open progress dialog: no button, closed only by the flow.
class RhythmGenerationProgress {
public:
    // The content callback reports the panel and its root widget back through pointers to the two
    // members. The object must therefore stay at its address while the callback can still run; the
    // runner keeps it as a local for the whole call.
    RhythmGenerationProgress(QWidget* context, const QString& title) {
        app::AppPanel** panel = &panel_;
        QPointer<QWidget>* view = &view_;
        const std::function<QWidget*(app::AppPanel&)> content = [panel, view](app::AppPanel& opened) -> QWidget* {
            *panel = &opened;
            auto* root = new QWidget;
            *view = root;
            root->setObjectName(u"rhythm-generation-progress"_qs);
            root->setFixedSize(360, 80);
            auto* column = new QVBoxLayout(root);
            column->setContentsMargins(0, 0, 0, 0);
            column->addWidget(new controls::AppBusyIndicator(36, root), 0, Qt::AlignCenter);
            return root;
        };
        // The task is stored, not awaited, so the model call can run while the dialog is open.
        // Passing false rules out dismissal by the barrier or Escape.
        shown_.emplace(app::AppPanel::open(context, rgfDialogOptions(u"rhythm-generation-progress-dialog"_qs, title, false),
                                           content));
    }
    // Closes the dialog if it still exists, then waits for its task to end, so that an error
    // dialog opens only after this one is finished.
    QCoro::Task<void> close() {
        // Gone with its page when the author left it.
        if (panel_ != nullptr && !view_.isNull()) panel_->close();
        // Clearing the pointer and resetting the task below makes a second call do nothing.
        panel_ = nullptr;
        if (shown_) co_await std::move(*shown_);
        shown_.reset();
    }

private:
    // Not owned, and it may dangle once the page is gone; it may be used only while view_ is not
    // null.
    app::AppPanel* panel_ = nullptr;
    // Turns null when the dialog's content is destroyed, which is how close learns that the panel
    // must not be touched.
    QPointer<QWidget> view_;
    // The open dialog's pending result; empty after close has awaited it.
    std::optional<QCoro::Task<std::optional<QVariant>>> shown_;
};


// Keeps the relay in this coroutine's frame until the reply arrives. ai is borrowed and must
// outlive the request, which the runner ensures by disposing of it explicitly before destroying
// it.
QCoro::Task<QString> rgfRelay(BackendAiService* ai, story::SummaryAiPrompt prompt) {
    SummaryAiRelay relay(*ai);
    QCoro::Task<QString> asking = relay.generate(std::move(prompt));
    co_return co_await asking;
}

}  // namespace

// Only gathers the values and judges none of them, so each caller can decide the order and wording
// of its refusals. Errors from the store or the token reader pass through to the caller.
QCoro::Task<AiFlowGateReading> readAiFlowGate(std::shared_ptr<database::AppDatabase> db, AiAccessTokenReader tokenReader) {
    const AiPromptConfigStore store(std::move(db));
    AiFlowGateReading reading;
    reading.backendUrl = co_await store.loadBackendUrl();
    reading.aiEnabled = co_await store.loadAiEnabled();
    std::optional<QString> token = co_await tokenReader();
    if (token) token = text::trimmed(*token);
    // A token of nothing but spaces is treated as no token, so the gate needs a single test to
    // find that the author is not signed in.
    if (token && token->isEmpty()) token.reset();
    reading.token = token;
    co_return reading;
}

// The tests run from general to particular: unreadable settings, AI switched off, no backend
// address, no token. Only the first obstacle is reported. services is taken by reference and must
// stay alive until the task has finished.
QCoro::Task<std::optional<RhythmGenerationSettings>> passRhythmGenerationGate(
    QPointer<QWidget> screen, AiAccessTokenReader tokenReader, const RhythmGenerationFlowServices& services) {
    const auto message = [&services, screen](const QString& text) {
        if (!screen.isNull() && services.showMessage) services.showMessage(text);
    };
    AiFlowGateReading reading;
    std::exception_ptr unreadable;
    try {
        reading = co_await readAiFlowGate(services.db, std::move(tokenReader));
    } catch (...) {
        unreadable = std::current_exception();
    }
    if (unreadable) {
        message(rhythmSummaryText(u"加载 AI 配置失败"_qs, u"Failed to load AI settings"_qs) + u"："_qs +
                describeAnalysisError(unreadable));
        co_return std::nullopt;
    }
    // The author may have left during the reading. Checking here keeps the sign-in page below from
    // opening over another page.
    if (screen.isNull()) co_return std::nullopt;
    if (!reading.aiEnabled) {
        message(rhythmSummaryText(u"AI 功能已关闭，请先在设置中开启"_qs, u"AI is disabled. Enable it in settings first."_qs));
        co_return std::nullopt;
    }
    if (text::isBlank(reading.backendUrl)) {
        message(rhythmSummaryText(u"尚未配置 AI 后端地址"_qs, u"AI backend URL is not configured"_qs));
        co_return std::nullopt;
    }
    if (!reading.token) {
        // Sign-in is opened but not awaited, and the gate still refuses, so the author has to
        // start the generation again afterwards.
        if (services.openSignIn) services.openSignIn();
        co_return std::nullopt;
    }
    // The blank test above does not change the address, so the spaces around it are removed here,
    // before it is used as a URL.
    co_return RhythmGenerationSettings{text::trimmed(reading.backendUrl)};
}

// True means that accept has taken the reply and the page still exists; otherwise the author has
// been told or has left. Like the gate, it borrows services for its whole duration.
QCoro::Task<bool> runRhythmGenerationAiStep(QPointer<QWidget> screen, RhythmGenerationSettings settings,
                                            AiAccessTokenReader tokenReader, AiBillingListener onBilling,
                                            const RhythmGenerationFlowServices& services, RhythmGenerationAiStep step) {
    // An injected timer source wins over the Qt one. The service and the time limit share it, so
    // both follow the same clock.
    const std::shared_ptr<SingleShotTimer> timers =
        services.timers ? services.timers : std::make_shared<QtSingleShotTimer>();
    auto ai = std::make_unique<BackendAiService>(settings.backendUrl, std::move(tokenReader), std::move(onBilling),
                                                 services.network, timers);
    std::exception_ptr failure;
    bool timedOut = false;
    std::optional<story::SummaryAiPrompt> prompt;
    // The prompt is built before the progress dialog opens. A failure here is stored and takes the
    // same route as a failed call, only without a dialog to close.
    try {
        QCoro::Task<story::SummaryAiPrompt> preparing = step.prepare();
        prompt = co_await preparing;
    } catch (...) {
        failure = std::current_exception();
    }
    // The service is disposed of on this early exit too, so the caller's page can vanish without
    // leaving it open.
    if (screen.isNull()) {
        ai->dispose();
        co_return false;
    }
    if (!failure) {
        RhythmGenerationProgress progress(screen.data(), step.progressTitle);
        try {
            // The client refuses a base that is not secure at its first call.
            if (!isSecureEndpoint(QUrl(settings.backendUrl))) throw AiGatewayException(u"ai_request_failed"_qs);
            QCoro::Task<QString> asking = rgfRelay(ai.get(), *prompt);
            // Bounds the wait for the whole relay. When the limit passes, TimeLimitError arrives
            // here while the request itself may still be running, which is why dispose follows.
            QCoro::Task<QString> bounded = withTimeLimit(std::move(asking), *timers, services.aiTimeLimit);
            const QString reply = co_await bounded;
            // accept runs inside the try block, so a reply it cannot parse becomes a stored
            // failure like a network error, and the progress dialog still gets closed.
            step.accept(reply);
        } catch (const TimeLimitError&) {
            // Remembered separately, because the error dialog shows a fixed code for a timeout and
            // not the description of the exception.
            timedOut = true;
            failure = std::current_exception();
        } catch (...) {
            failure = std::current_exception();
        }
        // Past the limit this also aborts the request still running.
        ai->dispose();
        // C++ forbids co_await inside a catch handler, so the handlers above only store the
        // failure and the dialog is closed here, on success and failure alike.
        co_await progress.close();
    } else {
        ai->dispose();
    }
    // Closing the dialog was another suspension, so a good reply still yields false if the page
    // went away meanwhile.
    if (!failure) co_return !screen.isNull();
    if (screen.isNull()) co_return false;
    bool formatError = false;
    try {
        // Rethrowing the stored exception is the way to sort it by type after the first try block
        // has ended.
        std::rethrow_exception(failure);
    } catch (const story::RhythmAiFormatError&) {
        formatError = true;
    } catch (const AiGatewayReplyError&) {
        formatError = true;
    } catch (...) {
        // Any other failure goes to the error dialog.
    }
    // An unusable reply gets only a brief message that invites another try; other failures get the
    // dialog, which stays until it is closed.
    if (formatError) {
        if (services.showMessage) {
            services.showMessage(rhythmSummaryText(u"AI 返回格式不符合要求，请重试"_qs, u"AI returned an invalid format. Try again."_qs));
        }
        co_return false;
    }
    const QString description = timedOut ? u"upstream_timeout"_qs : describeAnalysisError(failure);
    co_await showRhythmGenerationErrorDialog(screen.data(), description);
    co_return false;
}

// Shows the description as it is given, so the caller must pass text or a code fit for display.
QCoro::Task<void> showRhythmGenerationErrorDialog(QWidget* context, QString description) {
    const std::function<QWidget*(app::AppPanel&)> content = [description](app::AppPanel& panel) -> QWidget* {
        auto* root = new QWidget;
        root->setObjectName(u"rhythm-generation-error"_qs);
        auto* column = new QVBoxLayout(root);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(16);
        column->addWidget(rhythmGenerationLabel(description, u"bodyMedium"_qs, root, u"rhythm-generation-error-text"_qs));
        auto* foot = new QHBoxLayout;
        foot->addStretch();
        QPushButton* close = rhythmGenerationButton(rhythmSummaryText(u"关闭"_qs, u"Close"_qs),
                                                    u"rhythm-generation-error-close"_qs, RhythmButtonKind::text, root);
        // The pointer is copied for the handler because the reference parameter ends with this
        // builder, while the button lives on.
        app::AppPanel* handle = &panel;
        QObject::connect(close, &QPushButton::clicked, root, [handle] { handle->close(); });
        foot->addWidget(close);
        column->addLayout(foot);
        return root;
    };
    QCoro::Task<std::optional<QVariant>> shown = showRhythmGenerationDialog(
        context, rhythmSummaryText(u"生成失败"_qs, u"Generation failed"_qs), u"rhythm-generation-error-dialog"_qs, content);
    co_await shown;
}

// Opens a tall sheet and passes on the value it was closed with. The result is empty when there is
// no page to open it on or the sheet closes without a value.
QCoro::Task<std::optional<QVariant>> showRhythmGenerationSheet(QWidget* context, QString title, QString key,
                                                               std::function<QWidget*(app::AppPanel&)> content) {
    const QPointer<QWidget> owner(context);
    if (owner.isNull()) co_return std::nullopt;
    // Measured once, before opening, so the height fraction is that of the window at this moment.
    const app::AppSurfaceContext surface = app::AppSurfaceContext::of(owner.data());
    const double fraction = app::appSheetContentHeightFraction(surface);
    app::AppSheetConfig config;
    config.title = std::move(title);
    config.maxWidth = 640;
    config.showDragHandle = true;
    config.enableDrag = true;
    config.isDismissible = true;
    // Equal minimum and maximum fix the sheet's height, so it does not grow or shrink when its
    // content changes, such as the batch list of the count sheet.
    config.minHeightFraction = fraction;
    config.maxHeightFraction = fraction;
    config.contentTopPadding = 12;
    config.contentKey = std::move(key);
    // The sheets scroll inside the card's whole height.
    app::AppPanelOptions options = app::AppSheet::optionsFor(surface, config);
    options.contentFillsCard = true;
    QCoro::Task<std::optional<QVariant>> shown = app::AppPanel::open(surface.anchor, std::move(options), std::move(content));
    co_return co_await shown;
}

// The dialog counterpart of the sheet, with the same rule for empty results. Unlike the progress
// dialog, it can be dismissed by the barrier or Escape, so callers must expect no value.
QCoro::Task<std::optional<QVariant>> showRhythmGenerationDialog(QWidget* context, QString title, QString key,
                                                                std::function<QWidget*(app::AppPanel&)> content) {
    const QPointer<QWidget> owner(context);
    if (owner.isNull()) co_return std::nullopt;
    app::AppPanelOptions options = rgfDialogOptions(key, title, true);
    QCoro::Task<std::optional<QVariant>> shown = app::AppPanel::open(owner.data(), std::move(options), std::move(content));
    co_return co_await shown;
}

// The text style travels as a dynamic property on the label and is not set as a font here. An
// empty name leaves the object name unset.
QLabel* rhythmGenerationLabel(const QString& text, const QString& style, QWidget* parent, const QString& name) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setProperty("appText", style);
    if (!name.isEmpty()) label->setObjectName(name);
    return label;
}

// Starts with no text, so the caller fills it when there is an error to show.
QLabel* rhythmGenerationErrorLabel(QWidget* parent, const QString& name) {
    QLabel* label = rhythmGenerationLabel({}, u"bodySmall"_qs, parent, name);
    QPalette colours = label->palette();
    // QLabel paints its text with the WindowText role by default, so changing that role alone
    // colours the message.
    colours.setColor(QPalette::WindowText,
                     rgfSchemeColour([](const appearance::AppColorScheme& s) { return s.error; }, QColor(0xB3, 0x26, 0x1E)));
    label->setPalette(colours);
    return label;
}

// Secondary and text buttons are marked by a property or as flat; primary sets neither and so
// keeps the plain look of a push button.
QPushButton* rhythmGenerationButton(const QString& text, const QString& name, RhythmButtonKind kind, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    if (kind == RhythmButtonKind::secondary) button->setProperty("appButton", u"outlined"_qs);
    if (kind == RhythmButtonKind::text) button->setFlat(true);
    return button;
}

QFont rhythmCountChipFont(QFont font) {
    // Full hinting snaps the digit's one stem to whole pixels.
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

QColor rhythmGenerationPrimaryColour() {
    return rgfSchemeColour([](const appearance::AppColorScheme& s) { return s.primary; }, QColor(0x67, 0x50, 0xA4));
}

// The scroll area takes ownership of body. Being resizable, it stretches the body to the
// viewport's width, so wrapped labels follow the sheet and only longer content scrolls.
QWidget* rhythmSheetScroll(QWidget* body) {
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(body);
    return scroll;
}

void addRhythmNodeHeading(QVBoxLayout* column, QWidget* parent, const QString& title, const QString& summary) {
    column->addWidget(rhythmGenerationLabel(title, u"titleMedium"_qs, parent, u"rhythm-generation-node-title"_qs));
    QLabel* about = rhythmGenerationLabel(summary, u"bodySmall"_qs, parent, u"rhythm-generation-node-summary"_qs);
    about->setForegroundRole(QPalette::PlaceholderText);
    // Room for four lines and two spare pixels: a line spacing of 18 gives a limit of 74. A longer
    // summary is cut off there, which keeps it from pushing the controls down.
    about->setMaximumHeight(about->fontMetrics().lineSpacing() * 4 + 2);
    column->addWidget(about);
}

// Cancel closes the panel without a value, which the callers read as backing out. The accept
// callback must close the panel itself, so it can refuse and leave the sheet open.
RhythmSheetButtons rhythmSheetButtons(QWidget* parent, const QString& cancelName, const QString& acceptName,
                                      const QString& acceptText, app::AppPanel& panel, std::function<void()> accept) {
    auto* row = new QHBoxLayout;
    QPushButton* cancel = rhythmGenerationButton(rhythmSummaryText(u"取消"_qs, u"Cancel"_qs), cancelName,
                                                 RhythmButtonKind::secondary, parent);
    app::AppPanel* handle = &panel;
    QObject::connect(cancel, &QPushButton::clicked, parent, [handle] { handle->close(); });
    QPushButton* go = rhythmGenerationButton(acceptText, acceptName, RhythmButtonKind::primary, parent);
    QObject::connect(go, &QPushButton::clicked, parent, std::move(accept));
    row->addWidget(cancel, 1);
    row->addWidget(go, 1);
    // The row has no parent yet, so the caller must add it to a layout. The accept button is
    // returned with it for callers that need to reach it later.
    return {row, go};
}

}  // namespace quillory::ai
