#include "pages/account/personal_settings_page.h"
#include "services/picture_upload.h"

#include "api/user/user_api.h"
#include "controls/app_text_field.h"
#include "controls/save_bar.h"
#include "controls/tap_area.h"
#include "images/picture_address.h"
#include "pages/account/account_page_kit.h"
#include "pages/account/personal_settings_skeleton.h"
#include "pages/user/widgets/badge/badge_selector.h"
#include "pages/user/widgets/user_profile_card.h"
#include "rich_text/rich_text_editor.h"
#include "services/user/user_service.h"
#include "style/icon_font.h"
#include "style/pixel_font.h"
#include "theme/theme_helper.h"
#include "toasts/toaster.h"
#include "utils/delta/delta_document.h"
#include "utils/json_reader.h"
#include "views/load_error_view.h"
#include "views/user_avatar.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QtMath>

namespace kivo {

namespace {

constexpr int kAvatarSize = 100;
constexpr int kBannerWidth = 250;
constexpr int kBannerHeight = kBannerWidth * 9 / 16;
constexpr int kPreviewWidth = 350;
constexpr double kBannerRatio = 16.0 / 9.0;

// The introduction as compared: an empty document counts as no introduction, and documents compare
// by content rather than by how their JSON happens to be written.
QString canonicalIntroduction(const QString &text) {
    if (!UserProfileCard::hasIntroduction(text))
        return {};
    const auto document = DeltaDocument::fromJsonText(text);
    return document ? document->toJsonText() : text;
}

QString textOf(const QJsonObject &object, const QString &key) {
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : QString();
}

// A picture that fades in a dark cover with a caption under the pointer or the focus and opens its picker on a
// click, Enter or Space.
class PictureButton : public QWidget {
public:
    PictureButton(const QString &caption, bool round, std::function<void()> onClick, QWidget *parent)
        : QWidget(parent), m_caption(caption), m_round(round), m_fade(new QVariantAnimation(this)) {
        setAccessibleName(caption);
        tapOn(this, std::move(onClick));
        m_fade->setDuration(200);
        connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_cover = value.toReal();
            update();
        });
    }
    qreal coverOpacity() const { return m_cover; }

protected:
    void enterEvent(QEnterEvent *event) override {
        QWidget::enterEvent(event);
        fadeTo(1);
    }
    void leaveEvent(QEvent *event) override {
        QWidget::leaveEvent(event);
        fadeTo(hasFocus() ? 1 : 0);
    }
    void focusInEvent(QFocusEvent *event) override {
        QWidget::focusInEvent(event);
        fadeTo(1);
    }
    void focusOutEvent(QFocusEvent *event) override {
        QWidget::focusOutEvent(event);
        fadeTo(underMouse() ? 1 : 0);
    }
    void paintEvent(QPaintEvent *) override {
        if (m_cover <= 0)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(m_cover);
        QPainterPath shape;
        if (m_round)
            shape.addEllipse(QRectF(rect()));
        else
            shape.addRoundedRect(QRectF(rect()), 8, 8);
        p.fillPath(shape, ThemeHelper::shadeColor(0.5));
        p.setPen(ThemeHelper::onPictureTextColor());
        p.setFont(pixelFont(font(), 13, true));
        p.drawText(rect(), Qt::AlignCenter, m_caption);
    }

private:
    void fadeTo(qreal target) {
        m_fade->stop();
        m_fade->setStartValue(m_cover);
        m_fade->setEndValue(target);
        m_fade->start();
    }

    QString m_caption;
    bool m_round;
    QVariantAnimation *m_fade;
    qreal m_cover = 0;
};

