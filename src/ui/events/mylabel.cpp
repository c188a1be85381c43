#include "ui/events/mylabel.h"

#include <QMouseEvent>

myLabel::myLabel(QWidget *parent)
    : QLabel(parent)
{
}

void myLabel::mousePressEvent(QMouseEvent *event)
{
    // The press is the label's own; it goes no further up.
    event->accept();
    emit clicked(text());
}
