/*
 * Builds the read-aloud tab from a snapshot of the reading state and reports the user's choices
 * through the callbacks in actions_. The constructor lays out the status, voice, rate and
 * highlight cards once; nothing here updates the texts afterwards, so a new state needs a new tab.
 * openVoicePicker is a coroutine that queries a local ReaderTtsService, shows the voices in a
 * sheet and waits for the choice. The tab may be gone when that wait ends, which is why it is
 * watched through a QPointer.
 */
#include "features/reader/presentation/reader_tts_settings_tab.h"

#include "core/spawn_logged.h"
#include "features/reader/domain/reader_copy.h"
#include "features/reader/presentation/reader_setting_slider.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/style_sheet_color.h"
#include "shared/controls/switch.h"
#include "shared/panels/panel_text.h"
#include "shared/panels/shared_panel_section_card.h"
#include "shell/app_sheet.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillory::reader {
namespace {

QWidget* ttsCard(const controls::SharedPanelColors& colors, const QString& title, QWidget* body) {
    return new panels::SharedPanelSectionCard({colors, title, nullptr, true, body});
}

QVBoxLayout* ttsColumn(QWidget* body) {
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    return column;
}

// A style without a voice name means the system voice, so its label stands in.
QString voiceText(const ReaderStyleState& style) {
    return style.ttsVoiceName.value_or(ReaderCopy::systemDefaultVoice());
}

}  // namespace

QString readerTtsToggleLabel(bool paused, bool speaking) {
    if (speaking) return ReaderCopy::ttsPauseReading();
    return paused ? ReaderCopy::ttsResumeReading() : ReaderCopy::ttsStartReading();
}

QString readerTtsPrimaryStatusText(bool paused, bool speaking) {
    if (speaking) return ReaderCopy::ttsStatusSpeaking();
    return paused ? ReaderCopy::ttsStatusPaused() : ReaderCopy::ttsStatusReady();
}

// Differs from the primary text only while speaking; paused and ready read the same in the pill
// and in the line below.
QString readerTtsSecondaryStatusText(bool paused, bool speaking) {
    if (speaking) return ReaderCopy::ttsNowReading();
    return paused ? ReaderCopy::ttsStatusPaused() : ReaderCopy::ttsStatusReady();
}

QString readerTtsRateText(double rate) { return QString::number(rate * 2, 'f', 1) + QLatin1Char('x'); }

// No failure at all and the unsupported kind both give the general text. The switch has no
// default, so a compiler can warn when a new kind is not handled.
QString readerTtsVoicePickerFailureText(const std::optional<ReaderTtsFailure>& failure) {
    if (!failure) return ReaderCopy::ttsVoicePickerFailed();
    switch (failure->kind) {
        case ReaderTtsFailureKind::pluginMissing: return ReaderCopy::ttsPluginMissing();
        case ReaderTtsFailureKind::engineUnavailable: return ReaderCopy::ttsEngineUnavailable();
        case ReaderTtsFailureKind::noChineseVoice: return ReaderCopy::ttsNoVoiceFound();
        case ReaderTtsFailureKind::unsupported: break;
    }
    return ReaderCopy::ttsVoicePickerFailed();
}

