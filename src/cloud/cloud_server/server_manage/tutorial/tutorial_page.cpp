#include "cloud_server/server_manage/tutorial/tutorial_page.h"

#include "controls/app_button.h"
#include "style/app_style.h"
#include "style/pixel_font.h"
#include "theme/text_style.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"
#include "theme/tokens/cloud_server_look.h"
#include "theme/tokens/control_sizes.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/tutorial_banner_colors.h"
#include "theme/tokens/type_scale.h"
#include "views/rounded_box.h"
#include "views/vertical_scroll_area.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kivo {

namespace {

const QString kBannerPicture = QStringLiteral(":/assets/images/cloud_server/banner_bg.png");
const QString kSupportPicture = QStringLiteral(":/assets/images/cloud_server/customer_service.png");
const QString kWeChatPicture = QStringLiteral(":/assets/images/login/wechat.png");
const QString kQqPicture = QStringLiteral(":/assets/images/login/qq.png");
constexpr qreal kAnswerLineHeight = 1.5;

// The banner keeps its own colours in both themes; its picture covers its height at the right edge.
class TutorialBanner : public QWidget {
public:
    explicit TutorialBanner(QWidget *parent) : QWidget(parent), m_picture(kBannerPicture) {
        setObjectName(QStringLiteral("tutorialBanner"));
        setFixedHeight(TutorialPage::kBannerHeight);
    }
    QColor background() const { return tokens::tutorialBanner().background; }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.fillRect(rect(), background());
        if (m_picture.isNull())
            return;
        // Height-filling; a picture wider than the banner is cut at its left.
        const int drawnWidth = m_picture.width() * height() / qMax(1, m_picture.height());
        const QRect target(width() - drawnWidth, 0, drawnWidth, height());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(target, m_picture);
    }

private:
    QPixmap m_picture;
};

