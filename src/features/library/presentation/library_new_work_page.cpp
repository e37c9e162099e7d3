/*
 * Builds the form that creates a work or edits an existing one, and starts file imports for it.
 * Apart from the title and intro, which stay in their inputs, the chosen values live in the page's
 * fields: handlers and loads write a field, then refresh() derives what the widgets show.
 * Repository, catalogue and picker work runs in coroutines that hold a guarded pointer to the page
 * and test it after waiting, because the page can close meanwhile. A busy flag keeps submitting
 * and importing from overlapping. Results leave through a signal, a callback or the routes.
 */
#include "features/library/presentation/library_new_work_page.h"
#include "shared/appearance/app_icon.h"

#include "core/uncaught_failure.h"
#include "features/community/application/community_category_catalog.h"
#include "features/library/presentation/library_bar_button.h"
#include "features/library/presentation/library_import_progress_overlay.h"
#include "features/library/presentation/library_labels.h"
#include "features/library/presentation/library_new_work_import.h"
#include "features/library/presentation/library_work_cover_generator.h"
#include "features/story/data/story_workspace_repository.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/controls/shared_app_bar_back_button.h"
#include "shared/controls/switch.h"
#include "shell/app_navigator.h"
#include "shell/app_popover.h"
#include "shell/app_sheet.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quillory::library {

// A row with the setting's label at the left, the current value's text at
// the right and an expand icon; a press opens the setting's picker.
class LibraryNewWorkSettingTile final : public QAbstractButton {
public:
    // The key becomes the object name, and the page passes the same key to its picker, so it both
    // finds the widget and selects the setting. The value label starts empty; refresh() on the
    // page fills it.
    LibraryNewWorkSettingTile(const QString& key, const QString& label, QWidget* parent) : QAbstractButton(parent) {
        setObjectName(key);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(label);
        const QColor text = cards::cardTheme().scheme().onSurface;
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 0, 10, 0);
        row->setSpacing(8);
        auto* name = new QLabel(label, this);
        name->setProperty("appText", QStringLiteral("bodyMedium"));
        // The stretch hands all spare width to the name, which pushes the value and the icon to
        // the right edge.
        row->addWidget(name, 1);
        value_ = new QLabel(this);
        value_->setObjectName(QStringLiteral("new-work-setting-value"));
        value_->setProperty("appText", QStringLiteral("bodyMedium"));
        value_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(value_);
        auto* expand = new QLabel(this);
        expand->setPixmap(
            appearance::AppIcon::icon(appearance::AppIconRole::expandMore, text, 20).pixmap(20, 20));
        row->addWidget(expand);
        // A fixed height keeps the tiles even whatever text the value label holds.
        setFixedHeight(kHeight);
    }

    void setValueText(const QString& text) { value_->setText(text); }
    QString valueText() const { return value_->text(); }

protected:
    // QAbstractButton leaves painting to its subclasses, so the whole card is drawn here: fill,
    // outline and focus colour. The texts and the icon are child labels and paint themselves on
    // top.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
        QColor fill = scheme.surface;
        // Pressed wins over hovered, and both replace the surface colour instead of lying over it.
        // A disabled tile gets no hover tint.
        if (isDown()) fill = appearance::withAlpha(scheme.primary, 0.10);
        else if (underMouse() && isEnabled()) fill = appearance::withAlpha(scheme.primary, 0.05);
        painter.setPen(QPen(hasFocus() ? scheme.primary : scheme.outlineVariant, 1));
        painter.setBrush(fill);
        // A pen one unit wide is centred on its path, so the half-unit inset keeps the outline
        // inside the widget and on whole pixels: a tile 300 by 52 is outlined from 0.5 to 299.5
        // and from 0.5 to 51.5.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    }
    void changeEvent(QEvent* event) override {
        // Inactive tiles read as dimmed, the rule for disabled controls.
        if (event->type() == QEvent::EnabledChange) {
            for (QLabel* label : findChildren<QLabel*>()) label->setEnabled(isEnabled());
        }
        // The base class still needs the event: it releases a button that is disabled while held
        // down.
        QAbstractButton::changeEvent(event);
    }

private:
    static constexpr int kHeight = 52;
    // Owned by the widget tree, like the other labels; kept here because its text changes.
    QLabel* value_;
};

namespace {

// Each key names a tile and selects its branch in optionsOf(), currentValueOf() and
// applySetting(). A new setting needs a branch in all three: with none in optionsOf() its picker
// would not open, and with none in applySetting() the choice would be dropped.
const QString kNewWorkTypeKey = QStringLiteral("new-work-type-tile");
const QString kNewWorkWordsKey = QStringLiteral("new-work-estimated-words-tile");
const QString kNewWorkWordsPerChapterKey = QStringLiteral("new-work-words-per-chapter-tile");
const QString kNewWorkNumberingStyleKey = QStringLiteral("new-work-numbering-style-tile");
// Shown for a setting that has no value yet; display text alone, never stored as one.
const QString kNewWorkNoValue = QStringLiteral("—");
const QString kNewWorkLogTag = QStringLiteral("library-new-work-page");
// The toolbar's buttons are 12 lower than this, 40, which fits the layout's margins of 6 above and
// 6 below.
constexpr int kNewWorkToolbarHeight = 52;
// Limits both the popover and the option box inside it, so the two have to stay the same number.
constexpr int kNewWorkPickerWidth = 400;
constexpr int kNewWorkPickerRowHeight = 50;
constexpr int kNewWorkBodyMaxWidth = 680;

QString newWorkErrorText(const std::exception& error) { return l10n::ErrorText(error).text(); }

// The style name goes into a dynamic property rather than a font set here. Labels wrap by default;
// a caller that needs a single line, such as the title bar, turns that off again.
QLabel* newWorkLabel(const QString& text, const char* style, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setProperty("appText", QString::fromLatin1(style));
    label->setWordWrap(true);
    return label;
}

// Draws each row's decoration, the check mark, at its right end.
class NewWorkPickerDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        // The base call fills the option from the item, including its decoration settings, so the
        // changes below must come after it or they would be overwritten.
        QStyledItemDelegate::initStyleOption(option, index);
        option->decorationPosition = QStyleOptionViewItem::Right;
        option->decorationAlignment = Qt::AlignRight | Qt::AlignVCenter;
        // The check mark keeps off the card's edge.
        option->rect.adjust(0, 0, -4, 0);
    }
};

}  // namespace

