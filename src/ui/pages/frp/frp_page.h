#pragma once

#include <QList>
#include <QScrollArea>

class QAbstractButton;
class QLabel;

namespace kivo {

// A static page on playing over an FRP relay compared with direct P2P connections. It loads and
// sends nothing; its only button does nothing.
class FrpPage : public QScrollArea {
    Q_OBJECT
public:
    explicit FrpPage(QWidget *parent = nullptr);

    QAbstractButton *startButton() const { return m_start; }
    // The questions' headers, in order; a click opens or closes that answer alone.
    QList<QAbstractButton *> faqHeaders() const { return m_faqHeaders; }
    QList<QWidget *> faqAnswers() const { return m_faqAnswers; }
    // The castle, network and diagram pictures, in page order.
    QList<QLabel *> pictures() const { return m_pictures; }

private:
    QAbstractButton *m_start = nullptr;
    QList<QAbstractButton *> m_faqHeaders;
    QList<QWidget *> m_faqAnswers;
    QList<QLabel *> m_pictures;
};

} // namespace kivo
