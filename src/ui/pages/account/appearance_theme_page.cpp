#include "pages/account/appearance_theme_page.h"

#include "controls/key_press.h"
#include "controls/tap_area.h"
#include "pages/account/account_page_kit.h"
#include "style/icon_font.h"
#include "style/pixel_font.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/theme_choice_colors.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace kivo {

namespace {

struct Choice {
    QString title;
    QString description;
    QColor ThemeChoiceColors::*accent;
    QString icon;
};

const QList<Choice> &choices() {
    static const QList<Choice> list{{QStringLiteral("深色主题"), QStringLiteral("护眼舒适的暗色模式"),
                                     &ThemeChoiceColors::dark, QStringLiteral("nightlight_round")},
                                    {QStringLiteral("浅色主题"), QStringLiteral("构筑清爽的视觉体验"),
                                     &ThemeChoiceColors::light, QStringLiteral("wb_sunny")},
                                    {QStringLiteral("卡通主题"), QStringLiteral("色彩丰富的活泼风格"),
                                     &ThemeChoiceColors::cartoon, QStringLiteral("palette")},
                                    {QStringLiteral("跟随系统"), QStringLiteral("自动匹配系统主题设置"),
                                     &ThemeChoiceColors::system, QStringLiteral("sync")}};
    return list;
}

// One clickable theme row, painted whole so the marks follow the theme without style sheets.
class ThemeCard : public TapArea {
public:
    ThemeCard(const Choice &choice, std::function<void()> onClick, QWidget *parent)
        : TapArea(std::move(onClick), parent), m_choice(choice) {
        setObjectName(QStringLiteral("themeCard"));
        setAccessibleName(choice.title);
        setFixedHeight(76);
    }
    void setSelected(bool selected) {
        m_selected = selected;
        setProperty("selected", selected);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        p.setPen(m_selected ? QPen(ThemeHelper::primaryColor(), 2) : Qt::NoPen);
        p.setBrush(ThemeHelper::cardColor());
        p.drawRoundedRect(box, tokens::radius().large, tokens::radius().large);

        const QRectF circle(16, (height() - 40) / 2.0, 40, 40);
        p.setPen(Qt::NoPen);
        p.setBrush(tokens::themeChoice().*m_choice.accent);
        p.drawEllipse(circle);
        IconFont::paint(p, circle.adjusted(9, 9, -9, -9), m_choice.icon, ThemeHelper::onAccentColor());

        const qreal textLeft = circle.right() + 16;
        const QRectF textBox(textLeft, 16, width() - textLeft - 56, height() - 32);
        QFont title = pixelFont(font(), 16, false);
        title.setWeight(QFont::Medium);
        p.setFont(title);
        p.setPen(ThemeHelper::textColor());
        p.drawText(textBox, Qt::AlignLeft | Qt::AlignTop, m_choice.title);
        p.setFont(pixelFont(font(), 13, false));
        p.setPen(ThemeHelper::secondaryTextColor());
        p.drawText(textBox, Qt::AlignLeft | Qt::AlignBottom, m_choice.description);

        const QRectF mark(width() - 40, (height() - 20) / 2.0, 20, 20);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(m_selected ? ThemeHelper::primaryColor() : ThemeHelper::dividerColor(), 2));
        p.drawEllipse(mark);
        if (m_selected) {
            p.setPen(Qt::NoPen);
            p.setBrush(ThemeHelper::primaryColor());
            p.drawEllipse(mark.adjusted(5, 5, -5, -5));
        }
    }

private:
    Choice m_choice;
    bool m_selected = false;
};

} // namespace

AppearanceThemePage::AppearanceThemePage(ThemeProvider &provider, QWidget *parent)
    : QWidget(parent), m_provider(provider) {
    setObjectName(QStringLiteral("AppearanceThemePage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(32, 24, 32, 24);
    column->setSpacing(12);
    column->addWidget(account_kit::pageTitle(QStringLiteral("外观主题"), this));
    column->addSpacing(8);
    for (int i = 0; i < choices().size(); ++i) {
        auto *card = new ThemeCard(
            choices().at(i), [this, i] { choose(i); }, this);
        column->addWidget(card);
        m_cards.append(card);
    }
    column->addStretch();
    new ArrowKeyGroup(this, Qt::Vertical, [this] { return m_cards; });
    connect(&m_provider, &ThemeProvider::changed, this, &AppearanceThemePage::follow);
    follow();
}

void AppearanceThemePage::choose(int index) {
    if (index < 0 || index >= m_cards.size())
        return;
    // The mark moves before the whole client redraws in the new theme.
    m_selected = index;
    for (int i = 0; i < m_cards.size(); ++i)
        static_cast<ThemeCard *>(m_cards.at(i))->setSelected(i == m_selected);
    m_provider.setThemeByIndex(index);
}

void AppearanceThemePage::follow() {
    m_selected = static_cast<int>(m_provider.themeType());
    for (int i = 0; i < m_cards.size(); ++i)
        static_cast<ThemeCard *>(m_cards.at(i))->setSelected(i == m_selected);
}

} // namespace kivo
