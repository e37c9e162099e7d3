/*
 * Builds two modal forms for graph nodes, one asking for a new node's title and one editing a
 * node's label and summary, and returns their answers from coroutines. Both take their panel
 * settings and button row from the same helpers, open an app panel over an anchor widget and wait
 * until it closes. Closing without a value means cancelled and comes back as no result. The title
 * form passes its text through the panel's close value, while the inspector closes with a plain
 * true and leaves its answer in shared storage. The two label functions turn stored type and
 * source keys into localized badge text.
 */
#include "features/library/presentation/library_graph_node_dialogs.h"

#include "core/text.h"
#include "features/library/presentation/library_work_badge.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_theme.h"
#include "shell/app_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace quillory::library {

namespace {

constexpr int kInspectorWidth = 460;
const QMargins kDialogPadding(24, 8, 24, 20);

// The width passed in is that of the content alone, so the side padding is added to get the
// panel's limit: 460 gives 460 + 24 + 24 = 508, and 360 gives 408. Without the addition the
// padding would eat into the inspector's fixed-width body.
app::AppPanelOptions dialogOptions(const QString& key, const QString& title, int contentWidth) {
    app::AppPanelOptions options;
    options.form = app::AppPanelForm::Dialog;
    options.name = QStringLiteral("appPopover");
    options.contentKey = key;
    options.showAlertTitle = true;
    options.title = title;
    options.contentPadding = kDialogPadding;
    options.maxWidth = contentWidth + kDialogPadding.left() + kDialogPadding.right();
    // With no current theme the palette keeps the default of the options.
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) options.palette = theme->palette();
    return options;
}

// A right-aligned row of a flat cancel and a filled submit button.
QPushButton* addButtons(QVBoxLayout* column, app::AppPanel& panel, const QString& submitText,
                        const QString& submitName) {
    // Cancel is wired here and closes the panel without a value, which both dialogs read as no
    // answer. Submit comes back unconnected, because what it has to collect differs per form; the
    // caller must connect it.
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    auto* cancel = new QPushButton(l10n::textOf(QStringLiteral("cancel")));
    cancel->setObjectName(QStringLiteral("graph-dialog-cancel"));
    cancel->setFlat(true);
    auto* submit = new QPushButton(submitText);
    submit->setObjectName(submitName);
    submit->setDefault(true);
    row->addWidget(cancel);
    row->addWidget(submit);
    column->addLayout(row);
    app::AppPanel* handle = &panel;
    QObject::connect(cancel, &QPushButton::clicked, cancel, [handle] { handle->close(); });
    return submit;
}

}  // namespace

// Gives the typed title, or none when the anchor is null or the panel closes without a value. The
// text is passed on as typed, neither trimmed nor checked, so submitting an empty field yields an
// empty string, which is not the same as none; the caller has to tell the two apart.
QCoro::Task<std::optional<QString>> showGraphNodeAddDialog(QWidget* anchor) {
    const QPointer<QWidget> owner(anchor);
    if (owner.isNull()) co_return std::nullopt;
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const std::function<QWidget*(app::AppPanel&)> content = [texts, owner](app::AppPanel& panel) -> QWidget* {
        auto* body = new QWidget;
        body->setObjectName(QStringLiteral("graph-add-node-dialog"));
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(16);
        auto* field = new QLineEdit;
        field->setObjectName(QStringLiteral("graph-add-node-title"));
        field->setPlaceholderText(texts.designGraphNewNodeTitle());
        column->addWidget(field);
        QPushButton* submit = addButtons(column, panel, texts.designGraphAddNode(), QStringLiteral("graph-add-node-submit"));
        app::AppPanel* handle = &panel;
        // Shared by the button and the Return key, so both submit the same text.
        const auto close = [handle, field] { handle->close(field->text()); };
        QObject::connect(submit, &QPushButton::clicked, body, close);
        QObject::connect(field, &QLineEdit::returnPressed, body, close);
        // The form must not outlive the widget it was opened for. With the body as context, the
        // connection ends when the form is destroyed, so the panel pointer isn't used after that.
        QObject::connect(owner.data(), &QObject::destroyed, body, [handle] { handle->close(); });
        field->setFocus();
        return body;
    };
    QCoro::Task<std::optional<QVariant>> opening = app::AppPanel::open(
        owner.data(), dialogOptions(QStringLiteral("graph-add-node"), texts.designGraphAddNode(), 360), content);
    const std::optional<QVariant> closed = co_await opening;
    if (!closed || !closed->isValid()) co_return std::nullopt;
    co_return closed->toString();
}

