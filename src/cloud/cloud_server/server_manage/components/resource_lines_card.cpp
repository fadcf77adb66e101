#include "cloud_server/server_manage/components/resource_lines_card.h"

#include "style/pixel_font.h"
#include "theme/theme_helper.h"
#include "theme/tokens/control_sizes.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"
#include "views/themed_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace kivo {

namespace {

constexpr int kDotSize = 6;
constexpr qreal kAccentBorder = 2;

} // namespace

ResourceLinesCard::ResourceLinesCard(const QString &heading, const QString &icon, bool accented, QWidget *parent)
    : QWidget(parent), m_accented(accented) {
    setObjectName(QStringLiteral("resourceLinesCard"));
    const int pad = tokens::spacing().l;
    m_body = new QVBoxLayout(this);
    m_body->setContentsMargins(pad, pad, pad, pad);
    m_body->setSpacing(tokens::spacing().m);
    if (!heading.isEmpty()) {
        auto *row = new QHBoxLayout;
        row->setSpacing(tokens::spacing().s);
        if (!icon.isEmpty())
            row->addWidget(new ThemedIcon(icon, tokens::sizes().icon,
                                          accented ? &ThemeHelper::primaryColor : &ThemeHelper::iconColor, this));
        auto *title = new QLabel(heading, this);
        title->setObjectName(QStringLiteral("resourceLinesCardHeading"));
        title->setFont(pixelFont(title->font(), tokens::type().title, true));
        row->addWidget(title);
        row->addStretch();
        m_body->addLayout(row);
    }
    m_lines = new QVBoxLayout;
    m_lines->setSpacing(tokens::spacing().s);
    m_body->addLayout(m_lines);
}

QLabel *ResourceLinesCard::addLine(const QString &label, const QString &value) {
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(tokens::spacing().s);
    auto *dot = new ThemedIcon(QStringLiteral("circle"), kDotSize, &ThemeHelper::primaryColor, row);
    layout->addWidget(dot, 0, Qt::AlignVCenter);
    QLabel *name = nullptr;
    if (!label.isEmpty()) {
        name = new QLabel(label + QStringLiteral(": "), row);
        name->setFont(pixelFont(name->font(), tokens::type().body, false));
        layout->addWidget(name);
    }
    auto *shown = new QLabel(value, row);
    shown->setTextFormat(Qt::PlainText);
    shown->setFont(pixelFont(shown->font(), tokens::type().body, true));
    layout->addWidget(shown, 1);
    m_lines->addWidget(row);
    m_shown.append(std::make_pair(name, shown));
    return shown;
}

void ResourceLinesCard::setLines(const QList<std::pair<QString, QString>> &lines) {
    // The same labels again: only the values change, in place.
    bool same = lines.size() == m_shown.size();
    for (int i = 0; same && i < lines.size(); ++i)
        same = (m_shown.at(i).first ? m_shown.at(i).first->text() : QString()) ==
               (lines.at(i).first.isEmpty() ? QString() : lines.at(i).first + QStringLiteral(": "));
    if (same) {
        for (int i = 0; i < lines.size(); ++i)
            m_shown.at(i).second->setText(lines.at(i).second);
        return;
    }
    while (QLayoutItem *item = m_lines->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_shown.clear();
    for (const auto &[label, value] : lines)
        addLine(label, value);
}

QStringList ResourceLinesCard::lineTexts() const {
    QStringList texts;
    for (const auto &[name, value] : m_shown)
        texts.append((name ? name->text() : QString()) + value->text());
    return texts;
}

void ResourceLinesCard::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal radius = tokens::radius().large;
    const QRectF box =
        QRectF(rect()).adjusted(kAccentBorder / 2, kAccentBorder / 2, -kAccentBorder / 2, -kAccentBorder / 2);
    p.setPen(m_accented ? QPen(ThemeHelper::primaryColor(), kAccentBorder) : Qt::NoPen);
    p.setBrush(ThemeHelper::cardColor());
    p.drawRoundedRect(box, radius, radius);
}

} // namespace kivo
