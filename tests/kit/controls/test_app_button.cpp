#include "test_registry.h"

#include "controls/app_button.h"
#include "controls/key_press.h"
#include "controls/tap_area.h"
#include "controls/text_button.h"
#include "kit/kit_fixture.h"
#include "theme/theme_helper.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

using namespace kivo;
using kivo::test::KitWindow;

class TestAppButton : public QObject {
    Q_OBJECT

    std::unique_ptr<KitWindow> kit;

    AppButton *make(AppButtonOptions options) {
        auto *button = new AppButton(std::move(options), kit->window.get());
        button->move(20, 20);
        button->show();
        return button;
    }
    static QColor at(const QColor &c, qreal opacity) { return ThemeHelper::withOpacity(c, opacity); }

private slots:
    void init() { kit = std::make_unique<KitWindow>(); }
    void cleanup() { kit.reset(); }

    void looksAndRespondsByState_data() {
        QTest::addColumn<bool>("hasAction");
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("disabled");
        QTest::addColumn<bool>("active");
        QTest::addColumn<qreal>("background");
        QTest::addColumn<qreal>("hoveredBackground");
        QTest::addColumn<int>("cursor");
        QTest::newRow("enabled") << true << false << false << true << 1.0 << 0.8 << int(Qt::PointingHandCursor);
        QTest::newRow("no action") << false << false << false << false << 0.5 << 0.5 << int(Qt::ForbiddenCursor);
        QTest::newRow("loading") << true << true << false << false << 0.5 << 0.5 << int(Qt::ForbiddenCursor);
        QTest::newRow("disabled") << true << false << true << false << 0.5 << 0.5 << int(Qt::ForbiddenCursor);
    }
    void looksAndRespondsByState() {
        QFETCH(bool, hasAction);
        QFETCH(bool, loading);
        QFETCH(bool, disabled);
        QFETCH(bool, active);
        QFETCH(qreal, background);
        QFETCH(qreal, hoveredBackground);
        QFETCH(int, cursor);
        int presses = 0;
        AppButtonOptions options{.isLoading = loading, .disabled = disabled, .text = "保存"};
        if (hasAction)
            options.onPressed = [&] { ++presses; };
        auto *button = make(options);
        const QColor primary = ThemeHelper::primaryColor();
        QCOMPARE(button->isActive(), active);
        QCOMPARE(button->currentBackground(), at(primary, background));
        QCOMPARE(button->currentForeground(), active ? QColor(Qt::white) : at(Qt::white, 0.5));
        QCOMPARE(int(button->cursor().shape()), cursor);

        QEnterEvent enter(QPointF(5, 5), QPointF(25, 25), QPointF(25, 25));
        QApplication::sendEvent(button, &enter);
        QCOMPARE(button->currentBackground(), at(primary, hoveredBackground));
        // Elevation only for a hovered button that can be pressed.
        QCOMPARE(button->graphicsEffect() != nullptr, hasAction && !disabled);

        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(presses, active ? 1 : 0);
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
        QCOMPARE(presses, active ? 2 : 0);
    }

    void loadingKeepsItsSizeAndShowsTheLoadingText() {
        auto *button = make({.onPressed = [] {}, .text = "登录"});
        const QSize before = button->sizeHint();
        button->setLoading(true);
        QCOMPARE(button->sizeHint(), before);
        QCOMPARE(button->accessibleName(), QStringLiteral("请稍等..."));
        QCOMPARE(button->spinnerSize(), 20.0);
        QCOMPARE(button->spinnerStroke(), 2.0);
        QCOMPARE(button->spinnerGap(), 8.0);
    }

    void spinnerFollowsTheHeight() {
        auto *button = make({.height = 30, .onPressed = [] {}, .isLoading = true, .text = "保存"});
        QCOMPARE(button->height(), 30);
        QCOMPARE(button->spinnerSize(), 12.0);
        QCOMPARE(button->spinnerStroke(), 1.2);
        QCOMPARE(button->spinnerGap(), 4.5);
    }

    void loadMoreIsTwoHundredWide() {
        int presses = 0;
        auto *button = AppButton::loadMore(
            false, [&] { ++presses; }, "加载更多", kit->window.get());
        button->show();
        QCOMPARE(button->width(), 200);
        QCOMPARE(button->options().loadingText, QStringLiteral("加载中..."));
        QCOMPARE(button->options().padding, QMargins(0, 12, 0, 12));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(presses, 1);
        button->setLoading(true);
        QCOMPARE(button->spinnerSize(), 20.0);
        QCOMPARE(button->spinnerStroke(), 2.0);
        QCOMPARE(button->spinnerGap(), 8.0);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(presses, 1);
    }

