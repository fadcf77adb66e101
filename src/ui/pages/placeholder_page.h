#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>
#include <functional>

namespace kivo {

// Stands in for a screen of an area not built yet: shows the screen's name and the values its
// constructor was given.
class PlaceholderPage : public QWidget {
    Q_OBJECT
public:
    using Values = QList<QPair<QString, QString>>;

    explicit PlaceholderPage(const QString &name, const Values &values = {}, QWidget *parent = nullptr);

    const QString &pageName() const { return m_name; }
    const Values &values() const { return m_values; }
    // The value given under that name; "" when none.
    QString value(const QString &name) const;

    // The back action the real screen would be given.
    void setBackAction(std::function<void()> back) { m_back = std::move(back); }
    void back() const {
        if (m_back)
            m_back();
    }

private:
    QString m_name;
    Values m_values;
    std::function<void()> m_back;
};

} // namespace kivo
