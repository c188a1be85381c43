/*
 * Maps each application mode to the function that builds that mode's event store.
 */
#include "services/datainterfaces.h"

#include "services/eventmanager.h"
#include "services/eventmanagerclient.h"

EventDBFactory::EventDBFactory()
{
    // Server and standalone share createEventManager, which hands back one static instance, so
    // both modes get the same object.
    registerCreator(APP_MODE_SERVER, createEventManager);
    registerCreator(APP_MODE_STANDALONE, createEventManager);
    registerCreator(APP_MODE_CLIENT, createEventManagerClient);
}
