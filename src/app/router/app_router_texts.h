#pragma once
// The router's few language-dependent texts, from whatever holds the current
// language; without a source a key reads as itself and the language is English.

#include <QString>

#include <functional>

namespace quillory::app {

struct AppRouterTexts {
    std::function<QString(const QString& key)> lookup;
    std::function<bool()> isChinese;

    QString text(const QString& key) const { return lookup ? lookup(key) : key; }
    bool chinese() const { return isChinese && isChinese(); }
};

// The texts of the installed localisation and the application's language.
AppRouterTexts localizedRouterTexts();

}  // namespace quillory::app
