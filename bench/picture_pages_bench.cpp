// Hostile pictures as the pages show them: the member's avatar is a 160-byte SVG that declares 40000 × 40000 and
// the profile banner a 5700 × 5700 PNG (130 MB decoded; with --banner svg the same SVG), served from a loopback
// server on its own thread. With the whole client in its main window against the development server, the personal
// settings page (avatar, profile card with banner) is opened once so both pictures are loaded, then left for another
// settings entry and opened again, three times. Prints the longest stall of the UI thread (gaps of a 1 ms heartbeat)
// over each switch until its pictures are shown, and how often the banner was downloaded.
// With --view preview, the server file preview is opened instead on the same PNG and then the same SVG, three
// times each, closed in between: the longest stall until the picture is shown, and the resident memory after.

#include "fake_api_server.h"
#include "median.h"
#include "resident_memory.h"
#include "stall_probe.h"
#include "ui/dev_server_window.h"

#include "cloud_server/server_manage/files/preview/file_preview.h"
#include "dialogs/overlay_dialog.h"
#include "frame/settings/settings_overlay.h"
#include "frame/title_bar/title_bar.h"
#include "images/image_loader.h"
#include "pages/account/personal_settings_page.h"
#include "pages/user/widgets/user_profile_card.h"
#include "views/user_avatar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QCommandLineParser>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace kivo;

namespace {

const QByteArray kHugeSvg = "<svg xmlns='http://www.w3.org/2000/svg' width='40000' height='40000' "
                            "viewBox='0 0 4 4'><rect width='4' height='4' fill='#3ba55c'/></svg>";

QByteArray bigPng() {
    QImage image(5700, 5700, QImage::Format_ARGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 5700, 5700);
    gradient.setColorAt(0, QColor(0x20, 0x60, 0xc0));
    gradient.setColorAt(1, QColor(0xe0, 0x90, 0x30));
    painter.fillRect(image.rect(), gradient);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG", 10);
    return bytes;
}

SettingsOverlay *openSettings(test::DevServerWindow &client) {
    auto *bar = client.window->findChild<TitleBar *>();
    if (!bar)
        return nullptr;
    QTest::mouseClick(bar->settingsButton(), Qt::LeftButton);
    for (OverlayDialog *dialog : OverlayDialog::openDialogs())
        if (auto *overlay = dialog->findChild<SettingsOverlay *>())
            return overlay;
    return nullptr;
}

// The personal page with its avatar and, once `bannerDelivered`, its banner on screen.
bool picturesShown(SettingsOverlay *overlay, bool bannerDelivered) {
    auto *page = qobject_cast<PersonalSettingsPage *>(overlay->currentPage());
    if (!page || page->isLoading() || !page->preview() || !bannerDelivered)
        return false;
    const auto avatars = page->findChildren<UserAvatar *>();
    return !avatars.isEmpty() && std::ranges::all_of(avatars, [](UserAvatar *a) { return a->isShowingPicture(); });
}

// The personal settings page opened once, then left and opened again three times.
int settingsRuns(test::DevServerWindow &client, const QString &origin, bool svgBanner) {
    int status = 0;
    const QUrl bannerUrl(origin + (svgBanner ? QStringLiteral("/u/huge.svg") : QStringLiteral("/u/banner.png")));
    const QJsonObject profile{{QStringLiteral("nickname"), QStringLiteral("大头像")},
                              {QStringLiteral("headPortrait"), origin + QStringLiteral("/u/huge.svg")},
                              {QStringLiteral("background"), bannerUrl.toString()},
                              {QStringLiteral("introduction"), QString()}};
    test::await(client.app.core->api.post(QStringLiteral("/user/saveInfo"), profile));
    test::await(client.app.core->user.updateUserInfo());

    bool bannerDelivered = false;
    QObject alive; // the connection ends before what it captures
    QObject::connect(&client.app.services->images, &ImageLoader::delivered, &alive,
                     [&](const QUrl &url, QSize) { bannerDelivered = bannerDelivered || url == bannerUrl; });
    SettingsOverlay *overlay = openSettings(client);
    if (!overlay || !QTest::qWaitFor([&] { return picturesShown(overlay, bannerDelivered); }, 120000)) {
        std::printf("the personal page never showed its pictures\n");
        status = 1;
    } else {
        std::vector<double> stalls;
        for (int run = 0; run < 3; ++run) {
            overlay->choose(QStringLiteral("安全与隐私"));
            QTest::qWait(200);
            StallProbe probe;
            probe.start();
            bannerDelivered = false;
            overlay->choose(QStringLiteral("个人设置"));
            const bool shown = QTest::qWaitFor([&] { return picturesShown(overlay, bannerDelivered); }, 120000);
            QTest::qWait(100); // the paint that follows
            probe.stop();
            stalls.push_back(shown ? probe.longestMs() : -1);
            std::printf("switch %d: longest UI stall %.1f ms (busy %.1f ms)%s\n", run + 1, probe.longestMs(),
                        probe.longestBusyMs(), shown ? "" : ", pictures never shown");
        }
        std::printf("page switch with a 40000² SVG avatar and a %s banner: longest UI stall median %.1f ms, "
                    "worst %.1f ms\n",
                    svgBanner ? "40000² SVG" : "5700² PNG", median(stalls),
                    *std::max_element(stalls.begin(), stalls.end()));
    }
    return status;
}

// The file preview opened on each picture three times over the main window, closed in between.
int previewRuns(test::DevServerWindow &client, const QString &origin) {
    int status = 0;
    for (const QString &path : {QStringLiteral("/u/banner.png"), QStringLiteral("/u/huge.svg")}) {
        std::vector<double> stalls;
        double resident = 0;
        for (int run = 0; run < 3; ++run) {
            QTest::qWait(200);
            StallProbe probe;
            probe.start();
            QPointer<cloud::FilePreview> preview = cloud::FilePreview::show(
                client.window.get(), client.app.services->images, path.mid(3), cloud::FileType::image, origin + path);
            const bool shown = QTest::qWaitFor(
                [&] { return !preview || preview->view() != cloud::FilePreview::View::loading; }, 120000);
            QTest::qWait(100); // the paint that follows
            probe.stop();
            const bool picture = shown && preview && preview->view() == cloud::FilePreview::View::picture;
            stalls.push_back(picture ? probe.longestMs() : -1);
            resident = std::max(resident, residentMb());
            std::printf("preview %s %d: longest UI stall %.1f ms (busy %.1f ms), resident %.0f MB%s\n",
                        qPrintable(path), run + 1, probe.longestMs(), probe.longestBusyMs(), residentMb(),
                        picture ? "" : ", picture never shown");
            status = picture ? status : 1;
            if (preview)
                preview->close();
            if (!QTest::qWaitFor([&] { return OverlayDialog::openDialogs().isEmpty(); }, 10000))
                status = 1;
        }
        std::printf("file preview of %s: longest UI stall median %.1f ms, worst %.1f ms, resident at most %.0f MB\n",
                    path.endsWith(QLatin1String(".svg")) ? "a 40000² SVG" : "a 5700² PNG", median(stalls),
                    *std::max_element(stalls.begin(), stalls.end()), resident);
    }
    return status;
}

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption bannerOption(QStringLiteral("banner"), QStringLiteral("The banner: png or svg."),
                                    QStringLiteral("kind"), QStringLiteral("png"));
    parser.addOption(bannerOption);
    QCommandLineOption viewOption(QStringLiteral("view"), QStringLiteral("The view: settings or preview."),
                                  QStringLiteral("view"), QStringLiteral("settings"));
    parser.addOption(viewOption);
    parser.process(app);
    const bool svgBanner = parser.value(bannerOption) == QLatin1String("svg");
    const bool preview = parser.value(viewOption) == QLatin1String("preview");

