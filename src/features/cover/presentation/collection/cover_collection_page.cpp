/*
 * Builds the whole page up front, then starts two independent loads: the draft decides which
 * stacked page is visible, while the catalogue fills the grid inside the body page. A click on a
 * tile or a solid colour passes acceptsChoice, derives a new draft from the current one and goes
 * to startSave, which updates state and preview at once and stores the draft in a coroutine.
 * finishSave then opens the page for the next choice. The coroutines are static and hold the page
 * through a QPointer, so the page may be destroyed while one of them waits.
 */
#include "features/cover/presentation/collection/cover_collection_page.h"

#include "core/spawn_logged.h"
#include "features/cover/data/cover_legacy_catalog.h"
#include "features/cover/domain/cover_draft_workflow.h"
#include "features/cover/presentation/collection/cover_collection_tiles.h"
#include "features/cover/presentation/cover_static_preview.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/controls/app_glass_surface.h"
#include "shared/controls/flow_layout.h"
#include "shared/controls/shared_app_bar_back_button.h"
#include "shared/panels/panel_text.h"
#include "shell/app_navigator.h"
#include "shell/app_toast_service.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace quillory::cover {
namespace {

// These positions must match the order in which the constructor adds the pages to stack_. A
// QStackedLayout shows the first page added, so the page starts out waiting without being told to.
constexpr int kWaitingPage = 0;
constexpr int kFailurePage = 1;
constexpr int kBodyPage = 2;

QString collectionErrorText(const std::exception& error) { return l10n::ErrorText(error).text(); }

// A missing text key shows as the key itself.
QString collectionWorkNotFoundText() {
    const QString text = l10n::textOf(QStringLiteral("workNotFound"));
    return text.isEmpty() || text == u"workNotFound" ? QStringLiteral("Work not found") : text;
}

// Not a coroutine itself: it passes on the task of the catalogue, which it takes by reference, so
// the caller must keep the catalogue alive until that task is done. The layout case leaves the
// switch to reach the last return, which also gives the function a result for a value outside the
// enum.
QCoro::Task<QList<CoverLegacyCatalogItem>> readCollection(CoverCollectionKind kind, const CoverLegacyCatalog& catalog) {
    switch (kind) {
        case CoverCollectionKind::picture:
            return catalog.loadPictures();
        case CoverCollectionKind::color:
            return catalog.loadGradients();
        case CoverCollectionKind::font:
            return catalog.loadFonts();
        case CoverCollectionKind::icon:
            return catalog.loadIcons();
        case CoverCollectionKind::layout:
            break;
    }
    return catalog.loadLayouts();
}

}  // namespace

// Each text serves as the fill of a swatch, as the end of its object name and as the tag of its
// save, so changing an entry changes all three.
const QStringList CoverCollectionPage::kSolidColors = {
    QStringLiteral("#f8f1e7"), QStringLiteral("#1f1a17"), QStringLiteral("#d97f54"), QStringLiteral("#5a3f2e"),
    QStringLiteral("#4c64b8"), QStringLiteral("#2f9c7a"), QStringLiteral("#ffffff"), QStringLiteral("#202020")};