QLabel *plain(const QString &text, const QString &name, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel *picture(const QString &path, int size, QWidget *parent) {
    auto *label = new QLabel(parent);
    label->setFixedSize(size, size);
    label->setPixmap(QPixmap(path).scaled(size * 2, size * 2, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    label->setScaledContents(true);
    return label;
}

QWidget *card(QWidget *parent) {
    auto *w = new QWidget(parent);
    AppStyle::setSurface(w, AppStyle::Surface::card);
    return w;
}

} // namespace

TutorialPage::TutorialPage(Contact contact, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tutorialPage"));
    AppStyle::setSurface(this, AppStyle::Surface::page);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = verticalScrollArea(this);
    outer->addWidget(scroll);
    auto *content = new QWidget(scroll);
    AppStyle::setSurface(content, AppStyle::Surface::page);
    scroll->setWidget(content);
    const Spacing &space = tokens::spacing();
    const TypeScale &type = tokens::type();
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, space.xxl);
    column->setSpacing(0);

    // 1. The banner.
    m_banner = new TutorialBanner(content);
    auto *bannerColumn = new QVBoxLayout(m_banner);
    bannerColumn->setContentsMargins(space.xxxl, space.xxl, space.xxxl, space.xxl);
    bannerColumn->setSpacing(space.s);
    bannerColumn->addStretch();
    const CloudServerLook &look = tokens::cloudServer();
    QLabel *title = plain(QStringLiteral("柯沃云服教程"), QStringLiteral("tutorialTitle"), m_banner);
    title->setFont(pixelFont(title->font(), look.bannerTitleSize, true));
    bannerColumn->addWidget(title);
    QLabel *subtitle = plain(QStringLiteral("开服真实指南集"), QStringLiteral("tutorialSubtitle"), m_banner);
    subtitle->setFont(pixelFont(subtitle->font(), look.bannerSubtitleSize, false));
    bannerColumn->addWidget(subtitle);
    bannerColumn->addSpacing(space.s);
    AppButtonOptions quick;
    quick.text = QStringLiteral("快速开始");
    quick.backgroundColor = tokens::tutorialBanner().button;
    quick.textColor = tokens::tutorialBanner().buttonText;
    // Enabled; the guide has no destination yet, so a press changes nothing.
    quick.onPressed = [] {};
    m_quickStart = new AppButton(quick, m_banner);
    m_quickStart->setObjectName(QStringLiteral("tutorialQuickStart"));
    bannerColumn->addWidget(m_quickStart, 0, Qt::AlignLeft);
    bannerColumn->addStretch();
    title->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(tokens::tutorialBanner().title)));
    subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(tokens::tutorialBanner().subtitle)));
    column->addWidget(m_banner);

    // 2. The strip with divider lines above and below.
    auto *strip = card(content);
    strip->setObjectName(QStringLiteral("tutorialStrip"));
    auto *stripRow = new QHBoxLayout(strip);
    stripRow->setContentsMargins(space.xxl, space.l, space.xxl, space.l);
    QLabel *invite = plain(QStringLiteral("有问题可以在此处寻求帮助"), QStringLiteral("tutorialInvite"), strip);
    invite->setFont(pixelFont(invite->font(), type.title, true));
    stripRow->addWidget(invite);
    const auto restyleStrip = [strip] {
        strip->setStyleSheet(QStringLiteral("QWidget#tutorialStrip { background-color: %1; border-radius: 0; "
                                            "border-top: 1px solid %2; border-bottom: 1px solid %2; }")
                                 .arg(cssColor(ThemeHelper::cardColor()), cssColor(ThemeHelper::dividerColor())));
    };
    restyleStrip();
    connect(&ThemeProvider::instance(), &ThemeProvider::changed, strip, restyleStrip);
    column->addWidget(strip);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(space.xxl, space.xxl, space.xxl, 0);
    body->setSpacing(space.l);
    body->addWidget(buildSupport(contact, content));

    // 4 and 5. The frequent questions.
    QLabel *faq = plain(QStringLiteral("常见问题"), QStringLiteral("tutorialFaqHeading"), content);
    faq->setFont(pixelFont(faq->font(), type.heading, true));
    body->addSpacing(space.s);
    body->addWidget(faq);
    const QList<QPair<QString, QString>> items{
        {QStringLiteral("私服!我不会用!有没有人教教我!喂?有没有例!"),
         QStringLiteral(
             "第一次使用请参考上面的\"柯沃云服教程\"。在群中提问，问管理员是提问解决的效率有些时候是可能比较慢回复"
             "交流件的哦。\n如遇到严重连接的问题或对教程有疑问，请在群内或者私聊管理员进行询助。寻找时请指出哪一"
             "步看不懂，并附带\"在到达\"截图,谢谢配合。")},
        {QStringLiteral("我的某个服务器没有剩余有效期，怎么办?"),
         QStringLiteral(
             "有时购买云服务器低级错误中视界买来判断的情况。如遇到此情况请不要惊慌，请向管理提供您的柯沃查询凭号、"
             "以及购买凭证(支付截图)。")},
        {QStringLiteral("云服运行了？我该如何进入我的云服呢?"),
         QStringLiteral(
             "若云服运行正常，将\"仪表盘-服务器状态-连接地址\"右边的\"启动\"按钮下复制输入到您对应游戏的服务器连接"
             "地址中即可进入。")}};
    for (const auto &[question, answer] : items)
        body->addWidget(buildFaqItem(question, answer, content));
    column->addLayout(body);
    column->addStretch();
}

