/*
 * Shows the user's level and progress as a tappable entry, and hides itself while there is no
 * summary to show. Data takes one path: setSource or a return to the foreground starts reload,
 * which fetches and hands the result to present, and present rebuilds the whole content from it. A
 * tap runs the open action and then reloads, so XP gained meanwhile appears. Because fetches can
 * overlap or outlast the widget, reload checks both cases before it touches any member.
 */
#include "features/invite/presentation/growth_mine_preview.h"

#include "core/spawn_logged.h"
#include "features/invite/data/growth_repository.h"
#include "features/invite/presentation/growth_level_badge.h"
#include "l10n/localized_text.h"
#include "platform/network/app_lifecycle_source.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_tap_surface.h"
#include "shared/cards/card_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

#include <cmath>

namespace quillory::invite {
namespace {

// QProgressBar counts in whole numbers, so the level's share is spread over a thousand steps to
// move finely.
constexpr int kPreviewBarSteps = 1000;

class GrowthPreviewDivider final : public QWidget {
public:
    GrowthPreviewDivider() {
        setObjectName(QStringLiteral("mine-growth-divider"));
        setFixedHeight(1);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // The colour is read at each paint, so a new theme shows at the next repaint.
        QPainter(this).fillRect(rect(), cards::cardTheme().tokens().divider);
    }
};

}  // namespace

GrowthMinePreview::GrowthMinePreview(std::shared_ptr<GrowthRepository> repository, QString userId, Open onOpen,
                                     std::shared_ptr<platform::AppLifecycleSource> lifecycle, QWidget* parent)
    : QWidget(parent), onOpen_(std::move(onOpen)), lifecycle_(std::move(lifecycle)) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    if (lifecycle_) {
        // With this widget as the connection's context, the lambda is not called after its
        // destruction, so capturing this is sound here.
        connect(lifecycle_.get(), &platform::AppLifecycleSource::changed, this, [this] {
            if (lifecycle_->current() == platform::AppLifecycleState::active) {
                spawnLogged(reload(), QStringLiteral("[GrowthMinePreview] reload failed: "));
            }
        });
    }
    setSource(std::move(repository), std::move(userId));
}

GrowthMinePreview::~GrowthMinePreview() = default;

void GrowthMinePreview::setSource(std::shared_ptr<GrowthRepository> repository, QString userId) {
    repository_ = std::move(repository);
    userId_ = std::move(userId);
    setObjectName(QStringLiteral("growth-mine-") + userId_);
    // Clears the former user's content at once rather than leaving it up until the new answer
    // arrives.
    present(std::nullopt);
    spawnLogged(reload(), QStringLiteral("[GrowthMinePreview] load failed: "));
}

QCoro::Task<void> GrowthMinePreview::reload() {
    // Counted up before the repository check, so that switching to a null repository also makes
    // answers still under way stale.
    const int generation = ++generation_;
    if (!repository_) co_return;
    const QPointer<GrowthMinePreview> self(this);
    std::optional<GrowthSummary> summary;
    try {
        QCoro::Task<std::optional<GrowthSummary>> fetching = repository_->fetchMe();
        summary = co_await fetching;
    } catch (...) {
        // Hidden on failure; the next return to the foreground reads again.
    }
    // The pointer is tested first, since generation_ may be read only while the widget lives. If
    // fetch 1 is overtaken by fetch 2, generation_ is 2 and the late answer of 1 is dropped,
    // whatever order they finish in. After a failure summary is still empty, and present hides the
    // widget.
    if (self.isNull() || generation != generation_) co_return;
    present(std::move(summary));
}

QCoro::Task<void> GrowthMinePreview::open() {
    if (!onOpen_) co_return;
    const QPointer<GrowthMinePreview> self(this);
    QCoro::Task<void> opening = onOpen_();
    co_await opening;
    // The widget can be destroyed while the opened page is up. If the action throws, the exception
    // leaves here and no reload follows.
    if (self.isNull()) co_return;
    QCoro::Task<void> reloading = self->reload();
    co_await reloading;
}

