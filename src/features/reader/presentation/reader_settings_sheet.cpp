/*
 * Lays the settings sheet out as a column, with an optional tab bar above a scroll area that holds
 * one tab body at a time. The constructor fixes the visible tabs and the first selection; from
 * then on selectTab and refreshReadAloud swap the body through buildTab. Bodies are not kept:
 * QScrollArea::setWidget deletes the widget it held, so a pointer into the earlier body is dead
 * after a swap, and the new body reads its state afresh.
 */
#include "features/reader/presentation/reader_settings_sheet.h"

#include "features/reader/domain/reader_copy.h"
#include "features/reader/presentation/reader_setting_slider.h"
#include "features/reader/presentation/reader_typeset_settings.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/style_sheet_color.h"

#include <QButtonGroup>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quillory::reader {

QList<ReaderSettingsTab> readerVisibleSettingsTabs(bool readAloudEnabled) {
    QList<ReaderSettingsTab> tabs{ReaderSettingsTab::typeset};
    if (readAloudEnabled) tabs.append(ReaderSettingsTab::tts);
    return tabs;
}

// inputs_ has to be initialised before tabs_ and selected_, which read it, so the member order in
// the class matters. An initialTab that is not visible falls back to typeset: tts with
// readAloudEnabled false opens on typeset.
ReaderSettingsSheet::ReaderSettingsSheet(const controls::SharedPanelColors& colors, ReaderStyleController& style,
                                         ReaderSettingsSheetInputs inputs, QWidget* parent)
    : QWidget(parent),
      colors_(colors),
      style_(style),
      inputs_(std::move(inputs)),
      tabs_(readerVisibleSettingsTabs(inputs_.readAloudEnabled)),
      selected_(tabs_.contains(inputs_.initialTab) ? inputs_.initialTab : ReaderSettingsTab::typeset) {
    setObjectName(QStringLiteral("reader-settings-sheet"));
    setStyleSheet(readerSheetScrollStyle(colors));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 14, 20);
    column->setSpacing(12);
    if (tabs_.size() > 1) {
        tabBar_ = new QWidget(this);
        tabBar_->setObjectName(QStringLiteral("reader-settings-tabs"));
        auto* row = new QHBoxLayout(tabBar_);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto* group = new QButtonGroup(tabBar_);
        for (const ReaderSettingsTab tab : std::as_const(tabs_)) {
            auto* segment = new QPushButton(
                tab == ReaderSettingsTab::typeset ? ReaderCopy::typesetPanel() : ReaderCopy::ttsTab(), tabBar_);
            segment->setObjectName(QStringLiteral("reader-settings-tab-%1").arg(int(tab)));
            segment->setCheckable(true);
            segment->setChecked(tab == selected_);
            segment->setStyleSheet(
                QStringLiteral("QPushButton { color: %1; background: transparent; border: 1px solid %2; padding: 6px 0; }"
                               "QPushButton:checked { color: %3; background: %4; border-color: %3; }")
                    .arg(appearance::styleSheetColor(colors.text), appearance::styleSheetColor(colors.outline),
                         appearance::styleSheetColor(colors.accent),
                         appearance::styleSheetColor(appearance::withAlpha(colors.accent, 0.14))));
            group->addButton(segment);
            row->addWidget(segment, 1);
            // clicked also fires for the segment that is already checked; selectTab returns early
            // then. The group is exclusive by default, so checking one segment unchecks the other.
            connect(segment, &QPushButton::clicked, this, [this, tab] { selectTab(tab); });
        }
        column->addWidget(tabBar_);
    }
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("reader-settings-scroll"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidget(buildTab(selected_));
    column->addWidget(scroll_, 1);
}

QWidget* ReaderSettingsSheet::buildTab(ReaderSettingsTab tab) {
    // Without a ttsInputs callback the typesetting body is built even for tts, since calling an
    // empty std::function would throw.
    if (tab == ReaderSettingsTab::tts && inputs_.readAloudEnabled && inputs_.ttsInputs) {
        return new ReaderTtsSettingsTab(colors_, inputs_.ttsInputs(), inputs_.ttsActions);
    }
    return new ReaderTypesetSettings(colors_, style_, inputs_.onChanged);
}

void ReaderSettingsSheet::selectTab(ReaderSettingsTab tab) {
    if (tab == selected_ || !tabs_.contains(tab)) return;
    selected_ = tab;
    QWidget* body = buildTab(tab);
    auto* fade = new QGraphicsOpacityEffect(body);
    // Set before setWidget shows the body, so that it is not painted at full opacity ahead of the
    // fade.
    fade->setOpacity(0);
    body->setGraphicsEffect(fade);
    scroll_->setWidget(body);
    // The effect and the animation belong to body, so a second switch within the 160 ms deletes
    // them along with it.
    auto* animation = new QPropertyAnimation(fade, "opacity", body);
    animation->setDuration(kFadeMs);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    // Removing the effect, which also deletes it, lets the body paint directly again once it is
    // opaque.
    connect(animation, &QPropertyAnimation::finished, body, [body] { body->setGraphicsEffect(nullptr); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void ReaderSettingsSheet::refreshReadAloud() {
    // With typeset selected there is nothing to rebuild, as a later switch to tts asks for the
    // inputs again. The swap here has no fade.
    if (selected_ == ReaderSettingsTab::tts) scroll_->setWidget(buildTab(selected_));
}

}  // namespace quillory::reader

#include "moc_reader_settings_sheet.cpp"
