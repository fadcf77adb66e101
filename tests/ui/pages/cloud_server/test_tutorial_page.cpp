#include "server_manage_fixture.h"
#include "test_registry.h"

#include "cloud_server/server_manage/tutorial/tutorial_page.h"
#include "controls/app_button.h"
#include "style/app_style.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"
#include "theme/tokens/tutorial_banner_colors.h"

#include <QLabel>

using namespace kivo;
using namespace kivo::test;

// The tutorial page: its fixed texts, the support contact handed in, and the banner's colours in both themes.
class TestTutorialPage : public QObject, ServerManageFixture {
    Q_OBJECT

    TutorialPage *page = nullptr;

    void open() {
        page = new TutorialPage({QStringLiteral("测试客服"), QStringLiteral("demo_wx"), QStringLiteral("20002")});
        show(page);
    }
    QStringList texts(const QString &name) const {
        QStringList out;
        for (QLabel *label : page->labels(name))
            out.append(label->property("plainText").isValid() ? label->property("plainText").toString()
                                                              : label->text());
        return out;
    }
    static void applyTheme(ThemeType type) {
        ThemeProvider::instance().setThemeType(type);
        AppStyle::applyTheme(ThemeProvider::instance().theme());
        QCoreApplication::processEvents();
    }

private slots:
    void init() { QVERIFY(startFixture()); }
    void cleanup() {
        applyTheme(ThemeType::dark);
        page = nullptr;
        stopFixture();
    }

    void textsAsWritten() {
        open();
        QCOMPARE(page->text("tutorialTitle"), QStringLiteral("柯沃云服教程"));
        QCOMPARE(page->text("tutorialSubtitle"), QStringLiteral("开服真实指南集"));
        QCOMPARE(page->quickStartButton()->options().text, QStringLiteral("快速开始"));
        QVERIFY(page->quickStartButton()->isActive());
        QCOMPARE(page->text("tutorialInvite"), QStringLiteral("有问题可以在此处寻求帮助"));
        QCOMPARE(page->text("supportName"), QStringLiteral("测试客服"));
        QCOMPARE(page->text("supportBadge"), QStringLiteral("一对一技术支持"));
        QCOMPARE(page->text("supportWeChat"), QStringLiteral("微信号：demo_wx"));
        QCOMPARE(page->text("supportQq"), QStringLiteral("QQ号：20002"));
        QCOMPARE(
            texts("supportNote"),
            (QStringList{"为保证问题解决效率，请在聊天中简述您的问题并对\"控制台\"进行截图。屏幕、\"?\"、\"在哪\"无法解"
                         "决您的问题",
                         "有时维护者可能不在，如遇到问题请优先查看柯沃提供的云服教程。进行自度或在群中询问我试解决问"
                         "题"}));
        QCOMPARE(page->text("tutorialFaqHeading"), QStringLiteral("常见问题"));
        QCOMPARE(texts("faqQuestion"),
                 (QStringList{"私服!我不会用!有没有人教教我!喂?有没有例!", "我的某个服务器没有剩余有效期，怎么办?",
                              "云服运行了？我该如何进入我的云服呢?"}));
        const QStringList answers = texts("faqAnswer");
        QCOMPARE(answers.size(), 3);
        QCOMPARE(answers[0],
                 QStringLiteral("第一次使用请参考上面的\"柯沃云服教程\"。在群中提问，问管理员是提问解决的效率有些时"
                                "候是可能比较慢回复交流件的哦。\n如遇到严重连接的问题或对教程有疑问，请在群内或者"
                                "私聊管理员进行询助。寻找时请指出哪一步看不懂，并附带\"在到达\"截图,谢谢配合。"));
        QCOMPARE(answers[1],
                 QStringLiteral("有时购买云服务器低级错误中视界买来判断的情况。如遇到此情况请不要惊慌，请向管理提供"
                                "您的柯沃查询凭号、以及购买凭证(支付截图)。"));
        QCOMPARE(answers[2],
                 QStringLiteral("若云服运行正常，将\"仪表盘-服务器状态-连接地址\"右边的\"启动\"按钮下复制输入到您对"
                                "应游戏的服务器连接地址中即可进入。"));
        // What the user sees: the sentence after the break starts the second line.
        auto *first = page->labels("faqAnswer").first();
        QVERIFY(first->text().contains(QStringLiteral("<br/>如遇到严重连接的问题")));
        QTest::mouseClick(page->quickStartButton(), Qt::LeftButton);
        QVERIFY(page->isVisible());
    }

    // The banner keeps its navy in both themes; the cards take each theme's card colour.
    void bannerFixedCardsFollowTheTheme() {
        QList<QColor> banner;
        QList<QColor> cards;
        QList<QColor> expectedCards;
        for (ThemeType type : {ThemeType::dark, ThemeType::light}) {
            applyTheme(type);
            open();
            const QImage shot = window->grab().toImage();
            const QPoint bannerPoint = page->banner()->mapTo(window.get(), QPoint(4, 4));
            QWidget *support = page->findChild<QWidget *>("tutorialSupport");
            const QPoint cardPoint = support->mapTo(window.get(), QPoint(support->width() / 2, 3));
            const qreal ratio = shot.devicePixelRatio();
            banner.append(shot.pixelColor(bannerPoint * ratio));
            cards.append(shot.pixelColor(cardPoint * ratio));
            expectedCards.append(ThemeHelper::cardColor());
            QCOMPARE(banner.last(), tokens::tutorialBanner().background);
        }
        QCOMPARE(banner[0], banner[1]);
        QCOMPARE(cards, expectedCards);
        QVERIFY(cards[0] != cards[1]);
    }
};

KIVO_TEST(TestTutorialPage)
#include "test_tutorial_page.moc"
