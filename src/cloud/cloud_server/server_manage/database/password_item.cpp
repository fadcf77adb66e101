#include "cloud_server/server_manage/database/password_item.h"

#include "cloud_server/server_manage/database/detail_row_look.h"
#include "style/app_style.h"
#include "theme/tokens/spacing.h"
#include "toasts/toaster.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kivo {

PasswordItem::PasswordItem(const QString &password, Toaster &toasts, QWidget *parent)
    : QWidget(parent), m_password(password) {
    setObjectName(QStringLiteral("passwordItem"));
    const Spacing &space = tokens::spacing();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(space.xs);
    auto *label = new QLabel(QStringLiteral("密码"), this);
    AppStyle::setTextRole(label, AppStyle::TextRole::secondary);
    column->addWidget(label);
    QWidget *box = DetailRowLook::frame(this);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(space.m, space.xs, space.xs, space.xs);
    row->setSpacing(space.xs);
    m_value = new QLabel(box);
    m_value->setTextFormat(Qt::PlainText);
    row->addWidget(m_value, 1);
    m_eye = new IconButton(
        QStringLiteral("visibility"), DetailRowLook::glyphButton(), [this] { setPasswordVisible(!m_visible); }, box);
    row->addWidget(m_eye);
    m_copy = new IconButton(
        QStringLiteral("content_copy"), DetailRowLook::glyphButton(),
        [this, &toasts] {
            if (QClipboard *clipboard = QGuiApplication::clipboard())
                clipboard->setText(m_password);
            toasts.showSuccess(QStringLiteral("密码已复制到剪贴板"));
        },
        box);
    row->addWidget(m_copy);
    column->addWidget(box);
    setPasswordVisible(false);
}

void PasswordItem::setPasswordVisible(bool visible) {
    m_visible = visible;
    m_value->setText(shownText());
    m_eye->setGlyph(visible ? QStringLiteral("visibility_off") : QStringLiteral("visibility"));
}

QString PasswordItem::shownText() const {
    return m_visible ? m_password : QString(m_password.toUcs4().size(), QChar(0x2022));
}

} // namespace kivo
