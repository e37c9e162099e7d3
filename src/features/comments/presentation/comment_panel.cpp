/*
 * Shows the comments of one target and lets the user write, reply, edit, like, report and delete.
 * The constructor builds the widgets, restores a kept draft and starts load(), which fills the
 * thread model; the delegate paints the rows, and clicks on the list's viewport are mapped back to
 * actions. Each action runs as a coroutine against the repository and, after its await, checks
 * that the panel still exists before touching a member. refresh() and refreshComposer() derive
 * what is visible from the state fields, so code that changes those fields calls them afterwards.
 */
#include "features/comments/presentation/comment_panel.h"

#include "core/text.h"
#include "core/uncaught_failure.h"
#include "features/comments/application/comment_draft_book.h"
#include "features/comments/presentation/comment_thread_model.h"
#include "features/comments/presentation/comment_tile_delegate.h"
#include "features/social_core/domain/social_api_exception.h"
#include "features/social_core/domain/social_error_presenter.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/composer_sent_text.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/forms/form_input_rules.h"
#include "shared/panels/panel_text.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace quillory::comments {
namespace {

const appearance::AppColorScheme& scheme() { return cards::cardTheme().scheme(); }

// Plain text format makes markup in a text, such as an author's name in the mode line, show as
// typed instead of being rendered.
QLabel* plainLabel(const QString& text, int pixelSize, int weight, const QColor& colour, const QString& name,
                   QWidget* parent) {
    QLabel* label = panels::panelLabel(text, pixelSize, weight, colour, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// The height of a text field of the given visible lines. The text edit counts its last line as
// shown only with one more margin and a pixel below it; short of that it offers a scroll bar.
int fieldHeight(const QPlainTextEdit* field, int lines) {
    // With a line spacing of 16 and a document margin of 4, two lines give 2 * 16 + 18 + 3 * 4 + 1
    // = 63 pixels. The margin is rounded up so that a fractional one does not leave the field
    // short.
    const int margin = int(std::ceil(field->document()->documentMargin()));
    return lines * field->fontMetrics().lineSpacing() + 2 * (8 + 1) + 3 * margin + 1;
}

}  // namespace

// The tone picks the label's colour here and the background in paintEvent. The button stays hidden
// until setAction gives it both a label and a function.
CommentBanner::CommentBanner(Tone tone, const QString& objectName, QWidget* parent) : QWidget(parent), tone_(tone) {
    setObjectName(objectName);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(6);
    label_ = plainLabel({}, 12, 400, tone == Tone::error ? scheme().error : scheme().onSurfaceVariant,
                        objectName + QStringLiteral("-text"), this);
    column->addWidget(label_);
    button_ = new QPushButton(this);
    button_->setObjectName(objectName + QStringLiteral("-action"));
    button_->setFlat(true);
    button_->hide();
    column->addWidget(button_, 0, Qt::AlignLeft);
    // The handler reads action_ at the time of the click, so setAction can replace the action
    // without connecting again.
    connect(button_, &QPushButton::clicked, this, [this] {
        if (action_) action_();
    });
}

void CommentBanner::setText(const QString& text) { label_->setText(text); }
QString CommentBanner::text() const { return label_->text(); }

// An empty label or an empty function hides the button, which is how refreshComposer takes the
// login action away. The visibility test reads action_ and not the parameter, which has been moved
// from by then.
void CommentBanner::setAction(const QString& label, std::function<void()> action) {
    action_ = std::move(action);
    button_->setText(label);
    button_->setVisible(!label.isEmpty() && action_);
}

void CommentBanner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tone_ == Tone::error ? appearance::withAlpha(scheme().error, 0.12)
                                          : scheme().surfaceContainerHigh);
    painter.drawRoundedRect(rect(), 8, 8);
}

