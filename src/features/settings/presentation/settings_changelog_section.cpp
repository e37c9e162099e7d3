/*
 * Shows the installed version and the release notes from the update service, with older notes
 * behind a toggle. load() and toggleHistory() change a few state fields, and rebuildState() then
 * replaces the whole content of the state area to match them. Inside a scroll area older notes
 * start with estimated heights. Layout events on the state area queue a check and scrolling runs
 * it directly; it gives exact heights to the notes within one viewport height of the view and
 * keeps the visible text where it was.
 */
#include "features/settings/presentation/settings_changelog_section.h"

#include "features/settings/data/settings_update_service.h"
#include "features/settings/presentation/about_page_blocks.h"
#include "features/settings/presentation/release_notes_body.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon.h"
#include "shared/controls/ledger_timestamp.h"
#include "shared/panels/panel_box.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QVBoxLayout>

namespace quillory::settings {
namespace {

constexpr int kChangelogSpinnerSide = 18;
constexpr int kChangelogIconSide = 22;
constexpr double kChangelogBoxRadius = 14;

// Plain text format matters here, since versions from the service pass through too: markup in them
// is shown as characters. The label has no parent until a layout takes it.
QLabel* changelogText(const QString& text, const QString& objectName, const QString& style = {}) {
    auto* label = new QLabel(text);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (!style.isEmpty()) label->setProperty("appText", style);
    return label;
}

QPushButton* changelogTextButton(appearance::AppIconRole icon, const QString& text,
                                 const QString& objectName) {
    auto* button = new QPushButton(appearance::AppIcon::icon(icon, buildPanelColors().accent, 18), text);
    button->setObjectName(objectName);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The bordered box with the installed version.
QWidget* currentVersionTile(const QString& version, const QString& buildNumber) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const controls::SharedPanelColors colors = buildPanelColors();
    auto* box = new panels::PanelBox(kChangelogBoxRadius, Qt::transparent, colors.outline);
    box->setObjectName(QStringLiteral("changelog-current-version"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    auto* icon = new QLabel;
    icon->setPixmap(
        appearance::AppIcon::icon(appearance::AppIconRole::newReleases, colors.accent, kChangelogIconSide)
            .pixmap(kChangelogIconSide, kChangelogIconSide));
    row->addWidget(icon, 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(changelogText(texts.settingsAboutCurrentVersion(), QStringLiteral("changelog-current-title")));
    column->addWidget(changelogText(aboutVersionWithBuild(version, buildNumber),
                                    QStringLiteral("changelog-current-version-text"), QStringLiteral("bodySmall")));
    row->addLayout(column, 1);
    return box;
}

// A note: bold title, on the right the meta text, the body below.
QWidget* releaseNotesBlock(const QString& title, const QString& versionLabel, const SettingsReleaseNote& note,
                           ReleaseNotesBody* body, bool card, const QString& objectName) {
    QWidget* block = card ? new panels::PanelBox(kChangelogBoxRadius, Qt::transparent, buildPanelColors().outline)
                          : new QWidget;
    block->setObjectName(objectName);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(card ? 14 : 0, card ? 12 : 0, card ? 14 : 0, card ? 12 : 0);
    column->setSpacing(8);
    auto* header = new QHBoxLayout;
    auto* heading = changelogText(title, QStringLiteral("release-notes-title"));
    // A history title is a version, one word that never wraps; a wrapping
    // label costs a text layout for every height it is asked.
    heading->setWordWrap(card);
    QFont bold = heading->font();
    bold.setWeight(QFont::Bold);
    heading->setFont(bold);
    header->addWidget(heading, 1);
    auto* meta = changelogText(releaseNoteMeta(versionLabel, note.releasedAt), QStringLiteral("release-notes-meta"),
                               QStringLiteral("bodySmall"));
    meta->setWordWrap(false);
    header->addWidget(meta, 0, Qt::AlignRight | Qt::AlignVCenter);
    column->addLayout(header);
    column->addWidget(body);
    return block;
}

}  // namespace

// Empty parts leave no separator: "v1.2" with a date gives both joined by the dot, either alone
// stands alone, and neither gives an empty text. History notes pass no label because their title
// is the version.
QString releaseNoteMeta(const QString& versionLabel, const std::optional<QDateTime>& releasedAt) {
    QStringList parts;
    if (!versionLabel.isEmpty()) parts << versionLabel;
    // The date is put into UTC first, so the formatter gets the same text whatever the machine's
    // time zone is.
    if (releasedAt) parts << controls::formatLedgerTimestamp(releasedAt->toUTC().toString(Qt::ISODate));
    return parts.join(QStringLiteral(" · "));
}

SettingsChangelogSection::SettingsChangelogSection(QString installedVersion, QString buildNumber,
                                                   std::shared_ptr<SettingsUpdateService> updateService,
                                                   QWidget* parent)
    : QWidget(parent), installedVersion_(std::move(installedVersion)), updateService_(std::move(updateService)) {
    setObjectName(QStringLiteral("settings-changelog-section"));
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    stateArea_ = new QWidget;
    // The filter sees the layout requests and resizes of this area, which is where history notes
    // change their place.
    stateArea_->installEventFilter(this);
    stateLayout_ = new QVBoxLayout(stateArea_);
    stateLayout_->setContentsMargins(0, 0, 0, 0);
    stateLayout_->setSpacing(12);
    // The version tile takes the member installedVersion_, as the parameter has been moved from by
    // now.
    auto* card = new InfoSectionCard(texts.settingsWhatsNew(),
                                     {changelogText(texts.settingsWhatsNewPageDescription(),
                                                    QStringLiteral("about-description"), QStringLiteral("bodyMedium")),
                                      currentVersionTile(installedVersion_, buildNumber), stateArea_});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card);
    // Comes last, because load() rebuilds the state area before its first wait and needs the
    // layout in place.
    load();
}

SettingsChangelogSection::~SettingsChangelogSection() = default;

// Versions are compared as exact strings. With notes 1.3 and 1.2, an installed 1.2 picks the
// second; an installed 1.1 matches none and falls back to the first in the service's order.
std::optional<SettingsReleaseNote> SettingsChangelogSection::currentNote() const {
    if (notes_.isEmpty()) return std::nullopt;
    for (const SettingsReleaseNote& note : notes_) {
        if (note.version == installedVersion_) return note;
    }
    return notes_.first();
}

// Leaves out one note, the first equal to the current one; a duplicate further down stays in the
// list. The service's order is kept.
QList<SettingsReleaseNote> SettingsChangelogSection::history() const {
    const std::optional<SettingsReleaseNote> current = currentNote();
    QList<SettingsReleaseNote> others;
    bool skipped = false;
    for (const SettingsReleaseNote& note : notes_) {
        if (!skipped && current && note == *current) {
            skipped = true;
            continue;
        }
        others.append(note);
    }
    return others;
}

QCoro::Task<void> SettingsChangelogSection::load() {
    // A local owner keeps the service alive through the wait even if the section is destroyed.
    const std::shared_ptr<SettingsUpdateService> service = updateService_;
    if (!service) {
        loading_ = false;
        // No service counts as a failed load, so the retry view appears.
        failed_ = true;
        rebuildState();
        Q_EMIT settled();
        co_return;
    }
    loading_ = true;
    failed_ = false;
    rebuildState();
    // The section can be deleted during the fetch; results go into locals, and no member may be
    // touched before the check on self.
    QPointer<SettingsChangelogSection> self(this);
    QList<SettingsReleaseNote> fetched;
    bool failed = false;
    try {
        QCoro::Task<QList<SettingsReleaseNote>> fetching =
            service->fetchReleaseNotes(l10n::AppLocalizations::of().languageCode());
        fetched = co_await fetching;
    } catch (...) {
        // Any failure shows the retry text; the error itself is not shown.
        failed = true;
    }
    if (!self) co_return;
    loading_ = false;
    failed_ = failed;
    // A failed fetch leaves earlier notes in place, but failed_ makes rebuildState() show the
    // message instead.
    if (!failed) notes_ = fetched;
    rebuildState();
    Q_EMIT settled();
}

void SettingsChangelogSection::toggleHistory() {
    historyExpanded_ = !historyExpanded_;
    rebuildState();
}

// Builds one of three views from the fields: loading, a message with a retry button, or the
// current note with its history. Code that changes those fields has to call this afterwards.
void SettingsChangelogSection::rebuildState() {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    // The old bodies leave the list first, so no later check works on widgets that wait for
    // deletion.
    historyBodies_.clear();
    while (QLayoutItem* item = stateLayout_->takeAt(0)) {
        // Later: the button that asked for the rebuild is still in its click.
        if (QWidget* widget = item->widget()) {
            // Deletion happens back in the event loop; hiding takes the old content out of sight
            // until then.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt hands over the item, and deleting it does not delete its widget.
        delete item;
    }
    if (loading_) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("changelog-loading"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto* spinner = new QProgressBar;
        spinner->setRange(0, 0);
        spinner->setTextVisible(false);
        spinner->setFixedSize(kChangelogSpinnerSide, kChangelogSpinnerSide);
        line->addWidget(spinner);
        line->addWidget(changelogText(texts.settingsWhatsNewLoading(), QStringLiteral("changelog-loading-text")), 1);
        stateLayout_->addWidget(row);
        return;
    }
    const std::optional<SettingsReleaseNote> current = currentNote();
    if (failed_ || !current) {
        stateLayout_->addWidget(changelogText(failed_ ? texts.settingsWhatsNewLoadFailed() : texts.settingsWhatsNewEmpty(),
                                              QStringLiteral("changelog-message")));
        QPushButton* retry =
            changelogTextButton(appearance::AppIconRole::refresh, texts.settingsWhatsNewRetry(),
                                QStringLiteral("changelog-retry"));
        connect(retry, &QPushButton::clicked, this, [this] { load(); });
        stateLayout_->addWidget(retry, 0, Qt::AlignLeft);
        return;
    }
    // The constructor without a sizing makes this note exact; it is a single one, so its full
    // layout is affordable.
    stateLayout_->addWidget(releaseNotesBlock(texts.settingsWhatsNewCurrentNote(), QStringLiteral("v") + current->version,
                                              *current, new ReleaseNotesBody(current->changelog), true,
                                              QStringLiteral("changelog-current-note")));
    const QList<SettingsReleaseNote> others = history();
    if (others.isEmpty()) return;
    QPushButton* toggle = historyExpanded_ ? changelogTextButton(appearance::AppIconRole::expandLess,
                                                                 texts.settingsWhatsNewHistoryCollapse(),
                                                                 QStringLiteral("changelog-history-toggle"))
                                           : changelogTextButton(appearance::AppIconRole::expandMore,
                                                                 texts.settingsWhatsNewHistoryLink(),
                                                                 QStringLiteral("changelog-history-toggle"));
    connect(toggle, &QPushButton::clicked, this, &SettingsChangelogSection::toggleHistory);
    stateLayout_->addWidget(toggle, 0, Qt::AlignLeft);
    if (!historyExpanded_) return;
    // In a scroll area only the notes near its view are laid out; a hundred
    // notes laid out at once took half a second.
    QAbstractScrollArea* area = enclosingScrollArea();
    const ReleaseNotesBody::Sizing sizing =
        area != nullptr ? ReleaseNotesBody::Sizing::Estimated : ReleaseNotesBody::Sizing::Exact;
    // The notes right below the tapped button are in view: exact from the
    // first frame on, whenever the later check runs.
    const int inView = area != nullptr ? 2 * area->viewport()->height() : 0;
    // Sums estimated heights, as each is taken before realize(). With a viewport of 600 the limit
    // is 1200: notes of 500 each bring the sum to 500, 1000 and 1500, so three become exact and
    // the fourth stays estimated. Without a scroll area the limit is 0 and the notes are exact
    // from their constructor.
    int covered = 0;
    for (const SettingsReleaseNote& note : others) {
        auto* body = new ReleaseNotesBody(note.changelog, sizing);
        if (covered < inView) {
            covered += body->heightForWidth(stateArea_->width());
            body->realize();
        }
        historyBodies_.append(body);
        stateLayout_->addWidget(releaseNotesBlock(QStringLiteral("v") + note.version, {}, note, body, false,
                                                  QStringLiteral("changelog-history-note")));
    }
}

// Watches without consuming: the base filter's result is returned, so the event still reaches the
// area.
bool SettingsChangelogSection::eventFilter(QObject* watched, QEvent* event) {
    // The notes are placed right after this: look at them once they are, which
    // is still before the low-priority repaint.
    if (watched == stateArea_ && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize)) {
        scheduleHistoryRealizing();
    }
    return QWidget::eventFilter(watched, event);
}

void SettingsChangelogSection::scheduleHistoryRealizing() {
    // Several events before the queued call lead to a single check.
    if (realizingQueued_ || historyBodies_.isEmpty()) return;
    realizingQueued_ = true;
    // With this as the context, the call is dropped if the section is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the check, so layout events it causes can queue another one; the
            // chain ends when nothing near the view is left to realize.
            realizingQueued_ = false;
            realizeHistoryNearView();
        },
        Qt::QueuedConnection);
}

// The nearest scroll area among the ancestors wins. Null means there is no view to measure
// against, and realizeHistoryNearView() then does nothing.
QAbstractScrollArea* SettingsChangelogSection::enclosingScrollArea() const {
    for (QWidget* widget = parentWidget(); widget != nullptr; widget = widget->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) return area;
    }
    return nullptr;
}

