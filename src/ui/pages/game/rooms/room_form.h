#pragma once

#include <QHash>
#include <QString>
#include <QWidget>

class QGridLayout;
class QLabel;

namespace kivo {

class AppButton;
class AppTextField;

// The room dialogs' form: rows of an 80 px label and a field, each with its message below the field.
class RoomForm : public QWidget {
    Q_OBJECT
public:
    explicit RoomForm(QWidget *parent = nullptr);

    AppTextField *addField(const QString &label, const QString &hint, bool hidden, const QString &objectName);
    void setError(AppTextField *field, const QString &text);
    QString errorText(AppTextField *field) const;

    // The outlined "取消" and a filled primary button of the room dialogs.
    static AppButton *cancelButton(QWidget *parent);
    static AppButton *primaryButton(const QString &text, const QString &busyText, QWidget *parent);

private:
    QGridLayout *m_grid = nullptr;
    QHash<AppTextField *, QLabel *> m_errors;
};

} // namespace kivo
