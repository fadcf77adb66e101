#include "services/exit_dialog.h"

#include "controls/key_press.h"
#include "controls/tap_area.h"
#include "overlay/overlay_host.h"
#include "style/app_style.h"
#include "style/icon_font.h"
#include "style/style_sheet.h"
#include "theme/text_style.h"
#include "theme/theme_helper.h"
#include "theme/tokens/control_sizes.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/scrim_colors.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"
#include "utils/translations.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kivo {

namespace {

// Style sheets read "#AARRGGBB" differently from QColor, so colours go in as rgba().
QString colour(const QColor &c, qreal alpha = 1.0) { return cssColor(ThemeHelper::withOpacity(c, c.alphaF() * alpha)); }
} // namespace

ExitDialog *ExitDialog::open(OverlayHost *host, Callback done, ExitAction preselected) {
    auto *dialog = new ExitDialog(host, std::move(done), preselected);
    host->addOverlay(dialog);
    dialog->show();
    dialog->raise();
    // It holds the keyboard while it is open: Enter presses "确定", Escape cancels as a click outside does.
    OverlayHost::Modal modal;
    modal.focus = dialog->m_confirm;
    modal.onEscape = [guard = QPointer<ExitDialog>(dialog)] {
        if (guard)
            guard->cancel();
    };
    host->beginModal(dialog, std::move(modal));
    return dialog;
}

ExitDialog::ExitDialog(OverlayHost *host, Callback done, ExitAction preselected)
    : QWidget(host), m_done(std::move(done)), m_selected(preselected) {
    setObjectName(QStringLiteral("exitDialog"));
    setGeometry(host->rect());
    host->installEventFilter(this);

    m_card = new QFrame(this);
    m_card->setObjectName(QStringLiteral("exitDialogCard"));
    AppStyle::setSurface(m_card, AppStyle::Surface::card);
    auto *layout = new QVBoxLayout(m_card);
    const Spacing &space = tokens::spacing();
    layout->setContentsMargins(space.xxl, space.xxl, space.xxl, space.l);
    layout->setSpacing(space.m);

    auto *titleRow = new QHBoxLayout;
    auto *icon = new QLabel(m_card);
    icon->setPixmap(
        IconFont::pixmap(QStringLiteral("exit_to_app"), 22, ThemeHelper::primaryColor(), devicePixelRatioF()));
    auto *title = new QLabel(QStringLiteral("退出确认"), m_card);
    title->setObjectName(QStringLiteral("exitDialogTitle"));
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPixelSize(tokens::type().dialogTitle);
    title->setFont(bold);
    titleRow->addWidget(icon);
    titleRow->addWidget(title);
    titleRow->addStretch();
    layout->addLayout(titleRow);

    auto *prompt = new QLabel(QStringLiteral("请选择退出方式："), m_card);
    prompt->setFixedWidth(tokens::sizes().dialogBodyWidth);
    layout->addWidget(prompt);
    m_closeOption = makeOption(ExitAction::close, QStringLiteral("power_settings_new"), QStringLiteral("关闭程序"));
    m_minimizeOption =
        makeOption(ExitAction::minimizeToTray, QStringLiteral("minimize"), QStringLiteral("最小化到托盘"));
    layout->addWidget(m_closeOption);
    layout->addWidget(m_minimizeOption);
    new ArrowKeyGroup(m_card, Qt::Vertical, [this] { return QList<QWidget *>{m_closeRadio, m_minimizeRadio}; });

    m_rememberLine = new QFrame(m_card);
    m_rememberLine->setObjectName(QStringLiteral("exitRememberLine"));
    m_rememberLine->installEventFilter(this);
    auto *rememberRow = new QHBoxLayout(m_rememberLine);
    rememberRow->setContentsMargins(space.s, space.xs, space.s, space.xs);
    m_remember = new QCheckBox(QStringLiteral("记住我的选择"), m_rememberLine);
    m_remember->setObjectName(QStringLiteral("exitRemember"));
    rememberRow->addWidget(m_remember);
    m_rememberLine->setFocusProxy(m_remember);
    tapOn(m_rememberLine, [this] { m_remember->toggle(); });
    rememberRow->addStretch();
    layout->addWidget(m_rememberLine);

    auto *actions = new QHBoxLayout;
    actions->addStretch();
    auto *cancelButton = new QPushButton(Translations::t(QStringLiteral("取消")), m_card);
    cancelButton->setObjectName(QStringLiteral("exitCancel"));
    AppStyle::setButtonRole(cancelButton, AppStyle::ButtonRole::text);
    auto *confirmButton = new QPushButton(Translations::t(QStringLiteral("确定")), m_card);
    m_confirm = confirmButton;
    confirmButton->setObjectName(QStringLiteral("exitConfirm"));
    confirmButton->setDefault(true);
    AppStyle::setButtonRole(confirmButton, AppStyle::ButtonRole::primary);
    connect(cancelButton, &QPushButton::clicked, this, &ExitDialog::cancel);
    connect(confirmButton, &QPushButton::clicked, this, &ExitDialog::confirm);
    actions->addWidget(cancelButton);
    actions->addWidget(confirmButton);
    layout->addLayout(actions);

    m_card->adjustSize();
    m_card->move((width() - m_card->width()) / 2, (height() - m_card->height()) / 2);
    refreshOptions();
}

