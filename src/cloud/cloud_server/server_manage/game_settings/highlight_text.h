#pragma once

#include <QLabel>
#include <QList>
#include <QString>

namespace kivo {

// A text with every occurrence of a query marked, found without regard to letter case. The marks are placed on
// the original characters even where lower-casing changes a text's length.
class HighlightText : public QLabel {
    Q_OBJECT
public:
    struct Mark {
        qsizetype start = 0;
        qsizetype length = 0;
        bool operator==(const Mark &) const = default;
    };

    // The occurrences of `query` in `text`, left to right and not overlapping, as ranges of `text`.
    static QList<Mark> marks(const QString &text, const QString &query);

    HighlightText(const QString &text, const QString &query, bool elide, QWidget *parent = nullptr);

    const QString &plainText() const { return m_text; }
    const QString &query() const { return m_query; }

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();

    QString m_text;
    QString m_query;
    bool m_elide;
};

} // namespace kivo
