/*
 * Reads one lane of a story graph into a form, lets the user edit it and writes it back. The
 * constructor builds every view and then starts load(), which ends on either the failure text or
 * the form. save() checks the fields and hands trimmed copies to runSave(), which writes them and
 * asks the owner to close the page. loading_ and saving_ keep a save from starting too early or
 * twice. Both coroutines can outlive the page, so they hold a QPointer to it and test that after
 * their wait.
 */
#include "features/story_bible/presentation/library_bond_relationship_edit_page.h"

#include "core/json.h"
#include "core/uncaught_failure.h"
#include "features/story/data/bond_graph_store.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/data/story_repository.h"
#include "features/story_bible/presentation/library_bond_page_bars.h"
#include "l10n/localized_text.h"
#include "l10n/text_args.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/panels/panel_text.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quillory::story_bible {
namespace {

QLabel* relationshipFieldLabel(const QString& text, QWidget* parent) {
    return panels::panelLabel(text, 13, 600, cards::cardTheme().scheme().onSurfaceVariant, parent);
}

// The label starts hidden, and its hidden flag is the only record of whether the field is missing:
// typeMissing() and stateMissing() read it back.
QLabel* relationshipRequiredError(const QString& name, QWidget* parent) {
    QLabel* label = panels::panelLabel(l10n::textOf(QStringLiteral("bondMvp.requiredField")), 12, 400,
                                       cards::cardTheme().scheme().error, parent);
    label->setObjectName(name);
    label->hide();
    return label;
}

// An absent key and a value of another type both give an empty text, so a number such as 7 under
// the key leaves the field blank instead of throwing.
QString relationshipPayloadText(const json::Json& payload, const char* key) {
    const json::Json* value = json::presentMember(payload, key);
    return value != nullptr && value->is_string() ? json::toQString(value->get<std::string>()) : QString();
}

}  // namespace

