#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace kivo {

class ElidedLabel;
class ThemedIcon;

// The title row of a server's pages: icon, title and a subtitle cut to the row, over a divider line.
class CloudServerPageTitle : public QWidget {
    Q_OBJECT
public:
    static constexpr int kIconSize = 18;

    // `icon`: a name of the icon font.
    CloudServerPageTitle(const QString &title, const QString &subtitle, const QString &icon, QWidget *parent = nullptr);

    QString title() const;
    QString subtitle() const;
    QString icon() const;
    // The subtitle as shown, cut with an ellipsis when the row is too narrow.
    QString shownSubtitle() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ThemedIcon *m_icon;
    QLabel *m_title;
    ElidedLabel *m_subtitle;
};

} // namespace kivo
