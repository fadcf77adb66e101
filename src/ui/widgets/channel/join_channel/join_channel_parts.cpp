#include "widgets/channel/join_channel/join_channel_parts.h"

#include "style/icon_font.h"
#include "theme/theme_helper.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace kivo::join_channel {

namespace {

class Divider : public QWidget {
public:
    Divider(QWidget *parent, Qt::Orientation orientation) : QWidget(parent) {
        if (orientation == Qt::Horizontal)
            setFixedHeight(1);
        else
            setFixedWidth(1);
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), ThemeHelper::dividerColor()); }
};

} // namespace

QHBoxLayout *titleRow(const QString &title, std::function<void()> onClose, QWidget *parent) {
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(title, parent);
    label->setObjectName(QStringLiteral("joinChannelTitle"));
    QFont font = label->font();
    font.setPixelSize(18);
    font.setBold(true);
    label->setFont(font);
    auto *close = new QToolButton(parent);
    close->setObjectName(QStringLiteral("joinChannelCloseButton"));
    close->setIcon(IconFont::icon(QStringLiteral("close"), 20));
    close->setIconSize(QSize(20, 20));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    QObject::connect(close, &QToolButton::clicked, parent, std::move(onClose));
    row->addWidget(label);
    row->addStretch();
    row->addWidget(close);
    return row;
}

QWidget *divider(QWidget *parent, Qt::Orientation orientation) { return new Divider(parent, orientation); }

} // namespace kivo::join_channel
