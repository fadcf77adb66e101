#include "dialogs/dialog_title_row.h"

#include "style/icon_font.h"
#include "theme/theme_helper.h"
#include "theme/tokens/control_sizes.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace kivo {

namespace {
class TitleIcon : public QWidget {
public:
    TitleIcon(QString name, DialogTitleRow *row) : QWidget(row), m_name(std::move(name)), m_row(row) {
        setFixedSize(tokens::sizes().iconLarge, tokens::sizes().iconLarge);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        IconFont::paint(p, rect(), m_name, m_row->iconColor());
    }

private:
    QString m_name;
    DialogTitleRow *m_row;
};
} // namespace

DialogTitleRow::DialogTitleRow(const QString &title, const QString &icon, std::optional<QColor> iconColor,
                               QWidget *parent)
    : QWidget(parent), m_iconColor(iconColor) {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(tokens::spacing().m);
    if (!icon.isEmpty())
        row->addWidget(new TitleIcon(icon, this));
    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("dialogTitle"));
    m_title->setTextFormat(Qt::PlainText);
    QFont f = m_title->font();
    f.setPixelSize(tokens::type().dialogTitle);
    f.setWeight(tokens::type().semiBold);
    m_title->setFont(f);
    m_title->setWordWrap(true);
    row->addWidget(m_title, 1);
}

QColor DialogTitleRow::iconColor() const { return m_iconColor.value_or(ThemeHelper::primaryColor()); }

} // namespace kivo
