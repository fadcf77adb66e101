#include "cloud_server/cloud_server_page.h"

#include "cloud_server/server_list/server_list.h"
#include "controls/app_button.h"
#include "navigation/navigator.h"
#include "services/cloud_server/cloud_server_store.h"
#include "services/user/user_service.h"
#include "style/app_style.h"
#include "theme/text_style.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"
#include "toasts/toaster.h"
#include "views/elided_label.h"
#include "views/icon_glyph.h"
#include "views/user_avatar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace kivo {

namespace {

QFont homeFont(QFont font, int pixelSize, QFont::Weight weight) {
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

// A line in the divider colour.
class HomeRule : public QWidget {
public:
    HomeRule(Qt::Orientation orientation, QWidget *parent) : QWidget(parent) {
        if (orientation == Qt::Vertical)
            setFixedWidth(1);
        else
            setFixedHeight(1);
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), ThemeHelper::dividerColor()); }
};

// The count card's label picture with "我的服务器" over it.
class CountBadge : public QWidget {
public:
    explicit CountBadge(QWidget *parent) : QWidget(parent) { setFixedSize(110, 25); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QSvgRenderer(QStringLiteral(":/assets/images/cloud_server/cloud_server_card.svg")).render(&p, QRectF(rect()));
        p.setFont(homeFont(font(), tokens::type().label, tokens::type().bold));
        p.setPen(ThemeHelper::onAccentColor());
        p.drawText(rect().adjusted(20, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("我的服务器"));
    }
};

QLabel *homeWrappedLabel(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

CloudServerPage::CloudServerPage(CloudServerServices services, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)) {
    setObjectName(QStringLiteral("CloudServerPage"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(buildColumn());
    row->addWidget(new HomeRule(Qt::Vertical, this));
    m_list = new ServerList(m_services, this);
    row->addWidget(m_list, 1);

    if (const auto user = m_services.user.getCurrentUser()) {
        m_avatar->setHeadPortrait(user->headPortrait);
        m_nickname->setFullText(user->nickname);
    }
    connect(&m_services.servers, &CloudServerStore::listChanged, this, &CloudServerPage::updateCount);
    updateCount();
}

QWidget *CloudServerPage::buildColumn() {
    const Spacing &space = tokens::spacing();
    const TypeScale &type = tokens::type();
    auto *column = new QWidget(this);
    column->setObjectName(QStringLiteral("cloudServerUserColumn"));
    column->setFixedWidth(kColumnWidth);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(space.xl, space.xxl, space.xl, space.xl);
    layout->setSpacing(space.m);

    m_avatar = new UserAvatar(QString(), 72, &m_services.images, column);
    layout->addWidget(m_avatar, 0, Qt::AlignHCenter);
    m_nickname = new ElidedLabel(QString(), column);
    m_nickname->setObjectName(QStringLiteral("cloudServerNickname"));
    m_nickname->setFont(homeFont(font(), type.title, type.bold));
    m_nickname->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_nickname);

    layout->addSpacing(space.s);
    layout->addWidget(new CountBadge(column));
    m_count = new QLabel(column);
    m_count->setObjectName(QStringLiteral("cloudServerCount"));
    m_count->setFont(homeFont(font(), type.display, QFont::Black));
    layout->addWidget(m_count);
    AppButtonOptions create;
    create.text = QStringLiteral("创建云服务器");
    create.onPressed = [this] { m_services.navigator.go(QStringLiteral("/cloud-server/select-game")); };
    m_create = new AppButton(create, column);
    m_create->setObjectName(QStringLiteral("createCloudServer"));
    layout->addWidget(m_create);

    layout->addSpacing(space.s);
    layout->addWidget(new HomeRule(Qt::Horizontal, column));
    layout->addStretch();
    layout->addWidget(new IconGlyph(QStringLiteral("cloud_upload"), 64, &ThemeHelper::iconColor, column), 0,
                      Qt::AlignHCenter);
    auto *title = homeWrappedLabel(QStringLiteral("分享你的整合包"), column);
    title->setFont(homeFont(font(), type.title, type.bold));
    layout->addWidget(title);
    auto *text = homeWrappedLabel(QStringLiteral("将你的整合包，分享至柯沃，让更多的小伙伴共同体验。"), column);
    text->setObjectName(QStringLiteral("modPackText"));
    layout->addWidget(text);
    AppButtonOptions share;
    share.text = QStringLiteral("上传整合包");
    share.onPressed = [this] { m_services.toasts.showSuccess(QStringLiteral("上传整合包功能开发中...")); };
    m_upload = new AppButton(share, column);
    m_upload->setObjectName(QStringLiteral("uploadModPack"));
    layout->addWidget(m_upload);
    layout->addStretch();
    AppStyle::setTextRole(text, AppStyle::TextRole::secondary);
    return column;
}

QLabel *CloudServerPage::nicknameLabel() const { return m_nickname; }

QString CloudServerPage::countText(qsizetype servers) {
    return servers > 0 ? QString::number(servers) : QStringLiteral("--");
}

void CloudServerPage::updateCount() {
    const QString text = countText(m_services.servers.servers().size());
    if (m_count->text() != text)
        m_count->setText(text);
}

} // namespace kivo
