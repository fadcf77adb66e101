#include "pages/frp/frp_page.h"

#include "style/app_style.h"
#include "style/icon_font.h"
#include "style/pixel_font.h"
#include "theme/text_style.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"
#include "theme/tokens/status_colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace kivo {

namespace {

QLabel *text(const QString &content, int size, bool bold, QWidget *parent, bool secondary = false) {
    auto *label = new QLabel(content, parent);
    label->setWordWrap(true);
    label->setFont(pixelFont(label->font(), size, bold));
    if (secondary)
        AppStyle::setTextRole(label, AppStyle::TextRole::secondary);
    return label;
}

// An icon glyph in a colour (the theme's primary colour when none is given).
class Glyph : public QWidget {
public:
    Glyph(const QString &name, int size, QWidget *parent, std::optional<QColor> color = std::nullopt, bool disc = false)
        : QWidget(parent), m_name(name), m_color(color), m_disc(disc) {
        setFixedSize(disc ? size + 16 : size, disc ? size + 16 : size);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor color = m_color.value_or(ThemeHelper::primaryColor());
        QRectF box(rect());
        if (m_disc) {
            p.setPen(Qt::NoPen);
            p.setBrush(ThemeHelper::withOpacity(color, 0.15));
            p.drawEllipse(box);
            box.adjust(8, 8, -8, -8);
        }
        IconFont::paint(p, box, m_name, color);
    }

private:
    QString m_name;
    std::optional<QColor> m_color;
    bool m_disc;
};

// A step's number in a disc of the primary colour.
class NumberDisc : public QWidget {
public:
    NumberDisc(int number, QWidget *parent) : QWidget(parent), m_number(number) {
        setObjectName(QStringLiteral("frpStepNumber"));
        setFixedSize(24, 24);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(ThemeHelper::primaryColor());
        p.drawEllipse(QRectF(rect()));
        p.setFont(pixelFont(font(), 13, true));
        p.setPen(ThemeHelper::onAccentColor());
        p.drawText(rect(), Qt::AlignCenter, QString::number(m_number));
    }

private:
    int m_number;
};

class Card : public QWidget {
public:
    explicit Card(QWidget *parent, std::optional<QColor> border = std::nullopt) : QWidget(parent), m_border(border) {}

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(m_border ? QPen(*m_border, 1) : Qt::NoPen);
        p.setBrush(ThemeHelper::cardColor());
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }

private:
    std::optional<QColor> m_border;
};

