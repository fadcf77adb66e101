#pragma once

#include "controls/tap_area.h"
#include "theme/text_style.h"

#include <QString>
#include <optional>

namespace kivo {

// A role row: the name in the role's colour on one line, the selected colour behind it when it is the
// selected role, the hover colour under the pointer. A trailing control shows only under the pointer.
class RoleItem : public TapArea {
    Q_OBJECT
public:
    RoleItem(QString id, QWidget *trailing = nullptr, QWidget *parent = nullptr);

    void setRole(const QString &roleName, const QString &roleColor, const std::optional<QString> &roleColorType);
    void setSelectedId(const QString &selectedId);

    QString id() const { return m_id; }
    QString roleName() const { return m_roleName; }
    bool isSelected() const { return m_selected; }
    QWidget *trailing() const { return m_trailing; }
    // The background drawn now: the selected or hover colour, or invalid for none.
    QColor currentBackground() const;

    // The name's style for a role colour text.
    static TextStyle textStyle(const QString &roleColor, const std::optional<QString> &roleColorType);

    QSize sizeHint() const override;

signals:
    void tapped(const QString &id, const QString &roleName);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString m_id;
    QString m_roleName;
    QString m_roleColor;
    std::optional<QString> m_roleColorType;
    QWidget *m_trailing;
    bool m_selected = false;
};

} // namespace kivo