    QThread serverThread;
    serverThread.start();
    QObject anchor;
    anchor.moveToThread(&serverThread);
    test::FakeApiServer *pictures = nullptr;
    QString origin;
    const QByteArray png = bigPng();
    QMetaObject::invokeMethod(
        &anchor,
        [&] {
            pictures = new test::FakeApiServer;
            pictures->setReply("GET", "/u/huge.svg", test::FakeReply::raw(kHugeSvg, 200, "image/svg+xml"));
            pictures->setReply("GET", "/u/banner.png", test::FakeReply::raw(png, 200, "image/png"));
            pictures->listen();
            origin = pictures->origin();
        },
        Qt::BlockingQueuedConnection);
    std::printf("banner: %.1f MB encoded\n", double(png.size()) / 1e6);

    int status = 0;
    {
        test::DevServerWindow client;
        if (!client.start())
            return 1;
        client.router->go(QStringLiteral("/friend/friend-info/online"));
        std::printf("resident before: %.0f MB\n", residentMb());
        status = preview ? previewRuns(client, origin) : settingsRuns(client, origin, svgBanner);
        int downloads = 0;
        QMetaObject::invokeMethod(
            pictures, [&] { downloads = pictures->requestCount(QStringLiteral("/u/banner.png")); },
            Qt::BlockingQueuedConnection);
        std::printf("banner downloaded %d times\n", downloads);
        for (OverlayDialog *dialog : OverlayDialog::openDialogs())
            dialog->close();
        client.stop();
    }
    QMetaObject::invokeMethod(
        pictures, [pictures] { delete pictures; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    return status;
}
