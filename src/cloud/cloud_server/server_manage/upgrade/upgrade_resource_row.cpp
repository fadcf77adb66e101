#include "cloud_server/server_manage/upgrade/upgrade_resource_row.h"

#include "cloud_server/server_manage/upgrade/upgrade_track.h"
#include "style/pixel_font.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace kivo {

namespace {

constexpr int kNameWidth = 64;
constexpr int kBoxWidth = 72;
constexpr int kBoxHeight = 32;

} // namespace

UpgradeResourceRow::UpgradeResourceRow(const QString &key, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("upgradeRow_") + key);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, tokens::spacing().xs, 0, tokens::spacing().xs);
    row->setSpacing(tokens::spacing().l);
    auto *name = new QLabel(key + QStringLiteral(":"), this);
    name->setFixedWidth(kNameWidth);
    name->setFont(pixelFont(name->font(), tokens::type().body, false));
    row->addWidget(name);
    m_track = new UpgradeTrack(this);
    connect(m_track, &UpgradeTrack::dragged, this, [this](int value) {
        updateControllerValue(value);
        emit valueChosen(value);
    });
    row->addWidget(m_track);
    m_box = new QLineEdit(this);
    m_box->setObjectName(QStringLiteral("upgradeBox"));
    m_box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_box));
    m_box->setAlignment(Qt::AlignCenter);
    m_box->setFixedSize(kBoxWidth, kBoxHeight);
    m_box->setFont(pixelFont(m_box->font(), tokens::type().body, true));
    connect(m_box, &QLineEdit::textEdited, this, &UpgradeResourceRow::onEdited);
    row->addWidget(m_box);
    m_unit = new QLabel(this);
    row->addWidget(m_unit);
    row->addStretch();
}

void UpgradeResourceRow::setResource(const UpgradeResource &resource) {
    m_resource = resource;
    m_track->setValues(resource.current, resource.upgraded, resource.maximum());
    m_unit->setText(resource.unit);
}

void UpgradeResourceRow::updateControllerValue(int value) {
    const QString text = QString::number(value);
    if (m_box->text() != text)
        m_box->setText(text);
}

void UpgradeResourceRow::onEdited(const QString &text) {
    bool ok = false;
    const long long typed = text.toLongLong(&ok);
    if (!ok)
        return;
    const int clamped = m_resource.clamp(int(std::clamp<long long>(typed, INT_MIN, INT_MAX)));
    if (clamped != typed)
        m_box->setText(QString::number(clamped));
    emit valueChosen(clamped);
}

} // namespace kivo
