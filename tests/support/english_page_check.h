#pragma once
// What an English reader must not meet on a page: a text of the Chinese
// table, a count with a Chinese unit ("0章"), Chinese beside English words
// in one text, or a one-line label narrower than its text. The development seed's own content (academy names, posts,
// titles) is Chinese and stays out of the check: it is none of these.
//
//     const QStringList problems = test::englishPageProblems(page);

#include "test_locations.h"

#include <QAbstractButton>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QWidget>

namespace quillory::test {

inline const QRegularExpression& hanCharacterPattern() {
    static const QRegularExpression han(QStringLiteral("[\\x{3400}-\\x{4DBF}\\x{4E00}-\\x{9FFF}\\x{3000}-\\x{303F}"
                                                       "\\x{FF00}-\\x{FF65}]"));
    return han;
}

// Every text of the Chinese table that holds a Han character, whole.
inline const QSet<QString>& chineseTableTexts() {
    static const QSet<QString> texts = [] {
        QSet<QString> found;
        QFile file(sourceAssetFolder() + QStringLiteral("/l10n/zh.json"));
        if (!file.open(QIODevice::ReadOnly)) return found;
        const QJsonObject table = QJsonDocument::fromJson(file.readAll()).object();
        for (auto it = table.begin(); it != table.end(); ++it) {
            const QString text = it.value().toString();
            if (text.contains(hanCharacterPattern())) found.insert(text);
        }
        return found;
    }();
    return texts;
}

// Every text a widget under root shows or tells: label and button texts and
// tooltips, hidden ones too.
inline QStringList shownTexts(const QWidget& root) {
    QStringList texts;
    for (QWidget* widget : root.findChildren<QWidget*>()) {
        if (auto* label = qobject_cast<QLabel*>(widget)) texts << label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) texts << button->text();
        texts << widget->toolTip();
    }
    texts.removeAll(QString());
    return texts;
}

// The texts that speak the wrong language: a Han character in English, or in
// Chinese an English word once the page's own data (names, codes) is taken out.
inline QStringList wrongLanguageTexts(const QStringList& texts, const QString& language,
                                      const QStringList& ownData = {}) {
    static const QRegularExpression englishWord(QStringLiteral("[A-Za-z]{3,}"));
    QStringList wrong;
    for (const QString& text : texts) {
        if (language == u"en") {
            if (text.contains(hanCharacterPattern())) wrong << text;
            continue;
        }
        QString rest = text;
        for (const QString& data : ownData) rest.remove(data);
        if (rest.contains(englishWord)) wrong << text;
    }
    return wrong;
}

// One line for each shown text of the page an English reader should not see;
// the widgets named in skipped, and all within them, are left out.
inline QStringList englishPageProblems(QWidget& page, const QStringList& skipped = {}) {
    static const QRegularExpression chineseCount(
        QStringLiteral("^[\\d,.]+\\s*[\\x{4E00}-\\x{9FFF}]+$"));
    static const QRegularExpression englishWord(QStringLiteral("[A-Za-z]{3,}"));
    QStringList problems;
    const auto shown = [&page, &skipped](QWidget* widget) {
        for (QWidget* at = widget; at != nullptr && at != &page; at = at->parentWidget()) {
            if (at->isHidden() || skipped.contains(at->objectName())) return false;
        }
        return widget->width() > 0;
    };
    const auto checkText = [&](const QString& where, const QString& text) {
        if (!text.contains(hanCharacterPattern())) return;
        if (chineseTableTexts().contains(text)) {
            problems << where + QStringLiteral(": a Chinese interface text \"") + text + u'"';
        } else if (text.trimmed().contains(chineseCount)) {
            problems << where + QStringLiteral(": a count with a Chinese unit \"") + text + u'"';
        } else if (text.contains(englishWord)) {
            problems << where + QStringLiteral(": Chinese beside English \"") + text + u'"';
        }
    };
    for (QWidget* widget : page.findChildren<QWidget*>()) {
        if (!shown(widget)) continue;
        const QString where = widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                             : widget->objectName();
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) checkText(where, button->text());
        auto* label = qobject_cast<QLabel*>(widget);
        if (label == nullptr || label->text().isEmpty()) continue;
        checkText(where, label->text());
        // A one-line plain label is either wide enough or elided on purpose
        // (then its text ends in "…"); one the layout squeezed is cut.
        if (label->wordWrap() || label->textFormat() == Qt::RichText ||
            (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())) ||
            label->text().contains(u'\n')) {
            continue;
        }
        const int room = label->contentsRect().width() - 2 * label->margin();
        const int needed = label->fontMetrics().horizontalAdvance(label->text());
        if (needed > room + 1) {
            problems << where + QStringLiteral(": cut \"") + label->text() + QStringLiteral("\" (%1 of %2 px)")
                                                                     .arg(room)
                                                                     .arg(needed);
        }
    }
    return problems;
}

}  // namespace quillory::test
