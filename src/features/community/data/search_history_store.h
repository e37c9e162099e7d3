#pragma once
// A screen's recent search queries, newest first, kept as one JSON array of
// texts under a preference key. Reads never fail (anything unreadable is an
// empty history); a write that cannot be kept throws PreferenceWriteError.
//
//     auto history = SharedPreferencesSearchHistoryStore::fromPrefs(preferences);
//     co_await history->recordSearch(QStringLiteral(" lamp "));   // stored as "lamp"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>

namespace quillory::platform {
class PreferenceStore;
}

namespace quillory::community {

class SearchHistoryStore {
public:
    virtual ~SearchHistoryStore() = default;

    // The stored queries, newest first.
    virtual QCoro::Task<QStringList> listHistory() = 0;
    // The trimmed query becomes the newest entry; a blank one writes nothing.
    virtual QCoro::Task<void> recordSearch(QString query) = 0;
    // Drops the entries equal to the query as given (untrimmed).
    virtual QCoro::Task<void> removeSearch(QString query) = 0;
    virtual QCoro::Task<void> clear() = 0;
};

class SharedPreferencesSearchHistoryStore final : public SearchHistoryStore {
public:
    static constexpr int kMaxEntries = 10;
    static QString libraryKey() { return QStringLiteral("library.search_history.v1"); }
    static QString communityKey() { return QStringLiteral("community.search_history.v1"); }

    // The library search's history.
    static std::shared_ptr<SharedPreferencesSearchHistoryStore> fromPrefs(
        std::shared_ptr<platform::PreferenceStore> preferences);
    // The community search's history.
    static std::shared_ptr<SharedPreferencesSearchHistoryStore> forCommunity(
        std::shared_ptr<platform::PreferenceStore> preferences);

    SharedPreferencesSearchHistoryStore(std::shared_ptr<platform::PreferenceStore> preferences, QString key);

    const QString& key() const { return key_; }

    QCoro::Task<QStringList> listHistory() override;
    QCoro::Task<void> recordSearch(QString query) override;
    QCoro::Task<void> removeSearch(QString query) override;
    QCoro::Task<void> clear() override;

private:
    QStringList readEntries() const;
    void writeEntries(const QStringList& entries);

    std::shared_ptr<platform::PreferenceStore> preferences_;
    QString key_;
};

}  // namespace quillory::community