// These strings are the stored values; the visible texts come from the localizations. The order is
// the picker's order, and the first entry is the default of a new work, so a bucket put in front
// changes that default too.
const QStringList& LibraryNewWorkPage::estimatedWordBuckets() {
    static const QStringList buckets{QStringLiteral("lt-200k"),    QStringLiteral("200k-400k"),
                                     QStringLiteral("400k-600k"),  QStringLiteral("600k-800k"),
                                     QStringLiteral("800k-1000k"), QStringLiteral("1000k-2000k"),
                                     QStringLiteral("gte-2000k")};
    return buckets;
}

// The picker carries these numbers as text and applySetting() turns them back. An edited work may
// hold a number outside this list, say 3500; the tile then shows it and the picker marks no row.
const std::vector<int>& LibraryNewWorkPage::wordsPerChapterChoices() {
    static const std::vector<int> choices{1500, 2000, 2500, 3000, 4000, 5000, 6000};
    return choices;
}

// The catalogue pointer is chosen from inputs_ after the argument has been moved into it, so
// inputs_ has to be declared before catalog_ in the class: members are initialized in declaration
// order.
LibraryNewWorkPage::LibraryNewWorkPage(LibraryNewWorkPageInputs inputs, QWidget* parent)
    : QWidget(parent),
      inputs_(std::move(inputs)),
      catalog_(inputs_.categoryCatalog != nullptr ? inputs_.categoryCatalog
                                                  : &community::CommunityCategoryCatalog::instance()) {
    setObjectName(QStringLiteral("library-new-work-page"));
    setProperty("appRole", QStringLiteral("page"));
    // A host that brings no generator gets one over the same repository, so update() and the
    // import can use it without a null test.
    if (!inputs_.coverGenerator) {
        inputs_.coverGenerator = std::make_shared<LibraryWorkCoverGenerator>(
            inputs_.repository, nullptr, [] { return l10n::textOf(QStringLiteral("userAnonymousDisplayName")); });
    }
    // Defaults for a new work, by genre. loadForEdit() replaces them with the stored values when a
    // work is edited.
    if (needsWords()) estimatedWords_ = estimatedWordBuckets().front();
    autoChapterNumbering_ = needsChapters();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // buildBody() connects the title and the switch to refresh(), which also uses the confirm
    // button and its spinner. Those exist only after the toolbar is built, so no code in between
    // may change the title or the switch.
    column->addWidget(buildTitleBar());
    column->addWidget(buildBody(), 1);
    column->addWidget(buildKeyboardSubmitToolbar());
    // Created after the other children and left out of the layout: Qt stacks later siblings on
    // top, so the overlay can cover the form.
    importOverlay_ = new LibraryImportProgressOverlay(this);
    // The first call has to wait until every widget it touches exists.
    refresh();

    // Both loads run at the same time and may end in either order. The type tag comes out the
    // same: loadTypeOptions() sets a default only where there is none, and loadForEdit()
    // overwrites it with a stored tag.
    spawnReported(loadTypeOptions(), kNewWorkLogTag);
    if (inputs_.workId) spawnReported(loadForEdit(), kNewWorkLogTag);
}

LibraryNewWorkPage::~LibraryNewWorkPage() = default;

void LibraryNewWorkPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The title takes the focus when the page opens, not the bar's first button.
    if (!openedOnce_) {
        // Remembered so that hiding and showing the page again does not pull the focus away from
        // where the user left it.
        openedOnce_ = true;
        titleInput_->setFocus();
    }
}

// Asked of the genre the page was opened with, which does not change while it is open, not even
// when an existing work is loaded.
bool LibraryNewWorkPage::needsChapters() const { return capabilities(inputs_.genre).multiChapter; }

bool LibraryNewWorkPage::needsWords() const { return capabilities(inputs_.genre).tracksEstimatedWords; }

// The two forms of the page differ here. As a route it has a back button and a menu holding the
// import action; as a desktop dialog it has a close button, and the import moves to the bottom
// toolbar.
QWidget* LibraryNewWorkPage::buildTitleBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("new-work-title-bar"));
    bar->setProperty("appRole", QStringLiteral("topBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(inputs_.desktopDialog ? 16 : 4, 0, 8, 0);
    row->setSpacing(4);
    if (!inputs_.desktopDialog) {
        auto* back = new controls::SharedAppBarBackButton([this] { goBack(); }, std::nullopt, 0, bar);
        back->setObjectName(QStringLiteral("new-work-back"));
        row->addWidget(back, 0, Qt::AlignVCenter);
    }
    // Names the genre, not the work. Wrapping is switched off so that the bar keeps one line.
    auto* title = newWorkLabel(genreLabel(l10n::AppLocalizations::of(), inputs_.genre), "titleMedium", bar);
    title->setObjectName(QStringLiteral("new-work-title"));
    title->setWordWrap(false);
    row->addWidget(title, 1, Qt::AlignVCenter);
    titleBarActions_ = new QHBoxLayout;
    titleBarActions_->setSpacing(4);
    row->addLayout(titleBarActions_);
    const QColor onSurface = cards::cardTheme().scheme().onSurface;
    if (!inputs_.desktopDialog) {
        auto* more = new QToolButton(bar);
        more->setObjectName(QStringLiteral("new-work-more"));
        more->setAutoRaise(true);
        more->setCursor(Qt::PointingHandCursor);
        more->setFixedSize(40, 40);
        more->setIconSize(QSize(20, 20));
        more->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::more, onSurface, 20));
        more->setToolTip(l10n::textOf(QStringLiteral("commonMore")));
        more->setAccessibleName(more->toolTip());
        auto* menu = new QMenu(more);
        menu->setObjectName(QStringLiteral("new-work-more-menu"));
        // Stays null in the dialog form, where no menu is made; refresh() tests for that.
        importAction_ = menu->addAction(l10n::textOf(QStringLiteral("libraryImportEpubTxt")));
        importAction_->setObjectName(QStringLiteral("new-work-import-action"));
        connect(importAction_, &QAction::triggered, this, &LibraryNewWorkPage::importFromFile);
        setLibraryBarMenu(more, menu);
        titleBarActions_->addWidget(more);
    }
    if (inputs_.desktopDialog) {
        auto* close = new QToolButton(bar);
        close->setObjectName(QStringLiteral("new-work-desktop-close"));
        close->setAutoRaise(true);
        close->setCursor(Qt::PointingHandCursor);
        close->setFixedSize(40, 40);
        close->setIconSize(QSize(20, 20));
        close->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::close, onSurface, 20));
        // Looked up under one of Qt's own translation contexts, not in the app's texts. Without an
        // installed translation the call gives back the English word.
        close->setToolTip(QCoreApplication::translate("QPlatformTheme", "Close"));
        close->setAccessibleName(close->toolTip());
        // Closing by this button reports that nothing was saved; update() is the place that
        // reports true.
        connect(close, &QToolButton::clicked, this, [this] { closeRoute(false); });
        titleBarActions_->addWidget(close);
    }
    return bar;
}