// The banner at 16 : 9, or a box with a picture icon when it cannot be shown.
class BannerView : public QWidget {
public:
    explicit BannerView(QWidget *parent) : QWidget(parent) {
        setFixedSize(kBannerWidth, kBannerHeight);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setPicture(const QImage &image) {
        m_picture = image;
        update();
    }
    bool hasPicture() const { return !m_picture.isNull(); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 8, 8);
        p.setClipPath(shape);
        if (m_picture.isNull()) {
            p.fillRect(rect(), ThemeHelper::disabledColor());
            IconFont::paint(p, QRectF(rect().center() - QPointF(16, 16), QSizeF(32, 32)), QStringLiteral("image"),
                            ThemeHelper::secondaryTextColor());
            return;
        }
        const QRect source(QPoint(0, 0), size().scaled(m_picture.size(), Qt::KeepAspectRatio));
        p.drawImage(
            rect(), m_picture,
            source.translated((m_picture.width() - source.width()) / 2, (m_picture.height() - source.height()) / 2));
    }

private:
    QImage m_picture;
};

} // namespace

const QString &PersonalSettingsPage::bannerPlaceholder() {
    static const QString path = QStringLiteral("assets/images/placeholders/banner_placeholder.png");
    return path;
}

QString PersonalSettingsPage::codeOf(const QString &nicknameCode) {
    const auto hash = nicknameCode.lastIndexOf(QLatin1Char('#'));
    return hash < 0 ? nicknameCode : nicknameCode.mid(hash);
}

PersonalSettingsPage::PersonalSettingsPage(ApiService &api, UserService &user, ImageLoader &images, Toaster &toasts,
                                           QWidget *parent)
    : QWidget(parent), m_api(api), m_user(user), m_images(images),
      m_toasts(toasts), m_pictureSource{serverPictureUpload(api, toasts), {}, &toasts} {
    setObjectName(QStringLiteral("PersonalSettingsPage"));
    m_stack = new QStackedLayout(this);
    m_skeleton = new PersonalSettingsSkeleton(this);
    m_stack->addWidget(m_skeleton);
    m_error = new LoadErrorView(
        QStringLiteral("加载失败"), [this] { startLoad(); }, this);
    m_error->setObjectName(QStringLiteral("personalSettingsError"));
    m_stack->addWidget(m_error);
    m_saveBar = new SaveBar(this);
    connect(m_saveBar, &SaveBar::resetRequested, this, &PersonalSettingsPage::reset);
    connect(m_saveBar, &SaveBar::saveRequested, this, &PersonalSettingsPage::save);
    startLoad();
}

void PersonalSettingsPage::startLoad() {
    m_stack->setCurrentWidget(m_skeleton);
    m_tasks.start(load(this, &m_api));
}

QCoro::Task<void> PersonalSettingsPage::load(PersonalSettingsPage *self, ApiService *api) {
    QJsonObject reply;
    try {
        UserApi users(*api);
        auto loading = users.getInfoBySetting();
        reply = co_await self->m_tasks.guard(std::move(loading));
    } catch (const std::exception &) {
        // The REST client has shown its toast; the page offers another try.
        self->m_stack->setCurrentWidget(self->m_error);
        co_return;
    }
    if (!self->applyLoaded(reply)) {
        self->m_stack->setCurrentWidget(self->m_error);
        co_return;
    }
    self->buildForm();
}

