#include "windows/preview_window.h"

#include "controls/close_button.h"
#include "style/icon_font.h"
#include "style/style_painter.h"
#include "theme/app_theme.h"
#include "theme/theme_data.h"
#include "theme/theme_tokens.h"
#include "utils/shown_text.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace kivo {

namespace {

constexpr QSize kCardSize{300, 400};

// This window runs without the client's theme holder; its tokens follow the platform's brightness.
const ThemeTokens &previewTokens() {
    static const ThemeTokens theme = *AppTheme::getThemeData(ThemeType::system).tokens;
    return theme;
}

QFont sized(const QFont &base, int pixels, bool bold = false) {
    QFont f = base;
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// A rounded box tinted with a colour at a given strength.
class TintedBox : public QWidget {
public:
    TintedBox(QWidget *parent, QColor colour, qreal alpha, qreal radius, bool topOnly = false)
        : QWidget(parent), m_colour(colour), m_alpha(alpha), m_radius(radius), m_topOnly(topOnly) {}

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor c = m_colour;
        c.setAlphaF(m_alpha);
        QPainterPath path;
        path.setFillRule(Qt::WindingFill); // the square half adds to the rounded box, not cuts it out
        path.addRoundedRect(rect(), m_radius, m_radius);
        if (m_topOnly)
            path.addRect(QRect(0, height() / 2, width(), height() - height() / 2)); // square bottom corners
        p.fillPath(path.simplified(), c);
    }

private:
    QColor m_colour;
    qreal m_alpha;
    qreal m_radius;
    bool m_topOnly;
};

// The red count pill.
class CountPill : public QLabel {
public:
    CountPill(int count, QWidget *parent) : QLabel(QString::number(count), parent) {
        setObjectName(QStringLiteral("previewCount"));
        setAlignment(Qt::AlignCenter);
        setFont(sized(font(), 11, true));
        setMinimumWidth(20);
        setFixedHeight(18);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(previewTokens().status.error);
        p.drawRoundedRect(rect(), height() / 2.0, height() / 2.0);
        p.setPen(previewTokens().onAccent.text);
        p.setFont(font());
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

} // namespace

const QList<PreviewWindow::Sample> &PreviewWindow::samples() {
    static const QList<Sample> list{
        {QStringLiteral("message"), QStringLiteral("系统通知"), QStringLiteral("您有一条新的系统消息"),
         QStringLiteral("10:30"), 1},
        {QStringLiteral("people"), QStringLiteral("好友消息"), QStringLiteral("小柯: 今晚一起开黑吗？"),
         QStringLiteral("09:15"), 2},
        {QStringLiteral("group"), QStringLiteral("群消息"), QStringLiteral("游戏交流群: 新活动开始了..."),
         QStringLiteral("昨天"), 5},
    };
    return list;
}

PreviewWindow::PreviewWindow(QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("previewWindow"));
    setWindowTitle(QStringLiteral("消息预览"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 16); // room for the shadow
    layout->addWidget(buildPreviewContent());
    adjustSize();
}

QWidget *PreviewWindow::buildPreviewContent() {
    auto *card = new QFrame(this);
    card->setObjectName(QStringLiteral("previewCard"));
    card->setFixedSize(kCardSize);
    card->setStyleSheet(QStringLiteral("#previewCard { background: palette(base); border-radius: %1px; }")
                            .arg(previewTokens().radius.large));

    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new TintedBox(card, palette().color(QPalette::Highlight), 0.1, previewTokens().radius.large, true);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 10, 8, 10);
    auto *title = new QLabel(QStringLiteral("消息预览"), header);
    title->setTextFormat(Qt::PlainText);
    title->setObjectName(QStringLiteral("previewHeaderTitle"));
    title->setFont(sized(font(), 14, true));
    auto *close = new CloseButton(
        CloseButton::framed(16, palette().color(QPalette::WindowText)), [this] { QWidget::close(); }, header);
    close->setObjectName(QStringLiteral("previewClose"));
    headerRow->addWidget(title);
    headerRow->addStretch();
    headerRow->addWidget(close);
    column->addWidget(header);

