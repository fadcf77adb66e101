#include "delivered_sizes.h"
#include "recording_fakes.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "kit/kit_fixture.h"
#include "ui/app_services_fixture.h"
#include "ui/window_input.h"

#include "app/main_window.h"
#include "style/app_style.h"
#include "utils/start_detached.h"

#include "controls/app_text_field.h"
#include "controls/dropdown_field.h"
#include "controls/save_bar.h"
#include "pages/channel/settings/basic_settings_page.h"
#include "pages/channel/settings/widgets/color_preset_item.h"
#include "pages/channel/widgets/channel_preview_card.h"
#include "views/load_error_view.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <memory>

using namespace kivo;
using namespace kivo::test;

namespace {

QJsonObject preset(const QString &id, const QString &from, const QString &to) {
    return {{"id", id}, {"color", QJsonArray{from, to}}, {"fontColor", "FFFFFFFF"}};
}

QJsonObject info() {
    return {{"name", "柯沃开黑官方"},
            {"icon", "/img/icon.png"},
            {"iconPreview", "http://127.0.0.1:9/icon.png"},
            {"background", "/img/cover.png"},
            {"backgroundPreview", "http://127.0.0.1:9/cover.png"},
            {"introduce", "[{\"insert\":\"欢迎\\n\"}]"},
            {"inviteId", "820001"},
            {"backgroundColorId", "p1"},
            {"backgroundColor", QJsonArray{"FF4E54C8", "FF8F94FB"}},
            {"backgroundFontColor", "FFFFFFFF"},
            {"isPublic", false},
            {"defaultChannel", "c1"},
            {"defaultWelcomeChannel", "c1"},
            {"level", 3},
            {"colorPresets", QJsonArray{preset("p1", "FF4E54C8", "FF8F94FB"), preset("p2", "FF11998E", "FF38EF7D")}}};
}

QJsonArray textChannels() {
    return {QJsonObject{{"id", "c1"}, {"name", "欢迎"}, {"type", "text"}},
            QJsonObject{{"id", "c2"}, {"name", "大厅"}, {"type", "text"}}};
}

} // namespace

class TestBasicSettingsPage : public QObject {
    Q_OBJECT

    FakeApiServer server;
    AppServicesFixture app;
    std::unique_ptr<KitWindow> kit;
    std::unique_ptr<RecordingToasts> toasts;

    std::unique_ptr<BasicSettingsPage> loadedPage() {
        auto page = std::make_unique<BasicSettingsPage>(app.channels(), "S1", kit->window.get());
        [&] { QTRY_VERIFY(!page->isLoading()); }();
        return page;
    }

private slots:
    void initTestCase() {
        QVERIFY(server.listen());
        app.build(server);
    }
    void cleanupTestCase() { app.tearDown(); }
    void init() {
        kit = std::make_unique<KitWindow>();
        toasts = std::make_unique<RecordingToasts>();
        server.clearRequests();
        server.setReply("GET", "/channel/getChannelInfo/S1", FakeReply::ok(info()));
        server.setReply("GET", "/channelSon/getChannelSonList/S1/text", FakeReply::ok(textChannels()));
        for (const auto *path : {"/channel/updateChannel", "/channel/updateIsPublic", "/channel/updateDefaultChannel",
                                 "/channel/updateDefaultWelcomeChannel", "/channel/updateDefault"})
            server.setReply("POST", path, FakeReply::ok());
    }
    void cleanup() {
        toasts.reset();
        kit.reset();
    }