QFrame *ExitDialog::makeOption(ExitAction action, const QString &glyph, const QString &label) {
    auto *row = new QFrame(m_card);
    row->setObjectName(action == ExitAction::close ? QStringLiteral("exitOptionClose")
                                                   : QStringLiteral("exitOptionMinimize"));
    row->setProperty("exitAction", static_cast<int>(action));
    row->installEventFilter(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(tokens::spacing().m, 10, tokens::spacing().m, 10);
    auto *icon = new QLabel(row);
    icon->setObjectName(QStringLiteral("exitOptionIcon"));
    icon->setProperty("iconName", glyph);
    auto *text = new QLabel(label, row);
    text->setObjectName(QStringLiteral("exitOptionLabel"));
    auto *radio = new QRadioButton(row);
    radio->setAutoExclusive(false);
    connect(radio, &QRadioButton::clicked, this, [this, action] { select(action); });
    // The whole row is the radio button's click target; the keys are the radio button's.
    row->setFocusProxy(radio);
    tapOn(row, [this, action] { select(action); });
    layout->addWidget(icon);
    layout->addWidget(text, 1);
    layout->addWidget(radio);
    (action == ExitAction::close ? m_closeRadio : m_minimizeRadio) = radio;
    return row;
}

bool ExitDialog::rememberChoice() const { return m_remember->isChecked(); }

void ExitDialog::select(ExitAction action) {
    m_selected = action;
    refreshOptions();
}

void ExitDialog::refreshOptions() {
    m_closeRadio->setChecked(m_selected == ExitAction::close);
    m_minimizeRadio->setChecked(m_selected == ExitAction::minimizeToTray);
    const QColor primary = ThemeHelper::primaryColor();
    const QColor text = ThemeHelper::textColor();
    const QString indicators = StyleSheet::choiceIndicators(primary, ThemeHelper::secondaryTextColor());
    const TypeScale &type = tokens::type();
    const QString radius = QString::number(tokens::radius().large);
    for (auto *row : {m_closeOption, m_minimizeOption}) {
        const bool selected = row->property("exitAction").toInt() == static_cast<int>(m_selected);
        const bool hovered = !selected && row == m_hovered;
        // Selected: the primary colour; hovered: lightly tinted; otherwise plain.
        const QString background = selected  ? colour(primary, 0.1)
                                   : hovered ? colour(primary, 0.05)
                                             : colour(primary, 0);
        const QString border = selected  ? colour(primary)
                               : hovered ? colour(primary, 0.5)
                                         : colour(ThemeHelper::dividerColor());
        const QString label = selected ? colour(primary) : hovered ? colour(primary, 0.7) : colour(text);
        auto *icon = row->findChild<QLabel *>(QStringLiteral("exitOptionIcon"));
        const QColor labelColour = selected ? primary : hovered ? ThemeHelper::withOpacity(primary, 0.7) : text;
        icon->setPixmap(IconFont::pixmap(icon->property("iconName").toString(), tokens::sizes().icon, labelColour,
                                         devicePixelRatioF()));
        row->setStyleSheet(QStringLiteral("#%1 { border: 1px solid %2; border-radius: %6px; background: %3; }"
                                          "#%1 QLabel { color: %4; font-weight: %5; background: transparent; }")
                               .arg(row->objectName(), border, background, label,
                                    QString::number(selected ? type.medium : type.regular), radius) +
                           indicators);
    }
    const bool lineHovered = m_hovered == m_rememberLine;
    m_rememberLine->setStyleSheet(
        QStringLiteral("#exitRememberLine { border-radius: %3px; background: %1; } QCheckBox { color: %2; }")
            .arg(colour(primary, lineHovered ? 0.05 : 0), lineHovered ? colour(primary, 0.7) : colour(text), radius) +
        indicators);
}

void ExitDialog::confirm() { finish(m_selected, rememberChoice()); }

void ExitDialog::cancel() { finish(std::nullopt, false); }

void ExitDialog::finish(std::optional<ExitAction> action, bool remember) {
    if (m_finished)
        return;
    m_finished = true;
    hide();
    deleteLater();
    if (m_done)
        m_done(action, remember);
}

bool ExitDialog::eventFilter(QObject *watched, QEvent *event) {
    if (watched == parent() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        m_card->move((width() - m_card->width()) / 2, (height() - m_card->height()) / 2);
    } else if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        if (watched == m_closeOption || watched == m_minimizeOption || watched == m_rememberLine) {
            m_hovered = event->type() == QEvent::Enter ? watched : nullptr;
            refreshOptions();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ExitDialog::mousePressEvent(QMouseEvent *event) {
    // A press on the barrier, outside the card, dismisses the dialog.
    if (!m_card->geometry().contains(event->position().toPoint()))
        cancel();
}

void ExitDialog::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), tokens::scrim().dialog);
}

} // namespace kivo
