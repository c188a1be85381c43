#pragma once

#include <vector>

#include <QString>
#include <QWidget>

#include "core/iristemplate.h"

// PLACEHOLDER until the capture panel with its right-eye and left-eye views
// is built: the panel's signals and calls, so the employee editor can place
// and connect it. It shows its caption only and never captures anything.
class IrisCaptureControl : public QWidget
{
    Q_OBJECT

public:
    IrisCaptureControl(QWidget *parent, const QString &text);

    // One template per eye whose view holds a captured template, the left
    // first; count := the number of eyes captured.
    std::vector<IrisTemplate> getIrisTemplates(int *count);
    void clearCapturedIrises();

signals:
    void captureFinished();
    void checkIrisExisted(const QString &text);
    void errorHappened(const QString &text);
    void clearError();
};
