#include "test_registry.h"

#include "controls/app_button.h"
#include "controls/app_text_field.h"
#include "controls/dropdown_field.h"
#include "controls/number_input.h"
#include "controls/save_bar.h"
#include "controls/text_button.h"
#include "controls/verify_code_input.h"
#include "kit/kit_fixture.h"
#include "theme/theme_helper.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace kivo;
using kivo::test::Gate;
using kivo::test::KitWindow;

class TestFormInputs : public QObject {
    Q_OBJECT

    std::unique_ptr<KitWindow> kit;
    QList<int> reported;

    NumberInput *number(int value) {
        auto *input = new NumberInput({.value = value, .unit = "月"}, kit->window.get());
        connect(input, &NumberInput::changed, this, [this](int v) { reported << v; });
        input->show();
        return input;
    }

private slots:
    void init() {
        kit = std::make_unique<KitWindow>();
        reported.clear();
    }
    void cleanup() { kit.reset(); }

    void minusIsDisabledAtTheMinimum() {
        auto *input = number(1);
        QCOMPARE(input->minusButton()->cursor().shape(), Qt::ForbiddenCursor);
        QTest::mouseClick(input->minusButton(), Qt::LeftButton);
        QVERIFY(reported.isEmpty());
        QTest::mouseClick(input->plusButton(), Qt::LeftButton);
        QCOMPARE(reported, QList<int>{2});
        // The control shows the caller's value until the caller sets a new one.
        QCOMPARE(input->field()->text(), QStringLiteral("1"));
        input->setValue(2);
        QCOMPARE(input->field()->text(), QStringLiteral("2"));
        QTest::mouseClick(input->minusButton(), Qt::LeftButton);
        QCOMPARE(reported, (QList<int>{2, 1}));
        QCOMPARE(input->unitLabel()->text(), QStringLiteral("月"));
    }

    // The squares are mouse targets of the field: it is the stop, and Up and Down in it step as they do, within
    // the bounds; a read-only box ignores them.
    void arrowsInTheFieldStepAsTheButtons() {
        auto *input = number(2);
        connect(input, &NumberInput::changed, input, &NumberInput::setValue);
        kit->window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(kit->window.get()));
        input->plusButton()->setFocus(Qt::TabFocusReason);
        QVERIFY(input->field()->hasFocus());
        QTest::keyClick(input->field(), Qt::Key_Up);
        QCOMPARE(reported, QList<int>{3});
        QCOMPARE(input->field()->text(), QStringLiteral("3"));
        QTest::keyClick(input->field(), Qt::Key_Down);
        QTest::keyClick(input->field(), Qt::Key_Down);
        QTest::keyClick(input->field(), Qt::Key_Down);
        QCOMPARE(reported, (QList<int>{3, 2, 1}));
        QCOMPARE(input->field()->text(), QStringLiteral("1"));

