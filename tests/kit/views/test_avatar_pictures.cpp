#include "test_registry.h"

#include "fake_api_server.h"
#include "images/image_loader.h"
#include "kit/images/hostile_pictures.h"
#include "kit/kit_fixture.h"
#include "test_helpers.h"
#include "theme/theme_helper.h"
#include "views/user_avatar.h"

#include <QTest>
#include <QtMath>

using namespace kivo;
using kivo::test::FakeApiServer;
using kivo::test::FakeReply;
using kivo::test::KitWindow;

// Avatars in the window, answered with hostile pictures: each ends on a small picture or the default icon, and no
// picture handed to it is larger than it is shown.
class TestAvatarPictures : public QObject {
    Q_OBJECT

    std::unique_ptr<KitWindow> kit;
    std::unique_ptr<FakeApiServer> server;
    std::unique_ptr<ImageLoader> images;
    QList<QSize> delivered;

    static constexpr int kSide = 40;

    QSize shownPixels(const UserAvatar &avatar) const {
        const int side = qCeil(kSide * avatar.devicePixelRatioF());
        return {side, side};
    }
    void verifyDeliveredWithin(QSize box) const {
        for (const QSize size : delivered)
            QVERIFY2(size.width() <= box.width() && size.height() <= box.height(),
                     qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
    }

private slots:
    void init() {
        kit = std::make_unique<KitWindow>();
        server = std::make_unique<FakeApiServer>();
        QVERIFY(server->listen());
        images = std::make_unique<ImageLoader>();
        delivered.clear();
        connect(images.get(), &ImageLoader::delivered, this, [this](const QUrl &, QSize size) { delivered << size; });
    }
    void cleanup() {
        images.reset();
        server.reset();
        kit.reset();
    }

    void hostilePictureShowsSmallOrTheDefault_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("shows");
        for (const test::HostilePicture &picture : test::hostilePictures())
            QTest::newRow(picture.name) << picture.path << picture.body << picture.shows;
    }
    void hostilePictureShowsSmallOrTheDefault() {
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(bool, shows);
        server->setReply("GET", path, FakeReply::raw(body, 200, "application/octet-stream"));
        auto *avatar = new UserAvatar(server->origin() + path, kSide, images.get(), kit->window.get());
        avatar->move(100, 100);
        avatar->show();
        QTRY_VERIFY(!avatar->isLoading());
        QCOMPARE(avatar->isShowingPicture(), shows);
        const QImage shot = avatar->grab().toImage();
        const QColor centre = shot.pixelColor(kSide / 2, kSide / 2);
        QCOMPARE(centre.rgb() != ThemeHelper::cardColor().rgb(), shows); // the picture, or the default circle
        QVERIFY(!delivered.isEmpty() || !shows);
        verifyDeliveredWithin(shownPixels(*avatar));
    }

    // A list of avatars, each its own address of the same 40000 x 40000 document: every one ends on its picture.
    void manyHugePicturesAtOnce() {
        QList<UserAvatar *> avatars;
        for (int n = 0; n < 40; ++n) {
            const QString path = QStringLiteral("/p/huge-%1.png").arg(n);
            server->setReply("GET", path, FakeReply::raw(test::hostile::hugeSvg(), 200, "image/png"));
            auto *avatar = new UserAvatar(server->origin() + path, kSide, images.get(), kit->window.get());
            avatar->move((n % 20) * (kSide + 4), (n / 20) * (kSide + 4));
            avatar->show();
            avatars << avatar;
        }
        for (UserAvatar *avatar : avatars)
            QTRY_VERIFY(avatar->isShowingPicture());
        QCOMPARE(delivered.size(), avatars.size());
        verifyDeliveredWithin(shownPixels(*avatars.first()));
    }
};

KIVO_TEST(TestAvatarPictures)
#include "test_avatar_pictures.moc"
