#include "test_registry.h"

#include "style/icon_font.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace kivo;

namespace {
bool imageHasColour(const QImage &image, QRgb rgb) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() > 200 && (image.pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF))
                return true;
    return false;
}
} // namespace

// Runs in a process of its own (one class per run), so the icons drawn here are the first ones.
class TestIconDrawing : public QObject {
    Q_OBJECT
private slots:
    // Icons drawn beside text that is already laid out leave the font database alone: a font added to it
    // empties Qt's font caches, and the text's faces would be read from their files again.
    void iconsBesideTextLeaveTheFontsAlone() {
        QWidget window;
        auto *row = new QHBoxLayout(&window);
        row->addWidget(new QLabel(QStringLiteral("柯沃开黑")));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QSignalSpy fontsChanged(qApp, &QGuiApplication::fontDatabaseChanged);
        auto *icon = new QLabel;
        icon->setPixmap(IconFont::pixmap(QStringLiteral("home"), 24, Qt::red));
        row->addWidget(icon);
        QTRY_VERIFY(imageHasColour(window.grab().toImage(), qRgb(255, 0, 0)));
        QVERIFY(imageHasColour(IconFont::icon(QStringLiteral("close"), 24, Qt::red).pixmap(24, 24).toImage(),
                               qRgb(255, 0, 0)));
        QCOMPARE(fontsChanged.count(), 0);
    }
};

KIVO_TEST(TestIconDrawing)
#include "test_icon_drawing.moc"