// The order matters towards the end: the text handler is connected before the draft is restored,
// so restored text passes through the same limit, counter and height steps as typed text. The
// first load starts last, when all widgets it touches exist.
CommentPanel::CommentPanel(CommentPanelOptions options, CommentPanelServices services, QWidget* parent)
    : QWidget(parent), options_(std::move(options)), services_(std::move(services)) {
    setObjectName(QStringLiteral("comment-panel"));
    // runDelete calls confirm without testing it, so it must be filled in here.
    if (!services_.confirm) services_.confirm = app::confirmAppAction;
    model_ = new CommentThreadModel(this);
    model_->setHasHeader(options_.header != nullptr);
    // The height callback below holds the header through a QPointer and reports 0 once it is gone.
    // A header whose heightForWidth gives nothing above 0, as for a widget without
    // height-for-width, is measured by its size hint.
    QPointer<QWidget> header(options_.header);
    delegate_ = new CommentTileDelegate(
        *model_,
        [this](const CommentEntry& entry) {
            // The repository is asked again each time a row's rights are needed, so a login or
            // logout takes effect without a new delegate. Row heights depend on the answer, which
            // is why refresh() drops the cached ones.
            const CommentRepository& source = *options_.repository;
            const CommentRepositoryCapabilities capabilities = source.describeCapabilities();
            CommentTileRights rights;
            rights.canLike = source.canLike();
            rights.canReply = capabilities.canCompose;
            rights.canEdit = source.canEdit(entry);
            rights.canDelete = source.canDelete(entry);
            rights.canReport = source.canReport();
            rights.jumpsToSource = capabilities.jumpsToSource;
            return rights;
        },
        [header](int width) { return header ? header->heightForWidth(width) > 0 ? header->heightForWidth(width)
                                                                               : header->sizeHint().height()
                                            : 0; },
        this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 12, 0, options_.embedded ? 8 : 20);
    column->setSpacing(0);
    // Wraps a widget in a holder that adds the side margins. The holder becomes the widget's
    // parent, and the column takes over the holder when it is added.
    const auto sided = [](QWidget* widget) {
        auto* holder = new QWidget;
        auto* line = new QVBoxLayout(holder);
        line->setContentsMargins(16, 0, 16, 0);
        line->addWidget(widget);
        return holder;
    };
    if (options_.header == nullptr) {
        title_ = plainLabel(options_.strings.panelTitle, 17, 700, scheme().onSurface, QStringLiteral("comment-panel-title"),
                            this);
        column->addWidget(sided(title_));
    }
    errorBanner_ = new CommentBanner(CommentBanner::Tone::error, QStringLiteral("comment-panel-error"), this);
    // The holder carries the gap above the banner, so it is shown and hidden as a whole; a hidden
    // banner in a visible holder would still take up space.
    QWidget* errorHolder = sided(errorBanner_);
    errorHolder->setContentsMargins(0, 10, 0, 0);
    errorHolder->setObjectName(QStringLiteral("comment-panel-error-holder"));
    column->addWidget(errorHolder);
    errorHolder->hide();
    if (options_.header == nullptr) column->addSpacing(12);

    stack_ = new QStackedWidget(this);
    loadingPage_ = new QWidget(stack_);
    auto* loadingColumn = new QVBoxLayout(loadingPage_);
    loadingColumn->addStretch(1);
    loadingColumn->addWidget(new controls::AppBusyIndicator(28, loadingPage_), 0, Qt::AlignCenter);
    loadingColumn->addStretch(1);
    loadingPage_->setMinimumHeight(options_.header != nullptr ? 220 : 0);
    emptyPage_ = new QWidget(stack_);
    emptyPage_->setObjectName(QStringLiteral("comment-panel-empty"));
    auto* emptyColumn = new QVBoxLayout(emptyPage_);
    emptyColumn->setContentsMargins(16, options_.header != nullptr ? 24 : 0, 16, 0);
    emptyColumn->addStretch(1);
    QLabel* emptyTitle = plainLabel(options_.strings.emptyTitle, 15, 700, scheme().onSurface,
                                    QStringLiteral("comment-panel-empty-title"), emptyPage_);
    emptyTitle->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(emptyTitle);
    emptyColumn->addSpacing(8);
    QLabel* emptyText = plainLabel(options_.strings.emptyDescription, 13, 400, scheme().onSurfaceVariant,
                                   QStringLiteral("comment-panel-empty-description"), emptyPage_);
    emptyText->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(emptyText);
    emptyColumn->addStretch(1);
    list_ = new QListView(stack_);
    list_->setObjectName(QStringLiteral("comment-panel-list"));
    list_->setModel(model_);
    list_->setItemDelegate(delegate_);
    list_->setFrameShape(QFrame::NoFrame);
    // Rows are painted and have no widgets of their own apart from the header, so selection and
    // focus are switched off and clicks are handled in eventFilter.
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setResizeMode(QListView::Adjust);
    // Rows are laid out a batch at a time: the first frame waits for the first rows' text, not all of it.
    list_->setLayoutMode(QListView::Batched);
    list_->setBatchSize(50);
    list_->setMouseTracking(true);
    list_->viewport()->setAutoFillBackground(false);
    list_->viewport()->installEventFilter(this);
    stack_->addWidget(loadingPage_);
    stack_->addWidget(emptyPage_);
    stack_->addWidget(list_);
    column->addWidget(stack_, 1);
    // The panel owns the header from here on. placeHeader later moves it into a page or into the
    // list's first row.
    if (options_.header != nullptr) options_.header->setParent(this);

    composer_ = new QWidget(this);
    composer_->setObjectName(QStringLiteral("comment-panel-composer"));
    auto* composerColumn = new QVBoxLayout(composer_);
    composerColumn->setContentsMargins(16, 8, 16, 0);
    composerColumn->setSpacing(6);
    infoBanner_ = new CommentBanner(CommentBanner::Tone::info, QStringLiteral("comment-panel-info"), composer_);
    composerColumn->addWidget(infoBanner_);
    form_ = new QWidget(composer_);
    form_->setObjectName(QStringLiteral("comment-panel-form"));
    formColumn_ = new QVBoxLayout(form_);
    formColumn_->setContentsMargins(0, 0, 0, 0);
    formColumn_->setSpacing(6);
    modeLine_ = plainLabel({}, 12, 500, scheme().primary, QStringLiteral("comment-panel-mode"), form_);
    formColumn_->addWidget(modeLine_);
    field_ = new QPlainTextEdit(form_);
    field_->setObjectName(QStringLiteral("comment-panel-field"));
    field_->setTabChangesFocus(true);
    field_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    counter_ = plainLabel({}, 11, 400, scheme().onSurfaceVariant, QStringLiteral("comment-panel-counter"), form_);
    counter_->setAlignment(Qt::AlignRight);
    fieldError_ = plainLabel({}, 12, 400, scheme().error, QStringLiteral("comment-panel-field-error"), form_);
    cancel_ = new QPushButton(CommentCopy::cancel(), form_);
    cancel_->setObjectName(QStringLiteral("comment-panel-cancel"));
    cancel_->setFlat(true);
    submit_ = new QPushButton(form_);
    submit_->setObjectName(QStringLiteral("comment-panel-submit"));
    submit_->setMinimumHeight(42);
    // The indicator sits on the button without a layout. Its size of 18 is used again wherever it
    // is centred, in refreshComposer and resizeEvent, and has to change there too.
    auto* busy = new controls::AppBusyIndicator(18, submit_);
    busy->setColour(scheme().onPrimary);
    submitBusy_ = busy;
    submitBusy_->hide();
    // Both rows start without widgets. refreshComposer moves the one field and the one submit
    // button between them, so text, cursor and undo history survive a change of form.
    compactRow_ = new QWidget(form_);
    new QHBoxLayout(compactRow_);
    compactRow_->layout()->setContentsMargins(0, 0, 0, 0);
    fullRow_ = new QWidget(form_);
    new QVBoxLayout(fullRow_);
    fullRow_->layout()->setContentsMargins(0, 0, 0, 0);
    fullRow_->layout()->setSpacing(4);
    footRow_ = new QWidget(form_);
    auto* foot = new QHBoxLayout(footRow_);
    foot->setContentsMargins(0, 0, 0, 0);
    foot->addStretch(1);
    formColumn_->addWidget(compactRow_);
    formColumn_->addWidget(fullRow_);
    formColumn_->addWidget(footRow_);
    composerColumn->addWidget(form_);
    column->addWidget(composer_);

    connect(field_, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = field_->toPlainText();
        // Local annotations have no length limit; other targets are cut to kMaxLength as the user
        // types or pastes.
        if (options_.target.kind != CommentTargetKind::localWork) {
            const qsizetype head = forms::FormInputRules::visibleHead(text, kMaxLength);
            if (head < text.size()) {
                // Setting the cut text fires textChanged again. That nested run updates the
                // counter, the height and the draft, so this one puts the cursor at the end and
                // returns.
                field_->setPlainText(text.left(head));
                field_->moveCursor(QTextCursor::End);
                return;
            }
        }
        counter_->setText(QString::number(forms::FormInputRules::visibleLength(text)) + QStringLiteral(" / ") +
                          QString::number(kMaxLength));
        fitField();
        keepDraft();
        // An error about the length no longer fits once the text has changed. Refreshing just in
        // this case spares the whole composer an update on each key press.
        if (composerError_) {
            composerError_.reset();
            refreshComposer();
        }
    });
    connect(submit_, &QPushButton::clicked, this, &CommentPanel::submit);
    connect(cancel_, &QPushButton::clicked, this, &CommentPanel::cancelComposing);
    // No text change has happened yet, so the counter needs its first value by hand; a restored
    // draft then replaces it.
    counter_->setText(QStringLiteral("0 / ") + QString::number(kMaxLength));
    restoreDraft();
    refresh();
    reload();
}

