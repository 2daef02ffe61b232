// What the check of a whole installer costs next to its extraction. Two
// installers of about 512 MiB behind a minimal PE image, their archives made
// by Info-ZIP zip at level 6:
//   typical   1 GiB of mixed data (text-like, random, runs) in four files,
//             deflated to about half
//   stored    512 MiB of random bytes in four files, which zip stores: the
//             worst case, where extraction is little more than a copy
// Each is checked as the stub checks it at start-up (header search, checksum
// over the whole container) and extracted as the wizard extracts it (flushed
// files, into an empty folder). Best wall time of N rounds each, with warm
// caches for both; the goal is a check of at most 5 % of the extraction.
//
//   tolmera_installer_check_bench [--work DIR] [--rounds N]
//
// The installers are made once in the work folder (default
// /tmp/tolmera-check-bench) and kept for later runs.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "container/container_builder.h"
#include "container/container_checksum.h"
#include "container/header_search.h"
#include "container/russian_language.h"
#include "engine/component/zip_archiver.h"
#include "engine/extract/extract_entries.h"
#include "engine/format/pe_image.h"
#include "platform/file_stream.h"
#include "platform/text.h"
#include "tests/engine/codec/test_data.h"
#include "wizard/installer_check.h"

namespace {

namespace fs = std::filesystem;
using tolmera::engine::testing::DataKind;
using tolmera::engine::testing::TestDataSource;
namespace FileMode = tolmera::platform::FileMode;

constexpr uint64_t kMiB = 1024 * 1024;

std::u16string U16(const fs::path& path) { return tolmera::platform::Utf8ToUtf16(path.string()); }

void WriteData(const fs::path& file, DataKind kind, uint32_t seed, uint64_t size) {
  TestDataSource source(kind, seed);
  std::vector<uint8_t> chunk(kMiB);
  std::ofstream out(file, std::ios::binary);
  for (uint64_t done = 0; done < size; done += kMiB) {
    source.Fill(chunk);
    out.write(reinterpret_cast<const char*>(chunk.data()), static_cast<std::streamsize>(kMiB));
  }
}

// A 1024-byte PE image: "MZ", the PE signature, one section ending at 1024.
std::vector<uint8_t> MinimalImage() {
  std::vector<uint8_t> image(1024, 0);
  image[0] = 'M', image[1] = 'Z', image[0x3C] = 64;
  const uint8_t coff[8] = {'P', 'E', 0, 0, 0x64, 0x86, 1, 0};
  std::memcpy(image.data() + 64, coff, sizeof coff);
  const uint32_t rawSize = 512, rawPointer = 512;
  std::memcpy(image.data() + 64 + 24 + 16, &rawSize, 4);
  std::memcpy(image.data() + 64 + 24 + 20, &rawPointer, 4);
  return image;
}

fs::path MakeInstaller(const fs::path& work, const std::string& set, DataKind kind, uint64_t fileSize) {
  const fs::path installer = work / (set + ".exe");
  if (fs::exists(installer)) return installer;
  const fs::path data = work / "data";
  fs::create_directories(data);
  std::printf("making the %s installer in %s ...\n", set.c_str(), work.c_str());
  for (uint32_t i = 1; i <= 4; ++i) WriteData(data / ("file" + std::to_string(i) + ".bin"), kind, i, fileSize);
  const fs::path zip = work / "app.zip";
  const std::string command = "cd '" + data.string() + "' && zip -q -X -6 '" + zip.string() + "' *.bin";
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "zip failed (is Info-ZIP zip installed?)\n");
    std::exit(1);
  }
  fs::remove_all(data);
  {
    std::ofstream out(installer, std::ios::binary);
    const auto image = MinimalImage();
    const auto lead = tolmera::container::ContainerLead("App.zip", tolmera::container::RussianLanguageBlock(), std::nullopt);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    out.write(reinterpret_cast<const char*>(lead.data()), static_cast<std::streamsize>(lead.size()));
    std::ifstream in(zip, std::ios::binary);
    out << in.rdbuf();
    const auto trailer = tolmera::container::MakeTrailer(tolmera::container::kEndTrailerText);
    out.write(reinterpret_cast<const char*>(trailer.data()), static_cast<std::streamsize>(trailer.size()));
  }
  fs::remove(zip);
  tolmera::container::WriteContainerChecksum(U16(installer));
  return installer;
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The stub's start-up check: find the header, then the whole container.
double TimeCheck(const fs::path& installer) {
  const auto start = std::chrono::steady_clock::now();
  tolmera::platform::FileStream file(U16(installer), FileMode::OpenRead | FileMode::ShareDenyNone);
  const auto found = tolmera::container::FindContainerHeader(file, tolmera::container::ContainerSearchStart(file));
  const bool whole = found && tolmera::wizard::ContainerIsWhole(file, U16(installer), found->position,
                                                                 tolmera::engine::DataEnd(file), {});
  const double seconds = Seconds(std::chrono::steady_clock::now() - start);
  if (!whole) {
    std::fprintf(stderr, "the installer did not pass its check\n");
    std::exit(1);
  }
  return seconds;
}

// The wizard's run: every entry, flushed, into an empty folder.
double TimeExtraction(const fs::path& installer, const fs::path& destination) {
  fs::remove_all(destination);
  fs::create_directories(destination);
  const auto start = std::chrono::steady_clock::now();
  tolmera::engine::TZipArchiver archiver(u"ZipArchiver1");
  archiver.TreatAsSingleVolume = true;
  archiver.Options.FlushBuffers = true;
  archiver.Options.OverwriteMode = tolmera::engine::omAlways;
  archiver.BaseDir = U16(destination);
  archiver.FileName = U16(installer);
  archiver.Open(FileMode::OpenRead | FileMode::ShareDenyNone);
  tolmera::engine::ExtractEntries(archiver, u"*.*", 10431, u"");
  archiver.Close();
  const double seconds = Seconds(std::chrono::steady_clock::now() - start);
  fs::remove_all(destination);
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path work = "/tmp/tolmera-check-bench";
  int rounds = 3;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--work") == 0) work = argv[i + 1];
    if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::atoi(argv[i + 1]);
  }
  fs::create_directories(work);
  struct Set {
    const char* name;
    DataKind kind;
    uint64_t fileSize;
  };
  const Set sets[] = {{"typical", DataKind::kMixed, 256 * kMiB}, {"stored", DataKind::kRandom, 128 * kMiB}};
  std::printf("%-8s %10s %10s %12s %8s\n", "set", "installer", "check", "extraction", "ratio");
  for (const auto& set : sets) {
    const fs::path installer = MakeInstaller(work, set.name, set.kind, set.fileSize);
    double check = 1e9, extraction = 1e9;
    for (int round = 0; round < rounds; ++round) {
      check = std::min(check, TimeCheck(installer));
      extraction = std::min(extraction, TimeExtraction(installer, work / "out"));
    }
    std::printf("%-8s %6.0f MiB %8.3f s %10.3f s %7.1f %%\n", set.name,
                static_cast<double>(fs::file_size(installer)) / kMiB, check, extraction, 100.0 * check / extraction);
  }
  std::printf("goal: the check at most 5 %% of the extraction\n");
  return 0;
}
