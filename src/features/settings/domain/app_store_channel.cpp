/*
 * Picks the store channel for an installer package and turns its link templates into links for a
 * given app. Templates keep their placeholder until a resolve call, so a channel does not depend
 * on one package name. Google Play is the only channel here with a web page.
 */
#include "features/settings/domain/app_store_channel.h"

#include "core/text.h"

namespace quillory::settings {

namespace {

// Android's general store link, placed last in each channel's list as the fallback after any
// store-specific scheme. It is built at static initialization, so other static initializers must
// not call fromInstallerStore.
const QString kMarketDetails = QStringLiteral("market://details?id={pkg}");

QString withPackage(const QString& linkTemplate, const QString& packageName) {
    // QString::replace edits in place, so it works on a copy and the template stays reusable.
    QString link = linkTemplate;
    return link.replace(QStringLiteral("{pkg}"), packageName);
}

}  // namespace

AppStoreChannel AppStoreChannel::fromInstallerStore(const std::optional<QString>& installerPackage) {
    // The text is lower-cased here, so the names compared below must be written in lower case. "
    // COM.Xiaomi.Market " matches the xiaomi branch.
    const QString installer = text::trimmed(installerPackage.value_or(QString())).toLower();
    if (installer == u"com.android.vending") {
        return {QStringLiteral("google_play"), {kMarketDetails},
                QStringLiteral("https://play.google.com/store/apps/details?id={pkg}")};
    }
    if (installer == u"com.huawei.appmarket") {
        return {QStringLiteral("huawei"), {QStringLiteral("appmarket://details?id={pkg}"), kMarketDetails}};
    }
    if (installer == u"com.hihonor.appmarket") return {QStringLiteral("honor"), {kMarketDetails}};
    if (installer == u"com.xiaomi.market") {
        return {QStringLiteral("xiaomi"), {QStringLiteral("mimarket://details?id={pkg}"), kMarketDetails}};
    }
    if (installer == u"com.heytap.market" || installer == u"com.oppo.market") {
        return {QStringLiteral("oppo"), {QStringLiteral("oaps://mk/detail?pkg={pkg}"), kMarketDetails}};
    }
    if (installer == u"com.bbk.appstore") {
        return {QStringLiteral("vivo"), {QStringLiteral("vivomarket://details?id={pkg}"), kMarketDetails}};
    }
    if (installer == u"com.tencent.android.qqdownloader") {
        return {QStringLiteral("tencent"), {QStringLiteral("tmast://appdetails?pname={pkg}"), kMarketDetails}};
    }
    if (installer == u"com.lenovo.leos.appstore" || installer == u"com.lenovo.appstore") {
        return {QStringLiteral("lenovo"), {kMarketDetails}};
    }
    if (installer == u"com.sec.android.app.samsungapps") {
        return {QStringLiteral("samsung"), {QStringLiteral("samsungapps://ProductDetail/{pkg}"), kMarketDetails}};
    }
    // An absent, empty or unrecognized installer ends here, still with one link to try.
    return {QStringLiteral("unknown"), {kMarketDetails}};
}

QStringList AppStoreChannel::resolveSchemes(const QString& packageName) const {
    QStringList links;
    for (const QString& linkTemplate : schemes_) {
        const QString link = withPackage(linkTemplate, packageName);
        if (!links.contains(link)) links.append(link);
    }
    return links;
}

std::optional<QString> AppStoreChannel::resolveWebUrl(const QString& packageName) const {
    // An empty template counts as no web page, just like an unset one.
    if (!webUrl_ || webUrl_->isEmpty()) return std::nullopt;
    return withPackage(*webUrl_, packageName);
}

}  // namespace quillory::settings
