#pragma once
// An asset store for tests: serves replaced assets from memory and the rest
// from a folder, counts the reads per path, and answers on a later turn of
// the event loop, as a store that really waits would.

#include "shared/assets/app_asset_store.h"

#include <QCoroTimer>

#include <QHash>

#include <chrono>

namespace quillory::test {

class CountingAssetStore final : public assets::AppAssetStore {
public:
    explicit CountingAssetStore(QString assetFolder) : folder_(std::move(assetFolder)) {}

    void replace(const QString& assetPath, QByteArray bytes) { replaced_.insert(assetPath, std::move(bytes)); }
    int reads(const QString& assetPath) const { return reads_.value(assetPath); }

    // Reads that have started and not ended; a test waits for none before the store goes.
    int readsUnderWay() const { return underWay_; }

    QCoro::Task<QByteArray> readBytes(QString assetPath) const override {
        ++reads_[assetPath];
        ++underWay_;
        const struct Ended {
            int& count;
            ~Ended() { --count; }
        } ended{underWay_};
        const std::chrono::milliseconds delay(1);
        co_await QCoro::sleepFor(delay);
        if (const auto it = replaced_.constFind(assetPath); it != replaced_.cend()) {
            co_return *it;
        }
        const QByteArray bytes = co_await folder_.readBytes(assetPath);
        co_return bytes;
    }

private:
    assets::FolderAppAssetStore folder_;
    QHash<QString, QByteArray> replaced_;
    mutable QHash<QString, int> reads_;
    mutable int underWay_ = 0;
};

}  // namespace quillory::test