QString graphInspectorTypeLabel(const QString& nodeType) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    return nodeType == QStringLiteral("chapter_beat") ? texts.designGraphInspectorNodeTypeChapterBeat()
                                                      : texts.designGraphInspectorNodeTypeDefault();
}

// An unknown or empty source falls through to the manual label.
QString graphInspectorSourceLabel(const QString& source) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    if (source == QStringLiteral("derived")) return texts.designGraphInspectorSourceDerived();
    if (source == QStringLiteral("accepted_suggestion")) return texts.designGraphInspectorSourceAcceptedSuggestion();
    if (source == QStringLiteral("block")) return texts.designGraphInspectorSourceBlock();
    return texts.designGraphInspectorSourceManual();
}

// The fields are taken by value because the coroutine is suspended while the panel is open, when a
// caller's temporary would be gone.
QCoro::Task<std::optional<GraphNodeInspectorResult>> showGraphNodeInspectorDialog(QWidget* anchor,
                                                                                  GraphNodeInspectorFields fields) {
    const QPointer<QWidget> owner(anchor);
    if (owner.isNull()) co_return std::nullopt;
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    // The answer travels beside the panel as two texts.
    const auto answer = std::make_shared<std::optional<GraphNodeInspectorResult>>();
    const std::function<QWidget*(app::AppPanel&)> content = [texts, fields, owner,
                                                             answer](app::AppPanel& panel) -> QWidget* {
        auto* body = new QWidget;
        body->setObjectName(QStringLiteral("graph-inspector"));
        body->setFixedWidth(kInspectorWidth);
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        QStringList badges{texts.designGraphInspectorNodeType(graphInspectorTypeLabel(fields.nodeType)),
                           texts.designGraphInspectorSource(graphInspectorSourceLabel(fields.source))};
        // The badge shows the chapter's id, not its title.
        if (fields.chapterId) badges << texts.designGraphInspectorChapter(*fields.chapterId);
        if (fields.hasBlock) badges << texts.designGraphNodeBlockBadge();
        auto* strip = new LibraryBadgeStrip(badges);
        strip->setObjectName(QStringLiteral("graph-inspector-badges"));
        column->addWidget(strip);

        auto* labelCaption = new QLabel(texts.designGraphInspectorLabelField());
        auto* label = new QLineEdit(fields.label);
        label->setObjectName(QStringLiteral("graph-inspector-label"));
        labelCaption->setBuddy(label);
        column->addWidget(labelCaption);
        column->addWidget(label);
        auto* summaryCaption = new QLabel(texts.designGraphInspectorSummaryField());
        auto* summary = new QPlainTextEdit(fields.summary);
        summary->setObjectName(QStringLiteral("graph-inspector-summary"));
        // Sizes the editor by its font, from three to five text lines plus 12 pixels: a line
        // spacing of 16 gives 60 to 92. Longer summaries scroll.
        const int line = summary->fontMetrics().lineSpacing();
        summary->setMinimumHeight(line * 3 + 12);
        summary->setMaximumHeight(line * 5 + 12);
        summaryCaption->setBuddy(summary);
        column->addWidget(summaryCaption);
        column->addWidget(summary);

        QPushButton* save = addButtons(column, panel, l10n::textOf(QStringLiteral("save")),
                                       QStringLiteral("graph-inspector-save"));
        app::AppPanel* handle = &panel;
        QObject::connect(save, &QPushButton::clicked, body, [handle, label, summary, answer] {
            const QString trimmed = text::trimmed(label->text());
            // A label of nothing but whitespace leaves the form open with nothing stored. The
            // summary has no such check and may be saved empty.
            if (trimmed.isEmpty()) return;
            *answer = GraphNodeInspectorResult{trimmed, text::trimmed(summary->toPlainText())};
            // The answer has to be stored before this call, since closing is what lets the waiting
            // coroutine go on and read it.
            handle->close(true);
        });
        QObject::connect(owner.data(), &QObject::destroyed, body, [handle] { handle->close(); });
        label->setFocus();
        return body;
    };
    QCoro::Task<std::optional<QVariant>> opening =
        app::AppPanel::open(owner.data(), dialogOptions(QStringLiteral("graph-inspector-dialog"),
                                                        texts.designGraphInspectorDialogTitle(), kInspectorWidth),
                            content);
    const std::optional<QVariant> closed = co_await opening;
    // An invalid value converts to false, so a cancel that arrives as an empty QVariant also ends
    // here, before the answer is read.
    if (!closed || !closed->toBool()) co_return std::nullopt;
    std::optional<GraphNodeInspectorResult> result = *answer;
    co_return result;
}

}  // namespace quillory::library