ReaderTtsSettingsTab::ReaderTtsSettingsTab(const controls::SharedPanelColors& colors, ReaderTtsTabInputs inputs,
                                           ReaderTtsTabActions actions, QWidget* parent)
    : QWidget(parent), colors_(colors), inputs_(std::move(inputs)), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("reader-settings-tts"));
    const bool speaking = inputs_.speaking;
    const bool paused = inputs_.paused;
    auto* column = ttsColumn(this);
    // Replaces the spacing of 10 that ttsColumn sets, so the cards stand further apart than the
    // rows within them.
    column->setSpacing(14);

    auto* status = new QWidget;
    auto* statusColumn = ttsColumn(status);
    auto* head = new QHBoxLayout;
    head->addWidget(panels::panelLabel(ReaderCopy::ttsTab(), 15, 700, colors.text, status));
    QLabel* badge = panels::panelLabel(inputs_.chapterTitle, 11, 500, colors.mutedText, status);
    badge->setObjectName(QStringLiteral("reader-tts-chapter"));
    head->addWidget(badge, 1);
    pill_ = panels::panelLabel(readerTtsPrimaryStatusText(paused, speaking), 12, 600, colors.accent, status);
    pill_->setObjectName(QStringLiteral("reader-tts-status"));
    pill_->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 10px; padding: 2px 10px; }")
                             .arg(appearance::styleSheetColor(appearance::withAlpha(colors.accent, 0.14))));
    head->addWidget(pill_);
    statusColumn->addLayout(head);
    statusLine_ = panels::panelLabel(readerTtsSecondaryStatusText(paused, speaking), 13, 500, colors.mutedText, status);
    statusLine_->setObjectName(QStringLiteral("reader-tts-status-line"));
    statusColumn->addWidget(statusLine_);
    // With no passage being read, the page position takes its place.
    QLabel* passage = panels::panelLabel(inputs_.passage.isEmpty() ? inputs_.positionText : inputs_.passage, 13, 400,
                                         colors.text, status);
    passage->setObjectName(QStringLiteral("reader-tts-passage"));
    passage->setWordWrap(true);
    // Caps the wrapped text at two lines plus 2 px: a line spacing of 18 gives 38. Longer passages
    // are cut off there.
    passage->setMaximumHeight(passage->fontMetrics().lineSpacing() * 2 + 2);
    statusColumn->addWidget(passage);
    statusColumn->addWidget(
        panels::panelLabel(ReaderCopy::ttsCurrentVoiceValue(voiceText(inputs_.style)), 13, 400, colors.text, status));
    auto* buttons = new QHBoxLayout;
    auto* toggle = new QPushButton(
        appearance::AppIcon::icon(speaking ? appearance::AppIconRole::pauseCircle : appearance::AppIconRole::playCircle,
                                  colors.accent, 18),
        readerTtsToggleLabel(paused, speaking), status);
    toggle->setObjectName(QStringLiteral("reader-tts-toggle"));
    connect(toggle, &QPushButton::clicked, this, [this] {
        // Each action may be left empty by the host, and calling an empty std::function throws,
        // hence the test before the call.
        if (actions_.toggle) actions_.toggle();
    });
    toggle_ = toggle;
    buttons->addWidget(toggle);
    // Paused still counts as playing, so a paused reading can be stopped. The voice test is
    // offered only when the reading is neither speaking nor paused.
    const bool playing = speaking || paused;
    auto* second = new QPushButton(playing ? ReaderCopy::ttsStopReading() : ReaderCopy::ttsTestVoice(), status);
    second->setObjectName(playing ? QStringLiteral("reader-tts-stop") : QStringLiteral("reader-tts-test"));
    // playing is captured by value, so the action stays the one the label and object name were
    // chosen for.
    connect(second, &QPushButton::clicked, this, [this, playing] {
        const auto& action = playing ? actions_.stop : actions_.testVoice;
        if (action) action();
    });
    buttons->addWidget(second);
    statusColumn->addLayout(buttons);
    column->addWidget(ttsCard(colors, ReaderCopy::ttsSettings(), status));

    auto* voice = new QPushButton(voiceText(inputs_.style) + QStringLiteral("  ›"));
    voice->setObjectName(QStringLiteral("reader-tts-voice"));
    voice->setFlat(true);
    connect(voice, &QPushButton::clicked, this,
            [this] { spawnLogged(openVoicePicker(), QStringLiteral("[ReaderTts] voice picker failed: ")); });
    column->addWidget(ttsCard(colors, ReaderCopy::selectVoice(), voice));

    ReaderSettingSlider::Params rate;
    rate.key = QStringLiteral("reader-tts-rate");
    rate.label = ReaderCopy::ttsRateLabel();
    rate.value = inputs_.style.ttsRate;
    // The stored rate is half the one shown: 0.25 to 1.0 reads "0.5x" to "2.0x". Six divisions
    // make 0.125 each, or 0.25 in the shown rate.
    rate.minimum = 0.25;
    rate.maximum = 1.0;
    rate.divisions = 6;
    rate.valueText = readerTtsRateText;
    rate.onChanged = [this](double value) {
        if (actions_.rateChanged) actions_.rateChanged(value);
    };
    rate_ = new ReaderSettingSlider(colors, std::move(rate));
    column->addWidget(ttsCard(colors, ReaderCopy::ttsRateLabel(), rate_));

    auto* highlight = new QWidget;
    auto* highlightRow = new QHBoxLayout(highlight);
    highlightRow->setContentsMargins(0, 0, 0, 0);
    // ttsColumn returns the layout, not the widget made for it; parentWidget() gets that widget
    // back below. The labels start as children of highlight and move to it when the layout takes
    // them.
    auto* texts = ttsColumn(new QWidget(highlight));
    texts->setSpacing(2);
    texts->addWidget(panels::panelLabel(ReaderCopy::wordHighlight(), 14, 600, colors.text, highlight));
    QLabel* description = panels::panelLabel(ReaderCopy::wordHighlightDesc(), 12, 400, colors.mutedText, highlight);
    description->setWordWrap(true);
    texts->addWidget(description);
    highlightRow->addWidget(texts->parentWidget(), 1);
    auto* toggleHighlight = new controls::Switch(highlight);
    toggleHighlight->setObjectName(QStringLiteral("reader-tts-highlight"));
    toggleHighlight->setColors(colors);
    // Checked before the connection is made, so the initial value is not reported as a change.
    toggleHighlight->setChecked(inputs_.style.ttsHighlightEnabled);
    connect(toggleHighlight, &QAbstractButton::toggled, this, [this](bool on) {
        if (actions_.highlightChanged) actions_.highlightChanged(on);
    });
    highlightRow->addWidget(toggleHighlight);
    column->addWidget(ttsCard(colors, ReaderCopy::wordHighlight(), highlight));
    // Takes up the spare height, so the cards stay together at the top.
    column->addStretch();
}

