#pragma once

#include "models/cloud/cloud_server.h"
#include "models/cloud/server_upgrade_param.h"

#include <QList>
#include <QString>
#include <optional>

namespace kivo {

// One resource row of the upgrade page: the present value, the chosen one, the node's maximum and the unit.
struct UpgradeResource {
    QString key;
    QString unit;
    int current = 0;
    int upgraded = 0;
    std::optional<int> max; // none: the node states no usable maximum

    // The node's maximum, else one and a half times the chosen value.
    int maximum() const;
    bool differs() const { return upgraded != current; }
    // The node allows less than the server has: nothing can be chosen.
    bool isLocked() const { return maximum() < current; }
    // `value` clamped to current..maximum.
    int clamp(int value) const;
};

// The six resources of a server in the order of the rows, the cards and the request.
class UpgradeResources {
public:
    enum Index { Cpu, Memory, Disk, Ports, Backups, Databases, Count };

    // What the page shows before it knows the server.
    static UpgradeResources startValues();
    // Present and chosen values from the server, the maxima from its node.
    static UpgradeResources fromServer(const cloud::CloudServer &server);

    // A whole-number maximum of the node's text; none for anything else.
    static std::optional<int> readMaximum(const QString &text);
    // The server's present value of a row as the rows show it (cores and GB rounded, halves away from zero).
    static int presentValue(const cloud::CloudServer &server, Index index);
    // n ÷ divisor as an exact decimal text ("1.5"); the divisors used here always end.
    static QString exactQuotient(qint64 n, qint64 divisor);

    const QList<UpgradeResource> &rows() const { return m_rows; }
    const UpgradeResource &at(Index index) const { return m_rows.at(index); }
    void setUpgraded(Index index, int value) { m_rows[index].upgraded = value; }
    bool hasChanges() const;
    // Whether a present value differs from what the server now has.
    bool differsFrom(const cloud::CloudServer &server) const;
    // The request: a changed resource as chosen, an unchanged one as the server's exact present value.
    cloud::ServerUpgradeParam param(const cloud::CloudServer &server, const QString &couponId,
                                    const QString &payType) const;

private:
    QList<UpgradeResource> m_rows;
};

} // namespace kivo
