#include "test_registry.h"

#include "app/main_window.h"
#include "controls/app_button.h"
#include "controls/app_text_field.h"
#include "controls/dropdown_field.h"
#include "controls/icon_button.h"
#include "controls/number_input.h"
#include "controls/text_button.h"
#include "controls/toggle_switch.h"
#include "controls/verify_code_input.h"
#include "overlay/overlay_host.h"
#include "style/app_style.h"
#include "theme/theme_provider.h"
#include "theme/tokens/focus_style.h"
#include "toasts/toast_manager.h"
#include "toasts/toast_widget.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

using namespace kivo;

namespace {

// The pixels along a widget's edge (two deep, corners left out) painted in `colour`, in a grab of the window.
int edgePixelsOf(const QImage &shot, const QColor &colour) {
    int count = 0;
    const int corner = 8;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const bool nearX = x < 2 || x >= shot.width() - 2;
            const bool nearY = y < 2 || y >= shot.height() - 2;
            if (!(nearX || nearY))
                continue;
            if ((x < corner || x >= shot.width() - corner) && (y < corner || y >= shot.height() - corner))
                continue;
            const QColor c = shot.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                    std::abs(c.blue() - colour.blue()) <=
                24)
                ++count;
        }
    }
    return count;
}

} // namespace

// The kit's controls and toasts in the main window, as the client's start-up sets them up: the mark of the
// keyboard focus and the stack of toasts over the window's overlay host.
class TestKitInMainWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindow> window;

    // The control of `kind`, and the widget of it that takes the focus.
    static std::pair<QWidget *, QWidget *> makeControl(const QString &kind, QWidget *parent) {
        if (kind == "app button") {
            AppButtonOptions options;
            options.text = QStringLiteral("保存");
            options.onPressed = [] {};
            auto *button = new AppButton(std::move(options), parent);
            return {button, button};
        }
        if (kind == "text button") {
            auto *button = new TextButton(QStringLiteral("重置"), TextButton::Tone::primary, parent);
            return {button, button};
        }
        if (kind == "framed icon button") {
            auto *button = new IconButton(QStringLiteral("close"), IconButton::framed(20), {}, parent);
            return {button, button};
        }
        if (kind == "toggle switch") {
            auto *toggle = new ToggleSwitch(QSize(44, 24), parent);
            return {toggle, toggle};
        }
        if (kind == "text field") {
            auto *field = new AppTextField(QStringLiteral("输入角色名称"), parent);
            return {field, field};
        }
        if (kind == "dropdown") {
            auto *dropdown = new DropdownField(QStringLiteral("all"),
                                               {{QStringLiteral("所有消息"), QStringLiteral("all")},
                                                {QStringLiteral("仅被@提醒"), QStringLiteral("at")}},
                                               true, 48, parent);
            return {dropdown, dropdown};
        }
        if (kind == "number input") {
            auto *input = new NumberInput({}, parent);
            return {input, input->field()};
        }
        if (kind == "verify code input") {
            auto *input = new VerifyCodeInput({}, parent);
            return {input, input->field()};
        }
        if (kind == "primary push button") {
            auto *button = new QPushButton(QStringLiteral("确定"), parent);
            AppStyle::setButtonRole(button, AppStyle::ButtonRole::primary);
            return {button, button};
        }
        auto *check = new QCheckBox(QStringLiteral("记住我的选择"), parent);
        return {check, check};
    }
    QImage shotOf(QWidget *widget) const {
        return window->grab(QRect(widget->mapTo(window.get(), QPoint(0, 0)), widget->size())).toImage();
    }

