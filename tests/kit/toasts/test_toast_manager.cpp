#include "test_registry.h"

#include "overlay/overlay_host.h"
#include "services/toasts.h"
#include "toasts/toast_manager.h"
#include "toasts/toast_widget.h"

#include <QTest>
#include <QWidget>

using namespace kivo;

class TestToastManager : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> window;
    std::unique_ptr<ToastManager> manager;
    OverlayHost *host = nullptr;

    static int bottomOf(ToastWidget *t) { return t->bottomOffset(); }

private slots:
    void init() {
        window = std::make_unique<QWidget>();
        window->resize(1280, 720);
        host = new OverlayHost(window.get());
        window->show();
        manager = std::make_unique<ToastManager>();
        manager->init(host);
        (*manager).setTimings(50, 400);
    }
    void cleanup() {
        window.reset();
        QTRY_VERIFY(manager->toasts().isEmpty());
        manager.reset();
    }

    void stacksNewestLowestAndLeavesInOrder() {
        (*manager).setTimings(50, 2500);
        Toasts::showInfo("first");
        QTest::qWait(150);
        Toasts::showError("second");
        QTest::qWait(150);
        Toasts::showSuccess("third");
        auto toasts = (*manager).toasts();
        QCOMPARE(toasts.size(), 3);
        QCOMPARE(toasts[0]->text(), QStringLiteral("third"));
        QCOMPARE(bottomOf(toasts[0]), 16);
        QCOMPARE(bottomOf(toasts[1]), 77);
        QCOMPARE(bottomOf(toasts[2]), 138);
        QCOMPARE(toasts[2]->type(), ToastType::info);

        // The oldest leaves first; the others keep their places. Recorded as they go, so a slow
        // machine cannot skip past an intermediate state.
        QStringList leftInOrder;
        QList<QList<int>> offsetsAfterEachExit;
        QObject context; // ends the connections with this function's locals
        for (auto *toast : toasts) {
            const QString text = toast->text();
            connect(toast, &ToastWidget::left, &context, [&, text] {
                leftInOrder << text;
                QList<int> offsets;
                for (auto *remaining : (*manager).toasts())
                    offsets << bottomOf(remaining);
                offsetsAfterEachExit << offsets;
            });
        }
        QTRY_COMPARE_WITH_TIMEOUT(leftInOrder, (QStringList{"first", "second", "third"}), 15000);
        QCOMPARE(offsetsAfterEachExit, (QList<QList<int>>{{16, 77}, {16}, {}}));
    }

    void toastSitsAtTheBottomRightOfTheWindow() {
        (*manager).setTimings(50, 10000); // stays put while it is measured
        Toasts::showWarning("w");
        auto *toast = (*manager).toasts().value(0);
        QVERIFY(toast);
        QTRY_VERIFY(toast->isVisible());
        auto box = [toast] { return toast->geometry().adjusted(8, 8, -8, -10); };
        QTRY_COMPARE(box().right() + 1, 1280 - 16); // once the slide-in has finished
        QCOMPARE(box().bottom() + 1, 720 - 16);
        QVERIFY(box().width() <= 400);
    }

    void longTextShowsTwoLinesWithAnEllipsis_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("ellipsis");
        QTest::newRow("short") << QStringLiteral("保存成功") << 1 << false;
        QTest::newRow("three lines") << QStringLiteral("一\n二\n三") << 2 << true;
        QTest::newRow("long wrapped") << QString(200, QChar(0x957F)) << 2 << true;
    }
    void longTextShowsTwoLinesWithAnEllipsis() {
        QFETCH(QString, text);
        QFETCH(int, lines);
        QFETCH(bool, ellipsis);
        Toasts::showError(text);
        auto *toast = (*manager).toasts().value(0);
        QVERIFY(toast);
        QCOMPARE(toast->displayedLines().size(), lines);
        QCOMPARE(toast->displayedLines().last().endsWith(QStringLiteral("…")), ellipsis);
        QVERIFY(toast->width() <= 400 + 16);
    }

    // Dialogs and popups opened after a toast, however they join the host, stay below it.
    void toastStaysAboveOverlaysOpenedLater_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("added and raised") << 0;
        QTest::newRow("created on the host") << 1;
        QTest::newRow("raised again later") << 2;
    }
    void toastStaysAboveOverlaysOpenedLater() {
        QFETCH(int, how);
        manager->setTimings(50, 10000);
        Toasts::showError("under a dialog?");
        auto *toast = manager->toasts().value(0);
        QVERIFY(toast);
        QTRY_VERIFY(toast->isVisible());

        QWidget *dialog = nullptr;
        if (how == 0) {
            dialog = new QWidget;
            host->addOverlay(dialog);
        } else {
            dialog = new QWidget(host);
        }
        dialog->setGeometry(host->rect());
        dialog->show();
        dialog->raise();
        if (how == 2) {
            Toasts::showInfo("second");
            dialog->raise();
        }
        // Siblings paint in the order of the child list: the last lies on top.
        const auto stack = host->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        QVERIFY(stack.indexOf(toast) > stack.indexOf(dialog));
    }

    void toastBeforeTheHostExistsIsDropped() {
        window.reset(); // the host goes with its window
        QTest::ignoreMessage(QtWarningMsg, "警告: ToastManager未初始化，请先调用init方法");
        (*manager).showInfo("lost");
        QVERIFY((*manager).toasts().isEmpty());
        Toasts::installSink(nullptr);
        QTest::ignoreMessage(QtWarningMsg, "警告: ToastManager未初始化，请先调用init方法");
        Toasts::showInfo("lost too");
    }
};

KIVO_TEST(TestToastManager)
#include "test_toast_manager.moc"
