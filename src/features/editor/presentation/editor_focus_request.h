#pragma once
// A counter a host raises to ask the editor to take the focus; every change
// is one request.

#include <QObject>

namespace quillory::editor {

class EditorFocusRequest : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    int value() const { return value_; }
    void request() {
        ++value_;
        Q_EMIT changed(value_);
    }

Q_SIGNALS:
    void changed(int value);

private:
    int value_ = 0;
};

}  // namespace quillory::editor