    auto *body = new QWidget(card);
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(16, 16, 16, 16);
    bodyLayout->setSpacing(8);
    auto *unreadRow = new QHBoxLayout;
    auto *bell = new QLabel(body);
    bell->setPixmap(IconFont::pixmap(QStringLiteral("notifications"), 20, palette().color(QPalette::WindowText),
                                     devicePixelRatioF()));
    auto *unread = new QLabel(QStringLiteral("未读消息"), body);
    unread->setFont(sized(font(), 14, true));
    unreadRow->addWidget(bell);
    unreadRow->addWidget(unread);
    unreadRow->addStretch();
    bodyLayout->addLayout(unreadRow);
    auto *divider = new QFrame(body);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setForegroundRole(QPalette::Mid);
    bodyLayout->addWidget(divider);
    for (const auto &sample : samples())
        bodyLayout->addWidget(buildMessageItem(sample, body));
    bodyLayout->addStretch();
    column->addWidget(body, 1);

    auto *footer = new QFrame(card);
    footer->setObjectName(QStringLiteral("previewFooter"));
    footer->setStyleSheet(QStringLiteral("#previewFooter { border-top: 1px solid palette(mid); }"));
    auto *footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(8, 4, 8, 4);
    for (const auto &[glyph, text] : {std::pair{QStringLiteral("mark_email_read"), QStringLiteral("全部已读")},
                                      std::pair{QStringLiteral("settings"), QStringLiteral("消息设置")}}) {
        auto *button = new QToolButton(footer);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setIcon(IconFont::icon(glyph, 16, palette().color(QPalette::Highlight)));
        button->setText(text);
        button->setAutoRaise(true);
        button->setCursor(Qt::PointingHandCursor);
        footerRow->addWidget(button, 1);
    }
    column->addWidget(footer);
    return card;
}

QWidget *PreviewWindow::buildMessageItem(const Sample &sample, QWidget *parent) {
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("previewMessage"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 6, 0, 6);
    layout->setSpacing(12);

    auto *iconBox = new TintedBox(row, previewTokens().shell.accentBlue, 0.1, previewTokens().radius.large);
    iconBox->setFixedSize(40, 40);
    auto *iconLayout = new QVBoxLayout(iconBox);
    iconLayout->setContentsMargins(0, 0, 0, 0);
    auto *glyph = new QLabel(iconBox);
    glyph->setAlignment(Qt::AlignCenter);
    glyph->setPixmap(IconFont::pixmap(sample.glyph, 24, previewTokens().shell.accentBlue, devicePixelRatioF()));
    iconLayout->addWidget(glyph);
    layout->addWidget(iconBox);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *topLine = new QHBoxLayout;
    auto *title = new QLabel(sample.title, row);
    title->setObjectName(QStringLiteral("previewTitle"));
    title->setFont(sized(font(), 14, true));
    auto *time = new QLabel(sample.time, row);
    time->setFont(sized(font(), 12));
    time->setForegroundRole(QPalette::PlaceholderText);
    topLine->addWidget(title);
    topLine->addStretch();
    topLine->addWidget(time);
    texts->addLayout(topLine);
    auto *text = new QLabel(row);
    text->setTextFormat(Qt::PlainText);
    text->setObjectName(QStringLiteral("previewText"));
    text->setFont(sized(font(), 13));
    text->setForegroundRole(QPalette::PlaceholderText);
    constexpr int kTextWidth = 150;
    text->setText(ShownText::elided(QFontMetrics(text->font()), sample.text, Qt::ElideRight, kTextWidth));
    text->setToolTip(sample.text);
    texts->addWidget(text);
    layout->addLayout(texts, 1);

    if (sample.count > 0)
        layout->addWidget(new CountPill(sample.count, row), 0, Qt::AlignVCenter);
    return row;
}

void PreviewWindow::paintEvent(QPaintEvent *) {
    // A transparent surface with the card's shadow.
    if (auto *card = findChild<QWidget *>(QStringLiteral("previewCard"))) {
        QPainter p(this);
        StylePainter::drawShadow(p, card->geometry(), previewTokens().radius.large, previewTokens().shadow.card);
    }
}

} // namespace kivo
