// The plain functions of the MCU link for the key's programs: bringing the
// link up and down, the requests to the MCU, the vehicle-data callbacks and
// the change tests over update records.
#pragma once

#include "vehicle_update_record.h"

#include <stdint.h>

// --- OS adaptation -----------------------------------------------------------

// Creates (once) the process-wide OS adaptation on "/dev/spidev1.0" and
// registers it as the one in use. Must run before qas_spi_init.
void install_linux_api(void);

// Releases the device and the wake-up line of the registered OS adaptation.
int imx_spi_uninit(int channel);

// One raw transfer of len bytes, guarded against a master that never clocks
// it: the count transferred, or a negative error number.
int imx_spi_rx(int channel, uint8_t* buf, unsigned len);
int imx_spi_tx(int channel, uint8_t* buf, unsigned len);
int do_imx_spi_trx_timeout(int channel, uint8_t* buf, unsigned len, char direction);

// 0 gives count; a failure is returned negative.
int make_qas_io_error(int result, unsigned count);

// --- Lifecycle ---------------------------------------------------------------

// Brings the wake-up line and the device up and starts the receive, send and
// decode threads. 0, or a positive error number (the link stays down).
int qas_spi_init(void);
// Stops the threads, discards the link and closes the device.
int qas_spi_uninit(void);

// --- Requests to the MCU -----------------------------------------------------
// Each queues one frame on the link and returns 0 whatever becomes of it;
// with no link they log a warning and do nothing.

int inner_send_predefind_request(uint8_t len, uint16_t id, uint8_t type, const uint8_t* payload);
int inner_send_predefind_rcp_request(uint8_t len, uint16_t id, uint8_t type, const uint8_t* payload);
// -1 for a mask with any bit of 0x0F000000.
int request_info_update(update_request_action_t mask);
int set_ventilation(bool on);
int clima_timer_info_send(uint8_t a, uint8_t b, uint8_t c, uint8_t d, bool flag);
int clima_timer_info_send_full(uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint8_t e, uint8_t f, uint8_t g,
                               uint8_t h, uint8_t i, uint8_t j, uint8_t k);
int check_status_of_connection(bool first, bool second);
// 0 power off, 1 suspend, 3 run. Run resumes the link first; power off and
// suspend suspend it once the queue has drained.
int notification_shutdown(int state);
int soc_and_soh_of_key_battery(uint8_t soc, uint8_t soh);
// A code with a direction bit (0x22, 0x24) opens a parking move, any other
// code closes it.
int rcp_button(uint8_t code);
// 1 while a parking move is open; any thread.
int rcp_move_open(void);
// The parking dead-man stop for when the UI thread cannot send it (a crash,
// a hung UI thread); async-signal-safe, takes no lock and allocates
// nothing. Only with a move open (here, or on the link: a move code went
// out and no stop was acknowledged since): bars move codes until
// rcp_moves_allow, hands the stop frame armed with the move to the link
// ahead of the queued frames, giving up a move in its attempts, and waits
// at most 1 s for it to go out. 0 with no move open, 1 when the stop went
// out, -1 otherwise.
int rcp_safety_stop(void);
// The movement screen was entered anew: move codes may go out again.
void rcp_moves_allow(void);
int rcp_ati(uint8_t on);
int test_rx(bool on, uint8_t frequency);
int test_tx(const uint8_t* data51);
int test_data_request(const uint8_t* data8);
int test_simulate_hardkeys(bool k1, bool k2, bool k3, bool k4, bool k5);

// Drops every queued frame but those of this id and priority-1 frames.
int clean_msg_queue(uint16_t id);
int remove_init_request_in_msg_q(uint16_t id);
int enable_sending_msg(bool enable);
int clean_rcp_msg_queue(void);
// While set, ordinary requests are not sent.
int isRCPheroPage(uint8_t flag);
uint8_t get_isRCPheroPage(void);

// --- Vehicle data ------------------------------------------------------------

// Registers a vehicle-data callback (once, however often it is given).
int set_rke_callback(rke_callback_t callback);
// The transport-mode flag of the last closures message (0 or 1).
uint8_t isTransportModeActive(void);
// 1 when the section named by action differs between a and b.
int rkecmp(up_all_t_tag a, up_all_t_tag b, update_request_action_t action);
// 1 when the two hard-key records differ in a compared bit.
int hardkeycmp(const hard_key_t* a, const hard_key_t* b);
// Service-item entries by descending id (entry byte 1), for qsort.
int cbs_sort_cmp(const void* a, const void* b);
