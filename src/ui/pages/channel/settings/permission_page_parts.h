#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QTabBar;

namespace kivo::permission_page_parts {

// A one-pixel line in the divider colour.
class DividerLine : public QWidget {
    Q_OBJECT
public:
    DividerLine(Qt::Orientation orientation, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
};

QLabel *label(const QString &text, int size, bool bold, QWidget *parent);
// The style of texts in the body colour at half strength.
QString halfStrength();
// Replaces the bar's tabs. A bar changed while hidden does not ask its layout for room again, so
// this does: otherwise it keeps the size it had with the old tabs (none at first).
void setTabTitles(QTabBar *tabs, const QStringList &titles);

} // namespace kivo::permission_page_parts
