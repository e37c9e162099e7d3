#pragma once
// The application's current language and its text table. One scope is
// installed for the whole application; every look-up, by accessor or by
// name, reads the table it installed last. A language change replaces the
// table in one step, then every open screen gets QEvent::LanguageChange.

#include "l10n/locale_tag.h"
#include "l10n/quillory_asset_loader.h"
#include "l10n/text_args.h"
#include "l10n/text_table.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

namespace quillory::platform {
class PreferenceStore;
}

namespace quillory::l10n {

class QtOwnTexts;

class LocalizationScope : public QObject {
    Q_OBJECT

public:
    // The preference that keeps the chosen language ("en" or "zh").
    static QString preferenceKey() { return QStringLiteral("locale"); }

    LocalizationScope(platform::PreferenceStore& preferences, QuilloryAssetLoader loader,
                      LocaleTag deviceLocale = systemLocaleTag(), QObject* parent = nullptr);
    ~LocalizationScope() override;

    // Makes this the scope every look-up uses, and lets Qt's own dialogs
    // follow its language.
    void install();
    static LocalizationScope* installed();

    // Chooses the start language (the saved choice, else the device's) and
    // loads its table. A load that fails puts the scope into the failed state.
    void initialize();

    // "en" or "zh"; empty before initialize().
    const QString& currentLocale() const { return current_; }
    const LocaleTag& deviceLocale() const { return device_; }

    // Switches to the supported language that matches the locale and saves
    // it; nothing happens when that language is already current.
    void setLocale(const QString& locale);
    // Switches to the device's language and saves it, even when unchanged.
    void resetToDeviceLanguage();

    // A failed load is final for the run: the application area shows the
    // error view and further changes are ignored.
    bool hasFailed() const { return failed_; }
    const QString& errorText() const { return error_; }
    // The area the error view covers when a load fails (the root view).
    void setApplicationArea(QWidget* area);

    // The text of the key with the arguments put in, or the key itself.
    QString translate(const QString& key, const TextArgs& args = {}) const;
    // The same in another supported language, whatever the current one: for
    // text that belongs to a book rather than to the screen. A table that
    // cannot be read gives the current language's text.
    QString translateIn(const QString& language, const QString& key, const TextArgs& args = {});
    bool hasText(const QString& key) const { return table_.text(key) != nullptr; }

Q_SIGNALS:
    void localeChanged(const QString& language);
    void loadFailed(const QString& errorText);

private:
    void switchTo(const QString& language);
    bool loadTable(const QString& language);
    void announce();
    void showErrorView();

    platform::PreferenceStore& preferences_;
    QuilloryAssetLoader loader_;
    LocaleTag device_;
    QString current_;
    TextTable table_;
    QHash<QString, TextTable> otherTables_;
    bool failed_ = false;
    QString error_;
    QPointer<QWidget> area_;
    std::unique_ptr<QtOwnTexts> qtTexts_;
};

}  // namespace quillory::l10n
