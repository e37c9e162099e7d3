/*
 * Runs the cover page of one work, from reading its stored design to the editing workbench. The
 * constructor shows a progress ring and starts a coroutine that reads the fonts, the work, its
 * cover row and its design. From these it builds the first draft and the controller, then switches
 * to the workbench or to the "not found" screen. The workbench widgets refer to that controller,
 * so they are created after it and deleted before it. The mode in state_ decides which tools are
 * shown and whether the bottom dock is visible.
 */
#include "features/cover/presentation/work/cover_work_page.h"

#include "core/text.h"
#include "core/uncaught_failure.h"
#include "features/cover/application/cover_designer_controller.h"
#include "features/cover/application/cover_font_service.h"
#include "features/cover/application/cover_work_draft_sync.h"
#include "features/story/data/cover_file_storage.h"
#include "features/cover/domain/cover_draft_workflow.h"
#include "features/cover/presentation/cover_session_image_cache.h"
#include "features/cover/presentation/designer/cover_designer_canvas.h"
#include "features/cover/presentation/designer/cover_property_panel.h"
#include "features/cover/presentation/work/cover_layer_toolbar.h"
#include "features/cover/presentation/work/cover_workbench_blocks.h"
#include "features/story/data/story_workspace_repository.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_icon.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/controls/app_glass_surface.h"
#include "shared/controls/shared_app_bar_back_button.h"
#include "shell/app_navigator.h"

#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace quillory::cover {
namespace {

// These are positions in screens_ and depend on the order in which the constructor adds the two
// screens. The workbench is added later and is selected by its pointer instead.
constexpr int kWorkPageWaitingScreen = 0;
constexpr int kWorkPageMissingScreen = 1;
constexpr int kWorkPageSaveRingSide = 20;
const QString kWorkPageFailureTag = QStringLiteral("cover-work-page");

// The design's background picture, when it has one: "background" → "style" → "image" → "image".
bool workPageHasBackgroundPicture(const CoverDesignDraft& draft) {
    // Every level may be absent, and each missing or wrongly typed one simply means "no picture".
    const CoverPageModel* page = draft.currentPage();
    if (page == nullptr) return false;
    const std::optional<CoverLayerModel>& background = page->slot(CoverSlot::background);
    if (!background) return false;
    const json::Json& style = layerBase(*background).style;
    // Presence and type are tested before the lookup by key, since reading a missing key from a
    // constant object is not allowed.
    if (!style.is_object() || !style.contains("image") || !style["image"].is_object()) return false;
    const json::Json& image = style["image"];
    const auto path = image.find("image");
    // An empty path counts as no picture, so load may then put the stored background in its place.
    return path != image.end() && path->is_string() && !path->get<std::string>().empty();
}

// The holder is made without a parent; it gets one when the caller adds it to the stacked layout.
QWidget* workPageCentred(QWidget* content) {
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->addWidget(content, 0, Qt::AlignCenter);
    return holder;
}

// Both the "not found" screen and the workbench take their bar from here, so the top edge keeps
// its height whichever of them replaces the ring.
QWidget* workPageTitleBar(QWidget* row) {
    row->setFixedHeight(int(std::lround(controls::glassTopBarOffset({}))));
    return new controls::AppGlassAppBar(row);
}

}  // namespace

CoverWorkPage::CoverWorkPage(std::shared_ptr<story::StoryWorkspaceRepository> repository, QString workId,
                             CoverWorkPageServices services, CoverSettingsOpener openSettings, QWidget* parent)
    : QWidget(parent),
      repository_(std::move(repository)),
      workId_(std::move(workId)),
      services_(std::move(services)),
      openSettings_(std::move(openSettings)) {
    setObjectName(QStringLiteral("cover-work-page"));
    setProperty("appRole", QStringLiteral("page"));
    screens_ = new QStackedLayout(this);
    auto* ring = new controls::AppBusyIndicator(32);
    ring->setObjectName(QStringLiteral("cover-work-loading"));
    screens_->addWidget(workPageCentred(ring));
    auto* missing = new QWidget;
    auto* missingColumn = new QVBoxLayout(missing);
    missingColumn->setContentsMargins(0, 0, 0, 0);
    missingColumn->addWidget(workPageTitleBar(new QWidget));
    auto* text = new QLabel(l10n::textOf(QStringLiteral("workNotFound")));
    text->setObjectName(QStringLiteral("cover-work-not-found"));
    text->setAlignment(Qt::AlignCenter);
    missingColumn->addWidget(text, 1);
    screens_->addWidget(missing);
    screens_->setCurrentIndex(kWorkPageWaitingScreen);
    // Started after both screens are in place: without a repository the coroutine finishes inside
    // this call and switches to the "not found" screen at once.
    spawnReported(load(this), kWorkPageFailureTag);
}

