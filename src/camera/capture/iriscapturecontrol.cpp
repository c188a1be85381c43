/*
 * Builds the employee editor's two-eye iris panel. Each eye gets a ClickableQLabel placed over its
 * designer placeholder and set to enrolment grading, and the label's signals are forwarded as the
 * panel's own. getIrisTemplates reads each label's captured kit template and copies it into an
 * IrisTemplate tagged with its eye side, and clearCapturedIrises releases those templates.
 * resizeEvent keeps both labels over their placeholders.
 */
#include "camera/capture/iriscapturecontrol.h"

#include <QLabel>

#include "camera/capture/capturelabelgeometry.h"
#include "camera/capture/clickableqlabel.h"
#include "camera/kit/kesatypes.h"

#include "ui_iriscapturecontrol.h"

namespace {

// Eye side codes written into IrisTemplate::EyeSide.
constexpr int kRightEye = 1;
constexpr int kLeftEye = 2;

IrisTemplate irisTemplateOf(const KesaData &captured, int eyeSide)
{
    TemplateData view;
    // The view only points at the label's buffer; it must not outlive captured.
    view.length = captured.size;
    view.data = captured.data;
    IrisTemplate irisTemplate(view); // copies the bytes
    irisTemplate.EyeSide = eyeSide;
    return irisTemplate;
}

} // namespace

IrisCaptureControl::IrisCaptureControl(QWidget *parent, const QString &id)
    : QWidget(parent)
    , m_ui(new Ui::IrisCaptureControl)
    , employeeId(id)
{
    m_ui->setupUi(this);
    rightLabel = createEyeLabel(m_ui->imageboxirisright);
    leftLabel = createEyeLabel(m_ui->imageboxirisleft);
    rightLabel->setGradingMode(ClickableQLabel::EnrolmentGrading);
    leftLabel->setGradingMode(ClickableQLabel::EnrolmentGrading);
    relay(rightLabel);
    relay(leftLabel);
    leftLabel->startExistenceTimer();
    rightLabel->startExistenceTimer();
}

IrisCaptureControl::~IrisCaptureControl()
{
    // The labels are children of this widget, so Qt deletes them with it; only m_ui is deleted
    // here.
    delete m_ui;
}

ClickableQLabel *IrisCaptureControl::createEyeLabel(const QLabel *placeholder)
{
    auto *label = new ClickableQLabel(this, true, employeeId);
    placeOverPlaceholder(label, placeholder);
    label->slotCheckExistingCamera();
    return label;
}

// A label's device errors reach the editor as errorHappened.
void IrisCaptureControl::relay(ClickableQLabel *label)
{
    connect(label, &ClickableQLabel::clearError, this, &IrisCaptureControl::clearError);
    connect(label, &ClickableQLabel::checkIrisExisted, this, &IrisCaptureControl::checkIrisExisted);
    connect(label, &ClickableQLabel::errorHappened, this, &IrisCaptureControl::errorHappened);
    connect(label, &ClickableQLabel::errorDev, this, &IrisCaptureControl::errorHappened);
    connect(label, &ClickableQLabel::captureFinished, this, &IrisCaptureControl::captureFinished);
}

std::vector<IrisTemplate> IrisCaptureControl::getIrisTemplates(int *count)
{
    const KesaData *left = leftLabel->getCapturedTemplate();
    const KesaData *right = rightLabel->getCapturedTemplate();
    std::vector<IrisTemplate> templates;
    // Left is pushed first, so with both eyes the vector is {left (2), right (1)}. An eye without
    // a capture adds nothing, so count ends as 0, 1 or 2.
    if (left)
        templates.push_back(irisTemplateOf(*left, kLeftEye));
    if (right)
        templates.push_back(irisTemplateOf(*right, kRightEye));
    if (count)
        *count = static_cast<int>(templates.size());
    return templates;
}

void IrisCaptureControl::clearCapturedIrises()
{
    leftLabel->releaseTemplate();
    rightLabel->releaseTemplate();
}

void IrisCaptureControl::resizeEvent(QResizeEvent *event)
{
    // Both labels take the right placeholder's size, so the two eyes are always drawn the same
    // size.
    const QSize box = m_ui->imageboxirisright->size();
    rightLabel->setGeometry(captureLabelRect(m_ui->imageboxirisright->pos(), box, 1));
    leftLabel->setGeometry(captureLabelRect(m_ui->imageboxirisleft->pos(), box, 1));
    hidePlaceholderLook(m_ui->imageboxirisright);
    hidePlaceholderLook(m_ui->imageboxirisleft);
    QWidget::resizeEvent(event);
}