// Builds all fields whatever the genre and hides those it does not use, so refresh() and the load
// functions can write to each widget without asking whether it exists.
QWidget* LibraryNewWorkPage::buildBody() {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("new-work-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // A click on a label or the group header keeps the focus in its field.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);

    auto* holder = new QWidget;
    holder->setAutoFillBackground(false);
    auto* centring = new QHBoxLayout(holder);
    centring->setContentsMargins(20, 16, 20, 24);
    auto* body = new QWidget(holder);
    body->setObjectName(QStringLiteral("new-work-body"));
    // The layout centres a child that may not grow further: with 960 available the body takes 680
    // and leaves 140 on either side. Narrower pages give it the full width.
    body->setMaximumWidth(kNewWorkBodyMaxWidth);
    centring->addWidget(body);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto* titleField = new QVBoxLayout;
    titleField->setSpacing(6);
    titleField->addWidget(newWorkLabel(texts.workTitleLabel(), "bodySmall", body));
    titleInput_ = new QLineEdit(body);
    titleInput_->setObjectName(QStringLiteral("new-work-title-input"));
    titleInput_->setPlaceholderText(texts.workTitleLabel());
    titleInput_->setAccessibleName(texts.workTitleLabel());
    titleField->addWidget(titleInput_);
    column->addLayout(titleField);

    // While the options load, a spinner row stands where the type tile goes.
    typeLoadingRow_ = new QWidget(body);
    typeLoadingRow_->setObjectName(QStringLiteral("new-work-type-loading"));
    auto* loading = new QHBoxLayout(typeLoadingRow_);
    loading->setContentsMargins(4, 4, 4, 4);
    loading->setSpacing(10);
    loading->addWidget(new controls::AppBusyIndicator(18, typeLoadingRow_));
    loading->addWidget(newWorkLabel(texts.communityCategoryLoading(), "bodyMedium", typeLoadingRow_), 1);
    column->addWidget(typeLoadingRow_);
    // The tile is created as a child of the page; adding it to this column moves it under the
    // body.
    typeTile_ = settingSelectTile(kNewWorkTypeKey, texts.typeCategoryLabel());
    column->addWidget(typeTile_);

    wordsTile_ = settingSelectTile(kNewWorkWordsKey, texts.estimatedWordsLabel());
    column->addWidget(wordsTile_);
    wordsPerChapterTile_ =
        settingSelectTile(kNewWorkWordsPerChapterKey, l10n::textOf(QStringLiteral("newWorkWordsPerChapter")));
    // A layout of its own keeps the hint 6 below its tile instead of the column's 16.
    auto* perChapter = new QVBoxLayout;
    perChapter->setSpacing(6);
    perChapter->addWidget(wordsPerChapterTile_);
    wordsPerChapterHint_ = newWorkLabel(l10n::textOf(QStringLiteral("newWorkWordsPerChapterHint")), "bodySmall", body);
    wordsPerChapterHint_->setObjectName(QStringLiteral("new-work-words-per-chapter-hint"));
    wordsPerChapterHint_->setContentsMargins(4, 0, 4, 0);
    perChapter->addWidget(wordsPerChapterHint_);
    column->addLayout(perChapter);
    // Settled once, because the genre is fixed; refresh() does not touch these three again. Words
    // per chapter makes sense only for a genre that counts words and has several chapters, so it
    // asks for both.
    wordsTile_->setVisible(needsWords());
    wordsPerChapterTile_->setVisible(needsWords() && needsChapters());
    wordsPerChapterHint_->setVisible(needsWords() && needsChapters());

    auto* introField = new QVBoxLayout;
    introField->setSpacing(6);
    introField->addWidget(newWorkLabel(texts.summaryLabel(), "bodySmall", body));
    introInput_ = new QPlainTextEdit(body);
    introInput_->setObjectName(QStringLiteral("new-work-intro-input"));
    introInput_->setAccessibleName(texts.summaryLabel());
    // Tab moves to the next field instead of typing a tab character into the text.
    introInput_->setTabChangesFocus(true);
    introInput_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Exactly two lines: the text, the document's margins, the style's padding and border.
    const int lines = 2 * introInput_->fontMetrics().lineSpacing();
    const int margins = int(2 * introInput_->document()->documentMargin());
    // With a line spacing of 20, a document margin of 4 and a frame width of 1 this gives 40 + 8 +
    // 16 + 2 + 2 = 68. The 8 on either side stands for the padding and the last 2 for the border,
    // so a change of either in the style has to be repeated here.
    introInput_->setFixedHeight(lines + margins + 2 * 8 + 2 * introInput_->frameWidth() + 2);
    introField->addWidget(introInput_);
    column->addLayout(introField);

    advancedGroup_ = new QWidget(body);
    advancedGroup_->setObjectName(QStringLiteral("new-work-advanced"));
    auto* advanced = new QVBoxLayout(advancedGroup_);
    advanced->setContentsMargins(0, 0, 0, 0);
    advanced->setSpacing(10);
    advancedHeader_ = new QToolButton(advancedGroup_);
    advancedHeader_->setObjectName(QStringLiteral("new-work-advanced-header"));
    advancedHeader_->setText(texts.advancedSettings());
    advancedHeader_->setAutoRaise(true);
    advancedHeader_->setCursor(Qt::PointingHandCursor);
    advancedHeader_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    advancedHeader_->setArrowType(Qt::RightArrow);
    advanced->addWidget(advancedHeader_, 0, Qt::AlignLeft);
    advancedBody_ = new QWidget(advancedGroup_);
    advancedBody_->setObjectName(QStringLiteral("new-work-advanced-body"));
    auto* advancedColumn = new QVBoxLayout(advancedBody_);
    advancedColumn->setContentsMargins(0, 0, 0, 0);
    advancedColumn->setSpacing(10);
    auto* numberingRow = new QHBoxLayout;
    numberingRow->setContentsMargins(4, 0, 4, 0);
    numberingRow->setSpacing(12);
    auto* numberingTexts = new QVBoxLayout;
    numberingTexts->setSpacing(2);
    numberingTexts->addWidget(newWorkLabel(texts.autoChapterNumberingLabel(), "bodyMedium", advancedBody_));
    numberingTexts->addWidget(newWorkLabel(texts.autoChapterNumberingHint(), "bodySmall", advancedBody_));
    numberingRow->addLayout(numberingTexts, 1);
    numberingSwitch_ = new controls::Switch(advancedBody_);
    numberingSwitch_->setObjectName(QStringLiteral("new-work-auto-numbering"));
    numberingSwitch_->setAccessibleName(texts.autoChapterNumberingLabel());
    numberingRow->addWidget(numberingSwitch_, 0, Qt::AlignVCenter);
    advancedColumn->addLayout(numberingRow);
    numberingStyleTile_ = settingSelectTile(kNewWorkNumberingStyleKey, texts.numberingStyleLabel());
    // Made a child of the foldable part, so that it folds away together with it.
    numberingStyleTile_->setParent(advancedBody_);
    advancedColumn->addWidget(numberingStyleTile_);
    advanced->addWidget(advancedBody_);
    // Matches the right arrow set on the header above; the two have to start out in agreement,
    // because the click handler changes them together.
    advancedBody_->setVisible(false);
    column->addWidget(advancedGroup_);
    advancedGroup_->setVisible(needsChapters());
    column->addStretch(1);

    connect(advancedHeader_, &QToolButton::clicked, this, [this] {
        // isVisibleTo() tells whether the part would show if its group did. Plain isVisible()
        // would also be false whenever the page itself is not on screen, and the toggle would go
        // wrong then.
        const bool open = !advancedBody_->isVisibleTo(advancedGroup_);
        advancedHeader_->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        advancedBody_->setVisible(open);
    });
    // Reached by a user's change. When refresh() sets the switch it blocks the signal, so the two
    // do not call each other in a circle.
    connect(numberingSwitch_, &QAbstractButton::toggled, this, [this](bool on) {
        autoChapterNumbering_ = on;
        refresh();
    });
    // Enter in the title moves on; the confirm button follows the title.
    connect(titleInput_, &QLineEdit::returnPressed, introInput_, [this] { introInput_->setFocus(); });
    // Whether the form can be submitted depends on the title, so each edit re-evaluates the
    // button. Setting the text from loadForEdit() comes through here as well.
    connect(titleInput_, &QLineEdit::textChanged, this, [this] { refresh(); });

    // Hands the holder, created without a parent, over to the scroll area, which owns it from now
    // on. Its layout has to be in place before this call.
    scroll->setWidget(holder);
    return scroll;
}

// The key and label are copied into the handler, as the arguments are gone by the time of a click.
// The returned tile is not in any layout yet; the caller places it.
LibraryNewWorkSettingTile* LibraryNewWorkPage::settingSelectTile(const QString& key, const QString& label) {
    auto* tile = new LibraryNewWorkSettingTile(key, label, this);
    connect(tile, &QAbstractButton::clicked, this,
            [this, key, label] { spawnReported(pickSetting(key, label), kNewWorkLogTag); });
    return tile;
}

QWidget* LibraryNewWorkPage::buildKeyboardSubmitToolbar() {
    auto* toolbar = new QWidget(this);
    toolbar->setObjectName(QStringLiteral("new-work-keyboard-toolbar"));
    toolbar->setProperty("appRole", QStringLiteral("bottomBar"));
    toolbar->setAttribute(Qt::WA_StyledBackground);
    toolbar->setFixedHeight(kNewWorkToolbarHeight);
    toolbarRow_ = new QHBoxLayout(toolbar);
    toolbarRow_->setContentsMargins(16, 6, 16, 6);
    toolbarRow_->setSpacing(8);
    // The stretch keeps the confirm button at the right. In the dialog form the import button is
    // later inserted at index 0, before the stretch, and so stands at the left.
    toolbarRow_->addStretch(1);

    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    // The text is chosen once: a page does not switch between creating and editing.
    confirmButton_ = new QPushButton(isEditing() ? texts.save() : texts.createWork(), toolbar);
    confirmButton_->setObjectName(QStringLiteral("new-work-confirm-button"));
    confirmButton_->setCursor(Qt::PointingHandCursor);
    confirmButton_->setIconSize(QSize(18, 18));
    confirmButton_->setFixedHeight(kNewWorkToolbarHeight - 12);
    connect(confirmButton_, &QPushButton::clicked, this, &LibraryNewWorkPage::submitFromKeyboard);
    toolbarRow_->addWidget(confirmButton_);
    if (inputs_.desktopDialog) {
        importButton_ = new QPushButton(l10n::textOf(QStringLiteral("libraryImportEpubTxt")), toolbar);
        importButton_->setObjectName(QStringLiteral("new-work-desktop-import"));
        importButton_->setFlat(true);  // the theme's text button
        importButton_->setCursor(Qt::PointingHandCursor);
        importButton_->setFixedHeight(kNewWorkToolbarHeight - 12);
        importButton_->setIconSize(QSize(18, 18));
        importButton_->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::upload,
                                                         cards::cardTheme().scheme().primary, 18));
        connect(importButton_, &QPushButton::clicked, this, &LibraryNewWorkPage::importFromFile);
        toolbarRow_->insertWidget(0, importButton_);
    }
    // Stands where the check mark is while busy.
    confirmSpinner_ = new controls::AppBusyIndicator(18, confirmButton_);
    confirmSpinner_->setObjectName(QStringLiteral("new-work-confirm-spinner"));
    confirmSpinner_->hide();
    return toolbar;
}

