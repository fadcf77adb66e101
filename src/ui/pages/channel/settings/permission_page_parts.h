#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QScrollArea;

namespace kivo::permission_page_parts {

// A one-pixel line in the divider colour.
class DividerLine : public QWidget {
    Q_OBJECT
public:
    DividerLine(Qt::Orientation orientation, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A frameless vertical scroll area whose content takes its width.
QScrollArea *scrolling(QWidget *parent);
QLabel *label(const QString &text, int size, bool bold, QWidget *parent);
// The style of texts in the body colour at half strength.
QString halfStrength();

} // namespace kivo::permission_page_parts
