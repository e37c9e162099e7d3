/*
 * Shows a single story event in an embedded form, which a button below the body saves. The
 * constructor builds a title bar, a stacked body and the save bar, then starts load(), which reads
 * the whole graph and picks the event out by id. Until then the body holds an empty message;
 * load() swaps in the form, or puts a not-found or failure text into the message, and emits
 * loaded() in both cases if the page still exists. The form arrives late, so save() does nothing
 * until form_ is set.
 */
#include "features/story_bible/presentation/library_bond_event_edit_page.h"

#include "core/uncaught_failure.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/presentation/bond_event_inspector_sheet.h"
#include "features/story_bible/presentation/library_bond_page_bars.h"
#include "l10n/localized_text.h"
#include "l10n/text_args.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quillory::story_bible {

LibraryBondEventEditPage::LibraryBondEventEditPage(LibraryBondEventEditPageInputs inputs, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)) {
    setObjectName(QStringLiteral("library-bond-event-edit-page"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bondPageTitleBar(l10n::textOf(QStringLiteral("bondMvp.editEvent")), inputs_.onBack,
                                       QStringLiteral("library-bond-event-edit-bar"), this));
    body_ = addBondPageBody(column, this);
    message_ = new QLabel(body_);
    message_->setObjectName(QStringLiteral("library-bond-event-edit-message"));
    message_->setTextFormat(Qt::PlainText);
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    message_->setProperty("appText", QStringLiteral("bodyMedium"));
    body_->addWidget(message_);
    const BondPageSaveBar bar = bondPageSaveBar(QStringLiteral("library-bond-event-edit-save"), this);
    save_ = bar.save;
    connect(save_, &QPushButton::clicked, this, [this] { save(); });
    column->addWidget(bar.bar);
    // Must stay last: a QCoro task starts running at once, and with no repository load() reaches
    // its end inside this call, using body_ and message_.
    spawnReported(load(), QStringLiteral("library-bond-event-edit"));
}

// The label stays in the stack behind the form, so the current widget decides here, not the
// label's text.
QString LibraryBondEventEditPage::message() const {
    return body_->currentWidget() == message_ ? message_->text() : QString();
}

void LibraryBondEventEditPage::save() {
    if (form_ != nullptr) spawnReported(form_->save(), QStringLiteral("library-bond-event-edit"));
}

QCoro::Task<void> LibraryBondEventEditPage::load() {
    const QPointer<LibraryBondEventEditPage> self(this);
    std::optional<database::StoryGraphNode> event;
    std::optional<QString> failure;
    try {
        // A missing repository is thrown so that it takes the same way to the message label as a
        // failed read.
        if (!inputs_.repository) throw std::runtime_error("no story repository");
        QCoro::Task<story::StoryGraphBundle> reading = inputs_.repository->graphs().getGraphBundle(inputs_.graphId);
        // The page may close while the graph is read: nothing of it is read after the wait.
        const QString eventId = inputs_.eventId;
        const story::StoryGraphBundle bundle = co_await reading;
        for (const database::StoryGraphNode& node : bundle.nodes) {
            if (node.id == eventId) event = node;
        }
    } catch (const std::exception& error) {
        failure = l10n::ErrorText(error).text();
    }
    // Members are used again only past this check; without it a closed page would be written to
    // after the wait.
    if (self.isNull()) co_return;
    loading_ = false;
    if (!event) {
        message_->setText(failure.value_or(l10n::textOf(QStringLiteral("bondMvp.eventNotFound"))));
        body_->setCurrentWidget(message_);
    } else {
        story::BondEventInspectorInputs form;
        form.repository = inputs_.repository;
        form.node = *event;
        form.showSaveButton = false;
        form.onSaved = [] {};
        // The wrapper allows inputs_.close to be empty: the form gets a callable close in either
        // case.
        form.close = [close = inputs_.close](bool saved) {
            if (close) close(saved);
        };
        form.showMessage = inputs_.showError;
        form_ = new story::BondEventInspectorSheet(std::move(form), body_);
        body_->addWidget(form_);
        body_->setCurrentWidget(form_);
    }
    Q_EMIT loaded();
}

}  // namespace quillory::story_bible

#include "moc_library_bond_event_edit_page.cpp"
