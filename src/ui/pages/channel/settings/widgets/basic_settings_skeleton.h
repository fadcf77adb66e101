#pragma once

#include <QWidget>

namespace kivo {

// The still placeholder of a basic settings page: a title, a subtitle and two labelled fields.
class BasicSettingsSkeleton : public QWidget {
    Q_OBJECT
public:
    explicit BasicSettingsSkeleton(QWidget *parent = nullptr);

    // The boxes in widget coordinates, top to bottom.
    QList<QRectF> boxes() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace kivo