CommentPanel::~CommentPanel() = default;

// Stores the text together with the edit and reply marks, so a reopened panel goes on in the same
// mode. It runs on each text change and has to be called by hand when just the marks change.
void CommentPanel::keepDraft() const {
    if (!services_.drafts) return;
    services_.drafts->keep(options_.target,
                           CommentDraft{field_->toPlainText(), editingId_, replyParentId_, replyToUserId_, replyingToName_});
}

void CommentPanel::restoreDraft() {
    if (!services_.drafts) return;
    const std::optional<CommentDraft> draft = services_.drafts->draftFor(options_.target);
    if (!draft) return;
    // The marks are set before the text, because setPlainText triggers keepDraft. In the other
    // order the draft would be saved again without its marks, and a reply would come back as a new
    // comment.
    editingId_ = draft->editingId;
    replyParentId_ = draft->replyParentId;
    replyToUserId_ = draft->replyToUserId;
    replyingToName_ = draft->replyingToName;
    refreshComposer();
    field_->setPlainText(draft->text);
    field_->moveCursor(QTextCursor::End);
}

// The task is started and not awaited, so the caller goes on at once; the end of the load is
// announced by settled().
void CommentPanel::reload() { spawnReported(load(), QStringLiteral("comment-panel-load")); }

QString CommentPanel::resolveError(const std::exception_ptr& error) const {
    // The exception is rethrown to find its type. A SocialApiException gets the presenter's line;
    // anything else falls through the empty handler to the general text.
    try {
        std::rethrow_exception(error);
    } catch (const social::SocialApiException& failure) {
        return social::SocialErrorPresenter::present(failure).line();
    } catch (...) {
    }
    return CommentCopy::actionFailed();
}

