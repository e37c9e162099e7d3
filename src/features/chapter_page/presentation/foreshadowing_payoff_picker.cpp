#include "features/chapter_page/presentation/foreshadowing_payoff_picker.h"

#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/elided_label.h"
#include "shared/panels/content_height_scroll_area.h"
#include "shared/panels/panel_box.h"
#include "shared/panels/panel_text.h"
#include "shell/app_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <utility>

namespace quillory::chapter_page {

namespace {

constexpr double kPayoffRowFill = 0.22;
constexpr double kPayoffRowBorder = 0.6;
constexpr int kPayoffThreadLineLimit = 2;

cards::ElidedLabel* payoffPickerText(const QString& text, int maxLines, int pixelSize, int weight,
                                     const QColor& colour, QWidget* parent) {
    auto* label = new cards::ElidedLabel(text, maxLines, parent);
    label->setFont(panels::panelFont(label->font(), pixelSize, weight));
    label->setColour(colour);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QWidget* payoffPickerRow(const story::ForeshadowingEntry& entry, int index, const QPalette& colours,
                         app::AppPanel& panel, QWidget* parent) {
    const QColor outline = colours.color(QPalette::Mid);
    auto* row = new panels::PanelBox(12, appearance::withAlpha(outline, kPayoffRowFill),
                                     appearance::withAlpha(outline, kPayoffRowBorder), parent);
    row->setObjectName(QString(kForeshadowingPayoffRowName));
    row->setRippleColor(colours.color(QPalette::Highlight));
    row->setCursor(Qt::PointingHandCursor);
    auto* texts = new QVBoxLayout(row);
    texts->setContentsMargins(14, 10, 14, 10);
    texts->setSpacing(2);
    cards::ElidedLabel* title = payoffPickerText(entry.title, 1, 15, 600, colours.color(QPalette::Text), row);
    title->setObjectName(QString(kForeshadowingPayoffRowTitleName));
    texts->addWidget(title);
    const QString thread = entry.thread.isEmpty() ? entry.summary : entry.thread;
    cards::ElidedLabel* line = payoffPickerText(
        l10n::textOf(QStringLiteral("foreshadowingThreadValue"), {{QStringLiteral("thread"), thread}}),
        kPayoffThreadLineLimit, 13, 400, colours.color(QPalette::PlaceholderText), row);
    line->setObjectName(QString(kForeshadowingPayoffRowThreadName));
    texts->addWidget(line);
    app::AppPanel* handle = &panel;
    // The index travels: an entry is no QVariant type.
    row->setOnTap([handle, index] { handle->close(QVariant(index)); });
    return row;
}

QWidget* payoffPickerContent(const std::vector<story::ForeshadowingEntry>& entries, const QPalette& colours,
                             app::AppPanel& panel) {
    auto* content = new QWidget;
    content->setObjectName(QString(kForeshadowingPayoffPickerName));
    content->setMaximumWidth(kForeshadowingPayoffPickerWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    if (entries.empty()) {
        auto* empty = new QLabel(l10n::textOf(QStringLiteral("foreshadowingPickPayoffEmpty")), content);
        empty->setObjectName(QString(kForeshadowingPayoffEmptyName));
        empty->setProperty("appText", QStringLiteral("bodySmall"));
        empty->setTextFormat(Qt::PlainText);
        empty->setWordWrap(true);
        column->addWidget(empty);
    } else {
        auto* scroll = new panels::ContentHeightScrollArea(content);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
        scroll->viewport()->setAutoFillBackground(false);
        auto* list = new QWidget(scroll);
        list->setAutoFillBackground(false);
        auto* rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(8);
        for (int index = 0; index < int(entries.size()); ++index) {
            rows->addWidget(payoffPickerRow(entries[std::size_t(index)], index, colours, panel, list));
        }
        rows->addStretch(1);
        scroll->setWidget(list);
        column->addWidget(scroll, 1);
    }

    auto* actions = new QHBoxLayout;
    actions->setContentsMargins(0, 0, 0, 0);
    actions->addStretch(1);
    auto* cancel = new QPushButton(l10n::textOf(QStringLiteral("foreshadowingCancel")), content);
    cancel->setObjectName(QString(kForeshadowingPayoffCancelName));
    cancel->setFlat(true);  // the theme's text button
    actions->addWidget(cancel);
    column->addLayout(actions);
    app::AppPanel* handle = &panel;
    QObject::connect(cancel, &QPushButton::clicked, content, [handle] { handle->close(); });
    return content;
}

}  // namespace

QCoro::Task<std::optional<story::ForeshadowingEntry>> showForeshadowingPayoffPicker(
    QWidget* anchor, std::vector<story::ForeshadowingEntry> entries) {
    const QPointer<QWidget> owner(anchor);
    if (owner.isNull()) co_return std::nullopt;
    const appearance::AppTheme* theme = appearance::AppTheme::current();
    const QPalette colours = theme != nullptr ? theme->palette() : owner->palette();

    app::AppPanelOptions options;
    options.form = app::AppPanelForm::Dialog;
    options.name = QStringLiteral("appPopover");
    options.contentKey = QString(kForeshadowingPayoffPickerName);
    options.showAlertTitle = true;
    options.title = l10n::textOf(QStringLiteral("foreshadowingPickPayoffTitle"));
    options.contentPadding = QMargins(24, 16, 24, 16);
    options.maxWidth = kForeshadowingPayoffPickerWidth + options.contentPadding.left() + options.contentPadding.right();
    options.palette = colours;
    const std::function<QWidget*(app::AppPanel&)> content = [entries, colours, owner](app::AppPanel& panel) -> QWidget* {
        QWidget* built = payoffPickerContent(entries, colours, panel);
        // The picker belongs to the editor that opened it: it goes, unanswered, with it.
        app::AppPanel* handle = &panel;
        QObject::connect(owner.data(), &QObject::destroyed, built, [handle] { handle->close(); });
        return built;
    };
    QCoro::Task<std::optional<QVariant>> opening = app::AppPanel::open(owner.data(), std::move(options), content);
    const std::optional<QVariant> answer = co_await opening;
    if (!answer || answer->typeId() != QMetaType::Int) co_return std::nullopt;
    const int index = answer->toInt();
    if (index < 0 || index >= int(entries.size())) co_return std::nullopt;
    co_return entries[std::size_t(index)];
}

}  // namespace quillory::chapter_page
