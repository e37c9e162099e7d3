#pragma once
// Hands font data to the text engine and makes a catalogue family name draw
// with what the file registered (its own family names differ from our ids).

#include "core/app_error.h"

#include <QCoroTask>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quillory::assets {
class AppAssetStore;
}

namespace quillory::appearance {

class AppFontCatalog;

class FontRegistrationError : public AppError {
public:
    explicit FontRegistrationError(QString message)
        : AppError(QStringLiteral("font_rejected"), std::move(message)) {}
};

class FontRegistration {
public:
    // The families the data registered; `family` resolves to the first of them.
    // Fails with FontRegistrationError when the engine rejects the data.
    static QStringList registerFont(const QByteArray& data, const QString& family);
    // The same from a font file, which the engine maps: only the parts of a
    // large CJK font that text uses become resident, and no copy is held.
    static QStringList registerFontFile(const QString& file, const QString& family);
};

// Registers an asset's font, from its file where the store has one.
QCoro::Task<QStringList> registerAssetFont(const assets::AppAssetStore& assets, QString asset, QString family);

// Registers the application's own font ("lxgwwenkai") from its catalogue
// entry, before the first window; fails when the entry or its file is missing.
QCoro::Task<QStringList> registerApplicationFont(AppFontCatalog& catalog, const assets::AppAssetStore& assets);

}  // namespace quillory::appearance