// Members are destroyed after this body, and child widgets later still, in the QWidget destructor.
// Without the explicit delete the toolbar, canvas and overlay would outlive the controller they
// refer to. A page closed before its workbench was built deletes a null pointer, which does
// nothing.
CoverWorkPage::~CoverWorkPage() {
    // The widgets that follow the controller go before it.
    delete workbench_;
    workbench_ = nullptr;
}

QCoro::Task<void> CoverWorkPage::load(QPointer<CoverWorkPage> page) {
    // The font list, the work, its cover row and design: a failure here leaves the progress shown.
    const std::shared_ptr<story::StoryWorkspaceRepository> repository = page->repository_;
    // The repository and the id are copied before the first wait. The reads below use these
    // copies, not the page, so they can finish even if the page is closed meanwhile.
    const QString workId = page->workId_;
    if (!repository) {
        // Nothing to read a work from: the work is not found.
        page->state_.loading = false;
        page->showWorkNotFound();
        Q_EMIT page->loaded();
        co_return;
    }
    // The font service is optional. The local pointer keeps it alive while it initialises, and
    // this is done before the controller, which is handed the same service.
    if (const std::shared_ptr<CoverFontService> fonts = page->services_.fonts) {
        QCoro::Task<void> initializing = fonts->initialize();
        co_await initializing;
    }
    QCoro::Task<std::optional<library::NouvraWork>> reading = repository->getWork(workId);
    const std::optional<library::NouvraWork> work = co_await reading;
    QCoro::Task<std::optional<database::StoryWorkCover>> indexing = repository->getWorkCoverIndex(workId);
    const std::optional<database::StoryWorkCover> index = co_await indexing;
    QCoro::Task<std::optional<QString>> designing = repository->readWorkCoverDesignJson(workId);
    const std::optional<QString> design = co_await designing;
    // One test is enough for all the waits above, as none of the code between them touches the
    // page. No wait follows, so the page is used directly from here on.
    if (!page) co_return;
    if (index) page->state_.editingCoverId = index->coverId;

    std::optional<QString> warmBackground;
    // Reading the stored background takes both a file storage and a cover row; with either
    // missing, the draft is built without this step.
    if (const std::shared_ptr<CoverFileStorage> storage = repository->coverFiles(); storage && index) {
        try {
            const CoverAssetRef ref = storage->resolveRef(index->coverId, CoverAssetKind::BackgroundImage, workId);
            const std::optional<QByteArray> bytes =
                storage->readBinaryAsset(index->coverId, CoverAssetKind::BackgroundImage, workId);
            // An empty file is treated like a missing one. The path is remembered just when its
            // bytes have gone into the session cache, so a draft given this path finds the picture
            // there.
            if (bytes && !bytes->isEmpty()) {
                CoverSessionImageCache::put(ref.absolutePath, *bytes);
                warmBackground = ref.absolutePath;
            }
        } catch (const std::exception& error) {
            // A picture that cannot be read must not stop the page from opening; it is logged and
            // loading goes on without it.
            qDebug().noquote() << QStringLiteral("CoverWorkPage: 忽略失效背景图缓存预热 ") + QString::fromUtf8(error.what());
        }
    }

    page->workAuthor_ = work ? text::trimmed(work->author) : QString();
    page->accountName_ = page->services_.accountName ? text::trimmed(page->services_.accountName()) : QString();
    // The work, its author and the account name must all be set before buildInitialDraft, which
    // reads them from the page.
    page->state_.work = work;
    CoverDesignDraft draft = page->buildInitialDraft(design);
    // A picture named by the design wins; the stored file just fills the gap. It is applied before
    // the controller exists, so it belongs to the starting draft and is not an edit of its own.
    if (warmBackground && !workPageHasBackgroundPicture(draft)) {
        draft = CoverDraftWorkflow::applyBackgroundImage(draft, *warmBackground);
    }
    // Must come before showWorkbench, which dereferences the controller. The font service goes in
    // as a plain pointer, while services_ holds on to its owner.
    page->controller_ = std::make_unique<CoverDesignerController>(draft, page->services_.fonts.get());
    page->state_.loading = false;
    if (work) {
        page->showWorkbench();
    } else {
        page->showWorkNotFound();
    }
    Q_EMIT page->loaded();
}

