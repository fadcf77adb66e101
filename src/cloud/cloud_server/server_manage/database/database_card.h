#pragma once

#include "models/cloud/server_database.h"

#include <QWidget>
#include <functional>

class QLabel;

namespace kivo {

class BusySpinner;
class IconButton;

// One database of the list: its name, address, allowed hosts and user side by side, with a round details button
// and a round delete button that a spinner replaces while the database is being deleted.
class DatabaseCard : public QWidget {
    Q_OBJECT
public:
    DatabaseCard(const cloud::ServerDatabase &database, std::function<void(const cloud::ServerDatabase &)> onDetails,
                 std::function<void(const cloud::ServerDatabase &)> onDelete, QWidget *parent = nullptr);

    void setDatabase(const cloud::ServerDatabase &database);
    const cloud::ServerDatabase &database() const { return m_database; }
    void setDeleting(bool deleting);
    bool isDeleting() const;

    // The shown values in order: name, address, allowed hosts, user.
    QStringList values() const;
    IconButton *detailsButton() const { return m_details; }
    IconButton *deleteButton() const { return m_delete; }
    BusySpinner *spinner() const { return m_spinner; }

private:
    cloud::ServerDatabase m_database;
    QList<QLabel *> m_values;
    IconButton *m_details;
    IconButton *m_delete;
    BusySpinner *m_spinner;
};

} // namespace kivo
