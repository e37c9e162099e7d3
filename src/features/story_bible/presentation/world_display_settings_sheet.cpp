#include "features/story_bible/presentation/world_display_settings_sheet.h"

#include "features/library/presentation/library_localized_text.h"
#include "shared/appearance/app_theme.h"
#include "shared/controls/switch.h"
#include "shared/tree_canvas/tree_settings_row.h"
#include "shell/app_sheet.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quillory::story_bible {
namespace {

QString worldDisplayText(const char* key, const char* english, const char* chinese) {
    return library::libraryLocalizedText(library::LibraryTextContext::current(), QString::fromLatin1(key),
                                         QString::fromUtf8(english), QString::fromUtf8(chinese));
}

}  // namespace

WorldDisplaySettingsForm::WorldDisplaySettingsForm(std::function<WorldSettingsViewPreferences()> current,
                                                   std::function<void(const WorldSettingsViewPreferences&)> apply,
                                                   QWidget* parent)
    : QWidget(parent), current_(std::move(current)), apply_(std::move(apply)) {
    setObjectName(QStringLiteral("world-display-settings"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 8, 20, 20);
    column->setSpacing(16);
    orientations_ = new QButtonGroup(this);
    column->addWidget(new tree_canvas::TreeSettingsRow(
        worldDisplayText("rhythmTree.view.orientation", "Direction", "生长方向"),
        tree_canvas::segmentedChoice(orientations_,
                             {{QStringLiteral("world-orientation-topBottom"),
                               worldDisplayText("rhythmTree.view.orientation.topBottom", "Top→down", "上→下")},
                              {QStringLiteral("world-orientation-leftRight"),
                               worldDisplayText("rhythmTree.view.orientation.leftRight", "Left→right", "左→右")},
                              {QStringLiteral("world-orientation-rightDown"),
                               worldDisplayText("rhythmTree.view.orientation.rightDown", "Right & down", "右上→下")}},
                             this),
        this));
    edgeStyles_ = new QButtonGroup(this);
    column->addWidget(new tree_canvas::TreeSettingsRow(
        worldDisplayText("rhythmTree.view.edgeStyle", "Lines", "连线"),
        tree_canvas::segmentedChoice(edgeStyles_,
                             {{QStringLiteral("world-edge-curve"),
                               worldDisplayText("rhythmTree.view.edgeStyle.curve", "Curve", "曲线")},
                              {QStringLiteral("world-edge-orthogonal"),
                               worldDisplayText("rhythmTree.view.edgeStyle.orthogonal", "Elbow", "折线")},
                              {QStringLiteral("world-edge-dashed"),
                               worldDisplayText("rhythmTree.view.edgeStyle.dashed", "Dashed", "虚线")}},
                             this),
        this));
    auto* summaryRow = new QWidget(this);
    auto* summaryLayout = new QHBoxLayout(summaryRow);
    summaryLayout->setContentsMargins(0, 4, 0, 4);
    const QString summaryLabel = worldDisplayText("worldWorkspaceShowSummary", "Show entry summaries", "节点显示内容摘要");
    auto* summaryTitle = new QLabel(summaryLabel, summaryRow);
    summaryTitle->setWordWrap(true);
    summaryLayout->addWidget(summaryTitle, 1);
    summary_ = new controls::Switch(summaryRow);
    summary_->setObjectName(QStringLiteral("world-summary-switch"));
    summary_->setAccessibleName(summaryLabel);
    summaryLayout->addWidget(summary_, 0, Qt::AlignVCenter);
    column->addWidget(summaryRow);
    column->addStretch(1);
    redraw();

    connect(orientations_, &QButtonGroup::idClicked, this, [this](int id) {
        const WorldSettingsViewPreferences now = current_();
        const auto chosen = static_cast<tree_canvas::TreeOrientation>(id);
        // The segment already shown selected (right & down while unset) changes nothing.
        if (chosen == now.effectiveOrientation()) return redraw();
        choose(now.copyWith(chosen));
    });
    connect(edgeStyles_, &QButtonGroup::idClicked, this, [this](int id) {
        choose(current_().copyWith(std::nullopt, static_cast<tree_canvas::TreeEdgeStyle>(id)));
    });
    connect(summary_, &QAbstractButton::toggled, this,
            [this](bool on) { choose(current_().copyWith(std::nullopt, std::nullopt, on)); });
}

QAbstractButton* WorldDisplaySettingsForm::orientationButton(tree_canvas::TreeOrientation orientation) const {
    return orientations_->button(static_cast<int>(orientation));
}

QAbstractButton* WorldDisplaySettingsForm::edgeStyleButton(tree_canvas::TreeEdgeStyle style) const {
    return edgeStyles_->button(static_cast<int>(style));
}

void WorldDisplaySettingsForm::choose(const WorldSettingsViewPreferences& next) {
    if (apply_) apply_(next);
    redraw();
}

void WorldDisplaySettingsForm::redraw() {
    const WorldSettingsViewPreferences shown = current_();
    const QSignalBlocker quiet(summary_);
    orientationButton(shown.effectiveOrientation())->setChecked(true);
    edgeStyleButton(shown.edgeStyle)->setChecked(true);
    summary_->setChecked(shown.showSummary);
}

QCoro::Task<void> showWorldDisplaySettingsSheet(QWidget* context, std::function<WorldSettingsViewPreferences()> current,
                                                std::function<void(const WorldSettingsViewPreferences&)> apply) {
    const QPointer<QWidget> owner(context);
    if (owner.isNull()) co_return;
    const app::AppSurfaceContext surface = app::AppSurfaceContext::of(owner.data());
    const double fraction = app::appSheetContentHeightFraction(surface);
    app::AppSheetConfig config;
    config.title = worldDisplayText("worldWorkspaceDisplaySettings", "Display settings", "显示设置");
    config.maxWidth = 640;
    config.showDragHandle = true;
    config.showHeader = true;
    config.minHeightFraction = fraction;
    config.maxHeightFraction = fraction;
    config.contentKey = QStringLiteral("world-display-settings-sheet");
    const app::AppPanelContent content = [current, apply](app::AppPanel&) -> QWidget* {
        auto* scroll = new QScrollArea();
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidget(new WorldDisplaySettingsForm(current, apply));
        return scroll;
    };
    QCoro::Task<std::optional<QVariant>> shown = app::AppSheet::show(surface, std::move(config), content);
    co_await shown;
}

}  // namespace quillory::story_bible

#include "moc_world_display_settings_sheet.cpp"
