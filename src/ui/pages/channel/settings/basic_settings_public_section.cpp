#include "pages/channel/settings/basic_settings_public_section.h"

#include "controls/text_button.h"
#include "pages/channel/settings/settings_form_parts.h"
#include "pages/channel/settings/settings_switch.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kivo {

BasicSettingsPublicSection::BasicSettingsPublicSection(std::function<void(bool isPublic)> onPublic,
                                                       std::function<void()> onCopy, QWidget *parent)
    : QWidget(parent) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(SettingsFormParts::heading(QStringLiteral("频道ID"), this));
    auto *row = new QHBoxLayout;
    row->addWidget(SettingsFormParts::label(QStringLiteral("频道是否开启ID"), this));
    row->addStretch();
    m_publicSwitch = new SettingsSwitch(this);
    m_publicSwitch->setObjectName(QStringLiteral("publicSwitch"));
    connect(m_publicSwitch, &QAbstractButton::clicked, this,
            [onPublic = std::move(onPublic)](bool on) { onPublic(on); });
    row->addWidget(m_publicSwitch);
    column->addLayout(row);
    column->addWidget(SettingsFormParts::subtitle(
        QStringLiteral("开启服务器ID，服务器将处于公开状态，其他用户可以通过服务器ID直接访问并加入到服务器中。"),
        this));
    auto *box = new QFrame(this);
    box->setObjectName(QStringLiteral("inviteIdBox"));
    box->setFrameShape(QFrame::StyledPanel);
    auto *boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(12, 8, 8, 8);
    m_inviteId = new QLabel(box);
    m_inviteId->setTextFormat(Qt::PlainText);
    QFont mono(QStringLiteral("Consolas"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(15);
    m_inviteId->setFont(mono);
    m_inviteId->setTextInteractionFlags(Qt::TextSelectableByMouse);
    boxRow->addWidget(m_inviteId, 1);
    auto *copy = new TextButton(QStringLiteral("复制"), TextButton::Tone::primary, box);
    copy->setObjectName(QStringLiteral("copyInviteId"));
    connect(copy, &TextButton::clicked, this, [onCopy = std::move(onCopy)] { onCopy(); });
    boxRow->addWidget(copy);
    column->addWidget(box);
}

void BasicSettingsPublicSection::setPublic(bool isPublic) { m_publicSwitch->setChecked(isPublic); }

void BasicSettingsPublicSection::setInviteId(const QString &inviteId) { m_inviteId->setText(inviteId); }

} // namespace kivo
