#include "routes/frame_shell.h"

#include "services/app_exit_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

namespace kivo {

namespace {

FrameShell::PartFactory &menuFactory() {
    static FrameShell::PartFactory factory;
    return factory;
}

FrameShell::PartFactory &titleBarFactory() {
    static FrameShell::PartFactory factory;
    return factory;
}

// Until the side menu exists: a narrow strip that names the current path's area.
class MenuStandIn : public QLabel {
public:
    explicit MenuStandIn(FrameShell *frame) : QLabel(frame) {
        setObjectName(QStringLiteral("Menu"));
        setFixedWidth(72);
        setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        setMargin(12);
        setText(QStringLiteral("Menu"));
    }
};

// Until the title bar exists: drag to move, double click to maximise, and the close button.
class TitleBarStandIn : public QWidget {
public:
    explicit TitleBarStandIn(QWidget *parent) : QWidget(parent) {
        setObjectName(QStringLiteral("TitleBar"));
        setFixedHeight(32);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(8, 0, 0, 0);
        layout->addStretch();
        auto *minimise = new QToolButton(this);
        minimise->setText(QStringLiteral("—"));
        minimise->setToolTip(QStringLiteral("最小化"));
        minimise->setAutoRaise(true);
        connect(minimise, &QToolButton::clicked, this, [this] { window()->showMinimized(); });
        auto *close = new QToolButton(this);
        close->setObjectName(QStringLiteral("closeButton"));
        close->setText(QStringLiteral("✕"));
        close->setToolTip(QStringLiteral("关闭"));
        close->setAutoRaise(true);
        close->setCursor(Qt::PointingHandCursor);
        connect(close, &QToolButton::clicked, this, [] { AppExitService::instance().handleClosePress(); });
        layout->addWidget(minimise);
        layout->addWidget(close);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override {
        if (event->button() == Qt::LeftButton && window()->windowHandle())
            window()->windowHandle()->startSystemMove();
    }
    void mouseDoubleClickEvent(QMouseEvent *) override {
        window()->isMaximized() ? window()->showNormal() : window()->showMaximized();
    }
};

} // namespace

FrameShell::FrameShell(QWidget *parent) : RouteShell(parent) {
    setObjectName(QStringLiteral("frameShell"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    QWidget *menu = menuFactory() ? menuFactory()(this) : new MenuStandIn(this);
    row->addWidget(menu);
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QWidget *titleBar = titleBarFactory() ? titleBarFactory()(this) : new TitleBarStandIn(this);
    column->addWidget(titleBar);
    column->addWidget(outlet(), 1);
    row->addLayout(column, 1);
}

void FrameShell::setMenuFactory(PartFactory factory) { menuFactory() = std::move(factory); }

void FrameShell::setTitleBarFactory(PartFactory factory) { titleBarFactory() = std::move(factory); }

} // namespace kivo