// Passing no error clears the banner. Its parent is the holder built in the constructor, so the
// banner must stay directly inside that holder.
void CommentPanel::setError(std::optional<QString> error) {
    error_ = std::move(error);
    errorBanner_->setText(error_.value_or(QString()));
    errorBanner_->parentWidget()->setVisible(error_.has_value());
}

// Replaces the listed entries with a fresh answer. When the request fails, the entries from the
// last good load stay in the model and the error appears above them.
QCoro::Task<void> CommentPanel::load() {
    const QPointer<CommentPanel> self(this);
    // Each load takes a new number, and an answer counts only if its number is still the latest.
    // If load 5 starts while load 4 is waiting, the answer to 4 is dropped even when it arrives
    // last.
    const int generation = ++loadGeneration_;
    loading_ = true;
    setError(std::nullopt);
    refresh();
    std::exception_ptr failure;
    QList<CommentEntry> entries;
    try {
        QCoro::Task<QList<CommentEntry>> listing = options_.repository->listComments(options_.target);
        entries = co_await listing;
    } catch (...) {
        failure = std::current_exception();
    }
    // self has to be tested first, since loadGeneration_ belongs to the panel. A superseded load
    // leaves loading_ alone and emits nothing, as the newer load is still running and will do
    // both.
    if (!self || generation != loadGeneration_) co_return;
    if (failure) {
        setError(resolveError(failure));
    } else {
        // The count is taken before the entries are moved into the model.
        const int topLevel = CommentThreadModel::topLevelCount(entries);
        // A reset deletes the view's row widgets: the header leaves its holder first.
        detachHeader();
        model_->setEntries(std::move(entries));
        if (options_.onTopLevelCountChanged) options_.onTopLevelCountChanged(topLevel);
        // The callback is the owner's code and may have deleted the panel.
        if (!self) co_return;
    }
    // refresh() picks the page by loading_, so the flag has to drop first or the busy page would
    // stay.
    loading_ = false;
    refresh();
    Q_EMIT settled();
}

// Returns null when the id is no longer listed, for example after a reload; startReply and
// startEditing then do nothing.
const CommentEntry* CommentPanel::entryOf(const QString& id) const {
    for (const CommentEntry& entry : model_->entries()) {
        if (entry.id == id) return &entry;
    }
    return nullptr;
}

// An embedded panel has the one-line form for new comments. Starting a reply or an edit switches
// it to the full form, which has the mode line and the cancel button.
bool CommentPanel::isCompactComposer() const { return options_.embedded && !editingId_ && !replyParentId_; }

// Brings the visible page in line with the state. Loading comes before the other states, so a
// reload shows the busy page even while the model still holds earlier entries.
void CommentPanel::refresh() {
    // The rights may have changed with the session, and with them the rows' heights.
    delegate_->clearHeights();
    if (options_.header != nullptr) {
        placeHeader();
    } else if (loading_) {
        stack_->setCurrentWidget(loadingPage_);
    } else if (model_->entries().isEmpty()) {
        stack_->setCurrentWidget(emptyPage_);
    } else {
        stack_->setCurrentWidget(list_);
    }
    refreshComposer();
}

// Parks the header, hidden, directly under the panel. Every move between places goes through here,
// so a holder or index widget that the view deletes does not take the header with it.
void CommentPanel::detachHeader() {
    if (options_.header == nullptr || options_.header->parentWidget() == this) return;
    options_.header->hide();
    options_.header->setParent(this);
}

