#include "test_registry.h"

#include "controls/key_press.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

using namespace kivo;

// A text with a link is one stop: Enter follows its link however the focus came to it.
class TestLinkKeys : public QObject {
    Q_OBJECT

private slots:
    void enterFollowsTheLink_data() {
        QTest::addColumn<int>("reason");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Tab") << int(Qt::TabFocusReason) << QStringLiteral("first");
        QTest::newRow("Shift+Tab") << int(Qt::BacktabFocusReason) << QStringLiteral("last");
        // Focus given while the window was not active, or by the program: no Tab ever chose a link.
        QTest::newRow("given by the program") << int(Qt::OtherFocusReason) << QStringLiteral("first");
        QTest::newRow("window activated") << int(Qt::ActiveWindowFocusReason) << QStringLiteral("first");
    }
    void enterFollowsTheLink() {
        QFETCH(int, reason);
        QFETCH(QString, expected);
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *before = new QLineEdit(&window);
        auto *label = new QLabel(&window);
        label->setTextFormat(Qt::RichText);
        label->setText(QStringLiteral("前 <a href=\"first\">下载</a> 和 <a href=\"last\">说明</a> 后"));
        linksOnKeys(label);
        column->addWidget(before);
        column->addWidget(label);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy activated(label, &QLabel::linkActivated);
        label->setFocus(static_cast<Qt::FocusReason>(reason));
        QTRY_VERIFY(label->hasFocus());
        QTest::keyClick(label, Qt::Key_Return);
        QCOMPARE(activated.size(), 1);
        QCOMPARE(activated.first().first().toString(), expected);
    }

    void aLabelWithoutLinksLeavesEnterAlone() {
        QWidget window;
        auto *label = new QLabel(QStringLiteral("只是文字"), &window);
        linksOnKeys(label);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy activated(label, &QLabel::linkActivated);
        label->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(label, Qt::Key_Return);
        QCOMPARE(activated.size(), 0);
        QVERIFY(label->selectedText().isEmpty());
    }
};

KIVO_TEST(TestLinkKeys)
#include "test_link_keys.moc"
