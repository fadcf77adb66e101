#include "frame/tour/app_tutorial_guide.h"

#include "services/preferences.h"
#include "theme/text_style.h"
#include "theme/theme_helper.h"
#include "theme/tokens/on_accent_colors.h"
#include "theme/tokens/scrim_colors.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kivo {

namespace {

QWidget *stepContent(CoachMarkOverlay &overlay, const QString &title, const QString &text, const QString &button) {
    const QColor onAccent = ThemeHelper::onAccentColor();
    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("coachMarkContent"));
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *titleLabel = new QLabel(title, column);
    titleLabel->setObjectName(QStringLiteral("coachMarkTitle"));
    titleLabel->setStyleSheet(QStringLiteral("color: %1; font-size: 20px; font-weight: bold;").arg(cssColor(onAccent)));
    auto *textLabel = new QLabel(text, column);
    textLabel->setObjectName(QStringLiteral("coachMarkText"));
    textLabel->setWordWrap(true);
    textLabel->setStyleSheet(QStringLiteral("color: %1; font-size: 14px;").arg(cssColor(onAccent)));
    auto *next = new QPushButton(button, column);
    next->setObjectName(QStringLiteral("coachMarkNext"));
    next->setCursor(Qt::PointingHandCursor);
    next->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none;"
                                       " border-radius: 8px; padding: 8px 24px; font-size: 14px; }")
                            .arg(cssColor(onAccent), cssColor(tokens::onAccent().ink)));
    QObject::connect(next, &QPushButton::clicked, &overlay, &CoachMarkOverlay::next);
    layout->addWidget(titleLabel);
    layout->addSpacing(10);
    layout->addWidget(textLabel);
    layout->addSpacing(16);
    layout->addWidget(next, 0, Qt::AlignHCenter);
    return column;
}

} // namespace

AppTutorialGuide::AppTutorialGuide(Preferences &preferences) : m_preferences(preferences) {
    m_settings.shadowColor = tokens::scrim().coachMark;
    m_settings.focusPadding = 10;
    m_settings.skipLabel = QStringLiteral("跳过");
    m_settings.focusMs = 600;
    m_settings.unfocusMs = 200;
    m_settings.pulseMs = 500;
    m_settings.pulse = true;
    m_settings.stepMs = 200;
    m_settings.onFinish = [this] { markShown(); };
    m_settings.onSkip = [this] {
        markShown();
        return true;
    };
}

QString AppTutorialGuide::nextLabel(int index, int count) {
    return QStringLiteral("下一步（%1/%2）").arg(index + 1).arg(count);
}

void AppTutorialGuide::markShown() { m_preferences.setValue(kShownKey, true); }

void AppTutorialGuide::initTargets() {
    if (m_targetsInitialized)
        return;
    m_targetsInitialized = true;
    ++m_buildCount;
    struct Step {
        QString id;
        QString objectName;
        QMargins padding;
        QString title;
        QString text;
    };
    const QList<Step> steps{
        {QStringLiteral("cdk_button"), kCdkTarget, QMargins(800, 0, 0, 0), QStringLiteral("CDK兑换"),
         QStringLiteral("如果你有CDK兑换码，可以在这里兑换。")},
        {QStringLiteral("cloud_menu"), kCloudTarget, QMargins(20, 20, 20, 20), QStringLiteral("云服入口"),
         QStringLiteral("点击这里进入云服务器管理页面。")},
        {QStringLiteral("game_hall_menu"), kGamesTarget, QMargins(20, 20, 20, 20), QStringLiteral("联机大厅"),
         QStringLiteral("点击这里进入P2P联机大厅或返回已加入的房间。")},
    };
    for (const Step &step : steps) {
        CoachMarkTarget target;
        target.identifier = step.id;
        target.key = [this, name = step.objectName]() -> QWidget * {
            return m_window ? m_window->findChild<QWidget *>(name) : nullptr;
        };
        target.circle = true;
        target.contentPadding = step.padding;
        const int index = int(m_targets.size());
        target.content = [this, index, step](CoachMarkOverlay &overlay) {
            // The counter follows the step's place in the list as it is when shown.
            return stepContent(overlay, step.title, step.text, nextLabel(index, int(m_targets.size())));
        };
        m_targets.append(target);
    }
}

void AppTutorialGuide::showTutorial(QWidget *context) {
    if (m_preferences.value(kShownKey).toBool())
        return;
    if (m_overlay && !m_overlay->isFinished())
        return; // one tour at a time
    m_window = context ? context->window() : nullptr;
    initTargets();
    auto *overlay = new CoachMarkOverlay(m_targets, m_settings);
    m_overlay = overlay;
    overlay->show(context);
}

} // namespace kivo