// Ends in one of three ways: a notice when no voice is found, no change when the sheet is
// dismissed, or one voiceChanged call with the choice.
QCoro::Task<void> ReaderTtsSettingsTab::openVoicePicker() {
    const QPointer<ReaderTtsSettingsTab> self(this);
    ReaderTtsService service;
    // Logs the service's diagnostics as one compact JSON line before the voices are asked for.
    qDebug().noquote() << QStringLiteral("[ReaderTtsDebug] reader_open_voice_picker ") +
                              QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(service.collectDiagnostics()))
                                                    .toJson(QJsonDocument::Compact));
    const std::vector<QVariantMap> voices = service.getVoicesForPicker();
    const std::optional<ReaderTtsFailure> failure = service.inspectFailure();
    if (self.isNull()) co_return;
    // Holds a bare this, so it may be used only before the co_await below, where the tab is known
    // to exist.
    const auto say = [this](const QString& text) {
        if (actions_.showMessage) actions_.showMessage(text);
    };
    if (voices.empty()) {
        say(readerTtsVoicePickerFailureText(failure));
        co_return;
    }
    // This failure does not rule out other voices: the notice is shown and the picker still opens
    // with what was found.
    if (failure && failure->kind == ReaderTtsFailureKind::noChineseVoice) say(ReaderCopy::ttsNoVoiceFound());
    // The builder below gets its own copies of the voice list and this name, so filling the list
    // reads nothing from the tab.
    const std::optional<QString> current = inputs_.style.ttsVoiceName;
    app::AppSheetConfig config;
    config.title = ReaderCopy::selectVoice();
    config.showHeader = false;
    // Both bounds are equal, which leaves the height no range to vary with the number of voices.
    config.maxHeightFraction = 0.72;
    config.minHeightFraction = 0.72;
    QCoro::Task<std::optional<QVariant>> choosing = app::AppSheet::show(
        app::AppSurfaceContext::of(this), config, [voices, current](app::AppPanel& panel) -> QWidget* {
            auto* list = new QListWidget;
            list->setObjectName(QStringLiteral("reader-tts-voice-list"));
            for (const QVariantMap& voice : voices) {
                const QString name = voice.value(QStringLiteral("name")).toString();
                auto* item = new QListWidgetItem(name + QLatin1Char('\n') + voice.value(QStringLiteral("locale")).toString());
                // The visible text also carries the locale on a second line, so the bare name is
                // kept apart as the item's result.
                item->setData(Qt::UserRole, name);
                list->addItem(item);
                // An empty current equals no name. When several voices share the name, the last of
                // them ends up selected.
                if (current == name) list->setCurrentItem(item);
            }
            auto* system = new QListWidgetItem(ReaderCopy::systemDefaultVoice());
            // The system entry needs a value of its own: an empty result already means that the
            // sheet was dismissed. The marker is turned back into nullopt after the wait.
            system->setData(Qt::UserRole, QString::fromLatin1(kReaderSystemDefaultVoiceMarker));
            list->addItem(system);
            if (!current) list->setCurrentItem(system);
            QObject::connect(list, &QListWidget::itemClicked, list,
                             [&panel](QListWidgetItem* item) { panel.close(item->data(Qt::UserRole)); });
            return list;
        });
    const std::optional<QVariant> chosen = co_await choosing;
    // self comes first because actions_ is a member and must not be read once the tab is gone. A
    // dismissed sheet leaves the voice as it was.
    if (self.isNull() || !chosen || !actions_.voiceChanged) co_return;
    const QString name = chosen->toString();
    if (name == QLatin1String(kReaderSystemDefaultVoiceMarker)) {
        actions_.voiceChanged(std::nullopt);
    } else {
        actions_.voiceChanged(name);
    }
}

}  // namespace quillory::reader

#include "moc_reader_tts_settings_tab.cpp"
