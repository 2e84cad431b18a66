// The entry points through which pages, the info manager and the input
// handlers open and close overlays and sub-pages, and the relays with which
// the climate pages deliver a vehicle request's outcome to themselves. All
// run on the UI thread with the window time-out signature; callers on other
// threads queue them.
#pragma once

int startPowerOffActivity(int arg);
int stopPowerOffActivity(int arg);
int startTemperatureActivity(int arg);
int stopTemperatureActivity(int arg);
int startBatteryLowActivity(int arg);
int stopBatteryLowActivity(int arg);
int startPreconditionActivity(int arg);
int stopPreconditionActivity(int arg);
int startFeedbackActivity(int arg);
int stopFeedbackActivity(int arg);
int startClimateFeedbackActivety(int arg);
int stopClimateFeedbackActivety(int arg);
int startUpperLevelActivity(int arg);
int startRcpSubFadeInActivity(int arg);
int startRcpSubFadeOutActivity(int arg);
int startRcpPopupActivity(int arg);
int setBackgroundWindowVisibility(int state, int on);
int setVehicleImgWindowVisibility(int state, int on);
int setDialogWindowVisibility(int keep);

// Climate results: which is 0 for the climate detail page, else the
// plug-in hybrid's.
int showStartSuccess(int which);
int showStopSuccess(int which);
int showStartError(int which);
int disableACErrorChecking(int which);
int showActiveSuccess(int which);
int showDeactiveSuccess(int which);
int showActiveError(int which);
int stopACDeleteTimerActivity(int which);
int errorACDeleteTimerActivity(int which);
int ShowDepartureActive(int arg);
int ShowDepartureDeActive(int arg);
int stopHero41Overlay(int arg);
int stopHero42Overlay(int arg);
int showHero411Success(int arg);
int showHero411Error(int arg);
int hideHero411Overlay(int arg);
int showHero412Success(int arg);
int showHero412Error(int arg);
int hideHero412Overlay(int arg);
int showHero422ActiveSuccess(int arg);
int showHero422DeActiveSuccess(int arg);
int showHero422DeleteSuccess(int arg);
int showHero422ActiveError(int arg);
int hideHero422Overlay(int arg);
int showHero4221Success(int arg);
int showHero4221Error(int arg);
int hideHero4221Overlay(int arg);
int showHero421Success(int arg);
int hideHero421Overlay(int arg);
// Time-outs of the climate waiting page.
int preconditionErrorOverlay(int arg);
int preconditionErrorOverlayTimeout(int arg);
