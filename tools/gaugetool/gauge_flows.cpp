/*
 * Sequences gauge operations into service flows, which a table maps from option letters. The flows
 * share the Gauge: confirm_control_status refreshes sealed and itEnabled, and later steps branch
 * on these flags, so a status read has to come first.
 */
#include "gauge_flows.h"

namespace {

void statusTest(Gauge& g)
{
    confirm_control_status(g);
}

void resetTest(Gauge& g)
{
    confirm_control_status(g);
    gauge_reset(g);
    gauge_wait_ms(3000);
    confirm_control_status(g);
}

void itEnableTest(Gauge& g)
{
    confirm_control_status(g);
    gauge_it_enable(g);
    gauge_wait_ms(10);
    confirm_control_status(g);
}

void unsealTest(Gauge& g)
{
    confirm_control_status(g);
    gauge_unseal(g);
    gauge_wait_ms(10);
    confirm_control_status(g);
}

void sealTest(Gauge& g)
{
    confirm_control_status(g);
    gauge_seal(g);
    gauge_wait_ms(10);
    confirm_control_status(g);
}

void dfiFlow(Gauge& g)
{
    confirm_control_status(g);
    if (g.itEnabled == 0) {
        gauge_restore_it_enable(g);
    }
}

// The entry for 'f' runs nothing but has to be present, because main treats a letter not found
// here as a usage error.
constexpr GaugeFlow kFlows[] = {
    {'a', "Control Status Test", statusTest},
    {'b', "Gasgauge Reset Test", resetTest},
    {'c', "IT Enable Test", itEnableTest},
    {'d', "UNSEAL Test", unsealTest},
    {'e', "SEAL Test", sealTest},
    {'f', "...", nullptr},
    {'g', "DFI Flow Test: Reset, ITENABLE, SEALED", dfiFlow},
};

constexpr GaugeFlow kDefaultFlow = {'\0', "default...", nullptr};

}  // namespace

void gauge_restore_it_enable(Gauge& g)
{
    gauge_unseal_if_sealed(g);
    gauge_reset(g);
    gauge_wait_ms(3000);
    // Refreshes sealed after the reset, so the next unseal decision rests on the gauge's present
    // state.
    confirm_control_status(g);
    gauge_unseal_if_sealed(g);
    gauge_it_enable(g);
    gauge_wait_ms(50);
}

const GaugeFlow* gauge_find_flow(char option)
{
    for (const GaugeFlow& f : kFlows) {
        if (f.option == option) {
            return &f;
        }
    }
    return nullptr;
}

const GaugeFlow& gauge_default_flow()
{
    return kDefaultFlow;
}
