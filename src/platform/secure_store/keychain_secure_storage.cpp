/*
 * Keeps all values as members of one JSON object in a single keyring entry. Each public call waits
 * for order_ and holds it through a Turn, so the read and the write of one change are not
 * interleaved with another call on the same storage. Keyring access runs through prepare and
 * runJob; the entry helpers turn a failed outcome into SecureStorageError, while probe reduces it
 * to a bool.
 */
#include "platform/secure_store/keychain_secure_storage.h"

#include "core/json.h"

#include <qt6keychain/keychain.h>

#include <QCoroSignal>
#include <QtDebug>

namespace quillory::platform {
namespace {

using json::Json;

// The one keyring entry that holds every value.
const QString kEntryKey = QStringLiteral("secure_store");

// Copied out of the job so that the result outlives it. The text is filled for read jobs only.
struct JobOutcome {
    QKeychain::Error error = QKeychain::NoError;
    QString errorText;
    QString text;
};

// Auto-deletion is off because runJob still reads the job after it finished and deletes it itself.
// With the insecure fallback off, a missing keyring is an error instead of a reason to store plain
// text.
void prepare(QKeychain::Job& job) {
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(kEntryKey);
}

// The order lock of one call. A keyring job that outlives its time limit
// keeps the turn until it ends: a write that may still land must not be
// overtaken by a later read or write (a stale token read back, an older
// value landing last).
class Turn {
public:
    // Does not lock: the caller must already have awaited order_->lock().
    explicit Turn(std::shared_ptr<AsyncFifoMutex> order) : order_(std::move(order)) {}
    ~Turn() {
        // Empty after passTo, when the job's end does the unlocking instead.
        if (order_) order_->unlock();
    }
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;

    void passTo(QKeychain::Job* job) {
        // Emptying order_ keeps the destructor from unlocking as well. The weak pointer lets the
        // mutex go away with the storage while the job is still running.
        const std::weak_ptr<AsyncFifoMutex> order = std::exchange(order_, {});
        QObject::connect(job, &QKeychain::Job::finished, job, [order] {
            if (const std::shared_ptr<AsyncFifoMutex> held = order.lock()) held->unlock();
        });
    }

private:
    std::shared_ptr<AsyncFifoMutex> order_;
};

// Runs the job with a time limit. A job that outlives the limit fails the
// call, keeps the turn until it ends and then deletes itself.
QCoro::Task<JobOutcome> runJob(QKeychain::Job* job, std::chrono::milliseconds limit, Turn& turn) {
    job->start();
    // An empty result means the limit passed first. The job is not cancelled by that and may still
    // take effect.
    const std::optional<QKeychain::Job*> finished = co_await qCoro(job, &QKeychain::Job::finished, limit);
    if (!finished) {
        turn.passTo(job);
        QObject::connect(job, &QKeychain::Job::finished, job, &QObject::deleteLater);
        co_return JobOutcome{QKeychain::OtherError, QStringLiteral("no answer within %1 ms").arg(limit.count()), {}};
    }
    // Everything needed is copied before the job is given up for deletion.
    JobOutcome outcome{job->error(), job->errorString(), {}};
    // The cast gives null for write and delete jobs, which leaves the text empty.
    if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(job)) outcome.text = read->textData();
    job->deleteLater();
    co_return outcome;
}

}  // namespace

// The limit applies to each keyring job. With 5000 ms, a write, which first reads the entry, may
// take about 10000 ms besides its wait for the turn.
KeychainSecureStorage::KeychainSecureStorage(QString service, std::chrono::milliseconds limit)
    : service_(std::move(service)), limit_(limit), order_(std::make_shared<AsyncFifoMutex>()) {}

