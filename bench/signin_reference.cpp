#include "app/startup_probe.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

// The floor under the client's first paint: the sign-in screen's texts in their sizes and weights, in the
// client's font families, beside its picture at half opacity over the hero colour, with Qt Widgets alone.
// None of the client's code, libraries, style sheets or services.
namespace {

class PicturePanel : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(0x0A, 0x0E, 0x1A));
        QImageReader reader(QStringLiteral(KIVO_HERO_PICTURE_PATH));
        const QImage picture = reader.read();
        const QSize cover = picture.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        p.setOpacity(0.5);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(QPoint((width() - cover.width()) / 2, (height() - cover.height()) / 2), cover), picture);
    }
};

} // namespace

int main(int argc, char *argv[]) {
    kivo::StartupProbe::mark("main");
    QApplication app(argc, argv);
    kivo::StartupProbe::mark("application");
    QFont base = QApplication::font();
    base.setFamilies({QStringLiteral("Alibaba PuHuiTi"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("Noto Color Emoji"), QStringLiteral("Microsoft YaHei"), QStringLiteral("Arial"),
                      QStringLiteral("sans-serif")});
    base.setPixelSize(14);
    QApplication::setFont(base);

    QWidget window;
    window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    auto *row = new QHBoxLayout(&window);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new PicturePanel, 3);
    auto *form = new QWidget;
    row->addWidget(form, 2);
    auto *column = new QVBoxLayout(form);
    const struct {
        const char *text;
        int px;
        bool bold;
    } texts[] = {{"柯沃开黑", 22, true},
                 {"开黑，从未如此简单", 44, true},
                 {"与全球数百万玩家一起，享受你的游戏时光", 18, false},
                 {"欢迎回来", 28, true},
                 {"请输入手机号 请输入密码 登录 其他登录方式 手机登录", 14, false},
                 {"我已阅读并同意 用户协议 隐私政策", 12, false}};
    for (const auto &text : texts) {
        auto *label = new QLabel(QString::fromUtf8(text.text));
        QFont font = label->font();
        font.setPixelSize(text.px);
        font.setBold(text.bold);
        label->setFont(font);
        column->addWidget(label);
    }
    window.resize(1280, 720);
    kivo::StartupProbe::mark("built");
    kivo::StartupProbe::watch(&window);
    window.show();
    return QApplication::exec();
}
