// Marshalling of the largest record, the inventory list, both ways, beside a memcpy of the same
// 1625 bytes as the baseline.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "protocol/ShopRecords.h"
#include "transport/CMarshal.h"
#include "transport/DataManager.h"

namespace {

// Compares ways of encoding and decoding one inventory record with a plain copy of equal size.
// sample_inventory builds the same 30 items each time, outside the timed loops. Encoding and
// decoding are each measured twice, once into storage that is reused and once into a new object
// per iteration, so the gap between the two shows what the new object costs. A last case converts
// only the item names.
bac::PTSHOP_INVEN_LIST_RESULT sample_inventory() {
    bac::PTSHOP_INVEN_LIST_RESULT inv;
    inv.nCount = 30;
    for (int i = 0; i < 30; ++i) {
        auto& item = inv.items[static_cast<std::size_t>(i)];
        item.nInven_Index = 1000000 + i;
        item.nItemID = 7 + i;
        // The name is stored as EUC-KR bytes, the form that BM_DecodeItemNames converts back.
        bac::DataManager::StringToByte_Euckr("딜러 스킨 " + std::to_string(i), item.szItemName);
        item.nState = i % 3 == 0 ? 10 : 0;
        item.nExpireTime = 1767225600 + i;
    }
    return inv;
}

void BM_MemcpyBaseline(benchmark::State& state) {
    // Sized from the record's wire size, so the copy moves as many bytes as the encoders write.
    std::vector<uint8_t> src(bac::wire_size_v<bac::PTSHOP_INVEN_LIST_RESULT>, 0x5A),
        dst(src.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size());
        // Together with the clobber below, this keeps the compiler from dropping a copy whose
        // result is not read.
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * src.size()));
}
BENCHMARK(BM_MemcpyBaseline);

void BM_EncodeInventoryIntoBuffer(benchmark::State& state) {
    const auto inv = sample_inventory();
    // Allocated once at full wire size, so the loop times the encoding without an allocation.
    std::vector<uint8_t> out(bac::wire_size_v<bac::PTSHOP_INVEN_LIST_RESULT>);
    for (auto _ : state) {
        benchmark::DoNotOptimize(bac::CMarshal::write(inv, out));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * out.size()));
}
BENCHMARK(BM_EncodeInventoryIntoBuffer);

void BM_EncodeInventoryNewVector(benchmark::State& state) {
    const auto inv = sample_inventory();
    for (auto _ : state)
        benchmark::DoNotOptimize(bac::CMarshal::getByteFromObject(inv));
    state.SetBytesProcessed(
        static_cast<int64_t>(state.iterations() * bac::wire_size_v<bac::PTSHOP_INVEN_LIST_RESULT>));
}
BENCHMARK(BM_EncodeInventoryNewVector);

void BM_DecodeInventoryInPlace(benchmark::State& state) {
    const auto body = bac::CMarshal::getByteFromObject(sample_inventory());
    // The same record is overwritten in every iteration, so its construction is not timed.
    bac::PTSHOP_INVEN_LIST_RESULT kept;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bac::CMarshal::getClassFromByte(kept, body));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_DecodeInventoryInPlace);

void BM_DecodeInventoryFresh(benchmark::State& state) {
    const auto body = bac::CMarshal::getByteFromObject(sample_inventory());
    for (auto _ : state)
        benchmark::DoNotOptimize(bac::CMarshal::decode<bac::PTSHOP_INVEN_LIST_RESULT>(body));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_DecodeInventoryFresh);

void BM_DecodeItemNames(benchmark::State& state) {
    const auto inv = sample_inventory();
    for (auto _ : state)
        for (const auto& item : inv.items)
            benchmark::DoNotOptimize(bac::DataManager::ByteToString_Euckr(item.szItemName));
    // Counted in names, not bytes, so the rate reads as names per second.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * inv.items.size()));
}
BENCHMARK(BM_DecodeItemNames);

}  // namespace

BENCHMARK_MAIN();
