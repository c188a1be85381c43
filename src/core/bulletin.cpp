/*
 * Caches a bulletin's target list. For an EmpTarget bulletin, getTargetEmployees loads the list
 * through recordLoads whenever it is still empty, then hands out copies of the cached list.
 */
#include "core/bulletin.h"

#include <utility>

#include "core/recordloads.h"

void Bulletin::setTargetEmployees(const std::vector<Employee> &employees)
{
    targetEmployees = employees;
}

void Bulletin::getTargetEmployees(std::vector<Employee> *out)
{
    if (!out)
        return;
    if (targetEmployees.empty() && Target == EmpTarget) {
        if (RecordLoads *loads = recordLoads()) {
            std::vector<Employee> loaded;
            loads->getBulletinEmployees(ID, &loaded);
            targetEmployees = std::move(loaded);
        }
    }
    if (!targetEmployees.empty())
        *out = targetEmployees;
}