// Puts the header into one of three places: the loading page, the empty page or the list's first
// row. Each branch first checks whether it is already there, so repeated calls do not rebuild
// anything.
void CommentPanel::placeHeader() {
    QWidget* header = options_.header;
    if (loading_ || model_->entries().isEmpty()) {
        // Above the state while the list has nothing else.
        QWidget* page = loading_ ? loadingPage_ : emptyPage_;
        stack_->setCurrentWidget(page);
        if (header->parentWidget() != page) {
            detachHeader();
            header->setParent(page);
            // The cast relies on both pages having been given a QVBoxLayout in the constructor.
            // Index 0 puts the header above the stretch and the page's own content.
            static_cast<QVBoxLayout*>(page->layout())->insertWidget(0, header);
        }
    } else {
        stack_->setCurrentWidget(list_);
        const QModelIndex first = model_->index(0);
        // In the list the chain is header, holder, viewport, because setIndexWidget makes the
        // viewport the holder's parent. That is why the test looks two parents up.
        if (header->parentWidget() == nullptr || header->parentWidget()->parentWidget() != list_->viewport()) {
            detachHeader();
            // The header stays the list's first row, so article and thread scroll as one.
            auto* holder = new QWidget;
            auto* line = new QVBoxLayout(holder);
            line->setContentsMargins(0, 0, 0, 0);
            line->addWidget(header);
            // The view owns the holder from now on and deletes it on a model reset, which is why
            // load() detaches the header before setEntries.
            list_->setIndexWidget(first, holder);
        }
    }
    // Reparenting hides a widget, so the header has to be shown again after a move.
    header->show();
}

// Has three outcomes: no composer at all, a banner with a hint in its place, or the form in its
// compact or full layout. It reads the state and the session anew, so it can be called at any time
// after construction.
void CommentPanel::refreshComposer() {
    const CommentRepository& source = *options_.repository;
    const CommentRepositoryCapabilities capabilities = source.describeCapabilities();
    if (!capabilities.canCompose && !capabilities.hint) {
        composer_->hide();
        return;
    }
    composer_->show();
    const QString hint = capabilities.hint.value_or(options_.strings.loginHint);
    if (!capabilities.canCompose || !source.isAuthenticated()) {
        infoBanner_->setText(hint);
        // The login button appears when signing in would really open the form, which is when the
        // source allows composing. It also needs a login callback and a localized label; otherwise
        // the hint stands alone.
        if (capabilities.canCompose && services_.openLogin && l10n::hasTextOf(QStringLiteral("userGoToLogin"))) {
            infoBanner_->setAction(l10n::textOf(QStringLiteral("userGoToLogin")), services_.openLogin);
        } else {
            infoBanner_->setAction({}, {});
        }
        infoBanner_->show();
        form_->hide();
        return;
    }
    infoBanner_->hide();
    form_->show();
    const bool compact = isCompactComposer();
    // The label is blank while sending, because the busy indicator is drawn over it. Otherwise an
    // override wins over the edit label, and that over the normal one.
    submit_->setText(submitting_ ? QString()
                     : options_.submitLabelOverride ? *options_.submitLabelOverride
                     : editingId_                   ? options_.strings.edit
                                                    : options_.strings.submit);
    // An override wins here even during a reply; the name of the person replied to then shows in
    // the mode line.
    field_->setPlaceholderText(options_.composerHintOverride ? *options_.composerHintOverride
                               : replyParentId_ ? CommentCopy::replyingTo(replyingToName_.value_or(QString()))
                                                : options_.strings.composerHint);
    submit_->setEnabled(!submitting_);
    cancel_->setEnabled(!submitting_);
    submitBusy_->setVisible(submitting_);
    // A button 100 wide and 42 high puts the 18 pixel indicator at x = 41, y = 12.
    submitBusy_->move((submit_->width() - 18) / 2, (submit_->height() - 18) / 2);
    if (compact) {
        // Adding a widget to a layout takes it out of the layout it was in. Field and button are
        // added in the same order on each call, so repeated refreshes keep their places.
        compactRow_->layout()->addWidget(field_);
        compactRow_->layout()->addWidget(submit_);
        // fitField reads this range, so it has to be set first in both layouts.
        fieldLines_ = {1, 3};
        fitField();
        compactRow_->show();
        fullRow_->hide();
        footRow_->hide();
        modeLine_->hide();
        // The compact form shows no counter and no error text; its limit still holds.
        counter_->hide();
        fieldError_->hide();
        cancel_->hide();
        return;
    }
    // With neither an edit nor a reply this text is meaningless, but the line is hidden a few
    // steps below.
    modeLine_->setText(editingId_ ? CommentCopy::editingHint()
                                  : CommentCopy::replyingTo(replyingToName_.value_or(QString())));
    QPalette modePalette = modeLine_->palette();
    modePalette.setColor(QPalette::WindowText, editingId_ ? scheme().onSurfaceVariant : scheme().primary);
    modeLine_->setPalette(modePalette);
    modeLine_->setVisible(editingId_ || replyParentId_);
    // The order of these calls is the order on screen: the field, the error, the counter.
    fullRow_->layout()->addWidget(field_);
    fullRow_->layout()->addWidget(fieldError_);
    fullRow_->layout()->addWidget(counter_);
    fieldError_->setText(composerError_.value_or(QString()));
    fieldError_->setVisible(composerError_.has_value());
    counter_->show();
    fieldLines_ = {2, 5};
    fitField();
    auto* foot = static_cast<QHBoxLayout*>(footRow_->layout());
    // The row begins with a stretch, so both buttons end up on the right.
    foot->addWidget(cancel_);
    foot->addWidget(submit_);
    cancel_->setVisible(editingId_ || replyParentId_);
    compactRow_->hide();
    fullRow_->show();
    footRow_->show();
}

