// The target build's atomic helpers (application/runtime/armv4t), reached as
// the compiler reaches them: every atomic built-in below becomes a call on
// ARMv4T. Each operation against plain arithmetic at every width and place
// in a word, then many threads at once on values sharing words.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// Checks the compiler's atomic built-ins against plain arithmetic, first on one thread and then
// under contention. model() gives the expected new value and four wrappers turn an Op into the
// matching built-in; checkEveryOpAtEveryPlace crosses them with values, operands and offsets
// inside a Guarded buffer whose other bytes must stay as laid. checkExchanges takes one value
// through compare-and-swap, exchange, load, store and the lock pair, each step building on what
// the last one left. contend() then runs on several threads over fields that share words, where
// the totals come out exact only if no update is lost.
enum class Op { Add, Sub, Or, And, Xor, Nand };
// Has to be kept in step with Op: an operation missing here is not tested.
constexpr Op kOps[] = {Op::Add, Op::Sub, Op::Or, Op::And, Op::Xor, Op::Nand};

// The new value by ordinary arithmetic. Narrow types are computed as int, so the cast back to T
// supplies the wrap: for uint8_t, 0xFF + 1 is 256 and becomes 0.
template <typename T>
T model(Op op, T old, T val)
{
    switch (op) {
    case Op::Add: return static_cast<T>(old + val);
    case Op::Sub: return static_cast<T>(old - val);
    case Op::Or: return static_cast<T>(old | val);
    case Op::And: return static_cast<T>(old & val);
    case Op::Xor: return static_cast<T>(old ^ val);
    // The complement of the AND, not an AND with a complement: for uint8_t, 0xFF and 0x01 give
    // 0xFE.
    case Op::Nand: return static_cast<T>(~(old & val));
    }
    // Reached only by a value outside the enumeration.
    return 0;
}

// The value before, through the __sync family.
template <typename T>
T syncFetchAndOp(Op op, T* p, T val)
{
    // Each built-in has a name of its own, so the operation is chosen by a switch, while T decides
    // the width of the access.
    switch (op) {
    case Op::Add: return __sync_fetch_and_add(p, val);
    case Op::Sub: return __sync_fetch_and_sub(p, val);
    case Op::Or: return __sync_fetch_and_or(p, val);
    case Op::And: return __sync_fetch_and_and(p, val);
    case Op::Xor: return __sync_fetch_and_xor(p, val);
    case Op::Nand: return __sync_fetch_and_nand(p, val);
    }
    return 0;
}

// The same operations returning the value after: adding 1 to a uint8_t of 0xFF returns 0 here and
// 0xFF from syncFetchAndOp.
template <typename T>
T syncOpAndFetch(Op op, T* p, T val)
{
    switch (op) {
    case Op::Add: return __sync_add_and_fetch(p, val);
    case Op::Sub: return __sync_sub_and_fetch(p, val);
    case Op::Or: return __sync_or_and_fetch(p, val);
    case Op::And: return __sync_and_and_fetch(p, val);
    case Op::Xor: return __sync_xor_and_fetch(p, val);
    case Op::Nand: return __sync_nand_and_fetch(p, val);
    }
    return 0;
}

// The value before, through the __atomic family (std::atomic's).
template <typename T>
T atomicFetchOp(Op op, T* p, T val)
{
    // Sequential consistency is asked for throughout, as std::atomic does by default.
    switch (op) {
    case Op::Add: return __atomic_fetch_add(p, val, __ATOMIC_SEQ_CST);
    case Op::Sub: return __atomic_fetch_sub(p, val, __ATOMIC_SEQ_CST);
    case Op::Or: return __atomic_fetch_or(p, val, __ATOMIC_SEQ_CST);
    case Op::And: return __atomic_fetch_and(p, val, __ATOMIC_SEQ_CST);
    case Op::Xor: return __atomic_fetch_xor(p, val, __ATOMIC_SEQ_CST);
    case Op::Nand: return __atomic_fetch_nand(p, val, __ATOMIC_SEQ_CST);
    }
    return 0;
}

