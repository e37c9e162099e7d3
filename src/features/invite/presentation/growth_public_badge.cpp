/*
 * Reads one author's public growth level and shows it as a compact badge, staying hidden until a
 * summary has arrived. Construction and setSource both start load(), which clears the badge, waits
 * for the repository and hands the result to present(), where the badge is created and deleted. A
 * tap runs explain(), which opens a sheet filled by explanationContent(). A generation counter
 * ties each answer to the latest load, so a late one can't replace that of a newer source.
 */
#include "features/invite/presentation/growth_public_badge.h"

#include "core/spawn_logged.h"
#include "features/invite/data/growth_repository.h"
#include "features/invite/presentation/growth_level_badge.h"
#include "features/invite/presentation/growth_literary_emblem.h"
#include "l10n/localized_text.h"
#include "shell/app_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace quillory::invite {

GrowthPublicBadge::GrowthPublicBadge(std::shared_ptr<GrowthRepository> repository, QString userId, QWidget* parent)
    : QWidget(parent) {
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(0);
    // The stretch stays behind the badge, which present() inserts at index 0, and so keeps it at
    // the left.
    row_->addStretch(1);
    setSource(std::move(repository), std::move(userId));
}

GrowthPublicBadge::~GrowthPublicBadge() = default;

void GrowthPublicBadge::setSource(std::shared_ptr<GrowthRepository> repository, QString userId) {
    repository_ = std::move(repository);
    userId_ = std::move(userId);
    setObjectName(QStringLiteral("growth-public-") + userId_);
    spawnLogged(load(), QStringLiteral("[GrowthPublicBadge] load failed: "));
}

QCoro::Task<void> GrowthPublicBadge::load() {
    // Each load takes the next number: if setSource runs while load 1 waits, load 2 raises the
    // counter to 2 and the answer to load 1 is dropped below.
    const int generation = ++generation_;
    present(std::nullopt);
    if (!repository_) co_return;
    const QPointer<GrowthPublicBadge> self(this);
    std::optional<GrowthPublicSummary> summary;
    try {
        QCoro::Task<std::optional<GrowthPublicSummary>> fetching = repository_->fetchPublicSummary(userId_);
        summary = co_await fetching;
    } catch (...) {
        // Hidden on failure: the profile stays as it is.
    }
    // self is tested first: once the widget is gone, generation_ can't be read.
    if (self.isNull() || generation != generation_) co_return;
    present(std::move(summary));
}

void GrowthPublicBadge::present(std::optional<GrowthPublicSummary> summary) {
    summary_ = std::move(summary);
    delete badge_;
    badge_ = nullptr;
    setVisible(summary_.has_value());
    if (!summary_) return;
    const QPointer<GrowthPublicBadge> self(this);
    badge_ = new GrowthLevelBadge(summary_->level, std::nullopt, [self] {
        if (!self.isNull()) spawnLogged(self->explain(), QStringLiteral("[GrowthPublicBadge] sheet failed: "));
    }, true);
    row_->insertWidget(0, badge_, 0, Qt::AlignLeft | Qt::AlignVCenter);
}

// Returns a widget without a parent, so the caller must give it one or delete it. It uses no
// member and needs no badge to exist.
QWidget* GrowthPublicBadge::explanationContent(const GrowthPublicSummary& summary) {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("growth-public-sheet"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 8, 20, 24);
    column->setSpacing(14);
    column->addWidget(new GrowthLiteraryEmblem(summary.level, 80), 0, Qt::AlignHCenter);
    column->addWidget(new GrowthLevelBadge(summary.level, l10n::textOfDataKey(summary.levelTitleKey), {}, false), 0,
                      Qt::AlignHCenter);
    auto* description = new QLabel(l10n::textOf(QStringLiteral("growth.publicDescription")));
    description->setObjectName(QStringLiteral("growth-public-description"));
    description->setTextFormat(Qt::PlainText);
    description->setWordWrap(true);
    description->setAlignment(Qt::AlignHCenter);
    description->setProperty("appText", QStringLiteral("bodyMedium"));
    column->addWidget(description);
    return content;
}

QCoro::Task<void> GrowthPublicBadge::explain() {
    if (!summary_) co_return;
    // Copied, as setSource may reset summary_ while the sheet is open; the content builder holds
    // its own copy too.
    const GrowthPublicSummary summary = *summary_;
    app::AppSheetConfig config;
    config.title = l10n::textOf(QStringLiteral("growth.publicTitle"));
    config.maxWidth = 640;
    config.contentKey = QStringLiteral("growth-public-sheet");
    QCoro::Task<std::optional<QVariant>> showing = app::AppSheet::show(
        app::AppSurfaceContext::of(this), std::move(config), [summary](app::AppPanel&) { return explanationContent(summary); });
    co_await showing;
}

}  // namespace quillory::invite

#include "moc_growth_public_badge.cpp"
