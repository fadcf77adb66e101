// Preloaded into the optimised client by scripts/check_signed_in_start: signs the demo account in through the
// sign-in form, as a member would type it, and ends the process once the signed-in frame shows. The client
// itself carries no test hook; this library finds the form by the names its widgets carry.

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {

QWidget *shown(const char *className, const QString &name = {}) {
    for (QWidget *top : QApplication::topLevelWidgets())
        for (QWidget *w : top->findChildren<QWidget *>(name))
            if (w->inherits(className) && w->isVisible())
                return w;
    return nullptr;
}

void report(const char *line, int status) {
    std::printf("%s\n", line);
    std::fflush(stdout);
    QCoreApplication::exit(status);
}

void drive() {
    auto *timer = new QTimer(qApp);
    timer->setInterval(50);
    auto typed = std::make_shared<bool>(false);
    QObject::connect(timer, &QTimer::timeout, [typed] {
        if (shown("kivo::FrameShell")) {
            report("sign-in-driver: signed-in frame shown", 0);
            return;
        }
        if (*typed)
            return;
        auto *phone = qobject_cast<QLineEdit *>(shown("QLineEdit", QStringLiteral("phoneField")));
        auto *password = qobject_cast<QLineEdit *>(shown("QLineEdit", QStringLiteral("passwordField")));
        if (!phone || !password)
            return;
        phone->setText(qEnvironmentVariable("KIVO_DRIVER_PHONE"));
        password->setText(qEnvironmentVariable("KIVO_DRIVER_PASSWORD"));
        password->setFocus();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(password, &press);
        *typed = true;
        std::printf("sign-in-driver: form sent\n");
        std::fflush(stdout);
    });
    timer->start();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(drive)
