#pragma once

#include <QWidget>

class QStackedWidget;

namespace kivo {

class OverlayHost;

// The main window: the page content with the overlay host lying over it.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);

    QStackedWidget *content() const { return m_content; }
    OverlayHost *overlayHost() const { return m_overlay; }

private:
    QStackedWidget *m_content = nullptr;
    OverlayHost *m_overlay = nullptr;
};

} // namespace kivo
