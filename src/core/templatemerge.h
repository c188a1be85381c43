#pragma once

#include <vector>

#include "core/iristemplate.h"

// Merges given templates into list by eye side. An empty list takes every
// given template in order (two of one side included). Otherwise each given
// template replaces the first template of its side in list, or is appended
// when list has none of that side; of two given ones of a side the later wins.
void mergeTemplatesByEyeSide(std::vector<IrisTemplate> &list, const std::vector<IrisTemplate> &given);