QWidget *TutorialPage::buildSupport(const Contact &contact, QWidget *parent) {
    const Spacing &space = tokens::spacing();
    const TypeScale &type = tokens::type();
    QWidget *box = card(parent);
    box->setObjectName(QStringLiteral("tutorialSupport"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(space.xl, space.xl, space.xl, space.xl);
    row->setSpacing(space.xxl);

    auto *person = new QHBoxLayout;
    person->setSpacing(space.m);
    person->addWidget(picture(kSupportPicture, kContactPicture, box), 0, Qt::AlignTop);
    auto *details = new QVBoxLayout;
    details->setSpacing(space.xs);
    QLabel *name = plain(contact.name, QStringLiteral("supportName"), box);
    name->setFont(pixelFont(name->font(), type.title, true));
    details->addWidget(name);
    QLabel *badge = plain(QStringLiteral("一对一技术支持"), QStringLiteral("supportBadge"), box);
    badge->setFont(pixelFont(badge->font(), type.caption, false));
    const auto restyleBadge = [badge] {
        badge->setStyleSheet(QStringLiteral("color: %1; background-color: %2; border-radius: %3px; padding: 1px 6px;")
                                 .arg(cssColor(ThemeHelper::primaryColor()),
                                      cssColor(ThemeHelper::withOpacity(ThemeHelper::primaryColor(), 0.12)))
                                 .arg(tokens::radius().small));
    };
    restyleBadge();
    connect(&ThemeProvider::instance(), &ThemeProvider::changed, badge, restyleBadge);
    details->addWidget(badge, 0, Qt::AlignLeft);
    const auto contactLine = [&](const QString &icon, const QString &text, const QString &objectName) {
        auto *line = new QHBoxLayout;
        line->setSpacing(space.xs);
        line->addWidget(picture(icon, tokens::sizes().iconSmall, box));
        line->addWidget(plain(text, objectName, box));
        line->addStretch();
        details->addLayout(line);
    };
    contactLine(kWeChatPicture, QStringLiteral("微信号：") + contact.weChat, QStringLiteral("supportWeChat"));
    contactLine(kQqPicture, QStringLiteral("QQ号：") + contact.qq, QStringLiteral("supportQq"));
    person->addLayout(details);
    row->addLayout(person);

    auto *notes = new QVBoxLayout;
    notes->setSpacing(space.m);
    for (const QString &text :
         {QStringLiteral(
              "为保证问题解决效率，请在聊天中简述您的问题并对\"控制台\"进行截图。屏幕、\"?\"、\"在哪\"无法解决您"
              "的问题"),
          QStringLiteral(
              "有时维护者可能不在，如遇到问题请优先查看柯沃提供的云服教程。进行自度或在群中询问我试解决问题")}) {
        QLabel *note = plain(text, QStringLiteral("supportNote"), box);
        note->setWordWrap(true);
        AppStyle::setTextRole(note, AppStyle::TextRole::secondary);
        notes->addWidget(note);
    }
    notes->addStretch();
    row->addLayout(notes, 1);
    return box;
}

QWidget *TutorialPage::buildFaqItem(const QString &question, const QString &answer, QWidget *parent) {
    const Spacing &space = tokens::spacing();
    QWidget *box = card(parent);
    box->setObjectName(QStringLiteral("tutorialFaq"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(space.xl, space.l, space.xl, space.l);
    column->setSpacing(space.m);
    QLabel *q = plain(question, QStringLiteral("faqQuestion"), box);
    q->setWordWrap(true);
    q->setFont(pixelFont(q->font(), tokens::type().title, true));
    column->addWidget(q);
    auto *divider = new RoundedBox([] { return ThemeHelper::dividerColor(); }, 0, box);
    divider->setObjectName(QStringLiteral("faqDivider"));
    divider->setFixedHeight(1);
    column->addWidget(divider);
    // Rich text only for the line height; the answer's own text is escaped and its line break kept.
    auto *a = new QLabel(box);
    a->setObjectName(QStringLiteral("faqAnswer"));
    a->setProperty("plainText", answer);
    a->setWordWrap(true);
    a->setTextFormat(Qt::RichText);
    a->setText(QStringLiteral("<div style=\"line-height: %1%;\">%2</div>")
                   .arg(int(kAnswerLineHeight * 100))
                   .arg(answer.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br/>"))));
    column->addWidget(a);
    return box;
}

QList<QLabel *> TutorialPage::labels(const QString &name) const { return findChildren<QLabel *>(name); }

QString TutorialPage::text(const QString &name) const {
    const QLabel *label = findChild<QLabel *>(name);
    if (!label)
        return {};
    const QVariant plainText = label->property("plainText");
    return plainText.isValid() ? plainText.toString() : label->text();
}

} // namespace kivo
