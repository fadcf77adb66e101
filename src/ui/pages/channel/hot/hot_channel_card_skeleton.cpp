#include "pages/channel/hot/hot_channel_card_skeleton.h"

#include "pages/channel/hot/hot_channel_page.h"
#include "theme/theme_helper.h"
#include "views/wrap_layout.h"

#include <QPainter>

namespace kivo {

namespace {

// One card's outline: the cover, the icon circle, the name, the tags, the introduction and the counts.
class PlaceholderCard : public QWidget {
public:
    explicit PlaceholderCard(QWidget *parent) : QWidget(parent) {
        setFixedSize(HotChannelPage::kCardWidth, HotChannelPage::kCardHeight);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(ThemeHelper::cardColor());
        p.drawRoundedRect(QRectF(rect()), 8, 8);
        const QColor light = ThemeHelper::withOpacity(ThemeHelper::dividerColor(), 0.12);
        const QColor strong = ThemeHelper::withOpacity(ThemeHelper::dividerColor(), 0.18);
        const qreal w = width();
        auto block = [&p](const QColor &color, const QRectF &box, qreal radius) {
            p.setBrush(color);
            p.drawRoundedRect(box, radius, radius);
        };
        block(light, QRectF(0, 0, w, 120), 8);
        p.setBrush(strong);
        p.drawEllipse(QRectF(16, 80, 80, 80));
        block(strong, QRectF(16, 168, w * 0.5, 18), 4);
        block(light, QRectF(16, 196, 40, 16), 4);
        block(light, QRectF(62, 196, 40, 16), 4);
        block(light, QRectF(16, 224, w - 32, 12), 4);
        block(light, QRectF(16, 244, w - 80, 12), 4);
        block(strong, QRectF(16, height() - 30, 80, 14), 4);
        block(strong, QRectF(w - 86, height() - 30, 70, 14), 4);
    }
};

} // namespace

HotChannelCardSkeleton::HotChannelCardSkeleton(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("hotChannelCardSkeleton"));
    auto *wrap = new WrapLayout(HotChannelPage::kCardSpacing, this);
    for (int i = 0; i < 3; ++i)
        wrap->addWidget(new PlaceholderCard(this));
}

} // namespace kivo
