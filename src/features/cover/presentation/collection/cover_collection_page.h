#pragma once
// One built-in cover catalogue beside a live preview of the work's cover:
// choosing an entry applies it to the cover and stores the cover at once.
// The colour catalogue also offers eight solid colours. Done goes to the
// work's cover home.

#include "features/cover/domain/cover_collection_kind.h"
#include "features/cover/domain/cover_design_draft.h"
#include "features/cover/domain/cover_legacy_catalog_item.h"
#include "features/cover/presentation/routes/cover_route_workflow.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QStackedLayout;
class QVBoxLayout;

namespace quillory::app {
class AppNavigator;
class AppToastService;
}  // namespace quillory::app

namespace quillory::cover {

class CoverCollectionGridView;
class CoverCollectionModel;
class CoverCollectionPreviewPanel;
class CoverLegacyCatalog;

// What the page shows: the draft once read, and whether it is still reading or saving.
struct CoverCollectionState {
    std::optional<CoverDesignDraft> draft;
    bool loading = true;
    bool saving = false;
};

struct CoverCollectionServices {
    std::shared_ptr<const CoverLegacyCatalog> catalog;
    // May be null or give null: done and back then do nothing.
    std::function<app::AppNavigator*()> navigator;
    // May be null: a failed save is then only logged.
    std::shared_ptr<const app::AppToastService> toast;
};

class CoverCollectionPage : public QWidget {
    Q_OBJECT

public:
    static const QStringList kSolidColors;

    CoverCollectionPage(CoverCollectionKind kind, CoverRouteWorkflow workflow, CoverCollectionServices services,
                        QWidget* parent = nullptr);

    CoverCollectionKind kind() const { return kind_; }
    const CoverCollectionState& state() const { return state_; }
    // True once the catalogue was read (or failed to be).
    bool catalogueLoaded() const { return catalogueLoaded_; }
    const CoverCollectionModel& catalogue() const { return *model_; }

Q_SIGNALS:
    // A choice was stored, or failed to be; saving has ended either way.
    void saveFinished(bool stored);

private:
    static QCoro::Task<void> loadDraft(QPointer<CoverCollectionPage> page, CoverRouteWorkflow workflow);
    static QCoro::Task<void> loadCatalogue(QPointer<CoverCollectionPage> page, CoverCollectionKind kind,
                                           std::shared_ptr<const CoverLegacyCatalog> catalog);
    static QCoro::Task<void> saveNextDraft(QPointer<CoverCollectionPage> page, CoverRouteWorkflow workflow,
                                           CoverDesignDraft next, QString source);

    QWidget* buildTitleBar();
    QWidget* buildWaiting();
    QWidget* buildFailure();
    QWidget* buildBody();
    QWidget* buildCatalogueColumn();
    void showDraft(CoverDesignDraft draft);
    void showLoadFailure(const QString& error);
    void showCatalogue(const QList<CoverLegacyCatalogItem>& items);
    void showCatalogueFailure(const QString& error);
    bool acceptsChoice() const;
    void applyCatalogItem(const CoverLegacyCatalogItem& item);
    void applySolidColor(const QString& colour);
    void startSave(CoverDesignDraft next, const QString& tag);
    void finishSave(bool stored, const QString& error);
    void done();

    CoverCollectionKind kind_;
    CoverRouteWorkflow workflow_;
    CoverCollectionServices services_;
    CoverCollectionState state_;
    bool catalogueLoaded_ = false;
    QStackedLayout* stack_ = nullptr;
    QWidget* doneButton_ = nullptr;
    QLabel* failure_ = nullptr;
    QVBoxLayout* catalogueColumn_ = nullptr;
    QWidget* catalogueWaiting_ = nullptr;
    CoverCollectionModel* model_ = nullptr;
    CoverCollectionGridView* grid_ = nullptr;
    CoverCollectionPreviewPanel* previewPanel_ = nullptr;
};

}  // namespace quillory::cover