void SettingsChangelogSection::realizeHistoryNearView() {
    QAbstractScrollArea* area = enclosingScrollArea();
    // Moving the scroll bar and sending layout events below can call back into this method;
    // realizing_ turns such a nested call into a no-op.
    if (realizing_ || area == nullptr || historyBodies_.isEmpty()) return;
    const QScopedValueRollback<bool> guard(realizing_, true);
    // Connects when the area changes, so repeated checks in the same one do not stack up
    // connections.
    if (area != watchedScrollArea_) {
        watchedScrollArea_ = area;
        connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this,
                &SettingsChangelogSection::realizeHistoryNearView);
    }
    QWidget* viewport = area->viewport();
    // Realized notes move the others: again until none near the view is left.
    for (bool realized = true; realized;) {
        // A further pass follows just when this one made a note exact, and exact notes are
        // skipped, so the loop ends.
        realized = false;
        // Adds one viewport height on either side: for a height of 600 it reaches from -600 to
        // 1200 in viewport coordinates.
        const QRect near = viewport->rect().adjusted(0, -viewport->height(), 0, viewport->height());
        int growthAbove = 0;
        for (const QPointer<ReleaseNotesBody>& body : std::as_const(historyBodies_)) {
            if (body.isNull() || body->isExact()) continue;
            // Not placed yet, or squeezed into the space the collapsed history had.
            if (!body->testAttribute(Qt::WA_Resized) || body->height() != body->heightForWidth(body->width())) continue;
            // Taken before realize(), so it holds the estimated place and height that growthAbove
            // is measured against.
            const QRect placed(body->mapTo(viewport, QPoint(0, 0)), body->size());
            if (!near.intersects(placed)) continue;
            body->realize();
            realized = true;
            // Notes wholly above the view count: an estimate of 200 that becomes 230 adds 30, and
            // one that becomes 180 takes away 20.
            if (placed.bottom() < 0) growthAbove += body->heightForWidth(body->width()) - placed.height();
        }
        if (!realized) break;
        // Each layout up to the scroll area asks the next one by a posted request.
        for (int level = 0; level < 6; ++level) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // What grew above the view pushes the shown text down: keep it in place.
        QScrollBar* bar = area->verticalScrollBar();
        // Runs after the layouts, because a scroll bar clamps its value to its range and the range
        // has to include the new heights first.
        if (growthAbove != 0) bar->setValue(bar->value() + growthAbove);
    }
}

}  // namespace quillory::settings

#include "moc_settings_changelog_section.cpp"