// Brings the widgets in line with the fields. It can be called at any time after construction and
// any number of times, since it changes no field; code that writes a field calls it afterwards.
void LibraryNewWorkPage::refresh() {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    // The spinner row and the type tile share one place, so exactly one of them is shown.
    typeLoadingRow_->setVisible(typeOptionsLoading_);
    typeTile_->setVisible(!typeOptionsLoading_);
    // Without options a press would have nothing to offer, so the tile is disabled. It still shows
    // a tag the work already has.
    typeTile_->setEnabled(hasTypeOptions());
    typeTile_->setValueText(typeTag_ ? typeTagLabel(*typeTag_) : kNewWorkNoValue);
    wordsTile_->setValueText(estimatedWords_ ? texts.estimatedWordsTag(*estimatedWords_) : kNewWorkNoValue);
    wordsPerChapterTile_->setValueText(l10n::textOf(QStringLiteral("newWorkWordsPerChapterOption"),
                                                    {{QStringLiteral("count"), QString::number(wordsPerChapter_)}}));
    {
        // Without the blocker a changed value would come back through toggled and run refresh() a
        // second time inside this one.
        const QSignalBlocker quiet(numberingSwitch_);
        numberingSwitch_->setChecked(autoChapterNumbering_);
    }
    // The style has no effect on the form while numbering is off, so its tile goes; the chosen
    // style is kept and returns with the switch.
    numberingStyleTile_->setVisible(autoChapterNumbering_);
    numberingStyleTile_->setValueText(texts.numberingStyleName(storageValue(chapterNumberStyle_)));

    confirmButton_->setEnabled(canCreate());
    // Each form of the page has one of these two, the button in the dialog and the menu action
    // otherwise; the other pointer is null.
    if (importButton_ != nullptr) importButton_->setEnabled(!busy_);
    if (importAction_ != nullptr) importAction_->setEnabled(!busy_);
    // Over the icon's place: the button's left padding, centred in its height.
    confirmSpinner_->move(18, (confirmButton_->height() - confirmSpinner_->height()) / 2);
    confirmSpinner_->setVisible(busy_);
    const QColor onPrimary = cards::cardTheme().scheme().onPrimary;
    if (busy_) {
        // A blank icon keeps the label where it was under the spinner.
        QPixmap blank(18, 18);
        blank.fill(Qt::transparent);
        confirmButton_->setIcon(QIcon(blank));
    } else {
        confirmButton_->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::check, onPrimary, 18));
    }
}

