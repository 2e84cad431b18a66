// The parking states, one RcpStateOps table each, reached through these
// pointers; the movement screen's is in rcp_state5.cpp.
#pragma once

#include "rcp_context.h"

extern const RcpStateOps* RcpState0Ref;
extern const RcpStateOps* RcpState1Ref;
extern const RcpStateOps* RcpState2Ref;
extern const RcpStateOps* RcpState3Ref;
extern const RcpStateOps* RcpState4Ref;
extern const RcpStateOps* RcpState5Ref;
extern const RcpStateOps* RcpState6Ref;
extern const RcpStateOps* RcpState7Ref;
extern const RcpStateOps* RcpExceptionStateRef;
extern const RcpStateOps* RcpConnectionEstablishDeniedStateRef;

// The version the connecting splash logs.
constexpr const char* RCP_VERSION = "2015.06.02";
