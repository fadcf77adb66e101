#include "cloud_server/server_manage/launch_settings/launch_args_card.h"

#include "api/cloud/servers_api.h"
#include "cloud_server/server_manage/launch_settings/card_grid.h"
#include "cloud_server/widgets/cloud_server_metrics.h"
#include "controls/app_text_field.h"
#include "controls/dropdown_field.h"
#include "style/app_style.h"
#include "style/pixel_font.h"
#include "theme/tokens/control_sizes.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"
#include "toasts/toaster.h"
#include "views/busy_spinner.h"
#include "views/load_error_view.h"

#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QVBoxLayout>

namespace kivo {

namespace {

QWidget *argCardSurface(QWidget *parent = nullptr) {
    auto *card = new QWidget(parent);
    AppStyle::setSurface(card, AppStyle::Surface::card);
    return card;
}

} // namespace

LaunchArgsCard::LaunchArgsCard(ApiService &api, Toaster &toasts, QString serverId, QWidget *parent)
    : QWidget(parent), m_api(api), m_toasts(toasts), m_serverId(std::move(serverId)) {
    setObjectName(QStringLiteral("launchArgsCard"));
    const Spacing &space = tokens::spacing();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(space.m);
    auto *title = new QLabel(QStringLiteral("启动命令参数"), this);
    title->setFont(pixelFont(title->font(), tokens::type().title, true));
    column->addWidget(title);
    m_spinner = new BusySpinner(24, 2.5, std::nullopt, this);
    column->addWidget(m_spinner, 0, Qt::AlignHCenter);
    m_emptyCard = argCardSurface(this);
    auto *emptyColumn = new QVBoxLayout(m_emptyCard);
    emptyColumn->setContentsMargins(space.l, space.xxl, space.l, space.xxl);
    m_empty = new QLabel(QStringLiteral("暂无启动参数配置"), m_emptyCard);
    m_empty->setAlignment(Qt::AlignCenter);
    AppStyle::setTextRole(m_empty, AppStyle::TextRole::secondary);
    emptyColumn->addWidget(m_empty);
    column->addWidget(m_emptyCard);
    m_error = new LoadErrorView(
        QStringLiteral("加载失败"), [this] { load(); }, this);
    column->addWidget(m_error);
    m_grid = new CardGrid(this);
    column->addWidget(m_grid);
    updateLayout();
    load();
}

void LaunchArgsCard::setServerId(const QString &serverId) {
    if (serverId == m_serverId)
        return;
    m_serverId = serverId;
    load();
}

void LaunchArgsCard::setWide(bool wide) {
    m_wide = wide;
    updateLayout();
}

void LaunchArgsCard::updateLayout() {
    m_spinner->setVisible(m_loading);
    // A failed load (the server may be down) is not an empty list.
    m_error->setVisible(!m_loading && m_failed);
    m_emptyCard->setVisible(!m_loading && !m_failed && m_variables.isEmpty());
    m_grid->setVisible(!m_loading && !m_failed && !m_variables.isEmpty());
    m_grid->setTwoColumns(m_wide && m_variables.size() >= 2);
}

void LaunchArgsCard::load() {
    if (m_loading)
        return;
    m_loading = true;
    updateLayout();
    m_tasks.start(runLoad(this, &m_api, m_serverId));
}

QCoro::Task<void> LaunchArgsCard::runLoad(LaunchArgsCard *self, ApiService *api, QString serverId) {
    std::optional<QList<cloud::StartupVariable>> loaded;
    try {
        const QJsonArray list = co_await self->m_tasks.guard(cloud::ServersApi(*api).getStartupVariables(serverId));
        QList<cloud::StartupVariable> variables;
        for (const QJsonValue &item : list)
            variables.append(cloud::StartupVariable::fromJson(item.toObject()));
        loaded = variables;
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("加载启动参数失败: ") + QString::fromUtf8(e.what());
    }
    if (loaded)
        self->apply(*loaded);
    self->m_failed = !loaded;
    self->m_loading = false;
    self->updateLayout();
}

void LaunchArgsCard::apply(const QList<cloud::StartupVariable> &variables) {
    m_variables = variables;
    m_current.clear();
    m_saved.clear();
    m_saving.clear();
    m_controls.clear();
    m_spinners.clear();
    QList<QWidget *> cards;
    for (const auto &variable : variables) {
        m_current.insert(variable.env_variable, variable.server_value);
        m_saved.insert(variable.env_variable, variable.server_value);
        cards.append(buildCard(variable));
    }
    m_grid->setCards(cards);
}

QWidget *LaunchArgsCard::buildCard(const cloud::StartupVariable &variable) {
    const Spacing &space = tokens::spacing();
    const QString env = variable.env_variable;
    auto *card = argCardSurface();
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(space.l, space.l, space.l, space.l);
    column->setSpacing(space.s);
    auto *head = new QHBoxLayout;
    head->setSpacing(space.s);
    auto *name = new QLabel(variable.name, card);
    name->setTextFormat(Qt::PlainText);
    name->setFont(pixelFont(name->font(), tokens::type().body, true));
    head->addWidget(name);
    auto *spinner =
        new BusySpinner(cloud_metrics::kInlineSpinnerSize, tokens::sizes().spinnerStroke, std::nullopt, card);
    spinner->hide();
    head->addWidget(spinner);
    head->addStretch(1);
    column->addLayout(head);
    m_spinners.insert(env, spinner);

    const QList<cloud::StartupVariable::Choice> choices = variable.dropdownOptions();
    if (!choices.isEmpty()) {
        QList<DropdownItem> items;
        for (const auto &choice : choices)
            items.append({choice.label, choice.value});
        auto *dropdown =
            new DropdownField(variable.server_value, items, variable.is_editable, tokens::sizes().fieldHeight, card);
        connect(dropdown, &DropdownField::changed, this, [this, env, dropdown](const QString &value) {
            m_current.insert(env, value);
            dropdown->setValue(value);
            save(env, value);
        });
        column->addWidget(dropdown);
        m_controls.insert(env, dropdown);
    } else {
        auto *field = new AppTextField(QString(), card);
        field->setText(variable.server_value);
        field->setFieldDisabled(!variable.is_editable);
        field->setProperty("env", env);
        if (variable.is_editable)
            connect(field, &AppTextField::textEdited, this,
                    [this, env](const QString &text) { m_current.insert(env, text); });
        field->installEventFilter(this);
        column->addWidget(field);
        m_controls.insert(env, field);
    }
    auto *description = new QLabel(variable.description, card);
    description->setTextFormat(Qt::PlainText);
    description->setWordWrap(true);
    AppStyle::setTextRole(description, AppStyle::TextRole::secondary);
    column->addWidget(description);
    column->addStretch(1);
    return card;
}

bool LaunchArgsCard::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::FocusOut) {
        const QString env = watched->property("env").toString();
        if (m_current.contains(env) && m_saved.contains(env) && m_current.value(env) != m_saved.value(env))
            save(env, m_current.value(env));
    }
    return QWidget::eventFilter(watched, event);
}

