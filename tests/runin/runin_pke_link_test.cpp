// The PKE item over the real MCU link against the simulated MCU: the key
// asks for the software versions, the MCU's answer reaches the item through
// the link's callback.
#include "runin_fixture.h"

#include "runin_clock.h"
#include "runin_log.h"
#include "runin_spec_table.h"
#include "runin_sequencer.h"

#include "mcu_simulator.h"
#include "qas_message.h"

#include <future>
#include <memory>

namespace {

using runintest::RuninTest;

class RuninPkeLink : public RuninTest {
protected:
    // The simulator has to be running before the link is initialised, since the key then has to
    // reach it within the wait. The clock is the real one because the answer comes from outside
    // the run and the second test measures the time that passes.
    void SetUp() override
    {
        RuninTest::SetUp();
        runin_use_real_clock();
        mcu.reset(new mcusim::McuSimulator(board.dir()));
        ASSERT_EQ(0, mcu->start());
        install_linux_api();
        ASSERT_EQ(0, qas_spi_init());
        ASSERT_TRUE(mcu->waitForKey(5000));
        ASSERT_EQ(0, runin_open_test_log());
    }
    // The link is shut while its peer still runs, and the base class is torn down last.
    void TearDown() override
    {
        EXPECT_EQ(0, qas_spi_uninit());
        mcu->stop();
        RuninTest::TearDown();
    }

    std::unique_ptr<mcusim::McuSimulator> mcu;
};

TEST_F(RuninPkeLink, TheMcusVersionAnswerPassesTheItem)
{
    // The item blocks until the answer comes or its wait ends, so it runs on a second thread while
    // this one plays the MCU.
    auto item = std::async(std::launch::async, [] { return testingItemFunction(RUNIN_PKE_CMD); });
    ASSERT_TRUE(mcu->waitForFrameWithId(0x55, 5000));
    std::vector<uint8_t> request;
    for (const mcusim::KeyFrame& f : mcu->framesReceived()) {
        if (f.id() == 0x55) {
            request = f.payload();
        }
    }
    EXPECT_EQ((std::vector<uint8_t>{0x00, 0x04, 0x00}), request);
    // Each version is sent with its last number first: 03 02 01 is logged as 1.2.3 and 06 05 04 as
    // 4.5.6.
    ASSERT_EQ(0, mcu->sendFrame(0x7A, 1, {0x00, 0x00, 0x03, 0x02, 0x01, 0x06, 0x05, 0x04}));
    EXPECT_EQ(RESULT_PASS, item.get());
    const std::string log = board.read("/factory/runinTest.log");
    EXPECT_NE(std::string::npos, log.find("[YUR]Tranceiver(RKE) sw version=1.2.3\r\n"));
    EXPECT_NE(std::string::npos, log.find("[YUR]Transponder(PKE) sw version=4.5.6\r\n"));
}

TEST_F(RuninPkeLink, AnMcuThatNeverAnswersFailsTheItemAfterSixSeconds)
{
    const int64_t start = runin_now_ms();
    EXPECT_EQ(RESULT_FAIL, testingItemFunction(RUNIN_PKE_CMD));
    // The bound lies 100 ms under six seconds to leave room for timer tolerance.
    EXPECT_GE(runin_now_ms() - start, 5900);
    EXPECT_NE(std::string::npos,
              board.read("/factory/runinTest.log").find("[YUR]runin pke cmd test [get version] , g_status(3)\r\n"));
}

}  // namespace
