#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace kivo {

class AppButton;

// The rented servers' help page, the same for every server: a banner, the support contact with how to ask, and
// the frequent questions with their answers. It loads nothing.
class TutorialPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBannerHeight = 200;
    static constexpr int kContactPicture = 48;

    // Operator data, from the build settings.
    struct Contact {
        QString name;
        QString weChat;
        QString qq;
    };

    explicit TutorialPage(Contact contact, QWidget *parent = nullptr);

    QWidget *banner() const { return m_banner; }
    AppButton *quickStartButton() const { return m_quickStart; }
    QList<QLabel *> labels(const QString &name) const;
    QString text(const QString &name) const;

private:
    QWidget *buildSupport(const Contact &contact, QWidget *parent);
    static QWidget *buildFaqItem(const QString &question, const QString &answer, QWidget *parent);

    QWidget *m_banner;
    AppButton *m_quickStart;
};

} // namespace kivo
