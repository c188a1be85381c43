/*
 * Maps each application mode to a creator: server and stand-alone share the database generator,
 * clients get the client one.
 */
#include "services/datainterfaces.h"

#include "services/reportgenerator.h"
#include "services/reportgeneratorclient.h"

ReportHelperFactory::ReportHelperFactory()
{
    registerCreator(APP_MODE_SERVER, createReportGenerator);
    registerCreator(APP_MODE_STANDALONE, createReportGenerator);
    registerCreator(APP_MODE_CLIENT, createReportGeneratorClient);
}
