/*
 * Fills two panels: a list of a chapter's saved versions and a read-only preview of one version.
 * The list sheet starts with a busy box, runs the loader in a coroutine and hands the resulting
 * bundle to showHistory, which puts a title, the retention summary and either the list or an empty
 * card in its place. The preview sheet gets its text ready-made and builds everything at once.
 * Neither sheet restores a version; the answer leaves through AppPanel::close, as the clicked item
 * or as a bool. The panel is held as a plain pointer, so it must outlive the sheet's clicks.
 */
#include "features/chapter_page/presentation/reader_editor_history_sheet.h"

#include "features/chapter_page/presentation/reader_editor_history_list.h"

#include "core/app_error.h"
#include "core/spawn_logged.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/panels/panel_box.h"
#include "shared/panels/panel_text.h"
#include "shell/app_panel.h"

#include <QDateTime>
#include <QDebug>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>
#include <initializer_list>
#include <utility>

namespace quillory::chapter_page {

namespace {

// The trailing space separates tag and message, since the log line in load is streamed with
// nospace.
const QString kHistoryLogTag = QStringLiteral("[ReaderEditorHistory] ");

// Strengths of the outline colour, shared by the empty card and the preview's frame so that the
// two boxes look alike.
constexpr double kHistoryCardFill = 0.22;
constexpr double kHistoryCardBorder = 0.6;
constexpr int kHistoryEmptyGlyphSide = 40;

// Sharp on high-density screens.
QPixmap historyGlyphPixmap(appearance::AppIconRole role, const QColor& colour, int side) {
    return appearance::AppIcon::pixmap(role, side, colour, 2.0);
}

QLabel* historyGlyphLabel(const QPixmap& pixmap, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setPixmap(pixmap);
    // Measured in device independent pixels: a pixmap 80 pixels wide with a ratio of 2 gets a
    // label 40 wide. The raw pixel size would leave the glyph in a box twice too large.
    label->setFixedSize(pixmap.deviceIndependentSize().toSize());
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// A slim bar in the sheet's colours rather than the platform's.
QString historyScrollBarStyle(const QColor& handle) {
    // The zero heights remove the arrow buttons at both ends. HexArgb writes the handle as
    // #AARRGGBB; the default form of name() drops the alpha, and the handle would be drawn opaque.
    return QStringLiteral("QScrollBar:vertical { width: 8px; background: transparent; margin: 6px 2px 6px 0; }"
                          "QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 28px; }"
                          "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                          "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }")
        .arg(appearance::withAlpha(handle, 0.45).name(QColor::HexArgb));
}

// Wrapping lets a long translation grow downwards instead of forcing the sheet wider.
QLabel* historyWrappedText(const QString& text, int pixelSize, int weight, const QColor& colour, QWidget* parent) {
    QLabel* label = panels::panelLabel(text, pixelSize, weight, colour, parent);
    label->setWordWrap(true);
    return label;
}

// Widgets added to a sheet that is already shown stay hidden until told.
void revealHistoryParts(std::initializer_list<QWidget*> widgets) {
    for (QWidget* widget : widgets) widget->show();
}

}  // namespace

// Matches the stored reason exactly, case included, so an empty string or "Before_Import" also
// ends at the autosave label. A new kind of reason needs its own branch here before it can be told
// apart in the list.
QString snapshotReasonLabel(const QString& reason) {
    if (reason == QLatin1String("idle_checkpoint")) return l10n::textOf(QStringLiteral("editorVersionReasonIdleCheckpoint"));
    if (reason == QLatin1String("before_import")) return l10n::textOf(QStringLiteral("editorVersionReasonBeforeImport"));
    if (reason == QLatin1String("before_restore")) return l10n::textOf(QStringLiteral("editorVersionReasonBeforeRestore"));
    if (reason == QLatin1String("changed_elsewhere")) {
        return l10n::textOf(QStringLiteral("editorVersionReasonChangedElsewhere"));
    }
    return l10n::textOf(QStringLiteral("editorVersionReasonAutosave"));
}

// Takes milliseconds since the epoch in UTC. Seconds are dropped, so 61,000 reads as 00:01 in a
// UTC zone, and two versions from the same minute get the same label.
QString snapshotTimeLabel(qint64 createdAtMs) {
    return QDateTime::fromMSecsSinceEpoch(createdAtMs).toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

// ---- list sheet

ReaderEditorHistorySheet::ReaderEditorHistorySheet(controls::SharedPanelColors colors,
                                                   ReaderEditorSnapshotHistoryLoader loader, app::AppPanel& panel,
                                                   QWidget* parent)
    : QWidget(parent), colors_(std::move(colors)), panel_(&panel) {
    setObjectName(QString(kReaderEditorHistorySheetName));
    // The class gives column_ no initial value, so it must be set before load starts: showHistory
    // adds to it and may run inside this constructor.
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(20, 20, 20, 20);
    column_->setSpacing(0);

    loadingBox_ = new QWidget(this);
    loadingBox_->setObjectName(QStringLiteral("reader-editor-history-loading"));
    // The fixed height gives the sheet a steady size while there is nothing but the indicator to
    // measure.
    loadingBox_->setFixedHeight(kLoadingHeight);
    auto* centre = new QVBoxLayout(loadingBox_);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addWidget(new controls::AppBusyIndicator(32, loadingBox_), 0, Qt::AlignCenter);
    column_->addWidget(loadingBox_);

    // Last: a loader that is already done shows its history right here.
    spawnLogged(load(QPointer<ReaderEditorHistorySheet>(this), std::move(loader)), kHistoryLogTag);
}

// Static, with both arguments taken by value, so that they live in the coroutine's frame. After a
// suspension the sheet may be gone, and it is reached only through the QPointer, which turns null
// when the widget is destroyed.
QCoro::Task<void> ReaderEditorHistorySheet::load(QPointer<ReaderEditorHistorySheet> sheet,
                                                 ReaderEditorSnapshotHistoryLoader loader) {
    ReaderEditorSnapshotHistoryBundle bundle;
    try {
        // The loader is called inside the try block, so one that throws before returning a task is
        // handled like one that fails while awaited.
        QCoro::Task<ReaderEditorSnapshotHistoryBundle> loading = loader();
        bundle = co_await loading;
    } catch (...) {
        // The author sees an empty history; the reason goes to the console.
        qDebug().noquote().nospace() << kHistoryLogTag << "history not loaded: "
                                     << describeException(std::current_exception()).text;
        bundle = {};
    }
    // The panel may have closed while the history was read.
    if (sheet.isNull()) co_return;
    // The bundle belongs to this frame. Passing it by reference works because showHistory does not
    // suspend and the list's model gets its own copy of the items.
    sheet->showHistory(bundle);
}

// Runs once per sheet, from load. Widgets are appended to the column from top to bottom, so the
// order of the calls is the order on screen.
void ReaderEditorHistorySheet::showHistory(const ReaderEditorSnapshotHistoryBundle& bundle) {
    loading_ = false;
    // Deleting the box at once also takes it out of the column, so it never shares the sheet with
    // the history; deleteLater would keep it there until the event loop ran. The exchange leaves
    // no dangling pointer in the member.
    delete std::exchange(loadingBox_, nullptr);

    QLabel* title = panels::panelLabel(l10n::textOf(QStringLiteral("tag_history")), 20, 700, colors_.text, this);
    title->setObjectName(QStringLiteral("reader-editor-history-title"));
    column_->addWidget(title);
    column_->addSpacing(4);
    summary_ = historyWrappedText(l10n::AppLocalizations::of().settingsSnapshotRetentionSummary(bundle.retentionCount),
                                  13, 400, colors_.mutedText, this);
    summary_->setObjectName(QStringLiteral("reader-editor-history-summary"));
    column_->addWidget(summary_);
    column_->addSpacing(16);

    if (bundle.items.empty()) {
        auto* card = new panels::PanelBox(20, appearance::withAlpha(colors_.outline, kHistoryCardFill),
                                          appearance::withAlpha(colors_.outline, kHistoryCardBorder), this);
        card->setObjectName(QStringLiteral("reader-editor-history-empty"));
        auto* inside = new QVBoxLayout(card);
        inside->setContentsMargins(24, 36, 24, 36);
        inside->setSpacing(12);
        inside->addWidget(historyGlyphLabel(historyGlyphPixmap(appearance::AppIconRole::history,
                                                               colors_.mutedText, kHistoryEmptyGlyphSide),
                                            card),
                          0, Qt::AlignHCenter);
        QLabel* message = historyWrappedText(l10n::AppLocalizations::of().editorVersionHistoryEmpty(), 14, 400,
                                             colors_.mutedText, card);
        message->setObjectName(QStringLiteral("reader-editor-history-empty-text"));
        message->setAlignment(Qt::AlignHCenter);
        inside->addWidget(message);
        empty_ = card;
        column_->addWidget(card);
        // Showing the card also shows the glyph and message inside it, so they need no call of
        // their own.
        revealHistoryParts({title, summary_, card});
        return;
    }

    list_ = new ReaderEditorHistoryListView(this);
    list_->setObjectName(QString(kReaderEditorHistoryListName));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Rows act as buttons: the clicked signal is still sent without a selection, and no row stays
    // highlighted.
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    // Row heights follow the width.
    list_->setResizeMode(QListView::Adjust);
    // Mouse moves are then reported with no button held, which lets the view follow the row under
    // the cursor.
    list_->setMouseTracking(true);
    list_->setCursor(Qt::PointingHandCursor);
    list_->setStyleSheet(QStringLiteral("QListView { background: transparent; }") +
                         historyScrollBarStyle(colors_.mutedText));
    // The viewport is a widget of its own inside the view; it must not fill itself either, or it
    // would cover the panel behind the cards.
    list_->viewport()->setAutoFillBackground(false);
    // The model takes its vector by value, so the rows do not depend on the bundle after this
    // call. A view does not own its model; the parent argument is what ties the model's lifetime
    // to the list.
    list_->setModel(new ReaderEditorHistoryListModel(bundle.items, list_));
    list_->setItemDelegate(new ReaderEditorHistoryRowDelegate(colors_, *list_));
    app::AppPanel* handle = panel_;
    // The sheet is the connection's context, so the connection ends with it. The index yields the
    // whole item as a QVariant, and the caller can use the result without access to the model.
    connect(list_, &QListView::clicked, this, [handle](const QModelIndex& index) {
        handle->close(index.data(ReaderEditorHistoryListModel::kItemRole));
    });
    // The stretch of 1 gives spare height to the list, while the title and summary keep their own.
    column_->addWidget(list_, 1);
    revealHistoryParts({title, summary_, list_});
}

// ---- preview sheet

ReaderEditorHistoryPreviewSheet::ReaderEditorHistoryPreviewSheet(controls::SharedPanelColors colors,
                                                                 const ReaderEditorSnapshotItem& item,
                                                                 const QString& markdown, app::AppPanel& panel,
                                                                 QWidget* parent)
    : QWidget(parent) {
    setObjectName(QString(kReaderEditorHistoryPreviewName));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(0);

    QLabel* title = panels::panelLabel(l10n::textOf(QStringLiteral("editorVersionHistoryPreviewTitle")), 20, 700,
                                       colors.text, this);
    title->setObjectName(QStringLiteral("reader-editor-history-preview-title"));
    column->addWidget(title);
    column->addSpacing(4);
    // Only the creation time is read from the item; the text comes in separately as markdown.
    QLabel* time = panels::panelLabel(snapshotTimeLabel(item.version.createdAt), 13, 500, colors.mutedText, this);
    time->setObjectName(QStringLiteral("reader-editor-history-preview-time"));
    column->addWidget(time);
    column->addSpacing(10);
    QLabel* hint = historyWrappedText(l10n::textOf(QStringLiteral("editorVersionHistoryPreviewHint")), 13, 400,
                                      colors.mutedText, this);
    hint->setObjectName(QStringLiteral("reader-editor-history-preview-hint"));
    column->addWidget(hint);
    column->addSpacing(14);

    auto* frame = new panels::PanelBox(16, appearance::withAlpha(colors.outline, kHistoryCardFill),
                                       appearance::withAlpha(colors.outline, kHistoryCardBorder), this);
    frame->setObjectName(QStringLiteral("reader-editor-history-preview-frame"));
    auto* inside = new QVBoxLayout(frame);
    inside->setContentsMargins(4, 4, 4, 4);
    // A plain text view: it lays out a long chapter lazily, where a rich one would not.
    text_ = new QPlainTextEdit(frame);
    text_->setObjectName(QStringLiteral("reader-editor-history-preview-text"));
    text_->setReadOnly(true);
    // Must follow setReadOnly, which sets interaction flags itself and would overwrite these. Text
    // can be selected and copied by mouse or keyboard but not edited.
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text_->setFrameShape(QFrame::NoFrame);
    text_->setMinimumHeight(kTextMinimumHeight);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(13);
    text_->setFont(mono);
    // The frame draws the box; the view keeps only the style sheet's selection colours.
    text_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; border: none; padding: 6px 8px; "
                                        "color: %1; }")
                             .arg(colors.text.name(QColor::HexArgb)) +
                         historyScrollBarStyle(colors.mutedText));
    // The text is shown literally, so Markdown marks such as "#" stay visible and nothing is
    // rendered.
    text_->setPlainText(markdown);
    inside->addWidget(text_);
    column->addWidget(frame, 1);
    column->addSpacing(18);

    auto* actions = new QHBoxLayout;
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(12);
    cancel_ = new QPushButton(l10n::AppLocalizations::of().cancel(), this);
    cancel_->setObjectName(QString(kReaderEditorHistoryCancelName));
    // A dynamic property for style sheet selectors to match. It is set before the button is first
    // shown, because a later change would need the style to be applied again.
    cancel_->setProperty("appButton", QStringLiteral("outlined"));
    actions->addWidget(cancel_, 1);
    restore_ = new QPushButton(l10n::textOf(QStringLiteral("editorVersionHistoryRestoreAction")), this);
    restore_->setObjectName(QString(kReaderEditorHistoryRestoreName));
    restore_->setDefault(true);
    actions->addWidget(restore_, 1);
    column->addLayout(actions);

    // The lambdas copy this pointer. Both pass a QVariant that holds a bool, so going back is a
    // valid false and not an empty result.
    app::AppPanel* handle = &panel;
    connect(cancel_, &QPushButton::clicked, this, [handle] { handle->close(QVariant(false)); });
    connect(restore_, &QPushButton::clicked, this, [handle] { handle->close(QVariant(true)); });
}

}  // namespace quillory::chapter_page

#include "moc_reader_editor_history_sheet.cpp"