// The value after, through the __atomic family.
template <typename T>
T atomicOpFetch(Op op, T* p, T val)
{
    switch (op) {
    case Op::Add: return __atomic_add_fetch(p, val, __ATOMIC_SEQ_CST);
    case Op::Sub: return __atomic_sub_fetch(p, val, __ATOMIC_SEQ_CST);
    case Op::Or: return __atomic_or_fetch(p, val, __ATOMIC_SEQ_CST);
    case Op::And: return __atomic_and_fetch(p, val, __ATOMIC_SEQ_CST);
    case Op::Xor: return __atomic_xor_fetch(p, val, __ATOMIC_SEQ_CST);
    case Op::Nand: return __atomic_nand_fetch(p, val, __ATOMIC_SEQ_CST);
    }
    return 0;
}

// Sixteen bytes of a known pattern around the value under test, so that a
// carry or a mask spilling into the neighbours shows.
struct Guarded {
    // Aligned to 8, so an offset into the array is also the place within a word and a doubleword.
    alignas(8) unsigned char bytes[16];

    Guarded()
    {
        // The bytes run from 0xA0 to 0xAF, all different, so a neighbour copied or shifted into
        // another place shows too.
        for (unsigned i = 0; i < sizeof bytes; ++i) {
            bytes[i] = static_cast<unsigned char>(0xA0 + i);
        }
    }
    template <typename T>
    T* at(unsigned offset, T value)
    {
        // The caller keeps offset a multiple of the width and the value inside the 16 bytes;
        // neither is checked here.
        std::memcpy(bytes + offset, &value, sizeof value);
        return reinterpret_cast<T*>(bytes + offset);
    }
    template <typename T>
    T valueAt(unsigned offset) const
    {
        // Copied out bytewise, so the check does not depend on the atomic load under test.
        T value;
        std::memcpy(&value, bytes + offset, sizeof value);
        return value;
    }
    // The bytes outside [offset, offset + size) as laid.
    bool neighboursIntact(unsigned offset, unsigned size) const
    {
        for (unsigned i = 0; i < sizeof bytes; ++i) {
            // With offset 2 and size 2, bytes 2 and 3 are skipped and the other 14 compared.
            if ((i < offset || i >= offset + size) && bytes[i] != static_cast<unsigned char>(0xA0 + i)) {
                return false;
            }
        }
        return true;
    }
};

// Failure messages print the family and the operation as numbers, which are the positions in these
// enumerations.
enum class Family { SyncFetchOp, SyncOpFetch, AtomicFetchOp, AtomicOpFetch };
constexpr Family kFamilies[] = {Family::SyncFetchOp, Family::SyncOpFetch, Family::AtomicFetchOp,
                                Family::AtomicOpFetch};

// Runs 4 families, 6 operations, 4 values and 3 operands, 288 combinations, at each offset: 8
// offsets for one byte, a single one for eight bytes.
template <typename T>
void checkEveryOpAtEveryPlace()
{
    // All ones to show a carry leaving the value, a mixed pattern for the
    // logical operations, and operands of both kinds.
    const T values[] = {static_cast<T>(~T(0)), static_cast<T>(0x5A3C96F0E1D2C3B4ull), T(0), T(1)};
    // The casts keep the low bits, so each width gets its own pattern: for uint8_t the middle
    // operand is 0x0F and the mixed value above is 0xB4.
    const T operands[] = {T(1), static_cast<T>(0x0FF00FF0F00FF00Full), static_cast<T>(~T(0))};
    // Stepping by the width keeps the value aligned: uint16_t sits at 0, 2, 4 and 6.
    for (unsigned offset = 0; offset < 8; offset += sizeof(T)) {
        for (Family family : kFamilies) {
            for (Op op : kOps) {
                for (T value : values) {
                    for (T operand : operands) {
                        // Laid anew for each combination, so that one failure does not spill into
                        // the next check.
                        Guarded g;
                        T* p = g.at(offset, value);
                        const T expected = model(op, value, operand);
                        T returned = 0;
                        switch (family) {
                        case Family::SyncFetchOp: returned = syncFetchAndOp(op, p, operand); break;
                        case Family::SyncOpFetch: returned = syncOpAndFetch(op, p, operand); break;
                        case Family::AtomicFetchOp: returned = atomicFetchOp(op, p, operand); break;
                        case Family::AtomicOpFetch: returned = atomicOpFetch(op, p, operand); break;
                        }
                        // Only the returned value depends on the family; the memory must hold the
                        // new value in all four.
                        const bool before = family == Family::SyncFetchOp || family == Family::AtomicFetchOp;
                        const std::string where = "width " + std::to_string(sizeof(T)) + " offset " +
                                                  std::to_string(offset) + " family " +
                                                  std::to_string(static_cast<int>(family)) + " op " +
                                                  std::to_string(static_cast<int>(op));
                        EXPECT_EQ(before ? value : expected, returned) << where;
                        EXPECT_EQ(expected, g.valueAt<T>(offset)) << where;
                        EXPECT_TRUE(g.neighboursIntact(offset, sizeof(T))) << where;
                    }
                }
            }
        }
    }
}