CoverCollectionPage::CoverCollectionPage(CoverCollectionKind kind, CoverRouteWorkflow workflow,
                                         CoverCollectionServices services, QWidget* parent)
    : QWidget(parent), kind_(kind), workflow_(std::move(workflow)), services_(std::move(services)) {
    setObjectName(QStringLiteral("cover-collection-page"));
    setProperty("appRole", QStringLiteral("page"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildTitleBar());
    auto* content = new QWidget(this);
    stack_ = new QStackedLayout(content);
    stack_->addWidget(buildWaiting());
    stack_->addWidget(buildFailure());
    stack_->addWidget(buildBody());
    layout->addWidget(content, 1);
    // The loads come last because the show methods use stack_, doneButton_, grid_ and the other
    // widgets without null checks. A QCoro task starts running when it is called and may end
    // without waiting: with a null catalogue, showCatalogueFailure runs before this constructor
    // returns.
    const QPointer<CoverCollectionPage> self(this);
    spawnLogged(loadDraft(self, workflow_), QStringLiteral("cover collection draft failed: "));
    spawnLogged(loadCatalogue(self, kind_, services_.catalog), QStringLiteral("cover collection catalogue failed: "));
}

// Takes the workflow by value, so the copy lives in the coroutine frame and does not depend on the
// page. An empty draft after the try block means that loading threw; the error text alone is not
// what decides.
QCoro::Task<void> CoverCollectionPage::loadDraft(QPointer<CoverCollectionPage> page, CoverRouteWorkflow workflow) {
    std::optional<CoverDesignDraft> draft;
    QString error;
    try {
        QCoro::Task<CoverDesignDraft> loading = workflow.loadDraft();
        draft = co_await loading;
    } catch (const std::exception& failure) {
        error = collectionErrorText(failure);
    }
    // The wait may have outlived the page. Nothing suspends after this check, so the pointer stays
    // good for the calls below.
    if (!page) co_return;
    if (draft) {
        page->showDraft(std::move(*draft));
    } else {
        page->showLoadFailure(error);
    }
}

// The shared pointer is a parameter held by the frame, which keeps the catalogue alive while the
// task from readCollection still works on it. A null catalogue takes the same way as a failed read
// and ends in showCatalogueFailure.
QCoro::Task<void> CoverCollectionPage::loadCatalogue(QPointer<CoverCollectionPage> page, CoverCollectionKind kind,
                                                     std::shared_ptr<const CoverLegacyCatalog> catalog) {
    QList<CoverLegacyCatalogItem> items;
    QString error;
    if (!catalog) {
        error = QStringLiteral("CoverLegacyCatalog unavailable");
    } else {
        try {
            QCoro::Task<QList<CoverLegacyCatalogItem>> reading = readCollection(kind, *catalog);
            items = co_await reading;
        } catch (const std::exception& failure) {
            error = collectionErrorText(failure);
        }
    }
    if (!page) co_return;
    if (error.isEmpty()) {
        page->showCatalogue(items);
    } else {
        page->showCatalogueFailure(error);
    }
}

QWidget* CoverCollectionPage::buildTitleBar() {
    auto* row = new QWidget;
    row->setFixedHeight(int(std::lround(controls::glassTopBarOffset({}))));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 0, 12, 0);
    layout->setSpacing(8);
    // Whether there is a back button is settled once, while the page is being built; a later
    // change in the navigator does not add or remove it.
    app::AppNavigator* navigator = services_.navigator ? services_.navigator() : nullptr;
    if (navigator != nullptr && navigator->canPop()) {
        // The click asks the provider again instead of keeping the navigator found now, so one
        // that has gone by then gives null and the click does nothing.
        const std::function<app::AppNavigator*()> find = services_.navigator;
        auto* back = new controls::SharedAppBarBackButton([find] {
            if (app::AppNavigator* above = find()) above->maybePop();
        });
        back->setObjectName(QStringLiteral("cover-collection-back"));
        layout->addWidget(back, 0, Qt::AlignVCenter);
    } else {
        // Stands in for the missing back button, so the title does not move up against the left
        // edge.
        layout->addSpacing(12);
    }
    auto* title = new QLabel(l10n::textOf(coverCollectionTitleKey(kind_)));
    title->setObjectName(QStringLiteral("cover-collection-title"));
    title->setProperty("appText", QStringLiteral("titleMedium"));
    title->setTextFormat(Qt::PlainText);
    layout->addWidget(title, 1, Qt::AlignVCenter);
    auto* done = new QToolButton;
    done->setObjectName(QStringLiteral("cover-collection-done"));
    done->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::check));
    done->setIconSize(QSize(22, 22));
    done->setToolTip(l10n::textOf(QStringLiteral("done")));
    done->setAutoRaise(true);
    // Only showDraft shows it, so it stays hidden while the draft loads and after a failed load.
    done->hide();
    connect(done, &QToolButton::clicked, this, &CoverCollectionPage::done);
    doneButton_ = done;
    layout->addWidget(done, 0, Qt::AlignVCenter);
    auto* bar = new controls::AppGlassAppBar(row);
    bar->setObjectName(QStringLiteral("cover-collection-app-bar"));
    return bar;
}

// Returned without a parent, like the widgets of the other build methods for the stack; adding it
// to the constructor's layout gives it one.
QWidget* CoverCollectionPage::buildWaiting() {
    auto* waiting = new QWidget;
    auto* layout = new QVBoxLayout(waiting);
    auto* ring = new controls::AppBusyIndicator(32, waiting);
    ring->setObjectName(QStringLiteral("cover-collection-loading"));
    layout->addWidget(ring, 0, Qt::AlignCenter);
    return waiting;
}

