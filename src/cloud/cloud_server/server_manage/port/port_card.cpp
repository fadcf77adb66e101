#include "cloud_server/server_manage/port/port_card.h"

#include "cloud_server/server_manage/port/port_info_item.h"
#include "controls/app_button.h"
#include "controls/app_text_field.h"
#include "style/app_style.h"
#include "theme/theme_helper.h"
#include "theme/tokens/control_sizes.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/status_colors.h"
#include "tooltips/custom_tooltip.h"
#include "views/themed_icon.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kivo {

namespace {
constexpr int kGlobe = 28;
constexpr int kMark = 28;
QColor portDefaultColour() { return tokens::status().success; }
} // namespace

PortCard::PortCard(const cloud::ServerPort &port, Actions actions, QWidget *parent)
    : QWidget(parent), m_port(port), m_actions(std::move(actions)) {
    setObjectName(QStringLiteral("portCard"));
    AppStyle::setSurface(this, AppStyle::Surface::card);
    const Spacing &space = tokens::spacing();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(space.l, space.m, space.l, space.m);
    row->setSpacing(space.l);
    row->addWidget(new ThemedIcon(QStringLiteral("public"), kGlobe, &ThemeHelper::primaryColor, this));

    const auto copy = [this](const QString &value) {
        if (m_actions.copy)
            m_actions.copy(value);
    };
    m_address = new PortInfoItem(QStringLiteral("域名"), copy, this);
    row->addWidget(m_address, 1);
    m_portItem = new PortInfoItem(QStringLiteral("端口"), copy, this);
    row->addWidget(m_portItem, 1);

    m_note = new AppTextField(QStringLiteral("点击添加备注"), this);
    m_note->setObjectName(QStringLiteral("portNote"));
    m_note->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_note->installEventFilter(this);
    connect(m_note, &QLineEdit::returnPressed, this, [this] {
        submitNote();
        m_note->clearFocus();
    });
    row->addWidget(m_note, 3);

    auto *side = new QWidget(this);
    side->setFixedWidth(kSideWidth);
    auto *sideRow = new QHBoxLayout(side);
    sideRow->setContentsMargins(0, 0, 0, 0);
    m_mark = new ThemedIcon(QStringLiteral("check_circle"), kMark, &portDefaultColour, side);
    new CustomTooltip(QStringLiteral("已经设置为默认"), m_mark, false, QPoint(0, 16));
    sideRow->addWidget(m_mark, 0, Qt::AlignCenter);
    AppButtonOptions look;
    look.text = QStringLiteral("设为默认");
    look.loadingText = QStringLiteral("设置中...");
    look.height = kButtonHeight;
    look.width = kSideWidth;
    // "设置中..." with its spinner fits the column.
    look.padding = QMargins(tokens::spacing().xs, 0, tokens::spacing().xs, 0);
    look.spinnerGap = tokens::spacing().xxs;
    look.spinnerSize = tokens::sizes().spinnerSmall;
    look.onPressed = [this] {
        if (!m_busy && m_actions.setDefault)
            m_actions.setDefault(m_port);
    };
    m_button = new AppButton(look, side);
    m_button->setObjectName(QStringLiteral("portSetDefault"));
    sideRow->addWidget(m_button, 0, Qt::AlignCenter);
    row->addWidget(side);

    m_note->setText(port.notes.value_or(QString()));
    refresh();
}

void PortCard::setPort(const cloud::ServerPort &port) {
    // The field keeps what the member typed while the saved note stays the same.
    const bool noteChanged = port.notes.value_or(QString()) != m_port.notes.value_or(QString());
    m_port = port;
    if (noteChanged)
        m_note->setText(port.notes.value_or(QString()));
    refresh();
}

void PortCard::setNoteText(const QString &text) { m_note->setText(text); }

void PortCard::setSettingDefault(bool busy) {
    if (m_busy == busy)
        return;
    m_busy = busy;
    m_button->setLoading(busy);
}

QString PortCard::markTooltip() const {
    const auto *tip = m_mark->findChild<CustomTooltip *>(QString(), Qt::FindDirectChildrenOnly);
    return tip ? tip->message() : QString();
}

bool PortCard::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_note && event->type() == QEvent::FocusOut)
        submitNote();
    return QWidget::eventFilter(watched, event);
}

void PortCard::submitNote() {
    if (m_actions.submitNote)
        m_actions.submitNote(m_port, m_note->text());
}

void PortCard::refresh() {
    m_address->setValue(m_port.ipAlias);
    m_portItem->setValue(QString::number(m_port.port));
    m_mark->setVisible(m_port.isDefault);
    m_button->setVisible(!m_port.isDefault);
}

} // namespace kivo
