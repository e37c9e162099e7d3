#include "core/line_splitter.h"

namespace quillory::text {

QStringList LineSplitter::push(QStringView text) {
    QStringList lines;
    qsizetype start = 0;
    if (afterCarriageReturn_ && !text.isEmpty()) {
        afterCarriageReturn_ = false;
        if (text.front() == u'\n') {
            start = 1;
        }
    }
    for (qsizetype i = start; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\n' && c != u'\r') {
            continue;
        }
        partial_ += text.sliced(start, i - start);
        lines.append(std::move(partial_));
        partial_.clear();
        if (c == u'\r') {
            if (i + 1 == text.size()) {
                afterCarriageReturn_ = true;
            } else if (text[i + 1] == u'\n') {
                ++i;
            }
        }
        start = i + 1;
    }
    partial_ += text.sliced(start);
    return lines;
}

std::optional<QString> LineSplitter::finish() {
    afterCarriageReturn_ = false;
    if (partial_.isEmpty()) {
        return std::nullopt;
    }
    QString last = std::move(partial_);
    partial_.clear();
    return last;
}

}  // namespace quillory::text
