#include "cloud_file_root.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace kivo::dev::cloud {

namespace {
// Backslashes separate too: a client on Windows may send them, and "..\" must not slip through as a name.
QStringList fileRootSegments(const QString &path) {
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    return path.split(separators, Qt::SkipEmptyParts);
}
} // namespace

CloudFileRoot::CloudFileRoot(const QString &folder) : m_folder(QFileInfo(folder).canonicalFilePath()) {}

std::optional<QString> CloudFileRoot::resolve(const QString &base, const QString &relative) const {
    if (base.contains(QChar(0)) || relative.contains(QChar(0)))
        return std::nullopt;
    QStringList parts;
    const QStringList from = relative.startsWith(QLatin1Char('/')) ? QStringList() : fileRootSegments(base);
    for (const QString &segment : from + fileRootSegments(relative)) {
        if (segment == QStringLiteral("."))
            continue;
        if (segment == QStringLiteral("..")) {
            if (parts.isEmpty())
                return std::nullopt;
            parts.removeLast();
            continue;
        }
        parts.append(segment);
    }
    const QString local = parts.isEmpty() ? m_folder : m_folder + QLatin1Char('/') + parts.join(QLatin1Char('/'));
    if (!staysInside(local))
        return std::nullopt;
    return local;
}

QString CloudFileRoot::remotePath(const QString &local) const {
    if (local.size() <= m_folder.size())
        return QStringLiteral("/");
    return local.mid(m_folder.size());
}

// A link anywhere on the way must point inside; a dangling one counts as leaving.
bool CloudFileRoot::staysInside(const QString &local) const {
    QString prefix = m_folder;
    for (const QString &part : local.mid(m_folder.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        prefix += QLatin1Char('/') + part;
        const QFileInfo info(prefix);
        if (info.isSymLink()) {
            if (!contains(info.canonicalFilePath()))
                return false;
        } else if (!info.exists()) {
            return true;
        }
    }
    return true;
}

bool CloudFileRoot::contains(const QString &canonical) const {
    return !canonical.isEmpty() && (canonical == m_folder || canonical.startsWith(m_folder + QLatin1Char('/')));
}

} // namespace kivo::dev::cloud
