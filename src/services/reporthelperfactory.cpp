#include "services/datainterfaces.h"

#include "services/reportgeneratorclient.h"

// Modes 0 and 1 get the local report generator once it registers here.
ReportHelperFactory::ReportHelperFactory()
{
    registerCreator(APP_MODE_CLIENT, createReportGeneratorClient);
}
