// The work page's actions: saving, exporting, storing the menus' pictures,
// the quick sheets and the cover settings round trip.

#include "features/cover/presentation/work/cover_work_page.h"

#include "core/spawn_logged.h"
#include "core/uncaught_failure.h"
#include "features/cover/application/cover_designer_controller.h"
#include "features/cover/application/cover_font_service.h"
#include "features/story/data/cover_file_storage.h"
#include "features/cover/domain/cover_draft_workflow.h"
#include "features/cover/presentation/cover_session_image_cache.h"
#include "features/cover/presentation/cover_static_preview.h"
#include "features/cover/presentation/designer/menus/cover_font_swiper_sheet.h"
#include "features/cover/presentation/designer/menus/cover_text_menu_sheets.h"
#include "features/cover/presentation/work/cover_novel_template_sheet.h"
#include "features/story/data/story_workspace_repository.h"
#include "l10n/localized_text.h"
#include "l10n/text_args.h"
#include "shell/app_panel.h"
#include "shell/app_sheet.h"
#include "shell/app_toast_service.h"
#include "shell/png_device_export.h"

#include <QDateTime>
#include <QDebug>
#include <QUuid>
#include <QVBoxLayout>

#include <chrono>

namespace quillory::cover {
namespace {

// Both saved pictures are 2:3, and the thumbnail is the image at half the width and height, so the
// two show the same framing. A change to one pair needs the same change to the other.
constexpr int kWorkSaveImageWidth = 512;
constexpr int kWorkSaveImageHeight = 768;
constexpr int kWorkSaveThumbnailWidth = 256;
constexpr int kWorkSaveThumbnailHeight = 384;
// The export goes by a scale, not by a fixed size as the two saved pictures do.
constexpr double kWorkExportPixelRatio = 2.0;

// Fills the one placeholder called name in the text for key. Both are read as Latin-1, so they
// have to be plain literals; the value may be any text.
QString workPageTextWith(const char* key, const char* name, const QString& value) {
    return l10n::textOf(QString::fromLatin1(key), {{QString::fromLatin1(name), value}});
}

// Wall clock time, which can stand still between two calls or step back when the system clock is
// set. persistImageBytes therefore compares it with the number it used last.
qint64 workPageNowMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

// Not a coroutine itself: it passes on the task of AppSheet::show, so anchor is needed here just
// for the call. The caller has to keep or await the task.
QCoro::Task<std::optional<QVariant>> showWorkPageSheet(QWidget* anchor, const char* titleKey,
                                                    app::AppPanelContent content) {
    app::AppSheetConfig config;
    config.title = l10n::textOf(QString::fromLatin1(titleKey));
    return app::AppSheet::show(app::AppSurfaceContext::of(anchor), std::move(config), std::move(content));
}

// Drops the value the sheet closes with, which leaves a plain task for spawnLogged. An exception
// from the sheet still passes through the co_await and reaches the log.
QCoro::Task<void> awaitWorkPageSheet(QCoro::Task<std::optional<QVariant>> showing) { co_await showing; }

// A sheet over the controller closes when the controller goes with its page.
void closeWorkPageSheetWithController(CoverDesignerController& controller, QWidget* content, app::AppPanel& panel) {
    // The content is the connection's context object, so the connection ends with it and the
    // handler can't run on a deleted content. QObject emits destroyed from its own destructor,
    // when the controller's part is already gone; the handler must not touch the controller.
    QObject::connect(&controller, &QObject::destroyed, content, [content, &panel] {
        content->hide();
        panel.close();
    });
}

}  // namespace

// Starts from a copy of the services and puts in what belongs to this page. The controller, fonts
// and presets go in as raw pointers, so whoever uses the result must not outlive the page that
// owns them.
CoverMenuServices CoverWorkPage::menuServices() {
    CoverMenuServices menus = services_.menus;
    menus.controller = controller_.get();
    menus.fonts = services_.fonts.get();
    // Without a preset source of the page's own, the one already in the copied services stays.
    if (services_.presets) menus.presets = services_.presets.get();
    const QPointer<CoverWorkPage> self(this);
    // The captured pointer lives in the closure and not in the coroutine, so it is read before the
    // first co_await and not after it. A menu that outlives the page gets nothing back instead of
    // reaching a deleted page.
    menus.persist = [self](QByteArray bytes, QString mimeType) -> QCoro::Task<std::optional<QString>> {
        if (!self) co_return std::nullopt;
        QCoro::Task<std::optional<QString>> storing = self->persistImageBytes(std::move(bytes), std::move(mimeType));
        co_return co_await storing;
    };
    return menus;
}

// Finds the id the cover is stored under: the work's stored index first, then the id this page has
// already chosen, then a new one. A picture stored before the first save thus shares its id with
// that save.
QCoro::Task<QString> CoverWorkPage::resolveEditingCoverId() {
    const QPointer<CoverWorkPage> self(this);
    const std::shared_ptr<story::StoryWorkspaceRepository> repository = repository_;
    QCoro::Task<std::optional<database::StoryWorkCover>> indexing = repository->getWorkCoverIndex(workId_);
    const std::optional<database::StoryWorkCover> index = co_await indexing;
    QString id;
    // The remembered id is looked up after the await and written back with no suspension between.
    // Two overlapping calls on a work without a cover therefore agree: the first makes the id, the
    // second finds it.
    if (index) {
        id = index->coverId;
    } else if (self && self->state_.editingCoverId) {
        id = *self->state_.editingCoverId;
    } else {
        // Without braces, as the id also becomes part of a picture's asset name.
        id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    }
    if (self) self->state_.editingCoverId = id;
    co_return id;
}

// Wraps runSave with the saving flag, the failure toast and the signal. The flag is set before the
// first suspension, so a second call during a save returns at once, stores nothing and emits no
// saveFinished.
QCoro::Task<void> CoverWorkPage::saveCover(json::Json patch) {
    if (!controller_ || state_.saving) co_return;
    state_.saving = true;
    showSaving();
    const QPointer<CoverWorkPage> self(this);
    std::exception_ptr failure;
    try {
        QCoro::Task<void> saving = runSave(std::move(patch));
        co_await saving;
    } catch (...) {
        // Carried out of the handler so that success and failure go through the same reset of the
        // flag below.
        failure = std::current_exception();
    }
    // With the page gone there is no flag to reset and nobody to signal, but the caller still gets
    // the failure.
    if (!self) {
        if (failure) std::rethrow_exception(failure);
        co_return;
    }
    self->state_.saving = false;
    self->showSaving();
    if (failure) {
        // A failure on screen, or the author leaves believing the cover saved.
        if (self->services_.menus.toast) {
            // Thrown again just to learn its type: a std::exception gives its text, anything else
            // shows the message with an empty one.
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& error) {
                self->services_.menus.toast->showError(workPageTextWith("coverPageSaveFailed", "error", l10n::ErrorText(error).text()));
            } catch (...) {
                self->services_.menus.toast->showError(workPageTextWith("coverPageSaveFailed", "error", QString()));
            }
        }
        // The signal comes before the rethrow, which would otherwise skip it. The failure is a
        // local, so a slot that deletes the page does no harm to the next line.
        Q_EMIT self->saveFinished(false);
        std::rethrow_exception(failure);
    }
    Q_EMIT self->saveFinished(true);
}