namespace {

// The entry's text, or nothing when there is none yet.
QCoro::Task<std::optional<QString>> readEntryText(const QString& service, std::chrono::milliseconds limit, Turn& turn) {
    // The service and turn are references, so the caller has to keep both alive until the task
    // ends; the members below do so by awaiting it.
    auto* job = new QKeychain::ReadPasswordJob(service);
    prepare(*job);
    const JobOutcome outcome = co_await runJob(job, limit, turn);
    if (outcome.error == QKeychain::EntryNotFound) co_return std::nullopt;
    if (outcome.error != QKeychain::NoError) {
        throw SecureStorageError(QStringLiteral("Keyring read failed: ") + outcome.errorText);
    }
    co_return outcome.text;
}

std::optional<Json> parseEntry(const QString& text) {
    std::optional<Json> document = json::parse(text);
    // Valid JSON of another shape, such as [1], counts as unreadable too.
    if (!document || !document->is_object()) return std::nullopt;
    return document;
}

QCoro::Task<std::optional<Json>> readEntry(const QString& service, std::chrono::milliseconds limit, Turn& turn) {
    const std::optional<QString> text = co_await readEntryText(service, limit, turn);
    if (!text) co_return std::nullopt;
    std::optional<Json> document = parseEntry(*text);
    // Throws so that a damaged entry is not mistaken for a value that was never stored.
    if (!document) throw SecureStorageError(QStringLiteral("The keyring entry is not a JSON object"));
    co_return document;
}

// For a change: an unreadable entry is replaced rather than blocking every write.
QCoro::Task<Json> readEntryForChange(const QString& service, std::chrono::milliseconds limit, Turn& turn) {
    // Only unreadable text is replaced. A failed keyring read still throws here, so the change
    // stops before it could overwrite the other values with an almost empty object.
    const std::optional<QString> text = co_await readEntryText(service, limit, turn);
    if (!text) co_return Json::object();
    if (std::optional<Json> document = parseEntry(*text)) co_return *document;
    qWarning().noquote() << "[secure-store] the keyring entry was unreadable and is replaced";
    co_return Json::object();
}

QCoro::Task<void> writeEntry(const QString& service, std::chrono::milliseconds limit, Json document, Turn& turn) {
    auto* job = new QKeychain::WritePasswordJob(service);
    prepare(*job);
    job->setTextData(json::dumpCompactText(document));
    const JobOutcome outcome = co_await runJob(job, limit, turn);
    if (outcome.error != QKeychain::NoError) {
        throw SecureStorageError(QStringLiteral("Keyring write failed: ") + outcome.errorText);
    }
}

QCoro::Task<void> deleteEntry(const QString& service, std::chrono::milliseconds limit, Turn& turn) {
    auto* job = new QKeychain::DeletePasswordJob(service);
    prepare(*job);
    const JobOutcome outcome = co_await runJob(job, limit, turn);
    // An entry that is already gone counts as deleted.
    if (outcome.error != QKeychain::NoError && outcome.error != QKeychain::EntryNotFound) {
        throw SecureStorageError(QStringLiteral("Keyring delete failed: ") + outcome.errorText);
    }
}

}  // namespace

QCoro::Task<std::optional<QString>> KeychainSecureStorage::read(QString key) {
    co_await order_->lock();
    // Created right after the lock is gained, so that every later exit, including an exception,
    // gives the turn back or has passed it to a job.
    Turn turn(order_);
    const std::optional<Json> document = co_await readEntry(service_, limit_, turn);
    const std::string name = json::toUtf8(key);
    // The contains test must come first, since indexing a const object with a missing key is
    // undefined. A member that is not text reads as none.
    if (!document || !document->contains(name) || !(*document)[name].is_string()) co_return std::nullopt;
    co_return json::toQString((*document)[name].get<std::string>());
}

QCoro::Task<void> KeychainSecureStorage::write(QString key, QString value) {
    co_await order_->lock();
    Turn turn(order_);
    // The whole entry is read first because the write replaces it; the other keys survive only by
    // being carried along.
    Json document = co_await readEntryForChange(service_, limit_, turn);
    document[json::toUtf8(key)] = json::toUtf8(value);
    QCoro::Task<void> writing = writeEntry(service_, limit_, std::move(document), turn);
    co_await writing;
}

QCoro::Task<void> KeychainSecureStorage::remove(QString key) {
    co_await order_->lock();
    Turn turn(order_);
    Json document = co_await readEntryForChange(service_, limit_, turn);
    const std::string name = json::toUtf8(key);
    // An absent key ends the call without a keyring write.
    if (!document.contains(name)) co_return;
    document.erase(name);
    QCoro::Task<void> writing = writeEntry(service_, limit_, std::move(document), turn);
    co_await writing;
}

QCoro::Task<void> KeychainSecureStorage::removeAll() {
    co_await order_->lock();
    Turn turn(order_);
    // Deletes without reading, so it also works on an entry that cannot be parsed.
    co_await deleteEntry(service_, limit_, turn);
}

QCoro::Task<bool> KeychainSecureStorage::probe() {
    co_await order_->lock();
    Turn turn(order_);
    auto* job = new QKeychain::ReadPasswordJob(service_);
    prepare(*job);
    const JobOutcome outcome = co_await runJob(job, limit_, turn);
    // A missing entry still shows that the keyring answers. The text is not parsed, so a damaged
    // entry passes as well, while a timeout gives false.
    co_return outcome.error == QKeychain::NoError || outcome.error == QKeychain::EntryNotFound;
}

}  // namespace quillory::platform
