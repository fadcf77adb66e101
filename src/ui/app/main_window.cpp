#include "app/main_window.h"

#include "overlay/overlay_host.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWindow>

namespace kivo {

namespace {

constexpr int kGrip = MainWindow::kGripSize;

// An invisible strip on an edge or corner that starts the system's resize.
class EdgeGrip : public QWidget {
public:
    EdgeGrip(QWidget *parent, Qt::Edges edges) : QWidget(parent), m_edges(edges) {
        const bool horizontal = edges == Qt::LeftEdge || edges == Qt::RightEdge;
        const bool vertical = edges == Qt::TopEdge || edges == Qt::BottomEdge;
        if (horizontal)
            setCursor(Qt::SizeHorCursor);
        else if (vertical)
            setCursor(Qt::SizeVerCursor);
        else if (edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge))
            setCursor(Qt::SizeFDiagCursor);
        else
            setCursor(Qt::SizeBDiagCursor);
    }
    Qt::Edges edges() const { return m_edges; }

protected:
    void mousePressEvent(QMouseEvent *event) override {
        if (event->button() == Qt::LeftButton && window()->windowHandle())
            window()->windowHandle()->startSystemResize(m_edges);
    }

private:
    Qt::Edges m_edges;
};

} // namespace

MainWindow::MainWindow(QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("柯沃开黑"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_content = new QStackedWidget(this);
    layout->addWidget(m_content);
    for (Qt::Edges edges : {Qt::Edges(Qt::LeftEdge), Qt::Edges(Qt::RightEdge), Qt::Edges(Qt::TopEdge),
                            Qt::Edges(Qt::BottomEdge), Qt::TopEdge | Qt::LeftEdge, Qt::TopEdge | Qt::RightEdge,
                            Qt::BottomEdge | Qt::LeftEdge, Qt::BottomEdge | Qt::RightEdge})
        m_grips.append(new EdgeGrip(this, edges));
    m_overlay = new OverlayHost(this);
}

void MainWindow::setScreen(QWidget *screen) {
    while (m_content->count() > 0) {
        QWidget *old = m_content->widget(0);
        m_content->removeWidget(old);
        if (old != screen)
            old->deleteLater();
    }
    m_content->addWidget(screen);
    m_content->setCurrentWidget(screen);
    placeGrips();
}

void MainWindow::closeForExit() {
    m_closeAllowed = true;
    close();
}

void MainWindow::closeWindowOf(QWidget *widget) {
    QWidget *top = widget ? widget->window() : nullptr;
    if (auto *main = qobject_cast<MainWindow *>(top))
        main->closeForExit();
    else if (top)
        top->close();
}

void MainWindow::closeEvent(QCloseEvent *event) {
    if (m_closeAllowed) {
        event->accept();
        return;
    }
    // The system's close (Alt+F4, the taskbar) asks the way the title bar's close button does.
    event->ignore();
    pressClose();
}

void MainWindow::pressClose() {
    if (m_closePress)
        m_closePress();
}

void MainWindow::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    placeGrips();
}

void MainWindow::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        placeGrips();
}

void MainWindow::placeGrips() {
    const int w = width();
    const int h = height();
    const bool resizable = !isMaximized() && !isFullScreen();
    for (QWidget *widget : m_grips) {
        auto *grip = static_cast<EdgeGrip *>(widget);
        const Qt::Edges e = grip->edges();
        const int x = e & Qt::LeftEdge ? 0 : (e & Qt::RightEdge ? w - kGrip : kGrip);
        const int y = e & Qt::TopEdge ? 0 : (e & Qt::BottomEdge ? h - kGrip : kGrip);
        const int gw = (e & (Qt::LeftEdge | Qt::RightEdge)) ? kGrip : w - 2 * kGrip;
        const int gh = (e & (Qt::TopEdge | Qt::BottomEdge)) ? kGrip : h - 2 * kGrip;
        grip->setGeometry(x, y, gw, gh);
        grip->setVisible(resizable);
        grip->raise();
    }
    m_overlay->raise();
}

} // namespace kivo
