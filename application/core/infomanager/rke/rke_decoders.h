// All decoders of the RKE assistor.
#pragma once

#include "rke_cbs_decoders.h"
#include "rke_clima_decoders.h"
#include "rke_closure_decoders.h"
#include "rke_range_decoders.h"
#include "rke_vehicle_type.h"