// Takes the repository, work id and title into locals before the first suspension, because the
// page may be closed while the save is under way. Failures are left to saveCover as exceptions.
QCoro::Task<void> CoverWorkPage::runSave(json::Json patch) {
    const QPointer<CoverWorkPage> self(this);
    const std::shared_ptr<story::StoryWorkspaceRepository> repository = repository_;
    const QString workId = workId_;
    const QString title = state_.work ? state_.work->title : QString();
    QCoro::Task<QString> resolving = resolveEditingCoverId();
    const QString coverId = co_await resolving;
    if (!self || !self->controller_) co_return;
    // One copy serves the image, the thumbnail and the design text, so the three agree. Edits made
    // while the pictures load are left for the next save.
    const CoverDesignDraft draft = self->controller_->draft();
    // The captures draw from the image cache, which this fills first.
    QCoro::Task<void> pictures = CoverStaticPreview::waitForResourcesReady(self.data(), draft);
    co_await pictures;
    // From here to the store the work is done on locals: a page closed in the meantime does not
    // stop the save, it just gets no toast.
    const QByteArray image = CoverStaticPreview::captureSizedPng(draft, kWorkSaveImageWidth, kWorkSaveImageHeight);
    const QByteArray thumbnail = CoverStaticPreview::captureSizedPng(draft, kWorkSaveThumbnailWidth, kWorkSaveThumbnailHeight);
    const QString designJson = CoverLegacyJsonAdapter::toJsonString(draft, true);
    // Read first and then added to, so keys that other code keeps in the metadata survive the
    // save.
    QCoro::Task<json::Json> reading = repository->readWorkCoverMetadata(workId);
    json::Json metadata = co_await reading;
    // Whatever else was read, such as null or a list, gives way to an empty object that can take
    // the keys below.
    if (!metadata.is_object()) metadata = json::Json::object();
    metadata["source"] = "manual";
    metadata["coverSource"] = "manual";
    metadata["title"] = json::toUtf8(title);
    metadata["updatedAt"] = json::toUtf8(QDateTime::currentDateTime().toString(Qt::ISODateWithMs));
    // Applied last, so the caller's keys win: a patch of {"source": "template"} replaces "manual"
    // and leaves coverSource alone. The merge is one level deep; a nested object is replaced
    // whole. The default empty patch changes nothing.
    if (patch.is_object()) {
        for (auto entry = patch.begin(); entry != patch.end(); ++entry) metadata[entry.key()] = entry.value();
    }
    QCoro::Task<database::StoryWorkCover> storing =
        repository->saveWorkCover(coverId, designJson, image, thumbnail, workId, std::move(metadata));
    co_await storing;
    if (self && self->services_.menus.toast) {
        self->services_.menus.toast->showSuccess(l10n::textOf(QStringLiteral("coverPageSaved")));
    }
}