void LaunchArgsCard::save(const QString &env, const QString &value) {
    if (m_saving.contains(env))
        return;
    m_saving.insert(env);
    showSaving(env);
    m_tasks.startOutliving(runSave(this, m_tasks.life(), &m_api, &m_toasts, m_serverId, env, value));
}

QCoro::Task<void> LaunchArgsCard::runSave(LaunchArgsCard *self, TaskScope::Life life, ApiService *api, Toaster *toasts,
                                          QString serverId, QString env, QString value) {
    bool ok = true;
    try {
        // unguarded: the change is saved, and told of, also when the card goes meanwhile (the life below)
        co_await cloud::ServersApi(*api).updateStartup(serverId, env, value);
    } catch (const std::exception &) {
        ok = false;
    }
    // The toast belongs to the change, not to the card: it shows even when the card has gone.
    if (ok)
        toasts->showSuccess(QStringLiteral("启动参数已更新"));
    if (life)
        self->finishSave(env, value, ok);
}

void LaunchArgsCard::finishSave(const QString &env, const QString &value, bool ok) {
    m_saving.remove(env);
    if (ok) {
        for (auto &variable : m_variables) {
            if (variable.env_variable == env) {
                variable = cloud::StartupVariable(variable.name, variable.description, variable.env_variable,
                                                  variable.default_value, value, variable.is_editable, variable.rules);
                break;
            }
        }
        m_saved.insert(env, value);
    } else {
        const QString last = m_saved.value(env);
        m_current.insert(env, last);
        QWidget *control = m_controls.value(env);
        if (auto *field = qobject_cast<AppTextField *>(control))
            field->setText(last);
        else if (auto *dropdown = qobject_cast<DropdownField *>(control))
            dropdown->setValue(last);
    }
    showSaving(env);
}

void LaunchArgsCard::showSaving(const QString &env) {
    const bool saving = m_saving.contains(env);
    if (BusySpinner *spinner = m_spinners.value(env))
        spinner->setVisible(saving);
    bool editable = false;
    for (const auto &variable : std::as_const(m_variables))
        if (variable.env_variable == env)
            editable = variable.is_editable;
    QWidget *control = m_controls.value(env);
    if (auto *field = qobject_cast<AppTextField *>(control))
        field->setFieldDisabled(!editable || saving);
    else if (auto *dropdown = qobject_cast<DropdownField *>(control))
        dropdown->setFieldEnabled(editable && !saving);
}

} // namespace kivo