        auto *fixed = new NumberInput({.value = 4, .readOnly = true}, kit->window.get());
        connect(fixed, &NumberInput::changed, this, [this](int v) { reported << v; });
        fixed->show();
        fixed->field()->setFocus();
        QTest::keyClick(fixed->field(), Qt::Key_Up);
        QCOMPARE(reported, (QList<int>{3, 2, 1}));
    }

    // Keys typed into the field as the member types them, echoed back as the pages do. While typing, the text
    // stays as typed and only numbers in range are reported; Enter or leaving the field settles it.
    void typingReportsTheNumberMeant_data() {
        QTest::addColumn<int>("max"); // 0: none
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("shownWhileTyping");
        QTest::addColumn<QList<int>>("reportsWhileTyping");
        QTest::addColumn<QString>("ending"); // "Enter" or "focus out"
        QTest::addColumn<QString>("shownAfter");
        QTest::addColumn<QList<int>>("reportsAfter");
        const QString all = QStringLiteral("<all>");
        const QString back = QStringLiteral("<back>");
        QTest::newRow("backspace, then 3") << 0 << QStringList{back, "3"} << "3" << QList<int>{3} << "Enter"
                                           << "3" << QList<int>{3};
        QTest::newRow("007 over the selection") << 0 << QStringList{all, "007"} << "007" << QList<int>{7} << "focus out"
                                                << "7" << QList<int>{7};
        QTest::newRow("cleared, Enter") << 0 << QStringList{all, back} << "" << QList<int>{} << "Enter"
                                        << "1" << QList<int>{1};
        QTest::newRow("cleared, focus out") << 0 << QStringList{back} << "" << QList<int>{} << "focus out"
                                            << "1" << QList<int>{1};
        QTest::newRow("zero") << 0 << QStringList{all, "0"} << "0" << QList<int>{} << "focus out"
                              << "1" << QList<int>{1};
        QTest::newRow("zero, then 2") << 0 << QStringList{all, "02"} << "02" << QList<int>{2} << "Enter"
                                      << "2" << QList<int>{2};
        QTest::newRow("letters dropped") << 0 << QStringList{all, "a1b2"} << "12" << QList<int>{1, 12} << "Enter"
                                         << "12" << QList<int>{1, 12};
        QTest::newRow("above the maximum") << 10 << QStringList{all, "15"} << "15" << QList<int>{1} << "focus out"
                                           << "10" << QList<int>{1, 10};
        QTest::newRow("unchanged") << 0 << QStringList{} << "5" << QList<int>{} << "focus out"
                                   << "5" << QList<int>{};
    }
    void typingReportsTheNumberMeant() {
        QFETCH(int, max);
        QFETCH(QStringList, keys);
        QFETCH(QString, shownWhileTyping);
        QFETCH(QList<int>, reportsWhileTyping);
        QFETCH(QString, ending);
        QFETCH(QString, shownAfter);
        QFETCH(QList<int>, reportsAfter);
        NumberInput::Options options{.value = 5, .unit = "月"};
        if (max > 0)
            options.max = max;
        auto *input = new NumberInput(options, kit->window.get());
        connect(input, &NumberInput::changed, input, [this, input](int v) {
            reported << v;
            input->setValue(v);
        });
        auto *other = new QLineEdit(kit->window.get());
        input->show();
        other->show();
        kit->window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(kit->window.get()));
        QLineEdit *field = input->field();
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        field->end(false);
        for (const QString &key : keys) {
            if (key == QStringLiteral("<all>"))
                field->selectAll();
            else if (key == QStringLiteral("<back>"))
                QTest::keyClick(field, Qt::Key_Backspace);
            else
                QTest::keyClicks(field, key);
        }
        QCoreApplication::processEvents();
        QCOMPARE(field->text(), shownWhileTyping);
        QCOMPARE(reported, reportsWhileTyping);

        if (ending == QStringLiteral("Enter")) {
            QTest::keyClick(field, Qt::Key_Return);
        } else {
            other->setFocus();
            QTRY_VERIFY(!field->hasFocus());
        }
        QCOMPARE(field->text(), shownAfter);
        QCOMPARE(reported, reportsAfter);
        QCOMPARE(input->value(), reportsAfter.isEmpty() ? 5 : reportsAfter.last());
    }

    void tooLongANumberFallsBackToTheValue() {
        auto *input = number(5);
        input->field()->selectAll();
        QTest::keyClicks(input->field(), "99999999999");
        QTRY_COMPARE(input->field()->text(), QStringLiteral("5"));
        QVERIFY(!reported.contains(0));
    }

    void codeButtonCountsDownOnlyAfterASentCode() {
        Gate gate;
        bool answer = false;
        int settled = 0;
        VerifyCodeInput input({.onSend = [&]() -> QCoro::Task<bool> {
                                  try {
                                      co_await gate.wait();
                                  } catch (...) {
                                      ++settled;
                                      throw;
                                  }
                                  ++settled;
                                  co_return answer;
                              }},
                              kit->window.get());
        input.setTickIntervalMs(60000);
        input.show();
        auto *button = input.sendButton();
        QCOMPARE(button->text(), QStringLiteral("发送验证码"));
        QCOMPARE(input.field()->placeholderText(), QStringLiteral("请输入验证码"));

        // An abandoned captcha completes with false: nothing changes, the button stays usable.
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(button->isEnabled()); // pending: may be pressed again
        gate.release();
        QTRY_COMPARE(settled, 1);
        QCOMPARE(input.countdown(), 0);
        QVERIFY(button->isEnabled());
        QCOMPARE(button->text(), QStringLiteral("发送验证码"));

        // A failure counts as not sent.
        QTest::mouseClick(button, Qt::LeftButton);
        gate.fail();
        QTRY_COMPARE(settled, 2);
        QCOMPARE(input.countdown(), 0);
        QVERIFY(button->isEnabled());

        answer = true;
        QTest::mouseClick(button, Qt::LeftButton);
        gate.release();
        QTRY_COMPARE(input.countdown(), 60);
        QCOMPARE(button->text(), QStringLiteral("60s"));
        QVERIFY(!button->isEnabled());
        QCOMPARE(button->currentColor(), ThemeHelper::secondaryTextColor());
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(gate.calls, 3);
        QStringList labels;
        QObject alive; // the connection ends before what it captures
        connect(&input, &VerifyCodeInput::countdownChanged, &alive, [&] { labels << button->text(); });
        input.setTickIntervalMs(5);
        QTRY_COMPARE(button->text(), QStringLiteral("发送验证码"));
        QCOMPARE(labels.size(), 60);
        QCOMPARE(labels.first(), QStringLiteral("59s"));
        QCOMPARE(labels[58], QStringLiteral("1s"));
        QCOMPARE(labels.last(), QStringLiteral("发送验证码"));
        QVERIFY(button->isEnabled());
        QCOMPARE(button->currentColor(), ThemeHelper::primaryColor());
    }

    void codeFieldSubmitsOnEnter() {
        VerifyCodeInput input(
            {.onSend = []() -> QCoro::Task<bool> { co_return false; }, .buttonText = "获取验证码", .width = 110},
            kit->window.get());
        input.show();
        QCOMPARE(input.sendButton()->width(), 110);
        QString submitted;
        QObject alive; // the connection ends before what it captures
        connect(&input, &VerifyCodeInput::submitted, &alive, [&](const QString &t) { submitted = t; });
        QTest::keyClicks(input.field(), "123456");
        QTest::keyClick(input.field(), Qt::Key_Return);
        QCOMPARE(submitted, QStringLiteral("123456"));
    }

    void disabledTextFieldIsHalfStrengthAndCannotBeFocused() {
        AppTextField field("输入角色名称", kit->window.get());
        field.setText("管理员");
        field.show();
        QStringList changes;
        QObject alive; // the connection ends before what it captures
        connect(&field, &AppTextField::changed, &alive, [&](const QString &t) { changes << t; });
        QTest::mouseClick(&field, Qt::LeftButton);
        QTRY_VERIFY(field.hasFocus());
        QCOMPARE(field.currentBorderColor(), ThemeHelper::primaryColor());
        QTest::keyClicks(&field, "A");
        QCOMPARE(changes, QStringList{"管理员A"});

        field.clearFocus();
        field.setFieldDisabled(true);
        QCOMPARE(field.cursor().shape(), Qt::ForbiddenCursor);
        QTest::mouseClick(&field, Qt::LeftButton);
        QVERIFY(!field.hasFocus());
        const QColor divider = ThemeHelper::dividerColor();
        QCOMPARE(field.currentBorderColor(), ThemeHelper::withOpacity(divider, divider.alphaF() * 0.5));
        const QColor half = ThemeHelper::withOpacity(ThemeHelper::textColor(), 0.5);
        QVERIFY(field.styleSheet().contains(QStringLiteral("QLineEdit:disabled { color: rgba(%1, %2, %3, %4)")
                                                .arg(half.red())
                                                .arg(half.green())
                                                .arg(half.blue())
                                                .arg(half.alphaF())));
    }

    void textFieldFollowsAThemeChange() {
        AppTextField field("输入角色名称", kit->window.get());
        ThemeProvider::instance().setThemeType(ThemeType::light);
        const QColor light = ThemeHelper::textColor();
        const bool followed = field.styleSheet().contains(
            QStringLiteral("color: rgba(%1, %2, %3, 1)").arg(light.red()).arg(light.green()).arg(light.blue()));
        ThemeProvider::instance().setThemeType(ThemeType::dark);
        QVERIFY(followed);
    }

    void dropdownShowsTheValueAndReportsChoices() {
        DropdownField field(QString("2"), {{"一个月", "1"}, {"两个月", "2"}, {"未定", std::nullopt}}, true, 48,
                            kit->window.get());
        field.show();
        QStringList chosen;
        QObject alive; // the connection ends before what it captures
        connect(&field, &DropdownField::changed, &alive, [&](const QString &v) { chosen << v; });
        QCOMPARE(field.currentText(), QStringLiteral("两个月"));
        QCOMPARE(field.height(), 48);
        emit field.activated(0);
        QCOMPARE(chosen, QStringList{"1"});
        QCOMPARE(field.currentText(), QStringLiteral("两个月")); // until the caller sets the new value
        field.setValue(QString("1"));
        QCOMPARE(field.currentText(), QStringLiteral("一个月"));
        emit field.activated(2); // no value: nothing reported
        QCOMPARE(chosen, QStringList{"1"});
    }

    // The list opens from the keyboard as from a click, Enter included, and a choice made in it is reported.
    void dropdownOpensByKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers();
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier);
        QTest::newRow("Space") << int(Qt::Key_Space) << Qt::KeyboardModifiers();
        QTest::newRow("Alt+Down") << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::AltModifier);
        QTest::newRow("F4") << int(Qt::Key_F4) << Qt::KeyboardModifiers();
    }
    void dropdownOpensByKeys() {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        DropdownField field(QString("1"), {{"一个月", "1"}, {"两个月", "2"}}, true, 48, kit->window.get());
        QStringList chosen;
        QObject alive; // the connection ends before what it captures
        connect(&field, &DropdownField::changed, &alive, [&chosen](const QString &v) { chosen << v; });
        kit->window->show();
        field.show();
        QVERIFY(field.focusPolicy() & Qt::TabFocus);
        field.setFocus(Qt::TabFocusReason);
        QTest::keyClick(&field, Qt::Key(key), modifiers);
        QTRY_VERIFY(field.view()->isVisible());
        QTest::keyClick(field.view(), Qt::Key_Down);
        QTest::keyClick(field.view(), Qt::Key_Return);
        QTRY_VERIFY(!field.view()->isVisible());
        QCOMPARE(chosen, QStringList{"2"});
    }

    void disabledDropdownShowsItsLabelAndDoesNotOpen() {
        DropdownField field(QString("1"), {{"一个月", "1"}, {"两个月", "2"}}, false, 48, kit->window.get());
        field.show();
        QCOMPARE(field.currentText(), QStringLiteral("一个月"));
        field.showPopup();
        QVERIFY(!field.view()->isVisible());
        QTest::mouseClick(&field, Qt::LeftButton);
        QVERIFY(!field.view()->isVisible());
    }

    void saveBarFloatsAtTheBottomAndResetsWhileSaving() {
        auto *stack = new QWidget(kit->window.get());
        stack->resize(800, 600);
        stack->show();
        auto *bar = new SaveBar(stack);
        QCOMPARE(bar->sizeHint(), QSize(0, 0));
        QVERIFY(!bar->isVisible());
        bar->setBarVisible(true);
        const QRect card = bar->barRect().translated(bar->pos());
        QCOMPARE(card.left(), 24);
        QCOMPARE(card.right() + 1, 800 - 24);
        QCOMPARE(card.bottom() + 1, 600 - 14);
        QCOMPARE(bar->messageLabel()->text(), QStringLiteral("注意！你尚未保存更改！"));

        int resets = 0;
        int saves = 0;
        QObject alive; // the connection ends before what it captures
        connect(bar, &SaveBar::resetRequested, &alive, [&] { ++resets; });
        connect(bar, &SaveBar::saveRequested, &alive, [&] { ++saves; });
        QTRY_VERIFY(bar->saveButton()->isVisible());
        QTest::mouseClick(bar->saveButton(), Qt::LeftButton);
        QCOMPARE(saves, 1);
        bar->setSaving(true);
        QVERIFY(bar->saveButton()->options().isLoading);
        QCOMPARE(bar->saveButton()->options().loadingText, QStringLiteral("请稍等..."));
        QTest::mouseClick(bar->saveButton(), Qt::LeftButton);
        QCOMPARE(saves, 1);
        QTest::mouseClick(bar->resetButton(), Qt::LeftButton);
        QCOMPARE(resets, 1);

        stack->resize(600, 500);
        QCOMPARE(bar->barRect().translated(bar->pos()).bottom() + 1, 500 - 14);
        bar->setBarVisible(false);
        QVERIFY(!bar->isVisible());
        QCOMPARE(bar->sizeHint(), QSize(0, 0));
    }
};

KIVO_TEST(TestFormInputs)
#include "test_form_inputs.moc"