// The one way to change the flag, so that the buttons and the spinner cannot fall out of step with
// it.
void LibraryNewWorkPage::setBusy(bool busy) {
    busy_ = busy;
    refresh();
}

void LibraryNewWorkPage::setImportProgress(std::optional<QString> label, std::optional<int> current,
                                           std::optional<int> total) {
    importOverlay_->setProgress(label, current, total);
}

// Fills in a context with everything the import needs and hands it over. The call returns as soon
// as the import first waits; busy is cleared by the import through its callback.
void LibraryNewWorkPage::importFromFile() {
    if (busy_) return;
    // Busy from here on; the label goes again at once, so no overlay covers the file dialog.
    setBusy(true);
    setImportProgress(l10n::textOf(QStringLiteral("libraryImportPreparing")));
    setImportProgress(std::nullopt);
    // The callbacks below hold the bare page pointer and are valid only as long as the page lives.
    // The guarded pointer in the context is there for telling whether it still does.
    LibraryNewWorkImportContext context;
    context.page = this;
    context.repository = inputs_.repository;
    context.filePicker = inputs_.filePicker;
    context.coverGenerator = inputs_.coverGenerator;
    context.genre = inputs_.genre;
    // Called with empty texts at the start of the import, while the file is not yet known; the
    // type, word and numbering choices are what it takes from the form.
    context.settings = [this](const QString& title, const QString& intro) { return formMetadata(title, intro); };
    context.setProgress = [this](std::optional<QString> label, std::optional<int> current, std::optional<int> total) {
        setImportProgress(std::move(label), current, total);
    };
    context.setBusy = [this](bool busy) { setBusy(busy); };
    context.askOverwrite = [this](QString title) {
        return LibraryNewWorkImport::showOverwriteImportDialog(this, std::move(title));
    };
    context.showMessage = [this](const QString& message) { showMessage(message); };
    context.completed = [this](const QString& workId) { finishImport(workId); };
    // The context is moved into the coroutine, which keeps it until the import ends, so leaving
    // this function does not cut it short.
    spawnReported(LibraryNewWorkImport::importFromFile(std::move(context)), kNewWorkLogTag);
}

