#pragma once
// Drives an editing view the way the platform does: key presses, input
// method events, and a shown, laid-out window.

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

namespace quillory::editor::test {

inline void showView(QWidget& view, QSize size = QSize(640, 420)) {
    view.resize(size);
    view.show();
    view.activateWindow();
    view.setFocus();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
}

// Key presses carrying the text, one per character (QTest::keyClicks takes
// Latin-1 only).
inline void typeText(QWidget& view, const QString& text) {
    for (const QChar character : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QApplication::sendEvent(&view, &press);
    }
}

inline void sendPreedit(QWidget& view, const QString& preedit) {
    QList<QInputMethodEvent::Attribute> attributes;
    attributes << QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, static_cast<int>(preedit.size()), 1);
    QInputMethodEvent event(preedit, attributes);
    QApplication::sendEvent(&view, &event);
}

inline void sendCommit(QWidget& view, const QString& text, int replacementStart = 0, int replacementLength = 0,
                       const QString& nextPreedit = QString()) {
    QInputMethodEvent event(nextPreedit, {});
    event.setCommitString(text, replacementStart, replacementLength);
    QApplication::sendEvent(&view, &event);
}

}  // namespace quillory::editor::test
