#include "services/cloud_server/cloud_server_store.h"

#include "services/cloud_server/cloud_server_web_socket_service.h"
#include "terminal/terminal_model.h"
#include "terminal/terminal_selection.h"

#include <QDebug>
#include <utility>

namespace kivo {

namespace {

constexpr char kHideCursor[] = "\033[?25l";

// A server whose console stays open across a new list: the new record takes the live state of the one it
// replaces. The status and install status are the console's too: its events are newer than any listing.
void takeLiveState(cloud::CloudServer &listed, cloud::CloudServer &kept) {
    listed.isAuthenticated = kept.isAuthenticated;
    listed.uptime = kept.uptime;
    listed.memoryBytes = kept.memoryBytes;
    listed.diskBytes = kept.diskBytes;
    listed.rxBytes = kept.rxBytes;
    listed.txBytes = kept.txBytes;
    listed.cpuAbsolute = kept.cpuAbsolute;
    listed.clearStatus();
    if (kept.statusLabel && kept.status)
        listed.setStatus(*kept.status);
    else
        listed.status = kept.status;
    listed.installStatus = kept.installStatus;
    listed.setRunningStatus(kept.runningStatus);
    kept.isAuthenticated = false;
}

} // namespace

struct CloudServerStore::Screen {
    TerminalModel terminal;
    TerminalSelection selection;
};

CloudServerStore::CloudServerStore(QObject *parent) : QObject(parent) {}

CloudServerStore::~CloudServerStore() = default;

void CloudServerStore::attach(CloudServerWebSocketService &connection) {
    m_connection = &connection;
    QPointer<CloudServerWebSocketService> target(&connection);
    setConnectionHooks(
        [target] {
            if (target)
                target->disconnectAll();
        },
        [target] {
            if (target)
                target->setServers({});
        });
}

void CloudServerStore::setConnectionHooks(std::function<void()> disconnectAll, std::function<void()> clearServers) {
    m_disconnectAll = std::move(disconnectAll);
    m_clearServers = std::move(clearServers);
}

QList<cloud::CloudServerConstPtr> CloudServerStore::servers() const {
    QList<cloud::CloudServerConstPtr> out;
    out.reserve(qsizetype(m_order.size()));
    for (const auto &id : m_order)
        out.append(m_records.value(id));
    return out;
}

cloud::CloudServerConstPtr CloudServerStore::getServerById(const QString &id) const { return m_records.value(id); }

cloud::CloudServerPtr CloudServerStore::record(const QString &id) const { return m_records.value(id); }

TerminalModel *CloudServerStore::terminal(const QString &id) const {
    const auto console = m_consoles.value(id);
    return console ? &console->terminal : nullptr;
}

TerminalSelection *CloudServerStore::terminalSelection(const QString &id) const {
    const auto console = m_consoles.value(id);
    return console ? &console->selection : nullptr;
}

void CloudServerStore::setServers(const QList<cloud::CloudServerPtr> &servers) {
    if (m_connection)
        m_connection->setServers(servers);
    else
        replaceServers(servers, {});
}

void CloudServerStore::replaceServers(const QList<cloud::CloudServerPtr> &servers, const QSet<QString> &keptConsoles) {
    const QHash<QString, cloud::CloudServerPtr> before = std::exchange(m_records, {});
    for (const auto &record : before)
        if (!keptConsoles.contains(record->id))
            record->isAuthenticated = false;
    m_order.clear();
    for (const auto &record : servers) {
        if (!record)
            continue;
        if (!m_records.contains(record->id))
            m_order.push_back(record->id);
        m_records.insert(record->id, record);
    }
    for (const QString &id : keptConsoles) {
        const auto listed = m_records.value(id);
        const auto kept = before.value(id);
        if (listed && kept && listed != kept)
            takeLiveState(*listed, *kept);
    }
    // A terminal belongs to the console that wrote it: it stays with a kept console or an unchanged record.
    for (auto it = m_consoles.begin(); it != m_consoles.end();) {
        const bool stays = keptConsoles.contains(it.key()) ||
                           (m_records.contains(it.key()) && m_records.value(it.key()) == before.value(it.key()));
        it = stays ? std::next(it) : m_consoles.erase(it);
    }
    notifyList();
}

void CloudServerStore::setLoading(bool loading) {
    m_loading = loading;
    notifyList();
}

void CloudServerStore::setErrorMessage(const QString &text) {
    m_errorMessage = text;
    notifyList();
}

void CloudServerStore::disconnectAll() {
    if (m_disconnectAll)
        m_disconnectAll();
}

void CloudServerStore::resetServers() {
    if (m_clearServers)
        m_clearServers();
    else
        replaceServers({}, {});
    m_loading = false;
    m_errorMessage.clear();
    notifyList();
}

void CloudServerStore::updateLaunchSettings(const QString &serverId, const cloud::LaunchSettingsChange &change) {
    edit(serverId, Settings, [&](cloud::CloudServer &record) {
        if (change.name)
            record.name = *change.name;
        if (change.autoRenew)
            record.autoRenew = *change.autoRenew;
        if (change.image)
            record.image = *change.image;
    });
}

void CloudServerStore::edit(const QString &id, Changes changes,
                            const std::function<void(cloud::CloudServer &)> &write) {
    const auto target = record(id);
    if (!target)
        return;
    write(*target);
    if (changes)
        notify(id, changes);
}

CloudServerStore::Screen &CloudServerStore::screen(const QString &id) {
    auto &slot = m_consoles[id];
    if (!slot)
        slot = std::make_shared<Screen>();
    return *slot;
}

void CloudServerStore::openConsole(const QString &id) {
    if (!m_records.contains(id))
        return;
    screen(id).terminal.write(QByteArrayView(kHideCursor));
}

void CloudServerStore::dropConsole(const QString &id) {
    if (m_consoles.remove(id) > 0)
        notify(id, Console);
}

void CloudServerStore::writeConsole(const QString &id, const QString &text) {
    writeConsoleLines(id, std::span(&text, 1));
}

void CloudServerStore::writeConsoleLines(const QString &id, std::span<const QString> lines) {
    if (lines.empty() || !m_records.contains(id))
        return;
    // The cursor stays hidden, as openConsole() leaves it: a line that showed it has it hidden again before the
    // next line. Hiding it when it is hidden already would cost the library a sequence a line.
    screen(id).terminal.writeLines(lines, QByteArrayView(kHideCursor));
    m_consoleLinesWritten += lines.size();
    notify(id, Console);
}

void CloudServerStore::writeConsolePiece(const QString &id, QStringView piece, bool startsLine, bool endsLine) {
    if (piece.isEmpty() || !m_records.contains(id))
        return;
    TerminalModel &terminal = screen(id).terminal;
    if (startsLine && terminal.cursorVisible())
        terminal.write(QByteArrayView(kHideCursor));
    QByteArray bytes = piece.toUtf8();
    if (endsLine) {
        bytes.append("\r\n");
        ++m_consoleLinesWritten;
    }
    terminal.write(bytes);
    notify(id, Console);
}

void CloudServerStore::clearConsole(const QString &serverId) {
    const auto found = m_consoles.value(serverId);
    if (!found)
        return;
    found->terminal.clear();
    found->terminal.write("\033[2J\033[0;0H");
    found->terminal.write(QByteArrayView(kHideCursor));
    notify(serverId, Console);
}

void CloudServerStore::announce(const QString &serverId, Changes changes) { notify(serverId, changes); }

void CloudServerStore::announceList() { notifyList(); }

void CloudServerStore::watch(const QObject *context, const QString &serverId, Changes changes,
                             const std::function<void()> &onChange) {
    connect(this, &CloudServerStore::serverChanged, context,
            [serverId, changes, onChange](const QString &id, Changes changed) {
                if (id == serverId && (changed & changes))
                    onChange();
            });
    connect(this, &CloudServerStore::listChanged, context, onChange);
}

QCoro::Task<> CloudServerStore::uploadFiles(QString serverId, QString remoteFolder, QList<LocalUploadFile> files,
                                            std::function<void()> onDone) {
    try {
        co_await m_uploads->uploadFiles(std::move(serverId), std::move(remoteFolder), std::move(files),
                                        std::move(onDone));
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("Error uploading files: ") + QString::fromUtf8(e.what());
        throw;
    }
}

void CloudServerStore::cancelFileUpload(const QString &uploadId) {
    m_uploads->cancelUpload(uploadId);
    notifyList();
}

void CloudServerStore::retryFileUpload(const QString &uploadId) {
    m_uploads->retryUpload(uploadId);
    notifyList();
}

void CloudServerStore::cancelAllFileUploads() {
    m_uploads->cancelAllUploads();
    notifyList();
}

void CloudServerStore::notify(const QString &serverId, Changes changes) {
    if (serverId.isEmpty() || !changes)
        return;
    Changes &pending = m_changed[serverId];
    if (!pending)
        m_changedOrder.append(serverId);
    pending |= changes;
    if (m_flushScheduled)
        return;
    m_flushScheduled = true;
    QMetaObject::invokeMethod(this, &CloudServerStore::flush, Qt::QueuedConnection);
}

void CloudServerStore::notifyList() {
    m_listChanged = true;
    if (m_flushScheduled)
        return;
    m_flushScheduled = true;
    QMetaObject::invokeMethod(this, &CloudServerStore::flush, Qt::QueuedConnection);
}

void CloudServerStore::flush() {
    m_flushScheduled = false;
    const QStringList ids = std::exchange(m_changedOrder, {});
    const QHash<QString, Changes> changed = std::exchange(m_changed, {});
    for (const QString &id : ids) {
        const Changes changes = changed.value(id);
        emit serverChanged(id, changes);
        if (changes & Status)
            emit statusChanged(id);
        if (changes & Statistics)
            emit statisticsChanged(id);
        if (changes & Console)
            emit consoleChanged(id);
        if (changes & Settings)
            emit settingsChanged(id);
    }
    if (std::exchange(m_listChanged, false))
        emit listChanged();
}

} // namespace kivo
