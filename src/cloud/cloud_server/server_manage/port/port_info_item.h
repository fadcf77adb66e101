#pragma once

#include <QString>
#include <QWidget>
#include <functional>

namespace kivo {

class LineClampLabel;

// A caption over a value with a small copy icon; a click anywhere on the value copies it.
class PortInfoItem : public QWidget {
    Q_OBJECT
public:
    PortInfoItem(const QString &caption, std::function<void(const QString &)> onCopy, QWidget *parent = nullptr);

    void setValue(const QString &value);
    QString value() const { return m_value; }
    QString shownValue() const;
    QWidget *copyArea() const { return m_area; }
    void copy();

protected:
private:
    QString m_value;
    std::function<void(const QString &)> m_onCopy;
    QWidget *m_area;
    LineClampLabel *m_text;
};

} // namespace kivo
