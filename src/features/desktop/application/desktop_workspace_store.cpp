/*
 * Converts open tabs and editor layouts to JSON text and back, and puts preference writes into a
 * strict sequence. Each write gets a PendingWrite that becomes the chain's last link, waits for
 * the link before it, stores its text and then releases whoever waits on it. Reads first wait
 * until the last link is settled and then go to the preferences. Running coroutines share the
 * Chain rather than the store object. Nothing here locks the chain, so one store has to be used
 * from a single thread.
 */
#include "features/desktop/application/desktop_workspace_store.h"

#include "core/query_component.h"
#include "core/json.h"
#include "core/text.h"
#include "platform/preferences/preference_store.h"

#include <QCoroTimer>
#include <QSet>

#include <algorithm>
#include <chrono>
#include <coroutine>
#include <vector>

namespace quillory::desktop {
namespace {

// The snapshot decoder compares for equality, so raising this number discards every snapshot
// stored before.
constexpr int kWorkspaceSnapshotVersion = 1;
// Unlike the snapshot's version, a different number does not reject a layout record; the reader
// only asks whether it is at least 2.
constexpr int kWorkspaceLayoutVersion = 2;

// The trimmed text of a string member that is not blank.
std::optional<QString> workspaceStoreTrimmedText(const json::Json& object, std::string_view key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) {
        return std::nullopt;
    }
    QString text = text::trimmed(json::toQString(it->get<std::string>()));
    if (text.isEmpty()) {
        return std::nullopt;
    }
    return text;
}

// A missing or non-numeric member yields fallback as it is, while a number is forced into
// low..high. With the outline's bounds of 180 and 400, a stored 90 becomes 180 and 900 becomes
// 400.
double workspaceStoreWidth(const json::Json& object, std::string_view key, double fallback, double low,
                           double high) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number()) {
        return fallback;
    }
    return std::clamp(it->get<double>(), low, high);
}

// Only a JSON true counts. A missing member, the number 1 or the text "true" reads as false, so a
// damaged flag leaves the column open.
bool workspaceStoreIsTrue(const json::Json& object, std::string_view key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

// Members are read independently, so one damaged value falls back alone and the rest of the record
// is kept.
DesktopWorkLayoutPreferences workspaceLayoutFromObject(const json::Json& object) {
    const auto version = object.find("version");
    // A record whose version is absent or not an integer is handled as version 1: its inspector
    // width is ignored, its other members still count.
    const qint64 recordVersion =
        version != object.end() && version->is_number_integer() ? version->get<qint64>() : 1;
    const DesktopWorkLayoutPreferences defaults;
    DesktopWorkLayoutPreferences layout;
    layout.outlineWidth = workspaceStoreWidth(object, "outlineWidth", defaults.outlineWidth, 180, 400);
    layout.outlineCollapsed = workspaceStoreIsTrue(object, "outlineCollapsed");
    // Inspector widths of version 1 records were measured for another panel.
    layout.inspectorWidth =
        recordVersion >= 2 ? workspaceStoreWidth(object, "inspectorWidth", defaults.inspectorWidth, 360, 480)
                           : defaults.inspectorWidth;
    layout.rightRailCollapsed = workspaceStoreIsTrue(object, "rightRailCollapsed");
    layout.editorWidth = workspaceStoreWidth(object, "editorWidth", defaults.editorWidth, 640, 1040);
    return layout;
}

}  // namespace

json::Json DesktopWorkspaceSnapshot::toJson() const {
    json::Json tabList = json::Json::array();
    for (const DesktopWorkTab& tab : tabs) {
        json::Json item = json::Json::object();
        item["workId"] = json::toUtf8(tab.workId);
        item["title"] = json::toUtf8(tab.title);
        item["location"] = json::toUtf8(tab.location);
        tabList.push_back(std::move(item));
    }
    json::Json object = json::Json::object();
    object["version"] = kWorkspaceSnapshotVersion;
    // Without an active tab the member is written as null, which decode skips because it accepts
    // only a string there.
    object["activeWorkId"] = activeWorkId ? json::Json(json::toUtf8(*activeWorkId)) : json::Json(nullptr);
    object["tabs"] = std::move(tabList);
    return object;
}

