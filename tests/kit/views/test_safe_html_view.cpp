#include "test_registry.h"

#include "theme/app_theme.h"
#include "views/safe_html_view.h"

#include <QDesktopServices>
#include <QDir>
#include <QImage>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

using namespace kivo;

namespace {

// Stands in for the system's browser.
class LinkRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened.append(url); }
};

} // namespace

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
        const QString source = kind == 0   ? QUrl::fromLocalFile(file).toString()
                               : kind == 1 ? file
                                           : QStringLiteral("big.png");
        view.setHtmlContent(QStringLiteral("<p>a</p><img src=\"%1\">").arg(source));
        view.resize(800, 600);
        view.document()->setTextWidth(800);
        QVERIFY(view.document()->size().height() < 400);
        QVERIFY(!view.loadResource(QTextDocument::ImageResource, QUrl::fromLocalFile(file)).isValid());
    }

    void linksAreNeverFollowed_data() {
        QTest::addColumn<QString>("link");
        QTest::newRow("https") << "https://127.0.0.1/help";
        QTest::newRow("http") << "http://127.0.0.1:8787/";
        QTest::newRow("file") << "file:///etc/passwd";
        QTest::newRow("relative") << "other.html";
        QTest::newRow("custom scheme") << "kivo://room/1";
    }
    void linksAreNeverFollowed() {
        QFETCH(QString, link);
        LinkRecorder browser;
        const QStringList schemes{"http", "https", "file", "kivo"};
        for (const QString &scheme : schemes)
            QDesktopServices::setUrlHandler(scheme, &browser, "open");
        const auto restore = qScopeGuard([&] {
            for (const QString &scheme : schemes)
                QDesktopServices::unsetUrlHandler(scheme);
        });
        SafeHtmlView view;
        int anchors = 0;
        connect(&view, &QTextBrowser::anchorClicked, &view, [&anchors] { ++anchors; });
        view.setHtmlContent(QStringLiteral("<p><a href=\"%1\">打开这个链接</a></p>").arg(link));
        view.resize(400, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        QTextCursor cursor(view.document());
        cursor.setPosition(2);
        const QPoint onLink = view.cursorRect(cursor).center();
        QVERIFY(!view.anchorAt(onLink).isEmpty());
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, onLink);
        view.setFocus();
        QTest::keyClick(&view, Qt::Key_Tab);
        QTest::keyClick(&view, Qt::Key_Return);
        QCoreApplication::processEvents();

        QCOMPARE(browser.opened, QList<QUrl>{});
        QCOMPARE(anchors, 0);
        QVERIFY(view.toPlainText().contains(QStringLiteral("打开这个链接")));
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
