#pragma once

#include <QString>
#include <QWidget>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace kivo {

class ThemedIcon;

// A rounded card of labelled resource lines ("• 标签: 值", the value bold), used by the pages that change a server.
// Its heading sits behind an optional icon; the accented form has a border and an icon in the primary colour.
class ResourceLinesCard : public QWidget {
    Q_OBJECT
public:
    ResourceLinesCard(const QString &heading, const QString &icon, bool accented, QWidget *parent = nullptr);

    // Adds a line; an empty label shows the value alone. Returns the value's label, which shows plain text.
    QLabel *addLine(const QString &label, const QString &value);
    // Replaces every line.
    void setLines(const QList<std::pair<QString, QString>> &lines);
    // The lines as shown, "标签: 值" (or the value alone).
    QStringList lineTexts() const;
    QVBoxLayout *body() const { return m_body; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_accented;
    QVBoxLayout *m_lines = nullptr;
    QVBoxLayout *m_body = nullptr;
    QList<std::pair<QLabel *, QLabel *>> m_shown;
};

} // namespace kivo