// Passes on the new work's id: first by the signal, then by the host's callback or, without one,
// by opening the work. Both callables are copied beforehand, because a slot on the signal may
// delete the page and inputs_ with it.
void LibraryNewWorkPage::finishImport(const QString& workId) {
    QPointer<LibraryNewWorkPage> self(this);
    const std::function<void(const QString&)> onCompleted = inputs_.onCompleted;
    const auto replaceRoute = inputs_.replaceRoute;
    Q_EMIT completed(workId);
    // The host's callback takes precedence over the route. It is a local copy and runs even if the
    // page is gone, while the route change is skipped then.
    if (onCompleted) {
        onCompleted(workId);
    } else if (self && replaceRoute) {
        replaceRoute(QStringLiteral("library-work"), {{QStringLiteral("workId"), workId}}, {});
    }
}

// The one rule for submitting: it sets the confirm button's state and is asked again on submit. A
// title of blanks counts as empty, and busy refuses everything.
bool LibraryNewWorkPage::canCreate() const {
    if (busy_ || titleInput_->text().trimmed().isEmpty()) return false;
    // With no options (offline, or no category client) a work is made without a type tag.
    const bool typeNeeded = typeOptionsLoading_ || hasTypeOptions();
    // While the options load, a new work has no tag and cannot be confirmed. Once they are in, the
    // default tag normally satisfies this; if none arrived, the tag is not asked for at all.
    if (typeNeeded && !typeTag_) return false;
    return !needsWords() || estimatedWords_.has_value();
}

// Tested again so that a submit while busy or without a title does nothing. Both tasks set busy
// before they first wait, so a second press cannot start a second one.
void LibraryNewWorkPage::submitFromKeyboard() {
    if (!canCreate()) return;
    if (inputs_.workId) {
        spawnReported(update(), kNewWorkLogTag);
    } else {
        spawnReported(create(), kNewWorkLogTag);
    }
}

QString LibraryNewWorkPage::typeTagLabel(const QString& tag) const {
    // libraryTypeTagLabel's rule over the catalogue this page was given.
    const bool english = l10n::AppLocalizations::of().languageCode() == u"en";
    // A tag the catalogue does not know is shown as it is stored, so the tile is not left blank.
    return catalog_->titleFor(tag, english).value_or(tag);
}

// Gives pairs of stored value and visible text. The values must be written the same way as in
// currentValueOf(), because the picker compares the two as text to place its check mark. An
// unknown key gives an empty list.
std::vector<LibraryNewWorkPage::SettingOption> LibraryNewWorkPage::optionsOf(const QString& key) const {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    std::vector<SettingOption> options;
    if (key == kNewWorkTypeKey) {
        options = typeOptions_;
    } else if (key == kNewWorkWordsKey) {
        for (const QString& bucket : estimatedWordBuckets()) options.push_back({bucket, texts.estimatedWordsTag(bucket)});
    } else if (key == kNewWorkWordsPerChapterKey) {
        for (const int count : wordsPerChapterChoices()) {
            options.push_back({QString::number(count),
                               l10n::textOf(QStringLiteral("newWorkWordsPerChapterOption"),
                                            {{QStringLiteral("count"), QString::number(count)}})});
        }
    } else if (key == kNewWorkNumberingStyleKey) {
        for (const ChapterNumberStyle style : kChapterNumberStyles) {
            options.push_back({storageValue(style), texts.numberingStyleName(storageValue(style))});
        }
    }
    return options;
}

// An unset value comes back as an empty text, which equals none of the word buckets, so no row is
// marked.
QString LibraryNewWorkPage::currentValueOf(const QString& key) const {
    if (key == kNewWorkTypeKey) return typeTag_.value_or(QString());
    if (key == kNewWorkWordsKey) return estimatedWords_.value_or(QString());
    if (key == kNewWorkWordsPerChapterKey) return QString::number(wordsPerChapter_);
    if (key == kNewWorkNumberingStyleKey) return storageValue(chapterNumberStyle_);
    return {};
}

// The counterpart of optionsOf(): takes back one of the values it offered. The words per chapter
// travel as text, "2500" becoming 2500, and need no error check because they come from the list of
// choices.
void LibraryNewWorkPage::applySetting(const QString& key, const QString& value) {
    if (key == kNewWorkTypeKey) {
        typeTag_ = value;
    } else if (key == kNewWorkWordsKey) {
        estimatedWords_ = value;
    } else if (key == kNewWorkWordsPerChapterKey) {
        wordsPerChapter_ = value.toInt();
    } else if (key == kNewWorkNumberingStyleKey) {
        chapterNumberStyle_ = chapterNumberStyleFromStorage(value);
    }
    refresh();
}

// The arguments are taken by value, since the coroutine still needs the key after the picker has
// closed.
QCoro::Task<void> LibraryNewWorkPage::pickSetting(QString key, QString label) {
    std::vector<SettingOption> options = optionsOf(key);
    // Nothing to choose from, as with the type before its options arrive; an empty picker is not
    // opened.
    if (options.empty()) co_return;
    QPointer<LibraryNewWorkPage> self(this);
    QCoro::Task<std::optional<QString>> picking = showSettingPicker(label, std::move(options), currentValueOf(key));
    const std::optional<QString> picked = co_await picking;
    // Dismissing changes nothing; a page closed meanwhile takes nothing.
    if (!self || !picked) co_return;
    applySetting(key, *picked);
}

