/*
 * Builds the form that edits a lane's type, state and summary, and the coroutine that shows it in
 * an app sheet and turns the way it closed into an optional bool. Saving trims the texts, stops at
 * an empty required one, and otherwise awaits the store with the controls disabled. The widget can
 * be destroyed during that await, so a shared alive flag decides whether its members may still be
 * touched. The outcome goes through the close callback to the host panel, and its close value
 * becomes the coroutine's result.
 */
#include "features/story/presentation/bond_relationship_inspector_sheet.h"

#include "core/text.h"
#include "core/uncaught_failure.h"
#include "features/story/application/bond_workspace_text.h"
#include "features/story/data/bond_graph_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/presentation/graph_sheet_form.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/panels/panel_text.h"
#include "shell/app_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace quillory::story {
namespace {

const QString kTag = QStringLiteral("bond-relationship-inspector");
constexpr int kFieldLimit = 32767;

QString cancelText() {
    return bondWorkspaceText(QStringLiteral("bondWorkspace.cancel"), QStringLiteral("Cancel"), QStringLiteral("取消"));
}

// A required line: its label, the field and the error line below it.
QLabel* addRequiredField(QVBoxLayout* column, const char* labelKey, QLineEdit* field, const QString& errorName) {
    // The field must already have its parent, since the label and the error line are created under
    // that same widget.
    QWidget* form = field->parentWidget();
    QLabel* error = panels::panelLabel(sheetText("bondMvp.requiredField"), 12, 400,
                                       cards::cardTheme().scheme().error, form);
    error->setObjectName(errorName);
    // Hidden until setErrors shows it. A hidden widget takes no room in a Qt layout, so the form
    // grows by this line only while it is marked.
    error->hide();
    auto* group = new QVBoxLayout;
    group->setSpacing(4);
    group->addWidget(sheetFieldLabel(sheetText(labelKey), form));
    group->addWidget(field);
    group->addWidget(error);
    column->addLayout(group);
    return error;
}

}  // namespace

