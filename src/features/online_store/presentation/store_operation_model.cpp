/*
 * Keeps one flat list of store works together with their cover pictures and a shared busy flag,
 * and lets filter proxies split it by status. Covers come lazily: reading CoverRole hands an
 * unknown address to the request callback, and setCover later stores the picture and announces the
 * rows that use it. Pictures are keyed by trimmed address, apart from the works, so they outlast
 * setWorks.
 */
#include "features/online_store/presentation/store_operation_model.h"

#include "core/text.h"
#include "features/online_store/domain/online_store_genre.h"
#include "l10n/app_localizations.h"

namespace quillory::online_store {
namespace {

// An exact, case-sensitive match that decides badge and section alike: "Listed" or an empty status
// counts as delisted.
bool storeListed(const OnlineStoreWorkItem& work) { return work.status == u"listed"; }

QStringList storeBadges(const OnlineStoreWorkItem& work) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    QStringList badges{storeListed(work) ? texts.communityStoreOpsStatusListed()
                                         : texts.communityStoreOpsStatusDelisted()};
    if (work.isPinned) badges << texts.communityForumBadgePinned();
    if (work.isDailyPick) badges << texts.communityStoreOpsDailyPickBadge();
    return badges;
}

}  // namespace

int StoreOperationModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(works_.size());
}

QVariant StoreOperationModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const OnlineStoreWorkItem& work = works_[index.row()];
    switch (role) {
        case Qt::DisplayRole:
        case TitleRole:
            return work.title;
        case AuthorRole:
            return work.authorName;
        case SummaryRole:
            return work.summary;
        case CoverUrlRole:
            return work.coverUrl.value_or(QString());
        case CoverRole: {
            const QString address = text::trimmed(work.coverUrl.value_or(QString()));
            if (address.isEmpty()) return QImage();
            const auto found = covers_.constFind(address);
            if (found != covers_.cend()) return *found;
            // The address is marked before the callback runs, so repaints while the picture loads
            // do not ask again, and neither do repaints after a failed load. Without a callback
            // nothing is marked, and a later paint can still ask.
            if (request_ && !requested_.contains(address)) {
                requested_.insert(address);
                request_(address);
            }
            return QImage();
        }
        case GenreRole:
            return persistedName(work.genre);
        case ListedRole:
            return storeListed(work);
        case BadgesRole:
            return storeBadges(work);
        case DailyPickRole:
            return work.isDailyPick;
        case PinnedRole:
            return work.isPinned;
        case IdRole:
            return work.id;
        case BusyRole:
            return busy_;
        default:
            return {};
    }
}

void StoreOperationModel::setWorks(QList<OnlineStoreWorkItem> works) {
    beginResetModel();
    works_ = std::move(works);
    endResetModel();
}

const OnlineStoreWorkItem* StoreOperationModel::find(const QString& id) const {
    for (const OnlineStoreWorkItem& work : works_) {
        if (work.id == id) return &work;
    }
    return nullptr;
}

void StoreOperationModel::replace(const OnlineStoreWorkItem& work) {
    const QString id = work.id;
    for (int row = 0; row < works_.size(); ++row) {
        if (works_[row].id != id) continue;
        works_[row] = work;
        // No roles are named, so views and filters treat the whole row as changed; a work going
        // from listed to delisted thereby leaves one section and enters the other.
        Q_EMIT dataChanged(index(row), index(row));
    }
}

void StoreOperationModel::setCover(const QString& address, const QImage& picture) {
    covers_.insert(address, picture);
    for (int row = 0; row < works_.size(); ++row) {
        // Trimmed the same way as in data(): works with " a.png " and "a.png" share one picture,
        // and both rows repaint.
        if (text::trimmed(works_[row].coverUrl.value_or(QString())) == address) {
            Q_EMIT dataChanged(index(row), index(row), {CoverRole});
        }
    }
}

void StoreOperationModel::setBusy(bool busy) {
    if (busy == busy_) return;
    busy_ = busy;
    // With no rows the last index would be index(-1), which is invalid, so an empty list emits
    // nothing.
    if (!works_.isEmpty()) Q_EMIT dataChanged(index(0), index(rowCount() - 1), {BusyRole});
}

StoreOperationSection::StoreOperationSection(bool listed, QObject* parent)
    : QSortFilterProxyModel(parent), listed_(listed) {
    setDynamicSortFilter(true);
}

bool StoreOperationSection::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    return sourceModel()->index(sourceRow, 0, sourceParent).data(StoreOperationModel::ListedRole).toBool() ==
           listed_;
}

}  // namespace quillory::online_store

#include "moc_store_operation_model.cpp"
