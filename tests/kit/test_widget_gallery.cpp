#include "test_registry.h"

#include "controls/app_button.h"
#include "controls/app_text_field.h"
#include "controls/dropdown_field.h"
#include "controls/number_input.h"
#include "controls/save_bar.h"
#include "controls/text_button.h"
#include "controls/verify_code_input.h"
#include "dialogs/confirm_dialog.h"
#include "dialogs/input_dialog.h"
#include "fake_api_server.h"
#include "images/image_loader.h"
#include "kit_fixture.h"
#include "popups/context_menu_entry.h"
#include "popups/custom_context_menu.h"
#include "popups/popup_overlay.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"
#include "tooltips/custom_tooltip.h"
#include "views/user_avatar.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QTest>

using namespace kivo;
using kivo::test::FakeApiServer;
using kivo::test::FakeReply;
using kivo::test::KitWindow;

namespace {
QByteArray portrait() {
    QImage image(96, 96, QImage::Format_ARGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 96, 96);
    g.setColorAt(0, QColor(0xFF8A65));
    g.setColorAt(1, QColor(0x7E57C2));
    p.fillRect(image.rect(), g);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QLabel *caption(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    AppStyle::setTextRole(label, AppStyle::TextRole::secondary);
    return label;
}

QString widgetGalleryGalleryPath(const QString &name) {
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/gallery");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}
} // namespace

// Renders the kit in the dark and light themes for review by eye.
class TestWidgetGallery : public QObject {
    Q_OBJECT

    FakeApiServer server;
    ImageLoader images;
    kivo::test::Gate never; // an action that is still running when the picture is taken

    static void waitForAnimations(KitWindow &kit) {
        for (auto *dialog : OverlayDialog::openDialogs(kit.host))
            QTRY_VERIFY(!dialog->panel()->graphicsEffect());
        QTest::qWait(50);
    }

    void buildControls(KitWindow &kit) {
        QWidget *page = kit.window.get();
        AppStyle::setSurface(page, AppStyle::Surface::page);
        auto *grid = new QGridLayout(page);
        grid->setContentsMargins(32, 32, 32, 96);
        grid->setHorizontalSpacing(24);
        grid->setVerticalSpacing(16);
        int row = 0;

        auto *buttons = new QHBoxLayout;
        buttons->setSpacing(12);
        buttons->addWidget(new AppButton({.onPressed = [] {}, .text = "登录"}, page));
        buttons->addWidget(new AppButton({.onPressed = [] {}, .isLoading = true, .text = "登录"}, page));
        buttons->addWidget(new AppButton({.text = "不可用"}, page));
        buttons->addWidget(new AppButton({.height = 40, .onPressed = [] {}, .text = "创建房间", .icon = "add"}, page));
        buttons->addWidget(new AppButton({.onPressed = [] {},
                                          .text = "取消",
                                          .backgroundColor = QColor(Qt::transparent),
                                          .textColor = ThemeHelper::textColor(),
                                          .borderColor = ThemeHelper::dividerColor()},
                                         page));
        buttons->addWidget(AppButton::loadMore(
            true, [] {}, "加载更多", page));
        buttons->addStretch(1);
        grid->addWidget(caption("按钮", page), row, 0);
        grid->addLayout(buttons, row++, 1);

        auto *fields = new QHBoxLayout;
        auto *name = new AppTextField("输入角色名称", page);
        auto *disabled = new AppTextField("输入角色名称", page);
        disabled->setText("管理员");
        disabled->setFieldDisabled(true);
        fields->addWidget(name);
        fields->addWidget(disabled);
        grid->addWidget(caption("文本框", page), row, 0);
        grid->addLayout(fields, row++, 1);

        auto *drops = new QHBoxLayout;
        drops->addWidget(new DropdownField(QString("1"), {{"一个月", "1"}, {"三个月", "3"}}, true, 48, page));
        drops->addWidget(new DropdownField(QString("3"), {{"一个月", "1"}, {"三个月", "3"}}, false, 48, page));
        grid->addWidget(caption("下拉框", page), row, 0);
        grid->addLayout(drops, row++, 1);

        auto *numbers = new QHBoxLayout;
        numbers->addWidget(new NumberInput({.value = 1, .unit = "月"}, page));
        numbers->addWidget(new NumberInput({.value = 3, .unit = "台"}, page));
        numbers->addStretch(1);
        grid->addWidget(caption("数量", page), row, 0);
        grid->addLayout(numbers, row++, 1);

        auto *codes = new QHBoxLayout;
        codes->addWidget(new VerifyCodeInput(
            {.onSend = []() -> QCoro::Task<bool> { co_return false; }, .prefixIcon = "verified_user"}, page));
        auto *counting = new VerifyCodeInput(
            {.onSend = []() -> QCoro::Task<bool> { co_return true; }, .buttonText = "获取验证码", .width = 110}, page);
        counting->setTickIntervalMs(600000);
        codes->addWidget(counting);
        grid->addWidget(caption("验证码", page), row, 0);
        grid->addLayout(codes, row++, 1);

        auto *avatars = new QHBoxLayout;
        avatars->setSpacing(16);
        auto *person = new UserAvatar("", 48, &images, page);
        auto *group = new UserAvatar("", 48, &images, page);
        group->setType("group");
        auto *online = new UserAvatar(server.origin() + "/u/p.png", 48, &images, page);
        online->setOnline(true);
        auto *offline = new UserAvatar(server.origin() + "/u/p.png", 40, &images, page);
        offline->setOnline(false);
        for (auto *a : {person, group, online, offline})
            avatars->addWidget(a);
        auto *anchor = new AppButton({.height = 36, .onPressed = [] {}, .text = "资料卡"}, page);
        auto *card = new QLabel("柯沃玩家 #1024\n在线 · 正在游戏", page);
        card->setContentsMargins(16, 12, 16, 12);
        auto *popup = new PopupOverlay(anchor, card, {.direction = PopupDirection::right, .offset = {190, -18}}, page);
        avatars->addSpacing(24);
        avatars->addWidget(popup);
        auto *tipped = new AppButton({.height = 36, .onPressed = [] {}, .text = "悬停提示"}, page);
        auto *tip = new CustomTooltip("复制房间号", tipped, false, {0, 16});
        tip->setWaitMs(0);
        avatars->addSpacing(220);
        avatars->addWidget(tipped);
        avatars->addStretch(1);
        grid->addWidget(caption("头像 / 弹出", page), row, 0);
        grid->addLayout(avatars, row++, 1);
        grid->setRowStretch(row, 1);

        auto *bar = new SaveBar(page);
        bar->setBarVisible(true);

        kit.window->show();
        QTRY_VERIFY(online->isShowingPicture());
        QTRY_VERIFY(offline->isShowingPicture());
        popup->controller()->showOverlay();
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(tipped, &enter);
        QTRY_VERIFY(tip->bubble());
        QTest::mouseClick(counting->sendButton(), Qt::LeftButton);
        QTRY_COMPARE(counting->countdown(), 60);
        name->setFocus();
    }

    void buildDialogs(KitWindow &kit) {
        QWidget *page = kit.window.get();
        AppStyle::setSurface(page, AppStyle::Surface::page);
        showConfirmDialog(page, "删除好友", "删除后将无法恢复与该好友的聊天记录，确定要删除吗？",
                          {.icon = "delete",
                           .iconColor = ThemeHelper::errorColor(),
                           .onConfirm = []() -> QCoro::Task<void> { co_return; }});
        showConfirmDialog(page, "退出登录", "确定要退出登录吗？",
                          {.icon = "logout", .onConfirm = [this] { return never.wait(); }});
        auto input =
            InputDialog::show(page, {.title = "重命名",
                                     .icon = "edit",
                                     .confirmText = "确定",
                                     .onConfirm = [](QString t) -> QCoro::Task<std::optional<QString>> { co_return t; },
                                     .validator = [](const QString &) -> std::optional<QString> {
                                         return QStringLiteral("名称不能包含 / 等字符");
                                     },
                                     .prefixIcon = "description",
                                     .inputHint = "请输入新名称",
                                     .initialValue = "report.txt",
                                     .isFilename = true,
                                     .currentLocationText = "/data/server"});
        auto dialogs = OverlayDialog::openDialogs(kit.host);
        auto *inputDialog = qobject_cast<InputDialog *>(dialogs.last());
        inputDialog->submit();
        waitForAnimations(kit);
        // The three cards side by side, so one picture shows them all.
        const QRect a = dialogs[0]->panel()->geometry();
        dialogs[0]->panel()->move(24, 40);
        dialogs[1]->panel()->move(24, 40 + a.height() + 24);
        dialogs[2]->panel()->move(kit.host->width() - inputDialog->panel()->width() - 24, 40);
        // Only the lowest barrier dims, so every card shows as it would alone.
        dialogs[1]->setBarrierDimmed(false);
        dialogs[2]->setBarrierDimmed(false);
        QMetaObject::invokeMethod(dialogs[1], [d = qobject_cast<ConfirmDialog *>(dialogs[1])] { d->confirm(); });
        QTest::qWait(20);
        auto menu = showCustomContextMenu(
            [](CustomContextMenu *m) {
                return QList<QWidget *>{new ContextMenuEntry("push_pin", "置顶", {}, m),
                                        new ContextMenuEntry("edit", "修改备注", {}, m),
                                        new ContextMenuEntry("delete", "删除好友", {}, m, true)};
            },
            page, {kit.host->width() - 120, kit.host->height() - 60});
        waitForAnimations(kit);
    }

    void render(const QString &theme, bool dialogs) {
        KitWindow kit(QSize(1100, 720));
        if (dialogs)
            buildDialogs(kit);
        else
            buildControls(kit);
        QTest::qWait(100);
        const QImage shot = kit.window->grab().toImage();
        const QString path =
            widgetGalleryGalleryPath(QStringLiteral("widgets_%1_%2.png").arg(dialogs ? "dialogs" : "controls", theme));
        QVERIFY(shot.save(path));
        qInfo("gallery: %s", qPrintable(path));
    }

private slots:
    void initTestCase() {
        QVERIFY(server.listen());
        server.setReply("GET", "/u/p.png", FakeReply::raw(portrait(), 200, "image/png"));
    }
    void cleanupTestCase() { ThemeProvider::instance().setThemeType(ThemeType::dark); }

    void renders_data() {
        QTest::addColumn<int>("theme");
        QTest::addColumn<QString>("name");
        QTest::newRow("dark") << int(ThemeType::dark) << "dark";
        QTest::newRow("light") << int(ThemeType::light) << "light";
    }
    void renders() {
        QFETCH(int, theme);
        QFETCH(QString, name);
        ThemeProvider::instance().setThemeType(ThemeType(theme));
        render(name, false);
        render(name, true);
    }
};

KIVO_TEST(TestWidgetGallery)
#include "test_widget_gallery.moc"