// A picture that keeps its place in its row and scales to the width it is given.
class Picture : public QLabel {
public:
    Picture(const QString &path, QWidget *parent) : QLabel(parent), m_pixmap(path) {
        setObjectName(QStringLiteral("frpPicture"));
        setMinimumWidth(120);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        setAlignment(Qt::AlignCenter);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override {
        return m_pixmap.isNull() ? 0 : w * m_pixmap.height() / qMax(1, m_pixmap.width());
    }

protected:
    void resizeEvent(QResizeEvent *event) override {
        QLabel::resizeEvent(event);
        setPixmap(m_pixmap.scaledToWidth(width(), Qt::SmoothTransformation));
    }

private:
    QPixmap m_pixmap;
};

QHBoxLayout *iconLine(const QString &icon, const QString &content, QWidget *parent, std::optional<QColor> color = {}) {
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(new Glyph(icon, 18, parent, color), 0, Qt::AlignTop);
    row->addWidget(text(content, 14, false, parent), 1);
    return row;
}

QWidget *banner(QWidget *parent, QAbstractButton **start) {
    auto *card = new Card(parent);
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(28, 28, 28, 28);
    row->setSpacing(24);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(12);
    texts->addWidget(text(QStringLiteral("FRP 内网穿透"), 30, true, card));
    texts->addWidget(
        text(QStringLiteral("与远方愉悦地玩的世界就在此刻，与朋友一起建造属于你们的游戏世界"), 16, false, card));
    texts->addWidget(
        text(QStringLiteral("FRP 内网穿透是平台提供的世界级技术中转服务，无论你在家中、办公室还是任何地方，"
                            "都能在任何设备上与朋友、家人和同事一起畅玩。"),
             14, false, card, true));
    auto *chips = new QHBoxLayout;
    chips->setSpacing(10);
    const QList<std::pair<QString, QString>> features{
        {QStringLiteral("timer"), QStringLiteral("低延迟高速连接")},
        {QStringLiteral("people"), QStringLiteral("多人畅玩互联")},
        {QStringLiteral("workspace_premium"), QStringLiteral("免费试用")}};
    for (const auto &[icon, label] : features) {
        auto *chip = new QHBoxLayout;
        chip->setSpacing(4);
        chip->addWidget(new Glyph(icon, 16, card));
        chip->addWidget(text(label, 13, false, card));
        chips->addLayout(chip);
        chips->addSpacing(8);
    }
    chips->addStretch();
    texts->addLayout(chips);
    auto *button = new QPushButton(IconFont::icon(QStringLiteral("play_arrow"), 18, ThemeHelper::onAccentColor()),
                                   QStringLiteral("立即开始联机"), card);
    button->setObjectName(QStringLiteral("frpStartButton"));
    AppStyle::setButtonRole(button, AppStyle::ButtonRole::primary);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedHeight(40);
    button->setContentsMargins(16, 0, 16, 0);
    *start = button;
    texts->addWidget(button, 0, Qt::AlignLeft);
    texts->addStretch();
    row->addLayout(texts, 3);
    row->addWidget(new Picture(QStringLiteral(":/assets/images/frp/frp_castle.jpg"), card), 2);
    return card;
}

QWidget *whatIsFrp(QWidget *parent) {
    auto *card = new Card(parent);
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(28, 28, 28, 28);
    row->setSpacing(24);
    row->addWidget(new Picture(QStringLiteral(":/assets/images/frp/frp_network.jpg"), card), 2);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(12);
    texts->addWidget(text(QStringLiteral("什么是 FRP 内网穿透?"), 22, true, card));
    texts->addWidget(text(
        QStringLiteral("FRP（Fast Reverse Proxy）是一款让外部网络访问内网设备的代理软件，它为一起联机游戏打开了大门，"
                       "解决了玩家们多年来的联机难题。"),
        14, false, card, true));
    const QList<std::tuple<QString, QString, QString>> items{
        {QStringLiteral("security"), QStringLiteral("安全稳定"),
         QStringLiteral("采用 TLS 加密，保证您和朋友的数据传输安全")},
        {QStringLiteral("speed"), QStringLiteral("超低延迟"),
         QStringLiteral("平均延迟仅为 30-50ms，稳定的网络体验 99.9%")},
        {QStringLiteral("flash_on"), QStringLiteral("秒级响应"),
         QStringLiteral("无需等待即可连接游戏服务器，秒级部署即可游戏")},
        {QStringLiteral("people"), QStringLiteral("多人互联"), QStringLiteral("轻松连接多人游戏，不限制多人同时联机")}};
    for (const auto &[icon, title, description] : items) {
        auto *item = new QHBoxLayout;
        item->setSpacing(12);
        item->addWidget(new Glyph(icon, 20, card, std::nullopt, true), 0, Qt::AlignTop);
        auto *words = new QVBoxLayout;
        words->setSpacing(2);
        words->addWidget(text(title, 15, true, card));
        words->addWidget(text(description, 13, false, card, true));
        item->addLayout(words, 1);
        texts->addLayout(item);
    }
    row->addLayout(texts, 3);
    return card;
}

QWidget *comparisonCard(QWidget *parent, bool p2p) {
    const std::optional<QColor> red = p2p ? std::optional<QColor>(tokens::status().error) : std::optional<QColor>();
    auto *card = new Card(parent, red);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(10);
    auto *header = new QHBoxLayout;
    header->addWidget(new Glyph(QStringLiteral("computer"), 22, card, red));
    header->addWidget(text(p2p ? QStringLiteral("P2P 直连方案") : QStringLiteral("FRP 内网穿透方案"), 18, true, card),
                      1);
    column->addLayout(header);
    const QStringList frpLines{
        QStringLiteral("不受 NAT 类型限制，适用于任何网络环境"), QStringLiteral("全球加速 - 连接可抵达世界任何地方"),
        QStringLiteral("多人联机、每游戏都支持完美联机"),        QStringLiteral("超低延迟，可达到最优游戏体验"),
        QStringLiteral("运行更稳定，可长时间保持连接状态"),      QStringLiteral("全球覆盖节点，可用于任何国家和地区")};
    const QStringList p2pLines{QStringLiteral("严重依赖 NAT 类型，对称型 NAT 几乎无法连接"),
                               QStringLiteral("连接不稳定，连接容易断开或建立失败"),
                               QStringLiteral("多人联机往往无法实现或需要辗转连接"),
                               QStringLiteral("延迟较高且波动，联网不稳定可达到200+"),
                               QStringLiteral("运营商限制时联机体验极差"),
                               QStringLiteral("连接成功率低，平均仅为40%-60%")};
    for (const QString &line : p2p ? p2pLines : frpLines)
        column->addLayout(iconLine(p2p ? QStringLiteral("cancel") : QStringLiteral("check_circle"), line, card,
                                   p2p ? red : std::optional<QColor>(tokens::status().success)));
    column->addWidget(text(p2p ? QStringLiteral("局限性：") : QStringLiteral("适用游戏："), 14, true, card));
    column->addWidget(
        text(p2p ? QStringLiteral("仅适用于支持P2P 的游戏，且需完美NAT环境，NAT 类型为开放NAT的双方才可连接")
                 : QStringLiteral("《我的世界》《动物森友会》《饥荒》等几乎所有联机游戏"),
             13, false, card, true));
    column->addStretch();
    return card;
}

QWidget *frpVsP2p(QWidget *parent) {
    auto *section = new QWidget(parent);
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto *title = text(QStringLiteral("FRP vs P2P 对比"), 22, true, section);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto *row = new QHBoxLayout;
    row->setSpacing(20);
    row->addWidget(comparisonCard(section, false), 1);
    row->addWidget(comparisonCard(section, true), 1);
    column->addLayout(row);
    return section;
}

QVBoxLayout *issue(QWidget *card, const QString &icon, const QString &title) {
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(new Glyph(icon, 24, card, tokens::status().error), 0, Qt::AlignTop);
    auto *body = new QVBoxLayout;
    body->setSpacing(6);
    body->addWidget(text(title, 16, true, card));
    row->addLayout(body, 1);
    static_cast<QVBoxLayout *>(card->layout())->addLayout(row);
    return body;
}

QLabel *natLine(QWidget *card, const QString &label, const QString &value, const QColor &color) {
    auto *line = text(QStringLiteral("%1<span style=\"color:%2\">%3</span>")
                          .arg(label.toHtmlEscaped(), color.name(), value.toHtmlEscaped()),
                      13, false, card);
    line->setTextFormat(Qt::RichText);
    return line;
}

QWidget *whyP2pNotWork(QWidget *parent) {
    auto *card = new Card(parent);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(28, 24, 28, 24);
    column->setSpacing(18);
    column->addWidget(text(QStringLiteral("为什么 P2P 直连不可靠?"), 22, true, card));
    const StatusColors &status = tokens::status();
    QVBoxLayout *nat = issue(card, QStringLiteral("block"), QStringLiteral("NAT 类型限制"));
    nat->addWidget(
        text(QStringLiteral("NAT（网络地址转换）是阻止玩家之间 P2P 连接的最大障碍。"), 13, false, card, true));
    nat->addWidget(
        natLine(card, QStringLiteral("开放型 NAT："), QStringLiteral("只有少数用户能达到，约 10%"), status.success));
    nat->addWidget(natLine(card, QStringLiteral("适中型 NAT："), QStringLiteral("连接成功率仅有 30%"), status.warning));
    nat->addWidget(natLine(card, QStringLiteral("严格型 NAT："), QStringLiteral("P2P连接基本无法实现，占 P2P 总量"),
                           status.error));
    nat->addWidget(text(QStringLiteral("而我们：超过 60% 的家庭宽带均为严格型或中等严格型 NAT"), 13, false, card));
    QVBoxLayout *isp = issue(card, QStringLiteral("cancel"), QStringLiteral("运营商已拦截"));
    for (const QString &line :
         {QStringLiteral("P2P 连接受到移动宽带的严格限制。任何一方网络连接受限均会连接失败。"),
          QStringLiteral("• 北京联通家庭宽带已拦截"), QStringLiteral("• 移动宽带基本无法进行P2P连接"),
          QStringLiteral("• 运营商不断调整网络策略，隔离或关闭此类连接")})
        isp->addWidget(text(line, 13, false, card, true));
    QVBoxLayout *firewall = issue(card, QStringLiteral("fireplace"), QStringLiteral("防火墙限制"));
    for (const QString &line :
         {QStringLiteral("开放防火墙端口是 P2P 连接的前提。然而超过的玩家："),
          QStringLiteral("• 没有管理员权限（如学校网络）"), QStringLiteral("• 防火墙：无法配置或缺乏相关 P2P 知识"),
          QStringLiteral("• 复杂的网络：无法进行 P2P 连接或防火墙设置")})
        firewall->addWidget(text(line, 13, false, card, true));
    return card;
}

QWidget *howFrpWorks(QWidget *parent) {
    auto *card = new Card(parent);
    auto *outer = new QVBoxLayout(card);
    outer->setContentsMargins(28, 24, 28, 24);
    outer->setSpacing(16);
    outer->addWidget(text(QStringLiteral("FRP 如何解决这些问题?"), 22, true, card));
    auto *row = new QHBoxLayout;
    row->setSpacing(24);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(10);
    texts->addWidget(text(QStringLiteral("FRP 工作原理"), 17, true, card));
    texts->addWidget(text(QStringLiteral("FRP 在拥有公网地址的服务器上搭建中转站，从而消除了 P2P 直连的所有问题。"), 13,
                          false, card, true));
    const QStringList steps{QStringLiteral("游戏主机（服务端）通过 FRP 客户端连接到位于公网的 FRP 服务器"),
                            QStringLiteral("FRP 服务器为游戏主机分配一个公网端口，对外提供访问服务"),
                            QStringLiteral("其他玩家通过这个端口 FRP 服务器进行连接后转发至您的游戏主机"),
                            QStringLiteral("所有数据通过这个 FRP 中转传输，不受 NAT 类型限制！")};
    for (int i = 0; i < steps.size(); ++i) {
        auto *step = new QHBoxLayout;
        step->setSpacing(10);
        step->addWidget(new NumberDisc(i + 1, card), 0, Qt::AlignTop);
        step->addWidget(text(steps.at(i), 13, false, card), 1);
        texts->addLayout(step);
    }
    texts->addWidget(text(QStringLiteral("核心优势:"), 15, true, card));
    for (const QString &bullet : {QStringLiteral("TCP/UDP 全面支持"), QStringLiteral("全球服务器节点覆盖"),
                                  QStringLiteral("加密传输保障数据安全"), QStringLiteral("无需配置路由器")})
        texts->addLayout(iconLine(QStringLiteral("check"), bullet, card, tokens::status().success));
    row->addLayout(texts, 3);
    row->addWidget(new Picture(QStringLiteral(":/assets/images/frp/frp_diagram.jpg"), card), 2, Qt::AlignTop);
    outer->addLayout(row);
    return card;
}

} // namespace