TEST(AtomicHelpers, EveryOperationAtEveryWidthAndPlaceMatchesPlainArithmeticAndKeepsItsNeighbours)
{
    checkEveryOpAtEveryPlace<uint8_t>();
    checkEveryOpAtEveryPlace<uint16_t>();
    checkEveryOpAtEveryPlace<uint32_t>();
    // A value of two 32-bit words: all ones plus 1 reaches 0 only if the carry passes from the low
    // word to the high one.
    checkEveryOpAtEveryPlace<uint64_t>();
}

// The steps are chained: the value each call expects is the one the call before it left, so
// reordering them breaks the expectations.
template <typename T>
void checkExchanges()
{
    // Cut to any of the four widths, this value has its top bit set, so a narrow value widened
    // with its sign would fail to compare equal. The other value is its complement and differs in
    // every bit.
    const T value = static_cast<T>(0x8123456789ABCDEFull);
    const T other = static_cast<T>(0x7EDCBA9876543210ull);
    for (unsigned offset = 0; offset < 8; offset += sizeof(T)) {
        const std::string where = "width " + std::to_string(sizeof(T)) + " offset " + std::to_string(offset);
        Guarded g;
        T* p = g.at(offset, value);
        // A mismatch writes nothing and tells the value found.
        EXPECT_EQ(value, __sync_val_compare_and_swap(p, other, T(0))) << where;
        EXPECT_FALSE(__sync_bool_compare_and_swap(p, other, T(0))) << where;
        // This form reports the value found by writing it into expected, which is checked below.
        T expected = other;
        EXPECT_FALSE(__atomic_compare_exchange_n(p, &expected, T(0), false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST))
            << where;
        EXPECT_EQ(value, expected) << where;
        EXPECT_EQ(value, g.valueAt<T>(offset)) << where;
        // A match swaps.
        EXPECT_EQ(value, __sync_val_compare_and_swap(p, value, other)) << where;
        // Undoes the swap before it, so the memory holds the first value again.
        EXPECT_TRUE(__sync_bool_compare_and_swap(p, other, value)) << where;
        expected = value;
        EXPECT_TRUE(__atomic_compare_exchange_n(p, &expected, other, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST))
            << where;
        EXPECT_EQ(other, g.valueAt<T>(offset)) << where;
        // Plain swaps, loads and stores, and the lock pair.
        EXPECT_EQ(other, __atomic_exchange_n(p, value, __ATOMIC_SEQ_CST)) << where;
        EXPECT_EQ(value, __atomic_load_n(p, __ATOMIC_SEQ_CST)) << where;
        __atomic_store_n(p, other, __ATOMIC_SEQ_CST);
        // Acts as an exchange: it stores 1 and hands back what was there. The release then stores
        // 0.
        EXPECT_EQ(other, __sync_lock_test_and_set(p, T(1))) << where;
        EXPECT_EQ(T(1), g.valueAt<T>(offset)) << where;
        __sync_lock_release(p);
        EXPECT_EQ(T(0), g.valueAt<T>(offset)) << where;
        // Checked once at the end, so it covers all the calls made at this offset.
        EXPECT_TRUE(g.neighboursIntact(offset, sizeof(T))) << where;
    }
}

