/*
 * Builds the contents of the image menu: actions for a selected image block, or a body that
 * inserts a new one from a file, a web address or a photo search. Each insert path ends in
 * insertDocumentImageBlock, and imageInserted follows only when that answers true. Handlers change
 * the menu's fields and then call showState, which brings the widgets in line with them. Dialogs,
 * searches and downloads are coroutines; they hold a QPointer to the menu and test it after
 * waiting, because the menu can be closed meanwhile.
 */
#include "features/editor/presentation/document/document_image_menu.h"

#include "core/spawn_logged.h"
#include "core/text.h"
#include "features/cover/application/pick_cover_image.h"
#include "features/story/data/editor_local_cover_image.h"
#include "l10n/localized_text.h"
#include "platform/editor/editor_state.h"
#include "platform/editor/node_types.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/images/image_loader.h"
#include "shell/app_toast_service.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace quillory::editor {
namespace {

// Item data written by showState and read back by the tile delegate. The values must stay distinct
// and above Qt::UserRole, or they would overwrite each other or Qt's own roles.
constexpr int kImageMenuRegularRole = Qt::UserRole + 1;
constexpr int kImageMenuPreviewRole = Qt::UserRole + 2;
constexpr int kImageMenuAuthorRole = Qt::UserRole + 3;
constexpr int kImageMenuInsertingRole = Qt::UserRole + 4;
constexpr int kImageMenuTileWidth = 96;

// The context name is part of the lookup key, so it has to match the translation entries; when no
// translation is found, Qt answers the English text itself.
QString imageMenuComponentText(const char* text) { return QCoreApplication::translate("EditorToolbar", text); }

// Answers null while there is no current theme, so each caller brings a fallback colour.
const appearance::AppColorScheme* imageMenuScheme() {
    const appearance::AppTheme* theme = appearance::AppTheme::current();
    return theme ? &theme->scheme() : nullptr;
}

QColor imageMenuIconColor(const QWidget& widget) {
    const appearance::AppColorScheme* scheme = imageMenuScheme();
    return scheme ? scheme->onSurface : widget.palette().color(QPalette::WindowText);
}

void imageMenuSetTextColor(QLabel& label, bool error) {
    const appearance::AppColorScheme* scheme = imageMenuScheme();
    QPalette palette = label.palette();
    // WindowText is the role a QLabel draws its text with. Without a theme, errors are red and
    // other messages take the palette's Mid shade.
    palette.setColor(QPalette::WindowText, scheme ? (error ? scheme->error : scheme->onSurfaceVariant)
                                                  : (error ? QColor(Qt::red) : palette.color(QPalette::Mid)));
    label.setPalette(palette);
}

QLabel* imageMenuSmallLabel(const QString& objectName, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    label->setFont(font);
    return label;
}

QLabel* imageMenuTitle(QWidget* parent) {
    auto* title = new QLabel(l10n::textOf(QStringLiteral("editorImageGroup")), parent);
    title->setObjectName(QStringLiteral("documentImageMenuTitle"));
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    return title;
}

// A result tile: the preview cropped to fill with rounded corners, the
// author on a dark band, and a veil while the photo is being inserted.
class ImageMenuTileDelegate final : public QStyledItemDelegate {
public:
    // loader may be null; tiles then show only the ground and the author band.
    ImageMenuTileDelegate(images::ImageLoader* loader, QObject* parent) : QStyledItemDelegate(parent), loader_(loader) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        // Width divided by height is 0.85, so a tile 96 wide is 113 high after rounding.
        return QSize(kImageMenuTileWidth, qRound(kImageMenuTileWidth / 0.85));
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The view uses the same painter for its other tiles, so the clip, font and pen set below
        // must be undone by the restore at the end.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRectF tile = QRectF(option.rect);
        QPainterPath clip;
        clip.addRoundedRect(tile, 8, 8);
        painter->setClipPath(clip);
        const appearance::AppColorScheme* scheme = imageMenuScheme();
        painter->fillRect(tile, scheme ? scheme->surfaceContainerHigh : QColor(0xe8, 0xe6, 0xe1));
        // showState picks the address to load by the same rule, preview first and regular as the
        // fallback. The two must agree, or the cache lookup below would miss a picture that has
        // been loaded.
        QString address = index.data(kImageMenuPreviewRole).toString();
        if (address.isEmpty()) address = index.data(kImageMenuRegularRole).toString();
        if (loader_ != nullptr) {
            // Painting only looks into the cache and starts no load. When a picture arrives, the
            // loader's imageLoaded signal repaints the view, and this lookup then finds it.
            if (const std::optional<QImage> picture = loader_->cached(address)) {
                const QImage filled =
                    picture->scaled(tile.size().toSize(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
                // Expanding makes the picture cover the tile, and the surplus is cut equally from
                // both sides. A 400 by 300 preview in a 96 by 113 tile is scaled to 150 by 113,
                // and the source starts at x = (150 - 96) / 2 = 27.
                const QRect source(QPoint((filled.width() - tile.width()) / 2, (filled.height() - tile.height()) / 2),
                                   tile.size().toSize());
                painter->drawImage(tile, filled, source);
            } else {
                // Half of the icon's 24 pixels is taken off the centre in each direction, which
                // puts the icon in the middle of the tile.
                painter->drawPixmap(
                    tile.center() - QPointF(12, 12),
                    appearance::AppIcon::icon(appearance::AppIconRole::image,
                                              scheme ? scheme->onSurfaceVariant : QColor(Qt::gray), 24)
                        .pixmap(24, 24));
            }
        }
        // The band is 20 high and keeps 6 from the sides and the bottom. On a 96 by 113 tile at
        // the origin it starts at (6, 87) and is 84 wide, which leaves 72 for the name.
        const QRectF band(tile.left() + 6, tile.bottom() - 6 - 20, tile.width() - 12, 20);
        // The clip is no longer needed: the band lies inside the tile, and the veil below fills
        // the rounded path directly.
        painter->setClipping(false);
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(0, 0, 0, 140));
        painter->drawRoundedRect(band, 4, 4);
        QFont font = option.font;
        font.setPointSizeF(font.pointSizeF() * 0.8);
        painter->setFont(font);
        painter->setPen(Qt::white);
        const QRectF textBox = band.adjusted(6, 0, -6, 0);
        // The metrics come from the reduced font, the one the painter now uses; those of
        // option.font would cut the name too early.
        painter->drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
                          QFontMetrics(font).elidedText(index.data(kImageMenuAuthorRole).toString(), Qt::ElideRight,
                                                        int(textBox.width())));
        if (index.data(kImageMenuInsertingRole).toBool()) {
            // The veil is painted last so that it dims the picture and the band alike. The pen is
            // still white from the author's name and draws the dots.
            painter->fillPath(clip, QColor(0, 0, 0, 90));
            painter->drawText(tile, Qt::AlignCenter, QStringLiteral("…"));
        }
        painter->restore();
    }

private:
    images::ImageLoader* loader_;
};

