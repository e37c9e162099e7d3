/*
 * Holds the font list with its load states and loads families on demand. initialize fills the list
 * from the catalogue, and the lookups find nothing until it has finished. getOrLoadFontFamily
 * answers from the list when it can; otherwise it starts or joins a runLoad, which hands its
 * result to the waiters through a shared PendingLoad. After initialization, state changes reach
 * the list through updateFontState, which also emits the signal.
 */
#include "features/cover/application/cover_font_service.h"

#include "core/shared_completion.h"
#include "shared/appearance/fonts/app_font_catalog.h"
#include "shared/appearance/fonts/runtime_font_loader.h"

#include <QDebug>
#include <QPointer>

#include <exception>

namespace quillory::cover {

namespace {

const QString kCoverFontLogTag = QStringLiteral("[CoverFontService] ");

CoverFontService* coverFontSharedInstance = nullptr;

}  // namespace

// Owned jointly by the running load and its waiters, so it outlives its entry in the service.
// initialize uses only the completion; runLoad also fills in the family.
struct CoverFontService::PendingLoad {
    SharedCompletion done;
    std::optional<QString> family;
};

CoverFontItem CoverFontItem::fromCatalogEntry(const appearance::AppFontCatalogEntry& entry) {
    CoverFontItem item;
    item.id = entry.id;
    const std::optional<QString> family = entry.resolvedFamily();
    item.code = family.value_or(entry.id);
    item.name = entry.name;
    item.englishName = entry.englishName;
    if (!entry.asset.isEmpty()) item.assetPath = entry.asset;
    item.previewSvg = entry.previewSvg;
    item.previewSvgZh = entry.previewSvgZh;
    item.previewSvgEn = entry.previewSvgEn;
    item.isSystem = entry.isSystem;
    // A font with an asset counts as cached while its load state is still idle.
    // getOrLoadFontFamily tests the load state, not this flag, so such a font still goes through
    // the loader.
    item.isCached = entry.isSystem || item.assetPath.has_value();
    item.loadState = entry.isSystem ? CoverFontLoadState::loaded : CoverFontLoadState::idle;
    item.fontFamily = family;
    return item;
}

QString CoverFontItem::displayLabel(bool preferEnglish) const {
    if (preferEnglish && !englishName.isEmpty()) return englishName;
    return name.isEmpty() ? englishName : name;
}

CoverFontItem CoverFontItem::copyWith(const CoverFontItemChanges& changes) const {
    CoverFontItem next = *this;
    // The member is an optional inside an optional: unset keeps the family, while set to an empty
    // inner value clears it.
    if (changes.fontFamily) next.fontFamily = *changes.fontFamily;
    if (changes.isCached) next.isCached = *changes.isCached;
    if (changes.loadState) next.loadState = *changes.loadState;
    next.source = CoverFontSource::builtin;
    return next;
}

CoverFontService::CoverFontService(appearance::AppFontCatalog& catalog, appearance::RuntimeFontLoader& loader,
                                   QObject* parent)
    : QObject(parent), catalog_(catalog), loader_(loader) {
    // A second service made while the first lives is not shared, and does not become so when the
    // first is destroyed.
    if (coverFontSharedInstance == nullptr) coverFontSharedInstance = this;
}

CoverFontService::~CoverFontService() {
    if (coverFontSharedInstance == this) coverFontSharedInstance = nullptr;
}

CoverFontService* CoverFontService::shared() { return coverFontSharedInstance; }

QCoro::Task<void> CoverFontService::initialize() {
    if (initialized_) co_return;
    if (initializing_) {
        // A second caller waits for the first one's list (and its failure).
        const std::shared_ptr<PendingLoad> first = initializing_;
        co_await first->done.wait();
        co_return;
    }
    const auto pending = std::make_shared<PendingLoad>();
    initializing_ = pending;
    // The service may be destroyed during the await; from then on only locals may be touched.
    const QPointer<CoverFontService> alive(this);
    std::exception_ptr error;
    QList<appearance::AppFontCatalogEntry> entries;
    try {
        QCoro::Task<QList<appearance::AppFontCatalogEntry>> loading = catalog_.load();
        entries = co_await loading;
    } catch (...) {
        // Kept rather than rethrown here, so that the state is reset and the waiters are told
        // before this caller gets the error.
        error = std::current_exception();
    }
    if (alive) {
        // Cleared on failure too: with initialized_ still false, the next call asks the catalogue
        // again.
        initializing_.reset();
        if (!error) {
            fonts_.clear();
            for (const appearance::AppFontCatalogEntry& entry : std::as_const(entries)) {
                fonts_.append(CoverFontItem::fromCatalogEntry(entry));
            }
            initialized_ = true;
            Q_EMIT changed();
        }
    }
    // Finished even when the service is gone, as other callers may still be waiting on it.
    pending->done.finish(error);
    if (error) std::rethrow_exception(error);
}

std::optional<CoverFontItem> CoverFontService::getFont(const QString& id) const {
    const std::optional<QString> normalized = appearance::AppFontCatalog::normalizeFontId(QStringView(id));
    if (!normalized) return std::nullopt;
    for (const CoverFontItem& font : fonts_) {
        if (font.id == *normalized) return font;
    }
    return std::nullopt;
}

std::optional<CoverFontItem> CoverFontService::getFontByCode(const std::optional<QString>& code) const {
    const std::optional<QString> family = appearance::AppFontCatalog::normalizeFontFamily(code);
    // With a family, the first font with that code wins; without one, the first system font does.
    for (const CoverFontItem& font : fonts_) {
        if (family ? font.code == *family : font.isSystem) return font;
    }
    return std::nullopt;
}

// An unknown id and the system font end early with none, and a loaded font answers with its stored
// family. Any other state, failed included, joins the load under way or starts one.
QCoro::Task<std::optional<QString>> CoverFontService::getOrLoadFontFamily(QString id) {
    const std::optional<CoverFontItem> font = getFont(id);
    if (!font) co_return std::nullopt;
    if (font->isSystem) {
        updateFontState(font->id, {.isCached = true, .loadState = CoverFontLoadState::loaded});
        co_return std::nullopt;
    }
    if (font->loadState == CoverFontLoadState::loaded && font->fontFamily) co_return *font->fontFamily;
    std::shared_ptr<PendingLoad> pending = inFlight_.value(font->id);
    if (!pending) {
        pending = std::make_shared<PendingLoad>();
        // Must precede runLoad: a load that finishes at once removes its entry, and inserting
        // afterwards would leave a finished one behind to answer later requests.
        inFlight_.insert(font->id, pending);
        // Runs on by itself; it may finish before this line returns.
        runLoad(font->id, pending);
    }
    // The local pointer keeps the result readable, since runLoad has removed the map entry by the
    // time it finishes the completion.
    co_await pending->done.wait();
    const std::optional<QString> family = pending->family;
    co_return family;
}

QCoro::Task<std::optional<QString>> CoverFontService::getOrLoadFontFamilyByCode(std::optional<QString> code) {
    const std::optional<CoverFontItem> font = getFontByCode(code);
    if (!font) co_return std::nullopt;
    QCoro::Task<std::optional<QString>> loading = getOrLoadFontFamily(font->id);
    const std::optional<QString> family = co_await loading;
    co_return family;
}

// Takes its arguments by value because nobody awaits it, so it can outlive the frame of the
// request that started it.
QCoro::Task<void> CoverFontService::runLoad(QString id, std::shared_ptr<PendingLoad> pending) {
    const QPointer<CoverFontService> alive(this);
    updateFontState(id, {.loadState = CoverFontLoadState::loading});
    QCoro::Task<std::optional<QString>> loading = loader_.ensureFamily(id);
    std::optional<QString> family = co_await loading;
    // An empty family counts as a failed load, so waiters get either a usable name or none.
    if (family && family->isEmpty()) family.reset();
    if (!family) {
        // The text stays in the default family; a later request tries again.
        qDebug().noquote().nospace() << kCoverFontLogTag << "Missing local asset for font " << id << ".";
    }
    if (alive) {
        if (family) {
            updateFontState(id, {.fontFamily = family, .isCached = true, .loadState = CoverFontLoadState::loaded});
        } else {
            updateFontState(id, {.loadState = CoverFontLoadState::failed});
        }
        // After a success the loaded state answers later requests; after a failure the missing
        // entry lets one start a new load.
        inFlight_.remove(id);
    }
    // Set before finish, because waiters read it as soon as they resume.
    pending->family = family;
    pending->done.finish();
}

// Emits once for a known id, even when the new values equal the old ones, and not at all for an
// unknown id.
void CoverFontService::updateFontState(const QString& id, const CoverFontItemChanges& changes) {
    for (CoverFontItem& font : fonts_) {
        if (font.id != id) continue;
        font = font.copyWith(changes);
        Q_EMIT changed();
        return;
    }
}

}  // namespace quillory::cover

#include "moc_cover_font_service.cpp"
