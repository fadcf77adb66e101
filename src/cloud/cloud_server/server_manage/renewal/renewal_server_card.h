#pragma once

#include "models/cloud/cloud_server.h"

#include <QWidget>

class QLabel;
class QStackedLayout;

namespace kivo {

class ResourceLinesCard;
class ThemedIcon;

// "服务器信息" of the renewal page: the server's plan, its expiry, cycle and rental state; "无法获取服务器信息"
// while the list does not hold the server.
class RenewalServerCard : public QWidget {
    Q_OBJECT
public:
    explicit RenewalServerCard(QWidget *parent = nullptr);

    void setServer(const cloud::CloudServerConstPtr &server);

    bool showsServer() const;
    ResourceLinesCard *card() const { return m_card; }
    QLabel *missingLabel() const { return m_missing; }
    QLabel *expiryLabel() const { return m_expiry; }
    QLabel *cycleLabel() const { return m_cycle; }
    QLabel *stateLabel() const { return m_state; }
    ThemedIcon *stateIcon() const { return m_stateIcon; }

    // "yyyy-MM-dd HH:mm:ss" in local time, "--" when unknown.
    static QString expiryText(const QDateTime &expireTime);

private:
    QStackedLayout *m_stack = nullptr;
    QLabel *m_missing = nullptr;
    ResourceLinesCard *m_card = nullptr;
    QLabel *m_expiry = nullptr;
    QLabel *m_cycle = nullptr;
    QLabel *m_state = nullptr;
    ThemedIcon *m_stateIcon = nullptr;
};

} // namespace kivo