QString GrowthMinePreview::progressText() const {
    if (!summary_) return QString();
    if (summary_->atTopLevel()) return l10n::textOf(QStringLiteral("growth.maxLevel"));
    // The width of the current level, not the total: from 100 to 250 XP in total the range is 150,
    // and 40 XP into the level is passed on as 40 and 150. Without a next total the range is 0.
    const qint64 range = summary_->nextLevelXpTotal ? *summary_->nextLevelXpTotal - summary_->currentLevelXpTotal : 0;
    return l10n::textOf(QStringLiteral("growth.progressFraction"),
                        {{QStringLiteral("current"), QString::number(summary_->xpIntoLevel)},
                         {QStringLiteral("range"), QString::number(range)}});
}

void GrowthMinePreview::present(std::optional<GrowthSummary> summary) {
    summary_ = std::move(summary);
    // Deletes the children as well and takes the widget out of column_. bar_ pointed into it, so
    // it is cleared too, before the early return for an empty summary.
    delete content_;
    content_ = nullptr;
    bar_ = nullptr;
    setVisible(summary_.has_value());
    if (!summary_) return;

    content_ = new QWidget;
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 12, 0, 0);
    column->setSpacing(10);
    column->addWidget(new GrowthPreviewDivider);
    auto* entry = new cards::HoverCardTapSurface(12);
    entry->setObjectName(QStringLiteral("mine-growth-entry"));
    entry->setCursor(Qt::PointingHandCursor);
    entry->setAccessibleName(GrowthLevelBadge::badgeText(summary_->level, l10n::textOfDataKey(summary_->levelTitleKey)));
    // The tap handler holds a guarded pointer, so a call after the widget is gone does nothing.
    const QPointer<GrowthMinePreview> self(this);
    entry->setOnTap([self] {
        if (!self.isNull()) spawnLogged(self->open(), QStringLiteral("[GrowthMinePreview] open failed: "));
    });
    auto* row = new QHBoxLayout(entry);
    row->setContentsMargins(4, 6, 4, 6);
    row->setSpacing(12);
    // An empty action makes this a plain chip without a button. Together with the mouse attribute
    // below, this leaves the tap and the keyboard focus to the surrounding entry.
    auto* badge = new GrowthLevelBadge(summary_->level, l10n::textOfDataKey(summary_->levelTitleKey), {}, true);
    badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(badge, 0, Qt::AlignVCenter);

    auto* progress = new QWidget;
    auto* progressColumn = new QVBoxLayout(progress);
    progressColumn->setContentsMargins(0, 0, 0, 0);
    progressColumn->setSpacing(4);
    bar_ = new QProgressBar;
    bar_->setObjectName(QStringLiteral("mine-growth-progress"));
    bar_->setRange(0, kPreviewBarSteps);
    // Rounded to the nearest step: a progress of 0.3456 gives 346. The range is set first because
    // QProgressBar ignores a value outside it.
    bar_->setValue(int(std::lround(summary_->levelProgress() * kPreviewBarSteps)));
    bar_->setTextVisible(false);
    bar_->setFixedHeight(6);
    bar_->setAccessibleName(l10n::textOf(QStringLiteral("growth.progress")));
    bar_->setAttribute(Qt::WA_TransparentForMouseEvents);
    progressColumn->addWidget(bar_);
    auto* fraction = new QLabel(progressText());
    fraction->setObjectName(QStringLiteral("mine-growth-progress-text"));
    fraction->setTextFormat(Qt::PlainText);
    fraction->setProperty("appText", QStringLiteral("bodySmall"));
    fraction->setAttribute(Qt::WA_TransparentForMouseEvents);
    progressColumn->addWidget(fraction);
    row->addWidget(progress, 1, Qt::AlignVCenter);

    auto* chevron = new QLabel;
    chevron->setFixedSize(20, 20);
    chevron->setPixmap(appearance::AppIcon::icon(appearance::AppIconRole::chevronRight,
                                                 cards::cardTheme().scheme().onSurfaceVariant, 20)
                           .pixmap(20, 20));
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(chevron, 0, Qt::AlignVCenter);
    column->addWidget(entry);
    column_->addWidget(content_);
}

}  // namespace quillory::invite

#include "moc_growth_mine_preview.cpp"