    void showsTheLoadedServer() {
        auto page = loadedPage();
        QCOMPARE(page->nameField()->text(), QStringLiteral("柯沃开黑官方"));
        QVERIFY(!page->saveBar()->isBarVisible());
        QCOMPARE(page->inviteIdLabel()->text(), QStringLiteral("820001"));
        QVERIFY(!page->publicSwitch()->isChecked());
        QCOMPARE(page->defaultChannelField()->value(), std::optional<QString>("c1"));
        QCOMPARE(page->defaultChannelField()->count(), 2);
        QCOMPARE(page->noticeField()->value(), std::optional<QString>("all"));
        QCOMPARE(page->swatches().size(), 2);
        QCOMPARE(page->previewCard()->content().icon, QStringLiteral("http://127.0.0.1:9/icon.png"));
        // The preview follows the name as it is typed.
        page->nameField()->setText("新名字");
        QCOMPARE(page->previewCard()->content().name, QStringLiteral("新名字"));
    }

    // The card colours are the small preset swatches; a click on one chooses it and rings it.
    void colourSwatchesChooseTheCardColours() {
        auto page = loadedPage();
        page->resize(1000, 1600);
        page->show();
        QCOMPARE(page->swatches().size(), 2);
        QWidget *second = page->swatches().at(1);
        QTRY_VERIFY(second->isVisible());
        for (QWidget *swatch : page->swatches())
            QCOMPARE(swatch->size(), QSize(14, 14));
        // A swatch's tip names its colours, not the preset's id.
        QCOMPARE(page->swatches().at(0)->toolTip(), QStringLiteral("#4E54C8 → #8F94FB"));
        QCOMPARE(page->swatches().at(1)->toolTip(), QStringLiteral("#11998E → #38EF7D"));
        QTest::mouseClick(second, Qt::LeftButton);
        QCOMPARE(page->record()->backgroundColorId, std::optional<QString>("p2"));
        QCOMPARE(page->previewCard()->content().colors, (QStringList{"FF11998E", "FF38EF7D"}));
        QVERIFY(page->saveBar()->isBarVisible());
        auto *first = qobject_cast<ColorPresetItem *>(page->swatches().at(0));
        auto *chosen = qobject_cast<ColorPresetItem *>(second);
        QVERIFY(first && chosen);
        QVERIFY(chosen->isSelected());
        QVERIFY(!first->isSelected());
    }

