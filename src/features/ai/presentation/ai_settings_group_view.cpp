/*
 * Shows one group of AI actions in one of three forms, chosen once in the constructor: the service
 * column, a lone tab, or a chip selector above a stack of tabs. In the selector form a chip click
 * runs selectAction, which updates the chips, gets the tab from contentAt and may fade out a
 * picture of the old one. The position in params_.group.tabs ties everything together, as
 * segments_, built_ and selectedActionIndex_ all use it. The other two forms leave contents_ null
 * and keep their widget in single_.
 */
#include "features/ai/presentation/ai_settings_group_view.h"

#include "l10n/localized_text.h"
#include "platform/system/motion_preference.h"
#include "shared/controls/app_chips.h"
#include "shared/controls/shared_horizontal_scroll.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <algorithm>

namespace quillory::ai {
namespace {

// The column should have its layout before it comes here, as QScrollArea::setWidget expects.
// Resizing it to the viewport lets its texts wrap to the visible width, so no horizontal bar is
// needed. The scroll area then owns the column.
QScrollArea* groupColumnScroll(QWidget* column, const QString& name) {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(name);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(column);
    return scroll;
}

QVBoxLayout* groupColumn(QWidget* column) {
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    return layout;
}

}  // namespace

AiWholeBookAnalysisInfoTab::AiWholeBookAnalysisInfoTab(QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("ai-whole-book-analysis-tab"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* column = new QWidget;
    QVBoxLayout* layout = groupColumn(column);
    // Title and body keys in pairs; the array order is the order of the cards on screen.
    const std::pair<const char*, const char*> cards[] = {{"i18nWholeBookProcessTitle", "i18nWholeBookProcessBody"},
                                                         {"i18nWholeBookCostTitle", "i18nWholeBookCostBody"},
                                                         {"i18nWholeBookReviewTitle", "i18nWholeBookReviewBody"}};
    for (const auto& [title, body] : cards) {
        layout->addWidget(new AiSettingsCard(l10n::textOf(QString::fromLatin1(title)),
                                             aiSettingsBodyText(l10n::textOf(QString::fromLatin1(body))), column));
    }
    // Takes up spare height, so the cards stay together at the top instead of spreading out.
    layout->addStretch(1);
    setWidget(column);
}

// With 3 tabs, 7 becomes 2 and -1 becomes 0. The case without tabs is separate because std::clamp
// must not get an upper bound of -1 below its lower bound of 0.
int AiSettingsGroupView::clampActionIndex(int index, int tabCount) {
    return tabCount == 0 ? 0 : std::clamp(index, 0, tabCount - 1);
}

AiSettingsGroupView::AiSettingsGroupView(Params params, QWidget* parent) : QWidget(parent), params_(std::move(params)) {
    setObjectName(QStringLiteral("ai-settings-group-view"));
    // Clamped before anything is built, because buildSelector opens the tab at this index.
    selectedActionIndex_ = clampActionIndex(params_.initialActionIndex, int(params_.group.tabs.size()));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Tested first, so a service group shows its own column whatever tabs it lists.
    if (params_.group.service) {
        buildService();
    } else if (params_.group.tabs.size() == 1) {
        // A lone tab is built at once and gets an empty summary; it needs no chips, stack or fade.
        single_ = params_.buildTab(params_.group.tabs.first(), QString());
        layout->addWidget(single_);
    } else {
        buildSelector();
    }
}

void AiSettingsGroupView::buildService() {
    auto* column = new QWidget;
    QVBoxLayout* layout = groupColumn(column);
    layout->addWidget(new AiGroupSummaryCard(l10n::textOf(params_.group.summaryKey), column));
    // The card is optional: without a builder the column holds just the summary.
    if (params_.buildServiceCard) layout->addWidget(params_.buildServiceCard());
    layout->addStretch(1);
    single_ = groupColumnScroll(column, QStringLiteral("ai-service-group"));
    this->layout()->addWidget(single_);
}

void AiSettingsGroupView::buildSelector() {
    const QString title = l10n::textOf(params_.group.titleKey);
    auto* strip = new QWidget;
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(16, 12, 16, 4);
    row->setSpacing(8);
    for (int i = 0; i < params_.group.tabs.size(); ++i) {
        const AiActionTabSpec& tab = params_.group.tabs.at(i);
        auto* segment = new controls::AppChip(controls::AppChipKind::Choice, l10n::textOf(tab.labelKey), strip);
        segment->setObjectName(QStringLiteral("ai-prompt-config-action-tab-") + tab.actionId);
        // The index is captured by value, so each chip keeps its own position in the tab list.
        connect(segment, &QAbstractButton::clicked, this, [this, i] { selectAction(i); });
        segments_ << segment;
        row->addWidget(segment);
    }
    row->addStretch(1);
    auto* scroll = new controls::SharedHorizontalScroll;
    // The name ends in the translated title, so it changes with the language.
    scroll->setObjectName(QStringLiteral("ai-prompt-config-group-tab-bar-") + title);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(strip);
    // Measured after the chips are in the strip; earlier the hint would cover little more than the
    // margins.
    scroll->setFixedHeight(strip->sizeHint().height());
    selector_ = scroll;
    contents_ = new QStackedWidget;
    contents_->setObjectName(QStringLiteral("ai-settings-group-contents"));
    // One empty slot per tab has to exist before contentAt runs, since it looks up built_ by
    // index.
    for (int i = 0; i < params_.group.tabs.size(); ++i) built_ << nullptr;
    auto* layout = this->layout();
    layout->addWidget(selector_);
    layout->addWidget(contents_);
    contents_->setCurrentWidget(contentAt(selectedActionIndex_));
    for (int i = 0; i < segments_.size(); ++i) segments_[i]->setChecked(i == selectedActionIndex_);
}

// Builds a tab at its first request and returns the same widget afterwards. Pages enter the stack
// in the order they are first shown: opening tab 2 and then tab 0 puts tab 2 at stack position 0.
// Callers therefore select by widget, never by tab index.
QWidget* AiSettingsGroupView::contentAt(int index) {
    if (built_[index] == nullptr) {
        const AiActionTabSpec& tab = params_.group.tabs.at(index);
        // This action has a fixed information page, so buildTab is not called for it.
        QWidget* content = tab.actionId == u"wholeBookOverview"
                               ? new AiWholeBookAnalysisInfoTab
                               : params_.buildTab(tab, l10n::textOf(params_.group.summaryKey));
        built_[index] = content;
        contents_->addWidget(content);
    }
    return built_[index];
}

void AiSettingsGroupView::selectAction(int index) {
    // The service and single-tab forms have no stack, so selecting does nothing there.
    if (contents_ == nullptr) return;
    index = clampActionIndex(index, int(params_.group.tabs.size()));
    // Runs before the early return, so clicking the selected chip sets its check again if the
    // click had cleared it.
    for (int i = 0; i < segments_.size(); ++i) segments_[i]->setChecked(i == index);
    if (index == selectedActionIndex_) return;
    // The picture has to be taken before the stack switches, or it would show the new tab. It also
    // takes in a cover that is still fading. A hidden view or reduced motion leaves it null, and
    // the tab changes at once.
    const QPixmap previous = isVisible() && !platform::platformReducesMotion() ? contents_->grab() : QPixmap();
    selectedActionIndex_ = index;
    contents_->setCurrentWidget(contentAt(index));
    if (!previous.isNull()) crossFadeFrom(previous);
}

void AiSettingsGroupView::crossFadeFrom(const QPixmap& previous) {
    // A quick second switch drops the earlier cover, so fades do not pile up.
    if (fade_ != nullptr) fade_->deleteLater();
    // The old tab as a picture over the new one, fading out.
    auto* cover = new QLabel(contents_);
    cover->setObjectName(QStringLiteral("ai-settings-group-fade"));
    cover->setPixmap(previous);
    cover->setGeometry(contents_->rect());
    // Lets clicks through to the new tab, which can be used while the fade runs.
    cover->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* opacity = new QGraphicsOpacityEffect(cover);
    cover->setGraphicsEffect(opacity);
    // A child created under a visible parent stays hidden until it is shown explicitly.
    cover->show();
    cover->raise();
    // The animation and the effect are both children of the cover, so deleting the cover ends them
    // too. Opacity falls evenly from 1 to 0, reaching 0.5 after about 90 ms.
    auto* animation = new QVariantAnimation(cover);
    animation->setDuration(kCrossFadeMs);
    animation->setStartValue(1.0);
    animation->setEndValue(0.0);
    connect(animation, &QVariantAnimation::valueChanged, opacity,
            [opacity](const QVariant& value) { opacity->setOpacity(value.toDouble()); });
    // Deleting the cover also clears the QPointer fade_, which is how isFading turns false again.
    connect(animation, &QVariantAnimation::finished, cover, &QObject::deleteLater);
    fade_ = cover;
    animation->start();
}

// During a fade this is already the new tab, because the cover is a plain child of the stack and
// not one of its pages.
QWidget* AiSettingsGroupView::currentContent() const {
    return contents_ != nullptr ? contents_->currentWidget() : single_;
}

}  // namespace quillory::ai

#include "moc_ai_settings_group_view.cpp"
