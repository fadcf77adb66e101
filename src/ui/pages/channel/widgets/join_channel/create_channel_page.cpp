#include "pages/channel/widgets/join_channel/create_channel_page.h"

#include "controls/app_button.h"
#include "controls/app_text_field.h"
#include "controls/tap_area.h"
#include "controls/text_button.h"
#include "images/game_picture.h"
#include "pages/channel/widgets/join_channel/join_channel_parts.h"
#include "style/app_style.h"
#include "style/icon_font.h"
#include "theme/theme_helper.h"
#include "views/busy_spinner.h"

#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace kivo {

namespace {

constexpr int kTileSize = 80;

// The icon tile: the chosen picture, or a "+"; bordered in the primary colour under the pointer.
class IconTile : public TapArea {
public:
    IconTile(ImageLoader *images, std::function<void()> onTap, QWidget *parent)
        : TapArea(std::move(onTap), parent), m_images(images) {
        setFixedSize(kTileSize, kTileSize);
        setCursor(Qt::PointingHandCursor);
    }
    void setPicture(const QString &url) {
        if (m_images)
            m_picture.load(*m_images, url, size(), this);
        m_hasPicture = true;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        if (m_hasPicture)
            m_picture.paint(p, box, 8, ThemeHelper::backgroundColor(), ThemeHelper::secondaryTextColor());
        else
            IconFont::paint(p, box.adjusted(24, 24, -24, -24), QStringLiteral("add"),
                            ThemeHelper::secondaryTextColor());
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(isHovered() ? ThemeHelper::primaryColor() : ThemeHelper::dividerColor(), isHovered() ? 2 : 1));
        p.drawRoundedRect(box, 8, 8);
    }

private:
    ImageLoader *m_images;
    GamePicture m_picture;
    bool m_hasPicture = false;
};

QLabel *label(const QString &text, AppStyle::TextRole role, int pixelSize, QWidget *parent) {
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setPixelSize(pixelSize);
    l->setFont(f);
    AppStyle::setTextRole(l, role);
    return l;
}

} // namespace

