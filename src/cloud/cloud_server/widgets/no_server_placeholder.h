#pragma once

#include <QUrl>
#include <QWidget>
#include <functional>

class QScrollArea;

namespace kivo {

class AppButton;
class FeatureCard;

// What the server list shows when the user rents no server: the tutorial banner, a heading and three
// feature cards, scrolling when they do not fit.
class NoServerPlaceholder : public QWidget {
    Q_OBJECT
public:
    // Opens an address in the default browser; false when the platform cannot.
    using LinkOpener = std::function<bool(const QUrl &)>;

    static constexpr int kBannerHeight = 140;

    explicit NoServerPlaceholder(QWidget *parent = nullptr);

    // The tutorial article on the help site whose root the build sets.
    static QUrl tutorialUrl(const QString &helpSite);
    static QUrl tutorialUrl();

    void setLinkOpener(LinkOpener opener) { m_openLink = std::move(opener); }
    AppButton *tutorialButton() const { return m_tutorial; }
    QList<FeatureCard *> featureCards() const;
    QScrollArea *scrollArea() const { return m_scroll; }

private:
    void openTutorial();

    QScrollArea *m_scroll;
    AppButton *m_tutorial = nullptr;
    LinkOpener m_openLink;
};

} // namespace kivo
