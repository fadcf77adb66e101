#include "controls/field_tab.h"

#include <QApplication>
#include <QEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace kivo {

namespace {

// Set as a field takes the focus, so a field built anywhere, by any page, follows the rule before its first key.
class FieldTab : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::FocusIn)
            return false;
        if (auto *plain = qobject_cast<QPlainTextEdit *>(watched))
            plain->setTabChangesFocus(true);
        else if (auto *rich = qobject_cast<QTextEdit *>(watched))
            rich->setTabChangesFocus(true);
        return false;
    }
};

} // namespace

void installFieldTab() {
    static FieldTab *installed = nullptr;
    if (installed || !qApp)
        return;
    installed = new FieldTab(qApp);
    qApp->installEventFilter(installed);
}

} // namespace kivo
