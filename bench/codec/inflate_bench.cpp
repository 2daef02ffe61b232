// Inflate throughput of the codec binding against plain zlib loops over the
// same data in the same run.
//
//   tolmera_inflate_bench [MiB (default 512)] [compression mode (default 6)]
//
// Generates mixed data (text-like, random, runs), deflates it into a
// temporary file in the engine's blocks, then inflates that file in 1 MiB
// chunks into a 1 MiB buffer with:
//   binding  TZFInflater, zlib-wrapped over raw data (what the engine runs);
//   raw      a plain raw-deflate inflate loop (what a plain reader runs);
//   wrapped  a plain loop in the binding's zlib-wrapped mode, which isolates
//            the binding's own cost from the mode's Adler-32 upkeep.
// Each is run kRounds times, alternating; the best CPU time counts. Peak
// memory is the process's maximum resident set, which stays small because
// nothing but one chunk and one output buffer is ever held. (A measuring
// program for Linux: it asks the C library for times and memory directly.)
#include <sys/resource.h>
#include <time.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "engine/codec/deflater.h"
#include "engine/codec/inflater.h"
#include "platform/file_stream.h"
#include "platform/filesystem.h"
#include "tests/engine/codec/test_data.h"

namespace {

using tolmera::engine::kCodecChunkSize;
using tolmera::engine::testing::DataKind;
using tolmera::engine::testing::TestDataSource;
using tolmera::platform::FileStream;
namespace FileMode = tolmera::platform::FileMode;

constexpr size_t kMiB = 1024 * 1024;
constexpr int kRounds = 5;

// Deflates `total` bytes of the mix into `path`; returns the compressed size.
uint64_t WriteCompressed(const std::u16string& path, uint64_t total, unsigned mode) {
  FileStream file(path, FileMode::Create);
  tolmera::engine::TZFDeflater deflater(mode);
  TestDataSource source(DataKind::kMixed, 12345);
  std::vector<uint8_t> block;
  uint64_t written = 0;
  for (uint64_t done = 0; done < total;) {
    block.resize(std::min<uint64_t>(tolmera::engine::DeflateBlockSize(mode), total - done));
    source.Fill(block);
    done += block.size();
    const std::vector<uint8_t> out = deflater.DeflateChunk(block, done == total);
    file.WriteBuffer(out.data(), out.size());
    written += out.size();
  }
  return written;
}

// ---- Inflate loops. Each reads the file in chunks and hands every output
// buffer to the same sink: a byte count and a sparse checksum, so that the
// loops are compared, not the sink.

struct Output {
  uint64_t bytes = 0;
  uint64_t checksum = 0;
  bool failed = false;

  void Take(const uint8_t* data, size_t n) {
    for (size_t i = 0; i < n; i += 64) checksum = checksum * 31 + data[i];
    bytes += n;
  }
};

Output InflateWithBinding(const std::u16string& path) {
  using namespace tolmera::engine;
  FileStream file(path, FileMode::OpenRead | FileMode::ShareDenyNone);
  std::vector<uint8_t> chunk(kCodecChunkSize);
  std::vector<uint8_t> buffer(kCodecChunkSize);
  TZFInflater inflater;
  Output out;
  while (size_t n = file.Read(chunk.data(), chunk.size())) {
    inflater.Feed({chunk.data(), n});
    TZFInflateStep step;
    do {
      step = inflater.Drain(buffer);
      out.Take(buffer.data(), step.produced);
    } while (step.result == irMore);
    if (step.result != irNeedInput) {
      out.failed = step.result != irStreamEnd;
      break;
    }
  }
  return out;
}

// A plain zlib loop: raw mode, or zlib-wrapped with the header the binding
// synthesizes.
Output InflatePlain(const std::u16string& path, bool wrapped) {
  FileStream file(path, FileMode::OpenRead | FileMode::ShareDenyNone);
  std::vector<uint8_t> chunk(kCodecChunkSize + 2);
  std::vector<uint8_t> buffer(kCodecChunkSize);
  z_stream stream{};
  if ((wrapped ? inflateInit(&stream) : inflateInit2(&stream, -15)) != Z_OK) std::abort();
  Output out;
  size_t prefix = wrapped ? 2 : 0;
  chunk[0] = 0x78;
  chunk[1] = 0x01;
  int code = Z_OK;
  while (size_t n = file.Read(chunk.data() + prefix, kCodecChunkSize)) {
    stream.next_in = chunk.data();
    stream.avail_in = static_cast<uInt>(n + prefix);
    prefix = 0;
    do {
      stream.next_out = buffer.data();
      stream.avail_out = static_cast<uInt>(buffer.size());
      code = inflate(&stream, Z_NO_FLUSH);
      out.Take(buffer.data(), buffer.size() - stream.avail_out);
    } while (code == Z_OK && (stream.avail_in > 0 || stream.avail_out == 0));
    if (code != Z_OK && code != Z_BUF_ERROR) break;
  }
  out.failed = code != Z_OK && code != Z_BUF_ERROR && code != Z_STREAM_END;
  inflateEnd(&stream);
  return out;
}

// CPU seconds of the calling thread: the machine may be shared, and other
// processes' load would otherwise swamp a few per cent.
double CpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

double Seconds(const std::function<Output()>& run, Output& result) {
  const double start = CpuSeconds();
  result = run();
  return CpuSeconds() - start;
}

long PeakMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;  // kilobytes on Linux
}

}  // namespace

int main(int argc, char** argv) {
  const uint64_t total = (argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 512) * kMiB;
  const unsigned mode = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 6;
  const std::u16string path = tolmera::platform::TempFolder() + u"tolmera_inflate_bench.tmp";

  int status = 0;
  try {
    const uint64_t compressed = WriteCompressed(path, total, mode);
    std::printf("data: %llu MiB mixed, mode %u, compressed %.1f MiB; peak after compressing %ld MiB\n",
                static_cast<unsigned long long>(total / kMiB), mode, compressed / double(kMiB), PeakMiB());

    struct Loop {
      const char* name;
      std::function<Output()> run;
      double best = 1e100;
      Output result;
    };
    Loop loops[] = {{"binding", [&] { return InflateWithBinding(path); }, 1e100, {}},
                    {"raw", [&] { return InflatePlain(path, false); }, 1e100, {}},
                    {"wrapped", [&] { return InflatePlain(path, true); }, 1e100, {}}};
    for (int round = 0; round < kRounds; ++round) {
      for (Loop& loop : loops) loop.best = std::min(loop.best, Seconds(loop.run, loop.result));
    }
    for (const Loop& loop : loops) {
      std::printf("%-8s %.3f s cpu  %.0f MiB/s%s\n", loop.name, loop.best, total / double(kMiB) / loop.best,
                  loop.result.failed ? "  FAILED" : "");
      if (loop.result.failed || loop.result.bytes != total || loop.result.checksum != loops[0].result.checksum) {
        std::printf("%-8s output differs\n", loop.name);
        status = 1;
      }
    }
    std::printf("ratio binding/raw     %.3f\n", loops[0].best / loops[1].best);
    std::printf("ratio binding/wrapped %.3f\n", loops[0].best / loops[2].best);
    std::printf("peak memory %ld MiB\n", PeakMiB());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "inflate bench: %s\n", e.what());
    status = 1;
  }
  tolmera::platform::RemoveFile(path);
  return status;
}
