#pragma once
// Splits text that arrives in pieces into lines. CR, LF and CR LF each end a
// line, also when a line or a CR LF pair is split between pieces.
//
//     LineSplitter lines;
//     for (const QString& line : lines.push(piece)) ...
//     if (std::optional<QString> last = lines.finish()) ...

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace quillory::text {

class LineSplitter {
public:
    // The lines these pieces complete, without their line ends.
    QStringList push(QStringView text);
    // The last line when the text did not end with a line end.
    std::optional<QString> finish();

private:
    QString partial_;
    bool afterCarriageReturn_ = false;  // a LF that comes next belongs to that CR
};

}  // namespace quillory::text