// Called after each text change and after each change of the line range.
void CommentPanel::fitField() {
    // The field grows with its text between the form's fewest and most lines.
    const int lines = int(std::ceil(field_->document()->documentLayout()->documentSize().height()));
    // A plain text edit's document layout reports its height in lines, not pixels. With the range
    // 1 to 3, empty text gives one line and seven lines give three, after which the field scrolls.
    field_->setFixedHeight(fieldHeight(field_, std::clamp(lines, fieldLines_.first, fieldLines_.second)));
}

// Sends the trimmed text but passes on the raw text as well, because runSubmit has to find exactly
// what was in the field when it clears it.
void CommentPanel::submit() {
    if (submitting_) return;
    const QString pressed = field_->toPlainText();
    const QString text = text::trimmed(pressed);
    const bool local = options_.target.kind == CommentTargetKind::localWork;
    // Empty text is refused for both kinds of target, silently for a local one. The comment rule
    // for length applies to the others and is checked on the trimmed text, so surrounding spaces
    // do not count.
    if (text.isEmpty() || (!local && !forms::FormInputRules::isComment(text))) {
        if (!local) composerError_ = CommentCopy::lengthInvalid();
        refreshComposer();
        return;
    }
    spawnReported(runSubmit(text, pressed), QStringLiteral("comment-panel-submit"));
}

