#pragma once
// The texts the package and snapshot tests expect, written out by hand. They
// live apart from the test classes, whose files moc reads: moc does not
// understand raw strings.

#include <QByteArray>

namespace publication_expected_texts {

// The fixture's hashed package text.
QByteArray hashedText();
// The fixture draft's create request up to its snapshot.
QByteArray requestTextBefore();
// The fixture's display snapshot with the content hash "h".
QByteArray snapshotText();

}  // namespace publication_expected_texts
