#include "test_registry.h"

#include "theme/app_theme.h"
#include "widgets/safe_html_view.h"

#include <QDir>
#include <QImage>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>

using namespace kivo;

class TestSafeHtmlView : public QObject {
    Q_OBJECT

private slots:
    void picturesAreNeverLoaded_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("file address") << 0;
        QTest::newRow("absolute path") << 1;
        QTest::newRow("relative to the working folder") << 2;
    }
    void picturesAreNeverLoaded() {
        QFETCH(int, kind);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("big.png"));
        QImage image(400, 400, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(file));

        const QString previousFolder = QDir::currentPath();
        QDir::setCurrent(dir.path());
        const auto restore = qScopeGuard([&] { QDir::setCurrent(previousFolder); });
        SafeHtmlView view;
        const QString source = kind == 0 ? QUrl::fromLocalFile(file).toString()
                               : kind == 1 ? file
                                           : QStringLiteral("big.png");
        view.setHtmlContent(QStringLiteral("<p>a</p><img src=\"%1\">").arg(source));
        view.resize(800, 600);
        view.document()->setTextWidth(800);
        QVERIFY(view.document()->size().height() < 400);
        QVERIFY(!view.loadResource(QTextDocument::ImageResource, QUrl::fromLocalFile(file)).isValid());
    }

    void onlyWebLinksOpen_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << "https://127.0.0.1/help" << true;
        QTest::newRow("http") << "http://127.0.0.1:8787/" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("UNC") << "file://server/share/x.exe" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("relative") << "other.html" << false;
        QTest::newRow("custom scheme") << "kivo://room/1" << false;
    }
    void onlyWebLinksOpen() {
        QFETCH(QString, link);
        QFETCH(bool, opens);
        SafeHtmlView view;
        QList<QUrl> opened;
        view.setLinkOpener([&](const QUrl &url) { opened.append(url); });
        view.setHtmlContent(QStringLiteral("<a href=\"%1\">x</a>").arg(link));
        emit view.anchorClicked(QUrl(link));
        QCOMPARE(opened.size(), opens ? 1 : 0);
        // The view itself never navigates away from the content.
        QVERIFY(view.toPlainText().contains(QLatin1Char('x')));
        QVERIFY(view.source().isEmpty());
    }

    void aFixedThemeUsesItsHtmlStyles() {
        SafeHtmlView view;
        view.setFixedTheme(ThemeType::dark);
        view.setHtmlContent(QStringLiteral("<p>x</p>"));
        QCOMPARE(view.document()->defaultStyleSheet(),
                 AppTheme::htmlContentStyleSheet(AppTheme::getThemeData(ThemeType::dark)));
    }
};

KIVO_TEST(TestSafeHtmlView)
#include "test_safe_html_view.moc"