BondRelationshipInspectorSheet::BondRelationshipInspectorSheet(BondRelationshipInspectorInputs inputs,
                                                               std::function<void(bool)> close, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)), close_(std::move(close)) {
    setObjectName(QStringLiteral("bond-relationship-inspector"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* scroll = new QScrollArea(this);
    // The form is resized with the viewport and scrolls when it is too tall. The action row is
    // laid out outside the scroll area, so it stays in view.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* form = new QWidget;
    form_ = form;
    form->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(16, 4, 16, 12);
    column->setSpacing(14);

    type_ = sheetLineField(QStringLiteral("bond-inspector-type"), inputs_.relationshipType, {}, kFieldLimit, form);
    typeError_ = addRequiredField(column, "bondMvp.relationshipType", type_, QStringLiteral("bond-inspector-type-error"));
    state_ = sheetLineField(QStringLiteral("bond-inspector-state"), inputs_.currentState, {}, kFieldLimit, form);
    stateError_ =
        addRequiredField(column, "bondMvp.currentState", state_, QStringLiteral("bond-inspector-state-error"));
    summary_ = sheetTextArea(QStringLiteral("bond-inspector-summary"), inputs_.relationshipSummary, {}, 3, 6, 1 << 20,
                             form);
    addSheetField(column, sheetText("bondMvp.relationshipSummary"), summary_);
    column->addStretch(1);
    // The form had no parent until here; the scroll area now owns it. Qt wants the layout in place
    // before this call, so it comes after the fields.
    scroll->setWidget(form);
    outer->addWidget(scroll, 1);
    // Any edit takes that field's mark away.
    connect(type_, &QLineEdit::textEdited, this, [this] { typeError_->hide(); });
    connect(state_, &QLineEdit::textEdited, this, [this] { stateError_->hide(); });
    // Return walks from the type to the state to the summary and does not save.
    connect(type_, &QLineEdit::returnPressed, state_, [this] { state_->setFocus(); });
    connect(state_, &QLineEdit::returnPressed, summary_, [this] { summary_->setFocus(); });

    auto* actions = new QHBoxLayout;
    actions->setContentsMargins(16, 0, 16, 12);
    actions->setSpacing(8);
    actions->addStretch(1);
    cancel_ = new QPushButton(cancelText(), this);
    cancel_->setObjectName(QStringLiteral("bond-inspector-cancel"));
    cancel_->setFlat(true);  // the theme's text button
    connect(cancel_, &QPushButton::clicked, this, [this] {
        if (close_) close_(false);
    });
    actions->addWidget(cancel_);
    submit_ = new QPushButton(sheetText("bondMvp.save"), this);
    submit_->setObjectName(QStringLiteral("bond-inspector-save"));
    submit_->setMinimumSize(96, 40);
    // The button gets a layout of its own so that the indicator sits centred on it, where the
    // label was; setSaving swaps the two.
    auto* inside = new QHBoxLayout(submit_);
    inside->setContentsMargins(0, 0, 0, 0);
    busy_ = new controls::AppBusyIndicator(18, submit_);
    busy_->hide();
    inside->addWidget(busy_, 0, Qt::AlignCenter);
    connect(submit_, &QPushButton::clicked, this, [this] { spawnReported(save(), kTag); });
    actions->addWidget(submit_);
    outer->addLayout(actions);
    // Focus given to the sheet as a whole lands in the type field.
    setFocusProxy(type_);
}

// A running save holds its own pointer to this flag, so it can still read false after the widget
// is gone.
BondRelationshipInspectorSheet::~BondRelationshipInspectorSheet() { *alive_ = false; }

QSize BondRelationshipInspectorSheet::sizeHint() const {
    // At least 480 wide, and tall enough for the form, the button and 16 more: a form hint of 400
    // by 300 with a button hint 40 high gives 480 by 356.
    const QSize inner = form_->sizeHint();
    return {std::max(inner.width(), 480), inner.height() + submit_->sizeHint().height() + 16};
}

// isHidden reads the mark itself. isVisible would also be false while a parent is not shown, as
// before the sheet is on screen.
bool BondRelationshipInspectorSheet::showsTypeError() const { return !typeError_->isHidden(); }

bool BondRelationshipInspectorSheet::showsStateError() const { return !stateError_->isHidden(); }

// Sets both marks together, so a field that has been filled since the last attempt loses its old
// one.
void BondRelationshipInspectorSheet::setErrors(bool type, bool state) {
    typeError_->setVisible(type);
    stateError_->setVisible(state);
}

void BondRelationshipInspectorSheet::setSaving(bool saving) {
    saving_ = saving;
    for (QWidget* control : std::initializer_list<QWidget*>{type_, state_, summary_, cancel_, submit_}) {
        control->setEnabled(!saving);
    }
    submit_->setText(saving ? QString() : sheetText("bondMvp.save"));
    busy_->setVisible(saving);
}

QCoro::Task<void> BondRelationshipInspectorSheet::save() {
    if (saving_) co_return;
    const QString type = text::trimmed(type_->text());
    const QString state = text::trimmed(state_->text());
    // The check and the write use the same trimmed texts. With a type but no state, only the state
    // is marked.
    if (type.isEmpty() || state.isEmpty()) {
        setErrors(type.isEmpty(), state.isEmpty());
        co_return;
    }
    setSaving(true);
    const QString summary = text::trimmed(summary_->toPlainText());
    // These copies live in the coroutine frame, so the write does not depend on the widget, and
    // the repository is held until it ends.
    const QString nodeId = inputs_.nodeId;
    const std::shared_ptr<StoryRepository> repository = inputs_.repository;
    const std::shared_ptr<bool> alive = alive_;
    std::optional<QString> failure;
    try {
        // No source chapter: a chapter the lane had stored is removed.
        QCoro::Task<void> saving = repository->bonds().updateBondCharacter(nodeId, type, state, summary, std::nullopt);
        co_await saving;
    } catch (const std::exception& error) {
        // The failure is only noted here, so both outcomes pass the alive check below before
        // anything touches the widget.
        failure = l10n::ErrorText(error).text();
    }
    // When the sheet went away during the write, neither close nor the message is called.
    if (!*alive) co_return;
    if (!failure) {
        // Closing may destroy this widget and close_ with it, so a local copy is called and the
        // flag is read again afterwards.
        const std::function<void(bool)> close = close_;
        if (close) close(true);
        if (*alive) setSaving(false);
        co_return;
    }
    if (inputs_.showMessage) {
        inputs_.showMessage(l10n::textOf(QStringLiteral("bondMvp.saveFailed"), {{QStringLiteral("error"), *failure}}));
    }
    // The message callback runs foreign code, hence another look at the flag before the controls
    // come back.
    if (*alive) setSaving(false);
}

// The state, summary, type and node id are all QString, so the compiler will not notice swapped
// arguments; keep this order at the call.
QCoro::Task<std::optional<bool>> showBondRelationshipInspectorSheet(
    QWidget* context, QString currentState, QString relationshipSummary, QString relationshipType, QString nodeId,
    std::shared_ptr<StoryRepository> repository, std::function<void(const QString&)> showMessage) {
    const QPointer<QWidget> owner(context);
    if (owner.isNull()) co_return std::nullopt;
    const app::AppSurfaceContext surface = app::AppSurfaceContext::of(owner.data());
    const double fraction = app::appSheetContentHeightFraction(surface);
    app::AppSheetConfig config;
    config.title = sheetText("bondMvp.editRelationship");
    config.showHeader = true;
    config.maxWidth = 640;
    config.showDragHandle = true;
    // Equal minimum and maximum fractions fix the sheet's height.
    config.minHeightFraction = fraction;
    config.maxHeightFraction = fraction;
    config.contentKey = QStringLiteral("bond-inspector-sheet");
    config.isDismissible = true;
    config.enableDrag = true;
    config.contentTopPadding = 12;
    // The fields are named because the parameters come in a different order. The content callback
    // shares this one set and copies it into the sheet it builds.
    const auto held = std::make_shared<BondRelationshipInspectorInputs>(
        BondRelationshipInspectorInputs{.repository = std::move(repository),
                                        .nodeId = std::move(nodeId),
                                        .relationshipType = std::move(relationshipType),
                                        .currentState = std::move(currentState),
                                        .relationshipSummary = std::move(relationshipSummary),
                                        .showMessage = std::move(showMessage)});
    const app::AppPanelContent content = [held](app::AppPanel& panel) -> QWidget* {
        app::AppPanel* handle = &panel;
        return new BondRelationshipInspectorSheet(*held, [handle](bool saved) { handle->close(saved); });
    };
    QCoro::Task<std::optional<QVariant>> shown = app::AppSheet::show(surface, std::move(config), content);
    const std::optional<QVariant> closed = co_await shown;
    // No value or an invalid one means dismissed. Cancel closes with a valid false, so the two
    // stay distinct for the caller.
    if (!closed || !closed->isValid()) co_return std::nullopt;
    co_return closed->toBool();
}

}  // namespace quillory::story

#include "moc_bond_relationship_inspector_sheet.cpp"