    // The server's icon and cover are each handed to their tile and to the preview card at the size that view
    // shows them (the card's cover band is 120 high, its icon disc 72 across), never whole; each view shows them.
    void picturesAreHeldAtTheSizeEachViewShowsThem_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("tileName");
        QTest::addColumn<bool>("cover");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("icon") << "iconPreview"
                              << "serverIconTile" << false << QColor(Qt::darkGreen);
        QTest::newRow("cover") << "backgroundPreview"
                               << "serverCoverTile" << true << QColor(Qt::darkBlue);
    }
    void picturesAreHeldAtTheSizeEachViewShowsThem() {
        QFETCH(QString, field);
        QFETCH(QString, tileName);
        QFETCH(bool, cover);
        QFETCH(QColor, colour);
        const QString path = "/pictures/" + field + ".png";
        server.setReply("GET", path, FakeReply::raw(pngBytes({3000, 2000}, colour), 200, "image/png"));
        const QUrl address(server.origin() + path);
        const DeliveredSizes delivered(app.services->images, address);
        QJsonObject reply = info();
        reply[field] = address.toString();
        server.setReply("GET", "/channel/getChannelInfo/S1", FakeReply::ok(reply));
        auto page = loadedPage();
        page->resize(1000, 1600);
        page->show();
        auto *tile = page->findChild<QWidget *>(tileName);
        QVERIFY(tile);
        ChannelPreviewCard *card = page->previewCard();
        QTRY_COMPARE(tile->grab().toImage().pixelColor(tile->rect().center()), colour);
        const QPoint inCard = cover ? QPoint(card->width() / 2, 60) : QPoint(56, 120);
        QTRY_COMPARE(card->grab().toImage().pixelColor(inCard), colour);

        const qreal dpr = tile->devicePixelRatioF();
        const auto pixels = [dpr](QSize box) { return QSize(qCeil(box.width() * dpr), qCeil(box.height() * dpr)); };
        const QSize inPreview = cover ? QSize(card->width(), 120) : QSize(72, 72);
        QList<QSize> expected{pixels(tile->size()), pixels(inPreview)};
        QList<QSize> sizes = delivered.sizes();
        const auto byArea = [](QSize a, QSize b) { return a.width() * a.height() < b.width() * b.height(); };
        std::sort(expected.begin(), expected.end(), byArea);
        std::sort(sizes.begin(), sizes.end(), byArea);
        sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
        QCOMPARE(sizes, expected);
    }

    // Either load failing shows the failure with "重试" and nothing to edit or save; "重试" brings the server.
    void loadFailureOffersRetryAndNothingToSave_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("the server's record") << "/channel/getChannelInfo/S1";
        QTest::newRow("its text channels") << "/channelSon/getChannelSonList/S1/text";
    }
    void loadFailureOffersRetryAndNothingToSave() {
        QFETCH(QString, path);
        const FakeReply good = path.startsWith("/channel/") ? FakeReply::ok(info()) : FakeReply::ok(textChannels());
        server.setReply("GET", path, FakeReply::fail(500, "服务器繁忙"));
        auto page = std::make_unique<BasicSettingsPage>(app.channels(), "S1", kit->window.get());
        page->resize(1000, 800);
        page->show();
        QTRY_VERIFY(page->loadError() && page->loadError()->isVisible());
        QVERIFY(!page->isLoading());
        QVERIFY(!page->nameField()->isVisible());
        QVERIFY(!page->publicSwitch()->isVisible());
        QCOMPARE(page->loadError()->textLabel()->text(), QStringLiteral("加载失败"));
        // Nothing to save over the server's card, whatever reaches the form.
        page->nameField()->setText("Z");
        page->save();
        page->setPublic(true);
        page->chooseNotice("at");
        QVERIFY(!page->saveBar()->isBarVisible());
        QVERIFY(!page->isSaving());
        for (const RecordedRequest &request : server.requests())
            QVERIFY2(request.method == QLatin1String("GET"), qPrintable(request.path));

        server.setReply("GET", path, good);
        QVERIFY(clickWhereShown(page->loadError()->retryButton(), page->loadError()->retryButton()->rect().center()));
        QTRY_VERIFY(page->nameField()->isVisible());
        QVERIFY(!page->loadError()->isVisible());
        QCOMPARE(page->nameField()->text(), QStringLiteral("柯沃开黑官方"));
        QCOMPARE(page->defaultChannelField()->count(), 2);
        QVERIFY(!page->saveBar()->isBarVisible());
    }

    void saveBarShowsOnlyWhileTheCardDiffers() {
        auto page = loadedPage();
        page->nameField()->setText("柯沃");
        QVERIFY(page->saveBar()->isBarVisible());
        page->nameField()->setText("柯沃开黑官方");
        QVERIFY(!page->saveBar()->isBarVisible());
        page->chooseColor("p2");
        QVERIFY(page->isChanged());
        QCOMPARE(page->previewCard()->content().colors, (QStringList{"FF11998E", "FF38EF7D"}));
        page->chooseColor("p1");
        QVERIFY(!page->isChanged());
        // A picked picture counts until reset puts the stored one back.
        page->takeIcon({{"previewPath", "http://127.0.0.1:9/new.png"}, {"savePath", "/img/new.png"}});
        QVERIFY(page->isChanged());
        page->reset();
        QVERIFY(!page->isChanged());
        QCOMPARE(page->record()->iconPreview, std::optional<QString>("http://127.0.0.1:9/icon.png"));
    }

    void saveSendsTheStoredPathsAndKeepsThePreview() {
        auto page = loadedPage();
        page->nameField()->setText(" 新名字 ");
        page->takeCover({{"previewPath", "http://127.0.0.1:9/new.png"}, {"savePath", "/img/new.png"}});
        page->chooseColor("p2");
        page->save();
        QTRY_VERIFY(!page->isSaving());
        const auto body = server.lastRequest("/channel/updateChannel")->json().toObject();
        QCOMPARE(body.value("channelId").toString(), QStringLiteral("S1"));
        QCOMPARE(body.value("name").toString(), QStringLiteral(" 新名字 "));
        QCOMPARE(body.value("icon").toString(), QStringLiteral("/img/icon.png"));
        QCOMPARE(body.value("background").toString(), QStringLiteral("/img/new.png"));
        QCOMPARE(body.value("backgroundColorId").toString(), QStringLiteral("p2"));
        QCOMPARE(body.value("introduce").toString(), QStringLiteral("[{\"insert\":\"欢迎\\n\"}]"));
        QCOMPARE(toasts->texts(ToastType::success), QStringList{"服务器设置已保存"});
        QVERIFY(!page->saveBar()->isBarVisible());
        QCOMPARE(page->previewCard()->content().cover, QStringLiteral("http://127.0.0.1:9/new.png"));
        // The saved values are the new reference: a reset keeps them.
        page->chooseColor("p1");
        page->reset();
        QCOMPARE(page->record()->backgroundColorId, std::optional<QString>("p2"));
    }

    // A blank name is refused before anything is sent; the edit and its save bar stay.
    void blankNameIsRefused_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("cleared") << QString();
        QTest::newRow("blanks only") << QStringLiteral("  \t ");
    }
    void blankNameIsRefused() {
        QFETCH(QString, typed);
        auto page = loadedPage();
        page->nameField()->setText(typed);
        QVERIFY(page->saveBar()->isBarVisible());
        page->save();
        QCOMPARE(toasts->texts(ToastType::error), QStringList{"服务器名称不能为空"});
        QVERIFY(!page->isSaving());
        QVERIFY(page->saveBar()->isBarVisible());
        QCOMPARE(page->nameField()->text(), typed);
        QCoreApplication::processEvents();
        QCOMPARE(server.requestCount("/channel/updateChannel"), 0);
        QVERIFY(toasts->texts(ToastType::success).isEmpty());
    }

    void failedSaveKeepsTheEdits() {
        server.setReply("POST", "/channel/updateChannel", FakeReply::fail(500, "名称已被使用"));
        auto page = loadedPage();
        page->nameField()->setText("柯沃");
        page->save();
        QTRY_VERIFY(!page->isSaving());
        // One failure, one toast: the page's words.
        QCOMPARE(toasts->texts(ToastType::error), QStringList{"保存失败，请重试"});
        QVERIFY(page->saveBar()->isBarVisible());
        QCOMPARE(page->nameField()->text(), QStringLiteral("柯沃"));
    }

    void immediateSettingsSendAtOnceAndRevertWhenRefused_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("chosen");
        QTest::addColumn<bool>("refused");
        const QList<std::tuple<const char *, const char *, QJsonValue>> controls{
            {"/channel/updateIsPublic", "isPublic", true},
            {"/channel/updateDefaultChannel", "defaultChannel", "c2"},
            {"/channel/updateDefaultWelcomeChannel", "defaultWelcomeChannel", "c2"},
            {"/channel/updateDefault", "defaultNotice", "at"}};
        for (const auto &[path, key, chosen] : controls) {
            QTest::addRow("%s accepted", key) << path << key << chosen << false;
            QTest::addRow("%s refused", key) << path << key << chosen << true;
        }
    }
    void immediateSettingsSendAtOnceAndRevertWhenRefused() {
        QFETCH(QString, path);
        QFETCH(QString, key);
        QFETCH(QJsonValue, chosen);
        QFETCH(bool, refused);
        if (refused)
            server.setReply("POST", path, FakeReply::fail(500, "无权限"));
        auto page = loadedPage();
        page->nameField()->setText("柯沃");
        const auto shown = [&]() -> QJsonValue {
            if (key == "isPublic")
                return page->publicSwitch()->isChecked();
            const DropdownField *field = key == "defaultChannel"          ? page->defaultChannelField()
                                         : key == "defaultWelcomeChannel" ? page->welcomeChannelField()
                                                                          : page->noticeField();
            return field->value().value_or(QString());
        };
        const QJsonValue before = shown();
        if (key == "isPublic")
            page->setPublic(true);
        else if (key == "defaultChannel")
            page->chooseDefaultChannel("c2");
        else if (key == "defaultWelcomeChannel")
            page->chooseWelcomeChannel("c2");
        else
            page->chooseNotice("at");
        QCOMPARE(shown(), chosen);
        QTRY_COMPARE(server.requestCount(path), 1);
        QCOMPARE(server.lastRequest(path)->json().toObject(), (QJsonObject{{"channelId", "S1"}, {key, chosen}}));
        QTRY_COMPARE(shown(), refused ? before : chosen);
        // The card's pending edit is untouched either way.
        QVERIFY(page->saveBar()->isBarVisible());
        page->reset();
        QCOMPARE(shown(), refused ? before : chosen);
    }

    // Scrolling the page in the signed-in window with the pointer resting on a drop-down: the page scrolls, the
    // setting keeps its value and nothing is sent.
    void wheelOverADropdownScrollsThePageAndSendsNothing_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("path");
        QTest::newRow("默认文字频道") << "defaultChannel"
                                      << "/channel/updateDefaultChannel";
        QTest::newRow("欢迎通知频道") << "welcomeChannel"
                                      << "/channel/updateDefaultWelcomeChannel";
        QTest::newRow("默认通知设定") << "notice"
                                      << "/channel/updateDefault";
    }
    void wheelOverADropdownScrollsThePageAndSendsNothing() {
        QFETCH(QString, field);
        QFETCH(QString, path);
        AppStyle::install(); // as the client's start-up does
        MainWindow window;
        window.resize(1280, 720);
        auto *page = new BasicSettingsPage(app.channels(), "S1");
        window.setScreen(page);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(!page->isLoading());
        DropdownField *dropdown = field == "defaultChannel"   ? page->defaultChannelField()
                                  : field == "welcomeChannel" ? page->welcomeChannelField()
                                                              : page->noticeField();
        QTRY_VERIFY(dropdown->isVisible());
        const std::optional<QString> value = dropdown->value();
        QVERIFY(value);
        QScrollArea *scroll = nullptr;
        for (QWidget *w = dropdown->parentWidget(); w && !scroll; w = w->parentWidget())
            scroll = qobject_cast<QScrollArea *>(w);
        QVERIFY(scroll);
        QScrollBar *bar = scroll->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        // Lying over the drop-down, with room left to scroll further down.
        bar->setValue(0);
        scroll->ensureWidgetVisible(dropdown, 0, 0);
        const int before = bar->value();
        QVERIFY(before < bar->maximum());
        QVERIFY(scroll->viewport()->rect().contains(
            QRect(dropdown->mapTo(scroll->viewport(), QPoint(0, 0)), dropdown->size())));

        const QPoint at = dropdown->mapTo(&window, dropdown->rect().center());
        test::wheelAt(&window, at, -120);
        test::wheelAt(&window, at, -120);
        QVERIFY(bar->value() > before);
        QCOMPARE(dropdown->value(), value);
        // A request sent now arrives after any the wheel would have sent.
        server.setReply("GET", "/test/settle", FakeReply::ok());
        startDetached([](ApiService *api) -> QCoro::Task<void> {
            auto settle = api->get(QStringLiteral("/test/settle"));
            co_await settle;
        }(&app.core->api));
        QTRY_COMPARE(server.requestCount("/test/settle"), 1);
        QCOMPARE(server.requestCount(path), 0);
    }

    void copyPutsThePublicNumberOnTheClipboard() {
        auto page = loadedPage();
        page->copyInviteId();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("820001"));
        QCOMPARE(toasts->texts(ToastType::success), QStringList{"频道ID已复制到剪贴板"});
    }
};

KIVO_TEST(TestBasicSettingsPage)
#include "test_basic_settings_page.moc"
