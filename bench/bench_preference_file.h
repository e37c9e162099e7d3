#pragma once
// A preference file written in one go from the members of its JSON object
// (each followed by a comma), then opened as the product opens it.

#include "platform/preferences/file_preference_store.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>
#include <stdexcept>

namespace quillory::bench {

inline std::shared_ptr<platform::FilePreferenceStore> writePreferenceFile(const QString& path, QByteArray members,
                                                                          qsizetype expectedKeys) {
    members.chop(1);
    const QByteArray document = "{" + members + "}";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(document) != document.size()) {
        throw std::runtime_error("cannot write the preference file");
    }
    file.close();
    auto store = std::make_shared<platform::FilePreferenceStore>(path);
    if (store->keys().size() != expectedKeys) throw std::runtime_error("the preference file did not load");
    return store;
}

}  // namespace quillory::bench
