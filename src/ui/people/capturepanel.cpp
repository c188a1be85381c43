/*
 * Builds the employee editor's iris capture panel: a factory set through
 * setIrisCapturePanelFactory makes it when present, otherwise an IrisCaptureControl is created
 * under parent and the panel's two calls forward to that control.
 */
#include "ui/people/capturepanel.h"

#include <QString>
#include <QWidget>

#include "camera/capture/iriscapturecontrol.h"

namespace {

IrisCapturePanelFactory &installedFactory()
{
    // A function-local static is built on first use, so a factory can be installed before any
    // panel is requested.
    static IrisCapturePanelFactory factory;
    return factory;
}

} // namespace

IrisCapturePanel createIrisCapturePanel(QWidget *parent)
{
    // A std::function tests true only when it holds a callable, so an empty factory falls through
    // to the camera control.
    if (installedFactory())
        return installedFactory()(parent);
    auto *control = new IrisCaptureControl(parent, QString());
    IrisCapturePanel panel;
    panel.widget = control;
    panel.getIrisTemplates = [control](int *count) { return control->getIrisTemplates(count); };
    panel.clearCapturedIrises = [control] { control->clearCapturedIrises(); };
    return panel;
}

void setIrisCapturePanelFactory(IrisCapturePanelFactory factory)
{
    installedFactory() = std::move(factory);
}
