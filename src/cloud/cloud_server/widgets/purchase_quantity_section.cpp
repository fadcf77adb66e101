#include "cloud_server/widgets/purchase_quantity_section.h"

#include "cloud_server/widgets/agreement_link.h"
#include "cloud_server/widgets/titled_block.h"
#include "controls/number_input.h"
#include "style/pixel_font.h"
#include "style/style_sheet.h"
#include "theme/text_style.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"
#include "views/rounded_box.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

namespace kivo {

PurchaseQuantitySection::PurchaseQuantitySection(ApiService &api, Actions actions, QWidget *parent)
    : QWidget(parent), m_api(api), m_actions(std::move(actions)) {
    setObjectName(QStringLiteral("purchaseQuantitySection"));
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    NumberInput::Options number;
    number.value = 1;
    number.min = 1;
    number.step = 1;
    number.width = 200;
    number.height = 40;
    m_number = new NumberInput(number, body);
    connect(m_number, &NumberInput::changed, this, [this](int value) {
        if (m_actions.onBuyNumChanged)
            m_actions.onBuyNumChanged(value);
    });
    column->addWidget(m_number, 0, Qt::AlignLeft);
    column->addSpacing(tokens::spacing().l);

    m_autoRenew = new QCheckBox(QStringLiteral("到期自动续费"), body);
    m_autoRenew->setObjectName(QStringLiteral("autoRenewBox"));
    m_autoRenew->setCursor(Qt::PointingHandCursor);
    m_autoRenew->setFont(pixelFont(m_autoRenew->font(), tokens::type().body, false));
    connect(m_autoRenew, &QCheckBox::toggled, this, [this](bool checked) {
        if (m_actions.onAutoRenewChanged)
            m_actions.onAutoRenewChanged(checked);
    });
    column->addWidget(m_autoRenew, 0, Qt::AlignLeft);
    column->addSpacing(tokens::spacing().l);

    auto *box = new RoundedBox([] { return ThemeHelper::cardColor(); }, tokens::radius().small, body);
    auto *boxColumn = new QVBoxLayout(box);
    const int pad = tokens::spacing().m;
    boxColumn->setContentsMargins(pad, pad, pad, pad);
    m_note = new QLabel(box);
    m_note->setObjectName(QStringLiteral("autoRenewNote"));
    m_note->setWordWrap(true);
    m_note->setTextFormat(Qt::RichText);
    m_note->setFont(pixelFont(m_note->font(), tokens::type().body, false));
    m_note->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(m_note, &QLabel::linkActivated, this,
            [this] { openAgreement(this, m_api, QStringLiteral("cloudserver_autorenew")); });
    boxColumn->addWidget(m_note);
    column->addWidget(box);

    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(new TitledBlock(QStringLiteral("购买数量："), body, this));

    const auto applyTheme = [this] {
        m_autoRenew->setStyleSheet(StyleSheet::choiceIndicators(ThemeHelper::primaryColor(), ThemeHelper::textColor()));
        renderNote();
    };
    applyTheme();
    connect(&ThemeProvider::instance(), &ThemeProvider::changed, this, applyTheme);
}

void PurchaseQuantitySection::setState(int buyNum, bool autoRenew, const QString &cycleUnit) {
    if (m_number->value() != buyNum)
        m_number->setValue(buyNum);
    m_number->unitLabel()->setText(cycleUnit);
    if (m_autoRenew->isChecked() != autoRenew) {
        const QSignalBlocker quiet(m_autoRenew);
        m_autoRenew->setChecked(autoRenew);
    }
    if (cycleUnit != m_unit) {
        m_unit = cycleUnit;
        renderNote();
    }
}

void PurchaseQuantitySection::renderNote() {
    const QString strong =
        QStringLiteral("<b style=\"color: ") + cssColor(ThemeHelper::textColor()) + QStringLiteral(";\">%1</b>");
    const QString link = QStringLiteral("<a href=\"more\" style=\"color: ") + cssColor(ThemeHelper::primaryColor()) +
                         QStringLiteral(";\">了解更多&gt;</a>");
    const QString text = QStringLiteral("建议勾选&quot;到期自动续费&quot;，可") +
                         strong.arg(QStringLiteral("避免因服务器到期停机或释放")) +
                         QStringLiteral("从而影响游戏，勾选后，自动续费周期为") + strong.arg(m_unit.toHtmlEscaped()) +
                         QStringLiteral("，在服务器到期前会以") + strong.arg(QStringLiteral("实时价格")) +
                         QStringLiteral("自动续费。自动续费可随时取消，") + link;
    m_note->setText(QStringLiteral("<span style=\"color: ") + cssColor(ThemeHelper::secondaryTextColor()) +
                    QStringLiteral(";\">") + text + QStringLiteral("</span>"));
}

} // namespace kivo
