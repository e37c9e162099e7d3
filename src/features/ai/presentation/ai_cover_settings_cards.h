#pragma once
// The cover tab of the AI settings page: which work data a cover request
// reads and which parameters are chosen each time. Both only explain;
// nothing on them can be changed here.

#include <QWidget>

namespace quillory::ai {

// The seven sources of a cover request, each always sent.
class AiCoverContextCard : public QWidget {
    Q_OBJECT

public:
    explicit AiCoverContextCard(QWidget* parent = nullptr);
};

// The four parameters chosen when a cover is generated, each with what it does.
class AiCoverParametersCard : public QWidget {
    Q_OBJECT

public:
    explicit AiCoverParametersCard(QWidget* parent = nullptr);
};

}  // namespace quillory::ai
