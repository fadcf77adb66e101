#include "pages/channel/widgets/join_channel/join_channel_parts.h"

#include "controls/close_button.h"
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
    auto *close = new CloseButton(CloseButton::panel(), std::move(onClose), parent);
    close->setObjectName(QStringLiteral("joinChannelCloseButton"));
    row->addWidget(label);
    row->addStretch();
    row->addWidget(close);
    return row;
}

QWidget *divider(QWidget *parent, Qt::Orientation orientation) { return new Divider(parent, orientation); }

} // namespace kivo::join_channel