QToolButton* imageMenuGridButton(const QString& objectName, appearance::AppIconRole glyph,
                                 const QString& label, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIconSize(QSize(18, 18));
    button->setIcon(appearance::AppIcon::icon(glyph, imageMenuIconColor(*parent), 18));
    button->setText(label);
    button->setToolTip(label);
    // Both the action grid and the source segments use this button. A click on a checkable button
    // flips its state by itself, so the owner has to set the right state again afterwards: refresh
    // does so for the actions, the exclusive group for the segments.
    button->setCheckable(true);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setFixedHeight(40);
    return button;
}

}  // namespace

bool isDocumentImageWebAddress(const QString& text) {
    const QString trimmed = text::trimmed(text);
    if (trimmed.isEmpty()) return false;
    // A text without a scheme, such as picture.png, parses as a relative address and fails the
    // scheme test. QUrl gives the scheme in lower case, so HTTPS in capitals passes. The host test
    // turns down addresses that name only a path.
    const QUrl url(trimmed, QUrl::StrictMode);
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
           !url.host().isEmpty();
}

bool insertDocumentImageBlock(EditorState& state, const QString& source) {
    const std::optional<Selection>& selection = state.selection();
    // A range is refused, not collapsed, because the caller decides which end counts. Nothing has
    // been changed when this answers false.
    if (!selection || !selection->isCollapsed()) return false;
    const Path caret = selection->start.path;
    const Node block = state.document().nodeAt(caret);
    if (caret.isEmpty() || !block.isValid()) return false;
    // A new block is centred, and its width and height are null, so no fixed size is recorded for
    // it.
    const Node image = Node::create(names::image, Attributes{{names::url, source.toStdString()},
                                                             {names::align, kDocumentImageAlignCenter.toStdString()},
                                                             {names::width, nullptr},
                                                             {names::height, nullptr}});
    Transaction transaction;
    Path imagePath = paths::next(caret);
    // An empty text block gives way to the picture; after any other block, including one without
    // text, the picture follows. With the caret in block 3, an empty block puts the image at 3 and
    // the caret at 4; a block with text stays at 3, with the image at 4 and the caret at 5.
    if (block.hasDelta() && block.delta().isEmpty()) {
        imagePath = caret;
        transaction.deleteNode(caret);
    }
    // The paragraph after the picture gives the caret a line to type on, even when the image would
    // otherwise end the document. Deletion, insertion and the new caret travel in one transaction.
    transaction.insertNodes(imagePath, {image, Node::paragraph()});
    transaction.selectionAfter = Selection::collapsed(paths::next(imagePath), 0);
    state.apply(transaction);
    return true;
}

