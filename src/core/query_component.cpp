#include "core/query_component.h"

#include <QUrl>

namespace quillory {

QString decodeQueryComponent(const QString& component) {
    QString spaced = component;
    spaced.replace(u'+', u' ');
    if (!spaced.contains(u'%')) {
        return spaced;
    }
    return QUrl::fromPercentEncoding(spaced.toUtf8());
}

QString encodeUriComponent(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral("!*'()")));
}

}  // namespace quillory
