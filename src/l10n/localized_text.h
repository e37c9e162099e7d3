#pragma once
// Texts looked up by name, without an accessor object, in the table that the
// installed localisation scope holds. Without a scope, or for a key the table
// lacks, the answer is the key itself.

#include "l10n/text_args.h"

#include <QString>
#include <QStringList>

namespace quillory::l10n {

QString textOf(const QString& key, const TextArgs& args = {});
// The text in a language of its own ("en" or "zh"), for words that belong to
// a book's content and follow the book, not the screen.
QString textIn(const QString& language, const QString& key, const TextArgs& args = {});

// Positional values take the key's argument names from the catalogue, in order.
QString textOfPositional(const QString& key, const QStringList& values);

// Whether the installed table has a text for the key.
bool hasTextOf(const QString& key);

// The English and Chinese text a screen carries for a key, used when the
// table lacks the key (or no localisation is installed).
struct StandByText {
    QString english;
    QString chinese;
};

QString textOr(const QString& key, const StandByText& standBy, const TextArgs& args = {});

// The text of a key that arrives in data (a server's level title, ledger
// source or call term): the table's when it has one, otherwise the key's
// last dotted part in words ("growth.rule.partner_event" reads "Partner
// event"), so a key the product does not know yet never shows raw. In
// Chinese those English words give way to the family's "<family>.other"
// text, or to a plain "other".
QString textOfDataKey(const QString& key);

}  // namespace quillory::l10n
