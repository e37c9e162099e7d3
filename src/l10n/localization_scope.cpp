/*
 * Keeps one language and its text table current, and tells the rest of the application when they
 * change. Both initialize() and the switching calls go through loadTable(), then announce(), which
 * updates AppLanguage, Qt's default locale and Qt's own translator before sending LanguageChange.
 * A LocalizationLoadError there sets failed_, which is not cleared again, and showErrorView() puts
 * the error over the application area as soon as there is one. Texts in another language come from
 * otherTables_, filled on demand by translateIn(), where a failed load leaves failed_ alone.
 */
#include "l10n/localization_scope.h"

#include "l10n/app_language.h"
#include "l10n/localization_error_view.h"
#include "l10n/placeholders.h"
#include "platform/preferences/preference_store.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace quillory::l10n {

// Qt's own texts (dialog buttons, file dialogs) in Chinese while Chinese is
// current. Installed once, so each switch sends exactly one LanguageChange.
class QtOwnTexts final : public QTranslator {
public:
    void setChinese(bool chinese) {
        if (chinese && !loaded_) {
            // Set before the attempt, so a missing translation is looked for and reported once
            // rather than at each switch to Chinese.
            loaded_ = true;
            if (!chinese_.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qt"),
                               QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
                qDebug("[l10n] Qt's Chinese translation is not installed; its dialogs stay in English");
            }
        }
        active_ = chinese;
    }

    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override {
        // A null string tells Qt that this translator has no text, so it goes on to other
        // translators and at last to the source text.
        return active_ ? chinese_.translate(context, sourceText, disambiguation, n) : QString();
    }
    bool isEmpty() const override { return !active_ || chinese_.isEmpty(); }

private:
    // Wrapped rather than installed itself, so loading it later sends no LanguageChange of its
    // own.
    QTranslator chinese_;
    bool loaded_ = false;
    bool active_ = false;
};

namespace {

LocalizationScope*& installedScope() {
    static LocalizationScope* scope = nullptr;
    return scope;
}

}  // namespace

LocalizationScope::LocalizationScope(platform::PreferenceStore& preferences, QuilloryAssetLoader loader,
                                     LocaleTag deviceLocale, QObject* parent)
    : QObject(parent), preferences_(preferences), loader_(std::move(loader)), device_(std::move(deviceLocale)) {}

LocalizationScope::~LocalizationScope() {
    // A scope installed after this one stays in place.
    if (installedScope() == this) {
        installedScope() = nullptr;
    }
    if (qtTexts_ && QCoreApplication::instance() != nullptr) {
        QCoreApplication::removeTranslator(qtTexts_.get());
    }
}

void LocalizationScope::install() {
    installedScope() = this;
    if (!qtTexts_ && QCoreApplication::instance() != nullptr) {
        qtTexts_ = std::make_unique<QtOwnTexts>();
        // Before initialize() current_ is empty, so the translator starts inactive and announce()
        // sets it later.
        qtTexts_->setChinese(current_ == QStringView(kChinese));
        QCoreApplication::installTranslator(qtTexts_.get());
    }
}

LocalizationScope* LocalizationScope::installed() { return installedScope(); }

void LocalizationScope::initialize() {
    const std::optional<QString> saved = preferences_.readString(preferenceKey());
    // A saved value of blanks counts as no choice.
    const bool hasSaved = saved.has_value() && !saved->trimmed().isEmpty();
    current_ = matchSupportedLanguage(hasSaved ? LocaleTag::parse(*saved) : device_);
    if (loadTable(current_)) {
        announce();
    }
}

void LocalizationScope::setLocale(const QString& locale) {
    const QString language = matchSupportedLanguage(LocaleTag::parse(locale));
    // Compared after matching, so a different tag for the current language neither reloads nor
    // saves anything.
    if (failed_ || language == current_) {
        return;
    }
    switchTo(language);
}

void LocalizationScope::resetToDeviceLanguage() {
    if (failed_) {
        return;
    }
    switchTo(matchSupportedLanguage(device_));
}

void LocalizationScope::switchTo(const QString& language) {
    current_ = language;
    if (!loadTable(language)) {
        return;  // the saved choice stays as it was
    }
    announce();
    Q_EMIT localeChanged(language);
    preferences_.writeString(preferenceKey(), language);
}

bool LocalizationScope::loadTable(const QString& language) {
    try {
        // table_ is assigned after load() has returned, so an exception leaves the previous texts
        // readable.
        table_ = loader_.load(language);
        return true;
    } catch (const LocalizationLoadError& error) {
        // Both fields are set before the view is made and the signal goes out, because the view
        // takes its text from error_ and receivers may ask hasFailed().
        failed_ = true;
        error_ = error.message();
        showErrorView();
        Q_EMIT loadFailed(error_);
        return false;
    }
}

void LocalizationScope::announce() {
    const bool chinese = current_ == QStringView(kChinese);
    // These settings come before the event, because receivers may read their texts again while
    // handling it.
    AppLanguage::setCurrent(LocaleTag::parse(current_));
    QLocale::setDefault(chinese ? QLocale(QLocale::Chinese, QLocale::China) : QLocale(QLocale::English));
    if (qtTexts_) {
        qtTexts_->setChinese(chinese);
    }
    if (QCoreApplication::instance() != nullptr) {
        QEvent event(QEvent::LanguageChange);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &event);
    }
}

void LocalizationScope::setApplicationArea(QWidget* area) {
    area_ = area;
    // A load may have failed before the area existed; its error appears now.
    showErrorView();
}

void LocalizationScope::showErrorView() {
    // The search for a direct child keeps a second call from stacking another view on the area,
    // which owns the one it has.
    if (failed_ && area_ && area_->findChild<LocalizationErrorView*>(QString(), Qt::FindDirectChildrenOnly) == nullptr) {
        new LocalizationErrorView(error_, area_);
    }
}

QString LocalizationScope::translate(const QString& key, const TextArgs& args) const {
    const QString* text = table_.text(key);
    return text == nullptr ? key : fillPlaceholders(*text, args);
}

QString LocalizationScope::translateIn(const QString& language, const QString& key, const TextArgs& args) {
    const QString wanted = matchSupportedLanguage(LocaleTag::parse(language));
    if (wanted == current_) return translate(key, args);
    auto found = otherTables_.find(wanted);
    if (found == otherTables_.end()) {
        try {
            // A table that fails to load is not stored, so the next call tries again.
            found = otherTables_.insert(wanted, loader_.load(wanted));
        } catch (const LocalizationLoadError&) {
            return translate(key, args);
        }
    }
    const QString* text = found->text(key);
    // A key missing there falls back to the current language's text, then to the key.
    return text == nullptr ? translate(key, args) : fillPlaceholders(*text, args);
}

}  // namespace quillory::l10n

#include "moc_localization_scope.cpp"