QWidget* CoverCollectionPage::buildFailure() {
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(24, 24, 24, 24);
    failure_ = new QLabel(holder);
    failure_->setObjectName(QStringLiteral("cover-collection-load-failed"));
    failure_->setAlignment(Qt::AlignCenter);
    failure_->setWordWrap(true);
    // Error texts can contain characters that look like markup; plain text shows them as they are.
    failure_->setTextFormat(Qt::PlainText);
    layout->addWidget(failure_, 1);
    return holder;
}

// Catalogue and preview share the width 4 to 3 as far as their size limits allow: of 748 pixels,
// 32 go to margins and 16 to the gap, and the other 700 split into 400 and 300. The preview starts
// on an empty draft, which stays behind the waiting page until showDraft replaces it.
QWidget* CoverCollectionPage::buildBody() {
    auto* body = new QWidget;
    auto* layout = new QHBoxLayout(body);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(16);
    layout->addWidget(buildCatalogueColumn(), 4);
    previewPanel_ = new CoverCollectionPreviewPanel(l10n::textOf(coverCollectionTitleKey(kind_)), CoverDesignDraft());
    previewPanel_->setObjectName(QStringLiteral("cover-collection-preview-panel"));
    layout->addWidget(previewPanel_, 3);
    return body;
}

// Stacks the optional solid colours, the busy ring and the hidden grid. The colours do not depend
// on the catalogue, so they can be chosen as soon as the draft is there, even if the catalogue is
// still loading or has failed.
QWidget* CoverCollectionPage::buildCatalogueColumn() {
    auto* column = new QWidget;
    catalogueColumn_ = new QVBoxLayout(column);
    catalogueColumn_->setContentsMargins(0, 0, 0, 0);
    catalogueColumn_->setSpacing(16);
    if (kind_ == CoverCollectionKind::color) {
        auto* swatches = new QWidget(column);
        swatches->setObjectName(QStringLiteral("cover-collection-solid-colors"));
        auto* flow = new controls::FlowLayout(8, swatches);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const QString& colour : kSolidColors) {
            auto* swatch = new CoverColorSwatch(colour, [this, colour] { applySolidColor(colour); }, swatches);
            swatch->setObjectName(QStringLiteral("cover-color-solid-") + colour);
            flow->addWidget(swatch);
        }
        catalogueColumn_->addWidget(swatches);
    }
    catalogueWaiting_ = new controls::AppBusyIndicator(28, column);
    catalogueWaiting_->setObjectName(QStringLiteral("cover-collection-catalogue-loading"));
    catalogueColumn_->addWidget(catalogueWaiting_, 0, Qt::AlignHCenter);
    // The prefix becomes part of the key the model gives each entry, so entries with the same id
    // in two kinds of catalogue have keys that differ by the kind name.
    model_ = new CoverCollectionModel(QStringLiteral("cover-collection-") + coverCollectionKindName(kind_) + u'-', this);
    grid_ = new CoverCollectionGridView(column);
    grid_->setObjectName(QStringLiteral("cover-collection-grid"));
    grid_->setModel(model_);
    grid_->hide();
    connect(grid_, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { applyCatalogItem(model_->item(index.row())); });
    catalogueColumn_->addWidget(grid_, 1);
    return column;
}

void CoverCollectionPage::showDraft(CoverDesignDraft draft) {
    // The preview must get the draft before the next line moves it into state_.
    previewPanel_->preview()->setDraft(draft);
    state_.draft = std::move(draft);
    state_.loading = false;
    doneButton_->show();
    stack_->setCurrentIndex(kBodyPage);
}

// state_.draft stays empty, so acceptsChoice keeps refusing. The general text is always shown; a
// non-empty error adds a second line below it.
void CoverCollectionPage::showLoadFailure(const QString& error) {
    state_.loading = false;
    failure_->setText(error.isEmpty() ? collectionWorkNotFoundText()
                                      : collectionWorkNotFoundText() + QStringLiteral("\n") + error);
    stack_->setCurrentIndex(kFailurePage);
}

// May run before the draft has arrived; the grid is then filled behind the waiting page. An empty
// list shows an empty grid, not a failure.
void CoverCollectionPage::showCatalogue(const QList<CoverLegacyCatalogItem>& items) {
    catalogueLoaded_ = true;
    catalogueWaiting_->hide();
    model_->setItems(items);
    grid_->show();
}