// Shows the options as a list and answers with the chosen stored value, or with nothing when
// dismissed. Whatever it needs of the page is read before the wait and nothing after it, so it can
// finish even if the page closes while the picker is open.
QCoro::Task<std::optional<QString>> LibraryNewWorkPage::showSettingPicker(QString label,
                                                                          std::vector<SettingOption> options,
                                                                          QString current) {
    const app::AppSurfaceContext context = app::AppSurfaceContext::of(this);
    // The dialog form always gets a popover, on whatever surface; otherwise the surface decides
    // between popover and sheet.
    const bool dialogForm = inputs_.desktopDialog || context.profile.isDesktopSurfaceOf(context.themeTarget);
    const int screenHeight = int(context.screenSize().height());
    // Captures copies rather than references, so the builder does not depend on this coroutine's
    // locals when the panel calls it.
    const app::AppPanelContent content = [options, current, dialogForm, screenHeight](app::AppPanel& panel) -> QWidget* {
        auto* list = new QListWidget;
        list->setObjectName(QStringLiteral("new-work-setting-options"));
        list->setFrameShape(QFrame::NoFrame);
        list->setItemDelegate(new NewWorkPickerDelegate(list));
        list->setIconSize(QSize(20, 20));
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The check mark alone tells the current value; the card shows through.
        list->setSelectionMode(QAbstractItemView::NoSelection);
        list->setAutoFillBackground(false);
        list->viewport()->setAutoFillBackground(false);
        const QIcon check = appearance::AppIcon::icon(appearance::AppIconRole::check,
                                                      cards::cardTheme().scheme().primary, 20);
        for (const SettingOption& option : options) {
            auto* item = new QListWidgetItem(option.label, list);
            // The row shows the label, but the answer is the stored value; it is kept with the
            // item so that a click need not search by text.
            item->setData(Qt::UserRole, option.value);
            // Only the height matters here; the row's width is left to the list.
            item->setSizeHint(QSize(0, kNewWorkPickerRowHeight));
            if (option.value == current) item->setIcon(check);
        }
        QObject::connect(list, &QListWidget::itemClicked, list, [&panel](QListWidgetItem* item) {
            panel.close(item->data(Qt::UserRole).toString());
        });
        // The sheet has a height limit of its own and takes the bare list. The popover needs a box
        // with a definite size around it.
        if (!dialogForm) return list;
        auto* box = new QWidget;
        box->setObjectName(QStringLiteral("new-work-setting-picker"));
        const int rows = kNewWorkPickerRowHeight * int(options.size()) + 12;
        // At most 400 wide: the dialog's padding takes its share of the card's 400.
        box->setMaximumWidth(kNewWorkPickerWidth);
        // Seven rows make 7 * 50 + 12 = 362. A screen 800 high allows 440, so all of them show;
        // one 600 high allows 330 and the list scrolls. A single row makes 62 and is raised to 64.
        box->setFixedHeight(std::max(64, std::min(rows, int(0.55 * screenHeight))));
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        list->setParent(box);
        layout->addWidget(list);
        return box;
    };
    std::optional<QVariant> answer;
    if (dialogForm) {
        app::AppPopoverConfig config;
        config.title = label;
        config.maxWidth = kNewWorkPickerWidth;
        QCoro::Task<std::optional<QVariant>> shown = app::AppPopover::show(content, config, context, inputs_.desktopDialog);
        answer = co_await shown;
    } else {
        app::AppSheetConfig config;
        config.title = label;
        config.showDragHandle = true;
        config.maxHeightFraction = 0.56;
        QCoro::Task<std::optional<QVariant>> shown = app::AppSheet::show(context, config, content);
        answer = co_await shown;
    }
    // A dismissed panel leaves no answer, and an answer that is not text counts as dismissal too,
    // so the caller sees one kind of "nothing chosen".
    if (!answer || answer->typeId() != QMetaType::QString) co_return std::nullopt;
    co_return answer->toString();
}

// Fills the type options from the catalogue and chooses a default tag. Until it gets past the
// wait, the spinner row stands in for the tile and a new work cannot be confirmed.
QCoro::Task<void> LibraryNewWorkPage::loadTypeOptions() {
    QPointer<LibraryNewWorkPage> self(this);
    community::CommunityCategoryCatalog* catalog = catalog_;
    QCoro::Task<std::vector<community::CommunityCategoryOption>> loading =
        catalog->ensureLoaded(inputs_.categoryRepository);
    const std::vector<community::CommunityCategoryOption> all = co_await loading;
    // The page may have closed while the catalogue loaded; its fields must not be touched then.
    if (!self) co_return;
    // Ebooks and articles draw from the ebook categories, every other genre from the novel ones.
    const bool ebookGroup = inputs_.genre == NouvraGenre::Ebook || inputs_.genre == NouvraGenre::Article;
    const std::vector<community::CommunityCategoryOption> offered = libraryTypeOptionsFor(
        ebookGroup ? community::CommunityCategoryGroup::ebook : community::CommunityCategoryGroup::novel, all);
    typeOptions_.clear();
    for (const community::CommunityCategoryOption& option : offered) {
        // The label is worked out now, in the language in use at this moment, and stored beside
        // the value.
        typeOptions_.push_back({option.value, typeTagLabel(option.value)});
    }
    typeOptionsLoading_ = false;
    // A tag that is already there stays, whether loadForEdit() got in first or not: if this load
    // ends first, the stored tag replaces the default later.
    if (!typeTag_) typeTag_ = libraryDefaultTypeTag(offered);
    refresh();
}

QCoro::Task<void> LibraryNewWorkPage::loadForEdit() {
    // Without a workspace there is nothing to load; the form stays empty.
    if (!inputs_.repository) co_return;
    QPointer<LibraryNewWorkPage> self(this);
    QCoro::Task<std::optional<NouvraWork>> loading = inputs_.repository->getWork(*inputs_.workId);
    const std::optional<NouvraWork> work = co_await loading;
    // A work that is no longer found leaves the form as it is.
    if (!self || !work) co_return;
    // The genre stays the page's own.
    titleInput_->setText(work->title);
    introInput_->setPlainText(work->summary);
    // Optional values replace the form's only where the work has them. A work without a type tag
    // keeps the default from loadTypeOptions(), and one without an estimate keeps the first bucket
    // if the genre counts words.
    if (work->typeTag) typeTag_ = work->typeTag;
    if (work->estimatedWords) estimatedWords_ = work->estimatedWords;
    if (work->plannedWordsPerChapter) wordsPerChapter_ = int(*work->plannedWordsPerChapter);
    autoChapterNumbering_ = work->autoChapterNumbering;
    chapterNumberStyle_ = chapterNumberStyleFromStorage(work->chapterNumberStyle);
    refresh();
}