bool PersonalSettingsPage::applyLoaded(const QJsonObject &reply) {
    const QJsonValue info = reply.value(QStringLiteral("userInfo"));
    if (!info.isObject())
        return false;
    QList<UserBadge> badges;
    QStringList equipped;
    const QJsonValue list = reply.value(QStringLiteral("badgeList"));
    if (list.isArray()) {
        for (const QJsonValue &entry : list.toArray()) {
            const QJsonObject object = entry.toObject();
            UserBadge badge;
            badge.id = badge.badgeId = textOf(object, QStringLiteral("badgeId"));
            badge.isEquip = object.value(QStringLiteral("isEquip")) == QJsonValue(1) ? 1 : 0;
            badge.createTime = json::optDateTime(object, QStringLiteral("createTime"));
            if (!badge.createTime.isValid())
                return false;
            badge.title = textOf(object, QStringLiteral("title"));
            badge.link = textOf(object, QStringLiteral("link"));
            if (object.value(QStringLiteral("introduction")).isString())
                badge.introduction = object.value(QStringLiteral("introduction")).toString();
            if (badge.equipped())
                equipped.append(badge.id);
            badges.append(badge);
        }
    }
    const QJsonObject user = info.toObject();
    m_stored.nickname = textOf(user, QStringLiteral("nickname"));
    m_stored.introduction = textOf(user, QStringLiteral("introduction"));
    m_stored.avatarPreview = textOf(user, QStringLiteral("headPortraitPreview"));
    m_stored.bannerPreview = textOf(user, QStringLiteral("backgroundPreview"));
    if (m_stored.bannerPreview.isEmpty())
        m_stored.bannerPreview = bannerPlaceholder();
    m_stored.avatarPath = textOf(user, QStringLiteral("headPortrait"));
    m_stored.bannerPath = textOf(user, QStringLiteral("background"));
    m_nicknameCode = codeOf(textOf(user, QStringLiteral("nicknameCode")));
    m_working = m_stored;
    m_allBadges = badges;
    m_storedIds = equipped;
    m_workingIds = equipped;
    m_loading = false;
    m_modified = false;
    return true;
}

void PersonalSettingsPage::buildForm() {
    QScrollArea *scroll = account_kit::scrollingForm(this, &m_form);
    m_form->setObjectName(QStringLiteral("personalSettingsForm"));
    auto *columns = new QHBoxLayout(m_form);
    // Room at the bottom for the save bar, with the form's own margin above it.
    columns->setContentsMargins(32, 24, 32, m_saveBar->coveredHeight() + 24);
    columns->setSpacing(32);

    auto *left = new QVBoxLayout;
    left->setSpacing(10);
    left->addWidget(account_kit::pageTitle(QStringLiteral("个人设置"), m_form));
    left->addSpacing(6);

    left->addWidget(account_kit::fieldLabel(QStringLiteral("昵称"), m_form));
    m_nicknameField = new AppTextField(QStringLiteral("请输入昵称"), m_form);
    m_nicknameField->setObjectName(QStringLiteral("nicknameField"));
    m_nicknameField->setText(m_working.nickname);
    connect(m_nicknameField, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_working.nickname = text;
        checkModified();
    });
    left->addWidget(m_nicknameField);

    left->addWidget(account_kit::fieldLabel(QStringLiteral("头像"), m_form));
    auto *avatar = new UserAvatar(m_working.avatarPreview, kAvatarSize, &m_images, m_form);
    avatar->setObjectName(QStringLiteral("avatarPreview"));
    avatar->setType(QStringLiteral("person"));
    m_avatarBox = avatar;
    auto *avatarCover = new PictureButton(
        QStringLiteral("更换头像"), true, [this] { openPicker(true); }, avatar);
    avatarCover->setObjectName(QStringLiteral("avatarCover"));
    avatarCover->setGeometry(avatar->rect());
    left->addWidget(avatar);

    left->addWidget(account_kit::fieldLabel(QStringLiteral("徽章"), m_form));
    m_badges = new BadgeSelector(
        m_allBadges, m_workingIds, [this](QStringList ids) { setWorkingBadges(std::move(ids)); }, &m_images, m_form);
    left->addWidget(m_badges);

    left->addWidget(account_kit::fieldLabel(QStringLiteral("设置横幅"), m_form));
    auto *banner = new BannerView(m_form);
    banner->setObjectName(QStringLiteral("bannerPreview"));
    auto *bannerHolder = new QWidget(m_form);
    bannerHolder->setFixedSize(kBannerWidth, kBannerHeight);
    banner->setParent(bannerHolder);
    auto *bannerCover = new PictureButton(
        QStringLiteral("更换横幅"), false, [this] { openPicker(false); }, bannerHolder);
    bannerCover->setObjectName(QStringLiteral("bannerCover"));
    bannerCover->setGeometry(bannerHolder->rect());
    m_bannerBox = bannerHolder;
    left->addWidget(bannerHolder);

    left->addWidget(account_kit::fieldLabel(QStringLiteral("个人介绍"), m_form));
    m_introduction = new RichTextEditor(
        QStringLiteral("你可以进行自我介绍一下"), QStringLiteral("在这里输入你的个人介绍..."), 180,
        m_working.introduction,
        [self = QPointer(this)](const QString &text) {
            if (self)
                self->setWorkingIntroduction(text);
        },
        m_form);
    m_introduction->setObjectName(QStringLiteral("introductionEditor"));
    left->addWidget(m_introduction);
    left->addStretch();
    columns->addLayout(left, 7);

    auto *right = new QVBoxLayout;
    right->setSpacing(16);
    right->addWidget(account_kit::fieldLabel(QStringLiteral("预览"), m_form));
    UserProfileCard::Options preview;
    preview.images = &m_images;
    preview.minHeight = 320;
    m_preview = new UserProfileCard(preview, m_form);
    m_preview->setMaximumWidth(kPreviewWidth);
    right->addWidget(m_preview);
    right->addStretch();
    columns->addLayout(right, 3);

    m_stack->addWidget(scroll);
    m_stack->setCurrentWidget(scroll);
    m_saveBar->raise();
    updateBanner();
    updatePreview();
}