// The image is remembered by its node key and not by its path, because edits above the block shift
// paths. Each action finds the block again by that key.
DocumentSelectedImageActions::DocumentSelectedImageActions(EditorState& state, quint64 imageKey,
                                                           DocumentImageActionServices services, QWidget* parent)
    : QWidget(parent), state_(&state), imageKey_(imageKey), services_(services) {
    setObjectName(QStringLiteral("documentSelectedImageActions"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(imageMenuTitle(this));
    auto* grid = new QGridLayout;
    grid->setSpacing(8);
    column->addLayout(grid);
    // align is filled only for the three alignment buttons. The loop below uses an empty align to
    // tell the other actions apart, and those are connected by object name afterwards.
    const struct {
        const char* name;
        appearance::AppIconRole glyph;
        QString label;
        QString align;
    } entries[] = {
        {"documentImageMenuAlignLeft", appearance::AppIconRole::alignLeft,
         imageMenuComponentText("Align Left"), kDocumentImageAlignLeft},
        {"documentImageMenuAlignCenter", appearance::AppIconRole::alignCenter,
         imageMenuComponentText("Align Center"), kDocumentImageAlignCenter},
        {"documentImageMenuAlignRight", appearance::AppIconRole::alignRight,
         imageMenuComponentText("Align Right"), kDocumentImageAlignRight},
        {"documentImageMenuCopy", appearance::AppIconRole::copy, l10n::textOf(QStringLiteral("copy")), {}},
        {"documentImageMenuReplace",
         appearance::AppIconRole::localImage,
         l10n::textOf(QStringLiteral("editorCustomImage")),
         {}},
        {"documentImageMenuDelete",
         appearance::AppIconRole::trash,
         l10n::textOf(QStringLiteral("coverActionDelete")),
         {}},
    };
    int cell = 0;
    for (const auto& entry : entries) {
        QToolButton* button = imageMenuGridButton(QLatin1String(entry.name), entry.glyph, entry.label, this);
        // Two buttons to a row: the fourth entry, cell 3, lands in row 1, column 1.
        grid->addWidget(button, cell / 2, cell % 2);
        ++cell;
        if (!entry.align.isEmpty()) {
            aligns_.append({button, entry.align});
            // Clicking the alignment already in force would uncheck its button, so refresh follows
            // even when the document did not change.
            connect(button, &QToolButton::clicked, this, [this, align = entry.align] {
                if (state_) updateDocumentImageAlign(*state_, imageKey_, align);
                refresh();
            });
        }
    }
    // The lookup works only after the loop has created and named the buttons; a name changed in
    // the table must be changed here and in refresh too.
    connect(findChild<QToolButton*>(QStringLiteral("documentImageMenuCopy")), &QToolButton::clicked, this, [this] {
        // Copy, replace and delete are no lasting states, so the check mark the click has just set
        // is taken off at once.
        refresh();
        // The coroutine takes its data as parameters, which are copied into its frame. Captures
        // would live in the temporary lambda, which is gone before the coroutine resumes.
        spawnLogged(
            [](QPointer<DocumentSelectedImageActions> view, const EditorState* target, quint64 key,
               DocumentImageActionServices used) -> QCoro::Task<void> {
                QCoro::Task<bool> copying = copyDocumentImageSource(target, key, used);
                const bool copied = co_await copying;
                // A menu closed or hidden in the meantime gets no message, although the copying
                // itself has run to its end.
                if (copied && view && view->isVisible() && used.toasts != nullptr) {
                    used.toasts->showSuccess(l10n::textOf(QStringLiteral("copied")));
                }
            }(QPointer<DocumentSelectedImageActions>(this), state_.data(), imageKey_, services_),
            QStringLiteral("[DocumentImageMenu] copy failed: "));
    });
    connect(findChild<QToolButton*>(QStringLiteral("documentImageMenuReplace")), &QToolButton::clicked, this, [this] {
        refresh();
        spawnLogged(
            [](QPointer<DocumentSelectedImageActions> view, QPointer<EditorState> target, quint64 key,
               DocumentImageActionServices used) -> QCoro::Task<void> {
                // Stops when the menu closed while the dialog was open.
                if (used.filePicker == nullptr || used.clock == nullptr) co_return;
                QCoro::Task<std::optional<cover::CoverPickedImage>> picking = cover::pickCoverImage(*used.filePicker);
                const std::optional<cover::CoverPickedImage> picked = co_await picking;
                if (!picked || !view || !target) co_return;
                const std::optional<QString> stored =
                    saveEditorLocalCoverImagePlatform(picked->bytes, used.workspaceFolder, *used.clock);
                if (!stored || text::isBlank(*stored) || !view) co_return;
                // The path is looked up only now, after the dialog, since the block may have moved
                // or been deleted while it was open. A deleted block leaves the document
                // untouched.
                if (const std::optional<Path> path = documentImagePath(*target, key)) {
                    Transaction transaction;
                    transaction.updateAttributes(*path, Attributes{{names::url, stored->toStdString()}});
                    target->apply(transaction);
                }
                if (view) view->refresh();
            }(QPointer<DocumentSelectedImageActions>(this), state_, imageKey_, services_),
            QStringLiteral("[DocumentImageMenu] replace failed: "));
    });
    connect(findChild<QToolButton*>(QStringLiteral("documentImageMenuDelete")), &QToolButton::clicked, this, [this] {
        if (state_) deleteDocumentImage(*state_, imageKey_);
        refresh();
    });
    refresh();
}

// Reads the alignment from the document, so the buttons show what is stored and not what was
// clicked. When the state or the block is gone, centre is shown.
void DocumentSelectedImageActions::refresh() {
    QString align = kDocumentImageAlignCenter;
    if (state_) {
        if (const std::optional<Path> path = documentImagePath(*state_, imageKey_)) {
            align = documentImageAlignment(state_->document().nodeAt(*path));
        }
    }
    for (const auto& [button, value] : aligns_) button->setChecked(value == align);
    for (const char* name : {"documentImageMenuCopy", "documentImageMenuReplace", "documentImageMenuDelete"}) {
        findChild<QToolButton*>(QLatin1String(name))->setChecked(false);
    }
}

DocumentImageMenu::DocumentImageMenu(EditorState& state, const std::optional<Selection>& selection,
                                     DocumentImageMenuServices services, QWidget* parent)
    : QWidget(parent), state_(state), services_(std::move(services)) {
    setObjectName(QStringLiteral("documentImageMenu"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // No selection gives an invalid node and so leads to the insert body. With an image at the
    // start of the selection only the actions are built; bodies_ is never set up in that case,
    // which is why showState tests it.
    const Node start = selection ? state.document().nodeAt(selection->start.path) : Node();
    if (start.isValid() && start.type() == names::image) {
        column->addWidget(new DocumentSelectedImageActions(state, start.key(), services_.actions, this));
        return;
    }
    column->addWidget(imageMenuTitle(this));
    column->addWidget(buildInsertBody());
    showState();
}

DocumentImageMenu::~DocumentImageMenu() = default;

// Builds the segment row and a stack with one page for each source. Segment ids and page indexes
// are both the number of the Source value, so the pages must be added in the order Local, Url,
// Unsplash.
QWidget* DocumentImageMenu::buildInsertBody() {
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* segmentRow = new QHBoxLayout;
    segmentRow->setSpacing(0);
    segments_ = new QButtonGroup(this);
    segments_->setExclusive(true);
    const struct {
        const char* name;
        appearance::AppIconRole glyph;
        QString label;
        Source source;
    } choices[] = {
        {"documentImageSourceLocal", appearance::AppIconRole::localImage,
         l10n::textOf(QStringLiteral("coverPropertyCustom")), Source::Local},
        {"documentImageSourceUrl", appearance::AppIconRole::imageUrl, imageMenuComponentText("Link"),
         Source::Url},
        {"documentImageSourceUnsplash", appearance::AppIconRole::image, QStringLiteral("Unsplash"),
         Source::Unsplash},
    };
    for (const auto& choice : choices) {
        QToolButton* segment = imageMenuGridButton(QLatin1String(choice.name), choice.glyph, choice.label, body);
        segment->setFixedHeight(32);
        segments_->addButton(segment, int(choice.source));
        segmentRow->addWidget(segment);
    }
    // idClicked reports clicks only. showState checks a segment from code, which does not raise
    // it, so the two cannot call each other in a loop.
    connect(segments_, &QButtonGroup::idClicked, this, [this](int id) { setSource(Source(id)); });
    column->addLayout(segmentRow);

    bodies_ = new QStackedWidget(body);
    // Local file.
    auto* localButton = new QPushButton(
        appearance::AppIcon::icon(appearance::AppIconRole::localImage, imageMenuIconColor(*this), 20),
        l10n::textOf(QStringLiteral("editorCustomImage")), bodies_);
    localButton->setObjectName(QStringLiteral("documentImageLocalButton"));
    localButton->setIconSize(QSize(20, 20));
    localButton->setFixedHeight(56);
    connect(localButton, &QPushButton::clicked, this, [this] {
        spawnLogged(insertLocalImage(), QStringLiteral("[DocumentImageMenu] local image failed: "));
    });
    bodies_->addWidget(localButton);

    // Web address.
    auto* urlBody = new QWidget(bodies_);
    auto* urlColumn = new QVBoxLayout(urlBody);
    urlColumn->setContentsMargins(0, 0, 0, 0);
    urlColumn->setSpacing(8);
    auto* urlRow = new QHBoxLayout;
    urlRow->setSpacing(8);
    urlField_ = new QLineEdit(urlBody);
    urlField_->setObjectName(QStringLiteral("documentImageUrlField"));
    urlField_->setPlaceholderText(imageMenuComponentText("Please enter URL"));
    auto* done = new QPushButton(imageMenuComponentText("Done"), urlBody);
    done->setObjectName(QStringLiteral("documentImageUrlDone"));
    urlRow->addWidget(urlField_, 1);
    urlRow->addWidget(done);
    urlColumn->addLayout(urlRow);
    urlError_ = imageMenuSmallLabel(QStringLiteral("documentImageUrlError"), urlBody);
    urlError_->setAlignment(Qt::AlignLeft);
    imageMenuSetTextColor(*urlError_, true);
    urlColumn->addWidget(urlError_);
    urlColumn->addStretch(1);
    // Enter in the field and the Done button share one handler, so both pass the same address
    // check.
    connect(urlField_, &QLineEdit::returnPressed, this, &DocumentImageMenu::insertUrlImage);
    connect(done, &QPushButton::clicked, this, &DocumentImageMenu::insertUrlImage);
    bodies_->addWidget(urlBody);

    // Photo search.
    auto* searchBody = new QWidget(bodies_);
    auto* searchColumn = new QVBoxLayout(searchBody);
    searchColumn->setContentsMargins(0, 0, 0, 0);
    searchColumn->setSpacing(8);
    auto* searchRow = new QHBoxLayout;
    searchField_ = new QLineEdit(searchBody);
    searchField_->setObjectName(QStringLiteral("documentImageSearchField"));
    searchField_->setPlaceholderText(QStringLiteral("Search Unsplash"));
    auto* searchButton = new QToolButton(searchBody);
    searchButton->setObjectName(QStringLiteral("documentImageSearchButton"));
    searchButton->setAutoRaise(true);
    searchButton->setIcon(
        appearance::AppIcon::icon(appearance::AppIconRole::search, imageMenuIconColor(*this), 18));
    searchRow->addWidget(searchField_, 1);
    searchRow->addWidget(searchButton);
    searchColumn->addLayout(searchRow);
    resultsArea_ = new QStackedWidget(searchBody);
    resultsArea_->setFixedHeight(220);
    // showState selects these pages by number: 0 is the busy indicator, 1 the message and 2 the
    // list. They must keep this order.
    resultsArea_->addWidget(new controls::AppBusyIndicator(24, resultsArea_));
    resultsMessage_ = imageMenuSmallLabel(QStringLiteral("documentImageResultsMessage"), resultsArea_);
    resultsArea_->addWidget(resultsMessage_);
    resultsModel_ = new QStandardItemModel(this);
    resultsView_ = new QListView(resultsArea_);
    resultsView_->setObjectName(QStringLiteral("documentImageResults"));
    resultsView_->setViewMode(QListView::IconMode);
    resultsView_->setResizeMode(QListView::Adjust);
    resultsView_->setMovement(QListView::Static);
    resultsView_->setSpacing(4);
    // Uniform sizes let the view measure one tile for all, which holds because the delegate's size
    // hint is constant.
    resultsView_->setUniformItemSizes(true);
    resultsView_->setFrameShape(QFrame::NoFrame);
    resultsView_->setModel(resultsModel_);
    // A view does not take ownership of its delegate, so the view is also passed as the parent
    // that deletes it.
    resultsView_->setItemDelegate(new ImageMenuTileDelegate(services_.imageLoader, resultsView_));
    resultsArea_->addWidget(resultsView_);
    searchColumn->addWidget(resultsArea_);
    downloadError_ = imageMenuSmallLabel(QStringLiteral("documentImageDownloadError"), searchBody);
    imageMenuSetTextColor(*downloadError_, true);
    searchColumn->addWidget(downloadError_);
    connect(searchField_, &QLineEdit::returnPressed, this,
            [this] { spawnLogged(searchPhotos(), QStringLiteral("[DocumentImageMenu] search failed: ")); });
    connect(searchButton, &QToolButton::clicked, this,
            [this] { spawnLogged(searchPhotos(), QStringLiteral("[DocumentImageMenu] search failed: ")); });
    connect(resultsView_, &QListView::clicked, this, [this](const QModelIndex& index) {
        // One photo is inserted at a time: clicks are ignored while insertingUrl_ is set. The row
        // is compared with results_ before it is used as an index there.
        if (insertingUrl_ || index.row() >= results_.size()) return;
        spawnLogged(insertPhoto(results_.at(index.row())), QStringLiteral("[DocumentImageMenu] photo insert failed: "));
    });
    if (services_.imageLoader != nullptr) {
        // The viewport is what shows the tiles, so it is the widget to repaint. As the receiver it
        // also ends the connection when it is destroyed.
        connect(services_.imageLoader, &images::ImageLoader::imageLoaded, resultsView_->viewport(),
                qOverload<>(&QWidget::update));
    }
    bodies_->addWidget(searchBody);
    column->addWidget(bodies_);
    return body;
}

void DocumentImageMenu::setSource(Source source) {
    source_ = source;
    // The sources share one error text; without the reset, a message about a web address would
    // reappear under the photo search.
    errorText_.reset();
    showState();
}

// Sets the widgets from the fields and may be called at any time, in any state. Code that changes
// source_, errorText_, results_, searching_ or insertingUrl_ has to call it for the change to
// show.
void DocumentImageMenu::showState() {
    if (bodies_ == nullptr) return;
    segments_->button(int(source_))->setChecked(true);
    bodies_->setCurrentIndex(int(source_));
    urlError_->setVisible(source_ == Source::Url && errorText_.has_value());
    urlError_->setText(errorText_.value_or(QString()));
    {
        // The tiles are rebuilt in the order of results_, so a row in the model is also an index
        // into that list. The click handler depends on this.
        resultsModel_->clear();
        for (const platform::EditorPhotoResult& photo : results_) {
            auto* item = new QStandardItem(photo.authorName);
            item->setData(photo.regularUrl, kImageMenuRegularRole);
            item->setData(photo.previewUrl, kImageMenuPreviewRole);
            item->setData(photo.authorName, kImageMenuAuthorRole);
            // An empty insertingUrl_ equals no address, so no tile is veiled until an insertion
            // starts.
            item->setData(insertingUrl_ == photo.regularUrl, kImageMenuInsertingRole);
            item->setEditable(false);
            resultsModel_->appendRow(item);
            if (services_.imageLoader != nullptr) {
                const QString preview = photo.previewUrl.isEmpty() ? photo.regularUrl : photo.previewUrl;
                spawnLogged([](images::ImageLoader* loader, QString address) -> QCoro::Task<void> {
                    try {
                        QCoro::Task<QImage> loading = loader->load(address);
                        // The loaded image is not used here; the delegate takes it from the
                        // loader's cache when it paints.
                        co_await loading;
                    } catch (const images::ImageLoadError&) {
                        // The tile keeps its muted ground.
                    }
                }(services_.imageLoader, preview),
                            QStringLiteral("[DocumentImageMenu] preview failed: "));
            }
        }
    }
    // Earlier results win over the indicator and the messages: a new search over a filled list
    // keeps the list in view, and a failure is then told below it. With an empty list, a running
    // search comes before an error, and an error before the hint.
    if (searching_ && results_.isEmpty()) {
        resultsArea_->setCurrentIndex(0);
    } else if (errorText_ && results_.isEmpty()) {
        resultsMessage_->setText(*errorText_);
        imageMenuSetTextColor(*resultsMessage_, true);
        resultsArea_->setCurrentIndex(1);
    } else if (results_.isEmpty()) {
        resultsMessage_->setText(QStringLiteral("Search Unsplash to insert an image"));
        imageMenuSetTextColor(*resultsMessage_, false);
        resultsArea_->setCurrentIndex(1);
    } else {
        resultsArea_->setCurrentIndex(2);
    }
    // A failed download is told under the results, which stay listed.
    downloadError_->setVisible(source_ == Source::Unsplash && errorText_.has_value() && !results_.isEmpty());
    downloadError_->setText(errorText_.value_or(QString()));
    // Sent after the widgets are up to date, so a listener sees the new state.
    Q_EMIT stateChanged();
}

QCoro::Task<void> DocumentImageMenu::insertLocalImage() {
    // Copied before the dialog opens, because the coroutine still needs the services after the
    // wait, when the menu and its members may be gone.
    const DocumentImageActionServices services = services_.actions;
    if (services.filePicker == nullptr || services.clock == nullptr) co_return;
    const QPointer<DocumentImageMenu> self(this);
    QCoro::Task<std::optional<cover::CoverPickedImage>> picking = cover::pickCoverImage(*services.filePicker);
    const std::optional<cover::CoverPickedImage> picked = co_await picking;
    if (!picked) co_return;
    const std::optional<QString> stored =
        saveEditorLocalCoverImagePlatform(picked->bytes, services.workspaceFolder, *services.clock);
    // state_ is reached through the menu, so the menu must still exist before anything is
    // inserted.
    if (!self || !stored || text::isBlank(*stored)) co_return;
    if (insertDocumentImageBlock(self->state_, *stored)) Q_EMIT self->imageInserted();
}

void DocumentImageMenu::insertUrlImage() {
    const QString address = text::trimmed(urlField_->text());
    if (isDocumentImageWebAddress(address)) {
        // The old error is cleared before the insertion. The block gets the trimmed web address
        // itself; unlike the other two sources, nothing is stored in the workspace.
        errorText_.reset();
        showState();
        if (insertDocumentImageBlock(state_, address)) Q_EMIT imageInserted();
        return;
    }
    errorText_ = imageMenuComponentText("Please enter URL");
    showState();
}

QCoro::Task<void> DocumentImageMenu::searchPhotos() {
    const QPointer<DocumentImageMenu> self(this);
    const QString query = text::trimmed(searchField_->text());
    // Counted up before the query is looked at, so even an emptied field makes a running search
    // outdated and its late answer cannot fill the list again.
    const quint64 generation = ++generation_;
    if (query.isEmpty()) {
        results_.clear();
        errorText_.reset();
        searching_ = false;
        showState();
        co_return;
    }
    // The key is asked for at each search, so one entered while the menu is open is used without
    // rebuilding it. A blank key ends in a message and sends no request.
    const QString key = services_.photoSearchAccessKey ? services_.photoSearchAccessKey() : QString();
    if (services_.photoSearch == nullptr || text::isBlank(key)) {
        errorText_ = l10n::textOf(QStringLiteral("coverWorkSearchKeyMissing"),
                                  {{QStringLiteral("provider"), platform::photoProviderName(platform::PhotoProvider::Unsplash)}});
        showState();
        co_return;
    }
    searching_ = true;
    errorText_.reset();
    showState();
    QList<platform::EditorPhotoResult> found;
    std::optional<QString> failure;
    try {
        QCoro::Task<QList<platform::EditorPhotoResult>> searching = services_.photoSearch->searchEditorPhotos(key, query);
        found = co_await searching;
    } catch (const platform::PhotoSearchError& error) {
        // The failure is only noted here. The menu may have been destroyed during the wait, so its
        // fields must not be touched before the test below.
        failure = error.message();
    }
    // If search 2 starts while search 1 is waiting, the answer to 1 finds generation 2 and is
    // dropped. It leaves searching_ alone as well, since that now belongs to search 2.
    if (!self || self->generation_ != generation) co_return;
    self->searching_ = false;
    if (failure) {
        // results_ keeps its earlier photos when a search fails; only a successful answer replaces
        // them, and that answer may be an empty list.
        self->errorText_ = failure;
    } else {
        self->results_ = found;
    }
    self->showState();
}

// The photo is taken by value: a search that finishes during the download replaces results_, and a
// reference into that list would dangle.
QCoro::Task<void> DocumentImageMenu::insertPhoto(platform::EditorPhotoResult photo) {
    if (services_.photoSearch == nullptr || services_.actions.clock == nullptr) co_return;
    const QPointer<DocumentImageMenu> self(this);
    const DocumentImageActionServices services = services_.actions;
    // Set before the wait, this veils the tile and blocks further clicks. Each path on which the
    // menu survives clears it again, otherwise no photo could be inserted any more.
    insertingUrl_ = photo.regularUrl;
    errorText_.reset();
    showState();
    QByteArray bytes;
    std::optional<QString> failure;
    try {
        QCoro::Task<QByteArray> downloading = services_.photoSearch->downloadPicture(photo.regularUrl);
        bytes = co_await downloading;
    } catch (const platform::PhotoSearchError& error) {
        // A status of 0 means there is no code to show, so the error's own message is used; a
        // status of 404 gives "Download failed (404)".
        failure = error.statusCode() != 0 ? QStringLiteral("Download failed (%1)").arg(error.statusCode())
                                          : error.message();
    }
    if (!self) co_return;
    if (failure) {
        self->insertingUrl_.reset();
        self->errorText_ = failure;
        self->showState();
        co_return;
    }
    const std::optional<QString> stored = saveEditorLocalCoverImagePlatform(bytes, services.workspaceFolder, *services.clock);
    self->insertingUrl_.reset();
    self->showState();
    if (!stored || text::isBlank(*stored)) co_return;
    if (insertDocumentImageBlock(self->state_, *stored)) Q_EMIT self->imageInserted();
}

QWidget* buildDocumentImageMenu(EditorState& state, const std::optional<Selection>& selection,
                                DocumentImageMenuServices services, QWidget* parent) {
    // The menu belongs to parent through Qt's ownership; with a null parent the caller has to
    // delete it.
    return new DocumentImageMenu(state, selection, std::move(services), parent);
}

}  // namespace quillory::editor

#include "moc_document_image_menu.cpp"
