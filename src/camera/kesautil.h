#pragma once

#include <string>

#include <QObject>
#include <QVector>

#include "camera/kit/kesatypes.h"

// Translation context of the camera access texts; never instantiated.
class KesaUtil : public QObject
{
    Q_OBJECT

public:
    KesaUtil() = delete;
};

// The one camera the program drives, and how its last kit call went. Used
// from the GUI thread only.
extern KesaHandle cameraHandle;
extern int lastKitResult;
// Runs after every successful openCamera; an exception from it closes the
// camera again and leaves openCamera.
extern void (*cameraOpenedCallback)();
extern bool kitInitialized;

// Colour table for 8-bit indexed camera images, as QRgb values (QRgb is
// unsigned int; spelled out so this library needs no QtGui). It stays empty.
extern QVector<unsigned int> cameraColorTable;

// The employee being enrolled, for the duplicate check at the end of a
// capture, and whether that employee is new.
extern std::string enrollingEmployeeId;
extern bool enrollingIsNew;

KesaHandle getCameraHandle();

// Initialises the kit once; the process ends with 1 when it cannot. Every
// opened device is first brought to a known state.
void initKit();
// True when a scan finds at least one camera. A camera that is gone is closed
// on the kit's side, so a handle kept for it is stale afterwards.
bool isCameraPresent();
// Opens and initialises the first single-eye camera in scan order, unless the
// open one is still good. Returns the kit result; throws std::runtime_error
// ("All cameras are busied." when another process holds the camera, "Cannot
// initialize camera." when it cannot be initialised), with the camera closed.
int openCamera();
int initCamera();
int closeCamera();
// Stops a running capture and releases the camera's capture state.
int stopCapture();
// Turns the capture option off and empties the camera's gallery.
void clearCameraState();

// Whether the main window shows the iris check-in view.
void setCheckInPaused(bool paused);
bool isCheckInPaused();
void setEnrollingEmployee(bool isNew, const std::string &employeeId);