// Turns the form into the stored settings for create(), update() and the import. Title and intro
// are arguments because the import takes them from the book instead of the inputs.
story::WorkDraftMetadata LibraryNewWorkPage::formMetadata(const QString& title, const QString& intro) const {
    story::WorkDraftMetadata metadata;
    // A genre with a single chapter is stored with numbering off, whatever the field says, since a
    // loaded work may have set it.
    metadata.autoChapterNumbering = needsChapters() && autoChapterNumbering_;
    // Written whether numbering is on or not.
    metadata.chapterNumberStyle = storageValue(chapterNumberStyle_);
    // Fields the genre does not use are left as the metadata type initializes them, not filled
    // with the hidden tiles' values.
    if (needsWords()) metadata.estimatedWords = estimatedWords_;
    if (needsChapters()) metadata.plannedWordsPerChapter = wordsPerChapter_;
    metadata.primaryGenre = storageValue(inputs_.genre);
    metadata.intro = intro;
    metadata.title = title;
    metadata.typeTag = typeTag_;
    return metadata;
}

// Makes the work first and then writes the form's settings to it, as these need the id that the
// creation returns.
QCoro::Task<void> LibraryNewWorkPage::create() {
    const QString title = titleInput_->text().trimmed();
    const QString intro = introInput_->toPlainText().trimmed();
    if (title.isEmpty()) co_return;
    // Tested after the waits: the work goes on to completion when the page closes, but nothing of
    // the page is used from then on.
    QPointer<LibraryNewWorkPage> self(this);
    setBusy(true);
    // The repository is held and the form is read before the first wait, so the writing depends
    // neither on the page nor on edits made meanwhile.
    const std::shared_ptr<story::StoryWorkspaceRepository> repository = inputs_.repository;
    const story::WorkDraftMetadata metadata = formMetadata(title, intro);
    try {
        NouvraWorkDraft draft;
        draft.title = title;
        draft.genre = inputs_.genre;
        draft.summary = intro;
        draft.sourceType = QStringLiteral("user");
        QCoro::Task<NouvraWork> creating = repository->createWork(draft);
        const NouvraWork work = co_await creating;
        QCoro::Task<void> writing = repository->updateWorkDraftMetadata(work.id, metadata);
        co_await writing;
        if (self) {
            // Copied before the signal for the same reason as in finishImport(): a slot may delete
            // the page. After it, the route change asks for the page again, while the callback
            // runs from its copy.
            const std::function<void(const QString&)> onCompleted = inputs_.onCompleted;
            const auto replaceRoute = inputs_.replaceRoute;
            Q_EMIT completed(work.id);
            if (onCompleted) {
                onCompleted(work.id);
            } else if (self && replaceRoute) {
                // A new, empty work opens on its writing tab; an imported one is opened without
                // naming a tab.
                replaceRoute(QStringLiteral("library-work"), {{QStringLiteral("workId"), work.id}},
                             {{QStringLiteral("tab"), QStringLiteral("write")}});
            }
        }
    } catch (const std::exception& error) {
        // Logged whether or not the page is still there, while the message needs the page to be
        // shown on.
        qDebug().noquote() << QStringLiteral("[library_new_work_page] 创建作品失败: ") + newWorkErrorText(error);
        if (self) {
            showMessage(l10n::textOf(QStringLiteral("libraryCreateWorkFailed"),
                                     {{QStringLiteral("error"), newWorkErrorText(error)}}));
        }
    }
    // Reached after success and failure alike. The host may have removed the page by now, hence
    // the test.
    if (self) setBusy(false);
}

// Writes the form over the existing work, renders its cover with the current title and closes the
// page. On an error the page stays open with the entries intact, so the user can try again.
QCoro::Task<void> LibraryNewWorkPage::update() {
    const QString title = titleInput_->text().trimmed();
    if (title.isEmpty()) co_return;
    QPointer<LibraryNewWorkPage> self(this);
    setBusy(true);
    // The id and both services are copied out first, because inputs_ goes away with the page and
    // the cover step comes after a wait.
    const QString workId = *inputs_.workId;
    const std::shared_ptr<story::StoryWorkspaceRepository> repository = inputs_.repository;
    const std::shared_ptr<LibraryWorkCoverGenerator> covers = inputs_.coverGenerator;
    const story::WorkDraftMetadata metadata = formMetadata(title, introInput_->toPlainText().trimmed());
    try {
        QCoro::Task<void> writing = repository->updateWorkDraftMetadata(workId, metadata);
        co_await writing;
        if (self) {
            // Only a failure to read the stored design comes back from here.
            QCoro::Task<void> rendering = covers->generateCover(workId, title);
            co_await rendering;
            // Tells the opener that something was saved. The page may be deleted inside this call,
            // which is why the pointer is tested once more at the end.
            if (self) closeRoute(true);
        }
    } catch (const std::exception& error) {
        if (self) {
            showMessage(l10n::textOf(QStringLiteral("libraryUpdateWorkFailed"),
                                     {{QStringLiteral("error"), newWorkErrorText(error)}}));
        }
    }
    if (self) setBusy(false);
}

// Goes to the previous page or, when there is none to return to, to the home route. Without a
// navigator the press does nothing.
void LibraryNewWorkPage::goBack() {
    app::AppNavigator* navigator = inputs_.navigator ? inputs_.navigator() : nullptr;
    if (navigator == nullptr) return;
    if (navigator->canPop()) {
        navigator->pop();
    } else {
        navigator->go(QStringLiteral("/home"));
    }
}

void LibraryNewWorkPage::closeRoute(bool saved) {
    QPointer<LibraryNewWorkPage> self(this);
    // Fetched before the signal is sent, since a slot may delete the page and the function in
    // inputs_ with it.
    app::AppNavigator* navigator = inputs_.navigator ? inputs_.navigator() : nullptr;
    Q_EMIT closeRequested(saved);
    // The dialog's host may have taken the page away already.
    if (self && navigator != nullptr) navigator->pop(saved);
}

// A host that gives no message handler gets none shown; callers need not check for it.
void LibraryNewWorkPage::showMessage(const QString& message) {
    if (inputs_.showMessage) inputs_.showMessage(message);
}

}  // namespace quillory::library

#include "moc_library_new_work_page.cpp"