TEST(AtomicHelpers, CompareAndSwapTellsTheValueFoundAndSwapsOnlyOnAMatch)
{
    checkExchanges<uint8_t>();
    checkExchanges<uint16_t>();
    checkExchanges<uint32_t>();
    checkExchanges<uint64_t>();
}

// Values sharing words, each changed by every thread at once: a lost update
// or a write over a neighbour leaves a count short.
struct Shared {
    // One byte for each thread, together filling a word; the two 16-bit counts share the next one.
    // Threads therefore write different values in the same word at the same time.
    alignas(8) uint8_t perThread[4] = {};
    uint16_t up = 0;
    uint16_t down = 0;
    uint32_t byCompareAndSwap = 0;
    uint64_t wide = 0;
    uint64_t wideBySync = 0;
    uint8_t lock = 0;
    // Not atomic in itself; it is changed only while the byte lock is held.
    uint64_t underLock = 0;
};

// The thread number indexes perThread and must be below 4.
void contend(Shared& s, unsigned thread, unsigned rounds)
{
    for (unsigned i = 0; i < rounds; ++i) {
        __atomic_fetch_add(&s.perThread[thread], uint8_t(1), __ATOMIC_SEQ_CST);
        __sync_fetch_and_add(&s.up, uint16_t(1));
        __sync_fetch_and_sub(&s.down, uint16_t(1));
        for (uint32_t seen = s.byCompareAndSwap; !__sync_bool_compare_and_swap(&s.byCompareAndSwap, seen, seen + 2);) {
            // The swap failed because the value was no longer the one seen, so it is read again
            // and retried. Each round thus adds exactly 2.
            seen = __atomic_load_n(&s.byCompareAndSwap, __ATOMIC_SEQ_CST);
        }
        // Adds 1 to each 32-bit half, so an update that reaches only one half leaves the two
        // counts different.
        __atomic_fetch_add(&s.wide, uint64_t(0x100000001ull), __ATOMIC_SEQ_CST);
        __sync_fetch_and_add(&s.wideBySync, uint64_t(0x100000001ull));
        // A byte lock guarding a plain count.
        while (__sync_lock_test_and_set(&s.lock, uint8_t(1)) != 0) {
            // Gives the holder a chance to run and release the lock when threads share a
            // processor.
            std::this_thread::yield();
        }
        ++s.underLock;
        __sync_lock_release(&s.lock);
    }
}

TEST(AtomicHelpers, ManyThreadsAtOnceLoseNoUpdateAndSpoilNoNeighbour)
{
    // Not more than the four entries of perThread.
    constexpr unsigned kThreads = 4;
    constexpr unsigned kRounds = 20000;
    Shared s;
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < kThreads; ++t) {
        // std::thread copies its arguments, so the shared object goes in by reference; it outlives
        // the threads because they are joined below.
        threads.emplace_back(contend, std::ref(s), t, kRounds);
    }
    for (auto& t : threads) {
        t.join();
    }
    for (unsigned t = 0; t < kThreads; ++t) {
        // The byte wraps many times: 20000 modulo 256 is 32.
        EXPECT_EQ(static_cast<uint8_t>(kRounds), s.perThread[t]) << "thread " << t;
    }
    // 80000 rounds in all, which leaves 14464 in 16 bits; counting down from 0 ends at 51072.
    EXPECT_EQ(static_cast<uint16_t>(kThreads * kRounds), s.up);
    EXPECT_EQ(static_cast<uint16_t>(0 - kThreads * kRounds), s.down);
    EXPECT_EQ(2u * kThreads * kRounds, s.byCompareAndSwap);
    // 80000 in each half, too small to carry from the low half into the high one.
    EXPECT_EQ(0x100000001ull * kThreads * kRounds, s.wide);
    EXPECT_EQ(0x100000001ull * kThreads * kRounds, s.wideBySync);
    EXPECT_EQ(0, s.lock);
    // Exact only if the lock kept the plain increments apart.
    EXPECT_EQ(uint64_t(kThreads) * kRounds, s.underLock);
}

}  // namespace