// Exports the draft as it is on the canvas, saved or not, and stores nothing with the work. The
// draft is copied before the wait, so later edits don't get into the picture.
QCoro::Task<void> CoverWorkPage::exportPreview() {
    if (!controller_) co_return;
    const QPointer<CoverWorkPage> self(this);
    const CoverDesignDraft draft = controller_->draft();
    QCoro::Task<void> pictures = CoverStaticPreview::waitForResourcesReady(this, draft);
    co_await pictures;
    if (!self) co_return;
    // A failed capture is not shown: it goes on to the uncaught failures.
    const QByteArray png = CoverStaticPreview::capturePngBytes(draft, kWorkExportPixelRatio);
    // Held as locals because the second wait may outlast the page. The toasts still ask for the
    // page, so nothing pops up after the author has left.
    const std::shared_ptr<platform::PictureGallerySaver> gallery = services_.gallery;
    const std::shared_ptr<const app::AppToastService> toast = services_.menus.toast;
    try {
        QCoro::Task<void> exporting =
            app::exportPngToDeviceImpl(png, QStringLiteral("cover_") + workId_ + QStringLiteral(".png"), gallery,
                                       services_.exportFolder);
        co_await exporting;
        if (self && toast) toast->showSuccess(workPageTextWith("coverPageExported", "bytes", QString::number(png.size())));
    } catch (const std::exception& error) {
        if (self && toast) toast->showError(workPageTextWith("coverWorkExportFailed", "error", l10n::ErrorText(error).text()));
    }
}

