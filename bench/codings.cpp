// Writing and reading a million compact fields through a memory archive: the
// mix of a score body (small counts, coordinates, colours, now and then a
// wide value).
#include "bench/support/BenchMain.h"
#include "model/codings/ArchiveField.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kFields = 1000000;

struct Field {
    uint32_t count;
    int32_t offset;
    COLORREF color;
};

std::vector<Field> MakeFields()
{
    std::vector<Field> fields(kFields / 3 + 1);
    uint32_t seed = 12345;
    for (Field& f : fields) {
        seed = seed * 1103515245u + 12345u;
        f.count = (seed >> 8) % 16 == 0 ? (seed >> 4) : (seed >> 16) % 200;
        f.offset = int32_t((seed >> 12) % 2000) - 1000;
        f.color = (seed & 7) == 0 ? COLORREF(seed >> 8) : 0;
    }
    return fields;
}

std::vector<uint8_t> Write(std::vector<Field>& fields)
{
    CArchive ar = CArchive::ForWriting();
    CArchiveField f;
    for (Field& field : fields) {
        f(field.count).WriteCount(ar);
        f(field.offset).WriteSigned(ar);
        f(field.color).WriteColor(ar);
    }
    return ar.TakeData();
}

void BM_WriteCompactFields(benchmark::State& state)
{
    std::vector<Field> fields = MakeFields();
    for (auto _ : state) {
        std::vector<uint8_t> bytes = Write(fields);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(fields.size()) * 3);
}
BENCHMARK(BM_WriteCompactFields)->Unit(benchmark::kMillisecond);

void BM_ReadCompactFields(benchmark::State& state)
{
    std::vector<Field> fields = MakeFields();
    const std::vector<uint8_t> bytes = Write(fields);
    std::vector<Field> back(fields.size());
    for (auto _ : state) {
        CArchive ar = CArchive::ForReading(std::span<const uint8_t>(bytes));
        CArchiveField f;
        for (Field& field : back) {
            f(field.count).ReadCompact(ar);
            f(field.offset).ReadSigned(ar);
            f(field.color).ReadColor(ar);
        }
        benchmark::DoNotOptimize(back.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(back.size()) * 3);
    state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
}
BENCHMARK(BM_ReadCompactFields)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunMain(argc, argv, {.app = bench::QtApp::None, .rejectUnknownArguments = true});
}
