/*
 * Makes a cover for a work's title, renders it to PNG and saves the design with the picture.
 * generateCover() runs the steps in order: choose the design, wait for its pictures, capture, look
 * up the cover id, save. buildCoverDraftForTitle() chooses between the stored design with a new
 * title, a random picture template and the default design. The coroutines can outlive the
 * generator, so members are used after a wait only once lifetime_ is known to exist.
 */
#include "features/library/presentation/library_work_cover_generator.h"

#include "features/cover/application/cover_template_subtitle.h"
#include "features/cover/data/cover_legacy_catalog.h"
#include "features/cover/domain/cover_default_draft_factory.h"
#include "features/cover/domain/cover_draft_workflow.h"
#include "features/cover/presentation/cover_static_preview.h"
#include "features/story/data/story_workspace_repository.h"

#include <QDebug>
#include <QPointer>

#include <chrono>
#include <random>

namespace quillory::library {
namespace {

QString coverGeneratorErrorText(const std::exception& error) { return QString::fromUtf8(error.what()); }

// A missing key and a value of another type both give nullopt, so callers add their default with
// value_or(). An empty string counts as a value.
std::optional<QString> coverGeneratorStyleText(const json::Json& style, const char* key) {
    if (!style.is_object()) return std::nullopt;
    const auto found = style.find(key);
    return found != style.end() && found->is_string() ? std::optional<QString>(json::toQString(found->get<std::string>()))
                                                      : std::nullopt;
}

std::optional<double> coverGeneratorStyleNumber(const json::Json& style, const char* key) {
    if (!style.is_object()) return std::nullopt;
    const auto found = style.find(key);
    return found != style.end() ? cover::asDouble(*found) : std::nullopt;
}

}  // namespace

LibraryWorkCoverGenerator::LibraryWorkCoverGenerator(std::shared_ptr<story::StoryWorkspaceRepository> repository,
                                                     std::shared_ptr<const cover::CoverLegacyCatalog> catalog,
                                                     std::function<QString()> anonymousAuthor)
    : repository_(std::move(repository)), catalog_(std::move(catalog)), anonymousAuthor_(std::move(anonymousAuthor)) {}

QString LibraryWorkCoverGenerator::newCoverId(const QString& workId) {
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    // Work "w1" at 1.5 seconds after the epoch gives "w1_1500000".
    return workId + u'_' + QString::number(qint64(micros.count()));
}

cover::CoverDesignDraft LibraryWorkCoverGenerator::defaultCoverDraft(const QString& title) const {
    // Without a callback the author is empty.
    return cover::CoverDefaultDraftFactory::create(QString(), title, anonymousAuthor_ ? anonymousAuthor_() : QString());
}

QCoro::Task<void> LibraryWorkCoverGenerator::generateCover(QString workId, QString title,
                                                           bool useRandomImageTemplate) {
    // The generator is no QObject, so a pointer to its lifetime_ object stands in for one to
    // itself.
    const QPointer<QObject> alive(lifetime_.get());
    // A failure to read the stored design is the caller's.
    QCoro::Task<cover::CoverDesignDraft> building = buildCoverDraftForTitle(workId, title, useRandomImageTemplate);
    const cover::CoverDesignDraft draft = co_await building;
    // If the generator went away during the build, the draft that came back is only an empty
    // placeholder and must not be rendered.
    if (!alive) co_return;
    try {
        // A template's background picture belongs in the image.
        QCoro::Task<void> loading = cover::CoverStaticPreview::waitForResourcesReady(lifetime_.get(), draft);
        co_await loading;
        if (!alive) co_return;
        QCoro::Task<QByteArray> capturing = cover::CoverStaticPreview::capturePngBytesOffLoop(draft, 1.0);
        const QByteArray png = co_await capturing;
        if (!alive) co_return;
        // Taken from the same unchanged draft as the picture, so the stored design and image
        // agree.
        const QString designJson = cover::CoverLegacyJsonAdapter::toJsonString(draft);
        QCoro::Task<std::optional<database::StoryWorkCover>> indexing = repository_->getWorkCoverIndex(workId);
        const std::optional<database::StoryWorkCover> index = co_await indexing;
        if (!alive) co_return;
        // A work that already has a cover keeps its id; a new one is made only when there is no
        // index entry.
        const QString coverId = index ? index->coverId : newCoverId(workId);
        QCoro::Task<database::StoryWorkCover> saving =
            repository_->saveWorkCover(coverId, designJson, png, png, workId, json::Json::object());
        // No check follows this last wait, because no member is used after it.
        co_await saving;
    } catch (const std::exception& error) {
        qDebug().noquote() << QStringLiteral("_generateCover failed: ") + coverGeneratorErrorText(error);
    }
}

QCoro::Task<cover::CoverDesignDraft> LibraryWorkCoverGenerator::buildCoverDraftForTitle(QString workId, QString title,
                                                                                        bool useRandomImageTemplate) {
    const QPointer<QObject> alive(lifetime_.get());
    QCoro::Task<std::optional<QString>> reading = repository_->readWorkCoverDesignJson(workId);
    const std::optional<QString> stored = co_await reading;
    // Gone meanwhile: nothing is built, and generateCover stops there too.
    if (!alive) co_return cover::CoverDesignDraft();
    // The template flag counts only here, where nothing is stored; an existing design is retitled
    // whatever the flag says.
    if (!stored || stored->isEmpty()) {
        if (useRandomImageTemplate) {
            QCoro::Task<cover::CoverDesignDraft> templated = buildRandomImageTemplateCoverDraft(title);
            co_return co_await templated;
        }
        co_return defaultCoverDraft(title);
    }
    // Text that cannot be parsed comes back as the default draft and then goes through the same
    // retitling.
    cover::CoverDesignDraft draft = parseExistingCoverDraft(*stored, title);
    const cover::CoverPageModel* page = draft.currentPage();
    if (page == nullptr) co_return draft;
    const std::optional<cover::CoverLayerModel>& titleLayer = page->slot(cover::CoverSlot::title);
    // A design without a page, or whose title slot is empty or not text, is returned unchanged.
    if (!titleLayer || !std::holds_alternative<cover::CoverTextItem>(*titleLayer)) co_return draft;
    // page, titleLayer and style refer to data reached through draft, so draft must not be changed
    // until the font size is worked out.
    const json::Json& style = cover::layerBase(*titleLayer).style;
    const QSizeF bounds = cover::CoverStaticPreview::designSizeOf(draft);
    // The new title may be longer or shorter, so its size is worked out again from the stored one
    // and the design's bounds. Mind the order: height comes before width.
    const double fontSize = cover::CoverDefaultDraftFactory::calcTitleFontSizeForBounds(
        title, coverGeneratorStyleNumber(style, "fontSize"), bounds.height(), bounds.width(),
        coverGeneratorStyleText(style, "layoutPreset").value_or(QStringLiteral("horizontal")),
        coverGeneratorStyleNumber(style, "lineHeight").value_or(1.1));
    co_return cover::CoverDraftWorkflow::updateNodeText(draft, QStringLiteral("title"), title, fontSize);
}

// Turns any std::exception from the parser into the default design, so a damaged text does not
// stop the cover from being made.
cover::CoverDesignDraft LibraryWorkCoverGenerator::parseExistingCoverDraft(const QString& designJson,
                                                                            const QString& title) const {
    try {
        return cover::CoverLegacyJsonAdapter::fromJsonString(designJson);
    } catch (const std::exception& error) {
        qDebug().noquote() << QStringLiteral("LibraryNewWorkPage: 旧封面设计稿解析失败，回退默认稿: ") +
                                  coverGeneratorErrorText(error);
        return defaultCoverDraft(title);
    }
}

QCoro::Task<cover::CoverDesignDraft> LibraryWorkCoverGenerator::buildRandomImageTemplateCoverDraft(QString title) {
    // Made before the wait, so that nothing after it needs the generator's members. It is the
    // result of each early exit and the base the template is applied to.
    const cover::CoverDesignDraft fallback = defaultCoverDraft(title);
    try {
        if (!catalog_) co_return fallback;
        QCoro::Task<QList<cover::CoverLegacyCatalogItem>> loading = catalog_->loadNovelLayouts();
        const QList<cover::CoverLegacyCatalogItem> layouts = co_await loading;
        QList<cover::CoverLegacyCatalogItem> pictures;
        for (const cover::CoverLegacyCatalogItem& item : layouts) {
            // Layouts with no templateKind, or one that is not text, give nullopt and are left
            // out.
            if (coverGeneratorStyleText(item.raw, "templateKind") == u"image") pictures << item;
        }
        // Must come before the draw: an empty list would make the upper bound -1, which the
        // distribution does not allow.
        if (pictures.isEmpty()) co_return fallback;
        std::mt19937 random{std::random_device{}()};
        // Both ends are included, so three pictures give 0, 1 or 2.
        const qsizetype index = std::uniform_int_distribution<qsizetype>(0, pictures.size() - 1)(random);
        const json::Json& data = pictures.at(index).raw;
        if (!data.is_object()) co_return fallback;
        co_return cover::CoverDraftWorkflow::applyNovelTemplate(fallback, cover::asJsonMap(data),
                                                                cover::coverTemplateSubtitle(fallback));
    } catch (const std::exception& error) {
        qDebug().noquote() << QStringLiteral("_buildRandomImageTemplateCoverDraft failed: ") +
                                  coverGeneratorErrorText(error);
    }
    // Reached after a logged failure; the caller then carries on with the default design.
    co_return fallback;
}

}  // namespace quillory::library
