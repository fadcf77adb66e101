#pragma once

#include <QString>
#include <QStyledItemDelegate>

class QCoreApplication;

namespace kivo {

// Qt's own texts (text-field menus, file dialogs, network errors) in the client's language.
class QtTranslations {
public:
    // Installs Qt's simplified Chinese catalogue from `folder` (Qt's translations folder when empty)
    // into the application. False, with a debug line, when the catalogue is missing.
    static bool install(QCoreApplication *app, const QString &folder = {});
};

// Qt's file dialog writes its date column in the system's locale, whatever the catalogue; this delegate
// writes it in the client's. Installed on every file dialog the application shows.
class FileDialogDateDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int kDateColumn = 3;

    // The text the column shows for a row of the dialog's file model.
    QString shownText(const QModelIndex &index) const;
    // From now on, each file dialog that shows gets the delegate on its detail view.
    static void installEverywhere(QCoreApplication *app);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

} // namespace kivo