// Creates or updates a comment depending on editingId_, then reloads the list. Both strings are
// taken by value, since the coroutine outlives the call in submit().
QCoro::Task<void> CommentPanel::runSubmit(QString text, QString pressed) {
    const QPointer<CommentPanel> self(this);
    // This flag is what makes submit() ignore a second press while the first is on its way; it
    // also disables both buttons through refreshComposer.
    submitting_ = true;
    setError(std::nullopt);
    composerError_.reset();
    refreshComposer();
    std::exception_ptr failure;
    try {
        if (editingId_) {
            QCoro::Task<CommentEntry> updating = options_.repository->updateComment(options_.target, *editingId_, text);
            co_await updating;
        } else {
            QCoro::Task<CommentEntry> creating =
                options_.repository->createComment(options_.target, text, replyParentId_, replyToUserId_);
            co_await creating;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    submitting_ = false;
    // After a failure the text and the edit or reply marks are kept, so the user can send again.
    if (failure) {
        setError(resolveError(failure));
        refreshComposer();
        Q_EMIT settled();
        co_return;
    }
    // The marks go before the text. A draft kept while the sent text is being removed is then
    // already that of a new comment, not of the finished edit or reply.
    editingId_.reset();
    replyParentId_.reset();
    replyToUserId_.reset();
    replyingToName_.reset();
    // Only what was sent goes: text typed meanwhile stays with its undo, as a new comment.
    controls::removeSentComposerText(*field_->document(), pressed);
    keepDraft();
    // Like the count callback in load(), this one may delete the panel, hence the second test.
    if (options_.onSubmitted) options_.onSubmitted();
    if (!self) co_return;
    refreshComposer();
    // settled() is not emitted here on success; load() does it once the new list is in place.
    QCoro::Task<void> reloading = load();
    co_await reloading;
}

// Replying to an answer with parentId "c1" sends "c1" as the parent and the answer's author as the
// user replied to. An empty parentId counts as none, so the entry itself becomes the parent.
void CommentPanel::startReply(const QString& entryId) {
    const CommentEntry* entry = entryOf(entryId);
    if (entry == nullptr) return;
    // A reply to a reply joins the same thread.
    replyParentId_ = entry->parentId && !entry->parentId->isEmpty() ? *entry->parentId : entry->id;
    replyToUserId_ = entry->author.id.isEmpty() ? std::nullopt : std::optional<QString>(entry->author.id);
    replyingToName_ = entry->author.name.isEmpty() ? CommentCopy::anonymousAuthor() : entry->author.name;
    // Text typed for an edit belongs to that comment; a new comment's text moves to the reply.
    if (editingId_) field_->clear();
    editingId_.reset();
    // The text need not have changed, so the new marks are saved by hand. If an edit was cleared
    // above, this also replaces the draft that the clearing saved under the old editingId_.
    keepDraft();
    refreshComposer();
    field_->setFocus(Qt::OtherFocusReason);
}

// Loads the entry's content into the field, replacing what was there. The marks are changed first,
// so the draft that setPlainText triggers is stored as an edit of this entry.
void CommentPanel::startEditing(const QString& entryId) {
    const CommentEntry* entry = entryOf(entryId);
    if (entry == nullptr) return;
    editingId_ = entry->id;
    replyParentId_.reset();
    replyToUserId_.reset();
    replyingToName_.reset();
    const QString content = entry->content;
    refreshComposer();
    field_->setPlainText(content);
    field_->moveCursor(QTextCursor::End);
    field_->setFocus(Qt::OtherFocusReason);
}

void CommentPanel::cancelComposing() {
    editingId_.reset();
    replyParentId_.reset();
    replyToUserId_.reset();
    replyingToName_.reset();
    field_->clear();
    // This has to come after clear(), whose text change makes keepDraft store a draft again.
    if (services_.drafts) services_.drafts->forget(options_.target);
    refreshComposer();
}

void CommentPanel::likeEntry(const QString& entryId) {
    // One request per comment at a time: two quick likes would race.
    if (likesRunning_.contains(entryId)) return;
    spawnReported(runLike(entryId), QStringLiteral("comment-panel-like"));
}

// On success the one entry is replaced by the repository's answer and the list is not reloaded,
// unlike after a submit or a delete.
QCoro::Task<void> CommentPanel::runLike(QString entryId) {
    const QPointer<CommentPanel> self(this);
    likesRunning_.insert(entryId);
    std::exception_ptr failure;
    CommentEntry liked;
    try {
        QCoro::Task<CommentEntry> liking = options_.repository->likeComment(options_.target, entryId);
        liked = co_await liking;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    // The id is released after a failure too; otherwise that comment could not be liked again in
    // this panel.
    likesRunning_.remove(entryId);
    if (failure) {
        setError(resolveError(failure));
    } else {
        // The cached heights were measured with the old entry, so they are dropped before the
        // model announces the change.
        delegate_->clearHeights();
        model_->replaceEntry(liked);
    }
    Q_EMIT settled();
}

void CommentPanel::reportEntry(const QString& entryId) {
    spawnReported(runReport(entryId), QStringLiteral("comment-panel-report"));
}

// A report changes nothing in the list, so there is no reload. Success shows as a short notice if
// the owner supplied a way to show one, failure in the error banner.
QCoro::Task<void> CommentPanel::runReport(QString entryId) {
    const QPointer<CommentPanel> self(this);
    std::exception_ptr failure;
    try {
        QCoro::Task<void> reporting = options_.repository->reportComment(entryId);
        co_await reporting;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) {
        setError(resolveError(failure));
    } else if (services_.snack) {
        services_.snack(CommentCopy::reportSubmitted());
    }
    Q_EMIT settled();
}

void CommentPanel::deleteEntry(const QString& entryId) {
    spawnReported(runDelete(entryId), QStringLiteral("comment-panel-delete"));
}

// Waits twice, for the user's answer and for the repository, and tests self after each because the
// panel can close during either.
QCoro::Task<void> CommentPanel::runDelete(QString entryId) {
    const QPointer<CommentPanel> self(this);
    // A delete cannot be taken back (for local annotations it removes the note itself): ask first.
    app::AppConfirmation question;
    question.contentKey = QStringLiteral("comment-delete");
    question.title = l10n::textOf(QStringLiteral("commentDeleteConfirmTitle"));
    question.body = l10n::textOf(QStringLiteral("commentDeleteConfirmBody"));
    question.cancelText = CommentCopy::cancel();
    question.confirmText = options_.strings.deleteLabel;
    question.cancelName = QStringLiteral("comment-delete-cancel");
    question.confirmName = QStringLiteral("comment-delete-confirm");
    question.destructive = true;
    QCoro::Task<bool> asking = services_.confirm(this, std::move(question));
    const bool confirmed = co_await asking;
    if (!self) co_return;
    // Declining is a normal end: no error is shown, but settled() still tells listeners that the
    // action is over.
    if (!confirmed) {
        Q_EMIT settled();
        co_return;
    }
    std::exception_ptr failure;
    try {
        QCoro::Task<void> deleting = options_.repository->deleteComment(options_.target, entryId);
        co_await deleting;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) {
        setError(resolveError(failure));
        Q_EMIT settled();
        co_return;
    }
    // The whole list is loaded again, so replies and counts also follow what the source now holds.
    QCoro::Task<void> reloading = load();
    co_await reloading;
}

void CommentPanel::toggleThread(const QString& threadId) { model_->toggleThread(threadId); }

// Offers the entries the repository allows for this comment. It returns null for a row without a
// comment, such as the header. The menu deletes itself on closing, so the pointer must not be kept
// beyond that.
QMenu* CommentPanel::openMenu(int row) {
    const CommentEntry* entry = model_->entryAt(row);
    if (entry == nullptr) return nullptr;
    const CommentRepository& source = *options_.repository;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("comment-panel-menu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The actions capture the id and not the entry pointer, because a reload can replace the
    // model's entries while the menu is open.
    const QString id = entry->id;
    if (source.canEdit(*entry)) {
        menu->addAction(options_.strings.edit, this, [this, id] { startEditing(id); })
            ->setObjectName(QStringLiteral("comment-menu-edit"));
    }
    if (source.canDelete(*entry)) {
        menu->addAction(options_.strings.deleteLabel, this, [this, id] { deleteEntry(id); })
            ->setObjectName(QStringLiteral("comment-menu-delete"));
    }
    if (source.canReport()) {
        menu->addAction(options_.strings.report, this, [this, id] { reportEntry(id); })
            ->setObjectName(QStringLiteral("comment-menu-report"));
    }
    const QModelIndex index = model_->index(row);
    // The menu button is painted, not a widget, so its place comes from the delegate in viewport
    // coordinates and is mapped to the screen for the popup.
    const QRect button = delegate_->rectOf(list_->visualRect(index), index, CommentTileDelegate::Area::menu);
    menu->popup(list_->viewport()->mapToGlobal(button.bottomLeft()));
    return menu;
}

// Asks the delegate which painted area lies under the point and starts the matching action. Points
// outside the rows do nothing.
void CommentPanel::clickAt(const QPoint& point) {
    const QModelIndex index = list_->indexAt(point);
    if (!index.isValid()) return;
    const CommentEntry* entry = model_->entryAt(index.row());
    // Copied out because the actions below can change the model. A row without a comment gives an
    // empty id.
    const QString id = entry != nullptr ? entry->id : QString();
    switch (delegate_->areaAt(list_->visualRect(index), index, point)) {
    case CommentTileDelegate::Area::author: {
        const QString author = entry != nullptr ? text::trimmed(entry->author.id) : QString();
        if (!author.isEmpty() && services_.openAuthor) services_.openAuthor(author);
        break;
    }
    case CommentTileDelegate::Area::like:
        likeEntry(id);
        break;
    case CommentTileDelegate::Area::reply:
        startReply(id);
        break;
    case CommentTileDelegate::Area::menu:
        openMenu(index.row());
        break;
    case CommentTileDelegate::Area::toggle:
        // The thread id comes from the row and not from an entry, so this also works on a row that
        // has no comment of its own.
        toggleThread(index.data(CommentThreadModel::ThreadIdRole).toString());
        break;
    case CommentTileDelegate::Area::tile:
        // A click on the body of a row closes the panel with a result just for sources that can
        // return to the commented text; elsewhere it has no effect.
        if (options_.repository->describeCapabilities().jumpsToSource && services_.close) {
            services_.close(CommentPanelResult{});
        }
        break;
    case CommentTileDelegate::Area::none:
        break;
    }
}

// Clicks act on release of the left button, and returning true keeps that event from the list
// view. Other events pass through.
bool CommentPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            clickAt(mouse->position().toPoint());
            return true;
        }
    }
    // The viewport can change width while the panel does not, for example when the scroll bar
    // appears, so resizeEvent alone would miss it.
    if (watched == list_->viewport() && event->type() == QEvent::Resize) relayoutRows();
    return QWidget::eventFilter(watched, event);
}

void CommentPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayoutRows();
    // No layout moves the indicator, so it is centred again by hand.
    submitBusy_->move((submit_->width() - 18) / 2, (submit_->height() - 18) / 2);
}

// The delegate needs the new width before the layout runs, because the view asks it for the row
// heights, and wrapped text changes height with the width.
void CommentPanel::relayoutRows() {
    const int width = list_->viewport()->width();
    delegate_->setWidth(width);
    list_->doItemsLayout();
}

}  // namespace quillory::comments

#include "moc_comment_panel.cpp"
