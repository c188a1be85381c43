/*
 * Merges templates by eye side: each given template overwrites the first held template of its
 * side, or is appended when the list has none of that side.
 */
#include "core/templatemerge.h"

#include <algorithm>

void mergeTemplatesByEyeSide(std::vector<IrisTemplate> &list, const std::vector<IrisTemplate> &given)
{
    if (list.empty()) {
        list = given;
        return;
    }
    for (const IrisTemplate &tmpl : given) {
        auto sameSide = std::find_if(list.begin(), list.end(), [&tmpl](const IrisTemplate &held) {
            return held.EyeSide == tmpl.EyeSide;
        });
        // An appended template is searched too, so a later given one of its side overwrites it.
        if (sameSide != list.end())
            *sameSide = tmpl;
        else
            list.push_back(tmpl);
    }
}