// Gives a usable draft in every case. No text, or text of blanks alone, leads to the default
// cover; readable text is brought in line with the work's current title and names; text that fails
// to parse is logged and replaced by the default cover.
CoverDesignDraft CoverWorkPage::buildInitialDraft(const std::optional<QString>& designText) const {
    CoverWorkAuthorship authorship;
    authorship.title = state_.work ? state_.work->title : QStringLiteral("Untitled");
    authorship.workAuthor = workAuthor_;
    authorship.accountName = accountName_;
    authorship.anonymousName = l10n::textOf(QStringLiteral("userAnonymousDisplayName"));
    if (!designText || text::trimmed(*designText).isEmpty()) return defaultCoverForWork(authorship);
    try {
        // The matching with the work is inside the try as well, so a failure there ends in the
        // default cover too.
        return syncCoverDraftWithWork(CoverLegacyJsonAdapter::fromJsonString(*designText), authorship);
    } catch (const std::exception& error) {
        qDebug().noquote() << QStringLiteral("CoverWorkPage: 旧封面设计稿解析失败，回退默认稿: ") + QString::fromUtf8(error.what());
        return defaultCoverForWork(authorship);
    }
}

void CoverWorkPage::showWorkNotFound() { screens_->setCurrentIndex(kWorkPageMissingScreen); }

// Needs a finished controller. The order inside matters: the title bar creates modeBar_, the
// overlay has to exist before buildCanvas raises it, and showMode comes last because it uses the
// mode bar, the tool area and the dock.
void CoverWorkPage::showWorkbench() {
    workbench_ = new QWidget;
    workbench_->setObjectName(QStringLiteral("cover-workbench"));
    auto* column = new QVBoxLayout(workbench_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildTitleBar());

    auto* bodyHolder = new QWidget(workbench_);
    body_ = new QVBoxLayout(bodyHolder);
    body_->setContentsMargins(coverPageBodyPadding(width()));
    toolArea_ = new CoverTopToolArea;
    canvasStack_ = new QWidget;
    canvasStack_->setObjectName(QStringLiteral("cover-canvas-stack"));
    // Canvas and overlay share the single cell 0, 0, so they cover the same area and the stacking
    // order decides which is on top.
    auto* stack = new QGridLayout(canvasStack_);
    stack->setContentsMargins(0, 0, 0, 0);
    overlay_ = new CoverCanvasOverlayActions(*controller_, canvasStack_);
    stack->addWidget(overlay_, 0, 0);
    buildCanvas();
    body_->addWidget(new CoverWorkspaceCard(toolArea_, canvasStack_), 1);
    column->addWidget(bodyHolder, 1);

    dock_ = new CoverBottomDock(new CoverBottomToolbar(*controller_), workbench_);
    dock_->setSideInsets(coverPageBodyPadding(width()).left());
    column->addWidget(dock_);
    screens_->addWidget(workbench_);
    screens_->setCurrentWidget(workbench_);
    showMode();
}

QWidget* CoverWorkPage::buildTitleBar() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(4);
    // This tests whether a navigator source was supplied, not whether it yields one now;
    // goBackToWork deals with a null result on each press.
    if (services_.navigator) {
        auto* back = new controls::SharedAppBarBackButton([this] { goBackToWork(); }, std::nullopt, -2);
        back->setObjectName(QStringLiteral("cover-work-back"));
        layout->addWidget(back, 0, Qt::AlignVCenter);
    } else {
        // Inside a panel, whose own close button leaves.
        layout->addSpacing(controls::SharedAppBarBackButton::kStandardSide - 8);
    }
    // This stretch and the one after the mode box share the spare width equally, which keeps the
    // box between the items at either side.
    layout->addStretch(1);
    auto* modeBox = new QWidget;
    modeBox->setFixedWidth(kModeBoxWidth);
    auto* modeLayout = new QHBoxLayout(modeBox);
    modeLayout->setContentsMargins(0, 0, 0, 0);
    modeBar_ = new CoverModeSegmentBar(state_.mode, [this](const QString& mode) { setMode(mode); });
    modeLayout->addWidget(modeBar_);
    layout->addWidget(modeBox, 0, Qt::AlignVCenter);
    layout->addStretch(1);

    saveButton_ = new QToolButton;
    saveButton_->setObjectName(QStringLiteral("cover-save-btn"));
    saveButton_->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::save));
    saveButton_->setIconSize(QSize(22, 22));
    saveButton_->setToolTip(l10n::textOf(QStringLiteral("coverPageSave")));
    saveButton_->setAutoRaise(true);
    connect(saveButton_, &QToolButton::clicked, this, [this] { spawnReported(saveCover(), kWorkPageFailureTag); });
    layout->addWidget(saveButton_, 0, Qt::AlignVCenter);
    auto* ring = new controls::AppBusyIndicator(kWorkPageSaveRingSide);
    ring->setObjectName(QStringLiteral("cover-save-progress"));
    // Hidden until showSaving swaps it with the save button; the two take turns in the same part
    // of the row.
    ring->hide();
    saveRing_ = ring;
    layout->addWidget(ring, 0, Qt::AlignVCenter);

    auto* more = new QToolButton;
    more->setObjectName(QStringLiteral("cover-more-menu"));
    more->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::more));
    more->setIconSize(QSize(22, 22));
    more->setToolTip(l10n::textOf(QStringLiteral("coverWorkMoreMenu")));
    more->setAutoRaise(true);
    auto* menu = new QMenu(more);
    menu->setObjectName(QStringLiteral("cover-more-menu-popup"));
    QAction* settings = menu->addAction(l10n::textOf(QStringLiteral("coverSettingsSectionTitle")));
    settings->setObjectName(QStringLiteral("settings"));
    connect(settings, &QAction::triggered, this, [this] { spawnReported(openQuickSettings(), kWorkPageFailureTag); });
    // Kept as a member because showSaving disables the export while a save is running.
    exportAction_ = menu->addAction(l10n::textOf(QStringLiteral("coverPageExport")));
    exportAction_->setObjectName(QStringLiteral("cover-export-btn"));
    connect(exportAction_, &QAction::triggered, this, [this] { spawnReported(exportPreview(), kWorkPageFailureTag); });
    // Opened by hand: a tool button's own menu draws an arrow beside the icon.
    connect(more, &QToolButton::clicked, menu, [more, menu] { menu->popup(more->mapToGlobal(QPoint(0, more->height()))); });
    layout->addWidget(more, 0, Qt::AlignVCenter);
    layout->addSpacing(4);
    return workPageTitleBar(row);
}

