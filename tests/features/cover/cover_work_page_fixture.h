#pragma once
// A cover work page over a real database and real cover files, in a window
// with the product's toasts, for the page, toolbar and template tests.

#include "cover_collection_fixture.h"
#include "cover_menu_fixture.h"
#include "fake_picture_gallery_saver.h"

#include "test_locations.h"

#include "features/cover/application/cover_designer_controller.h"
#include "features/cover/data/cover_legacy_catalog.h"
#include "shared/assets/app_asset_store.h"
#include "features/cover/presentation/work/cover_work_page.h"

#include <QSignalSpy>

namespace cover_work_page_fixture {

using namespace quillory;

struct CoverWorkPageSpace {
    explicit CoverWorkPageSpace(bool withCoverFiles = true) : covers(withCoverFiles) {}

    cover_collection_fixture::CoverWorkSpace covers;
    cover_menu_fixture::MenuWindow shown;
    std::shared_ptr<test::FakePictureGallerySaver> gallery =
        std::make_shared<test::FakePictureGallerySaver>(QVariantMap{{QStringLiteral("isSuccess"), true}});
    assets::FolderAppAssetStore shipped{test::builtAssetFolder()};
    QString accountName;
    int settingsOpened = 0;
    QPointer<cover::CoverWorkPage> page;

    cover::CoverWorkPageServices services() {
        cover::CoverWorkPageServices services;
        services.menus.toast = shown.toasts;
        services.menus.colors = cover_menu_fixture::panelColors();
        services.menus.catalog = std::make_shared<cover::CoverLegacyCatalog>(shipped);
        services.accountName = [this] { return accountName; };
        services.gallery = gallery;
        services.exportFolder = covers.space.dir.filePath(QStringLiteral("export"));
        return services;
    }

    // Opens the page of the work and waits for its first load.
    cover::CoverWorkPage* open(const QString& workId, bool withOpener = true) {
        delete page.data();
        cover::CoverSettingsOpener opener;
        if (withOpener) {
            opener = [this](QWidget*) -> QCoro::Task<void> {
                ++settingsOpened;
                co_return;
            };
        }
        page = new cover::CoverWorkPage(covers.workspace, workId, services(), opener);
        QSignalSpy loaded(page.data(), &cover::CoverWorkPage::loaded);
        shown.place(page);
        // Answers the repository has at hand may finish the load inside the constructor.
        if (page->state().loading && loaded.isEmpty() && !loaded.wait(20000)) return nullptr;
        return page;
    }

    cover::CoverDesignerController& controller() { return *page->controller(); }
    const cover::CoverPageModel& current() { return *controller().draft().currentPage(); }

    QString slotText(cover::CoverSlot slot) {
        const auto& layer = current().slot(slot);
        return layer ? std::get<cover::CoverTextItem>(*layer).text : QString();
    }
};

}  // namespace cover_work_page_fixture