// Counts as loaded too, since catalogueLoaded_ says that the attempt is over. The body page stays
// in use, so the preview and any solid colours still work.
void CoverCollectionPage::showCatalogueFailure(const QString& error) {
    catalogueLoaded_ = true;
    catalogueWaiting_->hide();
    QLabel* text = panels::panelLabel(l10n::textOf(QStringLiteral("coverWorkLoadFailed"), {{QStringLiteral("error"), error}}), 13, 400,
                                      QColor(0xD3, 0x2F, 0x2F), nullptr);
    text->setObjectName(QStringLiteral("cover-collection-catalogue-failed"));
    text->setWordWrap(true);
    text->setTextFormat(Qt::PlainText);
    // The text takes the position just before the grid, which stays hidden. The stretch added next
    // fills the room the grid would have used and so keeps the text at the top.
    catalogueColumn_->insertWidget(catalogueColumn_->indexOf(grid_), text);
    catalogueColumn_->addStretch(1);
}

// Guards both choice handlers: they dereference state_.draft right after it, and one save must end
// before the next begins. A click during a save is dropped, not queued.
bool CoverCollectionPage::acceptsChoice() const { return state_.draft.has_value() && !state_.saving; }

// Starts from the draft on display, so choices build on one another. The entry's id becomes the
// tag that startSave puts at the end of the source text.
void CoverCollectionPage::applyCatalogItem(const CoverLegacyCatalogItem& item) {
    if (!acceptsChoice()) return;
    startSave(applyCoverCollectionItem(kind_, *state_.draft, item), item.id);
}

void CoverCollectionPage::applySolidColor(const QString& colour) {
    if (!acceptsChoice()) return;
    startSave(CoverDraftWorkflow::applySolidColor(*state_.draft, colour), colour);
}

// Expects acceptsChoice to have been checked. State and preview take copies of next before the
// last use moves it into the coroutine.
void CoverCollectionPage::startSave(CoverDesignDraft next, const QString& tag) {
    // Set before the coroutine starts: it runs at once and could reach finishSave within this
    // call, and setting the flag afterwards would then leave it true for good.
    state_.saving = true;
    state_.draft = next;
    previewPanel_->preview()->setDraft(next);
    // Joins a fixed prefix, the kind name and the tag, so the source for solid white ends in
    // "-#ffffff".
    const QString source = QStringLiteral("au-cover-008-") + coverCollectionKindName(kind_) + u'-' + tag;
    spawnLogged(saveNextDraft(QPointer<CoverCollectionPage>(this), workflow_, std::move(next), source),
                QStringLiteral("cover collection save failed: "));
}

// The frame owns the workflow, the draft and the source text, so the save needs nothing from the
// page while it runs; the page is used only to report the outcome.
QCoro::Task<void> CoverCollectionPage::saveNextDraft(QPointer<CoverCollectionPage> page, CoverRouteWorkflow workflow,
                                                     CoverDesignDraft next, QString source) {
    QString error;
    bool stored = false;
    try {
        // The captures draw the draft itself once its pictures are in, so no frame is waited for.
        QCoro::Task<void> saving = workflow.saveDraft(std::move(next), source);
        co_await saving;
        // Reached only if the save did not throw. A flag of its own tells success apart from a
        // failure whose error text is empty.
        stored = true;
    } catch (const std::exception& failure) {
        error = collectionErrorText(failure);
    }
    if (page) page->finishSave(stored, error);
}

// A failed save does not undo the choice: state_.draft and the preview keep it, and the next
// choice is built on it and stores it along with its own change.
void CoverCollectionPage::finishSave(bool stored, const QString& error) {
    state_.saving = false;
    if (!stored) {
        qWarning().noquote() << "cover collection save failed:" << error;
        if (services_.toast) {
            services_.toast->showError(l10n::textOf(QStringLiteral("coverPageSaveFailed"), {{QStringLiteral("error"), error}}));
        }
    }
    // Comes last, when saving is already false, so a slot connected to it can make the next choice
    // straight away.
    Q_EMIT saveFinished(stored);
}

// Looks the navigator up at the click and does nothing without one. For a work id of w7 the route
// is "/cover/w7". A save still running is not waited for.
void CoverCollectionPage::done() {
    app::AppNavigator* navigator = services_.navigator ? services_.navigator() : nullptr;
    if (navigator != nullptr) navigator->go(QStringLiteral("/cover/") + workflow_.workId());
}

}  // namespace quillory::cover

#include "moc_cover_collection_page.cpp"