// Makes the first canvas and also replaces an existing one. The name carries the generation
// number, so generation 3 is called "cover-canvas-3" and can be told apart from the one before it.
void CoverWorkPage::buildCanvas() {
    if (canvas_) {
        // deleteLater leaves the old canvas alive until control returns to the event loop, so it
        // is hidden now or it would still be drawn in the shared cell.
        canvas_->hide();
        canvas_->deleteLater();
    }
    canvas_ = new CoverDesignerCanvas(*controller_, services_.preferences.get(), canvasStack_);
    canvas_->setObjectName(QStringLiteral("cover-canvas-") + QString::number(state_.canvasGeneration));
    // The cast relies on showWorkbench having given canvasStack_ a grid layout.
    auto* stack = static_cast<QGridLayout*>(canvasStack_->layout());
    stack->addWidget(canvas_, 0, 0);
    // The undo and redo buttons stay above the canvas made anew.
    overlay_->raise();
    // When a canvas is replaced its parent is already visible, so the new child is shown
    // explicitly.
    canvas_->show();
}

void CoverWorkPage::setMode(const QString& mode) {
    // Unknown modes are ignored, so state_.mode keeps to "quick" or "refine". The test for the
    // same mode also ends the round trip if the mode bar reports back a value set by showMode.
    if (mode == state_.mode || (mode != u"quick" && mode != u"refine")) return;
    state_.mode = mode;
    showMode();
}

void CoverWorkPage::showMode() {
    if (!workbench_) return;
    modeBar_->setMode(state_.mode);
    const bool quick = state_.mode == u"quick";
    // Each switch builds a new block, so nothing held inside an earlier bar or panel carries over.
    // The layer toolbar in the dock is kept and just hidden, as it belongs to the refine mode.
    if (quick) {
        toolArea_->setBlock(new CoverQuickActionBar([this] { showQuickTemplateSheet(); },
                                                    [this] { showQuickFontSheet(); },
                                                    [this] { showQuickTextStyleSheet(); }));
    } else {
        toolArea_->setBlock(new CoverPropertyPanel(menuServices()));
    }
    dock_->setVisible(!quick);
}

void CoverWorkPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Resizes arrive while the page is still loading, before body_ and dock_ exist. None is lost,
    // because showWorkbench takes its padding from the width at that time.
    if (!workbench_) return;
    const QMargins padding = coverPageBodyPadding(width());
    body_->setContentsMargins(padding);
    dock_->setSideInsets(padding.left());
}

// Brings the controls in line with state_.saving, so it has to be called after each change of that
// flag. While it is true, the button is disabled and hidden, the ring is shown and the export is
// disabled; when it is false, all of this is reversed.
void CoverWorkPage::showSaving() {
    if (!workbench_) return;
    saveButton_->setEnabled(!state_.saving);
    saveButton_->setVisible(!state_.saving);
    saveRing_->setVisible(state_.saving);
    exportAction_->setEnabled(!state_.saving);
}

void CoverWorkPage::goBackToWork() {
    app::AppNavigator* navigator = services_.navigator ? services_.navigator() : nullptr;
    if (navigator == nullptr) return;
    // With a page to return to, the user goes back to wherever this one was opened from. Otherwise
    // the work's own route is opened, "/library/work/42" for the id "42".
    if (navigator->canPop()) {
        navigator->pop();
    } else {
        navigator->go(QStringLiteral("/library/work/") + workId_);
    }
}

}  // namespace quillory::cover

#include "moc_cover_work_page.cpp"