void PersonalSettingsPage::updateBanner() {
    auto *banner = m_bannerBox ? m_bannerBox->findChild<QWidget *>(QStringLiteral("bannerPreview")) : nullptr;
    if (!banner)
        return;
    auto *view = static_cast<BannerView *>(banner);
    const QString address = m_working.bannerPreview;
    view->setPicture({});
    const qreal dpr = view->devicePixelRatioF();
    const QSize shown(qCeil(view->width() * dpr), qCeil(view->height() * dpr));
    loadPictureAddress(m_images, address, shown, view, [this, view, address](const QImage &image) {
        if (address == m_working.bannerPreview)
            view->setPicture(image);
    });
}

void PersonalSettingsPage::updatePreview() {
    if (!m_preview)
        return;
    User user;
    user.nickname = m_working.nickname;
    user.nicknameCode = m_working.nickname + m_nicknameCode;
    user.headPortrait = m_working.avatarPreview;
    user.background = m_working.bannerPreview;
    user.introduction = m_working.introduction;
    user.createTime = user.updateTime = QDateTime::currentDateTime();
    QList<UserBadge> worn;
    for (const UserBadge &badge : m_allBadges)
        if (m_workingIds.contains(badge.id))
            worn.append(badge);
    UserProfileCard::Options options;
    options.user = user;
    options.badges = worn;
    options.images = &m_images;
    options.minHeight = 320;
    m_preview->setOptions(options);
}

void PersonalSettingsPage::checkModified() {
    const bool idsDiffer = m_workingIds.size() != m_storedIds.size() ||
                           std::any_of(m_workingIds.cbegin(), m_workingIds.cend(),
                                       [this](const QString &id) { return !m_storedIds.contains(id); });
    m_modified = m_working.nickname != m_stored.nickname ||
                 canonicalIntroduction(m_working.introduction) != canonicalIntroduction(m_stored.introduction) ||
                 m_working.avatarPreview != m_stored.avatarPreview ||
                 m_working.bannerPreview != m_stored.bannerPreview || idsDiffer;
    m_saveBar->setBarVisible(m_modified);
    updatePreview();
}

