#pragma once

#include <vector>

#include <QString>
#include <QWidget>

#include "core/iristemplate.h"

class ClickableQLabel;
class QLabel;

namespace Ui {
class IrisCaptureControl;
}

// The iris panel of the employee editor: one capture label per eye, graded
// for enrolment. The user clicks an eye's picture to capture it; the panel
// turns the captured templates into iris records.
class IrisCaptureControl : public QWidget
{
    Q_OBJECT

public:
    // employeeId is the employee being edited (empty for a new one); the
    // duplicate check accepts that employee's own irises.
    IrisCaptureControl(QWidget *parent, const QString &employeeId);
    ~IrisCaptureControl() override;

    // The captured templates, the left eye (EyeSide 2) before the right
    // (EyeSide 1); count := the number of eyes captured. The labels keep
    // their templates.
    std::vector<IrisTemplate> getIrisTemplates(int *count);
    void clearCapturedIrises();

    ClickableQLabel *rightEyeLabel() const { return rightLabel; }
    ClickableQLabel *leftEyeLabel() const { return leftLabel; }

signals:
    void checkIrisExisted(const QString &text);
    void clearError();
    void errorHappened(const QString &text);
    void cameraStatusChanged(bool present, bool ready);
    void captureFinished();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    ClickableQLabel *createEyeLabel(const QLabel *placeholder);
    void relay(ClickableQLabel *label);

    Ui::IrisCaptureControl *m_ui;
    QString employeeId;
    ClickableQLabel *rightLabel = nullptr;
    ClickableQLabel *leftLabel = nullptr;
};
