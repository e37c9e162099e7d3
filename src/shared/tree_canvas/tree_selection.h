#pragma once
// The selected node of a tree canvas: a small state holder the selection
// outlines watch, so selecting repaints outlines without rebuilding cards.

#include <QObject>
#include <QString>

#include <optional>

namespace quillory::tree_canvas {

class TreeSelection : public QObject {
    Q_OBJECT

public:
    explicit TreeSelection(QObject* parent = nullptr) : QObject(parent) {}

    const std::optional<QString>& value() const { return value_; }
    // Notifies only when the value changes.
    void setValue(std::optional<QString> value);

Q_SIGNALS:
    void changed();

private:
    std::optional<QString> value_;
};

}  // namespace quillory::tree_canvas