    void withoutAnActionThereIsNoHoverResponse() {
        auto *button = make({.text = "取消", .borderColor = QColor(Qt::red)});
        QVERIFY(!button->isActive());
        // No hover response at all.
        QEnterEvent enter(QPointF(5, 5), QPointF(25, 25), QPointF(25, 25));
        QApplication::sendEvent(button, &enter);
        QVERIFY(!button->graphicsEffect());
    }

    void aHoveredButtonCastsItsShadowBelowItself() {
        auto *button = make({.onPressed = [] {}, .text = "保存"});
        const QPoint below(button->geometry().center().x(), button->geometry().bottom() + 2);
        const QColor resting = kit->window->grab().toImage().pixelColor(below);
        QEnterEvent enter(QPointF(5, 5), QPointF(25, 25), QPointF(25, 25));
        QApplication::sendEvent(button, &enter);
        QVERIFY(kit->window->grab().toImage().pixelColor(below).lightness() < resting.lightness());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(button, &leave);
        QCOMPARE(kit->window->grab().toImage().pixelColor(below), resting);
    }

    // A key held down on a control acts once, as the desktop's buttons do: its repeats reach nothing, also when the
    // press moved the focus into a field (a dialog it opened). In a text the key went down in, they type on.
    void aHeldKeyActsOnce_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("acts");
        QTest::addColumn<QString>("typed");
        for (const auto &[name, key] : {std::pair{"Enter", Qt::Key_Return}, std::pair{"Space", Qt::Key_Space}}) {
            for (const char *control : {"AppButton", "TextButton", "QPushButton", "tapOn"})
                QTest::addRow("%s, %s", control, name) << QString::fromUtf8(control) << int(key) << 1 << QString();
            QTest::addRow("AppButton into a text, %s", name)
                << QStringLiteral("AppButton into a text") << int(key) << 1 << QString();
        }
        QTest::newRow("text, Enter") << QStringLiteral("text") << int(Qt::Key_Return) << 0
                                     << QStringLiteral("\n\n\n\n");
        QTest::newRow("field, Space") << QStringLiteral("field") << int(Qt::Key_Space) << 0 << QStringLiteral("    ");
    }
    void aHeldKeyActsOnce() {
        QFETCH(QString, control);
        QFETCH(int, key);
        QFETCH(int, acts);
        QFETCH(QString, typed);
        installButtonEnter();
        QWidget *window = kit->window.get();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        int presses = 0;
        auto *text = new QTextEdit(window);
        text->setGeometry(300, 20, 200, 100);
        auto *field = new QLineEdit(window);
        field->setGeometry(300, 140, 200, 30);
        text->show();
        field->show();
        QWidget *target = nullptr;
        if (control.startsWith(QStringLiteral("AppButton"))) {
            const bool intoText = control.endsWith(QStringLiteral("text"));
            target = make({.onPressed =
                               [&presses, intoText, text] {
                                   ++presses;
                                   if (intoText)
                                       text->setFocus(Qt::OtherFocusReason);
                               },
                           .text = "保存"});
        } else if (control == QStringLiteral("TextButton")) {
            auto *button = new TextButton(QStringLiteral("取消"), TextButton::Tone::primary, window);
            connect(button, &TextButton::clicked, button, [&presses] { ++presses; });
            target = button;
        } else if (control == QStringLiteral("QPushButton")) {
            auto *button = new QPushButton(QStringLiteral("确定"), window);
            connect(button, &QPushButton::clicked, button, [&presses] { ++presses; });
            target = button;
        } else if (control == QStringLiteral("tapOn")) {
            target = new QLabel(QStringLiteral("复制"), window);
            tapOn(target, [&presses] { ++presses; });
        } else {
            target = control == QStringLiteral("text") ? static_cast<QWidget *>(text) : field;
        }
        target->show();
        target->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), target);
        // The keyboard's repeats: a release and a press marked as repeated, to whatever has the focus then.
        const auto send = [](QEvent::Type type, int k, bool repeated) {
            QKeyEvent event(type, k, Qt::NoModifier, k == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\r"),
                            repeated);
            QApplication::sendEvent(QApplication::focusWidget(), &event);
        };
        send(QEvent::KeyPress, key, false);
        for (int i = 0; i < 3; ++i) {
            send(QEvent::KeyRelease, key, true);
            send(QEvent::KeyPress, key, true);
        }
        send(QEvent::KeyRelease, key, false);
        QCOMPARE(presses, acts);
        QCOMPARE(text->toPlainText() + field->text(), typed);
    }

    void longTextIsElidedNotGrown() {
        auto *button = make({.width = 80, .onPressed = [] {}, .text = QString(40, QChar(0x957F))});
        QCOMPARE(button->width(), 80);
    }
};

KIVO_TEST(TestAppButton)
#include "test_app_button.moc"
