#include "ui/people/editorcamera.h"

// PLACEHOLDER until the camera access helpers (the enrolling employee of the
// capture-time duplicate check, the kit's error texts) are built: the editor
// calls these two functions only, so they then forward to the camera.

void markEnrollingEmployee(bool, const std::string &)
{
}

QString deviceNotFoundText()
{
    return QString();
}
