#include "test_helpers.h"
#include "test_registry.h"

#include "services/preferences.h"
#include "style/app_style.h"
#include "style/icon_font.h"
#include "style/style_painter.h"
#include "theme/text_theme.h"
#include "theme/theme_data.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"
#include "utils/string_utils.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace kivo;

namespace {
// A role name drawn in a two-colour gradient, as member lists show it.
class GradientName final : public QWidget {
public:
    explicit GradientName(QWidget *parent) : QWidget(parent) { setFixedSize(120, 24); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        StylePainter::drawText(p, rect(), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("管理员 Admin"),
                               StringUtils::createGradientTextStyle(QStringLiteral("#FF0000FF,#0000FFFF")));
    }
};

struct SamplePage {
    QWidget page;
    QWidget *card = nullptr;
    QPushButton *confirm = nullptr;

    SamplePage() {
        page.setObjectName(QStringLiteral("samplePage"));
        AppStyle::setSurface(&page, AppStyle::Surface::page);
        auto *outer = new QVBoxLayout(&page);
        outer->setContentsMargins(24, 24, 24, 24);

        card = new QWidget(&page);
        AppStyle::setSurface(card, AppStyle::Surface::card);
        auto *column = new QVBoxLayout(card);
        column->setContentsMargins(16, 16, 16, 16);
        auto *title = new QLabel(QStringLiteral("房间设置"), card);
        title->setFont(ThemeHelper::textStyles().titleLarge.font());
        auto *hint = new QLabel(QStringLiteral("修改后立即生效"), card);
        AppStyle::setTextRole(hint, AppStyle::TextRole::secondary);
        auto *name = new QLineEdit(card);
        name->setPlaceholderText(QStringLiteral("请输入房间名称"));
        auto *list = new QListWidget(card);
        for (const QString &item :
             {QStringLiteral("我的世界"), QStringLiteral("泰拉瑞亚"), QStringLiteral("饥荒联机版")})
            list->addItem(new QListWidgetItem(IconFont::icon(QStringLiteral("sports_esports_outlined")), item));
        list->setCurrentRow(1);
        list->setFixedHeight(96);
        auto *progress = new QProgressBar(card);
        progress->setValue(40);
        progress->setTextVisible(false);
        progress->setFixedHeight(6);
        auto *buttons = new QHBoxLayout;
        auto *cancel = new QPushButton(QStringLiteral("取消"), card);
        AppStyle::setButtonRole(cancel, AppStyle::ButtonRole::text);
        confirm = new QPushButton(QStringLiteral("确定"), card);
        AppStyle::setButtonRole(confirm, AppStyle::ButtonRole::primary);
        buttons->addWidget(new GradientName(card));
        buttons->addStretch();
        buttons->addWidget(cancel);
        buttons->addWidget(confirm);
        for (QWidget *w : {static_cast<QWidget *>(title), static_cast<QWidget *>(hint), static_cast<QWidget *>(name),
                           static_cast<QWidget *>(list), static_cast<QWidget *>(progress)})
            column->addWidget(w);
        column->addLayout(buttons);
        outer->addWidget(card);
        outer->addStretch();
        page.resize(480, 400);
    }
};

int differingPixels(const QImage &a, const QImage &b) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}
} // namespace

class TestThemeScreenshots : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void initTestCase() { AppStyle::install(); }
    void cleanupTestCase() {
        ThemeProvider::instance().setThemeType(ThemeType::dark);
        qApp->setStyleSheet({});
    }

    void samplePageInEachTheme() {
        SamplePage sample;
        sample.page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sample.page));

        const QString folder = kivo::test::buildPath(QStringLiteral("screenshots"));
        QVERIFY(QDir().mkpath(folder));

        struct Shot {
            ThemeType type;
            QString name;
            QImage image;
        };
        QList<Shot> shots{{ThemeType::dark, QStringLiteral("dark"), {}},
                          {ThemeType::light, QStringLiteral("light"), {}},
                          {ThemeType::cartoon, QStringLiteral("cartoon"), {}}};
        const QPoint pageSpot(4, 4);
        const QPoint cardSpot = sample.card->geometry().topLeft() + QPoint(sample.card->width() / 2, 6);
        const QPoint buttonSpot = sample.confirm->mapTo(&sample.page, QPoint(4, sample.confirm->height() / 2));

        for (Shot &shot : shots) {
            ThemeProvider::instance().setThemeType(shot.type);
            shot.image = sample.page.grab().toImage().convertToFormat(QImage::Format_RGB32);
            QVERIFY(shot.image.save(folder + QStringLiteral("/theme_%1.png").arg(shot.name)));
            const ThemeData &theme = ThemeHelper::theme();
            QCOMPARE(shot.image.pixelColor(pageSpot), theme.scaffoldBackgroundColor);
            QCOMPARE(shot.image.pixelColor(cardSpot), theme.cardColor);
            QCOMPARE(shot.image.pixelColor(buttonSpot), theme.colorScheme.primary);
        }

        // Dark differs from the light-based themes nearly everywhere; light and cartoon share their white cards.
        const int total = shots[0].image.width() * shots[0].image.height();
        QVERIFY(differingPixels(shots[0].image, shots[1].image) > total * 9 / 10);
        QVERIFY(differingPixels(shots[0].image, shots[2].image) > total * 9 / 10);
        const int lightVsCartoon = differingPixels(shots[1].image, shots[2].image);
        QVERIFY(lightVsCartoon > 0);
        QVERIFY(lightVsCartoon < total / 2);
        QCOMPARE(shots[1].image.pixelColor(cardSpot), shots[2].image.pixelColor(cardSpot));
    }
};

KIVO_TEST(TestThemeScreenshots)
#include "test_theme_screenshots.moc"
