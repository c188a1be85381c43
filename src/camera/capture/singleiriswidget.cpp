#include "camera/capture/singleiriswidget.h"

#include <atomic>

namespace {
std::atomic<bool> checkInCameraEnabled{true};
} // namespace

SingleIrisWidget::SingleIrisWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("checkInWidget"));
}

void SingleIrisWidget::stopCapture()
{
}

void SingleIrisWidget::showIdleImage(bool withFrame)
{
    (void)withFrame;
}

void setCheckInCameraEnabled(bool enabled)
{
    checkInCameraEnabled = enabled;
}

bool isCheckInCameraEnabled()
{
    return checkInCameraEnabled;
}