// Stores one picture under the cover's id and returns its path. The MIME type plays no part. Every
// failure after the storage check is caught here and becomes an empty result, which is what lets
// the menus call it without a handler.
QCoro::Task<std::optional<QString>> CoverWorkPage::persistImageBytes(QByteArray bytes, QString) {
    const std::shared_ptr<CoverFileStorage> storage = repository_ ? repository_->coverFiles() : nullptr;
    if (!storage) {
        qDebug().noquote() << QStringLiteral("CoverWorkPage: CoverStorage 不可用，图片无法落盘");
        co_return std::nullopt;
    }
    const QPointer<CoverWorkPage> self(this);
    const QString workId = workId_;
    try {
        QCoro::Task<QString> resolving = resolveEditingCoverId();
        const QString coverId = co_await resolving;
        // One file a picture, so a layer's picture never replaces another's.
        qint64 micros = workPageNowMicros();
        if (self) {
            // Keeps the numbers rising within the page: after 1000, a clock reading of 1000 or 990
            // gives 1001. Comparing and storing happen without a suspension, so overlapping calls
            // can't get the same number.
            if (micros <= self->lastPictureMicros_) micros = self->lastPictureMicros_ + 1;
            self->lastPictureMicros_ = micros;
        }
        // For a cover id abc and the number 1001 the asset is named abc_1001.
        const CoverAssetRef ref = storage->saveBinaryAsset(bytes, coverId + u'_' + QString::number(micros),
                                                           CoverAssetKind::BackgroundImage, workId);
        // Cached under the same path that is returned, so a lookup by the layer's path finds the
        // bytes just stored.
        CoverSessionImageCache::put(ref.absolutePath, bytes);
        co_return ref.absolutePath;
    } catch (const std::exception& error) {
        qDebug().noquote() << QStringLiteral("CoverWorkPage: 图片落盘失败: ") + QString::fromUtf8(error.what());
    } catch (...) {
        qDebug().noquote() << QStringLiteral("CoverWorkPage: 图片落盘失败: ");
    }
    co_return std::nullopt;
}

// The guard of the quick sheets, which use the controller without a further check. It returns
// false after the notice, and the caller then has to leave.
bool CoverWorkPage::requireController() {
    if (controller_) return true;
    if (services_.menus.toast) services_.menus.toast->showInfo(l10n::textOf(QStringLiteral("coverWorkDesignerNotReady")));
    return false;
}

void CoverWorkPage::showQuickTemplateSheet() {
    if (!requireController()) return;
    CoverDesignerController* controller = controller_.get();
    // A shared copy in the builder keeps the catalog alive apart from the page.
    const std::shared_ptr<const CoverLegacyCatalog> catalog = services_.menus.catalog;
    spawnLogged(awaitWorkPageSheet(showWorkPageSheet(this, "coverWorkPickTemplate",
                                          [controller, catalog](app::AppPanel& panel) -> QWidget* {
                                              auto* box = new QWidget;
                                              box->setFixedHeight(kTemplateSheetHeight);
                                              auto* column = new QVBoxLayout(box);
                                              column->setContentsMargins(0, 0, 0, 0);
                                              column->addWidget(new CoverNovelTemplateSheet(
                                                  catalog, *controller, [&panel] { panel.close(); }, box));
                                              // The template sheet is given a reference to the
                                              // controller, so it is closed when the controller
                                              // goes.
                                              closeWorkPageSheetWithController(*controller, box, panel);
                                              return box;
                                          })),
                QStringLiteral("CoverWorkPage: template sheet failed: "));
}

void CoverWorkPage::showQuickFontSheet() {
    if (!requireController()) return;
    CoverFontService* fonts = services_.fonts.get();
    // Unlike a missing controller, a missing font service opens nothing and gives no notice.
    if (fonts == nullptr) return;
    const json::Json stored = controller_->getTextStyleValue(QStringLiteral("fontFamily"));
    // A fontFamily that is not a string counts as an empty code. A code the service doesn't know
    // leaves current empty, so the sheet opens with no font given as chosen.
    const QString code = stored.is_string() ? json::toQString(stored.get<std::string>()) : QString();
    const std::optional<CoverFontItem> font = fonts->getFontByCode(code);
    const std::optional<QString> current = font ? std::optional<QString>(font->code) : std::nullopt;
    const QPointer<CoverWorkPage> self(this);
    const appearance::SharedFontCardContext cards = services_.menus.fontCards;
    const controls::SharedPanelColors colors = services_.menus.colors;
    spawnLogged(awaitWorkPageSheet(showWorkPageSheet(this, "coverWorkPickFont",
                                          [self, fonts, cards, current, colors](app::AppPanel& panel) -> QWidget* {
                                              // The callback is made before the sheet exists, so
                                              // it reaches the sheet through this shared slot,
                                              // filled once the sheet is built. The QPointer in it
                                              // turns null when the sheet is deleted.
                                              auto shown = std::make_shared<QPointer<QWidget>>();
                                              auto* sheet = new CoverFontSwiperSheet(
                                                  *fonts, cards, current,
                                                  [self, shown, &panel](const CoverFontItem& chosen) {
                                                      if (!self) return;
                                                      spawnLogged(self->runQuickFontChoice(chosen.id, *shown, &panel),
                                                                  QStringLiteral("CoverWorkPage: font failed: "));
                                                  },
                                                  colors);
                                              *shown = sheet;
                                              return sheet;
                                          })),
                QStringLiteral("CoverWorkPage: font sheet failed: "));
}

