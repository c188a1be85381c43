#pragma once

#include "camera/kit/kesatypes.h"

class KesaDevice;

// The open-device table has this many slots.
inline constexpr int kKesaOpenSlots = 2;

// The device behind a handle: null for a null or all-ones handle and for one
// that names no open device (closed, or never opened by the kit).
KesaDevice *kesaDeviceOf(KesaHandle handle);

const KesaSdkConfig &kesaSdkConfig();
