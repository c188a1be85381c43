#pragma once

#include <vector>

#include "core/reportheader.h"
#include "services/matchedevent.h"

// One employee's late check-ins or early check-outs.
class IncorrectEventReport : public ReportHeader
{
public:
    // The header from the first event and a copy of the events. An empty
    // list changes nothing.
    void build(const std::vector<MatchedEvent> &events);

    std::vector<MatchedEvent> Events;
};