FrpPage::FrpPage(QWidget *parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("FrpPage"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(32, 24, 32, 32);
    column->setSpacing(28);
    column->addWidget(banner(content, &m_start));
    column->addWidget(whatIsFrp(content));
    column->addWidget(frpVsP2p(content));
    column->addWidget(whyP2pNotWork(content));
    column->addWidget(howFrpWorks(content));

    auto *faqTitle = text(QStringLiteral("常见问题"), 22, true, content);
    faqTitle->setAlignment(Qt::AlignCenter);
    column->addWidget(faqTitle);
    const QList<std::pair<QString, QString>> faq{
        {QStringLiteral("FRP 内网穿透支持哪些游戏联机?"),
         QStringLiteral(
             "FRP 几乎支持所有联机游戏，例如《我的世界》、《动物森友会》、《方舟生存进化》、《饥荒》和《荒野大镖客》。"
             "20-50ms 以内的延迟对大多数游戏来说都是极佳的低延迟环境，连接始终快速稳定。")},
        {QStringLiteral("FRP 支持哪些设备?"),
         QStringLiteral("FRP 可以在大多数常见的电脑操作系统上运行，包括多个版本的 Windows；任何通过 IP "
                        "地址联机的游戏都能用它异地一起玩。")},
        {QStringLiteral("使用 FRP 配置复杂吗?"),
         QStringLiteral(
             "不复杂。我们提供详细的图文和视频教程，只需简单几步即可完成配置，技术支持团队随时为您提供帮助。")},
        {QStringLiteral("多少人可同时联机一个 FRP 服务?"),
         QStringLiteral("理论上没有严格限制，取决于游戏服务器的性能和带宽；通常 5 到 20 "
                        "名玩家同时在线可以流畅运行，定制方案可服务更多玩家。")}};
    auto *questions = new QVBoxLayout;
    questions->setSpacing(10);
    for (const auto &[question, answer] : faq) {
        auto *entry = new Card(content);
        auto *entryColumn = new QVBoxLayout(entry);
        entryColumn->setContentsMargins(20, 10, 20, 12);
        entryColumn->setSpacing(6);
        auto *header = new QToolButton(entry);
        header->setObjectName(QStringLiteral("frpQuestion"));
        header->setText(question);
        header->setCheckable(true);
        header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        header->setArrowType(Qt::RightArrow);
        header->setAutoRaise(true);
        header->setFont(pixelFont(header->font(), 15, true));
        header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        header->setCursor(Qt::PointingHandCursor);
        auto *body = text(answer, 13, false, entry, true);
        body->setContentsMargins(22, 0, 0, 0); // under the question's text, past its arrow
        body->setVisible(false);
        connect(header, &QToolButton::toggled, body, [header, body](bool open) {
            body->setVisible(open);
            header->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        });
        entryColumn->addWidget(header);
        entryColumn->addWidget(body);
        m_faqHeaders.append(header);
        m_faqAnswers.append(body);
        questions->addWidget(entry);
    }
    column->addLayout(questions);
    // The questions are rows of the card, not buttons framed inside it.
    const auto styleQuestions = [content] {
        for (auto *header : content->findChildren<QToolButton *>(QStringLiteral("frpQuestion")))
            header->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; color: %1;"
                                                 " text-align: left; padding: 6px 0; }")
                                      .arg(cssColor(ThemeHelper::textColor())));
    };
    styleQuestions();
    connect(&ThemeProvider::instance(), &ThemeProvider::changed, content, styleQuestions);
    column->addStretch();
    setWidget(content);
    m_pictures = content->findChildren<QLabel *>(QStringLiteral("frpPicture"));
}

} // namespace kivo
