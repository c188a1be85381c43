#pragma once

#include <functional>
#include <vector>

#include "core/iristemplate.h"

class QWidget;

// The iris capture panel on the employee editor's Irises tab, as the editor
// sees it: a widget with the signals captureFinished(),
// checkIrisExisted(QString), errorHappened(QString) and clearError(), which
// the editor connects by name, and the two calls below. Going through this
// seam lets tests give the editor a panel without a camera.
struct IrisCapturePanel {
    QWidget *widget = nullptr;
    // One template per captured eye, the left first; count := eyes captured.
    std::function<std::vector<IrisTemplate>(int *count)> getIrisTemplates;
    std::function<void()> clearCapturedIrises;
};

using IrisCapturePanelFactory = std::function<IrisCapturePanel(QWidget *parent)>;

// The panel for the editor, a child of parent.
IrisCapturePanel createIrisCapturePanel(QWidget *parent);

// Test seam: while set, createIrisCapturePanel hands the parent to factory.
// An empty factory restores the camera's own panel.
void setIrisCapturePanelFactory(IrisCapturePanelFactory factory);
