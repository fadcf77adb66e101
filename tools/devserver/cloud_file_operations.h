#pragma once

#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

namespace kivo::dev::cloud {

class CloudFileRoot;

// Why a file operation was refused: the envelope status and the message the client shows.
struct CloudFileRefusal {
    int status;
    QString message;
};

// The file manager's operations on one server's folder. Paths are the file manager's ("/world/", "/eula.txt");
// names are relative to a folder path. Every failure throws a CloudFileRefusal.
class CloudFileOperations {
public:
    // `entryUrl` gives the address a listing shows for a picture or a video, from its path.
    CloudFileOperations(const CloudFileRoot &root, std::function<QString(const QString &path)> entryUrl);

    static constexpr qint64 kMaxPreviewBytes = 4 * 1024 * 1024;

    QJsonArray list(const QString &path) const;
    QString preview(const QString &file) const;
    void save(const QString &file, const QString &content) const;
    void createFolder(const QString &path, const QString &name) const;
    void remove(const QString &path, const QStringList &names) const;
    // Each move is {from, to}, both relative to `path`; renaming is a move within the folder.
    void move(const QString &path, const QList<std::pair<QString, QString>> &moves) const;
    // A copy beside the original; returns its path.
    QString copy(const QString &file) const;
    // A new zip in `path` of the named entries; returns its path.
    QString compress(const QString &path, const QStringList &names) const;
    void decompress(const QString &path, const QString &archiveName) const;
    // The local file behind a download address.
    QString downloadable(const QString &file) const;
    // The kind the listing reports for an entry ("dir", "image", "text", ...).
    static QString kindOf(const QString &fileName, bool isFolder);

private:
    QString inside(const QString &base, const QString &relative = {}) const;
    QString existing(const QString &base, const QString &relative = {}) const;

    const CloudFileRoot &m_root;
    std::function<QString(const QString &)> m_entryUrl;
};

} // namespace kivo::dev::cloud