private slots:
    void initTestCase() { AppStyle::install(); }
    void init() {
        window = std::make_unique<MainWindow>();
        window->resize(1280, 720);
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    void cleanup() {
        window.reset();
        ThemeProvider::instance().setThemeType(ThemeType::dark);
    }

    // A drop-down's list shows every one of its few items whole, without a scroll bar.
    void aDropdownListShowsEveryItem_data() {
        QTest::addColumn<int>("items");
        QTest::newRow("two") << 2;
        QTest::newRow("three") << 3;
        QTest::newRow("five") << 5;
    }
    void aDropdownListShowsEveryItem() {
        QFETCH(int, items);
        QList<DropdownItem> list;
        for (int i = 0; i < items; ++i)
            list.append({QStringLiteral("选项%1").arg(i + 1), QString::number(i)});
        auto *dropdown = new DropdownField(QStringLiteral("0"), list, true, 36, window.get());
        dropdown->setGeometry(200, 200, 240, 36);
        dropdown->show();
        QTRY_VERIFY(dropdown->isVisible());
        dropdown->showPopup();
        QAbstractItemView *view = dropdown->view();
        QTRY_VERIFY(view->isVisible());
        QTRY_VERIFY(view->viewport()->height() > 0);
        // Rows are as wide as the menu items they are drawn as, past the list's right edge by Qt's design: what
        // shows whole is each row's height inside the list, with nothing left to scroll to and no scroll arrow.
        for (int row = 0; row < items; ++row) {
            const QRect item = view->visualRect(view->model()->index(row, 0));
            QVERIFY2(item.top() >= 0 && item.bottom() <= view->viewport()->rect().bottom(),
                     qPrintable(QStringLiteral("row %1 at %2..%3 in a viewport %4 high")
                                    .arg(row)
                                    .arg(item.top())
                                    .arg(item.bottom())
                                    .arg(view->viewport()->height())));
        }
        QVERIFY(!view->verticalScrollBar()->isVisible());
        QCOMPARE(view->verticalScrollBar()->maximum(), view->verticalScrollBar()->minimum());
        for (QWidget *beside : view->window()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            QVERIFY2(beside == view || !beside->isVisible(), beside->metaObject()->className());
        dropdown->hidePopup();
    }

    // Tab moves the focus onto each kind of control the kit offers, and the control shows it: its edge takes the
    // focus ring's colour, in either theme.
    void tabbingToAControlShowsTheFocus_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<ThemeType>("theme");
        for (const char *kind : {"app button", "text button", "framed icon button", "toggle switch", "text field",
                                 "dropdown", "number input", "verify code input", "primary push button", "check box"}) {
            QTest::addRow("%s, dark", kind) << QString::fromLatin1(kind) << ThemeType::dark;
            QTest::addRow("%s, light", kind) << QString::fromLatin1(kind) << ThemeType::light;
        }
    }
    void tabbingToAControlShowsTheFocus() {
        QFETCH(QString, kind);
        QFETCH(ThemeType, theme);
        ThemeProvider::instance().setThemeType(theme);
        auto *page = new QWidget;
        AppStyle::setSurface(page, AppStyle::Surface::page);
        auto *column = new QVBoxLayout(page);
        column->setContentsMargins(40, 40, 40, 40);
        auto *before = new QLineEdit(page);
        column->addWidget(before);
        auto [control, target] = makeControl(kind, page);
        auto *row = new QHBoxLayout;
        row->addWidget(control);
        row->addStretch();
        column->addLayout(row);
        column->addStretch();
        window->setScreen(page);
        QTRY_VERIFY(control->isVisible());
        before->setFocus();
        QTRY_VERIFY(before->hasFocus());
        const QColor ring = tokens::focus().ring;
        const int unfocused = edgePixelsOf(shotOf(target), ring);

        QTest::keyClick(before, Qt::Key_Tab);
        QTRY_VERIFY(target->hasFocus());
        const int focused = edgePixelsOf(shotOf(target), ring);
        QVERIFY2(focused - unfocused >= target->width() + target->height(),
                 qPrintable(QStringLiteral("%1 → %2 pixels of the ring's colour").arg(unfocused).arg(focused)));

        // A click elsewhere takes the focus and its mark away.
        QTest::mouseClick(before, Qt::LeftButton);
        QTRY_VERIFY(before->hasFocus());
        QCOMPARE(edgePixelsOf(shotOf(target), ring), unfocused);
    }

    // Toasts of one line, two lines and more shown together over the window: each lies in its own place.
    void toastsOfEveryHeightStackWithoutOverlapping() {
        ToastManager manager;
        manager.init(window->overlayHost());
        manager.setTimings(1, 3600000); // they stay until measured, however slow the machine
        const QString twoLines = QStringLiteral("服务器的启动参数已经保存成功，新的参数会在服务器下一次启动的时候生效，"
                                                "请记得重启");
        const QString long_ = QString(QStringLiteral("无法连接到服务器，请检查网络设置后重试。")).repeated(6);
        manager.showToast(ToastType::info, twoLines);
        manager.showToast(ToastType::success, QStringLiteral("启动参数已更新"));
        manager.showToast(ToastType::error, long_);
        manager.showToast(ToastType::warning, twoLines);
        manager.showToast(ToastType::success, QStringLiteral("已保存"));
        const QList<ToastWidget *> toasts = manager.toasts();
        QCOMPARE(toasts.size(), 5);
        QCOMPARE(toasts[1]->displayedLines().size(), 2);
        QCOMPARE(toasts[3]->displayedLines().size(), 1);
        QCOMPARE(toasts[2]->displayedLines().size(), 2);
        QVERIFY(toasts[2]->displayedLines().last().endsWith(QStringLiteral("…")));
        const QRect area = window->overlayHost()->rect();
        // Once they have slid in.
        for (ToastWidget *toast : toasts)
            QTRY_VERIFY2_WITH_TIMEOUT(toast->isVisibleTo(window.get()) && area.contains(toast->boxGeometry()),
                                      qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6")
                                                     .arg(toast->boxGeometry().x())
                                                     .arg(toast->boxGeometry().y())
                                                     .arg(toast->boxGeometry().width())
                                                     .arg(toast->boxGeometry().height())
                                                     .arg(area.width())
                                                     .arg(area.height())),
                                      5000);
        for (int i = 0; i < toasts.size(); ++i) {
            const QRect box = toasts[i]->boxGeometry();
            for (int j = i + 1; j < toasts.size(); ++j) {
                QVERIFY2(!box.intersects(toasts[j]->boxGeometry()),
                         qPrintable(QStringLiteral("%1 and %2").arg(i).arg(j)));
                // Newest lowest.
                QVERIFY(box.top() > toasts[j]->boxGeometry().top());
            }
        }
        QCOMPARE(toasts[0]->boxGeometry().bottom() + 1, area.height() - ToastManager::kMargin);
    }
};

KIVO_TEST(TestKitInMainWindow)
#include "test_kit_in_main_window.moc"