CreateChannelPage::CreateChannelPage(Services services, QString templateId, std::function<void()> onBack,
                                     std::function<void()> onClose, std::function<void()> onCreated, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)), m_templateId(std::move(templateId)),
      m_onCreated(std::move(onCreated)) {
    setObjectName(QStringLiteral("createChannelPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(join_channel::titleRow(QStringLiteral("创建服务器"), std::move(onClose), this));
    column->addSpacing(16);
    column->addWidget(
        label(QStringLiteral("在服务器设置完成之前，你需要为你的服务器取一个合适的名字和上传可以代表你服务器的图标"),
              AppStyle::TextRole::secondary, 14, this));
    column->addSpacing(16);

    auto *iconRow = new QHBoxLayout;
    auto *tile = new IconTile(
        m_services.images, [this] { pickIcon(); }, this);
    tile->setObjectName(QStringLiteral("createChannelIconTile"));
    m_tile = tile;
    iconRow->addWidget(tile);
    iconRow->addSpacing(16);
    auto *hints = new QVBoxLayout;
    hints->addStretch();
    hints->addWidget(label(QStringLiteral("服务器图标最小为 128x128"), AppStyle::TextRole::normal, 14, this));
    hints->addWidget(label(QStringLiteral("我们建议为 512x512 (请别超过5m)"), AppStyle::TextRole::secondary, 12, this));
    hints->addStretch();
    iconRow->addLayout(hints, 1);
    column->addLayout(iconRow);
    column->addSpacing(20);

    column->addWidget(label(QStringLiteral("服务器名称"), AppStyle::TextRole::normal, 14, this));
    column->addSpacing(8);
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(8);
    m_name = new AppTextField(QStringLiteral("输入服务器名称"), this);
    m_name->setObjectName(QStringLiteral("createChannelNameField"));
    nameRow->addWidget(m_name, 1);
    m_dice = new QToolButton(this);
    m_dice->setObjectName(QStringLiteral("createChannelDiceButton"));
    m_dice->setIcon(IconFont::icon(QStringLiteral("casino"), 22));
    m_dice->setIconSize(QSize(22, 22));
    m_dice->setAutoRaise(true);
    m_dice->setCursor(Qt::PointingHandCursor);
    m_dice->setToolTip(QStringLiteral("获取随机昵称"));
    connect(m_dice, &QToolButton::clicked, this, &CreateChannelPage::fetchRandomName);
    m_diceSpinner = new BusySpinner(20, 2, std::nullopt, this);
    m_diceSpinner->hide();
    nameRow->addWidget(m_dice);
    nameRow->addWidget(m_diceSpinner);
    column->addLayout(nameRow);
    column->addSpacing(20);
    column->addWidget(join_channel::divider(this));
    column->addSpacing(12);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_back = new TextButton(QStringLiteral("上一步"), TextButton::Tone::secondary, this);
    connect(m_back, &TextButton::clicked, this, [this, onBack = std::move(onBack)] {
        if (!m_creating)
            onBack();
    });
    AppButtonOptions options;
    options.text = QStringLiteral("创建");
    options.onPressed = [this] { handleCreate(); };
    m_create = new AppButton(options, this);
    m_create->setObjectName(QStringLiteral("createChannelCreateButton"));
    buttons->addWidget(m_back);
    buttons->addSpacing(8);
    buttons->addWidget(m_create);
    column->addLayout(buttons);

    fetchRandomName();
}

void CreateChannelPage::fetchRandomName() {
    if (m_fetchingName)
        return;
    setFetchingName(true);
    m_tasks.start(randomName());
}

QCoro::Task<void> CreateChannelPage::randomName() {
    std::optional<QString> name;
    // The client lives in this frame: the page may go while the request runs.
    SysRandomNicknameApi nicknames(m_services.api);
    try {
        auto fetching = nicknames.getRandomNickname();
        name = co_await m_tasks.guard(std::move(fetching));
    } catch (...) {
        // The field keeps its text.
    }
    if (name)
        m_name->setText(*name);
    setFetchingName(false);
}

void CreateChannelPage::setFetchingName(bool fetching) {
    m_fetchingName = fetching;
    m_dice->setVisible(!fetching);
    m_dice->setEnabled(!fetching);
    m_diceSpinner->setVisible(fetching);
}

void CreateChannelPage::pickIcon() {
    QPointer self(this);
    m_tasks.start(ImagePickerDialog::show(
        this, m_services.pictures,
        [self](const QJsonObject &selection) {
            if (self)
                self->applyPickedIcon(selection);
        },
        QStringLiteral("选择服务器图标"), 1.0, true));
}

void CreateChannelPage::applyPickedIcon(const QJsonObject &selection) {
    const QJsonValue preview = selection.value(QStringLiteral("previewPath"));
    const QJsonValue saved = selection.value(QStringLiteral("savePath"));
    m_previewPath = preview.isString() ? std::optional<QString>(preview.toString()) : std::nullopt;
    // The server keeps the saved path; the preview address is only for showing.
    m_savePath = saved.isString() ? std::optional<QString>(saved.toString()) : m_previewPath;
    if (m_previewPath)
        static_cast<IconTile *>(m_tile)->setPicture(*m_previewPath);
}

void CreateChannelPage::handleCreate() {
    // Not trimmed: a name of blanks is the member's choice and is sent as typed.
    const QString name = m_name->text();
    if (m_creating || name.isEmpty())
        return;
    setCreating(true);
    m_tasks.start(create(name));
}

QCoro::Task<void> CreateChannelPage::create(QString name) {
    bool created = false;
    ChannelApi channels(m_services.api);
    const QString icon = m_savePath.value_or(QString());
    try {
        auto creating = channels.createChannel(m_templateId, name, icon);
        co_await m_tasks.guard(std::move(creating));
        created = true;
    } catch (...) {
        // The request's own toast is the only message; the page keeps its input.
    }
    setCreating(false);
    if (created && m_onCreated)
        m_onCreated();
}

void CreateChannelPage::setCreating(bool creating) {
    m_creating = creating;
    m_create->setLoading(creating);
    m_back->setEnabled(!creating);
}

} // namespace kivo