// Loads the chosen font, then puts it on the draft as it stands after the load, so edits made
// meanwhile are kept. The panel is a raw pointer and may be used just while sheet is not null.
QCoro::Task<void> CoverWorkPage::runQuickFontChoice(QString fontId, QPointer<QWidget> sheet, app::AppPanel* panel) {
    const QPointer<CoverWorkPage> self(this);
    CoverFontService* fonts = services_.fonts.get();
    if (fonts == nullptr) co_return;
    QCoro::Task<std::optional<QString>> loading = fonts->getOrLoadFontFamily(fontId);
    const std::optional<QString> family = co_await loading;
    // The author may have left the page during the load; the choice is then dropped.
    if (!self || !self->controller_) co_return;
    // One step of the history for every text layer of the page.
    self->controller_->commitDraft(CoverDraftWorkflow::applyFontFamily(self->controller_->draft(), family));
    // The sheet's panel lives as long as its content.
    if (sheet) panel->close();
}

void CoverWorkPage::showQuickTextStyleSheet() {
    if (!requireController()) return;
    spawnLogged(runQuickTextStyleSheet(), QStringLiteral("CoverWorkPage: effects sheet failed: "));
}

QCoro::Task<void> CoverWorkPage::runQuickTextStyleSheet() {
    // Guarded because the page and its controller can go while the sheet is open. The two uses
    // before the wait rely on the check in showQuickTextStyleSheet.
    const QPointer<CoverDesignerController> owner(controller_.get());
    const QString remembered = owner->currentMenu();
    // The old menu has to be read before this line overwrites it: an author working in another
    // menu is put back there once the sheet closes.
    owner->setCurrentMenu(QStringLiteral("title"));
    const double usableHeight = app::AppSurfaceContext::of(this).screenSize().height();
    const controls::SharedPanelColors colors = services_.menus.colors;
    QCoro::Task<std::optional<QVariant>> showing =
        showWorkPageSheet(this, "coverWorkEffectsAction", [owner, usableHeight, colors](app::AppPanel& panel) {
            QWidget* sheet = buildCoverTextStyleStudioSheet(owner, usableHeight, colors);
            if (owner) closeWorkPageSheetWithController(*owner, sheet, panel);
            return sheet;
        });
    // However the sheet closes, the menu in use before comes back.
    std::exception_ptr failure;
    // The exception is parked so that a sheet that fails also reaches the line that restores the
    // menu; it is thrown on afterwards.
    try {
        co_await showing;
    } catch (...) {
        failure = std::current_exception();
    }
    if (owner) owner->setCurrentMenu(remembered);
    if (failure) std::rethrow_exception(failure);
}

// Prefers the opener over the location; with neither it goes straight on to the new canvas. An
// exception from the settings leaves the canvas as it was.
QCoro::Task<void> CoverWorkPage::openQuickSettings() {
    const QPointer<CoverWorkPage> self(this);
    if (openSettings_) {
        QCoro::Task<void> opening = openSettings_(this);
        co_await opening;
    } else if (services_.pushAndWait) {
        QCoro::Task<void> pushing = services_.pushAndWait(QStringLiteral("/cover-settings-simple"));
        co_await pushing;
    }
    if (!self) co_return;
    // A new canvas reads the cover preferences again; the design and its history stay.
    ++self->state_.canvasGeneration;
    // Before the workbench has been built there is no canvas to replace.
    if (self->workbench_) self->buildCanvas();
}

}  // namespace quillory::cover
