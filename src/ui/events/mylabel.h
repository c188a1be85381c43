#pragma once

#include <QLabel>
#include <QString>

class QMouseEvent;

// A label that reports a mouse press with its current text: one slot of the
// events page's page bar.
class myLabel : public QLabel
{
    Q_OBJECT
public:
    explicit myLabel(QWidget *parent);

signals:
    void clicked(QString text);

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
