#include "services/datainterfaces.h"

#include "services/eventmanagerclient.h"

// Modes 0 and 1 get the local event service once it registers here.
EventDBFactory::EventDBFactory()
{
    registerCreator(APP_MODE_CLIENT, createEventManagerClient);
}