void PersonalSettingsPage::applyAvatar(const QJsonObject &selection) {
    m_working.avatarPreview = selection.value(QStringLiteral("previewPath")).toString();
    m_working.avatarPath = selection.value(QStringLiteral("savePath")).toString();
    if (auto *avatar = static_cast<UserAvatar *>(m_avatarBox))
        avatar->setHeadPortrait(m_working.avatarPreview);
    checkModified();
}

void PersonalSettingsPage::applyBanner(const QJsonObject &selection) {
    m_working.bannerPreview = selection.value(QStringLiteral("previewPath")).toString();
    m_working.bannerPath = selection.value(QStringLiteral("savePath")).toString();
    updateBanner();
    checkModified();
}

void PersonalSettingsPage::setWorkingBadges(QStringList ids) {
    m_workingIds = std::move(ids);
    if (m_badges)
        m_badges->setBadges(m_allBadges, m_workingIds);
    checkModified();
}

void PersonalSettingsPage::setWorkingIntroduction(const QString &introduction) {
    m_working.introduction = introduction;
    checkModified();
}

void PersonalSettingsPage::openPicker(bool avatar) {
    QPointer self(this);
    auto onSelected = [self, avatar](const QJsonObject &selection) {
        if (!self)
            return;
        if (avatar)
            self->applyAvatar(selection);
        else
            self->applyBanner(selection);
    };
    if (avatar)
        m_tasks.start(ImagePickerDialog::show(this, m_pictureSource, onSelected, QStringLiteral("选择一张图片"), 1.0,
                                              false, true));
    else
        m_tasks.start(ImagePickerDialog::show(this, m_pictureSource, onSelected, QStringLiteral("选择横幅图片"),
                                              kBannerRatio, false, false));
}

void PersonalSettingsPage::save() {
    if (m_saving || m_loading)
        return;
    m_tasks.start(runSave(this, &m_api, &m_toasts, &m_user));
}

QCoro::Task<void> PersonalSettingsPage::runSave(PersonalSettingsPage *self, ApiService *api, Toaster *toasts,
                                                UserService *user) {
    self->m_saving = true;
    self->m_saveBar->setSaving(true);
    const Values sent = self->m_working;
    const QStringList sentIds = self->m_workingIds;
    QJsonValue reply;
    try {
        UserApi users(*api);
        // An emptied introduction is sent as "", so the server clears it too.
        auto saving =
            users.saveInfo(sent.nickname, sent.avatarPath, sent.bannerPath,
                           canonicalIntroduction(sent.introduction).isEmpty() ? QString() : sent.introduction, sentIds);
        reply = co_await self->m_tasks.guard(std::move(saving));
    } catch (const std::exception &) {
        reply = QJsonValue(false);
    }
    self->m_saving = false;
    self->m_saveBar->setSaving(false);
    if (reply.isNull() || (reply.isBool() && !reply.toBool()))
        co_return;
    self->m_stored = sent;
    self->m_storedIds = sentIds;
    self->checkModified();
    if (self->m_introduction)
        self->m_introduction->setInitialContent(self->m_stored.introduction);
    try {
        auto reloading = user->updateUserInfo();
        co_await self->m_tasks.guard(std::move(reloading));
    } catch (const std::exception &) {
        co_return;
    }
    toasts->showSuccess(QStringLiteral("个人设置已保存"));
}

void PersonalSettingsPage::reset() {
    m_working = m_stored;
    m_workingIds = m_storedIds;
    if (m_nicknameField)
        m_nicknameField->setText(m_working.nickname);
    if (auto *avatar = static_cast<UserAvatar *>(m_avatarBox))
        avatar->setHeadPortrait(m_working.avatarPreview);
    if (m_introduction) {
        // The editor reloads only for a new value, so it is moved off and back onto the stored one.
        m_introduction->setInitialContent(QString(QChar(0)));
        m_introduction->setInitialContent(m_working.introduction);
    }
    if (m_badges)
        m_badges->setBadges(m_allBadges, m_workingIds);
    updateBanner();
    checkModified();
}

} // namespace kivo