// Damage to the envelope (no object, wrong version, no tab array) rejects the whole text, whereas
// a damaged tab costs only that tab or its defaulted members.
std::optional<DesktopWorkspaceSnapshot> DesktopWorkspaceSnapshot::decode(const QString& text) {
    try {
        const std::optional<json::Json> parsed = json::parse(text);
        if (!parsed || !parsed->is_object()) {
            return std::nullopt;
        }
        const json::Json& object = *parsed;
        const auto version = object.find("version");
        const auto tabList = object.find("tabs");
        if (version == object.end() || !version->is_number() ||
            version->get<double>() != kWorkspaceSnapshotVersion || tabList == object.end() ||
            !tabList->is_array()) {
            return std::nullopt;
        }
        DesktopWorkspaceSnapshot snapshot;
        QSet<QString> seen;
        for (const json::Json& item : *tabList) {
            if (!item.is_object()) {
                continue;
            }
            const std::optional<QString> workId = workspaceStoreTrimmedText(item, "workId");
            // Ids are compared after trimming and the first one wins, so "a" followed by " a "
            // leaves one tab with the first entry's title and location.
            if (!workId || seen.contains(*workId)) {
                continue;
            }
            seen.insert(*workId);
            snapshot.tabs.append(DesktopWorkTab{
                *workId,
                workspaceStoreTrimmedText(item, "title").value_or(DesktopWorkTab::placeholderTitle()),
                workspaceStoreTrimmedText(item, "location")
                    .value_or(QStringLiteral("/library/work/") + encodeUriComponent(*workId)),
            });
        }
        // Compared untrimmed: a padded id names no tab.
        const auto active = object.find("activeWorkId");
        if (active != object.end() && active->is_string()) {
            const QString activeId = json::toQString(active->get<std::string>());
            // An active id whose tab was dropped above is dropped too, which keeps activeWorkId
            // either unset or naming a tab in the list.
            if (seen.contains(activeId)) {
                snapshot.activeWorkId = activeId;
            }
        }
        return snapshot;
    } catch (...) {
        return std::nullopt;
    }
}

json::Json DesktopWorkLayoutPreferences::toJson() const {
    json::Json object = json::Json::object();
    object["version"] = kWorkspaceLayoutVersion;
    object["outlineWidth"] = outlineWidth;
    object["outlineCollapsed"] = outlineCollapsed;
    object["inspectorWidth"] = inspectorWidth;
    object["rightRailCollapsed"] = rightRailCollapsed;
    object["editorWidth"] = editorWidth;
    return object;
}

// Absent, malformed and non-object texts all end in the same defaults, so the result does not tell
// them apart. readLayout needs that distinction and therefore parses the text itself.
DesktopWorkLayoutPreferences DesktopWorkLayoutPreferences::decode(const std::optional<QString>& text) {
    if (!text) {
        return {};
    }
    try {
        const std::optional<json::Json> parsed = json::parse(*text);
        if (!parsed || !parsed->is_object()) {
            return {};
        }
        return workspaceLayoutFromObject(*parsed);
    } catch (...) {
        return {};
    }
}

// One write of the chain; the next write and the reads wait until it is done,
// whether it succeeded or not.
struct DesktopWorkspaceStore::PendingWrite {
    bool done = false;
    std::vector<std::coroutine_handle<>> waiting;

    // The order matters: done is set first, so a resumed coroutine that awaits this write again
    // passes straight through. The list is emptied before the loop, so nothing a resumed coroutine
    // does can disturb the iteration. The waiters run inside this call, one after another, in the
    // order they began to wait.
    void finish() {
        done = true;
        for (std::coroutine_handle<> handle : std::exchange(waiting, {})) {
            handle.resume();
        }
    }
    // Holds a plain reference, so whoever awaits it must keep the PendingWrite alive until
    // resumption. The coroutines below do so with a shared pointer in their own frame.
    struct Awaiter {
        PendingWrite& write;
        bool await_ready() const noexcept { return write.done; }
        void await_suspend(std::coroutine_handle<> handle) { write.waiting.push_back(handle); }
        void await_resume() const noexcept {}
    };
    Awaiter settled() { return Awaiter{*this}; }
};

// Shared with running tasks, so a task outliving its store stays valid.
struct DesktopWorkspaceStore::Chain {
    std::shared_ptr<platform::PreferenceStore> preferences;
    // The newest write issued, finished or not. It is never null: the constructor installs a link
    // and append only replaces it.
    std::shared_ptr<PendingWrite> last;
};

DesktopWorkspaceStore::DesktopWorkspaceStore(std::shared_ptr<platform::PreferenceStore> preferences)
    : chain_(std::make_shared<Chain>(Chain{std::move(preferences), std::make_shared<PendingWrite>()})) {
    // The first link has no write behind it that could finish it. Left unsettled, it would suspend
    // the first read or write forever.
    chain_->last->done = true;
}

DesktopWorkspaceStore::~DesktopWorkspaceStore() = default;

QString DesktopWorkspaceStore::layoutKey(const QString& workId) {
    return kLayoutKeyPrefix + encodeUriComponent(workId);
}

QCoro::Task<std::optional<DesktopWorkspaceSnapshot>> DesktopWorkspaceStore::read() {
    // Taken before the first suspension; from here on the coroutine uses only this copy and static
    // members, so the store may be destroyed while it waits.
    const std::shared_ptr<Chain> chain = chain_;
    QCoro::Task<void> pending = waitForPendingWrites(chain);
    co_await pending;
    try {
        const std::optional<QString> text = chain->preferences->readString(kSnapshotKey);
        if (text) {
            co_return DesktopWorkspaceSnapshot::decode(*text);
        }
    } catch (...) {
        // An unreadable store counts as no snapshot.
    }
    co_return std::nullopt;
}

