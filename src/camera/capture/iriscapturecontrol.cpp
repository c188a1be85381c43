#include "camera/capture/iriscapturecontrol.h"

#include <QLabel>
#include <QVBoxLayout>

IrisCaptureControl::IrisCaptureControl(QWidget *parent, const QString &text)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(text, this));
}

std::vector<IrisTemplate> IrisCaptureControl::getIrisTemplates(int *count)
{
    if (count)
        *count = 0;
    return {};
}

void IrisCaptureControl::clearCapturedIrises()
{
}