LibraryBondRelationshipEditPage::LibraryBondRelationshipEditPage(LibraryBondRelationshipEditPageInputs inputs,
                                                                 QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)) {
    setObjectName(QStringLiteral("library-bond-relationship-edit-page"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bondPageTitleBar(l10n::textOf(QStringLiteral("bondMvp.editRelationship")), inputs_.onBack,
                                       QStringLiteral("library-bond-relationship-edit-bar"), this));
    body_ = addBondPageBody(column, this);

    failure_ = new QLabel(body_);
    failure_->setObjectName(QStringLiteral("library-bond-relationship-edit-failure"));
    // Error texts are shown literally, so characters that look like markup stay visible.
    failure_->setTextFormat(Qt::PlainText);
    failure_->setAlignment(Qt::AlignCenter);
    failure_->setWordWrap(true);
    body_->addWidget(failure_);

    form_ = new QWidget(body_);
    auto* fields = new QVBoxLayout(form_);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(6);
    fields->addWidget(relationshipFieldLabel(l10n::textOf(QStringLiteral("bondMvp.relationshipType")), form_));
    type_ = new QLineEdit(form_);
    type_->setObjectName(QStringLiteral("library-bond-relationship-type"));
    fields->addWidget(type_);
    typeError_ = relationshipRequiredError(QStringLiteral("library-bond-relationship-type-error"), form_);
    fields->addWidget(typeError_);
    fields->addWidget(relationshipFieldLabel(l10n::textOf(QStringLiteral("bondMvp.currentState")), form_));
    state_ = new QLineEdit(form_);
    state_->setObjectName(QStringLiteral("library-bond-relationship-state"));
    fields->addWidget(state_);
    stateError_ = relationshipRequiredError(QStringLiteral("library-bond-relationship-state-error"), form_);
    fields->addWidget(stateError_);
    fields->addWidget(relationshipFieldLabel(l10n::textOf(QStringLiteral("bondMvp.relationshipSummary")), form_));
    summary_ = new QPlainTextEdit(form_);
    summary_->setObjectName(QStringLiteral("library-bond-relationship-summary"));
    // Tab leaves the field instead of typing a tab character, which keeps the form usable from the
    // keyboard.
    summary_->setTabChangesFocus(true);
    summary_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The summary grows from three to six text lines, plus a fixed surround. With a document
    // margin of 4 the surround is 16 + 2 + 8 = 26 px, so 20 px lines give a height between 86 and
    // 146 px.
    const int line = summary_->fontMetrics().lineSpacing();
    const int chrome = 2 * 8 + 2 + int(2 * summary_->document()->documentMargin());
    summary_->setMinimumHeight(3 * line + chrome);
    summary_->setMaximumHeight(6 * line + chrome);
    fields->addWidget(summary_);
    fields->addStretch(1);
    body_->addWidget(form_);
    // textEdited fires for the user's typing but not for setText(), so an error goes away at the
    // first keystroke, even if the field is still blank. save() checks the content again.
    connect(type_, &QLineEdit::textEdited, typeError_, &QWidget::hide);
    connect(state_, &QLineEdit::textEdited, stateError_, &QWidget::hide);
    connect(type_, &QLineEdit::returnPressed, state_, [this] { state_->setFocus(Qt::TabFocusReason); });
    connect(state_, &QLineEdit::returnPressed, summary_, [this] { summary_->setFocus(Qt::TabFocusReason); });

    const BondPageSaveBar bar = bondPageSaveBar(QStringLiteral("library-bond-relationship-edit-save"), this);
    save_ = bar.save;
    // The ring is a child of the button and in no layout, so setSaving() has to place it by hand.
    busy_ = new controls::AppBusyIndicator(18, save_);
    busy_->hide();
    connect(save_, &QPushButton::clicked, this, [this] { save(); });
    column->addWidget(bar.bar);
    // This comes last because a QCoro task runs at once up to its first wait. Without a
    // repository, load() finishes inside this call and already uses the failure view and the save
    // button. loaded() is then emitted before the creator can connect to it, and isLoading() and
    // failure() give the result instead.
    spawnReported(load(), QStringLiteral("library-bond-relationship-edit"));
}

// isHidden() reports the label's own flag, so the answer holds even while the page itself is not
// on screen. isVisible() would be false there.
bool LibraryBondRelationshipEditPage::typeMissing() const { return !typeError_->isHidden(); }
bool LibraryBondRelationshipEditPage::stateMissing() const { return !stateError_->isHidden(); }

QString LibraryBondRelationshipEditPage::failure() const {
    return body_->currentWidget() == failure_ ? failure_->text() : QString();
}

QCoro::Task<void> LibraryBondRelationshipEditPage::load() {
    const QPointer<LibraryBondRelationshipEditPage> self(this);
    std::optional<database::StoryGraphNode> lane;
    std::optional<QString> failure;
    try {
        // Throwing here sends a missing repository down the same path as a failed read.
        if (!inputs_.repository) throw std::runtime_error("no story repository");
        QCoro::Task<story::StoryGraphBundle> reading = inputs_.repository->graphs().getGraphBundle(inputs_.graphId);
        // The page may close while the graph is read: nothing of it is read after the wait.
        const QString laneId = inputs_.laneId;
        const story::StoryGraphBundle bundle = co_await reading;
        // The loop runs to the end, so the last node with the id would win. If none matches, lane
        // stays empty and the form opens with blank fields.
        for (const database::StoryGraphNode& node : bundle.nodes) {
            if (node.id == laneId) lane = node;
        }
    } catch (const std::exception& error) {
        failure = l10n::ErrorText(error).text();
    }
    // The catch block above touches only locals, so this one test covers both a finished and a
    // failed read. Members may be used only after it.
    if (self.isNull()) co_return;
    loading_ = false;
    if (failure) {
        // Without the graph there is nothing to save into.
        failure_->setText(*failure);
        body_->setCurrentWidget(failure_);
        save_->setEnabled(false);
        Q_EMIT loaded();
        co_return;
    }
    if (lane) {
        std::optional<json::Json> payload = json::parse(lane->payloadJson);
        // A payload that does not parse, or parses to something other than an object, is treated
        // as an empty object, and the three fields come out blank.
        if (!payload || !payload->is_object()) payload = json::Json::object();
        type_->setText(relationshipPayloadText(*payload, "relationshipType"));
        state_->setText(relationshipPayloadText(*payload, "currentState"));
        summary_->setPlainText(relationshipPayloadText(*payload, "relationshipSummary"));
    }
    body_->setCurrentWidget(form_);
    type_->setFocus(Qt::OtherFocusReason);
    Q_EMIT loaded();
}

void LibraryBondRelationshipEditPage::setSaving(bool saving) {
    saving_ = saving;
    save_->setEnabled(!saving);
    save_->setIcon(saving ? QIcon() : bondPageCheckIcon());
    // The position is worked out on each call because the button may have changed size since the
    // last one. An 18 px ring in a 40 px wide button sits at x = (40 - 18) / 2 = 11.
    busy_->move((save_->width() - busy_->width()) / 2, (save_->height() - busy_->height()) / 2);
    busy_->setVisible(saving);
}

void LibraryBondRelationshipEditPage::save() {
    // A save needs the form on screen. After a failed read the failure view is current, so a
    // direct call to save() does nothing, even though it bypasses the disabled button.
    if (saving_ || loading_ || body_->currentWidget() != form_) return;
    const QString type = type_->text().trimmed();
    const QString state = state_->text().trimmed();
    // Both labels are set in one pass, so two blank fields show two errors and a filled field
    // loses its old one. Text made only of spaces is trimmed to empty and counts as missing. The
    // summary may be empty.
    if (type.isEmpty() || state.isEmpty()) {
        typeError_->setVisible(type.isEmpty());
        stateError_->setVisible(state.isEmpty());
        return;
    }
    spawnReported(runSave(type, state, summary_->toPlainText().trimmed()),
                  QStringLiteral("library-bond-relationship-edit"));
}

// The texts are taken by value because the coroutine keeps running after save() has returned and
// its locals are gone.
QCoro::Task<void> LibraryBondRelationshipEditPage::runSave(QString type, QString state, QString summary) {
    const QPointer<LibraryBondRelationshipEditPage> self(this);
    setSaving(true);
    // This copy keeps the repository alive through the write if the page is deleted meanwhile. It
    // is not null here: without a repository load() never shows the form, and save() stops before
    // this call.
    const std::shared_ptr<story::StoryRepository> repository = inputs_.repository;
    bool stored = false;
    try {
        QCoro::Task<void> writing =
            repository->bonds().updateBondCharacter(inputs_.laneId, type, state, summary, std::nullopt);
        co_await writing;
        stored = true;
    } catch (const std::exception& error) {
        // A page that has been closed reports nothing, because showError belongs to its inputs and
        // went with it.
        if (!self.isNull() && inputs_.showError) {
            inputs_.showError(l10n::textOf(QStringLiteral("bondMvp.saveFailed"),
                                           {{QStringLiteral("error"), l10n::ErrorText(error).text()}}));
        }
    }
    if (self.isNull()) co_return;
    // The button is restored before the signal and the close call, so listeners find the page
    // idle. After a failed write the page stays open with the user's text and can save again.
    setSaving(false);
    Q_EMIT saveFinished(stored);
    if (stored && inputs_.close) inputs_.close(true);
}

}  // namespace quillory::story_bible

#include "moc_library_bond_relationship_edit_page.cpp"