QCoro::Task<void> DesktopWorkspaceStore::write(const DesktopWorkspaceSnapshot& snapshot) {
    return append(kSnapshotKey, json::dumpCompactText(snapshot.toJson()));
}

// The work id is taken by value because the coroutine still needs it after waiting, when a
// caller's temporary may be gone.
QCoro::Task<DesktopWorkLayoutPreferences> DesktopWorkspaceStore::readLayout(QString workId) {
    const std::shared_ptr<Chain> chain = chain_;
    QCoro::Task<void> pending = waitForPendingWrites(chain);
    co_await pending;
    try {
        const std::optional<QString> text = chain->preferences->readString(layoutKey(workId));
        const std::optional<json::Json> parsed = text ? json::parse(*text) : std::nullopt;
        if (parsed && parsed->is_object()) {
            co_return workspaceLayoutFromObject(*parsed);
        }
    } catch (...) {
        // Falls back to the default layout below.
    }
    // Started outside the try block because co_await is not allowed in a catch handler. The
    // fallback waits for the chain again, so a default layout written in the meantime is seen.
    QCoro::Task<DesktopWorkLayoutPreferences> fallback = readDefaultLayoutFrom(chain);
    co_return co_await fallback;
}

QCoro::Task<DesktopWorkLayoutPreferences> DesktopWorkspaceStore::readDefaultLayout() {
    return readDefaultLayoutFrom(chain_);
}

QCoro::Task<DesktopWorkLayoutPreferences> DesktopWorkspaceStore::readDefaultLayoutFrom(
    std::shared_ptr<Chain> chain) {
    QCoro::Task<void> pending = waitForPendingWrites(chain);
    co_await pending;
    try {
        co_return DesktopWorkLayoutPreferences::decode(chain->preferences->readString(kDefaultLayoutKey));
    } catch (...) {
        // The built-in defaults below.
    }
    co_return DesktopWorkLayoutPreferences{};
}

QCoro::Task<void> DesktopWorkspaceStore::writeLayout(const QString& workId,
                                                     const DesktopWorkLayoutPreferences& layout) {
    return append(layoutKey(workId), json::dumpCompactText(layout.toJson()));
}

QCoro::Task<void> DesktopWorkspaceStore::writeDefaultLayout(const DesktopWorkLayoutPreferences& layout) {
    return append(kDefaultLayoutKey, json::dumpCompactText(layout.toJson()));
}

// A plain function, not a coroutine: the write has its place in the chain before the caller gets
// the task back. After calls A and B, B's previous is A's link, so B cannot overtake A.
QCoro::Task<void> DesktopWorkspaceStore::append(const QString& key, QString text) {
    std::shared_ptr<PendingWrite> previous = chain_->last;
    auto mine = std::make_shared<PendingWrite>();
    // Replaced before writeInTurn starts, so a read issued right after this call already waits for
    // the new write.
    chain_->last = mine;
    return writeInTurn(chain_, std::move(previous), std::move(mine), key, std::move(text));
}

// Every argument is held by value in the coroutine frame, which keeps both links, the key and the
// text valid across the suspensions.
QCoro::Task<void> DesktopWorkspaceStore::writeInTurn(std::shared_ptr<Chain> chain,
                                                     std::shared_ptr<PendingWrite> previous,
                                                     std::shared_ptr<PendingWrite> mine, QString key,
                                                     QString text) {
    // Settling carries no result, so a failed earlier write neither stops this one nor passes its
    // exception on.
    PendingWrite::Awaiter earlier = previous->settled();
    co_await earlier;
    // The preference file is written after the caller's turn, not inside a tab
    // change or the end of a drag.
    QCoro::Task<void> turn = QCoro::sleepFor(std::chrono::milliseconds(0));
    // Even a zero delay goes through the Qt event loop, so no write completes until that loop
    // runs.
    co_await turn;
    try {
        chain->preferences->writeString(key, text);
    } catch (...) {
        // The link must be settled on failure too, otherwise all later writes and reads would
        // hang. The exception itself goes only to this write's task.
        mine->finish();
        throw;
    }
    mine->finish();
}

QCoro::Task<void> DesktopWorkspaceStore::waitForPendingWrites() {
    QCoro::Task<void> waiting = waitForPendingWrites(chain_);
    co_await waiting;
}

QCoro::Task<void> DesktopWorkspaceStore::waitForPendingWrites(std::shared_ptr<Chain> chain) {
    for (;;) {
        const std::shared_ptr<PendingWrite> waited = chain->last;
        PendingWrite::Awaiter settled = waited->settled();
        co_await settled;
        // If B was appended while A was awaited, last is now B, so the loop goes round once more
        // and ends after B. Holding waited keeps A's address from being reused, which makes the
        // pointer comparison reliable.
        if (chain->last == waited) {
            co_return;
        }
    }
}

}  // namespace quillory::desktop
