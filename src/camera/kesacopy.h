#pragma once

#include "camera/kit/kesatypes.h"

// Owned copies of kit records, whose own data points into kit memory that the
// next kit call reuses. The copy frees what owner held; a null source leaves
// owner null.
void copyKesaImage(const KesaImage *source, KesaImage *&owner);
void freeKesaImage(KesaImage *&owner);
void copyKesaData(const KesaData *source, KesaData *&owner);
void freeKesaData(KesaData *&owner);
